// Nearest points on a plane segment and a plane arc, with their directions.
#include "core/ClosestPoints.h"

#include "tests/support/GeExpect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <span>

namespace {

using getest::near;

constexpr double kPi = std::numbers::pi;

AcGePoint2d polar(double radius, double degrees) {
    const double a = degrees * kPi / 180.0;
    return {radius * std::cos(a), radius * std::sin(a)};
}

AcGeVector2d unitAt(double degrees) {
    return polar(/*radius=*/1.0, degrees).asVector();
}

struct ClosestCase {
    const char* name;
    AcGePoint2d point;
    AcGePoint2d closest;
    AcGeVector2d direction;
};

/// Runs `find` (closestPointOnLine2d or closestPointOnArc2d) on `curve` for
/// every case.
template <class Curve, class Find>
void expectClosest(const Curve& curve, Find find, std::span<const ClosestCase> cases) {
    for (const ClosestCase& c : cases) {
        SCOPED_TRACE(c.name);
        AcGePoint2d closest;
        AcGeVector2d direction;
        ASSERT_EQ(find(curve, c.point, &closest, &direction), 1);
        EXPECT_TRUE(near(closest, c.closest));
        EXPECT_TRUE(near(direction, c.direction));
    }
}

TEST(ClosestPoints, OnASegmentTheDirectionPointsTowardTheNearerEnd) {
    const AcGeLineSeg2d segment(AcGePoint2d(0, 0), AcGePoint2d(10, 0));
    const ClosestCase cases[] = {
        {"NearTheStart", {2, 3}, {2, 0}, {-1, 0}},
        {"NearTheEnd", {8, 1}, {8, 0}, {1, 0}},
        {"AtTheMiddle", {5, -4}, {5, 0}, {1, 0}},
        {"BeforeTheStart", {-5, 2}, {0, 0}, {-1, 0}},
    };
    expectClosest(segment, closestPointOnLine2d, cases);
}

TEST(ClosestPoints, OnAnArcTheRayFromTheCentreOrTheNearerEndsTangentDecides) {
    // A quarter of radius 2 about the origin, from 0° to 90°.
    const AcGeCircArc2d quarter(AcGePoint2d(0, 0), /*radius=*/2.0, /*startAngle=*/0.0, kPi / 2.0);
    const ClosestCase cases[] = {
        {"OnTheRayNearerTheStart", polar(/*radius=*/3, /*degrees=*/20),
         polar(/*radius=*/2, /*degrees=*/20), unitAt(110)},
        {"OnTheRayNearerTheEnd", polar(/*radius=*/3, /*degrees=*/70),
         polar(/*radius=*/2, /*degrees=*/70), unitAt(70 + 90 + 180)},
        {"InsideTheCircle", polar(/*radius=*/1, /*degrees=*/30),
         polar(/*radius=*/2, /*degrees=*/30), unitAt(120)},
        {"BeyondTheStart", {3, -1}, {2, -1}, {0, 1}},
        {"BeyondTheEnd", {-1, 3}, {-1, 2}, {1, 0}},
        {"AtTheCentre", {0, 0}, {2, 0}, {0, 1}},
    };
    expectClosest(quarter, closestPointOnArc2d, cases);
}

TEST(ClosestPoints, OnALargeArcTheCrossingBehindTheCentreIsNeverTaken) {
    // Three quarters from 0° to 270°: the line through the centre and a point
    // at 200° crosses the arc at 20° as well, first in the arc's run.
    const AcGeCircArc2d threeQuarters(AcGePoint2d(0, 0), /*radius=*/2.0, /*startAngle=*/0.0,
                                      1.5 * kPi);
    const ClosestCase behind[] = {{"At200Degrees", polar(/*radius=*/3, /*degrees=*/200),
                                   polar(/*radius=*/2, /*degrees=*/200), unitAt(110)}};
    expectClosest(threeQuarters, closestPointOnArc2d, behind);
}

TEST(ClosestPoints, DegenerateCurvesGiveZeroAndWriteNothing) {
    const AcGePoint2d untouchedPoint(7, 7);
    const AcGeVector2d untouchedDirection(3, 3);
    AcGePoint2d closest = untouchedPoint;
    AcGeVector2d direction = untouchedDirection;
    EXPECT_EQ(closestPointOnLine2d(AcGeLineSeg2d(AcGePoint2d(1, 1), AcGePoint2d(1, 1)),
                                   AcGePoint2d(4, 5), &closest, &direction),
              0);
    EXPECT_EQ(
        closestPointOnArc2d(AcGeCircArc2d(AcGePoint2d(1, 1), AcGePoint2d(2, 2), AcGePoint2d(3, 3)),
                            AcGePoint2d(4, 5), &closest, &direction),
        0);
    EXPECT_TRUE(near(closest, untouchedPoint));
    EXPECT_TRUE(near(direction, untouchedDirection));
}

} // namespace
