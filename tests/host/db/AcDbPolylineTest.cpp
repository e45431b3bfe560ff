// The lightweight polyline: its object coordinate system, segment types,
// the arcs of positive and negative bulges under either normal, points on
// segments, widths, and the curve queries by parameter and distance.
#include "host/db/AcDbPolyline.h"

#include "host/ge/AcGeCircArc2d.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeLineSeg2d.h"
#include "tests/support/PlanPolyline.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

namespace {

// Results that go through trigonometry, division or a change of axes are compared within this
// absolute tolerance; values handed back as stored, such as bulges and widths, are compared
// exactly.
constexpr double kTol = 1e-9;

// Checks each coordinate on its own, so a failure tells which axis is off. The checks are
// non-fatal: the calling test goes on and still reaches its close().
void expectNear(const AcGePoint3d& actual, const AcGePoint3d& expected, const char* what = "") {
    EXPECT_NEAR(actual.x, expected.x, kTol) << what;
    EXPECT_NEAR(actual.y, expected.y, kTol) << what;
    EXPECT_NEAR(actual.z, expected.z, kTol) << what;
}

using Vertex = omrc::test::PlanVertex;

// A polyline outside any database (open for write until closed, which deletes it).
AcDbPolyline* polylineOf(const std::vector<Vertex>& vertices, bool closed = false) {
    // release() ends the smart pointer's ownership, so each test must finish with close() and not
    // touch the pointer after it.
    return omrc::test::planPolyline(vertices, closed).release();
}

// The arbitrary axis rule takes X as world Y cross the normal when the normal is close to world Z,
// and as world Z cross the normal otherwise; Y is then the normal cross X. For the normal +X this
// gives X = world Y and Y = world Z, so (3, 4) at elevation 2 lands on 2 along X, 3 along Y and 4
// along Z: (2, 3, 4).
TEST(AcDbPolylineEcs, VerticesMapToTheWorldThroughTheArbitraryAxesOfTheNormal) {
    const struct {
        AcGeVector3d normal;
        AcGePoint3d world; // of the ECS vertex (3, 4) at elevation 2
    } cases[] = {
        {AcGeVector3d::kZAxis, {3, 4, 2}},
        {-AcGeVector3d::kZAxis, {-3, 4, -2}}, // the ECS X axis is world -X
        {AcGeVector3d::kXAxis, {2, 3, 4}},    // X axis world Y, Y axis world Z
    };
    for (const auto& c : cases) {
        AcDbPolyline* polyline = polylineOf({{3, 4, 0}});
        polyline->setElevation(2.0);
        // The elevation was set under the default normal and is not converted: the same 2.0 now
        // counts along the new normal, which is why the reversed normal gives z = -2.
        ASSERT_EQ(polyline->setNormal(c.normal), Acad::eOk);
        AcGePoint3d world;
        AcGePoint2d inPlane;
        ASSERT_EQ(polyline->getPointAt(0, world), Acad::eOk);
        polyline->getPointAt(/*index=*/0, inPlane);
        expectNear(world, c.world);
        EXPECT_EQ(inPlane, AcGePoint2d(3, 4)) << "the 2D form answers the ECS point";
        // Starts at a value no parameter can have, so the 0.0 below proves that the call wrote its
        // answer. A single vertex has no segment, yet its point still answers with parameter 0.
        double param = -1.0;
        EXPECT_EQ(polyline->getParamAtPoint(c.world, param), Acad::eOk);
        EXPECT_EQ(param, 0.0);
        polyline->close();
    }
}

TEST(AcDbPolylineEcs, ANewNormalKeepsTheEcsCoordinatesAndRefusesAZeroVector) {
    AcDbPolyline* polyline = polylineOf({{1, 0, 0}});
    // A zero vector has no direction to normalise, so it is refused.
    EXPECT_EQ(polyline->setNormal(AcGeVector3d()), Acad::eInvalidInput);
    EXPECT_EQ(polyline->setNormal(AcGeVector3d(0, 0, -5)), Acad::eOk);
    EXPECT_EQ(polyline->normal(), -AcGeVector3d::kZAxis) << "kept as a unit vector";
    AcGePoint3d world;
    polyline->getPointAt(/*index=*/0, world);
    // The stored vertex is still (1, 0), but the X axis of the reversed normal is world -X, so its
    // world point changes sides.
    expectNear(world, AcGePoint3d(-1, 0, 0));
    EXPECT_EQ(polyline->getPointAt(1, world), Acad::eInvalidInput);
    polyline->close();
}

// A vertex's type describes the segment that starts there. The last vertex of an open polyline
// starts none and is a point; in a closed one it starts the closing segment. Equal vertices count
// as coincident even with a bulge, since there is no chord to bend.
TEST(AcDbPolylineSegments, SegTypeNamesEverySegmentKind) {
    using S = AcDbPolyline::SegType;
    const struct {
        const char* what;
        std::vector<Vertex> vertices;
        bool closed;
        std::vector<S> types; // for indices 0, 1, ...
    } cases[] = {
        {"no vertices", {}, false, {S::kEmpty}},
        {"one vertex", {{1, 1, 0}}, false, {S::kPoint, S::kEmpty}},
        {"open",
         {{0, 0, 0}, {5, 0, 0.5}, {5, 5, 0}},
         false,
         {S::kLine, S::kArc, S::kPoint, S::kEmpty}},
        {"closed",
         {{0, 0, 0}, {5, 0, 0.5}, {5, 5, 0}},
         true,
         {S::kLine, S::kArc, S::kLine, S::kEmpty}},
        {"equal vertices, bulged", {{2, 2, 1.0}, {2, 2, 0}}, false, {S::kCoincident, S::kPoint}},
        {"a bulge too small to bend", {{0, 0, 1e-12}, {1, 0, 0}}, false, {S::kLine, S::kPoint}},
    };
    for (const auto& c : cases) {
        AcDbPolyline* polyline = polylineOf(c.vertices, c.closed);
        // The expected list runs one past the last vertex, so the answer for an index out of range
        // is checked in each case too.
        for (unsigned int i = 0; i < c.types.size(); ++i)
            EXPECT_EQ(polyline->segType(i), c.types[i]) << c.what << ", index " << i;
        polyline->close();
    }
}

// A bulge is the tangent of a quarter of the sweep, so 1.0 stands for a sweep of pi. Over a chord
// of length 2 that is a circle of radius 1 about (1, 0), with its middle at ECS (1, -1) or (1, 1).
// Reversing the normal negates the world x and leaves y alone.
TEST(AcDbPolylineSegments, ArcSegmentsBendCounterClockwiseAboutTheNormalForPositiveBulges) {
    // A half circle from ECS (0, 0) to (2, 0): counter-clockwise it passes
    // below the chord, clockwise above it.
    const struct {
        AcGeVector3d normal;
        double bulge;
        AcGePoint3d worldMiddle;
    } cases[] = {
        {AcGeVector3d::kZAxis, 1.0, {1, -1, 0}},
        {AcGeVector3d::kZAxis, -1.0, {1, 1, 0}},
        {-AcGeVector3d::kZAxis, 1.0, {-1, -1, 0}},
        {-AcGeVector3d::kZAxis, -1.0, {-1, 1, 0}},
    };
    for (const auto& c : cases) {
        AcDbPolyline* polyline = polylineOf({{0, 0, c.bulge}, {2, 0, 0}});
        polyline->setNormal(c.normal);
        AcGeCircArc3d arc;
        ASSERT_EQ(polyline->getArcSegAt(0, arc), Acad::eOk);
        AcGePoint3d start;
        AcGePoint3d end;
        polyline->getPointAt(/*index=*/0, start);
        polyline->getPointAt(/*index=*/1, end);
        expectNear(arc.startPoint(), start, "start");
        expectNear(arc.endPoint(), end, "end");
        // Halving the angles gives the middle of the arc only because the end angle lies above the
        // start angle for both signs of the bulge.
        expectNear(arc.evalPoint((arc.startAng() + arc.endAng()) / 2), c.worldMiddle, "middle");
        // The 3D arc runs counter-clockwise about its own normal, so a clockwise segment is
        // answered with the polyline's normal reversed.
        EXPECT_TRUE(arc.normal().isEqualTo(c.bulge > 0 ? c.normal : -c.normal));
        EXPECT_NEAR(arc.endAng() - arc.startAng(), std::numbers::pi, kTol);

        AcGeCircArc2d inPlane;
        ASSERT_EQ(polyline->getArcSegAt(0, inPlane), Acad::eOk);
        // A plane arc has no normal to reverse, so here the direction shows in the clockwise flag.
        EXPECT_EQ(inPlane.isClockWise(), c.bulge < 0);
        AcGePoint3d middle;
        ASSERT_EQ(polyline->getPointAtParam(0.5, middle), Acad::eOk);
        expectNear(middle, c.worldMiddle, "curve middle");
        polyline->close();
    }
}

// Two refusals are kept apart: eNotApplicable for a segment that exists but is of the other kind,
// eInvalidInput for an index at which no segment starts.
TEST(AcDbPolylineSegments, SegmentQueriesOfTheWrongKindOrIndexAreRefused) {
    AcDbPolyline* polyline = polylineOf({{0, 0, 0}, {5, 0, 0.5}, {5, 5, 0}});
    AcGeLineSeg2d line;
    AcGeCircArc2d arc;
    EXPECT_EQ(polyline->getLineSegAt(0, line), Acad::eOk);
    EXPECT_EQ(line.endPoint(), AcGePoint2d(5, 0));
    EXPECT_EQ(polyline->getLineSegAt(1, line), Acad::eNotApplicable);
    EXPECT_EQ(polyline->getArcSegAt(0, arc), Acad::eNotApplicable);
    EXPECT_EQ(polyline->getArcSegAt(2, arc), Acad::eInvalidInput)
        << "the last vertex of an open polyline";
    EXPECT_EQ(polyline->getLineSegAt(7, line), Acad::eInvalidInput);
    polyline->close();
}

// The parameter is the segment index plus the fraction along the segment: (2.5, 0) on the line of
// length 10 gives 0.25, and (12, 2), half way round the arc, gives 1.5. The end of a segment
// belongs to it, so (10, 0) answers 1.0 on segment 0. (8, 2) lies on the full circle but on the
// half that is not drawn, and index 2 starts no segment although its vertex is the point asked
// for.
TEST(AcDbPolylineSegments, OnSegAtFindsPointsOnLinesAndArcsWithTheirParameter) {
    // A line from (0, 0) to (10, 0), then a half circle about (10, 2) through (12, 2).
    AcDbPolyline* polyline = polylineOf({{0, 0, 0}, {10, 0, 1.0}, {10, 4, 0}});
    const struct {
        unsigned int index;
        AcGePoint2d point;
        bool on;
        double param;
    } cases[] = {
        {0, {2.5, 0}, true, 0.25}, {0, {10, 0}, true, 1.0}, {0, {2.5, 0.001}, false, 0},
        {1, {12, 2}, true, 1.5},   {1, {8, 2}, false, 0},   {1, {10, 4}, true, 2.0},
        {2, {10, 4}, false, 0},    {0, {-1, 0}, false, 0},
    };
    for (const auto& c : cases) {
        double param = -1.0;
        EXPECT_EQ(polyline->onSegAt(c.index, c.point, param) != Adesk::kFalse, c.on)
            << c.index << " (" << c.point.x << ", " << c.point.y << ")";
        // Where the point is off the segment, the case's parameter is only a filler and is not
        // compared.
        if (c.on) {
            EXPECT_NEAR(param, c.param, kTol);
        }
    }
    polyline->close();
}

// The half circle has radius 2 and so length 2 pi. Its middle has parameter 1.5 and distance 10 +
// pi, about 13.14. Each row is asked in both directions, so the conversions must be inverses of
// each other.
TEST(AcDbPolylineCurve, ParametersDistancesAndPointsAgree) {
    AcDbPolyline* polyline = polylineOf({{0, 0, 0}, {10, 0, 1.0}, {10, 4, 0}});
    polyline->setElevation(3.0);
    const double arcLength = 2.0 * std::numbers::pi;
    const struct {
        double param;
        double dist;
        AcGePoint3d point;
    } cases[] = {
        {0.0, 0.0, {0, 0, 3}},
        {0.5, 5.0, {5, 0, 3}},
        {1.5, 10.0 + arcLength / 2, {12, 2, 3}},
        {2.0, 10.0 + arcLength, {10, 4, 3}},
    };
    for (const auto& c : cases) {
        AcGePoint3d point;
        double dist = -1.0;
        double param = -1.0;
        ASSERT_EQ(polyline->getPointAtParam(c.param, point), Acad::eOk);
        expectNear(point, c.point);
        ASSERT_EQ(polyline->getDistAtParam(c.param, dist), Acad::eOk);
        EXPECT_NEAR(dist, c.dist, kTol);
        ASSERT_EQ(polyline->getParamAtDist(c.dist, param), Acad::eOk);
        EXPECT_NEAR(param, c.param, kTol);
        ASSERT_EQ(polyline->getParamAtPoint(c.point, param), Acad::eOk);
        EXPECT_NEAR(param, c.param, kTol);
    }
    AcGePoint3d point;
    double value = 0.0;
    // The open polyline ends at parameter 2 and at a distance of about 16.28, so both values lie
    // past its end and are refused, not clamped.
    EXPECT_EQ(polyline->getPointAtParam(2.5, point), Acad::eInvalidInput);
    EXPECT_EQ(polyline->getParamAtDist(100.0, value), Acad::eInvalidInput);
    EXPECT_EQ(polyline->getParamAtPoint(AcGePoint3d(5, 0, 0), value), Acad::eInvalidInput)
        << "below the plane";
    EXPECT_EQ(polyline->getEndParam(value), Acad::eOk);
    EXPECT_EQ(value, 2.0);
    // Closing adds the segment from (10, 4) back to (0, 0): the end parameter becomes the vertex
    // count, and the end point is the first vertex again.
    polyline->setClosed(Adesk::kTrue);
    EXPECT_EQ(polyline->getEndParam(value), Acad::eOk);
    EXPECT_EQ(value, 3.0) << "a closed polyline has its closing segment";
    polyline->getEndPoint(point);
    expectNear(point, AcGePoint3d(0, 0, 3));
    polyline->close();

    AcDbPolyline empty;
    EXPECT_EQ(empty.getStartParam(value), Acad::eDegenerateGeometry);
}

TEST(AcDbPolylineCurve, ClosestPointsStayOnThePolylineUnlessExtended) {
    AcDbPolyline* polyline = polylineOf({{0, 0, 0}, {10, 0, 0}});
    AcGePoint3d closest;
    // The point lies off the plane and past the end. Without extension the answer stops at the
    // last vertex; with it the line is carried on to x = 15, and likewise before its start to x =
    // -4.
    polyline->getClosestPointTo(AcGePoint3d(15, 3, 7), closest);
    expectNear(closest, AcGePoint3d(10, 0, 0));
    polyline->getClosestPointTo(AcGePoint3d(15, 3, 7), closest, Adesk::kTrue);
    expectNear(closest, AcGePoint3d(15, 0, 0));
    polyline->getClosestPointTo(AcGePoint3d(-4, -3, 0), closest, Adesk::kTrue);
    expectNear(closest, AcGePoint3d(-4, 0, 0));
    polyline->close();
}

// Collinear vertices, or a single one, fix no plane of their own. One arc makes the polyline
// planar even if the vertices are in line, because it leaves the chord.
TEST(AcDbPolylineCurve, GetPlaneTellsALineFromAPlane) {
    const struct {
        const char* what;
        std::vector<Vertex> vertices;
        AcDb::Planarity planarity;
    } cases[] = {
        {"collinear", {{0, 0, 0}, {1, 1, 0}, {3, 3, 0}}, AcDb::kLinear},
        {"one point", {{2, 2, 0}}, AcDb::kLinear},
        {"a bend", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, AcDb::kPlanar},
        {"a straight chain with an arc", {{0, 0, 0.3}, {1, 0, 0}}, AcDb::kPlanar},
    };
    for (const auto& c : cases) {
        AcDbPolyline* polyline = polylineOf(c.vertices);
        polyline->setNormal(AcGeVector3d(0, 1, 0));
        polyline->setElevation(-2.0);
        AcGePlane plane;
        AcDb::Planarity planarity = AcDb::kNonPlanar;
        ASSERT_EQ(polyline->getPlane(plane, planarity), Acad::eOk);
        EXPECT_EQ(planarity, c.planarity) << c.what;
        // Even a linear polyline must answer the plane of its own normal, not just some plane
        // through the line. Parallel also accepts the opposite direction.
        EXPECT_TRUE(plane.normal().isParallelTo(AcGeVector3d(0, 1, 0))) << c.what;
        AcGePoint3d first;
        polyline->getPointAt(/*index=*/0, first);
        // Ties the plane to the elevation of -2 as well: a plane of the right normal through the
        // origin would fail here.
        EXPECT_TRUE(plane.isOn(first)) << c.what;
        polyline->close();
    }
}

TEST(AcDbPolylineWidths, NegativeWidthsTakeTheConstantWidth) {
    AcDbPolyline* polyline = polylineOf({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    EXPECT_EQ(polyline->setConstantWidth(-1.0), Acad::eInvalidInput);
    ASSERT_EQ(polyline->setConstantWidth(0.5), Acad::eOk);
    double width = 0.0;
    EXPECT_EQ(polyline->getConstantWidth(width), Acad::eOk);
    // Segment 1 gets a start width of its own, while the negative end width falls back to the
    // constant 0.5.
    polyline->setWidthsAt(/*index=*/1, /*startWidth=*/0.2, /*endWidth=*/-3.0);
    double start = 0.0;
    double end = 0.0;
    polyline->getWidthsAt(/*index=*/1, start, end);
    EXPECT_EQ(start, 0.2);
    EXPECT_EQ(end, 0.5);
    EXPECT_EQ(polyline->getConstantWidth(width), Acad::eNotApplicable);
    // The refused query leaves the caller's variable as it was, here at the 0.5 read earlier.
    EXPECT_EQ(width, 0.5);
    polyline->setConstantWidth(0.7);
    polyline->getWidthsAt(/*index=*/1, start, end);
    EXPECT_EQ(start, 0.7) << "a constant width replaces the widths of every segment";
    polyline->close();
}

TEST(AcDbPolylineVertices, InsertRemoveAndReset) {
    AcDbPolyline* polyline = polylineOf({{0, 0, 0}, {2, 0, 0}});
    // The index may equal the vertex count, which appends, but not exceed it: 9 is refused with
    // three vertices present.
    EXPECT_EQ(polyline->addVertexAt(1, AcGePoint2d(1, 1), 0.5), Acad::eOk);
    EXPECT_EQ(polyline->addVertexAt(9, AcGePoint2d(1, 1)), Acad::eInvalidInput);
    AcGePoint2d point;
    double bulge = 0.0;
    polyline->getPointAt(/*index=*/1, point);
    polyline->getBulgeAt(/*index=*/1, bulge);
    EXPECT_EQ(point, AcGePoint2d(1, 1));
    EXPECT_EQ(bulge, 0.5);
    polyline->getPointAt(/*index=*/2, point);
    EXPECT_EQ(point, AcGePoint2d(2, 0)) << "later vertices move up";
    EXPECT_EQ(polyline->removeVertexAt(0), Acad::eOk);
    EXPECT_EQ(polyline->removeVertexAt(2), Acad::eInvalidInput);
    // With kTrue the first numVerts vertices are kept, here (1, 1), which became vertex 0 after
    // the removal. With kFalse all go, and the count of 8 below adds none.
    polyline->reset(Adesk::kTrue, /*numVerts=*/1);
    EXPECT_EQ(polyline->numVerts(), 1u);
    polyline->getPointAt(/*index=*/0, point);
    EXPECT_EQ(point, AcGePoint2d(1, 1));
    polyline->reset(Adesk::kFalse, /*numVerts=*/8);
    EXPECT_EQ(polyline->numVerts(), 0u);
    polyline->close();
}

} // namespace
