// The space ellipse: a circle projected onto a plane, and where lines meet it.
#include "host/ge/AcGeEllipArc3d.h"

#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeLineSeg3d.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePlane.h"
#include "tests/support/GeExpect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using getest::near;

constexpr double kPi = std::numbers::pi;

// The tilts of 0, 30, 45 and 60 degrees give major radii of 1, about 1.155, about 1.414 and 2. The
// minor radius stays 1, because the tilt is about Z and lengths along Z do not change. The center
// moves from (2, 0, 0) along X to the origin, which lies on all the planes.
TEST(AcGeEllipArc3d, CircleProjectedAlongItsAxisOntoATiltedPlaneStretchesAcrossTheTilt) {
    // A circle of radius 1 square to X, projected along X onto planes tilted
    // about Z: the stretch is 1 / cos(tilt) in the tilt's direction only.
    for (const double tilt : {0.0, kPi / 6.0, kPi / 4.0, kPi / 3.0}) {
        SCOPED_TRACE(tilt);
        const AcGeCircArc3d circle(AcGePoint3d(2, 0, 0), AcGeVector3d::kXAxis, /*radius=*/1.0);
        const AcGePlane plane(AcGePoint3d(0, 0, 0),
                              AcGeVector3d(std::cos(tilt), std::sin(tilt), 0));
        AcGeEllipArc3d ellipse;
        ASSERT_TRUE(ellipse.setToProjection(circle, plane, AcGeVector3d::kXAxis));
        EXPECT_TRUE(near(ellipse.center(), AcGePoint3d(0, 0, 0)));
        EXPECT_NEAR(ellipse.majorRadius(), 1.0 / std::cos(tilt), 1e-12);
        EXPECT_NEAR(ellipse.minorRadius(), 1.0, 1e-12);
        // Every point of the circle lands on the ellipse and in the plane.
        for (double t = 0.0; t < 2.0 * kPi; t += 0.3) {
            const AcGePoint3d onCircle = circle.evalPoint(t);
            // A step s along X changes the signed distance to the plane by s * cos(tilt), so the
            // distance has to be divided by the cosine to get the step. For the center at 60
            // degrees the distance is 2 * 0.5 = 1, and the step is 1 / 0.5 = 2.
            const double shift = plane.signedDistanceTo(onCircle) / std::cos(tilt);
            const AcGePoint3d image = onCircle - AcGeVector3d::kXAxis * shift;
            EXPECT_NEAR(plane.signedDistanceTo(image), 0.0, 1e-12);
            // A point is on the ellipse when its nearest point there is itself, which needs no
            // knowledge of the ellipse's parameter for it.
            EXPECT_NEAR(ellipse.closestPointTo(image).distanceTo(image), 0.0, 1e-9);
        }
    }
}

// A projection needs a direction that crosses both the target plane and the circle's plane. X lies
// in the xz plane and never reaches it. (1, 1, 0) does cross its target, as its product with (1,
// 1, 1) is 2, but it lies in the circle's plane, so the circle flattens to a line. The zero
// direction leads nowhere.
TEST(AcGeEllipArc3d, ProjectionThatCannotGiveAnEllipseIsRefusedAndKeepsTheEllipse) {
    const AcGeCircArc3d circle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, /*radius=*/1.0);
    const AcGePlane xz(AcGePoint3d(0, 0, 0), AcGeVector3d::kYAxis);
    struct Case {
        const char* name;
        AcGeVector3d direction;
        AcGePlane plane;
    };
    const Case cases[] = {
        {"DirectionInThePlane", AcGeVector3d::kXAxis, xz},
        {"DirectionInTheCirclePlaneGivesALine", AcGeVector3d(1, 1, 0),
         AcGePlane(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 1, 1))},
        {"ZeroDirection", AcGeVector3d(0, 0, 0), xz},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The center and radii differ from those of the circle, so a partial write before the
        // refusal would show.
        AcGeEllipArc3d ellipse(AcGePoint3d(5, 5, 5), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                               /*majorRadius=*/3.0, /*minorRadius=*/2.0);
        EXPECT_FALSE(ellipse.setToProjection(circle, c.plane, c.direction));
        EXPECT_TRUE(near(ellipse.center(), AcGePoint3d(5, 5, 5)));
        EXPECT_DOUBLE_EQ(ellipse.majorRadius(), 3.0);
    }
}

// The plane's equation is 2z = y, so the ends of the half circle, with y = 0, stay where they are,
// and the top rises to z = 0.5.
TEST(AcGeEllipArc3d, ProjectedArcKeepsItsEnds) {
    const AcGeCircArc3d arc(AcGePoint3d(1, 0, 0), AcGePoint3d(0, 1, 0), AcGePoint3d(-1, 0, 0));
    const AcGePlane tilted(AcGePoint3d(0, 0, 0), AcGeVector3d(0, -1, 2));
    AcGeEllipArc3d image;
    ASSERT_TRUE(image.setToProjection(arc, tilted, AcGeVector3d::kZAxis));
    // (0, 1, 0) lands at z = 0.5 on the plane 2z = y.
    EXPECT_TRUE(near(image.startPoint(), AcGePoint3d(1, 0, 0), 1e-9));
    EXPECT_TRUE(near(image.endPoint(), AcGePoint3d(-1, 0, 0), 1e-9));
    // The opposite half of the ellipse has the same two ends, so the point at the middle parameter
    // is what shows that the image of the right half was kept.
    EXPECT_TRUE(near(image.evalPoint((image.startAng() + image.endAng()) / 2.0),
                     AcGePoint3d(0, 1, 0.5), 1e-9));
}

// The ellipse spans x from -1 to 3 and y from 0 to 2. Two crossings come in the order of its
// parameter: (3, 1, 0) at 0 before (-1, 1, 0) at pi, and (1, 2, 0) at pi / 2 before (1, 0, 0) at 3
// * pi / 2. Touching counts once.
TEST(AcGeEllipArc3d, LineMeetsTheEllipseWhereItCrossesIt) {
    const AcGeEllipArc3d ellipse(AcGePoint3d(1, 1, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                 /*majorRadius=*/2.0, /*minorRadius=*/1.0);
    struct Case {
        const char* name;
        AcGePoint3d from;
        AcGePoint3d to;
        // When set, the two points only give the line's place and direction. The row along the
        // major axis has both of them inside the ellipse and still expects two crossings.
        bool unbounded;
        int count;
        AcGePoint3d first;
        AcGePoint3d second;
    };
    const Case cases[] = {
        {"AlongTheMajorAxis", {0, 1, 0}, {2, 1, 0}, true, 2, {3, 1, 0}, {-1, 1, 0}},
        {"AlongTheMinorAxis", {1, 0, 0}, {1, 0.5, 0}, true, 2, {1, 2, 0}, {1, 0, 0}},
        {"Tangent", {-5, 2, 0}, {5, 2, 0}, true, 1, {1, 2, 0}, {}},
        {"Missing", {-5, 3, 0}, {5, 3, 0}, true, 0, {}, {}},
        {"SegmentStoppingShort", {1, 1, 0}, {2, 1, 0}, false, 0, {}, {}},
        {"SegmentReachingOneSide", {1, 1, 0}, {4, 1, 0}, false, 1, {3, 1, 0}, {}},
        {"PiercingThePlaneOnTheCurve", {3, 1, -1}, {3, 1, 1}, true, 1, {3, 1, 0}, {}},
        {"PiercingThePlaneInside", {1, 1, -1}, {1, 1, 1}, true, 0, {}, {}},
        {"ParallelAbovethePlane", {-5, 1, 1}, {5, 1, 1}, true, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int count = -1;
        AcGePoint3d p1;
        AcGePoint3d p2;
        const bool met =
            c.unbounded ? ellipse.intersectWith(AcGeLine3d(c.from, c.to - c.from), count, p1, p2)
                        : ellipse.intersectWith(AcGeLineSeg3d(c.from, c.to), count, p1, p2);
        EXPECT_EQ(met, c.count > 0);
        ASSERT_EQ(count, c.count);
        // An output point is compared only as far as the count reaches; beyond it the table holds
        // no expectation.
        if (count > 0) {
            EXPECT_TRUE(near(p1, c.first, 1e-7));
        }
        if (count > 1) {
            EXPECT_TRUE(near(p2, c.second, 1e-7));
        }
    }
}

TEST(AcGeEllipArc3d, ArcRangeLimitsTheIntersections) {
    // The upper half only: the major axis line meets both of its ends, the
    // minor axis line only its top.
    const AcGeEllipArc3d upper(AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                               /*majorRadius=*/2.0, /*minorRadius=*/1.0, /*startAngle=*/0.0, kPi);
    int count = 0;
    AcGePoint3d p1;
    AcGePoint3d p2;
    ASSERT_TRUE(
        upper.intersectWith(AcGeLine3d(AcGePoint3d(0, 0, 0), AcGeVector3d::kYAxis), count, p1, p2));
    // The line along Y also meets the full ellipse at (0, -1, 0), but that is at 3 * pi / 2, past
    // the end of this arc at pi.
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(near(p1, AcGePoint3d(0, 1, 0), 1e-7));
    ASSERT_TRUE(
        upper.intersectWith(AcGeLine3d(AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis), count, p1, p2));
    EXPECT_EQ(count, 2);
    // Both crossings are ends of the range, at the parameters 0 and pi, and the bounds themselves
    // belong to the arc.
    EXPECT_TRUE(near(p1, AcGePoint3d(2, 0, 0), 1e-7));
    EXPECT_TRUE(near(p2, AcGePoint3d(-2, 0, 0), 1e-7));
}

/// The parameter of the point of `arc` nearest `point`, by a dense walk
/// along the arc.
double nearestBySampling(const AcGeEllipArc3d& arc, const AcGePoint3d& point) {
    // Over the 3.5 radians used below, this makes a step of 1.75e-5. The loop runs to kSamples
    // inclusive so that the arc's end is tried too, as the nearest place may be there.
    constexpr int kSamples = 200000;
    double best = arc.startAng();
    for (int i = 0; i <= kSamples; ++i) {
        // Worked out from i afresh, so that rounding does not build up over the steps. The product
        // with i is already a double, so the division is not an integer one.
        const double t = arc.startAng() + (arc.endAng() - arc.startAng()) * i / kSamples;
        // The strict comparison keeps the earlier parameter when two samples are equally near.
        if (arc.evalPoint(t).distanceTo(point) < arc.evalPoint(best).distanceTo(point))
            best = t;
    }
    return best;
}

// Two rules are tested: evalPoint and paramOf undo each other within the arc's own range, and for
// a point elsewhere paramOf gives the parameter of the nearest point the arc really has, never one
// outside its range.
TEST(AcGeEllipArc3d, ParamOfAPointOnTheArcIsItsAngleAndOfAnyOtherTheNearest) {
    // A flat ellipse tilted in space, over part of a turn, and a full one
    // starting past zero.
    const AcGeEllipArc3d part(AcGePoint3d(1, 2, 3), AcGeVector3d(1, 1, 0), AcGeVector3d(-1, 1, 1),
                              /*majorRadius=*/3.0, /*minorRadius=*/0.5, /*startAngle=*/0.5,
                              /*endAngle=*/4.0);
    const AcGeEllipArc3d full(AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                              /*majorRadius=*/2.0, /*minorRadius=*/1.0, /*startAngle=*/1.0,
                              /*endAngle=*/1.0 + 2.0 * kPi);
    // Steps of 0.25 from 0.5 are exact in binary, so the loop does reach the end at 4.0.
    for (double t = 0.5; t <= 4.0; t += 0.25) {
        SCOPED_TRACE(t);
        EXPECT_NEAR(part.paramOf(part.evalPoint(t)), t, 1e-12);
    }
    EXPECT_NEAR(part.paramOf(part.startPoint()), 0.5, 1e-12);
    EXPECT_NEAR(part.paramOf(part.endPoint()), 4.0, 1e-12);
    // A full turn answers within its own range.
    EXPECT_NEAR(full.paramOf(full.evalPoint(0.5)), 0.5 + 2.0 * kPi, 1e-12);
    EXPECT_NEAR(full.paramOf(full.evalPoint(1.5)), 1.5, 1e-12);

    // Points off the arc: on the ellipse past its end, inside, above its
    // plane. The arc's point nearest each is the nearest a dense walk finds.
    const AcGePoint3d offPoints[] = {
        part.evalPoint(5.0), part.evalPoint(-1.0), part.center() + part.majorAxis() * 1.0,
        part.evalPoint(2.0) + part.normal() * 0.3, part.evalPoint(2.0) + part.minorAxis() * 0.2};
    for (const AcGePoint3d& point : offPoints) {
        SCOPED_TRACE(::testing::Message() << point.x << ", " << point.y << ", " << point.z);
        const double found = part.paramOf(point);
        EXPECT_GE(found, part.startAng());
        EXPECT_LE(found, part.endAng());
        // Distances are compared instead of parameters, because the walk knows its parameter only
        // to one step, while the distance at a smooth minimum is much more exact.
        EXPECT_NEAR(part.evalPoint(found).distanceTo(point),
                    part.evalPoint(nearestBySampling(part, point)).distanceTo(point), 1e-7);
    }
}

// The major radius must be the larger one, so the axes trade places. The major axis becomes Y, and
// with the normal kept at Z the minor axis becomes -X. The angles must then shift back by pi / 2
// for the arc to run from (1, 0, 0) to (0, 3, 0) as before.
TEST(AcGeEllipArc3d, MinorRadiusLargerThanMajorSwapsTheAxesAndKeepsThePoints) {
    const AcGeEllipArc3d given(AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                               /*majorRadius=*/1.0, /*minorRadius=*/3.0, /*startAngle=*/0.0,
                               kPi / 2.0);
    EXPECT_DOUBLE_EQ(given.majorRadius(), 3.0);
    EXPECT_TRUE(near(given.majorAxis(), AcGeVector3d::kYAxis));
    EXPECT_TRUE(near(given.normal(), AcGeVector3d::kZAxis));
    EXPECT_TRUE(near(given.startPoint(), AcGePoint3d(1, 0, 0)));
    EXPECT_TRUE(near(given.endPoint(), AcGePoint3d(0, 3, 0)));
}

// The matrix sends (x, y) to (2x + y, y), which maps the circle's perpendicular axes to vectors
// that are no longer perpendicular. The image has the radii sqrt(3 + sqrt(5)) and sqrt(3 -
// sqrt(5)), about 2.288 and 0.874, whose product is the determinant, 2.
TEST(AcGeEllipArc3d, TransformByAnUnevenScalingGivesTheImageEllipse) {
    AcGeEllipArc3d circle(AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                          /*majorRadius=*/1.0,
                          /*minorRadius=*/1.0);
    // Only two entries are set below; the expected images rely on the rest being those of the
    // identity.
    AcGeMatrix3d stretch;
    stretch(0, 0) = 2.0;
    stretch(0, 1) = 1.0; // shear as well, so the axes must be found again
    circle.transformBy(stretch);
    for (double t = 0.0; t < 2.0 * kPi; t += 0.5) {
        const AcGePoint3d image = stretch * AcGePoint3d(std::cos(t), std::sin(t), 0);
        EXPECT_NEAR(circle.closestPointTo(image).distanceTo(image), 0.0, 1e-9);
    }
    EXPECT_NEAR(circle.majorRadius() * circle.minorRadius(), 2.0, 1e-12); // area kept × det
}

// The points come in ascending parameter of the ellipse that is asked, here counter-clockwise from
// +X, even where the other one starts elsewhere. The ranges of both apply: the circle limited to
// its lower half keeps only the two points with negative y.
TEST(AcGeEllipArc3d, TwoEllipsesMeetInUpToFourPointsAlongThisOne) {
    // x²/16 + y²/4 = 1 against conics about the origin in its plane.
    const AcGeEllipArc3d ellipse(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                 /*majorRadius=*/4.0, /*minorRadius=*/2.0);
    // From x² + 4y² = 16 and x² + y² = 9 follows 3y² = 7, so y² = 7/3 and x² = 20/3. The upright
    // ellipse is this one with x and y exchanged, so the crossings have x = y in size, and x² *
    // (1/16 + 1/4) = 1 gives x² = 16/5.
    const double c = std::sqrt(20.0 / 3.0), s = std::sqrt(7.0 / 3.0); // against r = 3
    const double d = std::sqrt(16.0 / 5.0);                           // against the upright one
    const struct {
        const char* name;
        AcGeEllipArc3d other;
        // A touching point is listed once, although it is a double solution: the circle of radius
        // 2 touches inside at the top and the bottom and gives two points, not four.
        std::vector<AcGePoint3d> points;
    } cases[] = {
        {"circle crossing four times",
         AcGeEllipArc3d(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                        /*majorRadius=*/3, /*minorRadius=*/3),
         {{c, s, 0}, {-c, s, 0}, {-c, -s, 0}, {c, -s, 0}}},
        {"upright ellipse",
         AcGeEllipArc3d(AcGePoint3d::kOrigin, AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis,
                        /*majorRadius=*/4, /*minorRadius=*/2),
         {{d, d, 0}, {-d, d, 0}, {-d, -d, 0}, {d, -d, 0}}},
        {"the other's range",
         AcGeEllipArc3d(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                        /*majorRadius=*/3, /*minorRadius=*/3, kPi, 2 * kPi),
         {{-c, -s, 0}, {c, -s, 0}}},
        {"touching inside",
         AcGeEllipArc3d(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                        /*majorRadius=*/2, /*minorRadius=*/2),
         {{0, 2, 0}, {0, -2, 0}}},
        {"touching outside",
         AcGeEllipArc3d(AcGePoint3d(6, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                        /*majorRadius=*/2, /*minorRadius=*/2),
         {{4, 0, 0}}},
        {"apart",
         AcGeEllipArc3d(AcGePoint3d(9, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                        /*majorRadius=*/2, /*minorRadius=*/2),
         {}},
        {"in a parallel plane",
         AcGeEllipArc3d(AcGePoint3d(0, 0, 1), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                        /*majorRadius=*/3, /*minorRadius=*/3),
         {}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        // Two different ellipses share at most four points, so this is room enough for the call to
        // fill.
        AcGePoint3d points[4];
        // The loop below trusts the expected number of points, so a different count must end the
        // test first.
        ASSERT_EQ(ellipse.intersectWith(t.other, points), static_cast<int>(t.points.size()));
        for (size_t i = 0; i < t.points.size(); ++i)
            EXPECT_TRUE(near(points[i], t.points[i])) << i;
    }
}

} // namespace
