// The ADS point arithmetic: polar points, angles in the XY plane and
// distances in space.
#include "host/ed/AcutGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

TEST(AcutGeometry, AnglesRunCounterClockwiseFromXAndIgnoreZ) {
    struct Case {
        ads_point to;
        double angle;
    };
    const Case cases[] = {
        {{1, 0, 0}, 0.0},          {{0, 1, 5}, kPi / 2},    {{-1, 0, -5}, kPi},
        {{0, -1, 0}, 3 * kPi / 2}, {{-1, -1e-300, 0}, kPi}, {{0, 0, 7}, 0.0},
    };
    const ads_point origin = {0, 0, 0};
    for (const Case& c : cases) {
        const double angle = acutAngle(origin, c.to);
        EXPECT_NEAR(angle, c.angle, 1e-12);
        EXPECT_LT(angle, 2 * kPi);
    }
}

TEST(AcutGeometry, PolarKeepsZAndDistanceIsMeasuredInSpace) {
    ads_point point = {1, 2, 3};
    acutPolar(point, kPi / 2, /*distance=*/4, point); // the result may be the point itself
    EXPECT_NEAR(point[0], 1, 1e-12);
    EXPECT_NEAR(point[1], 6, 1e-12);
    EXPECT_EQ(point[2], 3);
    const ads_point from = {1, 2, 3};
    EXPECT_NEAR(acutAngle(from, point), kPi / 2, 1e-12);

    const ads_point a = {1, 1, 1};
    const ads_point b = {3, 4, 7};
    EXPECT_DOUBLE_EQ(acutDistance(a, b), 7.0);
}

} // namespace
