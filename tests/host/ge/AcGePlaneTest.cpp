// Planes: the three-point argument order, the orthonormal frame and its
// completion for degenerate input, distances, intersections with lines and
// planes, and transforms that keep the normal's side.
#include "host/ge/AcGePlane.h"

#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeLineSeg3d.h"
#include "host/ge/AcGeMatrix3d.h"
#include "tests/support/GeExpect.h"

#include <cmath>
#include <numbers>

namespace {

// The axes run from the middle argument to the first and to the last, and the normal is their
// cross product. In the last row u is (0, -1, 0) and v is (0, 0, 1), which gives (-1, 0, 0).
// Exchanging the outer points flips the normal, as the first two rows show.
TEST(AcGePlane, ThreePointsTakeTheOriginInTheMiddle) {
    struct Case {
        const char* name;
        AcGePoint3d uPnt;
        AcGePoint3d origin;
        AcGePoint3d vPnt;
        AcGeVector3d normal;
    } cases[] = {
        {"x then y", {5.0, 1.0, 0.0}, {1.0, 1.0, 0.0}, {1.0, 3.0, 0.0}, {0.0, 0.0, 1.0}},
        {"y then x", {1.0, 3.0, 0.0}, {1.0, 1.0, 0.0}, {5.0, 1.0, 0.0}, {0.0, 0.0, -1.0}},
        {"origin not first", {0.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 1.0, 1.0}, {-1.0, 0.0, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcGePlane plane(c.uPnt, c.origin, c.vPnt);
        EXPECT_TRUE(getest::near(plane.normal(), c.normal, 1e-12));
        AcGePoint3d origin;
        AcGeVector3d axis1, axis2;
        plane.getCoordSystem(origin, axis1, axis2);
        EXPECT_TRUE(getest::near(origin, c.origin));
        // The first axis keeps the direction towards the first point, made unit. With that fixed,
        // the cross product below also settles the sense of the second axis.
        EXPECT_TRUE(getest::near(axis1, (c.uPnt - c.origin).normal(), 1e-12));
        EXPECT_TRUE(getest::near(axis1.crossProduct(axis2), c.normal, 1e-12));
    }
}

// The first axis keeps its direction, and the second gives up whatever part of it lies along the
// first: (3, 3, 0) beside the X axis leaves (0, 1, 0). Where the input does not span a plane, the
// expected axes show the completion that callers get, so changing that choice changes these rows.
TEST(AcGePlane, KeepsAnOrthonormalFrameForAnyAxes) {
    struct Case {
        const char* name;
        AcGeVector3d u;
        AcGeVector3d v;
        AcGeVector3d axis1;
        AcGeVector3d axis2;
    } cases[] = {
        {"skew axes", {2.0, 0.0, 0.0}, {3.0, 3.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}},
        // Degenerate input still gives a valid plane through the origin.
        {"parallel axes", {0.0, 0.0, 2.0}, {0.0, 0.0, -1.0}, {0.0, 0.0, 1.0}, {1.0, 0.0, 0.0}},
        {"zero first axis", {0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}},
        {"no axis at all", {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcGePlane plane(AcGePoint3d(1.0, 2.0, 3.0), c.u, c.v);
        AcGePoint3d origin;
        AcGeVector3d axis1, axis2;
        plane.getCoordSystem(origin, axis1, axis2);
        EXPECT_TRUE(getest::near(axis1, c.axis1, 1e-12));
        EXPECT_TRUE(getest::near(axis2, c.axis2, 1e-12));
        // The normal must have unit length even when no axis was given, since a zero normal would
        // make distances to the plane meaningless.
        EXPECT_TRUE(plane.normal().isUnitLength());
    }
    // Three collinear points make such a plane too, through the middle point.
    const AcGePlane collinear(AcGePoint3d(2.0, 0.0, 0.0), AcGePoint3d(1.0, 0.0, 0.0),
                              AcGePoint3d(3.0, 0.0, 0.0));
    EXPECT_TRUE(collinear.normal().isUnitLength());
    EXPECT_TRUE(collinear.isOn(AcGePoint3d(7.0, 0.0, 0.0)));
}

// A drawing file keeps a plane as a point and its normal, and reads it back
// through set(): the normal written must be the one the plane gives after
// reading it, to the bit, or every save differs from the one before (the
// sign of a zero component used to flip on each pass).
TEST(AcGePlane, ANormalReadBackGivesItselfAgain) {
    // The rows mix negative zeros with components so small that their squares underflow to zero.
    // Such a vector measures exactly 1 in length although it is not a clean axis, and its tiny
    // component has to survive the round trip.
    const AcGeVector3d normals[] = {
        {1.0, -0.0, 4.778309726736481e-299},
        {1.0, 0.0, 0.0},
        {-1.0, -0.0, -0.0},
        {0.0, 0.0, 1.0},
        {0.3, -0.4, 0.5},
        {1e-300, 1.0, -1e-300},
    };
    for (const AcGeVector3d& given : normals) {
        SCOPED_TRACE(testing::Message() << given.x << ", " << given.y << ", " << given.z);
        // The first plane may still normalise what it is given, as it must for (0.3, -0.4, 0.5).
        // The second gets a normal that a plane has already produced and may not alter it.
        const AcGeVector3d written = AcGePlane(AcGePoint3d(7149, -1300, 0), given).normal();
        const AcGeVector3d again = AcGePlane(AcGePoint3d(7149, -1300, 0), written).normal();
        for (int i = 0; i < 3; ++i) {
            // The sign bit is compared separately because -0.0 equals 0.0, so the value check
            // alone would miss a zero that flips its sign.
            EXPECT_EQ(std::signbit(again[i]), std::signbit(written[i])) << i;
            EXPECT_EQ(again[i], written[i]) << i;
        }
        // A round trip could also keep a negative zero stable. This rules that out: zeros in the
        // normal come out positive, whatever sign they had in the input.
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(written[i] == 0.0 && std::signbit(written[i]))
                << "a negative zero at " << i;
    }
    // A plane turned with its element: the cross product of its turned axes
    // lies a last bit off unit length, and reading it back must not make it
    // unit (a REDO gave a cut view's plane back so).
    const AcGePoint3d turnCentre(8304, -100, 0);
    // Turning about Z leaves the normal along Z, while the slanted axis gives it three components
    // with rounding in them.
    const AcGeVector3d axes[] = {AcGeVector3d::kZAxis, AcGeVector3d(1, 2, 3)};
    for (const AcGeVector3d& axis : axes) {
        for (const double degrees : {30.0, 120.0, 200.0, 333.0}) {
            SCOPED_TRACE(testing::Message() << "turned by " << degrees);
            // A new plane for each angle keeps the rounding of one turn from adding to the next.
            AcGePlane plane(AcGePoint3d(9000, 200, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
            plane.transformBy(
                AcGeMatrix3d::rotation(degrees * std::numbers::pi / 180.0, axis, turnCentre));
            // Here the normal comes from the transformed frame and not from the constructor. The
            // comparison is exact, since a normal scaled again could change in its last bit.
            const AcGeVector3d written = plane.normal();
            const AcGeVector3d again = AcGePlane(plane.pointOnPlane(), written).normal();
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(again[i], written[i]) << i;
        }
    }
}

// The normal is given with length 2, yet distances come out in drawing units: from z = 6 to z = 1
// is 5, not 10. Points on the side away from the normal measure negative.
TEST(AcGePlane, MeasuresSignedDistancesAndNearestPoints) {
    const AcGePlane plane(AcGePoint3d(0.0, 0.0, 1.0), AcGeVector3d(0.0, 0.0, 2.0));
    const AcGePoint3d above(3.0, 4.0, 6.0);
    EXPECT_DOUBLE_EQ(plane.signedDistanceTo(above), 5.0);
    EXPECT_DOUBLE_EQ(plane.signedDistanceTo(AcGePoint3d(0.0, 0.0, -1.0)), -2.0);
    EXPECT_TRUE(getest::near(plane.closestPointTo(above), AcGePoint3d(3.0, 4.0, 1.0)));
    // These two points straddle the default point tolerance of 1e-10, which isOn applies to the
    // distance on the normal's side.
    EXPECT_TRUE(plane.isOn(AcGePoint3d(9.0, 9.0, 1.0 + 0.9e-10)));
    EXPECT_FALSE(plane.isOn(AcGePoint3d(9.0, 9.0, 1.0 + 1.1e-10)));
}

// The floor z = 2 and the wall x = 5 share the line with x = 5 and z = 2. Its direction is Z × X =
// Y, so calling the method on the wall instead would reverse the line.
TEST(AcGePlane, MeetsAnotherPlaneInALine) {
    const AcGePlane floor(AcGePoint3d(0.0, 0.0, 2.0), AcGeVector3d::kZAxis);
    const AcGePlane wall(AcGePoint3d(5.0, 0.0, 0.0), AcGeVector3d::kXAxis);
    AcGeLine3d line;
    // The checks that follow read the line, so the test stops here if none was found.
    ASSERT_TRUE(floor.intersectWith(wall, line));
    EXPECT_TRUE(floor.isOn(line.pointOnLine()));
    EXPECT_TRUE(wall.isOn(line.pointOnLine()));
    EXPECT_TRUE(getest::near(line.direction(), AcGeVector3d(0.0, 1.0, 0.0)))
        << "along this normal × the other's";
    // Planes whose normals point in opposite ways are still parallel. A plane met with itself
    // shares all its points and so has no single line to give, which also counts as no
    // intersection.
    const AcGePlane parallel(AcGePoint3d(0.0, 0.0, 7.0), -AcGeVector3d::kZAxis);
    EXPECT_FALSE(floor.intersectWith(parallel, line));
    EXPECT_FALSE(floor.intersectWith(floor, line));
}

// The segment has to reach the plane, and its end may lie on it. From (0, 0, 0) to (2, 2, 2) the
// plane z = 1 is met halfway. A segment lying in the plane has no single meeting point and answers
// false.
TEST(AcGePlane, MeetsLinesAndSegmentsThatCrossIt) {
    const AcGePlane plane(AcGePoint3d(0.0, 0.0, 1.0), AcGeVector3d::kZAxis);
    struct Case {
        const char* name;
        AcGePoint3d start;
        AcGePoint3d end;
        bool meets;
        AcGePoint3d point;
    } cases[] = {
        {"crossing", {0.0, 0.0, 0.0}, {2.0, 2.0, 2.0}, true, {1.0, 1.0, 1.0}},
        {"ending on it", {0.0, 0.0, 0.0}, {0.0, 0.0, 1.0}, true, {0.0, 0.0, 1.0}},
        {"stopping short", {0.0, 0.0, 0.0}, {0.0, 0.0, 0.5}, false, {}},
        {"lying in it", {0.0, 0.0, 1.0}, {5.0, 0.0, 1.0}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGePoint3d point;
        const bool met = plane.intersectWith(AcGeLineSeg3d(c.start, c.end), point);
        EXPECT_TRUE(getest::meets(met, point, c.meets, c.point));
    }
    AcGePoint3d point;
    // The vector ends at z = 0.5, like the segment that stops short, but for a line it sets the
    // direction and not the reach.
    EXPECT_TRUE(
        plane.intersectWith(AcGeLine3d(AcGePoint3d::kOrigin, AcGeVector3d(0.0, 0.0, 0.5)), point))
        << "an infinite line reaches the plane";
    // A line is parallel to a plane when its direction is perpendicular to the normal. This one
    // runs one unit below the plane.
    EXPECT_TRUE(plane.isParallelTo(AcGeLine3d(AcGePoint3d::kOrigin, AcGeVector3d::kYAxis)));
}

// A point above the plane must stay on the normal's side after the transform. With the point
// mirror about (0, 0, 0.5) the plane moves to z = 1 and the point from z = 3 to z = -2, so the
// normal has to become minus Z. The cross product of the two reversed axes would still give plus Z
// and put the point at -3.
TEST(AcGePlane, TransformsKeepTheNormalsSide) {
    const AcGePoint3d above(0.0, 0.0, 3.0);
    const AcGeMatrix3d transforms[] = {
        AcGeMatrix3d::rotation(/*angle=*/1.0, AcGeVector3d(1.0, 2.0, 0.0),
                               AcGePoint3d(1.0, 0.0, 0.0)),
        AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d(1.0, 0.0, 1.0))),
        AcGeMatrix3d::mirroring(AcGePoint3d(0.0, 0.0, 0.5)),
        AcGeMatrix3d::scaling(/*factor=*/2.0, AcGePoint3d(4.0, 4.0, 4.0)),
    };
    for (const AcGeMatrix3d& m : transforms) {
        AcGePlane plane(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis);
        plane.transformBy(m);
        EXPECT_TRUE(plane.isOn(m * AcGePoint3d(3.0, -2.0, 0.0)));
        EXPECT_GT(plane.signedDistanceTo(m * above), 0.0);
        // Scaling by 2 stretches the axes, so the normal has to be brought back to unit length.
        EXPECT_TRUE(plane.normal().isUnitLength());
    }
}

// Equality is about the set of points and the normal's sense, not the stored origin or the length
// of the normal given. The first plane therefore matches despite its different point and its
// normal of length 3. A reversed normal breaks equality but not parallelism.
TEST(AcGePlane, EqualPlanesShareTheirPointsAndNormalSense) {
    const AcGePlane a(AcGePoint3d(0.0, 0.0, 1.0), AcGeVector3d::kZAxis);
    EXPECT_TRUE(a.isEqualTo(AcGePlane(AcGePoint3d(5.0, 5.0, 1.0), AcGeVector3d(0.0, 0.0, 3.0))));
    EXPECT_FALSE(a.isEqualTo(AcGePlane(AcGePoint3d(5.0, 5.0, 1.0), -AcGeVector3d::kZAxis)));
    EXPECT_FALSE(a.isEqualTo(AcGePlane(AcGePoint3d(5.0, 5.0, 1.1), AcGeVector3d::kZAxis)));
    EXPECT_TRUE(a.isParallelTo(AcGePlane(AcGePoint3d(5.0, 5.0, 1.1), -AcGeVector3d::kZAxis)));
}

// The frame lives behind the plane's own pointer: every copy owns its frame,
// so changing or destroying one plane never reaches another.
TEST(AcGePlane, CopiesAndMovesKeepTheirOwnFrame) {
    // The tilted plane is the source for the copies below and differs from the default in origin
    // and normal, so a copy that kept a default frame would not compare equal.
    const AcGePlane tilted(AcGePoint3d(1.0, 2.0, 3.0), AcGeVector3d(1.0, 0.0, 1.0));
    const AcGePlane fresh;
    EXPECT_TRUE(fresh.isEqualTo(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis)))
        << "a default plane is the world XY plane";

    AcGePlane copy(tilted);
    AcGePlane assigned;
    assigned = tilted;
    // This plane already owns a copied frame when it is assigned to, so the assignment has to
    // replace a frame and not just fill in an empty one.
    AcGePlane fromFresh(fresh);
    fromFresh = copy;
    // Through this reference the plane is assigned to itself. An assignment that let go of the old
    // frame before reading the source would lose it here.
    const AcGePlane& same = copy;
    copy = same;
    for (const AcGePlane* plane : {&copy, &assigned, &fromFresh})
        EXPECT_TRUE(plane->isEqualTo(tilted));

    // Two of the copies are now changed, one through set() and one by assignment. If either shared
    // its frame with the source or with the remaining copy, the comparisons below would fail.
    copy.set(AcGePoint3d::kOrigin, AcGeVector3d::kYAxis);
    assigned = fresh;
    EXPECT_TRUE(tilted.isEqualTo(fromFresh)) << "the source keeps its frame";
    EXPECT_TRUE(assigned.isEqualTo(fresh));

    // The frame passes through a move construction and then a move assignment onto a plane that
    // has its own. Just the final holder is compared, and the planes moved from are not read
    // again.
    AcGePlane moved(std::move(fromFresh));
    AcGePlane moveAssigned;
    moveAssigned = std::move(moved);
    EXPECT_TRUE(moveAssigned.isEqualTo(tilted));
}

} // namespace
