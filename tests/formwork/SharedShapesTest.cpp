// The shared circle's and ellipse's geometry: plane matrix, quadrant points,
// grip edits, and the ellipse's tessellation with its bounds.
#include "formwork/SharedShapes.h"

#include "core/AngleUtilities.h"
#include "tests/formwork/IndexList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

using omrc::test::indexList;

constexpr double kPi = std::numbers::pi;

TEST(SharedShapes, EllipseSegmentsFollowTheSizeOnScreenWithinBounds) {
    const double infinite = std::numeric_limits<double>::infinity();
    // The count grows with the size on screen, is lower while dragging, and stops at 10000, or at
    // 500 while dragging. An infinite or NaN size gives 0, whereas 1e200 is finite and gets the
    // full 10000.
    const struct {
        double pixelsTimesRadius;
        bool dragging;
        int segments;
    } cases[] = {
        {0.5, false, 11},      {0.5, true, 10},      {100, false, 63},     {100, true, 15},
        {1000, false, 252},    {1000, true, 31},     {1e12, false, 10000}, {1e12, true, 500},
        {1e200, false, 10000}, {infinite, false, 0}, {infinite, true, 0},  {std::nan(""), false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shape::ellipseSegments(c.pixelsTimesRadius, c.dragging), c.segments)
            << c.pixelsTimesRadius << (c.dragging ? " dragging" : "");
}

TEST(SharedShapes, AQuarterEllipseTakesEveryStepBeforeItsEndThenTheEnd) {
    shape::EllipseShape quarter;
    quarter.firstAxis = AcGeVector3d(2, 0, 0);
    quarter.endAngle = kPi / 2;
    double step = 0.0;
    // Eleven steps cover pi / 2, each pi / 22, at j = 0 to 10. The end angle is then added as a
    // point of its own, which makes 12 and keeps rounding in the steps from shifting the end.
    const std::vector<AcGePoint3d> points = shape::tessellate(quarter, 11, &step);
    EXPECT_DOUBLE_EQ(step, kPi / 22);
    ASSERT_EQ(points.size(), 12u);
    for (int j = 0; j < 11; ++j)
        EXPECT_TRUE(points[j].isEqualTo(quarter.pointAtAngle(j * kPi / 22))) << j;
    EXPECT_TRUE(points[11].isEqualTo(AcGePoint3d(0, 1, 0)));
}

TEST(SharedShapes, AFullEllipseStaysWholeWhenItsEndIsReduced) {
    shape::EllipseShape full;
    full.endAngle = 6.283185307179586;
    // tessellate changes the shape it is given: the end angle is reduced by a full turn and leaves
    // about 6.2e-15. The second pass starts from that and must still see a full ellipse, not an
    // arc of almost no length.
    for (int drawing = 0; drawing < 2; ++drawing) {
        SCOPED_TRACE(drawing);
        double step = 0.0;
        const std::vector<AcGePoint3d> points = shape::tessellate(full, 11, &step);
        EXPECT_NEAR(full.endAngle, 6.2e-15, 1e-15);
        ASSERT_EQ(points.size(), 12u);
        EXPECT_TRUE(points[3].isEqualTo(full.pointAtAngle(3 * kFullTurn14Places / 11)));
    }
    double step = 0.0;
    EXPECT_EQ(shape::saveAsPoints(full, &step).size(), 21u);
    EXPECT_DOUBLE_EQ(step, kFullTurn14Places / 20);
    // No segments, as ellipseSegments answers for an infinite size, give no points.
    EXPECT_TRUE(shape::tessellate(full, 0, &step).empty());
}

TEST(SharedShapes, CirclePlaneCarriesXIntoThePlane) {
    const AcGePoint3d centre(1, 2, 3);
    const AcGeVector3d normals[] = {
        AcGeVector3d::kZAxis,           -AcGeVector3d::kZAxis,
        AcGeVector3d::kXAxis,           -AcGeVector3d::kXAxis,
        AcGeVector3d::kYAxis,           AcGeVector3d(0, 3, 4).normal(),
        AcGeVector3d(1, 2, 2).normal(), AcGeVector3d(-3, 1, -2).normal(),
    };
    for (const AcGeVector3d& normal : normals) {
        SCOPED_TRACE(testing::Message() << normal.x << " " << normal.y << " " << normal.z);
        const AcGeMatrix3d toPlane = shape::circlePlaneMatrix(centre, normal);
        AcGeVector3d turned = normal;
        EXPECT_TRUE(turned.transformBy(toPlane).isEqualTo(AcGeVector3d::kZAxis));
        AcGeVector3d radius(5, 0, 0);
        // The inverse goes from the plane's own axes to the drawing: X turned that way must keep
        // its length of 5 and lie at right angles to the normal.
        radius.transformBy(toPlane.inverse());
        EXPECT_NEAR(radius.length(), 5.0, 1e-12);
        EXPECT_NEAR(radius.dotProduct(normal), 0.0, 1e-12);
        // The turn is about the centre, not the origin, so the centre itself stays put.
        AcGePoint3d fixed = centre;
        EXPECT_TRUE(fixed.transformBy(toPlane).isEqualTo(centre));
    }
    AcGeVector3d radius(5, 0, 0);
    radius.transformBy(shape::circlePlaneMatrix(centre, AcGeVector3d::kZAxis).inverse());
    EXPECT_TRUE(radius.isEqualTo(AcGeVector3d(5, 0, 0)));
}

TEST(SharedShapes, AuditPerpendicularsAreUnitVectorsAtRightAngles) {
    // Zeros in different places and lengths other than 1: the result must be a unit vector
    // whatever the normal's length.
    const AcGeVector3d normals[] = {
        {1, 2, 3}, {0, 2, 3}, {2, 0, 3}, {0, 0, 1}, {0, 0, -2}, {1, 0, 0}, {0, 1, 0}, {3, 4, 0},
    };
    for (const AcGeVector3d& normal : normals) {
        const AcGeVector3d r = shape::unitPerpendicular(normal);
        EXPECT_NEAR(r.length(), 1.0, 1e-12) << normal.x << normal.y << normal.z;
        EXPECT_NEAR(r.dotProduct(normal), 0.0, 1e-12) << normal.x << normal.y << normal.z;
    }
}

TEST(SharedShapes, GripEdits) {
    // The circle about (1, 1, 0) of radius 2 in the XY plane, R along X.
    const AcGePoint3d centre(1, 1, 0);
    AcGePoint3dArray quadrants;
    // With w the normal crossed with R, here (0, 2, 0), the points come as centre + w, centre - w,
    // centre - R, centre + R and the centre. These are the grip numbers 0 to 4 below.
    shape::appendQuadrantPoints(centre, AcGeVector3d::kZAxis, AcGeVector3d(2, 0, 0), quadrants);
    const AcGePoint3d expected[] = {{1, 3, 0}, {1, -1, 0}, {-1, 1, 0}, {3, 1, 0}, {1, 1, 0}};
    ASSERT_EQ(quadrants.length(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(quadrants[i].isEqualTo(expected[i])) << i;

    // Only the part of the offset along the grip's own outward direction changes the radius. Grip
    // 2 lies at centre - R, so (-1, 0, 0) lengthens it from 2 to 3; grip 1 lies at centre - w, so
    // (0, 1, 0) shortens it to 1. Index 5 names no grip and changes nothing.
    const struct {
        const char* name;
        int grip;
        AcGeVector3d offset;
        AcGeVector3d radius;
        AcGePoint3d centre;
    } circleCases[] = {
        {"3 along R", 3, {1, 0, 0}, {3, 0, 0}, {1, 1, 0}},
        {"3 across R", 3, {0, 4, 0}, {2, 0, 0}, {1, 1, 0}},
        {"2 along R", 2, {-1, 0, 0}, {3, 0, 0}, {1, 1, 0}},
        {"0 along w", 0, {1, 1, 0}, {3, 0, 0}, {1, 1, 0}},
        {"1 along w", 1, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}},
        {"4 the centre", 4, {1, 2, 3}, {2, 0, 0}, {2, 3, 3}},
        {"no grip", 5, {1, 2, 3}, {2, 0, 0}, {1, 1, 0}},
    };
    for (const auto& c : circleCases) {
        SCOPED_TRACE(c.name);
        AcGePoint3d movedCentre = centre;
        AcGeVector3d radius(2, 0, 0);
        shape::moveCircleGrip(c.grip, c.offset, AcGeVector3d::kZAxis, movedCentre, radius);
        EXPECT_TRUE(radius.isEqualTo(c.radius));
        EXPECT_TRUE(movedCentre.isEqualTo(c.centre));
    }

    // Grip 2 is the end opposite the first axis. In the reversed case it goes from (0, -2) past
    // the centre to (0, 1), and the axis takes the new length 1 while still pointing along +Y.
    const struct {
        const char* name;
        AcGeVector3d firstAxis;
        int grip;
        AcGeVector3d offset;
        AcGeVector3d expectedFirst;
        AcGeVector3d expectedSecond;
    } ellipseCases[] = {
        {"grip 2 reversed", {0, 2, 0}, 2, {0, 3, 0}, {0, 1, 0}, {0, 1, 0}},
        {"grip 2 across A", {2, 0, 0}, 2, {0, -5, 0}, {2, 0, 0}, {0, 1, 0}},
        {"grip 3 along A", {2, 0, 0}, 3, {1, 7, 0}, {3, 0, 0}, {0, 1, 0}},
        {"grip 0 along B", {2, 0, 0}, 0, {5, 1, 0}, {2, 0, 0}, {0, 2, 0}},
    };
    for (const auto& c : ellipseCases) {
        SCOPED_TRACE(c.name);
        shape::EllipseShape full;
        full.firstAxis = c.firstAxis;
        // Equal start and end angles count as a full ellipse, even at 1.0.
        full.startAngle = full.endAngle = 1.0;
        ASSERT_TRUE(full.isFull());
        shape::moveFullEllipseGrip(c.grip, c.offset, full);
        EXPECT_TRUE(full.firstAxis.isEqualTo(c.expectedFirst));
        EXPECT_TRUE(full.secondAxis.isEqualTo(c.expectedSecond));
    }
}

TEST(SharedShapes, PartialEllipseGripsMoveAnglesOrTheCentre) {
    shape::EllipseShape partial;
    partial.firstAxis = AcGeVector3d(2, 0, 0);
    partial.endAngle = kPi / 2;
    const AcGeVector3d offset(-1, 1, 0);
    // One end alone changes its angle: the end point (0, 1) moves to (-1, 2), hence atan2(2, -1).
    // Both ends together move the centre and leave the angles. Start with centre moves the centre
    // by twice the offset, to (-2, 2), and the angles stay too.
    const struct {
        const char* name;
        AcDbIntArray indices;
        double start;
        double end;
        AcGePoint3d centre;
    } cases[] = {
        // The start point (2, 0) moves to (1, 1): the angle of that
        // direction, not the parameter atan 2 of the ellipse's point there.
        {"start alone", indexList({0}), kPi / 4, kPi / 2, {0, 0, 0}},
        {"end alone", indexList({1}), 0.0, std::atan2(2.0, -1.0), {0, 0, 0}},
        {"both ends", indexList({0, 1}), 0.0, kPi / 2, {-1, 1, 0}},
        {"all three", indexList({0, 1, 2}), 0.0, kPi / 2, {-1, 1, 0}},
        {"start and centre", indexList({0, 2}), 0.0, kPi / 2, {-2, 2, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shape::EllipseShape moved = partial;
        shape::movePartialEllipseGrips(c.indices, offset, moved);
        EXPECT_NEAR(moved.startAngle, c.start, 1e-12);
        EXPECT_NEAR(moved.endAngle, c.end, 1e-12);
        EXPECT_TRUE(moved.centre.isEqualTo(c.centre));
    }
}

} // namespace
