// Space vectors: the answers for zero vectors, angles across a full turn,
// the tolerance edges of the direction tests, the perpendicular vector's
// arbitrary-axis rule and rotation sense.
#include "host/ge/AcGeVector3d.h"

#include "tests/support/GeExpect.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// A vector shorter than the tolerance fails all three direction tests, on either side of the call
// and even against itself. Code that takes "not parallel" to mean two usable directions therefore
// has to check for zero length first.
TEST(AcGeVector3d, AZeroVectorHasNoDirectionInAnyTest) {
    const AcGeVector3d zero = AcGeVector3d::kIdentity;
    const AcGeVector3d tiny(1e-13, 0.0, 0.0); // below the default vector tolerance
    const AcGeVector3d x = AcGeVector3d::kXAxis;
    struct Case {
        const char* name;
        AcGeVector3d a;
        AcGeVector3d b;
    } cases[] = {
        {"zero and axis", zero, x}, {"axis and zero", x, zero},    {"zero and zero", zero, zero},
        {"tiny and axis", tiny, x}, {"tiny and tiny", tiny, tiny},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.a.isParallelTo(c.b));
        EXPECT_FALSE(c.a.isCodirectionalTo(c.b));
        EXPECT_FALSE(c.a.isPerpendicularTo(c.b));
        // The exact zero also rules out a NaN, which dividing by the zero length would bring in.
        EXPECT_EQ(c.a.angleTo(c.b), 0.0);
    }
    EXPECT_TRUE(tiny.isZeroLength());
    EXPECT_EQ(zero.normal(), zero) << "a zero vector normalises to itself";
    EXPECT_EQ(zero.perpVector(), zero);
}

// The rows sit just inside and just outside a tolerance of 1e-3, and the base has length 10. For
// (1, 0.9e-3, 0) the raw cross product is 9e-3, which would fail, but divided by both lengths it
// is about 0.9e-3 and passes. Lengths must therefore be taken out before comparing.
TEST(AcGeVector3d, DirectionTestsHoldUpToTheVectorTolerance) {
    AcGeTol tol;
    tol.setEqualVector(1e-3);
    struct Case {
        const char* name;
        AcGeVector3d v;
        bool parallel;
        bool codirectional;
        bool perpendicular;
    } cases[] = {
        // Against (10, 0, 0); the tolerance bounds the sine or cosine of the angle.
        {"same way, longer", {25.0, 0.0, 0.0}, true, true, false},
        {"opposite", {-3.0, 0.0, 0.0}, true, false, false},
        {"sine just inside", {1.0, 0.9e-3, 0.0}, true, true, false},
        {"sine just outside", {1.0, 1.1e-3, 0.0}, false, false, false},
        {"cosine just inside", {0.9e-3, 1.0, 0.0}, false, false, true},
        {"cosine just outside", {1.1e-3, 1.0, 0.0}, false, false, false},
        {"plain perpendicular", {0.0, 0.0, -7.0}, false, false, true},
    };
    const AcGeVector3d base(10.0, 0.0, 0.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(base.isParallelTo(c.v, tol), c.parallel);
        EXPECT_EQ(base.isCodirectionalTo(c.v, tol), c.codirectional);
        EXPECT_EQ(base.isPerpendicularTo(c.v, tol), c.perpendicular);
    }
}

// The reference vector says from which side the turn is seen, so a quarter turn about Z reads as
// three quarters against minus Z. Results lie from zero up to a full turn, and a turn that goes
// 1e-9 too far starts again at 1e-9.
TEST(AcGeVector3d, AngleToAReferenceRunsOverAFullTurn) {
    const AcGeVector3d z = AcGeVector3d::kZAxis;
    struct Case {
        const char* name;
        double turn;
        AcGeVector3d reference;
        double expected;
    } cases[] = {
        {"none", 0.0, z, 0.0},
        {"quarter", kPi / 2, z, kPi / 2},
        {"three quarters", 3 * kPi / 2, z, 3 * kPi / 2},
        {"just short of a turn", 2 * kPi - 1e-9, z, 2 * kPi - 1e-9},
        {"just past a turn", 2 * kPi + 1e-9, z, 1e-9},
        {"quarter seen from below", kPi / 2, -z, 3 * kPi / 2},
        {"half", kPi, z, kPi},
    };
    const AcGeVector3d from(2.0, 0.0, 0.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The turned vector is also made three times longer, so the angle must not depend on
        // either length.
        const AcGeVector3d to = AcGeVector3d(from).rotateBy(c.turn, z) * 3.0;
        const double angle = from.angleTo(to, c.reference);
        EXPECT_NEAR(angle, c.expected, 1e-12);
        EXPECT_GE(angle, 0.0);
        EXPECT_LT(angle, 2 * kPi);
        // The remainder folds the turn into the range from -π to π, and its absolute value is the
        // unsigned angle: three quarters of a turn becomes -π/2 and then π/2.
        EXPECT_NEAR(from.angleTo(to), std::fabs(std::remainder(c.turn, 2 * kPi)), 1e-12)
            << "without reference the angle is unsigned";
    }
    // For exactly opposite vectors the result must equal π to the bit.
    EXPECT_EQ(AcGeVector3d::kXAxis.angleTo(-AcGeVector3d::kXAxis), kPi);
}

// The table checks both branches and the sign. Minus Z gives (-1, 0, 0) because Y × N follows the
// sense of N. The rows near the cap use vectors slightly longer than 1, but normalising them
// changes x by about 0.01 percent, well inside the one percent margin on either side of the limit.
TEST(AcGeVector3d, PerpVectorFollowsTheArbitraryAxisRule) {
    const double cap = 1.0 / 64.0;
    struct Case {
        const char* name;
        AcGeVector3d normal;
        AcGeVector3d expected;
    } cases[] = {
        {"world Z", {0.0, 0.0, 1.0}, {1.0, 0.0, 0.0}},
        {"minus Z", {0.0, 0.0, -2.0}, {-1.0, 0.0, 0.0}},
        {"world X", {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}},
        {"world Y", {0.0, 1.0, 0.0}, {-1.0, 0.0, 0.0}},
        // Inside the polar cap world Y × N is used, outside world Z × N.
        {"inside the cap", {cap * 0.99, 0.0, 1.0}, AcGeVector3d(1.0, 0.0, -cap * 0.99).normal()},
        {"just outside the cap", {cap * 1.01, 0.0, 1.0}, AcGeVector3d(0.0, 1.0, 0.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcGeVector3d p = c.normal.perpVector();
        EXPECT_TRUE(getest::near(p, c.expected, 1e-12));
        EXPECT_TRUE(p.isPerpendicularTo(c.normal));
    }
}

// Positive angles turn X towards Y about Z, and Y towards Z about X. The length of 3 is kept
// although the first axis is 5 long, so the axis has to be normalised before use.
TEST(AcGeVector3d, RotatesRightHandedAndKeepsLength) {
    AcGeVector3d v(3.0, 0.0, 0.0);
    v.rotateBy(kPi / 2, AcGeVector3d(0.0, 0.0, 5.0));
    EXPECT_TRUE(getest::near(v, AcGeVector3d(0.0, 3.0, 0.0)));
    v.rotateBy(kPi / 2, AcGeVector3d::kXAxis);
    EXPECT_TRUE(getest::near(v, AcGeVector3d(0.0, 0.0, 3.0)));
    v.rotateBy(/*angle=*/1.0, AcGeVector3d::kIdentity);
    EXPECT_TRUE(getest::near(v, AcGeVector3d(0.0, 0.0, 3.0))) << "a zero axis turns nothing";
}

// The normal's length must cancel out. For (1, 1, 0) the dot product is 3 and the squared length
// 2, so 1.5 times the normal is taken off, leaving (-0.5, 0.5, 3). A zero normal has no component
// to drop and returns the vector unchanged.
TEST(AcGeVector3d, OrthoProjectDropsTheComponentAlongTheNormal) {
    const AcGeVector3d v(1.0, 2.0, 3.0);
    EXPECT_TRUE(
        getest::near(v.orthoProject(AcGeVector3d(0.0, 0.0, 10.0)), AcGeVector3d(1.0, 2.0, 0.0)));
    EXPECT_TRUE(
        getest::near(v.orthoProject(AcGeVector3d(1.0, 1.0, 0.0)), AcGeVector3d(-0.5, 0.5, 3.0)));
    EXPECT_TRUE(getest::near(v.orthoProject(AcGeVector3d::kIdentity), v));
}

} // namespace
