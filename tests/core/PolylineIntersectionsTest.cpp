// Polyline intersections with lines and planes, tangents, chain normals and
// plane axes.
#include "core/PolylineIntersections.h"

#include "tests/support/GeExpect.h"
#include "tests/support/UtilityFixture.h"

#include "host/db/AcDb3dPolyline.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbPolyline.h"
#include "host/ed/ActiveViewport.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeLineSeg3d.h"
#include "host/ge/AcGePlane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The bulge describes the segment that starts at this vertex. It is the tangent of a quarter of
// the arc's angle, positive for a counterclockwise run: 0 is straight, and 1 is a half circle
// since tan(180 / 4) = 1. On the last vertex of an open polyline it has no effect.
struct Vertex {
    double x;
    double y;
    double bulge;
};

std::unique_ptr<AcDbPolyline> planPolyline(std::initializer_list<Vertex> vertices,
                                           bool closed = false, double elevation = 0.0) {
    // Elevation and closing are set after the vertices and apply to the polyline as a whole. The
    // normal keeps its default, so plan coordinates equal world X and Y, and the elevation is
    // world Z.
    auto polyline = std::make_unique<AcDbPolyline>();
    unsigned int index = 0;
    for (const Vertex& vertex : vertices)
        polyline->addVertexAt(index++, AcGePoint2d(vertex.x, vertex.y), vertex.bulge);
    polyline->setClosed(closed);
    polyline->setElevation(elevation);
    return polyline;
}

std::unique_ptr<AcDb3dPolyline> path3d(std::initializer_list<AcGePoint3d> points) {
    AcGePoint3dArray array;
    for (const AcGePoint3d& point : points)
        array.append(point);
    // The path is open and unsmoothed, so its segments are exactly the straight lines between the
    // given points.
    return std::make_unique<AcDb3dPolyline>(AcDb::k3dSimplePoly, array, Adesk::kFalse);
}

AcGePlane planeAtX(double x) {
    return AcGePlane(AcGePoint3d(x, 0, 0), AcGeVector3d::kXAxis);
}

// Half the chord that a line one unit from the centre cuts out of a circle of radius 2: sqrt(4 -
// 1).
const double kRoot3 = std::sqrt(3.0);

// The single search stops at the first segment that is met, even if a later one is met too. The
// collecting search goes through them all. The same line is given to both so that the difference
// shows.
TEST(LinePolylineIntersections, TheFirstSegmentMetDecides) {
    // A half circle of radius 2 about (2, 0) first: below the X axis for
    // bulge 1, above it for bulge -1; then a straight segment along x = 4 to
    // the same side.
    for (const double bulge : {1.0, -1.0}) {
        SCOPED_TRACE(bulge);
        // For bulge 1 the path ends at (4, -4) and the line runs at y = -1; for bulge -1 both
        // signs turn. The line meets the arc at x = 2 - sqrt(3) and 2 + sqrt(3), and the straight
        // segment at x = 4.
        auto polyline = planPolyline({{0, 0, bulge}, {4, 0, 0}, {4, -4 * bulge, 0}});
        const double y = -bulge;
        const AcGeLine3d across(AcGePoint3d(-10, y, 0), AcGeVector3d::kXAxis);
        AcGePoint3d first, second;
        int count = 0;
        ASSERT_TRUE(intersectLinePolyline(across, *polyline, &first, &second, &count));
        EXPECT_EQ(count, 2);
        // The difference and the sum of the two x values are compared, so either order of the two
        // arc points passes. The sum of 4 is twice the centre's x.
        EXPECT_NEAR(std::fabs(first.x - second.x), 2.0 * kRoot3, 1e-9);
        EXPECT_NEAR(first.x + second.x, 4.0, 1e-9);
        EXPECT_NEAR(first.y, y, 1e-9);

        AcGePoint3dArray all;
        ASSERT_TRUE(intersectLinePolylineAll(across, *polyline, &all));
        ASSERT_EQ(all.length(), 3) << "the arc twice, then the straight segment";
        EXPECT_TRUE(getest::near(all[0], AcGePoint3d(2.0 - kRoot3, y, 0.0)));
        EXPECT_TRUE(getest::near(all[1], AcGePoint3d(2.0 + kRoot3, y, 0.0)));
        EXPECT_TRUE(getest::near(all[2], AcGePoint3d(4.0, y, 0.0)));
    }

    auto straight = planPolyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    AcGePoint3d point, second;
    // The unusual start value shows whether the count is written. A caller has to set it
    // beforehand, since a straight segment reports its point and leaves the count alone.
    int count = 99;
    ASSERT_TRUE(intersectLinePolyline(AcGeLine3d(AcGePoint3d(5, -5, 0), AcGeVector3d::kYAxis),
                                      *straight, &point, &second, &count));
    EXPECT_TRUE(getest::near(point, AcGePoint3d(5, 0, 0)));
    EXPECT_EQ(count, 99) << "a straight segment leaves the count";
    EXPECT_FALSE(intersectLinePolyline(AcGeLine3d(AcGePoint3d(0, 20, 0), AcGeVector3d::kXAxis),
                                       *straight, &point, &second, nullptr));
}

// The points come in the polyline's segment order, not along the line. The line starts at x = -1
// and reaches x = 0 first, yet (4, 1) from the second segment precedes (0, 1) from the closing
// one.
TEST(LinePolylineIntersections, TheClosingSegmentOfAClosedPolylineCounts) {
    auto rectangle = planPolyline({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}}, /*closed=*/true);
    AcGePoint3dArray points;
    ASSERT_TRUE(intersectLinePolylineAll(AcGeLine3d(AcGePoint3d(-1, 1, 0), AcGeVector3d::kXAxis),
                                         *rectangle, &points));
    ASSERT_EQ(points.length(), 2);
    EXPECT_TRUE(getest::near(points[0], AcGePoint3d(4, 1, 0)));
    EXPECT_TRUE(getest::near(points[1], AcGePoint3d(0, 1, 0)));

    AcGePoint3dArray none;
    EXPECT_FALSE(intersectLinePolylineAll(AcGeLine3d(AcGePoint3d(0, 5, 0), AcGeVector3d::kXAxis),
                                          *rectangle, &none));
}

// The crossing is found in plan, but the point returned lies on the given line. From (5, -5, 3) to
// (5, 5, 7) the line passes y = 0 halfway, at height 5, although the polyline lies at height 0.
TEST(LinePolylineIntersections, SeenAlongTheNormalTheLinesOwnPointIsFound) {
    auto straight = planPolyline({{0, 0, 0}, {10, 0, 0}});
    AcGePoint3d point;
    ASSERT_TRUE(projectedIntersectLinePolyline(
        AcGeLineSeg3d(AcGePoint3d(5, -5, 3), AcGePoint3d(5, 5, 7)), *straight, &point));
    EXPECT_TRUE(getest::near(point, AcGePoint3d(5, 0, 5)));
    EXPECT_FALSE(projectedIntersectLinePolyline(
        AcGeLineSeg3d(AcGePoint3d(15, -5, 3), AcGePoint3d(15, 5, 3)), *straight, &point))
        << "over the segment's line, beyond its end";

    auto arc = planPolyline({{0, 0, 1}, {4, 0, 0}});
    ASSERT_TRUE(projectedIntersectLinePolyline(
        AcGeLine3d(AcGePoint3d(0, -1, 3), AcGeVector3d::kXAxis), *arc, &point));
    // The line meets the half circle twice and one point is returned. The absolute value accepts
    // either of them.
    EXPECT_NEAR(std::fabs(point.x - 2.0), kRoot3, 1e-9);
    EXPECT_NEAR(point.y, -1.0, 1e-12);
    EXPECT_NEAR(point.z, 3.0, 1e-12);
}

// With near ends allowed, a plane 0.05 past an end is met and one 0.2 past it is not. The point
// returned lies on the plane, at 10.05, and is not the polyline's end at 10.
TEST(CurvePlaneIntersections, AnEndNearThePlaneStandsForTheMeeting) {
    auto straight = planPolyline({{0, 0, 0}, {10, 0, 0}});
    struct Case {
        const char* name;
        double planeX;
        bool nearEnds;
        bool found;
        double x;
    };
    const Case cases[] = {
        {"Crossing", 5.0, false, true, 5.0},
        {"JustBeyondTheEnd", 10.05, true, true, 10.05},
        {"JustBeforeTheStart", -0.05, true, true, -0.05},
        {"TooFarBeyondTheEnd", 10.2, true, false, 0.0},
        {"NearEndsNotAsked", 10.05, false, false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGePoint3d point, second;
        int count = 0;
        EXPECT_EQ(intersectCurvePlane(straight.get(), planeAtX(c.planeX), &point, &second, &count,
                                      c.nearEnds),
                  c.found);
        // On a miss the point is not checked, so the case table gives it a placeholder of 0.
        if (c.found) {
            EXPECT_TRUE(getest::near(point, AcGePoint3d(c.x, 0, 0)));
        }
    }

    auto arc = planPolyline({{0, 0, 1}, {4, 0, 0}});
    AcGePoint3d point, second;
    int count = 0;
    ASSERT_TRUE(intersectCurvePlane(arc.get(),
                                    AcGePlane(AcGePoint3d(0, -1, 0), AcGeVector3d::kYAxis), &point,
                                    &second, &count, false));
    EXPECT_EQ(count, 2);
    EXPECT_NEAR(point.x + second.x, 4.0, 1e-9);

    AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    // A plain line entity is refused even though it crosses the plane at x = 5, and so is a null
    // curve. The function accepts the polyline kinds used in this test, not every curve.
    EXPECT_FALSE(intersectCurvePlane(&line, planeAtX(5), &point, &second, &count, true));
    EXPECT_FALSE(intersectCurvePlane(nullptr, planeAtX(5), &point, &second, &count, true));

    // For a 3D polyline the same flag has a wider reach: the plane lies 3 units before the start,
    // far more than the 0.2 refused above, and is still met.
    auto path = path3d({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    EXPECT_TRUE(intersectCurvePlane(path.get(), planeAtX(-3), &point, &second, &count, true))
        << "near ends extends a 3D polyline's first segment";
    EXPECT_TRUE(getest::near(point, AcGePoint3d(-3, 0, 0)));
    EXPECT_FALSE(intersectCurvePlane(path.get(), planeAtX(-3), &point, &second, &count, false));
}

// The first flag picks the segment to extend and the second allows extending it. The first segment
// runs along X and is carried back to x = -2. The last runs along Y at x = 1 and is carried on to
// (1, 3, 0). The first segment is parallel to the plane y = 3, so no extension can meet it.
TEST(CurvePlaneIntersections, An3dPolylineIsExtendedAtTheEndAsked) {
    auto path = path3d({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    const AcGePlane beforeStart = planeAtX(-2);
    const AcGePlane beyondEnd(AcGePoint3d(0, 3, 0), AcGeVector3d::kYAxis);
    struct Case {
        const char* name;
        // The case refers to a plane and does not copy it, so both planes have to be declared
        // before the table and outlive it.
        const AcGePlane& plane;
        bool firstSegment;
        bool extend;
        bool found;
        AcGePoint3d point;
    };
    const Case cases[] = {
        {"FirstSegmentExtended", beforeStart, true, true, true, {-2, 0, 0}},
        {"NotExtended", beforeStart, true, false, false, {}},
        {"LastSegmentExtended", beyondEnd, false, true, true, {1, 3, 0}},
        {"FirstSegmentDoesNotReachTheEnd", beyondEnd, true, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGePoint3d point;
        EXPECT_EQ(intersect3dPolylinePlane(path.get(), c.plane, &point, c.firstSegment, c.extend),
                  c.found);
        if (c.found) {
            EXPECT_TRUE(getest::near(point, c.point));
        }
    }
    AcGePoint3d point;
    EXPECT_FALSE(intersect3dPolylinePlane(nullptr, beforeStart, &point, true, true));
}

// The sides along y = 0 and y = 2 cross x = 1, in that order, and the side at x = 2 runs parallel
// to the plane. New points go after the one already in the list, hence the expected count of 3.
TEST(CurvePlaneIntersections, APointChainMeetsAPlaneInOrder) {
    AcGePoint3dArray chain;
    for (const AcGePoint3d& point :
         {AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0), AcGePoint3d(2, 2, 0), AcGePoint3d(0, 2, 0)})
        chain.append(point);
    AcGePoint3dArray points;
    points.append(AcGePoint3d(9, 9, 9));
    ASSERT_TRUE(intersectPointChainPlane(chain, planeAtX(1), &points));
    ASSERT_EQ(points.length(), 3);
    EXPECT_TRUE(getest::near(points[1], AcGePoint3d(1, 0, 0)));
    EXPECT_TRUE(getest::near(points[2], AcGePoint3d(1, 2, 0)));

    // A single point forms no segment, so there is nothing to intersect, even though the call is
    // otherwise valid.
    AcGePoint3dArray single;
    single.append(AcGePoint3d(0, 0, 0));
    EXPECT_FALSE(intersectPointChainPlane(single, planeAtX(1), &points));
}

// The direction on a straight segment is its full vector from start to end, not a unit vector:
// (10, 0, 0) and (0, 5, 0). The points carry z = 3 because they are compared in world coordinates
// at the polyline's elevation. A shared vertex belongs to the earlier segment.
TEST(PolylineTangents, TheDirectionOnTheSegmentThePointLiesOn) {
    auto straight =
        planPolyline({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}}, /*closed=*/false, /*elevation=*/3.0);
    struct Case {
        const char* name;
        AcGePoint3d point;
        AcGeVector3d direction;
    };
    const Case cases[] = {
        {"StartOfTheFirstSegment", {0, 0, 3}, {10, 0, 0}},
        {"OnTheSecondSegment", {10, 2, 3}, {0, 5, 0}},
        {"SharedVertexTakesTheFirstSegment", {10, 0, 3}, {10, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGeVector3d direction;
        ASSERT_EQ(polylineTangentAt(*straight, c.point, &direction), Acad::eOk);
        EXPECT_TRUE(getest::near(direction, c.direction));
    }
    AcGeVector3d direction;
    // The point is one unit from the first segment and lies on neither, which gives its own status
    // instead of the nearest segment's direction.
    EXPECT_EQ(polylineTangentAt(*straight, AcGePoint3d(5, 1, 3), &direction),
              Acad::eNoMatchingSegment);

    // The lower half circle from (0, 0) to (4, 0) runs in +X at its bottom;
    // the arc's answer is the reverse of its run.
    auto arc = planPolyline({{0, 0, 1}, {4, 0, 0}});
    ASSERT_EQ(polylineTangentAt(*arc, AcGePoint3d(2, -2, 0), &direction), Acad::eOk);
    // The vector is normalised first, so the check fixes the direction and leaves the length open.
    EXPECT_TRUE(getest::near(direction.normal(), AcGeVector3d(-1, 0, 0)));
}

// The closing line joins the first and last points. In BentChain, (1, 1, 0) is off it, and (1, 1,
// 0) x (2, 0, 0) gives a normal along Z. All other points must lie in that plane, so (2, 0, 1)
// makes LeavesThePlane fail. In OnTheLineFirst the point on the line is passed over, and (1, 0, 5)
// x (3, 0, 0) points along Y.
TEST(ChainNormals, ThePlaneOfTheFirstPointOffTheClosingLine) {
    struct Case {
        const char* name;
        std::vector<AcGePoint3d> chain;
        bool found;
        AcGeVector3d normal; // compared as a direction, either sense
    };
    const Case cases[] = {
        {"BentChain", {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, true, {0, 0, 1}},
        {"LeavesThePlane", {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 0, 0}}, false, {}},
        {"OnTheLineFirst", {{0, 0, 0}, {1, 0, 0}, {1, 0, 5}, {3, 0, 0}}, true, {0, 1, 0}},
        // The first two points span (1, 0, 0) x (3, 0, 0) = 0, so the chain
        // of two takes p1 - p2 = (0, 0, 1).
        {"Straight", {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}}, true, {0, 1, 0}},
        {"TwoPoints", {{0, 0, 0}, {3, 0, 0}}, true, {0, 1, 0}},
        {"OnePoint", {{0, 0, 0}}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGePoint3dArray chain;
        for (const AcGePoint3d& point : c.chain)
            chain.append(point);
        AcGeVector3d normal;
        EXPECT_EQ(
            pointChainNormal(AcGePoint3d(0, 0, 1), AcGePoint3d(0, 0, 0), chain, false, &normal),
            c.found);
        if (c.found) {
            EXPECT_TRUE(normal.isParallelTo(c.normal))
                << normal.x << ", " << normal.y << ", " << normal.z;
        }
    }

    // The third point is 1e-4 above the plane of the others. The default tolerance rejects it, and
    // an equal-point tolerance of 1e-3 accepts it. The two leading points are equal and give no
    // direction, but the bend at (1, 1, 0) makes them unnecessary.
    AcGePoint3dArray nearlyFlat;
    for (const AcGePoint3d& point : {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0),
                                     AcGePoint3d(2, 0, 1e-4), AcGePoint3d(3, 0, 0)})
        nearlyFlat.append(point);
    AcGeVector3d normal;
    AcGeTol loose;
    loose.setEqualPoint(1e-3);
    EXPECT_FALSE(pointChainNormal(AcGePoint3d(), AcGePoint3d(), nearlyFlat, false, &normal));
    EXPECT_TRUE(pointChainNormal(AcGePoint3d(), AcGePoint3d(), nearlyFlat, false, &normal, loose));
}

using ChainNormalsInTheEditor = omrc::test::UtilityFixture;

TEST_F(ChainNormalsInTheEditor, TwoPointsCanTakeTheViewDirection) {
    // The view direction is not a unit vector, and the result does not depend on its length. The
    // view crossed with the chain gives (0, 0, 2) x (3, 0, 0) = (0, 6, 0), so +Y is expected. The
    // two leading points differ along Y and would have given a normal along Z, which shows that
    // the flag overrides them.
    hostActiveViewport().viewDirection = AcGeVector3d(0, 0, 2);
    AcGePoint3dArray chain;
    chain.append(AcGePoint3d(1, 1, 0));
    chain.append(AcGePoint3d(4, 1, 0));
    AcGeVector3d normal;
    ASSERT_TRUE(pointChainNormal(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 1, 0), chain, true, &normal));
    // Unlike the table above, this check also fixes the sense of the normal.
    EXPECT_TRUE(normal.isCodirectionalTo(AcGeVector3d(0, 1, 0)))
        << normal.x << ", " << normal.y << ", " << normal.z;
}

// The normal is both input and output, and opposite normals end up alike: (0, 1, 0) becomes (0,
// -1, 0), which itself stays. For plan views the axes are world X and Y. There X x normal would be
// (1, 0, 0) x (0, 0, 1) = (0, -1, 0), so the general rule for Y does not hold and the table needs
// its flag.
TEST(PlaneAxes, AxesForAPlaneThroughTheOrigin) {
    struct Case {
        const char* name;
        AcGeVector3d normal;
        AcGeVector3d normalAfter;
        AcGeVector3d xAxis; // compared as a direction, either sense
        bool worldAxes;     // else Y = X x normal
    };
    const Case cases[] = {
        {"Plan", {0, 0, 1}, {0, 0, 1}, {1, 0, 0}, true},
        {"PlanSeenFromBelow", {0, 0, -1}, {0, 0, 1}, {1, 0, 0}, true},
        {"NormalAlongY", {0, 1, 0}, {0, -1, 0}, {1, 0, 0}, false},
        {"NormalAlongMinusY", {0, -1, 0}, {0, -1, 0}, {1, 0, 0}, false},
        {"NormalAlongX", {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, false},
        {"Slanted", {0, 1, 1}, {0, -1, -1}, {1, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGeVector3d xAxis, yAxis;
        // The call may reverse the normal in place, so it works on a copy of the constant case.
        AcGeVector3d normal = c.normal;
        planeAxes(&xAxis, &yAxis, &normal);
        EXPECT_TRUE(normal.isEqualTo(c.normalAfter))
            << normal.x << ", " << normal.y << ", " << normal.z;
        EXPECT_TRUE(xAxis.isParallelTo(c.xAxis)) << xAxis.x << ", " << xAxis.y << ", " << xAxis.z;
        EXPECT_NEAR(xAxis.z, 0.0, 1e-12) << "X lies in the world XY plane";
        EXPECT_TRUE(
            yAxis.isEqualTo(c.worldAxes ? AcGeVector3d::kYAxis : xAxis.crossProduct(normal)));
    }
}

} // namespace
