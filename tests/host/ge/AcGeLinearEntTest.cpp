// Lines and segments in both dimensions: nearest points kept within a
// segment, intersections at and past the ends, parallel and colinear
// entities, perpendicular planes.
#include "host/ge/AcGeLine2d.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeLineSeg2d.h"
#include "host/ge/AcGeLineSeg3d.h"
#include "host/ge/AcGePlane.h"
#include "tests/support/GeExpect.h"

namespace {

// The segment and the line share the same two points, so the cases differ only in how far each
// entity runs. A segment's nearest point is held between its ends, while a line gives the plain
// foot of the perpendicular. For (-2, 1, 0) the foot is (-2, 0, 0): the line returns it, and the
// segment returns its start (0, 0, 0).
TEST(AcGeLinearEnt3d, NearestPointsStayWithinASegmentButNotALine) {
    const AcGeLineSeg3d segment(AcGePoint3d(0.0, 0.0, 0.0), AcGePoint3d(10.0, 0.0, 0.0));
    const AcGeLine3d line(AcGePoint3d(0.0, 0.0, 0.0), AcGePoint3d(10.0, 0.0, 0.0));
    struct Case {
        const char* name;
        AcGePoint3d p;
        AcGePoint3d onSegment;
        AcGePoint3d onLine;
    } cases[] = {
        {"beside", {4.0, 3.0, 1.0}, {4.0, 0.0, 0.0}, {4.0, 0.0, 0.0}},
        {"before the start", {-2.0, 1.0, 0.0}, {0.0, 0.0, 0.0}, {-2.0, 0.0, 0.0}},
        {"past the end", {13.0, 0.0, -4.0}, {10.0, 0.0, 0.0}, {13.0, 0.0, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(getest::near(segment.closestPointTo(c.p), c.onSegment));
        EXPECT_TRUE(getest::near(line.closestPointTo(c.p), c.onLine));
        // The expected distance is measured to the tabled nearest point, so distanceTo has to use
        // the clamped point too. Before the start it is the root of 5, not the 1.0 to the line.
        EXPECT_NEAR(segment.distanceTo(c.p), c.p.distanceTo(c.onSegment), 1e-12);
    }
    // The point lies 9 units off the segment, so its parameter is that of its foot: 2.5 of a
    // length of 10 gives 0.25. Parameters run from 0 to 1 over the segment, not in drawing units,
    // and evalPoint turns the same 0.25 back into the foot.
    EXPECT_DOUBLE_EQ(segment.paramOf(AcGePoint3d(2.5, 9.0, 0.0)), 0.25);
    EXPECT_TRUE(getest::near(segment.evalPoint(0.25), AcGePoint3d(2.5, 0.0, 0.0)));
    EXPECT_TRUE(getest::near(segment.midPoint(), AcGePoint3d(5.0, 0.0, 0.0)));
}

// A crossing counts when it falls within both segments, with their ends included up to the point
// tolerance. An end 0.5e-10 above the base still touches it, while one 1e-6 above does not.
// Parallel, overlapping and zero-length segments have no single crossing to return, so they must
// answer false.
TEST(AcGeLinearEnt3d, SegmentsMeetOnlyWithinBothOrAtTheirEnds) {
    const AcGeLineSeg3d base(AcGePoint3d(0.0, 0.0, 0.0), AcGePoint3d(10.0, 0.0, 0.0));
    struct Case {
        const char* name;
        AcGePoint3d start;
        AcGePoint3d end;
        bool meets;
        AcGePoint3d point;
    } cases[] = {
        {"crossing", {5.0, -1.0, 0.0}, {5.0, 1.0, 0.0}, true, {5.0, 0.0, 0.0}},
        {"touching with its end", {10.0, 0.0, 0.0}, {12.0, 3.0, 0.0}, true, {10.0, 0.0, 0.0}},
        {"end just within tolerance", {3.0, 0.5e-10, 0.0}, {3.0, 5.0, 0.0}, true, {3.0, 0.0, 0.0}},
        {"stopping short", {5.0, 1e-6, 0.0}, {5.0, 1.0, 0.0}, false, {}},
        {"past the end of the base", {11.0, -1.0, 0.0}, {11.0, 1.0, 0.0}, false, {}},
        {"skew, passing above", {5.0, -1.0, 1.0}, {5.0, 1.0, 1.0}, false, {}},
        {"parallel", {0.0, 1.0, 0.0}, {10.0, 1.0, 0.0}, false, {}},
        {"overlapping", {2.0, 0.0, 0.0}, {4.0, 0.0, 0.0}, false, {}},
        {"without length", {5.0, 0.0, 0.0}, {5.0, 0.0, 0.0}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGePoint3d point;
        const bool met = base.intersectWith(AcGeLineSeg3d(c.start, c.end), point);
        EXPECT_TRUE(getest::meets(met, point, c.meets, c.point));
    }
    AcGePoint3d point;
    // The upright at x = 11 misses the base segment in the table above. As unbounded lines the
    // same two carriers must meet, at (11, 0, 0).
    EXPECT_TRUE(
        AcGeLine3d(AcGePoint3d(0.0, 0.0, 0.0), AcGeVector3d::kXAxis)
            .intersectWith(AcGeLine3d(AcGePoint3d(11.0, -1.0, 0.0), AcGeVector3d::kYAxis), point));
    EXPECT_TRUE(getest::near(point, AcGePoint3d(11.0, 0.0, 0.0)));
}

// A formwork 1.2 km high in millimetres: the crossings are those found at
// the origin, moved. Rounding there is larger than the tolerance, so only
// the distance between the lines and the crossings' parameters may count.
TEST(AcGeLinearEnt3d, CrossingsFarFromTheOriginAreFoundAsAtTheOrigin) {
    // Neighbouring doubles near 1.2 million lie about 2.3e-10 apart, which is more than the
    // default point tolerance of 1e-10. A computed crossing can therefore miss its exact place by
    // more than the tolerance through rounding alone, and the points below are compared to 1e-6
    // instead.
    const double top = 1200040.0;
    AcGePoint3d point;
    EXPECT_TRUE(
        AcGeLine3d(AcGePoint3d(250.0, -10.0, 0.0), AcGePoint3d(250.0, top + 10.0, 0.0))
            .intersectWith(
                AcGeLineSeg3d(AcGePoint3d(12000.0, top, 0.0), AcGePoint3d(0.0, top, 0.0)), point));
    EXPECT_TRUE(getest::near(point, AcGePoint3d(250.0, top, 0.0), 1e-6));
    // The line climbs to z = 1e-6 over its whole length, so at y = top it passes almost the full
    // 1e-6 above the segment. That is some ten thousand times the point tolerance, and allowing
    // for rounding at this distance must not swallow it.
    EXPECT_FALSE(
        AcGeLine3d(AcGePoint3d(250.0, -10.0, 0.0), AcGePoint3d(250.0, top + 10.0, 1e-6))
            .intersectWith(
                AcGeLineSeg3d(AcGePoint3d(12000.0, top, 0.0), AcGePoint3d(0.0, top, 0.0)), point))
        << "a line passing a millionth of a unit above stays skew";

    // A slanted bar ending on a cut plane far out along Y.
    const AcGePlane cut(AcGePoint3d(250.0, 0.0, 0.0), AcGeVector3d::kXAxis);
    // The end has x = 250 exactly, so it lies on the cut plane and the crossing sits at the very
    // end of the segment. Rounding that pushes the parameter slightly past 1 must not lose it.
    const AcGePoint3d end(250.0, top + 0.3, 17.7);
    EXPECT_TRUE(AcGeLineSeg3d(AcGePoint3d(10.1, top - 3.7, 2.9), end).intersectWith(cut, point));
    EXPECT_TRUE(getest::near(point, end, 1e-6));
    // This bar stops at x = 249.9, a tenth of a unit short of the plane. The leniency at the end
    // must not stretch that far.
    EXPECT_FALSE(AcGeLineSeg3d(AcGePoint3d(10.1, top - 3.7, 2.9), AcGePoint3d(249.9, top, 17.7))
                     .intersectWith(cut, point));

    // The plane entities have to pass the same far-out crossing as the space ones.
    const AcGeLineSeg2d across(AcGePoint2d(250.0, -10.0), AcGePoint2d(250.0, top + 10.0));
    AcGePoint2d crossing;
    EXPECT_TRUE(across.intersectWith(
        AcGeLineSeg2d(AcGePoint2d(12000.0, top), AcGePoint2d(0.0, top)), crossing));
    EXPECT_TRUE(getest::near(crossing, AcGePoint2d(250.0, top), 1e-6));
}

// Both segments lie on y = x and run in opposite senses, which colinearity ignores. Raising the
// second by 0.1 along Y keeps its direction, so it stays parallel but leaves the common line.
TEST(AcGeLinearEnt3d, ColinearMeansParallelOnOneLine) {
    const AcGeLineSeg3d a(AcGePoint3d(0.0, 0.0, 0.0), AcGePoint3d(1.0, 1.0, 0.0));
    EXPECT_TRUE(
        a.isColinearTo(AcGeLineSeg3d(AcGePoint3d(5.0, 5.0, 0.0), AcGePoint3d(3.0, 3.0, 0.0))));
    EXPECT_FALSE(
        a.isColinearTo(AcGeLineSeg3d(AcGePoint3d(5.0, 5.1, 0.0), AcGePoint3d(3.0, 3.1, 0.0))));
    EXPECT_TRUE(
        a.isParallelTo(AcGeLineSeg3d(AcGePoint3d(5.0, 5.1, 0.0), AcGePoint3d(3.0, 3.1, 0.0))));
    // The length here is 0.5e-10 and not zero: a segment counts as degenerate once its ends are
    // equal within the point tolerance.
    EXPECT_TRUE(AcGeLineSeg3d(AcGePoint3d(1.0, 1.0, 1.0), AcGePoint3d(1.0, 1.0, 1.0 + 0.5e-10))
                    .isDegenerate());
}

// The plane passes through the point handed in, which need not lie on the line: here x is 7, while
// the line stays at x = 1. The line's direction becomes the normal, and (0, 3, 4) has length 5,
// giving (0, 0.6, 0.8).
TEST(AcGeLinearEnt3d, PerpendicularPlaneRunsAcrossTheDirection) {
    const AcGeLine3d line(AcGePoint3d(1.0, 1.0, 1.0), AcGeVector3d(0.0, 3.0, 4.0));
    AcGePlane plane;
    line.getPerpPlane(AcGePoint3d(7.0, 0.0, 0.0), plane);
    EXPECT_TRUE(getest::near(plane.normal(), AcGeVector3d(0.0, 0.6, 0.8), 1e-12));
    EXPECT_TRUE(plane.isOn(AcGePoint3d(7.0, 0.0, 0.0)));
    // The line reports a unit direction although it was built from a vector of length 5.
    EXPECT_TRUE(getest::near(line.direction(), AcGeVector3d(0.0, 0.6, 0.8), 1e-12));
}

// The plane counterpart of the space table, without the skew case that two dimensions cannot have.
// The crossing row climbs from y = -2 to y = 2 while x goes from 2 to 4, so it meets the base
// halfway, at (3, 0).
TEST(AcGeLinearEnt2d, SegmentsAndLinesMeetWhereBothReach) {
    const AcGeLineSeg2d base(AcGePoint2d(0.0, 0.0), AcGePoint2d(10.0, 0.0));
    struct Case {
        const char* name;
        AcGePoint2d start;
        AcGePoint2d end;
        bool meets;
        AcGePoint2d point;
    } cases[] = {
        {"crossing", {2.0, -2.0}, {4.0, 2.0}, true, {3.0, 0.0}},
        {"touching with its start", {10.0, 0.0}, {10.0, 4.0}, true, {10.0, 0.0}},
        {"stopping short", {3.0, 1e-6}, {3.0, 4.0}, false, {}},
        {"parallel", {0.0, 1.0}, {4.0, 1.0}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGePoint2d point;
        const bool met = base.intersectWith(AcGeLineSeg2d(c.start, c.end), point);
        EXPECT_TRUE(getest::meets(met, point, c.meets, c.point));
    }
    AcGePoint2d point;
    // The line starts at the same (3, 1e-6) as the row that stops short and also points away from
    // the base. It meets the base because a line runs backwards from its point as well.
    EXPECT_TRUE(
        base.intersectWith(AcGeLine2d(AcGePoint2d(3.0, 1e-6), AcGeVector2d(0.0, 1.0)), point))
        << "a line reaches past the end of the segment it was built from";
}

// Beside the segment the nearest point is the foot, and before its start it is the start itself,
// as in space. The zero-length segment is built from two identical points and has to be reported
// as degenerate.
TEST(AcGeLinearEnt2d, NearestPointsOfASegmentAndItsDegenerateTest) {
    const AcGeLineSeg2d segment(AcGePoint2d(0.0, 0.0), AcGePoint2d(10.0, 0.0));
    EXPECT_TRUE(getest::near(segment.closestPointTo(AcGePoint2d(2.0, 3.0)), AcGePoint2d(2.0, 0.0)));
    EXPECT_TRUE(
        getest::near(segment.closestPointTo(AcGePoint2d(-5.0, 3.0)), AcGePoint2d(0.0, 0.0)));
    EXPECT_TRUE(getest::near(segment.direction(), AcGeVector2d(1.0, 0.0)));
    // The end is blurred by the point tolerance: 0.5e-10 to the side of it still counts as on the
    // segment, while 1e-9 beyond it, ten times the tolerance, does not.
    EXPECT_TRUE(segment.isOn(AcGePoint2d(10.0, 0.5e-10)));
    EXPECT_FALSE(segment.isOn(AcGePoint2d(10.0 + 1e-9, 0.0)));
    EXPECT_TRUE(AcGeLineSeg2d(AcGePoint2d(1.0, 1.0), AcGePoint2d(1.0, 1.0)).isDegenerate());
    EXPECT_FALSE(segment.isDegenerate());
    // The line begins outside the segment, at x = 20, and points the other way. Neither matters,
    // since colinearity compares the carriers and not the extents.
    EXPECT_TRUE(segment.isColinearTo(AcGeLine2d(AcGePoint2d(20.0, 0.0), AcGeVector2d(-1.0, 0.0))));
}

} // namespace
