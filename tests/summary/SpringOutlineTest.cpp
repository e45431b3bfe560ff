// The spring wave, its extents and its dimension items.
#include "summary/SpringOutline.h"

#include "host/db/AcDbPolyline.h"
#include "host/gi/RecordingDraw.h"
#include "tests/support/SummaryBaseModule.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the sine-like wave that stands for a spring, from raw polyline vertices through the drawn
// line and its bounding rectangle to the dimensions placed around it. The tests share one frame: a
// base at (1, 2), a coil diameter of 10, so a swing of 5 to either side, and an axis running up Y.
// Heights and pitches come as parallel arrays, one entry per section, and height divided by pitch
// gives a section's turns. The phase reached by one section carries into the next, which decides
// both where its wave starts and where its pitch is dimensioned.
SpringFrame frame() {
    SpringFrame f;
    f.base = AcGePoint3d(1, 2, 0);
    f.across = AcGeVector3d::kXAxis;
    f.axis = AcGeVector3d::kYAxis;
    f.coilDiameter = 10.0;
    return f;
}

AcGePoint3d vertex(const AcDbPolyline& polyline, unsigned index) {
    AcGePoint3d point;
    polyline.getPointAt(index, point);
    return point;
}

TEST(SpringOutline, OneSectionMakesOneWavePerTurn) {
    const double heights[] = {100.0};
    const double pitches[] = {25.0};
    AcDbPolyline polyline;
    EXPECT_EQ(addSpringVertices(&polyline, heights, pitches, frame(), 32), 1);

    // 100 / 25 = 4 turns of 32 segments, plus the starting vertex. A quarter turn is therefore 8
    // vertices and 25 / 4 = 6.25 of height.
    ASSERT_EQ(polyline.numVerts(), 129u);
    EXPECT_TRUE(vertex(polyline, 0).isEqualTo(AcGePoint3d(1, 2, 0)));
    // The first crest on the across side, a quarter turn up.
    EXPECT_TRUE(vertex(polyline, 8).isEqualTo(AcGePoint3d(1 + 5, 2 + 6.25, 0)));
    EXPECT_TRUE(vertex(polyline, 128).isEqualTo(AcGePoint3d(1, 102, 0), AcGeTol()));
}

TEST(SpringOutline, TheNextSectionCarriesOnTheWaveFromItsSharedVertex) {
    // Two and a half turns, then three turns of another pitch; a section
    // without height between them is left out.
    const double heights[] = {62.5, 0.0, 30.0};
    const double pitches[] = {25.0, 40.0, 10.0};
    AcDbPolyline polyline;
    addSpringVertices(&polyline, heights, pitches, frame(), /*segmentsPerTurn=*/4);

    // The half turn is rounded up for the segment count: 2.5 turns get 3 × 4 = 12 segments, spread
    // over the whole 62.5. The empty section adds no vertex.
    ASSERT_EQ(polyline.numVerts(), 4u * 3 + 1 + 4 * 3 + 1);
    // Each section writes its own start, so the joint appears twice, as the last vertex of one
    // section and the first of the next. Indices after a joint are shifted by one.
    EXPECT_EQ(vertex(polyline, 12), vertex(polyline, 13));
    // The second section starts at phase 2.5: its first quarter turn goes
    // to the far side.
    EXPECT_TRUE(vertex(polyline, 14).isEqualTo(AcGePoint3d(1 - 5, 2 + 62.5 + 2.5, 0)));
}

TEST(SpringOutline, AHeightWithoutItsPitchIsLeftOut) {
    const double heights[] = {100.0, 50.0};
    const double pitches[] = {25.0};
    AcDbPolyline polyline;
    // The result is 2 although only the first section adds vertices, so it can't be read as the
    // number of sections drawn.
    EXPECT_EQ(addSpringVertices(&polyline, heights, pitches, frame(), 32), 2);
    EXPECT_EQ(polyline.numVerts(), 129u);
}

TEST(SpringOutline, TheDrawnWaveFollowsTheCurveDeviation) {
    const double heights[] = {100.0};
    const double pitches[] = {25.0};
    const double twoPitches[] = {25.0, 25.0};
    // Each drawn count is 4 turns times the segments per turn. For the fine case the step is 0.1
    // radian and 2π / 0.1 = 62.8 goes up to 63. Arrays of unequal length draw nothing here,
    // whereas addSpringVertices still takes the sections that have both values.
    struct Case {
        const char* name;
        double deviation;
        std::span<const double> pitches;
        int segments; // -1: nothing drawn
    } cases[] = {
        {"no deviation: 256 per turn", 0.0, pitches, 4 * 256},
        {"a coarse deviation: 4 per turn", 1000.0, pitches, 4 * 4},
        {"a fine one", 5 * 0.01, pitches, 4 * 63}, // ceil(2π / 0.1)
        {"arrays of different lengths", 0.5, twoPitches, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDraw recording;
        recording.settings.deviation = c.deviation;
        drawSpringOutline(&recording.worldDraw(), heights, c.pitches, frame(), /*width=*/0.5);
        const auto plines = recording.primitivesOfKind(RecordedKind::pline);
        if (c.segments < 0) {
            EXPECT_TRUE(plines.empty());
            continue;
        }
        ASSERT_EQ(plines.size(), 1u);
        EXPECT_EQ(plines[0]->pline().numSegs, static_cast<Adesk::UInt32>(c.segments));
    }
}

TEST(SpringOutline, TheExtentsMeasureTheFiguresRectangle) {
    AcGeVector2d extents;
    AcGePoint3d corner;
    // The base is the middle of the figure's lower edge, so the corner lies half a diameter, 5, to
    // its left.
    springOutlineExtents(AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, frame(), /*totalHeight=*/80.0,
                         &extents, &corner);
    EXPECT_EQ(extents, AcGeVector2d(10.0, 80.0));
    EXPECT_EQ(corner, AcGePoint3d(1 - 5, 2, 0));

    SpringFrame turned = frame();
    turned.across = AcGeVector3d::kYAxis;
    turned.axis = -AcGeVector3d::kXAxis;
    // The size is measured along the two given directions, not the frame's own, so width and
    // height swap. The spring now runs from x = 1 down to -79, and the corner moves to that far
    // end.
    springOutlineExtents(AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, turned, /*totalHeight=*/80.0,
                         &extents, &corner);
    EXPECT_EQ(extents, AcGeVector2d(80.0, 10.0));
    EXPECT_EQ(corner, AcGePoint3d(1 - 80, 2 - 5, 0));
}

TEST(SpringOutline, TheListedSectionsChooseTheDimensionItems) {
    omrc::test::SummaryBaseModule baseModule;
    struct Case {
        const char* name;
        double heights[3], pitches[3];
        size_t items;
        double totalOffset; // of the total height's line, in text heights
    } cases[] = {
        {"one section", {100, 0, 0}, {25, 0, 0}, 3, 8},
        {"two sections", {100, 50, 0}, {25, 10, 0}, 5, 12},
        {"three sections", {100, 50, 30}, {25, 10, 5}, 8, 12},
        {"sections 0 and 2", {100, 0, 30}, {25, 0, 5}, 5, 12},
        {"pitches within 0.001 are one section", {100, 50, 0}, {25, 25.0008, 0}, 3, 8},
        {"a section too short to dimension", {100, 0.01, 0}, {25, 10, 0}, 3, 8},
    };
    const double h = 2.0;
    const double k = omrc::test::SummaryBaseModule::kDrawingUnitsPerStored;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnitsAndInputs units;
        SpringDimensions dimensions;
        EXPECT_EQ(buildSpringTurns(&dimensions, c.heights, c.pitches, frame(), h, 1.0, &units), 0);

        ASSERT_EQ(dimensions.items.size(), c.items);
        ASSERT_EQ(dimensions.texts.size(), c.items);
        // Positions in drawing units, texts in stored ones.
        const double total = (c.heights[0] + c.heights[1] + c.heights[2]) * k;
        const SpringDimensionRecord& diameter = *dimensions.items[0];
        // The frame's base stays as given while lengths are scaled: half of the diameter 10
        // becomes 50, so k is 10 here.
        EXPECT_EQ(diameter.firstPoint, AcGePoint3d(1 - 50, 2 + total, 0));
        EXPECT_EQ(diameter.dimensionLinePoint, AcGePoint3d(1 - 50, 2 + total + h, 0));
        EXPECT_EQ(dimensions.texts[0], L"10.000");
        const SpringDimensionRecord& height = *dimensions.items[1];
        EXPECT_EQ(height.secondPoint, AcGePoint3d(1 + 50, 2 + total, 0));
        EXPECT_EQ(height.dimensionLinePoint, AcGePoint3d(1 + 50 + c.totalOffset * h, 2, 0));
        const SpringDimensionRecord& firstPitch = *dimensions.items[2];
        // The first pitch starts at the first crest, a quarter turn up: 250 / 4 = 62.5 above the
        // base, and spans one full turn of 250.
        EXPECT_EQ(firstPitch.firstPoint, AcGePoint3d(1 + 50, 2 + 250.0 / 4, 0));
        EXPECT_EQ(firstPitch.secondPoint, AcGePoint3d(1 + 50, 2 + 250.0 / 4 + 250, 0));
        EXPECT_EQ(dimensions.texts[2], L"25.000");
    }
}

TEST(SpringOutline, EachFurtherPitchSpansATurnFromTheNextCrest) {
    omrc::test::SummaryBaseModule baseModule;
    UnitsAndInputs units;
    SpringDimensions dimensions;
    // Section 0 ends 0.5 into a turn, section 1 at 0.5 + 0.25.
    const double heights[] = {12.5, 22.5, 30};
    const double pitches[] = {5, 10, 6};
    buildSpringTurns(&dimensions, heights, pitches, frame(), /*textHeight=*/1.0, /*scale=*/0.5,
                     &units);

    ASSERT_EQ(dimensions.items.size(), 8u);
    const double s = omrc::test::SummaryBaseModule::kDrawingUnitsPerStored * 0.5;
    // Takes the base's Y of 2 off again, as it is not scaled with the lengths.
    const auto axial = [&](size_t item) { return dimensions.items[item]->firstPoint.y - 2; };
    EXPECT_DOUBLE_EQ(axial(4), (12.5 + 0.75 * 10) * s);      // pitch of section 1
    EXPECT_DOUBLE_EQ(axial(6), (12.5 + 22.5 + 0.5 * 6) * s); // pitch of section 2
    EXPECT_DOUBLE_EQ(axial(7), (12.5 + 22.5) * s);           // height of section 2
    // The text gives the stored sum 12.5 + 22.5 + 30, untouched by the scale of 0.5 that shrinks
    // the positions.
    EXPECT_EQ(dimensions.texts[1], L"65.000");
    EXPECT_EQ(dimensions.texts[7], L"30.000");
}

} // namespace
