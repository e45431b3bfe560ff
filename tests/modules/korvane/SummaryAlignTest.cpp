// Lining summaries up: the reference among the description points, the move
// onto its line, and the selection asked again while it holds no summary.
#include "modules/korvane/SummaryAlign.h"

#include "tests/modules/korvane/KorvaneModuleFixture.h"

#include "host/ed/SelectionSets.h"
#include "summary/KorvaneCut.h"
#include "summary/SummaryClasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace omrc::test;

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
            const AcGeVector3d move = alignmentMove(r, c.direction, p);
            const AcGePoint3d moved = p + move;
            EXPECT_NEAR(move.dotProduct(c.direction), 0.0, 1e-12) << "nothing moves along the line";
            EXPECT_TRUE((moved - r).isParallelTo(c.direction) || moved.isEqualTo(r))
                << "onto the line through the reference";
        }
    }
}

class SummaryAlignTest : public KorvaneModuleTest {
protected:
    void SetUp() override {
        KorvaneModuleTest::SetUp();
        registerSummaryClasses();
    }
    static EntityPick pickOf(AcDbObjectId id) { return EntityPick{id.handle().asUInt64(), {}}; }
};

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
    ASSERT_NE(none, std::wstring::npos) << testing::PrintToString(shown);
    EXPECT_LT(first, none);
    EXPECT_NE(shown.find(ask, none), std::wstring::npos) << "asked again";
}

} // namespace
