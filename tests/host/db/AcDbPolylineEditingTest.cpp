// Splitting a polyline at parameters and points, moving its ends, its
// closest points with the ends carried on, and its copies through clone and
// copyFrom.
#include "host/db/AcDbPolyline.h"

#include "host/db/AcDbLine.h"
#include "host/ge/AcGeCircArc3d.h"
#include "tests/support/GeExpect.h"
#include "tests/support/PlanPolyline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using omrc::test::expectPlanVertices;
using omrc::test::planPolyline;
using omrc::test::PlanVertex;

// A bulge is the tangent of a quarter of the arc's angle: for 90 degrees tan(22.5°), about 0.414,
// and for a half circle tan(45°) = 1.
const double kQuarterBulge = std::tan(std::numbers::pi / 8); // a quarter turn

/// The pieces handed out, owned.
std::vector<std::unique_ptr<AcDbPolyline>> owned(const AcDbVoidPtrArray& curves) {
    // The array holds bare pointers that the caller must free. Each one is turned back into
    // AcDbCurve first and only then cast down to a polyline, because a void pointer carries no
    // type to check.
    std::vector<std::unique_ptr<AcDbPolyline>> pieces;
    for (void* curve : curves)
        pieces.emplace_back(AcDbPolyline::cast(static_cast<AcDbCurve*>(curve)));
    return pieces;
}

double lengthOf(const AcDbPolyline& polyline) {
    double end = 0.0, length = 0.0;
    // The end parameter equals the number of segments, so the distance there is the whole length,
    // arcs included.
    polyline.getEndParam(end);
    polyline.getDistAtParam(end, length);
    return length;
}

/// From (0,0) along X to (10,0), then a half circle about (10,5) bulging
/// towards +X, through (15,5) to (10,10).
std::unique_ptr<AcDbPolyline> lineThenArc() {
    // The line covers parameters 0 to 1 and the half circle 1 to 2. The total length is 10 + 5π,
    // about 25.71.
    return planPolyline({{0, 0, 0}, {10, 0, 1}, {10, 10, 0}});
}

TEST(AcDbPolylineSplit, PiecesRunBetweenTheSortedParameters) {
    // The whole part of a parameter picks the segment and the fraction the place on it, so 0.5 is
    // (5, 0) and 1.5 is (15, 5). A cut halfway along the half circle leaves two quarter turns, so
    // bulge 1 becomes tan(π/8) twice. A piece's last vertex has bulge 0, which is why (10, 0)
    // loses its bulge as an end in "at a vertex" but keeps it as the next start. Repeated
    // parameters cut once, and the two ends cut nothing.
    const struct {
        const char* name;
        std::vector<double> params;
        std::vector<std::vector<PlanVertex>> pieces;
    } cases[] = {
        {"on the line", {0.5}, {{{0, 0, 0}, {5, 0, 0}}, {{5, 0, 0}, {10, 0, 1}, {10, 10, 0}}}},
        {"on the arc",
         {1.5},
         {{{0, 0, 0}, {10, 0, kQuarterBulge}, {15, 5, 0}}, {{15, 5, kQuarterBulge}, {10, 10, 0}}}},
        {"at a vertex", {1.0}, {{{0, 0, 0}, {10, 0, 0}}, {{10, 0, 1}, {10, 10, 0}}}},
        {"unsorted and repeated",
         {1.5, 0.5, 0.5},
         {{{0, 0, 0}, {5, 0, 0}},
          {{5, 0, 0}, {10, 0, kQuarterBulge}, {15, 5, 0}},
          {{15, 5, kQuarterBulge}, {10, 10, 0}}}},
        {"only at the ends", {0.0, 2.0}, {{{0, 0, 0}, {10, 0, 1}, {10, 10, 0}}}},
    };
    const auto source = lineThenArc();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AcGeDoubleArray params;
        for (double param : c.params)
            params.append(param);
        AcDbVoidPtrArray curves;
        ASSERT_EQ(source->getSplitCurves(params, curves), Acad::eOk);
        // Taken over at once, so the pieces are freed even if a check below ends the test early.
        const auto pieces = owned(curves);
        // The counts must match before the loop, which uses one index for both lists.
        ASSERT_EQ(pieces.size(), c.pieces.size());
        double total = 0.0;
        for (size_t i = 0; i < pieces.size(); ++i) {
            expectPlanVertices(pieces[i].get(), c.pieces[i]);
            EXPECT_FALSE(pieces[i]->isClosed());
            total += lengthOf(*pieces[i]);
        }
        EXPECT_NEAR(total, lengthOf(*source), 1e-9) << "nothing lost, nothing added";
    }
}

TEST(AcDbPolylineSplit, ACutArcKeepsItsCircle) {
    const auto source = planPolyline({{0, 0, 0}, {10, 0, 1}, {10, 10, 0}});
    AcGePoint3dArray at;
    // The cut lies at -0.3 radians on the circle about (10, 5), while the arc runs from -π/2 to
    // π/2. The two parts turn by about 1.27 and 1.87 radians, so a split that simply halved the
    // bulge or the angle would miss the centre or radius.
    at.append(AcGePoint3d(10 + 5 * std::cos(-0.3), 5 + 5 * std::sin(-0.3), 0));
    AcDbVoidPtrArray curves;
    ASSERT_EQ(source->getSplitCurves(at, curves), Acad::eOk);
    const auto pieces = owned(curves);
    ASSERT_EQ(pieces.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        AcGeCircArc3d arc;
        // The first piece still begins with the straight line, so its arc is segment 1. The second
        // begins at the cut, so its arc is segment 0.
        ASSERT_EQ(pieces[i]->getArcSegAt(i == 0 ? 1 : 0, arc), Acad::eOk);
        EXPECT_TRUE(getest::near(arc.center(), AcGePoint3d(10, 5, 0))) << i;
        EXPECT_NEAR(arc.radius(), 5.0, 1e-9);
    }
}

TEST(AcDbPolylineSplit, AClosedPolylineOpensAtTheCutAndRunsRound) {
    const auto square =
        planPolyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, /*closed=*/true);
    AcGeDoubleArray params;
    // Parameter 1.5 is (10, 5), halfway up the second side. One cut does not divide a closed
    // polyline: it gives a single open piece that starts and ends there, so the four corners
    // become six vertices.
    params.append(1.5);
    AcDbVoidPtrArray curves;
    ASSERT_EQ(square->getSplitCurves(params, curves), Acad::eOk);
    auto pieces = owned(curves);
    ASSERT_EQ(pieces.size(), 1u);
    expectPlanVertices(pieces[0].get(),
                       {{10, 5, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}, {10, 0, 0}, {10, 5, 0}});

    // Parameter 3.5 lies on the closing side from (0, 10) to (0, 0), which has no vertex of its
    // own at its end. The second piece starts there at (0, 5) and runs on through the old start
    // vertex to the first cut.
    params.append(3.5);
    // The first call's piece already belongs to the smart pointers. If it stayed in the array,
    // owned() would take it over a second time and it would be deleted twice.
    curves.setLogicalLength(0);
    ASSERT_EQ(square->getSplitCurves(params, curves), Acad::eOk);
    pieces = owned(curves);
    ASSERT_EQ(pieces.size(), 2u);
    expectPlanVertices(pieces[0].get(), {{10, 5, 0}, {10, 10, 0}, {0, 10, 0}, {0, 5, 0}});
    expectPlanVertices(pieces[1].get(), {{0, 5, 0}, {0, 0, 0}, {10, 0, 0}, {10, 5, 0}});
}

TEST(AcDbPolylineSplit, RefusesPlacesOffThePolyline) {
    const auto source = lineThenArc();
    AcDbVoidPtrArray curves;
    AcGeDoubleArray params;
    EXPECT_EQ(source->getSplitCurves(params, curves), Acad::eInvalidInput) << "no parameter";
    // The polyline has two segments, so its parameters end at 2 and 2.5 lies beyond it.
    params.append(2.5);
    EXPECT_EQ(source->getSplitCurves(params, curves), Acad::eInvalidInput);
    AcGePoint3dArray points;
    // One unit beside the line. The point is refused, not moved to the nearest place on the curve.
    points.append(AcGePoint3d(5, 1, 0));
    EXPECT_EQ(source->getSplitCurves(points, curves), Acad::eInvalidInput);
    points[0] = AcGePoint3d(5, 0, 1);
    EXPECT_EQ(source->getSplitCurves(points, curves), Acad::eInvalidInput) << "above the plane";
    // A refused call adds no pieces, so the caller has nothing to free after an error.
    EXPECT_EQ(curves.length(), 0);

    // Preset to a value no place on the curve has, so a call that reports success without writing
    // the result is noticed.
    double param = -1.0;
    EXPECT_EQ(source->getParamAtPoint(AcGePoint3d(15, 5, 0), param), Acad::eOk);
    EXPECT_NEAR(param, 1.5, 1e-9);
}

TEST(AcDbPolylineExtend, MovesAnEndAlongItsLineOrCircle) {
    // A new end is accepted only on the line or circle of the segment it belongs to, and it may
    // lengthen or shorten a line but not carry its end back past the start. For the arc, moving
    // the end from (10, 10) on to (5, 5) makes the half circle a three-quarter turn of 270
    // degrees, so the bulge becomes tan(67.5°), about 2.414. Moving the start back to (5, 5) gives
    // the same angle, with the bulge on the new first vertex.
    const struct {
        const char* name;
        std::vector<PlanVertex> source;
        bool atStart;
        AcGePoint3d to;
        Acad::ErrorStatus status;
        std::vector<PlanVertex> expected;
    } cases[] = {
        {"line end on",
         {{0, 0, 0}, {10, 0, 0}},
         false,
         {12, 0, 0},
         Acad::eOk,
         {{0, 0, 0}, {12, 0, 0}}},
        {"line start back",
         {{0, 0, 0}, {10, 0, 0}},
         true,
         {-2, 0, 0},
         Acad::eOk,
         {{-2, 0, 0}, {10, 0, 0}}},
        {"line end shortened",
         {{0, 0, 0}, {10, 0, 0}},
         false,
         {4, 0, 0},
         Acad::eOk,
         {{0, 0, 0}, {4, 0, 0}}},
        {"line end past the start",
         {{0, 0, 0}, {10, 0, 0}},
         false,
         {-1, 0, 0},
         Acad::eInvalidInput,
         {}},
        {"line end off the line",
         {{0, 0, 0}, {10, 0, 0}},
         false,
         {12, 1, 0},
         Acad::eInvalidInput,
         {}},
        {"arc end round its circle",
         {{0, 0, 0}, {10, 0, 1}, {10, 10, 0}},
         false,
         {5, 5, 0},
         Acad::eOk,
         {{0, 0, 0}, {10, 0, std::tan(3 * std::numbers::pi / 8)}, {5, 5, 0}}},
        {"arc start round its circle",
         {{10, 0, 1}, {10, 10, 0}},
         true,
         {5, 5, 0},
         Acad::eOk,
         {{5, 5, std::tan(3 * std::numbers::pi / 8)}, {10, 10, 0}}},
        {"arc end off the circle",
         {{0, 0, 0}, {10, 0, 1}, {10, 10, 0}},
         false,
         {5, 6, 0},
         Acad::eInvalidInput,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto polyline = planPolyline(c.source);
        EXPECT_EQ(polyline->extend(c.atStart ? Adesk::kTrue : Adesk::kFalse, c.to), c.status);
        // After a refusal the vertices are compared with the source, since extend() must not leave
        // a half-moved end behind.
        expectPlanVertices(polyline.get(), c.status == Acad::eOk ? c.expected : c.source);
    }
    // A closed polyline has no free end, so the call gives eNotApplicable wherever the point lies,
    // even on a vertex as here.
    const auto square = planPolyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, /*closed=*/true);
    EXPECT_EQ(square->extend(Adesk::kFalse, AcGePoint3d(0, 0, 0)), Acad::eNotApplicable);
}

TEST(AcDbPolylineClosestPoint, ExtensionCarriesTheEndSegmentsOn) {
    const auto lines = planPolyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    const auto arcLast = lineThenArc();
    // Without extension the answer stays on the drawn curve; with it the first and last segments
    // run on. From (-5, 3) the nearest drawn point is (0, 0), about 5.83 away, but the first line
    // carried on passes (-5, 0) at 3. From (3, 5) the line gives (3, 0) at distance 5, while the
    // rest of the arc's circle, centre (10, 5) and radius 5, passes (5, 5) at only 2. A point
    // beside the inside of a segment gets the same answer both ways.
    const struct {
        const char* name;
        const AcDbPolyline* polyline;
        AcGePoint3d given;
        AcGePoint3d plain;
        AcGePoint3d extended;
    } cases[] = {
        {"before the start", lines.get(), {-5, 3, 0}, {0, 0, 0}, {-5, 0, 0}},
        {"past the end", lines.get(), {13, 15, 0}, {10, 10, 0}, {10, 15, 0}},
        {"inside", lines.get(), {4, 2, 0}, {4, 0, 0}, {4, 0, 0}},
        {"round the arc's circle", arcLast.get(), {3, 5, 0}, {3, 0, 0}, {5, 5, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AcGePoint3d point;
        ASSERT_EQ(c.polyline->getClosestPointTo(c.given, point, Adesk::kFalse), Acad::eOk);
        EXPECT_TRUE(getest::near(point, c.plain));
        ASSERT_EQ(c.polyline->getClosestPointTo(c.given, point, Adesk::kTrue), Acad::eOk);
        EXPECT_TRUE(getest::near(point, c.extended));
    }
}

TEST(AcDbPolylineCopy, CloneAndCopyFromCarryEveryVertexAndThePlane) {
    // The polyline is closed, so the bulge on the last vertex shapes the closing segment and has
    // to be copied like the others.
    auto source = planPolyline({{0, 0, 0.5}, {10, 0, 0}, {10, 10, -0.25}}, /*closed=*/true);
    source->setNormal(AcGeVector3d(0, 1, 1));
    source->setElevation(2.5);
    // The start and end widths differ, so a copy that swaps them or stores one for both is caught.
    source->setWidthsAt(/*index=*/1, /*startWidth=*/0.5, /*endWidth=*/0.75);

    // clone() returns a new object that the caller owns, while copyFrom() below fills one that
    // already exists. Both must give the same result.
    std::unique_ptr<AcDbPolyline> copy(AcDbPolyline::cast(source->clone()));
    ASSERT_NE(copy, nullptr);
    AcDbPolyline target;
    ASSERT_EQ(target.copyFrom(source.get()), Acad::eOk);
    for (const AcDbPolyline* made : {copy.get(), &target}) {
        expectPlanVertices(made, {{0, 0, 0.5}, {10, 0, 0}, {10, 10, -0.25}});
        EXPECT_TRUE(made->isClosed());
        // The given normal (0, 1, 1) is not of unit length, so the copies are compared with what
        // the source reports and not with those numbers.
        EXPECT_TRUE(getest::near(made->normal(), source->normal()));
        EXPECT_DOUBLE_EQ(made->elevation(), 2.5);
        double startWidth = 0.0, endWidth = 0.0;
        made->getWidthsAt(/*index=*/1, startWidth, endWidth);
        EXPECT_DOUBLE_EQ(startWidth, 0.5);
        EXPECT_DOUBLE_EQ(endWidth, 0.75);
    }
    // A line is a curve too, but not a polyline. The class has to be checked before any vertex is
    // cleared, so the target keeps its three.
    const AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0));
    EXPECT_EQ(target.copyFrom(&line), Acad::eNotThatKindOfClass);
    EXPECT_EQ(target.numVerts(), 3u) << "a refused copy changes nothing";
}

} // namespace
