// Oblique labels, their leg texts and segment texts of summary figures.
#include "summary/SummaryLabelLayout.h"

#include "core/UnitsAndInputs.h"
#include "summary/VariableLengthList.h"
#include "tests/support/SummaryBaseModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Checks how slanted segments of a figure get their right-angled legs and texts.
// computeObliqueLabelDirections chooses the labelled segments and the axis of the first leg, and
// buildObliqueLabels turns such choices into corners and two texts per label. readingDirection and
// addSegmentText settle which way, and on which side, a text reads. Outlines from outlineOf have
// segments 10 long, so leg lengths are 10 times a cosine or sine.
constexpr double kDegree = std::numbers::pi / 180.0;

AcGePoint3d polar(const AcGePoint3d& from, double length, double degrees) {
    return from +
           AcGeVector3d(std::cos(degrees * kDegree), std::sin(degrees * kDegree), 0) * length;
}

/// The outline of straight segments with the given directions, 10 long each.
std::vector<AcGePoint3d> outlineOf(std::initializer_list<double> degrees) {
    // The start point comes first, so n directions give n + 1 points: {0, 30} gives (0, 0), (10,
    // 0) and (18.66, 5).
    std::vector<AcGePoint3d> points = {AcGePoint3d(0, 0, 0)};
    for (double angle : degrees)
        points.push_back(polar(points.back(), /*length=*/10.0, angle));
    return points;
}

// Reduces the records to the indexes of the labelled ones, counted from 0, so a case can state its
// expected labels as one short list.
std::vector<int> labelledSegments(const ObliqueLabelDirections& directions) {
    std::vector<int> labelled;
    for (size_t i = 0; i < directions.size(); ++i)
        if (directions[i]->isLabelled())
            labelled.push_back(static_cast<int>(i));
    return labelled;
}

TEST(SummaryLabelLayout, ObliqueSegmentsAreLabelledAlongTheReferenceAxes) {
    struct Case {
        const char* name;
        std::vector<AcGePoint3d> points;
        std::vector<double> bulges;
        // These take the label off the first or the last record. With {60, 100, 0} the third
        // segment is the reference and 0 and 1 are labelled; clearFirst leaves just 1.
        bool clearFirst, clearLast;
        size_t records;
        std::vector<int> labelled;
    } cases[] = {
        {"one straight segment", outlineOf({0, 30}), {0, 0.5}, false, false, 2, {}},
        {"all square to each other", outlineOf({0, 90, 180, 270}), {}, false, false, 4, {}},
        {"two segments: the one off the world axes", outlineOf({0, 30}), {}, false, false, 2, {1}},
        // Three tied segments: the horizontal first one is the reference...
        {"a horizontal first segment", outlineOf({0, 60, 100}), {}, false, false, 3, {1, 2}},
        // ...else a horizontal third one, else the middle one.
        {"a horizontal third segment", outlineOf({60, 100, 0}), {}, false, false, 3, {0, 1}},
        {"no horizontal end", outlineOf({60, 100, 20}), {}, false, false, 3, {0, 2}},
        {"the first record kept clear", outlineOf({60, 100, 0}), {}, true, false, 3, {1}},
        // The list ends at the last straight segment, which clear-last
        // clears; the middle of three tied segments is the reference.
        {"an outline ending in an arc",
         outlineOf({0, 60, 100, 200}),
         {0, 0, 0, 0.4},
         false,
         true,
         3,
         {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObliqueLabelDirections directions;
        computeObliqueLabelDirections(c.points, c.bulges, AcGeVector3d::kXAxis, &directions,
                                      c.clearFirst, c.clearLast);
        EXPECT_EQ(directions.size(), c.records);
        // In the arc case the straight segments run at 0, 60 and 100 degrees: the middle one is
        // the reference, clearLast drops index 2, and index 0 remains.
        EXPECT_EQ(labelledSegments(directions), c.labelled);
    }
}

TEST(SummaryLabelLayout, TheLabelAxisIsChosenByTheNeighbours) {
    // A rectangle with a slanted top-right corner: the vertical side is the
    // reference, and the slanted segment's first leg runs up to the corner
    // outside the figure.
    const std::vector<AcGePoint3d> points = {
        {0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {10, 15, 0}, {0, 15, 0}};
    ObliqueLabelDirections directions;
    computeObliqueLabelDirections(points, {}, AcGeVector3d::kXAxis, &directions,
                                  /*clearFirst=*/false, /*clearLast=*/false);
    ASSERT_EQ(labelledSegments(directions), std::vector<int>{2});
    // Going up by 5 from (20, 10) puts the corner at (20, 15), off the figure; a first leg along X
    // would put it at (10, 10), inside.
    EXPECT_EQ(directions[2]->direction, AcGeVector3d(0, 1, 0));
    // A record without a label still carries a direction, so the flag has to be read first.
    EXPECT_EQ(directions[0]->direction, AcGeVector3d(1, 0, 0)); // the default

    // Two segments: the slanted one runs along the world axis away from the
    // other segment.
    ObliqueLabelDirections two;
    computeObliqueLabelDirections(outlineOf({0, 30}), {}, AcGeVector3d::kXAxis, &two,
                                  /*clearFirst=*/false, /*clearLast=*/false);
    EXPECT_EQ(two[1]->direction, AcGeVector3d(1, 0, 0));
}

TEST(SummaryLabelLayout, LegsBetweenParallelNeighboursAreCorrectedByTheDiameter) {
    omrc::test::SummaryBaseModule baseModule;
    UnitsAndInputs units;
    const std::vector<AcGePoint3d> points = outlineOf({0, 30, 0});
    const double lengths[] = {10, 10, 10};
    ObliqueLabelDirections directions;
    // The records are made by hand, which keeps this test apart from the choice of directions: the
    // middle one is flagged and its first leg keeps the default X axis.
    appendDefaultObliqueLabelDirections(/*count=*/3, &directions);
    directions[1]->flags = ObliqueLabelDirection::kLabelled;
    AcGiTextStyle style;
    style.setTextSize(2.0);

    struct Case {
        const char* name;
        bool onAxis;
        const wchar_t* first;
        const wchar_t* second;
    } cases[] = {
        {"lengths on the axis", true, L"8.660", L"5.000"},
        {"lengths outside the bar", false, L"7.794", L"5.866"},
    };
    // The 30 degree segment has legs of 10 cos 30 = 8.660 and 10 sin 30 = 5.000. With lengths
    // outside the bar, the first loses and the second gains 0.866, which is cos 30 times the
    // diameter of 1: 7.794 and 5.866.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObliqueLabels labels;
        SummaryTextList texts;
        // A text already in the list takes index 0, so the label must store 1 and 2: its indexes
        // count from the start of the shared list.
        texts.append(L"before", AcGePoint3d(), AcGeVector3d::kXAxis, /*flag=*/0);
        buildObliqueLabels(&units, kFigureLengthUnit, lengths, points, directions, &labels,
                           AcGeVector3d::kXAxis, style, /*gap=*/0.5, &texts, c.onAxis,
                           /*diameter=*/1.0,
                           /*variableLengths=*/nullptr);

        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0]->firstTextIndex, 1);
        EXPECT_EQ(labels[0]->secondTextIndex, 2);
        EXPECT_EQ(labels[0]->segmentIndex, 1);
        EXPECT_TRUE(
            labels[0]->corner.isEqualTo(AcGePoint3d(10 + 10 * std::cos(30 * kDegree), 0, 0)));
        ASSERT_EQ(texts.strings.size(), 3u);
        EXPECT_EQ(texts.strings[1], c.first);
        EXPECT_EQ(texts.strings[2], c.second);
        EXPECT_EQ(texts.flags.size(), 3u);
    }

    // A variable segment takes its X labels instead.
    VariableLengthList variable;
    variable.append(/*minimum=*/0, /*maximum=*/0, /*group=*/0);
    variable.append(/*minimum=*/10, /*maximum=*/10, /*group=*/0);
    variable.append(/*minimum=*/8, /*maximum=*/12, /*group=*/1);
    // Flags the one segment that has a label here, so both of its measured lengths give way to
    // names.
    variable.setFlag(/*segment=*/1, /*value=*/1);
    ObliqueLabels labels;
    SummaryTextList texts;
    buildObliqueLabels(&units, kFigureLengthUnit, lengths, points, directions, &labels,
                       AcGeVector3d::kXAxis, style,
                       /*gap=*/0.5, &texts, /*lengthsOnAxis=*/true, /*diameter=*/1.0, &variable);
    EXPECT_EQ(texts.strings, (std::vector<std::wstring>{L"X2", L"X3"}));
}

TEST(SummaryLabelLayout, TextsReadUprightUpTo95DegreesEitherSide) {
    struct Case {
        double degrees;
        bool reversed;
    } cases[] = {{0, false}, {95, false}, {96, true}, {180, true}, {274, true}, {276, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const AcGeVector3d u = polar(AcGePoint3d::kOrigin, /*length=*/1.0, c.degrees).asVector();
        // In these cases 96 to 274 degrees are turned round, while 276 through 0 to 95 are kept.
        // Turning lands a text inside the kept range: 96 becomes 276.
        EXPECT_EQ(readingDirection(AcGeVector3d::kXAxis, u), c.reversed ? -u : u);
    }
}

TEST(SummaryLabelLayout, ASegmentTextSitsOutsideAndReadsUpright) {
    omrc::test::SummaryBaseModule baseModule;
    UnitsAndInputs units;
    AcGiTextStyle style;
    style.setTextSize(2.0);
    // Six characters at 0.6 of the text size 2.0 make 7.2, so a text centred on x = 5 starts at
    // 1.4.
    const double width = 0.6 * 2.0 * 6; // "12.500"
    struct Case {
        const char* name;
        AcGePoint3d start, end, next;
        AcGePoint3d position;
        AcGeVector3d direction;
        // 1 where the text lies below the segment. Its position then drops by gap plus text
        // height, 0.5 + 2.0 = 2.5, where a text above is lifted by the gap alone.
        Adesk::Int32 flag;
    } cases[] = {
        {"left to right, the next segment below",
         {0, 0, 0},
         {10, 0, 0},
         {10, -10, 0},
         {5 - width / 2, 0.5, 0},
         {1, 0, 0},
         0},
        {"left to right, the next segment above: below, moved by the height",
         {0, 0, 0},
         {10, 0, 0},
         {10, 10, 0},
         {5 - width / 2, -2.5, 0},
         {1, 0, 0},
         1},
        {"right to left: reversed, away from the next segment",
         {10, 0, 0},
         {0, 0, 0},
         {0, -10, 0},
         {5 - width / 2, 0.5, 0},
         {1, 0, 0},
         0},
        {"a zero-length segment",
         {3, 3, 0},
         {3, 3, 0},
         {3, 13, 0},
         {3 - width / 2, 3 - 2.5, 0},
         {1, 0, 0},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SummaryTextList texts;
        addSegmentText(&units, kFigureLengthUnit, c.start, c.end, c.next, AcGeVector3d::kXAxis,
                       /*value=*/12.5, style,
                       /*gap=*/0.5, &texts);
        ASSERT_EQ(texts.strings.size(), 1u);
        EXPECT_EQ(texts.strings[0], L"12.500");
        EXPECT_TRUE(texts.positions[0].isEqualTo(c.position));
        // A zero-length segment has no direction of its own, so its text takes the reference axis
        // and is centred on x = 3.
        EXPECT_EQ(texts.directions[0], c.direction);
        EXPECT_EQ(texts.flags[0], c.flag);
    }
}

} // namespace
