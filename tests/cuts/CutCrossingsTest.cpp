// Crossings of a bar's arcs and segments with a plane of a cut, and arcs
// split at their crossings into pieces with their middle points.
#include "cuts/CutCrossings.h"

#include "tests/support/GeExpect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using getest::near;
using getest::pointArray;

/// The plane z = height, facing up.
AcGePlane level(double height) {
    return AcGePlane(AcGePoint3d(0, 0, height), AcGeVector3d::kZAxis);
}

const double kRoot3Half = std::sqrt(3.0) / 2.0;

TEST(CutCrossings, ASegmentCrossesAPlaneOnlyBetweenItsEnds) {
    struct Case {
        const char* name;
        AcGePoint3d p0;
        AcGePoint3d p1;
        int result;
    } cases[] = {
        {"through the plane", {0, 0, -1}, {0, 0, 1}, 1},
        {"both ends below", {0, 0, -2}, {1, 0, -1}, -1},
        {"one end just above, within the plane's skin", {0, 0, 0.0005}, {0, 0, -1}, -1},
        {"wholly above", {0, 0, 1}, {0, 0, 2}, 0},
        {"starting on the plane", {0, 0, 0}, {0, 0, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGePoint3dArray out;
        EXPECT_EQ(segmentPlaneCrossing(level(0), c.p0, c.p1, &out), c.result);
        EXPECT_EQ(out.length(), c.result == 1 ? 1 : 0);
    }
    AcGePoint3dArray out = pointArray({{9, 9, 9}});
    segmentPlaneCrossing(level(0.5), {2, 0, 0}, {2, 0, 1}, &out);
    ASSERT_EQ(out.length(), 2) << "the crossing is appended";
    EXPECT_TRUE(near(out[1], AcGePoint3d(2, 0, 0.5)));
}

TEST(CutCrossings, AnArcCrossesAPlaneAtUpToTwoPointsOrLiesInIt) {
    // The upper half of the unit circle in the XZ plane.
    const AcGePoint3d start(-1, 0, 0);
    const AcGePoint3d top(0, 0, 1);
    const AcGePoint3d end(1, 0, 0);
    AcGePoint3dArray out = pointArray({{9, 9, 9}});
    EXPECT_EQ(arcPlaneCrossings(level(0.5), start, top, end, &out), 2);
    ASSERT_EQ(out.length(), 2) << "the list is emptied first";
    EXPECT_NEAR(std::fabs(out[0].x), kRoot3Half, 1e-9);
    EXPECT_NEAR(out[0].x + out[1].x, 0.0, 1e-9);
    EXPECT_EQ(arcPlaneCrossings(level(2.0), start, top, end, &out), 0);

    // An arc in a plane parallel to the cut plane.
    const AcGePoint3d flatStart(1, 0, 0.0005);
    const AcGePoint3d flatMiddle(0, 1, 0.0005);
    const AcGePoint3d flatEnd(-1, 0, 0.0005);
    AcGePoint3dArray kept = pointArray({{9, 9, 9}});
    EXPECT_EQ(arcPlaneCrossings(level(0), flatStart, flatMiddle, flatEnd, &kept), -1);
    EXPECT_EQ(arcPlaneCrossings(level(1), flatStart, flatMiddle, flatEnd, &kept), 0);
    EXPECT_EQ(kept.length(), 1) << "a parallel arc leaves the list alone";
}

TEST(CutCrossings, SplittingAnArcListsItsPiecesInTheOrderFromItsFirstPoint) {
    const AcGePoint3d left(-1, 0, 0);
    const AcGePoint3d top(0, 0, 1);
    const AcGePoint3d right(1, 0, 0);
    const AcGePoint3d leftCrossing(-kRoot3Half, 0, 0.5);
    const AcGePoint3d rightCrossing(kRoot3Half, 0, 0.5);
    const AcGePoint3dArray both = pointArray({rightCrossing, leftCrossing});

    AcGePoint3dArray out;
    ASSERT_EQ(splitArcAtCrossings(left, top, right, both, &out), 5);
    // The first piece runs from 180 to 150 degrees about the Y axis.
    EXPECT_TRUE(near(out[0], AcGePoint3d(-std::cos(M_PI / 12), 0, std::sin(M_PI / 12))));
    EXPECT_TRUE(near(out[1], leftCrossing));
    EXPECT_TRUE(near(out[2], top));
    EXPECT_TRUE(near(out[3], rightCrossing));

    // Run the other way, the right crossing comes first.
    ASSERT_EQ(splitArcAtCrossings(right, top, left, both, &out), 5);
    EXPECT_TRUE(near(out[1], rightCrossing));
    EXPECT_TRUE(near(out[3], leftCrossing));

    // One crossing: the pieces on either side with their middles.
    ASSERT_EQ(splitArcAtCrossings(left, top, right, pointArray({top}), &out), 3);
    EXPECT_TRUE(near(out[0], AcGePoint3d(-std::sqrt(0.5), 0, std::sqrt(0.5))));
    EXPECT_TRUE(near(out[1], top));
    EXPECT_TRUE(near(out[2], AcGePoint3d(std::sqrt(0.5), 0, std::sqrt(0.5))));

    struct Unsplit {
        const char* name;
        AcGePoint3dArray crossings;
    } unsplit[] = {
        {"no crossing", {}},
        {"one crossing at the start", pointArray({left})},
        {"both crossings at the ends", pointArray({left, right})},
    };
    for (const Unsplit& c : unsplit) {
        SCOPED_TRACE(c.name);
        AcGePoint3dArray none = pointArray({{9, 9, 9}});
        EXPECT_EQ(splitArcAtCrossings(left, top, right, c.crossings, &none), 0);
        EXPECT_TRUE(none.isEmpty());
    }
    // A crossing at an end is dropped and the other one splits the arc.
    EXPECT_EQ(splitArcAtCrossings(left, top, right, pointArray({right, top}), &out), 3);
}

TEST(CutCrossings, APieceMiddleLiesOnThePieceAlsoForHalfACircle) {
    // Three quarters of the unit circle from (1, 0) counter-clockwise.
    const AcGeCircArc3d arc(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis,
                            /*radius=*/1.0,
                            /*startAngle=*/0.0, 1.5 * M_PI);
    const AcGePoint3d centre = AcGePoint3d::kOrigin;
    // The chord of the whole arc points away from its middle.
    EXPECT_TRUE(near(arcPieceMiddle(arc, {1, 0, 0}, {0, -1, 0}, centre, 1.0),
                     AcGePoint3d(-std::sqrt(0.5), std::sqrt(0.5), 0)));
    // Half a circle: the chord passes through the centre.
    EXPECT_TRUE(
        near(arcPieceMiddle(arc, {1, 0, 0}, {-1, 0, 0}, centre, 1.0), AcGePoint3d(0, 1, 0)));
    EXPECT_TRUE(
        near(arcPieceMiddle(arc, {1, 0, 0}, {0, 1, 0}, centre, 1.0), getest::onUnitCircle(45)));
}

TEST(CutCrossings, TheFirstCrossingIsAppended) {
    AcGePoint3dArray out;
    EXPECT_EQ(firstCrossing({}, {}, AcGePoint3dArray(), &out), 0);
    EXPECT_EQ(firstCrossing({}, {}, pointArray({{1, 2, 3}, {4, 5, 6}}), &out), 1);
    ASSERT_EQ(out.length(), 1);
    EXPECT_EQ(out[0], AcGePoint3d(1, 2, 3));
}

} // namespace
