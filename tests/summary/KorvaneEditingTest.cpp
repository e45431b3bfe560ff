// The summary under the host's editing calls: transforms keep or turn the
// text offsets, grips, object snaps, deep clone and the definition's change
// notification.
#include "summary/Korvane.h"

#include "core/VxDataItemingBar.h"
#include "description/OmShBarDescription.h"
#include "summary/SummaryClasses.h"
#include "tests/support/BarDrawing.h"

#include "host/db/AcDbIdMapping.h"
#include "host/ge/AcGePlane.h"
#include "host/ge/AcGeVector3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

void expectNear(const AcGePoint3d& actual, const AcGePoint3d& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.z, expected.z, 1e-9);
}

/// A summary with one text at (1, 0, 0) offset by (2, 1, 0), text height 1
/// and offset 0.5; not in a database.
std::unique_ptr<Korvane> summaryWithText() {
    // There are no vertices yet; tests that need an outline add their own. The lists for the
    // single text have one entry each.
    auto summary = std::make_unique<Korvane>();
    summary->textHeight = 1.0;
    summary->textOffset = 0.5;
    summary->texts.push_back(L"100");
    summary->textPositions.emplace_back(1, 0, 0);
    summary->textDirections.push_back(AcGeVector3d::kXAxis);
    summary->textFlags.push_back(0);
    // The text's offset is the translation column of its matrix, so the tests read it back from
    // (0, 3) and (1, 3).
    summary->textMatrices.push_back(
        std::make_unique<AcGeMatrix3d>(AcGeMatrix3d::translation(AcGeVector3d(2, 1, 0))));
    return summary;
}

TEST(KorvaneEditingTest, TransformsKeepTurnOrScaleTheTextOffsets) {
    struct Case {
        const char* name;
        AcGeMatrix3d matrix;
        AcGeVector3d offset;
        double height;
        double textOffset;
    };
    // A move leaves the offset (2, 1) alone, since the placement carries it. A quarter turn makes
    // it (-1, 2), and a scale of 2 makes it (4, 2) and doubles the height and the text offset from
    // 1.0 and 0.5 to 2.0 and 1.0.
    const Case cases[] = {
        {"move", AcGeMatrix3d::translation(AcGeVector3d(7, 8, 0)), {2, 1, 0}, 1.0, 0.5},
        {"rotate 90",
         AcGeMatrix3d::rotation(std::numbers::pi / 2, AcGeVector3d::kZAxis),
         {-1, 2, 0},
         1.0,
         0.5},
        {"scale 2", AcGeMatrix3d::scaling(2.0), {4, 2, 0}, 2.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto summary = summaryWithText();
        auto direction = std::make_unique<ObliqueLabelDirection>();
        // Starts with length 1 and must keep it even under the scale of 2, so the transform has to
        // normalize it.
        direction->direction = AcGeVector3d(1, 0, 0);
        summary->labelDirections.push_back(std::move(direction));
        ASSERT_EQ(summary->transformBy(c.matrix), Acad::eOk);
        const AcGeMatrix3d& text = *summary->textMatrices[0];
        EXPECT_NEAR(text(0, 3), c.offset.x, 1e-9);
        EXPECT_NEAR(text(1, 3), c.offset.y, 1e-9);
        EXPECT_DOUBLE_EQ(summary->textHeight, c.height);
        EXPECT_DOUBLE_EQ(summary->textOffset, c.textOffset);
        // The text style must follow the height, although summaryWithText sets only textHeight.
        EXPECT_DOUBLE_EQ(summary->textStyle.textSize(), c.height);
        EXPECT_NEAR(summary->labelDirections[0]->direction.length(), 1.0, 1e-9);
        // Even a plain move must ask for a geometry rebuild.
        EXPECT_NE(summary->updateFlags & Korvane::kUpdateGeometry, 0u);
        // A local copy, because transformBy changes the point in place. The result is the matrix's
        // translation: (7, 8, 0) for the move and the origin for the other two.
        AcGePoint3d origin = AcGePoint3d::kOrigin;
        const AcGeVector3d moved = c.matrix.translation();
        expectNear(origin.transformBy(summary->placement), AcGePoint3d(moved.x, moved.y, moved.z));
    }
}

// Gives equal descriptions on each call, so one can sit in the summary while its twin shows what
// to expect.
std::unique_ptr<OmShBarDescription> labelledDescription() {
    auto made = std::make_unique<OmShBarDescription>();
    VxDataItemingBar settings;
    made->initialize(&settings, L"ABCDEF", AcDbObjectId::kNull);
    made->setTextLines(L"ABCDEF", /*second=*/nullptr);
    made->setPosition(AcGePoint3d(1, 2, 0));
    return made;
}

TEST(KorvaneEditingTest, DescriptionFollowsUnlessKeptAndStepsAsideWhenItsReadingFlips) {
    omrc::test::BarDrawing drawing;
    omrc::test::registerBarClasses();
    registerSummaryClasses();
    struct Case {
        const char* name;
        AcGeMatrix3d matrix;
        bool keep;
    };
    // The mirror plane passes through the origin across the x axis, so it changes the sign of x.
    const Case cases[] = {
        {"move", AcGeMatrix3d::translation(AcGeVector3d(5, 0, 0)), false},
        {"move kept", AcGeMatrix3d::translation(AcGeVector3d(5, 0, 0)), true},
        {"mirror", AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis)),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Korvane summary;
        summary.description = labelledDescription();
        summary.keepDescription = c.keep;
        // What the description alone does under the same transform.
        auto expected = labelledDescription();
        // A kept description stays where it is, so its twin is left untransformed as well.
        if (!c.keep) {
            // Asked before the transform, because the answer depends on the angle the description
            // has now and on the matrix to come.
            if (OmShDescription::isTextFlippedByTransform(*expected, c.matrix)) {
                double w = 0.0;
                double h = 0.0;
                expected->getTextSize(&w, &h);
                const double a = OmShDescription::readableTextAngle(*expected);
                // The step runs along the reading direction and comes before the mirroring. At
                // angle 0 with w = 6 and h = 1, (1, 2) first goes to (6, 2) and then to (-6, 2).
                expected->setPosition(expected->position + AcGeVector3d((w - h) * std::cos(a),
                                                                        (w - h) * std::sin(a), 0));
            } else {
                // Reached when the reading does not flip. If the mirror case came here, the step
                // aside would go untested, so that fails.
                EXPECT_STRNE(c.name, "mirror") << "the mirror turns the reading";
            }
            ASSERT_EQ(expected->transformBy(c.matrix), Acad::eOk);
        }
        ASSERT_EQ(summary.transformBy(c.matrix), Acad::eOk);
        expectNear(summary.description->position, expected->position);
    }
}

TEST(KorvaneEditingTest, PlacementGripNeedsTheVerticesBetweenTheHooks) {
    struct Case {
        int vertexCount;
        // Each hook takes two vertices from its end. Six vertices with both hooks leave 2 and 3,
        // whose middle is (2.5, 5); five leave a single one and so no segment to hold the grip.
        bool startHook;
        bool endHook;
        // The placement grip comes first, then the text's at (3, 1, 0), its position plus its
        // offset. Without a placement grip the list is empty, and the text's grip is missing too.
        std::vector<AcGePoint3d> grips;
    };
    // Vertex i lies at (i, 2i).
    const Case cases[] = {
        {6, true, true, {{2.5, 5, 0}, {3, 1, 0}}},   {5, true, true, {}},
        {2, false, false, {{0.5, 1, 0}, {3, 1, 0}}}, {1, false, false, {}},
        {4, true, false, {{2.5, 5, 0}, {3, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vertexCount);
        auto summary = summaryWithText();
        summary->hasStartHook = c.startHook;
        summary->hasEndHook = c.endHook;
        for (int i = 0; i < c.vertexCount; ++i)
            summary->vertices.emplace_back(i, 2 * i, 0);
        AcGePoint3dArray grips;
        AcDbIntArray modes;
        AcDbIntArray ids;
        ASSERT_EQ(summary->getGripPoints(grips, modes, ids), Acad::eOk);
        // The count must match before the loop indexes both lists.
        ASSERT_EQ(grips.length(), static_cast<int>(c.grips.size()));
        for (std::size_t i = 0; i < c.grips.size(); ++i)
            expectNear(grips[static_cast<int>(i)], c.grips[i]);
    }
}

TEST(KorvaneEditingTest, GripMovesShiftTheSummaryOrOneTextOffset) {
    struct Case {
        const char* name;
        std::vector<int> indices;
        AcGePoint3d placementOrigin;
        AcGeVector3d textOffset;
    };
    // Index 0 is the placement and index 1 the first text. When both are picked the summary moves
    // and the text's own offset stays, as it would otherwise move twice. Alone, the text goes from
    // (2, 1) to (5, 5). An index past the texts is ignored without an error.
    const Case cases[] = {
        {"placement and text", {0, 1}, {3, 4, 0}, {2, 1, 0}},
        {"text alone", {1}, {0, 0, 0}, {5, 5, 0}},
        {"beyond the texts", {2}, {0, 0, 0}, {2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto summary = summaryWithText();
        (*summary->textMatrices[0])(2, 3) = 9.0;
        // Two vertices without hooks are the fewest that give a placement grip.
        summary->vertices = {{0, 0, 0}, {2, 0, 0}};
        AcDbIntArray indices;
        for (int index : c.indices)
            indices.append(index);
        ASSERT_EQ(summary->moveGripPointsAt(indices, AcGeVector3d(3, 4, 5)), Acad::eOk);
        AcGePoint3d origin = AcGePoint3d::kOrigin;
        origin.transformBy(summary->placement);
        EXPECT_NEAR(origin.x, c.placementOrigin.x, 1e-9);
        EXPECT_NEAR(origin.y, c.placementOrigin.y, 1e-9);
        const AcGeMatrix3d& text = *summary->textMatrices[0];
        EXPECT_NEAR(text(0, 3), c.textOffset.x, 1e-9);
        EXPECT_NEAR(text(1, 3), c.textOffset.y, 1e-9);
        // The offset's height is set to zero, so neither the 9 put in above nor the 5 of the move
        // remains.
        if (c.indices == std::vector<int>{1}) {
            EXPECT_EQ(text(2, 3), 0.0);
        }
    }
}

TEST(KorvaneEditingTest, SnapsAtVerticesAndArcMiddles) {
    auto summary = std::make_unique<Korvane>();
    summary->vertices = {{0, 0, 0}, {2, 0, 0}, {2, 2, 4}};
    // A bulge of 1 makes the first segment a half circle over the chord from x 0 to 2, turning
    // counterclockwise, so its middle lies below the chord at (1, -1).
    summary->bulges = {1.0, 0.0, 0.0};
    auto label = std::make_unique<ObliqueLabel>();
    label->segmentStart = AcGePoint3d(0, 0, 0);
    label->corner = AcGePoint3d(4, 0, 0);
    label->segmentEnd = AcGePoint3d(4, 2, 0);
    summary->obliqueLabels.push_back(std::move(label));
    struct Case {
        AcDb::OsnapMode mode;
        std::vector<AcGePoint3d> points;
    };
    // The outline's points come before the label's. End points keep their height, as in (2, 2, 4),
    // while the middle of that segment is expected at height 0. Centre mode gives no points, even
    // for the arc.
    const Case cases[] = {
        {AcDb::kOsModeEnd, {{0, 0, 0}, {2, 0, 0}, {2, 2, 4}, {0, 0, 0}, {4, 0, 0}, {4, 2, 0}}},
        {AcDb::kOsModeMid, {{1, -1, 0}, {2, 1, 0}, {2, 0, 0}, {4, 1, 0}}},
        {AcDb::kOsModeCen, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        AcGePoint3dArray points;
        AcDbIntArray ids;
        ASSERT_EQ(summary->getOsnapPoints(c.mode, 0, AcGePoint3d::kOrigin, AcGePoint3d::kOrigin,
                                          AcGeMatrix3d(), points, ids),
                  Acad::eOk);
        ASSERT_EQ(points.length(), static_cast<int>(c.points.size()));
        for (std::size_t i = 0; i < c.points.size(); ++i)
            expectNear(points[static_cast<int>(i)], c.points[i]);
    }
}

TEST(KorvaneEditingTest, DefinitionShiftMovesThePlacementBackUnlessTheListIsShort) {
    // The change list holds bare pointers, so the kind and the shift must live as long as the list
    // is used.
    Adesk::Int32 kind = 2;
    AcGeVector3d shift(5, 0, 3);
    Korvane other;
    struct Case {
        const char* name;
        const AcDbObject* source;
        int items;
        AcGePoint3d origin;
        Adesk::UInt32 flags;
    };
    // The placement goes back by the shift's x and y while its height is ignored: (5, 0, 3) gives
    // (-5, 0, 0). A null source is accepted, but one of another class is not, and then placement
    // and flags stay untouched.
    const Case cases[] = {
        {"shift", nullptr, 2, {-5, 0, 0}, 3},
        {"one item", nullptr, 1, {0, 0, 0}, 0},
        {"source no definition", &other, 2, {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Korvane summary;
        AcDbVoidPtrArray changes;
        changes.append(&kind);
        // Without this entry the kind promises a shift that is not there, and the list must be
        // ignored.
        if (c.items > 1)
            changes.append(&shift);
        summary.relatedObjectModified(c.source, &changes);
        AcGePoint3d origin = AcGePoint3d::kOrigin;
        expectNear(origin.transformBy(summary.placement), c.origin);
        EXPECT_EQ(summary.updateFlags, c.flags);
    }
}

TEST(KorvaneEditingTest, DefinitionTransformWithoutMatrixFlagsTheRebuild) {
    Adesk::Int32 kind = 1;
    Korvane summary;
    AcDbVoidPtrArray changes;
    changes.append(&kind);
    // The entry is present but null, unlike the short list of the test before, so the change still
    // counts.
    changes.append(nullptr);
    summary.relatedObjectModified(/*source=*/nullptr, &changes);
    // Only the two lowest bits are checked; others may be set as well.
    EXPECT_EQ(summary.updateFlags & 3u, 3u);
    // With no matrix given, there must be no stored transform for the rebuild to apply.
    EXPECT_EQ(summary.sourceTransform, nullptr);
}

TEST(KorvaneEditingTest, DeepCloneIntoAnOwnerThatIsNoBlockRecordFails) {
    omrc::test::registerBarClasses();
    registerSummaryClasses();
    Korvane summary;
    Korvane notARecord;
    AcDbIdMapping mapping(AcDb::kDcCopy);
    // Starts non-null, so the last check shows that the failed call cleared it.
    AcDbObject* clone = &notARecord;
    // The owner is itself a summary, not a block table record, and must be refused before anything
    // is cloned.
    EXPECT_EQ(summary.deepClone(&notARecord, clone, mapping), Acad::eIllegalCloneOwner);
    EXPECT_EQ(clone, nullptr);
}

} // namespace
