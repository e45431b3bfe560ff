// Plane vectors: the angle from the X axis over a full turn, the unsigned
// angle between vectors, and the zero vector's answers.
#include "host/ge/AcGeVector2d.h"

#include "tests/support/GeExpect.h"

#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// Angles run from zero up to, but not including, a full turn. A y of -0.0 beside a negative x must
// give π like a plain zero, and a direction just below the X axis comes out close to 2π rather
// than slightly negative.
TEST(AcGeVector2d, AngleRunsCounterClockwiseFromTheXAxis) {
    struct Case {
        const char* name;
        AcGeVector2d v;
        double angle;
    } cases[] = {
        {"X axis", {3.0, 0.0}, 0.0},
        {"Y axis", {0.0, 2.0}, kPi / 2},
        {"negative X", {-1.0, 0.0}, kPi},
        {"negative X, below", {-1.0, -0.0}, kPi},
        {"negative Y", {0.0, -5.0}, 1.5 * kPi},
        {"just below the X axis", {1.0, -1e-12}, 2 * kPi - 1e-12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.v.angle(), c.angle, 1e-15);
        EXPECT_LT(c.v.angle(), 2 * kPi);
    }
    // Between vectors the angle is the smaller one: directions at 45 and 315 degrees are 90 apart,
    // not 270.
    EXPECT_NEAR(AcGeVector2d(1.0, 1.0).angleTo(AcGeVector2d(1.0, -1.0)), kPi / 2, 1e-15);
    EXPECT_NEAR(AcGeVector2d(1.0, 0.0).angleTo(AcGeVector2d(-1.0, 1e-9)), kPi - 1e-9, 1e-15);
}

TEST(AcGeVector2d, DirectionTestsNeedTwoDirections) {
    const AcGeVector2d x(2.0, 0.0);
    EXPECT_TRUE(x.isParallelTo(AcGeVector2d(-4.0, 0.0)));
    EXPECT_FALSE(x.isCodirectionalTo(AcGeVector2d(-4.0, 0.0)));
    EXPECT_TRUE(x.isPerpendicularTo(AcGeVector2d(0.0, -1.0)));
    // A vector of 1e-13 counts as zero here. It has no direction, so it is not even codirectional
    // with itself.
    for (const AcGeVector2d& v : {AcGeVector2d(), AcGeVector2d(0.0, 1e-13)}) {
        EXPECT_FALSE(x.isParallelTo(v));
        EXPECT_FALSE(v.isCodirectionalTo(v));
        EXPECT_FALSE(x.isPerpendicularTo(v));
    }
    EXPECT_TRUE(getest::near(AcGeVector2d(3.0, 4.0).normal(), AcGeVector2d(0.6, 0.8)));
    EXPECT_TRUE(getest::near(AcGeVector2d(1.0, 0.0).rotateBy(kPi / 2), AcGeVector2d(0.0, 1.0)));
}

} // namespace
