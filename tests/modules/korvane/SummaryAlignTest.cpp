// Lining summaries up: the reference among the description points, the move
// onto its line, summaries without a description left where they are, and
// the selection asked again while it holds no summary.
#include "modules/korvane/SummaryAlign.h"

#include "tests/modules/korvane/KorvaneModuleFixture.h"

#include "bar/subclasses/OmRcBarBaseDefinition.h"
#include "description/OmShBarDescription.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ed/SelectionSets.h"
#include "host/ge/AcGeMatrix3d.h"
#include "summary/KorvaneCut.h"
#include "summary/SummaryClasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {

using namespace omrc::test;

// The reference is the point with the smallest dot product with the direction. Along X the values
// are 5, 1 and 3, so it is index 1. On the diagonal they are 8, 6 and 5, each divided by the
// square root of 2, so it is index 2. Only a smaller value replaces the current one, which is why
// a tie keeps the earlier point.
TEST(SummaryAlignment, TheReferenceHasTheSmallestProjectionAndTheOthersMoveAcrossOnly) {
    const AcGeVector3d diagonal = AcGeVector3d(1, 1, 0).normal();
    const struct {
        const char* name;
        AcGeVector3d direction;
        std::vector<AcGePoint3d> points;
        std::size_t reference;
    } cases[] = {
        {"along X", AcGeVector3d::kXAxis, {{5, 2, 0}, {1, 7, 0}, {3, -4, 0}}, 1},
        {"a tie keeps the earlier", AcGeVector3d::kXAxis, {{2, 9, 0}, {2, 1, 0}}, 0},
        {"along Y", AcGeVector3d::kYAxis, {{5, 2, 0}, {1, 7, 0}, {3, -4, 0}}, 2},
        {"diagonal", diagonal, {{4, 4, 0}, {0, 6, 0}, {5, 0, 0}}, 2},
        {"one point", AcGeVector3d::kXAxis, {{8, 8, 0}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t reference = alignmentReference(c.direction, c.points);
        EXPECT_EQ(reference, c.reference);
        const AcGePoint3d r = c.points[reference];
        for (const AcGePoint3d& p : c.points) {
            // The move is the way to the reference without its part along the direction. For (5,
            // 2) and the reference (1, 7) along X, the way is (-4, 5) and the move is (0, 5).
            const AcGeVector3d move = alignmentMove(r, c.direction, p);
            const AcGePoint3d moved = p + move;
            EXPECT_NEAR(move.dotProduct(c.direction), 0.0, 1e-12) << "nothing moves along the line";
            // A point that lands on the reference, as the reference itself does, leaves a zero
            // vector, which has no direction to compare. That is what the second condition is for.
            EXPECT_TRUE((moved - r).isParallelTo(c.direction) || moved.isEqualTo(r))
                << "onto the line through the reference";
        }
    }
}

// Places summaries in model space, scripts the user's answers and reads the summaries back after
// the command. Tests hold object ids only and open the objects for as long as they need them.
class SummaryAlignTest : public KorvaneModuleTest {
protected:
    void SetUp() override {
        KorvaneModuleTest::SetUp();
        registerSummaryClasses();
    }
    static EntityPick pickOf(AcDbObjectId id) { return EntityPick{id.handle().asUInt64(), {}}; }

    /// A summary placed at `at`, with a description at `described` when given.
    static AcDbObjectId addSummary(const AcGePoint3d& at,
                                   std::optional<AcGePoint3d> described = std::nullopt) {
        auto* summary = new Korvane();
        // The placement and the description's position are both given in drawing coordinates.
        // Neither is relative to the other, so a move has to carry both.
        summary->placement = AcGeMatrix3d::translation(at.asVector());
        if (described) {
            summary->setDescription(new OmShBarDescription());
            summary->description->setPosition(*described);
        }
        // The database takes over the new summary, and from here on it is reached by its id.
        return appendToModelSpace(summary);
    }

    // Holds copies of what was read, so the summary need not stay open while the values are
    // compared.
    struct Placed {
        AcGePoint3d origin;
        std::optional<AcGePoint3d> described;
    };
    static Placed placedOf(AcDbObjectId id) {
        // Opened for reading and closed again on return, which leaves the summary free for the
        // next command or write.
        AcDbObjectPointer<Korvane> summary(id, AcDb::kForRead);
        Placed placed{summary->placement * AcGePoint3d::kOrigin, std::nullopt};
        if (AcGePoint3d point; summary->descriptionPosition(&point))
            placed.described = point;
        return placed;
    }
};

// The x values of the described points are 5, 1 and 3, so the third summary picked is the
// reference and the line is y = 7. The first moves by 7 - 2 = 5 and the last by 7 + 4 = 11, origin
// and description alike, which takes its origin from -10 to 1. The summary without a description
// takes no part in the choice.
TEST_F(SummaryAlignTest, SummariesWithADescriptionMoveOntoTheReferenceLineAndTheOthersStay) {
    const AcDbObjectId moved = addSummary({0, 0, 0}, AcGePoint3d(5, 2, 0));
    const AcDbObjectId undescribed = addSummary({40, 30, 0});
    const AcDbObjectId reference = addSummary({0, 10, 0}, AcGePoint3d(1, 7, 0));
    const AcDbObjectId below = addSummary({0, -10, 0}, AcGePoint3d(3, -4, 0));
    // The answers are queued before the command runs and are used in this order: the selection,
    // then the direction.
    hostScriptedAnswers().push(
        SelectionAnswer{{pickOf(moved), pickOf(undescribed), pickOf(reference), pickOf(below)}});
    hostScriptedAnswers().push(std::wstring()); // Enter: along the UCS X axis
    BarSummaryAlign();
    EXPECT_TRUE(hostScriptedAnswers().allAnswered());
    const struct {
        const char* name;
        AcDbObjectId id;
        AcGePoint3d origin;
        std::optional<AcGePoint3d> described;
    } expected[] = {
        {"moved up", moved, {0, 5, 0}, AcGePoint3d(5, 7, 0)},
        {"without a description", undescribed, {40, 30, 0}, std::nullopt},
        {"the reference", reference, {0, 10, 0}, AcGePoint3d(1, 7, 0)},
        {"moved down", below, {0, 1, 0}, AcGePoint3d(3, 7, 0)},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        const Placed placed = placedOf(e.id);
        EXPECT_TRUE(placed.origin.isEqualTo(e.origin)) << placed.origin.x << "," << placed.origin.y;
        ASSERT_EQ(placed.described.has_value(), e.described.has_value());
        if (e.described) {
            EXPECT_TRUE(placed.described->isEqualTo(*e.described))
                << placed.described->x << "," << placed.described->y;
        }
    }
}

// A summary whose oblique labels were turned owes the rebuild of its figure and
// the check of its label directions until it is next drawn. Picked by handle
// it is not drawn, so it moves as any other and still owes both, now with the
// move's rebuild of its figure: what the saved drawing carries and its next
// draw does.
TEST_F(SummaryAlignTest, ASummaryPickedByHandleIsMovedAndKeepsItsPendingRebuild) {
    const AcDbObjectId reference = addSummary({0, 10, 0}, AcGePoint3d(1, 7, 0));
    const AcDbObjectId owing = addSummary({0, 0, 0}, AcGePoint3d(5, 2, 0));
    {
        // The block closes the summary before the command runs, since the command could not open
        // it while it is held for writing.
        AcDbObjectPointer<Korvane> summary(owing, AcDb::kForWrite);
        summary->definitionId = fileBar<OmRcBarBaseDefinition>(L"1");
        summary->setUpdateFlags(Korvane::kUpdateGeometry | Korvane::kUpdateLabelDirections);
    }
    hostScriptedAnswers().push(SelectionAnswer{{pickOf(reference), pickOf(owing)}});
    hostScriptedAnswers().push(std::wstring()); // Enter: along the UCS X axis
    BarSummaryAlign();
    EXPECT_TRUE(hostScriptedAnswers().allAnswered());
    const Placed placed = placedOf(owing);
    // The reference is at x = 1 and y = 7, so this summary moves up by 7 - 2 = 5 as it would
    // without pending flags.
    EXPECT_TRUE(placed.origin.isEqualTo({0, 5, 0})) << placed.origin.x << "," << placed.origin.y;
    ASSERT_TRUE(placed.described.has_value());
    EXPECT_TRUE(placed.described->isEqualTo({5, 7, 0}));
    AcDbObjectPointer<Korvane> summary(owing, AcDb::kForRead);
    // The move asks for a rebuild of the figure, and that flag was already set. Adding it leaves
    // the same two flags, and a move that replaced the flags would lose the label check.
    EXPECT_EQ(summary->updateFlags, Korvane::kUpdateGeometry | Korvane::kUpdateLabelDirections);
}

// A cut and a bar placement are picked, and neither counts as a bar summary. The command then asks
// again instead of ending, so the second answer has to be a cancel to let it return.
TEST_F(SummaryAlignTest, ASelectionWithoutSummariesIsAskedAgain) {
    const AcDbObjectId cutSummary = appendToModelSpace(new KorvaneCut());
    const AcDbObjectId placement = drawing.addPlacement(definitionId, cutId, {10, 0, 0});
    hostScriptedAnswers().push(SelectionAnswer{{pickOf(cutSummary), pickOf(placement)}});
    hostScriptedAnswers().push(CancelAnswer{});
    BarSummaryAlign();
    EXPECT_TRUE(hostScriptedAnswers().allAnswered());
    const std::wstring& shown = hostTranscript().text();
    const std::wstring ask = L"Select the bar summaries to align:";
    const std::size_t first = shown.find(ask);
    const std::size_t none = shown.find(L"No bar summary is selected.");
    // The last search starts at this position, so the test cannot go on without it.
    ASSERT_NE(none, std::wstring::npos) << testing::PrintToString(shown);
    // A prompt that was not shown gives npos, the largest value, so this comparison fails in that
    // case too.
    EXPECT_LT(first, none);
    EXPECT_NE(shown.find(ask, none), std::wstring::npos) << "asked again";
}

} // namespace
