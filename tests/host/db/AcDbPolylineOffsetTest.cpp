// Offsets of the lightweight polyline: segments moved sideways, arcs kept
// concentric, neighbours trimmed or carried on to meet, swallowed segments
// dropped, gaps closed by a round corner.
#include "host/db/AcDbPolyline.h"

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

/// The one offset the polyline answers at `distance`.
std::unique_ptr<AcDbPolyline> offsetOf(const AcDbPolyline& source, double distance) {
    AcDbVoidPtrArray curves;
    EXPECT_EQ(source.getOffsetCurves(distance, curves), Acad::eOk);
    EXPECT_EQ(curves.length(), 1);
    if (curves.length() != 1)
        return nullptr;
    return std::unique_ptr<AcDbPolyline>(
        static_cast<AcDbPolyline*>(static_cast<AcDbCurve*>(curves[0])));
}

/// Every segment of the offset runs at |distance| from the source: checked
/// at the middle of each segment.
void expectParallel(const AcDbPolyline& offset, const AcDbPolyline& source, double distance) {
    double end = 0.0;
    offset.getEndParam(end);
    for (int i = 0; i < static_cast<int>(end); ++i) {
        AcGePoint3d middle, nearest;
        offset.getPointAtParam(i + 0.5, middle);
        source.getClosestPointTo(middle, nearest);
        EXPECT_NEAR(middle.distanceTo(nearest), std::fabs(distance), 1e-9) << "segment " << i;
    }
}

TEST(AcDbPolylineOffset, RectangleWithAnArcIsTrimmedAndJoinedOnBothSides) {
    // A counter-clockwise rectangle whose top is an arc of bulge 0.5 about
    // (5, 0.25) with radius 6.25; the sides meet the arc at an angle.
    const auto source =
        planPolyline({{0, 0, 0}, {10, 0, 0}, {10, 4, 0.5}, {0, 4, 0}}, /*closed=*/true);
    const AcGePoint2d centre(5.0, 0.25);
    const struct {
        const char* name;
        double distance;
        double side;   // x of the right side after the offset
        double bottom; // y of the bottom
    } cases[] = {
        {"outwards", 1.0, 11.0, -1.0},
        {"inwards", -1.0, 9.0, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto offset = offsetOf(*source, c.distance);
        ASSERT_NE(offset, nullptr);
        EXPECT_TRUE(offset->isClosed());
        // Where the moved side meets the resized circle, and the sweep between
        // the two meeting points over the top.
        const double radius = 6.25 + c.distance;
        const double dx = c.side - centre.x;
        const double top = centre.y + std::sqrt(radius * radius - dx * dx);
        const double sweep = std::numbers::pi - 2.0 * std::atan2(top - centre.y, dx);
        expectPlanVertices(offset.get(), {{10.0 - c.side, c.bottom, 0},
                                          {c.side, c.bottom, 0},
                                          {c.side, top, std::tan(sweep / 4.0)},
                                          {10.0 - c.side, top, 0}});
        expectParallel(*offset, *source, c.distance);
    }
}

TEST(AcDbPolylineOffset, SegmentsSwallowedOnTheInnerSideDropOut) {
    const struct {
        const char* name;
        std::vector<PlanVertex> source;
        double distance;
        std::vector<PlanVertex> expected;
    } cases[] = {
        // A short chamfer: kept outside, turned inside out inside.
        {"chamfer outside",
         {{0, 0, 0}, {10, 0, 0}, {10.2, 0.2, 0}, {10.2, 5, 0}},
         1.0,
         {{0, -1, 0},
          {10.0 + std::tan(std::numbers::pi / 8), -1, 0},
          {11.2, 0.2 - std::tan(std::numbers::pi / 8), 0},
          {11.2, 5, 0}}},
        {"chamfer inside",
         {{0, 0, 0}, {10, 0, 0}, {10.2, 0.2, 0}, {10.2, 5, 0}},
         -1.0,
         {{0, 1, 0}, {9.2, 1, 0}, {9.2, 5, 0}}},
        // A rounded corner of radius 1: the arc grows outside and vanishes
        // inside, where the straight sides meet instead.
        {"fillet outside",
         {{0, 0, 0}, {9, 0, std::tan(std::numbers::pi / 8)}, {10, 1, 0}, {10, 10, 0}},
         2.0,
         {{0, -2, 0}, {9, -2, std::tan(std::numbers::pi / 8)}, {12, 1, 0}, {12, 10, 0}}},
        {"fillet inside",
         {{0, 0, 0}, {9, 0, std::tan(std::numbers::pi / 8)}, {10, 1, 0}, {10, 10, 0}},
         -2.0,
         {{0, 2, 0}, {8, 2, 0}, {8, 10, 0}}},
        // Turning straight back: the two sides never meet, so a half circle
        // about the turning point joins them.
        {"hairpin",
         {{0, 0, 0}, {10, 0, 0}, {0, 0, 0}},
         1.0,
         {{0, -1, 0}, {10, -1, 1.0}, {10, 1, 0}, {0, 1, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto source = planPolyline(c.source);
        const auto offset = offsetOf(*source, c.distance);
        ASSERT_NE(offset, nullptr);
        EXPECT_FALSE(offset->isClosed());
        expectPlanVertices(offset.get(), c.expected);
    }
}

TEST(AcDbPolylineOffset, KeepsThePlaneAndAnswersForWhatCannotBeOffset) {
    // A circle of radius 1 from two half circles, under the reversed normal
    // at elevation 3.
    const auto circle = planPolyline({{0, 0, 1}, {2, 0, 1}}, /*closed=*/true);
    circle->setNormal(-AcGeVector3d::kZAxis);
    circle->setElevation(3.0);
    const auto grown = offsetOf(*circle, /*distance=*/1.0);
    ASSERT_NE(grown, nullptr);
    EXPECT_TRUE(getest::near(grown->normal(), -AcGeVector3d::kZAxis));
    EXPECT_DOUBLE_EQ(grown->elevation(), 3.0);
    expectPlanVertices(grown.get(), {{-1, 0, 1}, {3, 0, 1}});

    AcDbVoidPtrArray curves;
    EXPECT_EQ(circle->getOffsetCurves(-1.0, curves), Acad::eOk) << "the circle shrinks to nothing";
    EXPECT_EQ(curves.length(), 0);
    EXPECT_EQ(planPolyline({{1, 1, 0}})->getOffsetCurves(1.0, curves), Acad::eDegenerateGeometry);
    EXPECT_EQ(planPolyline({{1, 1, 0}, {1, 1, 0}})->getOffsetCurves(1.0, curves),
              Acad::eDegenerateGeometry);
    EXPECT_EQ(curves.length(), 0);
}

} // namespace
