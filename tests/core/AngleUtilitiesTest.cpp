// Text angles kept readable, counter-clockwise differences, ellipse
// parameters, and the bend annotation made from a bulge.
#include "core/AngleUtilities.h"

#include "host/ge/AcGeTol.h"
#include "summary/SummaryArcRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Runs the angle helpers over tables of inputs and compares each result with one worked out by
// hand. Several helpers change the angle or vector behind the pointer they are given, so the tests
// pass local copies and look at the value afterwards. The ellipse parameter is checked twice,
// against closed forms and by turning it back into a direction. The bend record is compared with a
// second record filled in by hand and laid out by its own compute call.
constexpr double kPi = std::numbers::pi;

// An angle from a half turn upwards is turned back to read upright, and the result carries an
// extra 1e-6: a half turn gives 1e-6, not 0. The comparison at 1e-9 is fine enough to pin that
// offset. Within 1e-6 below a full turn the angle snaps to 0 instead.
TEST(AngleUtilities, NormalizeTextAngleKeepsTextsReadable) {
    struct Case {
        const char* name;
        double angle;
        double expected;
    } cases[] = {
        {"three quarter turns", 3 * kPi / 2, kPi / 2 + 1e-6},
        {"minus a quarter turn", -kPi / 2, kPi / 2 + 1e-6},
        {"a quarter turn stays", kPi / 4, kPi / 4},
        {"a half turn", kPi, 1e-6},
        {"just under a half turn", 3.1415926535, 3.1415926535},
        {"a full turn", kFullTurn, 0.0},
        {"just under a full turn", kFullTurn - 5e-7, 0.0},
        {"several turns", 5 * kFullTurn + 0.5, 0.5},
        {"several turns back", -3 * kFullTurn + 0.5, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double angle = c.angle;
        // The helper works in place and hands back the pointer it was given.
        EXPECT_EQ(normalizeTextAngle(&angle), &angle);
        EXPECT_NEAR(angle, c.expected, 1e-9);
    }
}

TEST(AngleUtilities, NormalizeTextAngleEndsForAnyInput) {
    // At 1e300 neighbouring doubles lie much further apart than a full turn, so a loop subtracting
    // one turn at a time would never change the value or end.
    double huge = 1e300;
    normalizeTextAngle(&huge);
    EXPECT_GE(huge, 0.0);
    EXPECT_LT(huge, kPi);

    // Infinity has no remainder, so it must come back as it was rather than hang or turn into NaN.
    double infinite = std::numeric_limits<double>::infinity();
    normalizeTextAngle(&infinite);
    EXPECT_TRUE(std::isinf(infinite));
}

TEST(AngleUtilities, WrapAngleAndCounterClockwiseDifference) {
    double a = -kPi / 2;
    // Unlike normalizeTextAngle, this returns the wrapped value itself, and the variable must hold
    // the same value.
    EXPECT_NEAR(wrapAngle(&a), kFullTurn - kPi / 2, 1e-15);
    EXPECT_NEAR(a, kFullTurn - kPi / 2, 1e-15);
    double b = 7.0;
    EXPECT_NEAR(wrapAngle(&b), 7.0 - kFullTurn, 1e-15);

    EXPECT_DOUBLE_EQ(ccwAngleDifference(1.0, 2.0), 1.0);
    // Going counter-clockwise from 2 to 1 passes through zero, hence -1 plus a full turn.
    EXPECT_DOUBLE_EQ(ccwAngleDifference(2.0, 1.0), kFullTurn - 1.0);
    EXPECT_DOUBLE_EQ(ccwAngleDifference(1.0, 1.0), kFullTurn) << "equal angles: a full turn";
}

TEST(AngleUtilities, FlipReadingDirectionBetween95And275Degrees) {
    struct Case {
        double degrees;
        bool flipped;
    } cases[] = {{0, false},  {90, false}, {95, false},  {96, true},  {180, true},
                 {270, true}, {274, true}, {276, false}, {359, false}};
    const AcGeVector3d reference(0.0, 1.0, 0.0); // turned, so the angle is measured from it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const double turn = kPi / 2 + c.degrees * kPi / 180;
        // Length 2 shows that a flip negates the vector without bringing it to unit length.
        const AcGeVector3d original(2 * std::cos(turn), 2 * std::sin(turn), 0.0);
        AcGeVector3d v = original;
        flipReadingDirection(reference, &v);
        EXPECT_TRUE(v.isEqualTo(c.flipped ? -original : original));
    }
}

// The parameter t satisfies tan t = tan(angle) / ratio and stays in the angle's quadrant: a
// direction of 45° with ratio 0.5 gives atan(2). A ratio of 0 would divide by zero, so the angle
// comes back unchanged. Near multiples of a quarter turn the result snaps to the exact constant,
// and just below a full turn it stays a full turn, not 0.
TEST(AngleUtilities, EllipseParameterOfADirection) {
    struct Case {
        const char* name;
        double angle, ratio, expected;
    } cases[] = {
        {"first quadrant", kPi / 4, 0.5, std::atan(2.0)},
        {"second quadrant", 3 * kPi / 4, 0.5, kHalfTurn - std::atan(2.0)},
        {"third quadrant", 5 * kPi / 4, 0.5, kHalfTurn + std::atan(2.0)},
        {"fourth quadrant", 7 * kPi / 4, 0.5, 2 * kHalfTurn - std::atan(2.0)},
        {"negative angle", -kPi / 4, 0.5, 2 * kHalfTurn - std::atan(2.0)},
        {"flat ellipse", 1.0, 0.0, 1.0},
        {"near a quarter turn", kPi / 2 + 5e-7, 0.3, kQuarterTurn},
        {"near three quarters", 3 * kPi / 2 - 5e-7, 0.3, kThreeQuarterTurns},
        {"near a half turn", kPi, 0.3, kHalfTurn},
        {"near a full turn", kFullTurn - 5e-7, 0.3, kFullTurn},
        {"zero", 0.0, 0.3, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(ellipseParameter(c.angle, c.ratio), c.expected, 1e-12);
    }
}

TEST(AngleUtilities, TheEllipsePointOfTheParameterLiesInTheDirection) {
    for (double ratio : {0.2, 0.5, 0.9}) {
        for (double angle = 0.1; angle < 2 * kPi; angle += 0.37) {
            SCOPED_TRACE(testing::Message() << ratio << " " << angle);
            const double t = ellipseParameter(angle, ratio);
            // The ellipse point is (cos t, ratio * sin t) for a major radius of 1. atan2 answers
            // between -π and π while the angle runs to 2π, so the remainder below drops whole
            // turns.
            const double direction = std::atan2(ratio * std::sin(t), std::cos(t));
            EXPECT_NEAR(std::remainder(direction - angle, 2 * kPi), 0.0, 1e-9);
        }
    }
}

TEST(AngleUtilities, MakeToleranceScalesBothTolerances) {
    AcGeTol tol;
    makeTolerance(&tol, /*scale=*/250.0);
    // 250 times a base of 1e-6.
    EXPECT_DOUBLE_EQ(tol.equalPoint(), 2.5e-4);
    EXPECT_DOUBLE_EQ(tol.equalVector(), 2.5e-4);
}

TEST(AngleUtilities, CreateArcItemLaysOutTheInnerBend) {
    // A half circle from (0, 0) to (2, 0): radius 1 about (1, 0).
    AcGePoint3d position;
    AcGeVector3d direction;
    const auto record = createArcItem(
        AcGePoint3d(0.0, 0.0, 5.0), AcGePoint3d(2.0, 0.0, 5.0), /*bulge=*/1.0,
        /*width=*/0.2, /*textWidth=*/0.1, /*textHeight=*/0.05, /*gap=*/0.01, &position, &direction);
    ASSERT_NE(record, nullptr);
    // Half the width comes off the radius: 1 - 0.2 / 2.
    EXPECT_NEAR(record->radius, 0.9, 1e-12);
    // The end points lie at height 5, but the centre is expected at height 0.
    EXPECT_TRUE(record->centre.isEqualTo(AcGePoint3d(1.0, 0.0, 0.0)));

    SummaryArcRecord expected;
    expected.radius = 0.9;
    expected.centre = AcGePoint3d(1.0, 0.0, 0.0);
    AcGePoint3d expectedPosition;
    expected.compute(/*textWidth=*/0.1, /*textHeight=*/0.05, /*gap=*/0.01, &expectedPosition,
                     /*textDirection=*/nullptr);
    EXPECT_EQ(record->mode, expected.mode);
    EXPECT_TRUE(record->upperPoint.isEqualTo(expected.upperPoint));
    EXPECT_TRUE(position.isEqualTo(expectedPosition));
    EXPECT_GT(direction.length(), 0.0);
}

// The inner radius is the bend's radius less half the width: with radius 1, a width of 2 leaves 0
// and 2 - 1e-5 leaves 5e-6. The last case differs in height alone, so its chord has no length in
// plan.
TEST(AngleUtilities, CreateArcItemAnswersNothingWithoutABend) {
    struct Case {
        const char* name;
        AcGePoint3d end;
        double bulge, width;
    } cases[] = {
        {"bulge 0", {2.0, 0.0, 0.0}, 0.0, 0.0},
        {"bulge within 1e-6", {2.0, 0.0, 0.0}, -1e-6, 0.0},
        {"bar as wide as the bend", {2.0, 0.0, 0.0}, 1.0, 2.0},
        {"inner radius below 1e-5", {2.0, 0.0, 0.0}, 1.0, 2.0 - 1e-5},
        {"both points the same", {0.0, 0.0, 3.0}, 1.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(createArcItem(AcGePoint3d(0.0, 0.0, 0.0), c.end, c.bulge, c.width, 1.0, 1.0, 0.1,
                                nullptr, nullptr),
                  nullptr);
    }
}

} // namespace
