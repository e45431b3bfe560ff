// Segment lengths and rounding, the drawn shape, end rounding, tube samples
// and the statuses of a rebuild.
#include "bar/definition/OmRcBarDefinition.h"

#include "bar/definition/OmRcBarDefinitionFunctions.h"
#include "bar/subclasses/OmRcBarDefinitionSpatial.h"
#include "core/ProductSettings.h"
#include "core/VxDataBar.h"
#include "host/ge/AcGeLine3d.h"
#include "tests/support/BarDrawing.h"
#include "tests/support/BarShapeBuilders.h"
#include "tests/support/ProductModulesFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

using omrc::test::drawnPoints;
using omrc::test::expectLengths;
using omrc::test::expectNear;
using omrc::test::makeDefinition;

constexpr double kPi = std::numbers::pi;

// Builds an end of type 1 whose length is given by requestedLength, with the length in diameters
// set to the negative -1.0. The defaults leave hook factor and angle at 0; the tests that care
// about the bend pass both, as the end rounding test does with 2.0 and π/2.
OmRcBarEnd hookedEnd(double requestedLength, double hookFactor = 0.0, double angle = 0.0) {
    OmRcBarEnd end;
    end.type = 1;
    end.hookFactor = hookFactor;
    end.angle = angle;
    end.requestedLength = requestedLength;
    end.requestedLengthInDiameters = -1.0;
    return end;
}

// One straight segment, computed from its designed length and compared both as scheduled and as
// drawn. A plain 2.0034 gives 2.000 although 2.0034 / 0.005 is 400.68, so plain nearest rounding,
// which gives 401 steps or 2.005, would fail here. Shape 23 schedules one step more, 2.005, when
// its ends are hooked and its vectors point outward, even from exactly 2.0. Another shape type or
// inward vectors bring it back to 2.000.
TEST(OmRcBarDefinitionGeometry, StraightBarRoundsToItsSegmentStep) {
    const AcGeVector3d outwardStart(-1, 0, 0);
    const AcGeVector3d outwardEnd(1, 0, 0);
    const AcGeVector3d none;
    struct Case {
        const char* name;
        double designed;
        double step;
        int shapeType;
        bool hooked;
        AcGeVector3d startVector;
        AcGeVector3d endVector;
        double scheduled;
    };
    const Case cases[] = {
        {"PlainJustAboveTwoMetres", 2.0034, 0.005, 0, false, none, none, 2.000},
        {"PlainExactlyTwoMetres", 2.0, 0.005, 0, false, none, none, 2.000},
        {"HookedShape23PointingOutward", 2.0034, 0.005, 23, true, outwardStart, outwardEnd, 2.005},
        {"HookedShape23ExactlyTwoMetres", 2.0, 0.005, 23, true, outwardStart, outwardEnd, 2.005},
        {"HookedShape23PointingInward", 2.0034, 0.005, 23, true, outwardEnd, outwardStart, 2.000},
        {"HookedOtherShapePointingOutward", 2.0034, 0.005, 22, true, outwardStart, outwardEnd,
         2.000},
        {"MillimetreStepSkipsThePreRounding", 2.0034, 0.001, 0, false, none, none, 2.003},
        {"ZeroStepRoundsNothing", 2.0034, 0.0, 0, false, none, none, 2.0034},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The designed length lies along x from the origin, so an outward start vector is (-1, 0,
        // 0) and an outward end vector is (1, 0, 0).
        auto definition = makeDefinition({{0, 0, 0}, {c.designed, 0, 0}});
        definition->diameter = 0.01;
        definition->segmentStep = c.step;
        definition->shapeType = c.shapeType;
        definition->startVector = c.startVector;
        definition->endVector = c.endVector;
        if (c.hooked) {
            definition->ends[0] = hookedEnd(/*requestedLength=*/0.1);
            definition->ends[1] = hookedEnd(/*requestedLength=*/0.1);
        }

        ASSERT_EQ(definition->computeSegmentLengths(false), Acad::eOk);

        expectLengths(definition->segmentLengths, {c.scheduled});
        // A lone straight segment is drawn at its scheduled length, not its designed one. With
        // vectors set, the start takes up the difference: 2.0034 scheduled as 2.005 puts the start
        // at x -0.0016.
        const std::vector<AcGePoint3d> drawn = drawnPoints(*definition);
        EXPECT_NEAR(drawn[0].distanceTo(drawn[1]), c.scheduled, 1e-9);
        // Shape vectors fix the end vertex; without them the start stays.
        if (c.startVector.isZeroLength())
            expectNear(drawn[0], {0, 0, 0});
        else
            expectNear(drawn[1], {c.designed, 0, 0});
    }
}

// The rounding works on the number of steps, length / step. In mode -1, 1.2300004 / 0.01 =
// 123.00004 counts as whole at three decimals, so the length stays exactly as measured, while
// 123.1 goes to 123. Mode 0 rounds in either case and takes 0.375 / 0.25 = 1.5 up to 2 steps. Mode
// 1 takes 123.1 up to 124. A step of 0 must pass the length through and not divide by it.
TEST(OmRcBarDefinitionGeometry, UndimensionedSegmentsRoundByTheSegmentMode) {
    struct Case {
        const char* name;
        int mode;
        double measured;
        double step;
        double scheduled;
    };
    const Case cases[] = {
        {"NearestKeepsARatioWholeAtThreeDecimals", -1, 1.2300004, 0.01, 1.2300004},
        {"HalfUpRoundsItAlways", 0, 1.2300004, 0.01, 1.23},
        {"HalfUpTakesAnExactHalfUp", 0, 0.375, 0.25, 0.5},
        {"NearestRoundsAFraction", -1, 1.231, 0.01, 1.23},
        {"UpRoundsAFractionUp", 1, 1.231, 0.01, 1.24},
        {"ZeroStepRoundsNothing", 0, 1.231, 0.0, 1.231},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second leg of 0.5 is a whole number of steps for 0.01 and 0.25 alike, so it is
        // expected unchanged in each case and only the first leg shows the effect of the mode.
        auto definition = makeDefinition({{0, 0, 0}, {c.measured, 0, 0}, {c.measured, 0.5, 0}});
        definition->segmentStep = c.step;
        definition->segmentRoundingMode = c.mode;

        ASSERT_EQ(definition->computeSegmentLengths(false), Acad::eOk);

        expectLengths(definition->segmentLengths, {c.scheduled, 0.5});
        // Without a dimension the drawn shape keeps the measured lengths.
        expectNear(drawnPoints(*definition)[1], {c.measured, 0, 0});
    }
}

TEST(OmRcBarDefinitionGeometry, OuterFaceAddsTheCornerOnTheSideAwayFromTheStartOffset) {
    struct Case {
        const char* name;
        AcGeVector3d startOffset;
        double firstLeg;
        double secondLegEnd;
    };
    const Case cases[] = {
        // Half a bar's width, tan(45°) × 0.01, goes on or comes off the first
        // leg; the second leg gets half a width for its free end and draws
        // without the carried corner.
        {"OffsetAwayFromTheBend", {0, -1, 0}, 1.01, 0.79},
        {"NoOffsetAtTheStart", {0, 0, 0}, 0.99, 0.81},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto definition = makeDefinition({{0, 0, 0}, {1, 0, 0}, {1, 0.8, 0}});
        definition->diameter = 0.02;
        definition->measuredOnAxis = 0;
        definition->segmentStep = 0.01;
        // Only the start offset varies. The offset at vertex 1 stays at (0, -1, 0), away from the
        // second leg, which runs towards +y; the first case puts the start offset on that same
        // side.
        definition->vertices->at(0)->offsetDirection = c.startOffset;
        definition->vertices->at(1)->offsetDirection = {0, -1, 0};

        ASSERT_EQ(definition->computeSegmentLengths(false), Acad::eOk);

        expectLengths(definition->segmentLengths, {c.firstLeg, 0.81});
        // The corner is drawn at its designed place in both cases, so the allowance on the first
        // leg shows in the schedule and not in the drawing.
        expectNear(drawnPoints(*definition)[1], {1, 0, 0});
        expectNear(drawnPoints(*definition)[2], {1, c.secondLegEnd, 0});
    }
}

// With a step of 0.05 the legs 0.42 and 0.31 are 8.4 and 6.2 steps and go to 0.40 and 0.30. The
// first three legs, which have an offset direction at their end vertex, are also drawn at the
// rounded length, which moves vertex 2 from (0.42, 0.31) to (0.40, 0.30).
TEST(OmRcBarDefinitionGeometry, ClosedStirrupJoinsItsEndsAndCentresOnTheLargestShift) {
    auto definition =
        makeDefinition({{0, 0, 0}, {0.42, 0, 0}, {0.42, 0.31, 0}, {0, 0.31, 0}, {0, 0, 0}});
    // The value 0 stands for a closed chain here, not for closing switched off; the first and last
    // points coincide as well.
    definition->closure = 0;
    definition->segmentStep = 0.05;
    definition->vertices->at(1)->offsetDirection = {0, -1, 0};
    definition->vertices->at(2)->offsetDirection = {1, 0, 0};
    definition->vertices->at(3)->offsetDirection = {0, 1, 0};

    ASSERT_EQ(definition->computeSegmentLengths(false), Acad::eOk);

    expectLengths(definition->segmentLengths, {0.40, 0.30, 0.40, 0.30});
    // The last leg keeps its measured 0.31 and ends below the start; the two
    // end lines meet at the start, and the largest displacement, (−0.02,
    // −0.01) at vertex 2, is taken back by half.
    const std::vector<AcGePoint3d> drawn = drawnPoints(*definition);
    const AcGePoint3d expected[] = {
        {0.01, 0.005, 0}, {0.41, 0.005, 0}, {0.41, 0.305, 0}, {0.01, 0.305, 0}, {0.01, 0.005, 0}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        expectNear(drawn[static_cast<size_t>(i)], expected[i]);
    }
    // The shift is half the largest displacement with its sign reversed: (-0.02, -0.01) gives
    // (0.01, 0.005). Each drawn point above already includes it.
    expectNear(definition->drawnShift, {0.01, 0.005, 0});
}

// A segment that cannot be measured gets the length 0 and is not skipped, so that the lengths
// after it keep their index. The arc marked at vertex 2 of four has only one vertex after it and
// no third point. The NaN point spoils segments 1 and 2, the two that touch it, and segment 3 must
// still be found as 2.
TEST(OmRcBarDefinitionGeometry, UnmeasurableSegmentsKeepTheirPlaceInTheLengths) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::unique_ptr<OmRcBarDefinition> definition;
        std::vector<double> lengths;
    };
    Case cases[] = {
        {"ArcMarkOnTheSecondToLastVertex",
         makeDefinition({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {3, 2, 0}}, {2}),
         {1, 2, 0}},
        {"PointThatIsNotANumber",
         makeDefinition({{0, 0, 0}, {1, 0, 0}, {nan, 0, 0}, {5, 0, 0}, {5, 2, 0}}),
         {1, 0, 0, 2}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.definition->computeSegmentLengths(false), Acad::eOk);
        ASSERT_EQ(c.definition->segmentLengths.length(), static_cast<int>(c.lengths.size()));
        // The last entry is the one that would move to a lower index if an unmeasurable segment
        // before it were dropped.
        const int last = c.definition->segmentLengths.length() - 1;
        EXPECT_EQ(c.definition->getSegmentLength(last, true, -1), c.lengths.back())
            << "a segment is found under its own number";
    }
}

// The middle leg is 1.0 on the axis and half the diameter is 0.01. With both neighbours on the
// same side, each corner adds that half: 1.0 + 2 × 0.01 = 1.02. With the neighbours on opposite
// sides the result is the axis length. A record of data version 5 also keeps the axis length, so
// the version has to be set before measuring.
TEST(OmRcBarDefinitionGeometry, SpatialSegmentBetweenLegsOnOneSideIsMeasuredToBothFaces) {
    omrc::test::registerBarClasses();
    struct Case {
        const char* name;
        AcGePoint3d lastPoint;
        int dataVersion;
        double middle;
    };
    const Case cases[] = {
        {"LegsOnOneSide", {1, 1, 0}, 6, 1.02},
        {"LegsOnOppositeSides", {1, -1, 0}, 6, 1.0},
        {"OlderRecord", {1, 1, 0}, 5, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OmRcBarDefinitionSpatial definition;
        definition.vertices = omrc::test::makeChain({{0, 1, 0}, {0, 0, 0}, {1, 0, 0}, c.lastPoint});
        definition.diameter = 0.02;
        definition.measuredOnAxis = 0;
        definition.dataVersion = static_cast<Adesk::Int16>(c.dataVersion);
        // The length is measured from the vertices (stored is false) with variant -1, since
        // nothing has filled segmentLengths for this definition.
        EXPECT_NEAR(definition.getSegmentLength(1, false, -1), c.middle, 1e-12);
    }
}

// Two lengths count as equal by their measured values, and the later one takes the rounded value
// of the first earlier match. In the second case 1.00000012 is 0.00000012 from 1.0, too far, but
// 0.00000006 from its neighbour. It takes that neighbour's own rounded 2, not the 1 the neighbour
// was given in turn. Lists of different length are not paired, and the rounded list comes back
// unchanged.
TEST(OmRcBarDefinitionGeometry, EqualMeasuredLegsTakeTheFirstLegsRounding) {
    struct Case {
        const char* name;
        std::vector<double> measured;
        std::vector<double> rounded;
        std::vector<double> unified;
    };
    const Case cases[] = {
        {"WithinATenthOfAMicrometre",
         {0.40490, 0.7, 0.40490005},
         {0.40, 0.7, 0.41},
         {0.40, 0.7, 0.40}},
        {"FirstMatchNotATransitiveOne", {1.0, 1.00000006, 1.00000012}, {1, 2, 3}, {1, 1, 2}},
        {"ListsOfOtherLengthsStayAsRounded", {0.4, 0.4}, {0.4, 0.5, 0.6}, {0.4, 0.5, 0.6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGeDoubleArray measured;
        AcGeDoubleArray rounded;
        for (double x : c.measured)
            measured.append(x);
        for (double x : c.rounded)
            rounded.append(x);
        expectLengths(unifyEqualLengths(measured, rounded), c.unified);
    }
}

// On its own the middle leg would come to 0.40490005 + 0.02 = 0.42490005 and round to 0.42, while
// the first gives 0.4049 + 0.01 = 0.4149 and 0.41. The legs must therefore be compared by their
// measured lengths, before the allowances make them differ.
TEST(OmRcBarDefinitionGeometry, EqualLegsAreScheduledAlikeAfterTheirAllowances) {
    // The first leg gets half a width (free start), the middle one a whole
    // width (two bends); the middle one still takes the first one's length.
    auto definition =
        makeDefinition({{0, 0, 0}, {0.4049, 0, 0}, {0.4049, 0.40490005, 0}, {1.5, 0.40490005, 0}});
    definition->diameter = 0.02;
    definition->measuredOnAxis = 0;
    definition->segmentStep = 0.01;

    ASSERT_EQ(definition->computeSegmentLengths(false), Acad::eOk);

    EXPECT_NEAR(definition->segmentLengths[0], 0.41, 1e-12);
    EXPECT_NEAR(definition->segmentLengths[1], 0.41, 1e-12);
}

// The value is judged after rounding to three decimals: 4.0004 becomes 4.000 and counts as whole,
// 4.0005 becomes 4.001 and does not. The value 123.00004 is the step count of the 1.2300004 leg in
// the segment mode test, which is why that leg stays unrounded there.
TEST(OmRcBarDefinitionGeometry, FractionsAreReadAtThreeDecimals) {
    struct Case {
        double x;
        bool fractional;
    };
    const Case cases[] = {{4.0, false},       {4.0004, false}, {4.0005, true}, {400.8, true},
                          {123.00004, false}, {-2.5, true},    {0.0, false},   {1e-4, false}};
    for (const Case& c : cases)
        EXPECT_EQ(hasFractionAt3Decimals(c.x), c.fractional) << c.x;
}

TEST(OmRcBarDefinitionGeometry, EndRoundingSplitsTheTotalDifferenceByMode) {
    const double allowance = 2.0 * 0.01 / 2.0 * (kPi - kPi / 2.0 - 1.0);
    struct Case {
        const char* name;
        int mode;
        double requestedEnd;
        double start;
        double end;
    };
    // Rounded ends 0.13 and 0.14 on a 3.00 bar make 3.27, which the total
    // step 0.1 raises by 0.03; with an end of 0.15 the raise is 0.02.
    const Case cases[] = {
        {"WholeStepsHalfToTheStart", 3, 0.125, 0.15, 0.15},
        {"WholeStepsHalfToTheEnd", 1, 0.125, 0.14, 0.16},
        {"EvenSplit", 0, 0.125, 0.145, 0.155},
        {"StartBitAloneSplitsEvenly", 2, 0.125, 0.145, 0.155},
        // Half of 0.02 is one step, not two for a rounding error above it.
        {"WholeStepsOfAnEvenDifference", 1, 0.135, 0.14, 0.16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto definition = makeDefinition({{0, 0, 0}, {3, 0, 0}});
        definition->diameter = 0.01;
        definition->segmentStep = 0.01;
        definition->totalStep = 0.1;
        definition->endRoundingMode = c.mode;
        definition->ends[0] = hookedEnd(/*requestedLength=*/0.115, /*hookFactor=*/2.0, kPi / 2.0);
        definition->ends[1] = hookedEnd(c.requestedEnd, /*hookFactor=*/2.0, kPi / 2.0);

        ASSERT_EQ(definition->computeSegmentLengths(false), Acad::eOk);

        EXPECT_NEAR(definition->ends[0].roundedLength, c.start, 1e-9);
        EXPECT_NEAR(definition->ends[1].roundedLength, c.end, 1e-9);
        // The end's own length is the rounded one with the allowance taken off again, so 0.15
        // leaves about 0.1443. The two fields must change together.
        EXPECT_NEAR(definition->ends[0].length, c.start - allowance, 1e-9);
        EXPECT_NEAR(definition->ends[1].length, c.end - allowance, 1e-9);
        // The total adds the rounded end lengths and not the ones without allowance: 3.00 + 0.14 +
        // 0.16 = 3.30. All modes reach the same total because they only share out the same
        // difference.
        EXPECT_NEAR(definition->getLength(/*stored=*/true, /*withEnds=*/true, /*byVariant=*/false,
                                          /*variant=*/0),
                    3.3, 1e-9);
    }
}

// The bar of 3.00 with an end of 0.32 makes 3.32. The next multiple of 0.25 is 3.50, so the hooked
// end grows by 0.18 to 0.50. The segment itself is not lengthened, and an extra step of 0 leaves
// the total alone.
TEST(OmRcBarDefinitionGeometry, ExtraTotalStepRaisesTheTotalThroughTheHookedEnd) {
    struct Case {
        const char* name;
        double requested;
        double extraStep;
        double endLength;
        double total;
    };
    const Case cases[] = {
        {"QuarterMetres", 0.32, 0.25, 0.50, 3.50},
        {"NoExtraStep", 0.32, 0.0, 0.32, 3.32},
        // 3.45 / 0.15 is 23 and a rounding error: no step more.
        {"TotalAlreadyAMultiple", 0.45, 0.15, 0.45, 3.45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto definition = makeDefinition({{0, 0, 0}, {3, 0, 0}});
        definition->diameter = 0.01;
        definition->segmentStep = 0.01;
        // With this step the totals 3.32 and 3.45 are already whole multiples, so a change in the
        // end length can only come from the extra step.
        definition->totalStep = 0.01;
        definition->extraTotalStep = c.extraStep;
        definition->ends[1] = hookedEnd(c.requested);

        ASSERT_EQ(definition->computeSegmentLengths(false), Acad::eOk);

        EXPECT_NEAR(definition->ends[1].roundedLength, c.endLength, 1e-9);
        EXPECT_EQ(definition->ends[0].roundedLength, 0.0) << "a plain end takes nothing";
        EXPECT_NEAR(definition->getLength(/*stored=*/true, /*withEnds=*/true, /*byVariant=*/false,
                                          /*variant=*/0),
                    c.total, 1e-9);
    }
}

// The first rebuild draws the 0.42 leg at 0.40. The second has to start again from the designed
// points; if it read the drawn ones, or added to an earlier shift, the shape would move with each
// call. The comparison is therefore exact, with a tolerance of 0.
TEST(OmRcBarDefinitionGeometry, RepeatedRebuildsGiveTheSameShape) {
    auto definition = makeDefinition({{0, 0, 0}, {0.42, 0, 0}, {0.42, 0.31, 0}});
    definition->segmentStep = 0.05;
    definition->vertices->at(1)->offsetDirection = {0, -1, 0};
    definition->vertices->at(2)->offsetLength = 0.1;
    ASSERT_EQ(definition->rebuildGeometry(false, false), Acad::eOk);
    const std::vector<AcGePoint3d> first = drawnPoints(*definition);
    const std::vector<double> lengths = omrc::test::lengthsOf(definition->segmentLengths);

    ASSERT_EQ(definition->rebuildGeometry(false, false), Acad::eOk);

    EXPECT_EQ(omrc::test::lengthsOf(definition->segmentLengths), lengths);
    const std::vector<AcGePoint3d> second = drawnPoints(*definition);
    for (size_t i = 0; i < first.size(); ++i)
        expectNear(second[i], first[i], /*tolerance=*/0.0);
}

TEST(OmRcBarDefinitionGeometry, TubeSectionsHaveOneSamplePerIsolineRoundedUpToFour) {
    // The ends are circles square to their legs; the corner's section lies
    // in the mitre plane, where each sample is on both legs' tubes.
    auto definition = makeDefinition({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    definition->diameter = 0.02;
    // Five is not a multiple of four, so each section gets eight samples; a count of four, as in
    // the closed tube test, stays four.
    definition->isolines = 5;

    ASSERT_EQ(definition->rebuildGeometry(false, false), Acad::eOk);

    // The axis at the corner is the bisector of the two leg directions and is the normal of the
    // mitre plane; at the ends it is the direction of the leg.
    const AcGeVector3d axes[] = {{1, 0, 0}, {std::sqrt(0.5), std::sqrt(0.5), 0}, {0, 1, 0}};
    const AcGeLine3d legIn(AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis);
    const AcGeLine3d legOut(AcGePoint3d(1, 0, 0), AcGeVector3d::kYAxis);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const OmRcBarVertex& vertex = *definition->vertices->at(i);
        expectNear(vertex.axisVector, axes[i]);
        expectNear(vertex.binormalVector, vertex.axisVector.crossProduct(vertex.sideVector));
        ASSERT_NE(vertex.samplePoints, nullptr);
        ASSERT_EQ(vertex.samplePoints->length(), 8);
        for (int j = 0; j < 8; ++j) {
            const AcGePoint3d& sample = (*vertex.samplePoints)[j];
            const AcGeVector3d spoke = sample - vertex.drawnPoint;
            // A zero dot product puts the sample in the plane through the drawn point square to
            // the axis. The distance of 0.01 checked next is half the diameter.
            EXPECT_NEAR(spoke.dotProduct(vertex.axisVector), 0.0, 1e-12);
            // The corner's samples lie on both tubes, each end's on its own.
            for (const AcGeLine3d* leg : {i == 2 ? &legOut : &legIn, i == 0 ? &legIn : &legOut})
                EXPECT_NEAR(leg->distanceTo(sample), 0.01, 1e-12);
            // The mitre plane cuts the tube at 45°, so the corner's section is an ellipse and its
            // spokes are not evenly spaced. The even angle of 2π / 8 = π/4 holds at the two ends
            // only.
            if (i == 1)
                continue;
            // The index wraps round, so the last sample is also compared with the first and a gap
            // at the seam would show.
            const AcGeVector3d next = (*vertex.samplePoints)[(j + 1) % 8] - vertex.drawnPoint;
            EXPECT_NEAR(spoke.angleTo(next), kPi / 4.0, 1e-9);
        }
    }
}

TEST(OmRcBarDefinitionGeometry, ClosedTubeEndsOnTheCircleItStartsWith) {
    auto definition = makeDefinition({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
    definition->diameter = 0.02;
    definition->isolines = 4;
    // Without this the two ends would be cut square to their own legs, as in the open chain of the
    // test above, and their sections would not coincide.
    definition->effectiveClosure = 0;

    ASSERT_EQ(definition->rebuildGeometry(false, false), Acad::eOk);

    const OmRcBarVertex& first = *definition->vertices->at(0);
    const OmRcBarVertex& last = *definition->vertices->at(4);
    // The closing corner's bisector, from the last leg (down) and the first
    // leg (right).
    expectNear(last.axisVector, {std::sqrt(0.5), -std::sqrt(0.5), 0});
    expectNear(first.axisVector, last.axisVector);
    ASSERT_EQ(first.samplePoints->length(), 4);
    // Samples are compared index by index, so a section that lies on the same circle but is turned
    // by one sample would fail.
    for (int j = 0; j < 4; ++j)
        expectNear((*first.samplePoints)[j], (*last.samplePoints)[j]);
}

// The statuses come from different stages of a rebuild. A single vertex is refused before the
// lengths are touched. Arcs starting at vertices 1 and 2 overlap, as the arc from 1 already uses 2
// as its middle point, and no samples are made. The chain that turns back fails at vertex 1, where
// opposite legs have no mitre plane, after vertex 0 got its samples, so a failed rebuild can leave
// a partly built tube.
TEST(OmRcBarDefinitionGeometry, RebuildRefusesChainsItCannotBuild) {
    struct Case {
        const char* name;
        std::unique_ptr<OmRcBarDefinition> definition;
        Acad::ErrorStatus status;
        int verticesWithSamples;
    };
    Case cases[] = {
        {"OneVertex", makeDefinition({{0, 0, 0}}), Acad::eDegenerateGeometry, 0},
        {"ArcStartsAtVerticesOneAndTwo",
         makeDefinition({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 0, 0}, {4, 1, 0}}, {1, 2}),
         Acad::eConsecutiveArcStarts, 0},
        {"ChainRunningBackOnItself", makeDefinition({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}),
         Acad::eChainTurnsBack, 1},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.definition->diameter = 0.02;
        // A marker no case could compute: if it is still the only entry afterwards, the rebuild
        // left the stored lengths alone.
        c.definition->segmentLengths.append(7.0);
        const Acad::ErrorStatus status =
            c.definition->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
        EXPECT_EQ(status, c.status);
        int withSamples = 0;
        for (const OmRcBarVertex* vertex : *c.definition->vertices)
            if (vertex->samplePoints != nullptr && !vertex->samplePoints->isEmpty())
                ++withSamples;
        EXPECT_EQ(withSamples, c.verticesWithSamples);
        if (status == Acad::eDegenerateGeometry)
            expectLengths(c.definition->segmentLengths, {7.0});
    }
}

/// The checks of a rebuild read the concrete library's longest bar and the
/// bar settings' shortest segment.
class OmRcBarDefinitionGeometryChecks : public omrc::test::ProductModulesTest {
protected:
    // These two functions take the place of the ReadMaxLength export of the concrete module. They
    // are static so that their plain addresses can be registered, and their signature has to match
    // the one the product calls. A result of 0 means that there is no limit, not that every bar is
    // too long.
    static double fiveMetres(Adesk::Int32, double) { return 5.0; }
    static double noLimit(Adesk::Int32, double) { return 0.0; }
};

// One run of the length check: `limited` picks the export answering 5.0 or the one answering 0,
// `checkFlags` says which checks are on, and `check` whether the rebuild is asked to check at all.
struct BarLimitCase {
    const char* name;
    double length;
    int checkFlags;
    bool limited;
    bool check;
    Acad::ErrorStatus status;
};

class OmRcBarDefinitionBarLimits : public OmRcBarDefinitionGeometryChecks,
                                   public testing::WithParamInterface<BarLimitCase> {};

TEST_P(OmRcBarDefinitionBarLimits, RebuildWithCheckReportsALongBar) {
    const BarLimitCase& c = GetParam();
    // The export has to be registered before the rebuild, which reads the limit while it checks.
    registerModule(L"OmRcConcrete.dll",
                   {{"ReadMaxLength", asExport(c.limited ? &fiveMetres : &noLimit)}});
    auto definition = makeDefinition({{0, 0, 0}, {c.length, 0, 0}});
    definition->diameter = 0.012;
    definition->checkFlags = c.checkFlags;

    // A failed check is reported through the status only; callers that get eAboveMaxBarLength
    // still have a complete tube.
    EXPECT_EQ(definition->rebuildGeometry(c.check, false), c.status);
    EXPECT_EQ(definition->vertices->at(1)->samplePoints->length(), 4)
        << "the tube is built whatever the check found";
}

// Each later case changes one field of the first, so a failure points at that condition. The flags
// 6 are 7 without the lowest bit, which switches the maximum length check. The case name becomes
// part of the test name, so it must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Limits, OmRcBarDefinitionBarLimits,
    testing::Values(BarLimitCase{"LongerThanTheStandardAllows", 6.0, 7, true, true,
                                 Acad::eAboveMaxBarLength},
                    BarLimitCase{"WithinTheLimit", 4.0, 7, true, true, Acad::eOk},
                    BarLimitCase{"MaximumLengthCheckOff", 6.0, 6, true, true, Acad::eOk},
                    BarLimitCase{"NoCheckAsked", 6.0, 7, true, false, Acad::eOk},
                    BarLimitCase{"NoLimitForTheDiameter", 6.0, 7, false, true, Acad::eOk}),
    [](const testing::TestParamInfo<BarLimitCase>& info) { return info.param.name; });

TEST_F(OmRcBarDefinitionGeometryChecks, RebuildWithCheckReportsShortSegments) {
    VxDataBar* settings = currentDataBar();
    ASSERT_NE(settings, nullptr);
    // The settings object outlives this test, so the old minimum is kept and put back at the end.
    // The loop uses EXPECT and not ASSERT, as an early return would skip the restoring line.
    const double previousMinimum = settings->values[VxDataBar::kMinSegmentLength];
    struct Case {
        const char* name;
        double minimum;
        double bendRadius;
        Acad::ErrorStatus status;
    };
    const Case cases[] = {
        {"BelowTheMinimumSegment", 0.15, 0.0, Acad::eBelowMinSegment},
        {"ShorterThanItsBendTangents", 0.0, 0.06, Acad::eSegmentShorterThanBends},
        {"LongEnough", 0.05, 0.04, Acad::eOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings->values[VxDataBar::kMinSegmentLength] = c.minimum;
        auto definition = makeDefinition({{0, 0.2, 0}, {0, 0, 0}, {0.1, 0, 0}, {0.1, 0.2, 0}});
        definition->diameter = 0.012;
        definition->vertices->at(1)->bendRadius = c.bendRadius;
        definition->vertices->at(2)->bendRadius = c.bendRadius;
        EXPECT_EQ(definition->rebuildGeometry(true, false), c.status);
    }
    settings->values[VxDataBar::kMinSegmentLength] = previousMinimum;
}

// An arc takes three vertices but counts as one segment, so these five vertices make segments 0 to
// 2 and segment 3 is outside. The arc through (1, 0), (2, 1) and (3, 0) is a half circle of radius
// 1, of length π. A stored length that has not been computed yet answers 0, which differs from the
// -1 for a segment that does not exist.
TEST(OmRcBarDefinitionGeometry, SegmentLengthAnswersMinusOneOutsideTheChain) {
    auto definition = makeDefinition({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 0, 0}, {4, 0, 0}}, {1});
    struct Case {
        int segment;
        bool stored;
        double length;
    };
    const AcGeCircArc3d arc({1, 0, 0}, {2, 1, 0}, {3, 0, 0});
    const Case cases[] = {
        {0, false, 1.0},   {1, false, (arc.endAng() - arc.startAng()) * arc.radius()},
        {2, false, 1.0},   {3, false, -1.0},
        {-1, false, -1.0}, {1, true, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(definition->getSegmentLength(c.segment, c.stored, -1), c.length, 1e-12)
            << c.segment << (c.stored ? " stored" : " measured");
    // Two stored entries are enough to reach segment 1, whose negative value must not be passed on
    // as a length.
    definition->segmentLengths.append(0.5);
    definition->segmentLengths.append(-0.2);
    EXPECT_EQ(definition->getSegmentLength(1, true, -1), -1.0) << "a negative stored length";
}

/// A variable definition whose variants move the last vertex along the bar.
std::unique_ptr<OmRcBarDefinition> variableBar(std::initializer_list<AcGeVector3d> lastOffsets) {
    auto definition = makeDefinition({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    // Vertex 2 ends segment 1, so the variants change that segment only and segment 0 stays 1.0 in
    // each of them. An offset of zero still makes a variant, one equal to the base shape.
    omrc::test::addVariantsMoving(*definition, /*vertex=*/2, lastOffsets);
    return definition;
}

// Segment 1 measures 1.0 in the first variant and 1.5 in the second, hence the refusal; segment 0
// is the same in both. A single variant has nothing to differ from, and a definition without
// variants is an invalid request, not a constant segment.
TEST_F(OmRcBarDefinitionGeometryChecks, SegmentConstantComparesWithTheFirstVariant) {
    struct Case {
        const char* name;
        std::unique_ptr<OmRcBarDefinition> definition;
        int segment;
        Acad::ErrorStatus status;
    };
    Case cases[] = {
        {"SingleVariant", variableBar({{0, 0.5, 0}}), 1, Acad::eOk},
        {"VariantsMoveTheSegment", variableBar({{0, 0, 0}, {0, 0.5, 0}}), 1, Acad::eProductRefused},
        {"VariantsKeepTheSegment", variableBar({{0, 0, 0}, {0, 0.5, 0}}), 0, Acad::eOk},
        {"NotVariable", makeDefinition({{0, 0, 0}, {1, 0, 0}}), 0, Acad::eInvalidInput},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.definition->checkSegmentConstant(c.segment), c.status);
    }
    auto definition = variableBar({{0, 0, 0}, {0, 0.5, 0}});
    // Variants are numbered from 0: variant 1 gives 1.0 + 0.5 = 1.5, and 2 is already past the
    // end.
    EXPECT_NEAR(definition->getSegmentLength(1, false, 1), 1.5, 1e-12);
    EXPECT_EQ(definition->getSegmentLength(1, false, 2), -1.0) << "no such variant";
}

TEST_F(OmRcBarDefinitionGeometryChecks, DamagedChainsGiveStatusesNotFaults) {
    // Chains as a damaged record may hold them: each operation must answer
    // without reading outside the chain, whatever it answers.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::unique_ptr<OmRcBarDefinition> definition;
    };
    // The chains cover arcs that overlap or run past the last vertex, legs of zero length that
    // have no direction, coordinates that are infinite or not numbers, and a closed chain with a
    // single leg.
    Case cases[] = {
        {"EveryVertexOpensAnArc",
         makeDefinition({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}, {0, 1, 2, 3})},
        {"ArcMarksOnTheLastTwo", makeDefinition({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {1, 2})},
        {"AllPointsEqual", makeDefinition({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}})},
        {"InfiniteCoordinates", makeDefinition({{0, 0, 0}, {inf, 0, 0}, {inf, inf, 0}})},
        {"NotANumber", makeDefinition({{0, 0, 0}, {nan, 1, 0}, {2, nan, 0}, {3, 3, nan}}, {1})},
        {"ClosedPair", makeDefinition({{0, 0, 0}, {1, 0, 0}})},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        OmRcBarDefinition& definition = *c.definition;
        // Face measuring, closing, all three steps, a hook and the offsets and radii on each
        // vertex are switched on together, so that the damaged points pass through as many of the
        // calculations as possible.
        definition.diameter = 0.02;
        definition.measuredOnAxis = 0;
        definition.closure = 0;
        definition.effectiveClosure = 0;
        definition.segmentStep = 0.01;
        definition.arcStep = 0.01;
        definition.totalStep = 0.05;
        definition.ends[0] = hookedEnd(/*requestedLength=*/0.1, /*hookFactor=*/2.0, /*angle=*/1.0);
        for (OmRcBarVertex* vertex : *definition.vertices) {
            vertex->offsetDirection = {0, 1, 0};
            vertex->offsetLength = 0.1;
            vertex->bendRadius = 0.05;
        }

        // The status is deliberately not checked; it differs from chain to chain, and the test
        // asks only that the call returns.
        definition.rebuildGeometry(/*check=*/true, /*lengthsOnly=*/false);
        AcGePoint3dArray points;
        // The loop goes one segment beyond the chain on each side, so the index checks are tested
        // as well as the valid segments.
        for (int segment = -1; segment <= definition.getSegmentCount(); ++segment)
            definition.getSegmentPoints(segment, points);
        checkSegmentLengths(definition, /*drawn=*/true, /*vertex=*/nullptr, /*segment=*/nullptr);
        AcGePoint3d point(1, 1, 0);
        definition.getClosestPoint(/*segment=*/-1, point, /*segmentOut=*/nullptr);
        definition.getLength(/*stored=*/true, /*withEnds=*/true, /*byVariant=*/false,
                             /*variant=*/0);
        OmRcBarVertexArray copy;
        // The null arguments here and in the calls around it are outputs the caller does not want,
        // and have to be accepted on a damaged chain too.
        definition.getShapeCopy(copy, /*startVector=*/nullptr, /*endVector=*/nullptr,
                                /*startValue=*/nullptr, /*endValue=*/nullptr, /*closure=*/nullptr);
        definition.moveToOrigin(nullptr);
        definition.removeRedundantVertices(/*segment=*/nullptr, /*vertex=*/nullptr);
        EXPECT_GE(definition.getSegmentCount(), 0);
    }
}

} // namespace
