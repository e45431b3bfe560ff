// Scaling by the current size factor in both directions, the rounding rules
// of segment lengths, and the bar value chosen by the concrete settings.
#include "core/ScalingAndRounding.h"

#include "bar/definition/OmRcBarVertexArray.h"
#include "core/DllArray.h"
#include "core/ProductRelease.h"
#include "core/VxDataConcrete.h"
#include "host/ge/AcGeMatrix3d.h"
#include "tests/support/InProcessBaseModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Modes 1, 2 and 3 round up, down and to the nearest multiple. Modes 4 and 5 behave as rounding up
// first and then moving one step: 7 becomes 10 and then 15 or 5, and 10 stays 10 and then also
// gives 15 or 5. An unknown mode, or a step too small to divide by, returns the value as it came.
TEST(ScalingAndRounding, RoundToStepFollowsItsMode) {
    struct Case {
        const char* name;
        double value, step;
        int mode;
        double expected;
    } cases[] = {
        {"step too small", 1.0, 0.0, 1, 1.0},
        {"step just below 1e-6", 1.23, 9e-7, 2, 1.23},
        {"up", 7.0, 5.0, 1, 10.0},
        {"up, already a multiple", 10.0, 5.0, 1, 10.0},
        {"down", 7.0, 5.0, 2, 5.0},
        {"nearest, lower", 7.0, 5.0, 3, 5.0},
        {"nearest, tie goes down", 7.5, 5.0, 3, 5.0},
        {"nearest, upper", 8.0, 5.0, 3, 10.0},
        {"nearest, negative value", -7.0, 5.0, 3, -5.0},
        {"a step beyond", 10.0, 5.0, 4, 15.0},
        {"a step beyond, between", 7.0, 5.0, 4, 15.0},
        {"a step below", 10.0, 5.0, 5, 5.0},
        {"a step below, between", 7.0, 5.0, 5, 5.0},
        {"unknown mode", 7.0, 5.0, 9, 7.0},
        {"mode 0", 7.0, 5.0, 0, 7.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(roundToStep(c.value, c.step, c.mode), c.expected);
    }
}

// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. Ceiling forgives a tiny excess:
// 3.0000000001 still gives 3, but 3.000000002 gives 4, so the allowance lies between 1e-10 and
// 2e-9. Without it, noise from earlier arithmetic would add a whole unit.
TEST(ScalingAndRounding, WholeNumberRounding) {
    struct Case {
        double value;
        double rounded;
        double ceiled;
    } cases[] = {
        {2.5, 3.0, 3.0},          {2.4, 2.0, 3.0},          {-2.6, -3.0, -2.0}, {-2.5, -3.0, -2.0},
        {3.0000000001, 3.0, 3.0}, {2.9999999999, 3.0, 3.0}, {3.2, 3.0, 4.0},    {-3.0, -3.0, -3.0},
        {0.05, 0.0, 1.0},         {3.000000002, 3.0, 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(roundToInteger(c.value), c.rounded);
        EXPECT_EQ(ceilToInteger(c.value), c.ceiled);
    }
    // Negative zero compares equal to zero, so an equality check could not see whether the sign
    // was kept.
    EXPECT_TRUE(std::signbit(roundToInteger(-0.2))) << "the sign stays";
}

// The numbers are exact in binary, so the first difference is exactly 0.5 and fails only because
// the comparison is strict.
TEST(ScalingAndRounding, ToleranceIsStrictAndSumsRunInOrder) {
    EXPECT_FALSE(isWithinTolerance(1.0, 1.5, 0.5));
    EXPECT_TRUE(isWithinTolerance(1.0, 1.25, 0.5));
    EXPECT_TRUE(isWithinTolerance(-1.0, -1.25, 0.5));

    EXPECT_EQ(sumValues({}), 0.0);
    AcGeDoubleArray values;
    // Doubles near 1e16 lie 2 apart, so the first 1 disappears. Adding -1e16 then leaves 0, and
    // the last 1 is all that remains.
    for (double v : {1e16, 1.0, -1e16, 1.0})
        values.append(v);
    // In index order 1e16 + 1 is lost to rounding; a reordered sum would give 2.
    EXPECT_EQ(sumValues(values), 1.0);
}

// Going to the drawing multiplies by the factor and coming back divides by it. With a factor of 4
// the point's 1 becomes 4 and returns to 1, while the vector's 0.5, only divided, becomes 0.125.
TEST(ScalingAndRounding, PointsVectorsAndValuesScaleByTheSizeFactor) {
    InProcessBaseModule base;
    InProcessBaseModule::settings.sizeFactor = 4.0;

    AcGePoint3d point(1.0, -2.0, 3.0);
    scalePoint(&point, /*toDrawing=*/true);
    EXPECT_TRUE(point.isEqualTo(AcGePoint3d(4.0, -8.0, 12.0)));
    scalePoint(&point, /*toDrawing=*/false);
    EXPECT_TRUE(point.isEqualTo(AcGePoint3d(1.0, -2.0, 3.0)));

    AcGeVector3d vector(0.5, 0.0, -1.0);
    scaleVector(&vector, /*toDrawing=*/false);
    EXPECT_TRUE(vector.isEqualTo(AcGeVector3d(0.125, 0.0, -0.25)));

    AcGePoint3dArray points;
    points.append(AcGePoint3d(1.0, 1.0, 1.0));
    points.append(AcGePoint3d(-2.0, 0.0, 0.5));
    scalePointArray(&points, /*toDrawing=*/true);
    EXPECT_TRUE(points[1].isEqualTo(AcGePoint3d(-8.0, 0.0, 2.0)));

    double a = 3.0;
    double b = -0.5;
    scaleTwoValues(&a, &b, /*toDrawing=*/false);
    EXPECT_DOUBLE_EQ(a, 0.75);
    EXPECT_DOUBLE_EQ(b, -0.125);
}

// Scaling covers the point, the drawn point, the sample points and both parts of the offset. The
// bend radius, the angle, the two flags and the side vector must come through unchanged.
TEST(ScalingAndRounding, AVertexChainScalesItsGeometryButNotItsBends) {
    InProcessBaseModule base;
    InProcessBaseModule::settings.sizeFactor = 2.0;
    OmRcBarVertexArray chain;
    auto* vertex = new OmRcBarVertex(
        AcGePoint3d(1.0, 2.0, 0.0), AcGeVector3d(0.0, 1.0, 0.0), /*offsetLength=*/0.3,
        /*arcStart=*/1, /*onBoundary=*/1, /*bendDiameter=*/0.1, /*angle=*/0.7);
    vertex->drawnPoint = AcGePoint3d(1.5, 2.0, 0.0);
    vertex->sideVector = AcGeVector3d(1.0, 0.0, 0.0);
    vertex->samplePoints = std::make_unique<AcGePoint3dArray>();
    vertex->samplePoints->append(AcGePoint3d(0.0, 0.0, 1.0));
    chain.append(vertex);

    scaleVertexArray(&chain, /*toDrawing=*/true);

    const OmRcBarVertex& v = *chain.at(0);
    EXPECT_TRUE(v.point.isEqualTo(AcGePoint3d(2.0, 4.0, 0.0)));
    EXPECT_TRUE(v.drawnPoint.isEqualTo(AcGePoint3d(3.0, 4.0, 0.0)));
    EXPECT_TRUE(v.samplePoints->at(0).isEqualTo(AcGePoint3d(0.0, 0.0, 2.0)));
    // Both parts of the offset grow, so the offset vector grows by f squared.
    EXPECT_TRUE(v.offsetDirection.isEqualTo(AcGeVector3d(0.0, 2.0, 0.0)));
    // Direction and length are each doubled, so their product goes from 1 x 0.3 = 0.3 to 2 x 0.6 =
    // 1.2, four times as much.
    EXPECT_DOUBLE_EQ(v.offsetLength, 0.6);
    // The vertex was given a bend diameter of 0.1 and holds half of it as the radius. A scaled
    // radius would read 0.1 here.
    EXPECT_DOUBLE_EQ(v.bendRadius, 0.05);
    EXPECT_DOUBLE_EQ(v.angle, 0.7);
    EXPECT_EQ(v.arcStart, 1);
    EXPECT_EQ(v.onBoundary, 1);
    EXPECT_TRUE(v.sideVector.isEqualTo(AcGeVector3d(1.0, 0.0, 0.0)));

    // The way back divides each part by the same factor, so the squared growth of the offset is
    // undone too.
    scaleVertexArray(&chain, /*toDrawing=*/false);
    EXPECT_TRUE(chain.at(0)->point.isEqualTo(AcGePoint3d(1.0, 2.0, 0.0)));
    EXPECT_DOUBLE_EQ(chain.at(0)->offsetLength, 0.3);
}

// A factor that is absent, zero or not finite must leave the coordinates alone, because they would
// otherwise be destroyed with no way back.
TEST(ScalingAndRounding, AFactorThatCannotScaleLeavesTheValues) {
    struct Case {
        const char* name;
        unsigned exports;
        double factor;
    } cases[] = {
        {"no base module", InProcessBaseModule::kNone, 1.0},
        {"no settings export", InProcessBaseModule::kMsgBox, 1.0},
        {"zero factor", InProcessBaseModule::kAll, 0.0},
        {"infinite factor", InProcessBaseModule::kAll, std::numeric_limits<double>::infinity()},
        {"NaN factor", InProcessBaseModule::kAll, std::numeric_limits<double>::quiet_NaN()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, since the set of exports is chosen at construction.
        InProcessBaseModule base(c.exports);
        InProcessBaseModule::settings.sizeFactor = c.factor;
        // Both directions matter because a bad factor harms them differently: zero would wipe out
        // the values when multiplying and give infinities when dividing, and an infinite factor
        // does the reverse.
        for (bool toDrawing : {true, false}) {
            AcGePoint3d point(1.0, 2.0, 3.0);
            scalePoint(&point, toDrawing);
            EXPECT_TRUE(point.isEqualTo(AcGePoint3d(1.0, 2.0, 3.0)));
            double a = 5.0;
            double b = 6.0;
            scaleTwoValues(&a, &b, toDrawing);
            EXPECT_EQ(a, 5.0);
            EXPECT_EQ(b, 6.0);
        }
    }
}

// The result is the selected value plus the segment step, multiplied by the size factor. Selector
// 1 gives (0.102 + 0.005) x 1000 = 107. A selector outside 0 to 3 adds no value, which leaves the
// step alone: 5.
TEST(ScalingAndRounding, SelectedBarValueTakesTheFieldTheConcreteRecordSelects) {
    struct Case {
        const char* name;
        int selector;
        double expected; // before the size factor of 1000
    } cases[] = {
        {"selector 0", 0, 0.101 + 0.005}, {"selector 1", 1, 0.102 + 0.005},
        {"selector 2", 2, 0.103 + 0.005}, {"selector 3", 3, 0.104 + 0.005},
        {"selector 4", 4, 0.005},         {"negative selector", -1, 0.005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InProcessBaseModule base;
        InProcessBaseModule::settings.sizeFactor = 1000.0;
        const int selector = c.selector;
        // The selector is captured by value, so the callback does not depend on the loop's case.
        // The four candidates sit three apart, at index 14 + 3 x selector, and hold different
        // values so that a wrong pick shows.
        InProcessBaseModule::fillConcrete = [selector](VxDataConcrete* concrete) {
            concrete->barValueSelector = selector;
            concrete->bar.segmentStep = 0.005;
            concrete->bar.values[14] = 0.101; // field 29
            concrete->bar.values[17] = 0.102; // field 32
            concrete->bar.values[20] = 0.103; // field 35
            concrete->bar.values[23] = 0.104; // field 38
        };
        // The sum and the scaling may each round, so the comparison allows a small error.
        EXPECT_NEAR(selectedBarValue(), c.expected * 1000.0, 1e-9);
    }
}

// Only the message box is exported here, so the failed settings request can be shown and the
// calculation goes on with default records.
TEST(ScalingAndRounding, SelectedBarValueFallsBackToTheDefaultRecords) {
    InProcessBaseModule base(InProcessBaseModule::kMsgBox);
    // Selector 0 picks field 29 (0.02), plus the step of 0.01, unscaled.
    EXPECT_DOUBLE_EQ(selectedBarValue(), 0.03);
    ASSERT_EQ(InProcessBaseModule::messages.size(), 1u);
    EXPECT_EQ(InProcessBaseModule::messages[0].text, L"Unable to find : getConcreteSettings");
}

TEST(ScalingAndRounding, TheStandInBaseModuleInMetresScalesNothing) {
    FreshLibraryCache cache;
    ASSERT_NE(loadModule(baseModuleFileName()), nullptr)
        << "the stand-in is built beside the tests";

    AcGePoint3d point(0.25, -1.5, 3.0);
    scalePoint(&point, /*toDrawing=*/true);
    EXPECT_TRUE(point.isEqualTo(AcGePoint3d(0.25, -1.5, 3.0)));
    scalePoint(&point, /*toDrawing=*/false);
    EXPECT_TRUE(point.isEqualTo(AcGePoint3d(0.25, -1.5, 3.0)));
    // The stand-in's default records: field 29 (0.02) plus the step of 0.01.
    EXPECT_DOUBLE_EQ(selectedBarValue(), 0.03);
}

} // namespace
