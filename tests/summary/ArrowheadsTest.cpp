// Arrowhead points and their outputs; outlines drawn segment by segment.
#include "summary/Arrowheads.h"

#include "host/db/AcDbLine.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcDbSolid.h"
#include "host/gi/RecordingDraw.h"
#include "summary/SpatialArc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Checks arrowhead points against hand-worked numbers, then the routines that turn an outline's
// vertices and bulges into drawn segments. The three points from arrowheadPoints are the base: one
// test pins them by number, and the next takes them as the expected value for the drawn, filled,
// polyline and solid forms. The bulge test fixes the side on which an arc swells, and the outline
// test meets the same rule again. Drawing goes into a RecordingDraw, so the kind, order and points
// of the primitives can be compared. Each test builds its own data and needs no other to run
// first.
void expectNear(const AcGePoint3d& actual, const AcGePoint3d& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4);
    EXPECT_NEAR(actual.y, expected.y, 1e-4);
    EXPECT_NEAR(actual.z, expected.z, 1e-4);
}

// The size is the length of a slanted side, not of the head along its axis: for size 10 a side
// reaches 10 * cos 15° = 9.6593 back and 10 * sin 15° = 2.5882 aside. Seen along the direction,
// the points run right side, tip, left side.
TEST(Arrowheads, TheSidesOpenFifteenDegreesEachBehindTheTip) {
    struct Case {
        const char* name;
        AcGePoint3d tip;
        AcGeVector3d direction;
        AcGePoint3d expected[3];
    } cases[] = {
        {"along X", {0, 0, 0}, {1, 0, 0}, {{-9.6593, -2.5882, 0}, {0, 0, 0}, {-9.6593, 2.5882, 0}}},
        {"along -Y above the plane, Z of the direction ignored",
         {1, 1, 4},
         {0, -3, 7},
         {{1 - 2.5882, 1 + 9.6593, 4}, {1, 1, 4}, {1 + 2.5882, 1 + 9.6593, 4}}},
        {"straight up: every point on the tip",
         {2, 3, 0},
         {0, 0, 1},
         {{2, 3, 0}, {2, 3, 0}, {2, 3, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGePoint3d points[3];
        // Only the X and Y of the direction count, and not their length: (0, -3, 7) acts as plain
        // -Y and the head stays at the tip's Z of 4. A direction with no part in the plane gives
        // the sides nowhere to go.
        arrowheadPoints(points, c.tip, c.direction, /*size=*/10.0);
        for (int i = 0; i < 3; ++i)
            expectNear(points[i], c.expected[i]);
    }
}

TEST(Arrowheads, TheFourFormsCarryTheSamePoints) {
    const AcGePoint3d tip(5, 5, 0);
    const AcGeVector3d direction(0, 1, 0);
    AcGePoint3d expected[3];
    arrowheadPoints(expected, tip, direction, /*size=*/2.0);

    RecordingDraw recording;
    // Fill starts as never, so the checks below can tell that the filled head turns it on for its
    // own polygon and then puts the caller's setting back.
    recording.worldDraw().subEntityTraits().setFillType(kAcGiFillNever);
    drawArrowhead(&recording.worldDraw(), tip, direction, /*size=*/2.0);
    drawFilledArrowhead(&recording.worldDraw(), tip, direction, /*size=*/2.0);
    ASSERT_EQ(recording.primitives().size(), 2u);
    EXPECT_EQ(recording.primitives()[0].kind, RecordedKind::polyline);
    EXPECT_EQ(recording.primitives()[1].kind, RecordedKind::polygon);
    EXPECT_EQ(recording.primitives()[1].traits.fillType, kAcGiFillAlways);
    EXPECT_EQ(recording.worldDraw().subEntityTraits().fillType(), kAcGiFillNever);
    for (const RecordedPrimitive& drawn : recording.primitives())
        EXPECT_EQ(drawn.points, std::vector<AcGePoint3d>(expected, expected + 3));

    AcDbPolyline polyline;
    // With one vertex already there, the head's points must land behind it, at indices 1 to 3.
    polyline.addVertexAt(/*index=*/0, AcGePoint2d(0, 0));
    appendArrowheadToPolyline(&polyline, tip, direction, /*size=*/2.0);
    ASSERT_EQ(polyline.numVerts(), 4u);
    for (unsigned i = 0; i < 3; ++i) {
        AcGePoint3d point;
        polyline.getPointAt(i + 1, point);
        EXPECT_EQ(point, expected[i]);
    }

    AcDbLine source;
    // The solid must take its linetype scale of 3 from this line, but its colour from the
    // argument, 6 and not 2.
    source.setColorIndex(2);
    source.setLinetypeScale(3.0);
    AcDbVoidPtrArray entities;
    addArrowheadSolid(entities, &source, /*colorIndex=*/6, tip, direction, /*size=*/2.0);
    ASSERT_EQ(entities.length(), 1);
    auto* solid = static_cast<AcDbSolid*>(entities[0]);
    EXPECT_EQ(solid->colorIndex(), 6);
    EXPECT_EQ(solid->linetypeScale(), 3.0);
    for (Adesk::UInt16 i = 0; i < 3; ++i) {
        AcGePoint3d corner;
        solid->getPointAt(i, corner);
        EXPECT_EQ(corner, expected[i]);
    }
    // The array holds bare pointers and this solid is in no database, so the test has to free it.
    delete solid;
}

TEST(Arrowheads, TheBulgeMiddleLiesRightOfTheChordForACounterClockwiseArc) {
    AcGePoint3d middle;
    bulgeMidPoint(middle, AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0), /*bulge=*/1.0,
                  AcGeVector3d::kZAxis);
    EXPECT_EQ(middle, AcGePoint3d(1, -1, 0));
    bulgeMidPoint(middle, AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0), /*bulge=*/-0.5,
                  AcGeVector3d::kZAxis);
    EXPECT_EQ(middle, AcGePoint3d(2, 1, 0));
}

TEST(Arrowheads, AnOutlineIsDrawnSegmentBySegment) {
    const AcGePoint3d vertices[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    // A bulge belongs to the segment that starts at its vertex. The outline is not closed, so four
    // vertices give three segments and the last bulge is not used.
    const double bulges[] = {0.0, 1e-6, 0.5, 0.0};
    RecordingDraw plain, withArcs;
    drawOutlineSegments(&plain.worldDraw(), vertices, bulges);
    drawOutlineSegmentsWithArcs(&withArcs.worldDraw(), vertices, bulges, {}, /*arcFlag=*/2, {});

    const auto kinds = [](const RecordingDraw& recording) {
        std::vector<RecordedKind> result;
        for (const RecordedPrimitive& drawn : recording.primitives())
            result.push_back(drawn.kind);
        return result;
    };
    using K = RecordedKind;
    // A bulge of exactly 1e-6 is straight for the one and an arc for the other.
    EXPECT_EQ(kinds(plain), (std::vector<K>{K::polyline, K::polyline, K::circularArcThreePoints}));
    EXPECT_EQ(kinds(withArcs),
              (std::vector<K>{K::polyline, K::circularArcThreePoints, K::circularArcThreePoints}));
    // This segment runs along -X with a chord of 10, so its middle is 0.5 * 10 / 2 = 2.5 to the
    // right, which here is +Y.
    EXPECT_EQ(plain.primitives()[2].points[1], AcGePoint3d(5, 10 + 2.5, 0));
    RecordingDraw single;
    drawOutlineSegments(&single.worldDraw(), std::span(vertices, 1), bulges);
    EXPECT_TRUE(single.primitives().empty());
}

TEST(Arrowheads, AProjectedArcFollowsItsFlaggedVertex) {
    // Two vertices flagged, one arc: the first is followed by the arc's 33
    // points, the second by nothing.
    SpatialArc arc;
    arc.centre = AcGePoint3d(20, 0, 0);
    arc.majorAxis = AcGeVector3d(5, 0, 0);
    arc.startAngle = 0.0;
    arc.endAngle = 1.0;
    const AcGePoint3d vertices[] = {{0, 0, 0}, {25, 0, 0}, {30, 30, 0}, {40, 30, 0}};
    const double bulges[] = {0, 0, 0, 0};
    const Adesk::Int32 flags[] = {0, 2, 2, 0};
    const SpatialArc* arcs[] = {&arc};
    RecordingDraw recording;

    drawOutlineSegmentsWithArcs(&recording.worldDraw(), vertices, bulges, flags, /*arcFlag=*/2,
                                arcs);

    const auto& drawn = recording.primitives();
    // Segment 0 leads to the first flagged vertex. Segments 1 to 33 each end on one of the arc's
    // 33 points, segment 34 joins the arc's end to the second flagged vertex, and segment 35
    // closes the run: 36 in all.
    ASSERT_EQ(drawn.size(), 3u + 33u);
    EXPECT_EQ(drawn[1].points[0], AcGePoint3d(25, 0, 0));
    EXPECT_TRUE(drawn[1].points[1].isEqualTo(AcGePoint3d(25, 0, 0))); // the arc starts there
    const AcGePoint3d arcEnd = drawn[33].points[1];
    EXPECT_NEAR(arcEnd.distanceTo(AcGePoint3d(20 + 5 * std::cos(1.0), 5 * std::sin(1.0), 0)), 0,
                1e-9);
    EXPECT_EQ(drawn[34].points[0], arcEnd);
    EXPECT_EQ(drawn[34].points[1], AcGePoint3d(30, 30, 0));
    EXPECT_EQ(drawn[35].points[0], AcGePoint3d(30, 30, 0));
}

} // namespace
