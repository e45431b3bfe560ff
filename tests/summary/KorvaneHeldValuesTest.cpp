// What each summary class states it can hold: a summary with the values a
// rebuild and the settings leave holds them all, and each value no drawing
// can draw, save or read back is named in the summary's words, whether the
// summary keeps it, a record it keeps holds it, or a subclass adds it; a
// subclass answers the base's fault first.
#include "summary/Korvane.h"
#include "summary/KorvaneCut.h"
#include "summary/KorvaneRing.h"
#include "summary/KorvaneSpatial.h"
#include "summary/KorvaneSpring.h"
#include "summary/SpatialArc.h"
#include "summary/SpringDimensionRecord.h"
#include "summary/SummaryArcRecord.h"
#include "summary/SummaryLabelRecords.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

/// The values a rebuilt summary of the example's drawing holds: a text 60
/// high at a gap of 24, a bar of 12 and a fillet of 32 mm, an outline, a
/// text of each kind and one record of each list.
template <class Summary> void fill(Summary* summary) {
    // Lengths stand at two scales: the text height and gap are 60 and 24 as drawn, while the
    // diameters are in metres, so 12 mm is 0.012 and 32 mm is 0.032. A case that edits one of them
    // has to keep to that field's scale.
    summary->textHeight = 60.0;
    summary->textWidthFactor = 1.0;
    summary->textOffset = 24.0;
    summary->barDiameter = 0.012;
    summary->filletDiameter = 0.032;
    summary->baseDirection = AcGeVector3d::kXAxis;
    // The outline is two vertices with a bulge for each. The cases below write to vertices[1] and
    // bulges[0], so neither list may get shorter than that.
    summary->vertices = {{1150, -2500, 0}, {1000, -2500, 0}};
    summary->bulges = {0.0, 0.0};
    // One text at index 0 of parallel lists: position, direction, words and, further down,
    // transform. Cases index them without a check, so an empty list here would make the edit
    // itself undefined.
    summary->textPositions = {{1021, -2476, 0}};
    summary->textDirections = {AcGeVector3d::kXAxis};
    summary->texts = {L"150"};
    summary->textMatrices.push_back(
        std::make_unique<AcGeMatrix3d>(AcGeMatrix3d::translation(AcGeVector3d(0, 5, 0))));
    summary->arcDimensions.push_back(std::make_unique<DimensionItem>());
    // The null entry after the real one makes the baseline check cover a list with a gap:
    // heldValueFault has to pass over it and still answer an empty fault.
    summary->arcDimensions.push_back(nullptr);
    summary->labelDirections.push_back(std::make_unique<ObliqueLabelDirection>());
    summary->obliqueLabels.push_back(std::make_unique<ObliqueLabel>());
    summary->arcRecords.push_back(std::make_unique<SummaryArcRecord>());
    summary->placement = AcGeMatrix3d::translation(AcGeVector3d(1150, -2500, 0));
    summary->shownFigures = Korvane::LabelFigures{9.0, 5400.0};
}

// One row of a table. The edit receives the base pointer whichever class was made, so a row for a
// subclass has to cast down to the class its maker returns, or to a base of that class.
struct Case {
    const char* name;
    std::function<void(Korvane*)> edit;
    /// The fault named; empty for a value a summary holds.
    std::wstring fault;
};

// Runs a table against summaries built by make. A fresh one is built for each row, so an edit
// never leaks into the next row and the order of the rows does not matter.
void expectFaults(const std::function<std::unique_ptr<Korvane>()>& make,
                  const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Korvane> summary = make();
        // Proves that the fault seen later comes from the edit and not from the starting values.
        // As an ASSERT it leaves this function at once, so a bad baseline stops the whole table.
        ASSERT_EQ(summary->heldValueFault(), L"") << "before the edit";
        c.edit(summary.get());
        // The whole sentence is compared, number formatting included: 1e200 has to read 1e+200 and
        // -24.0 has to read -24. Changing the wording in a summary class means changing these
        // rows.
        EXPECT_EQ(summary->heldValueFault(), c.fault);
    }
}

std::unique_ptr<Korvane> filledSummary() {
    auto summary = std::make_unique<Korvane>();
    fill(summary.get());
    return summary;
}

TEST(KorvaneHeldValues, EachValueNoDrawingHoldsIsNamedAndTheValuesOfADrawingHold) {
    // Finite, so the rows test the limit on size and not infinity or NaN, yet its square, 1e400,
    // is past the range of a double.
    const double huge = 1e200;
    // Two rows depend on values set elsewhere. The wide character is judged by the product, 60
    // times 1e149 giving 6e+150, so changing the height in fill changes that text. The version row
    // adds 1 to kCurrentVersion and expects 10, so raising the constant, now 9, needs a new text
    // there.
    expectFaults(
        filledSummary,
        {
            {"a text height of 0", [](Korvane* s) { s->textHeight = 0.0; },
             L"its text height 0 is not above 0"},
            {"a width factor below 0", [](Korvane* s) { s->textWidthFactor = -1.0; },
             L"its text width factor -1 is not above 0"},
            {"a character 1e151 wide", [](Korvane* s) { s->textWidthFactor = 1e149; },
             L"its text height times width factor 6e+150 is beyond the drawing's reach"},
            {"a gap below 0", [](Korvane* s) { s->textOffset = -24.0; },
             L"its text gap -24 is below 0"},
            {"a bar diameter beyond reach", [&](Korvane* s) { s->barDiameter = huge; },
             L"its bar diameter 1e+200 is beyond the drawing's reach"},
            {"a later version", [](Korvane* s) { s->version = Korvane::kCurrentVersion + 1; },
             L"its data version 10 is newer than this program reads"},
            {"an opening count below 0", [](Korvane* s) { s->openingCount2 = -1; },
             L"its second opening count -1 is not from 0 to 2147483647"},
            {"a base direction of no length", [](Korvane* s) { s->baseDirection = {}; },
             L"its base direction has no length"},
            {"a point of the outline at 1e200", [&](Korvane* s) { s->vertices[1].x = huge; },
             L"its outline vertex is beyond the drawing's reach"},
            {"a bulge beyond reach", [&](Korvane* s) { s->bulges[0] = huge; },
             L"its outline bulge 1e+200 is beyond the drawing's reach"},
            {"a text at 1e200", [&](Korvane* s) { s->textPositions[0].y = -huge; },
             L"its text position is beyond the drawing's reach"},
            {"a text's transform beyond reach",
             [&](Korvane* s) { (*s->textMatrices[0])(1, 3) = huge; },
             L"its text transform entry 1e+200 is beyond the drawing's reach"},
            {"a placement beyond reach", [&](Korvane* s) { s->placement(0, 3) = huge; },
             L"its placement entry 1e+200 is beyond the drawing's reach"},
            {"a placement of no scale",
             [](Korvane* s) { s->placement = AcGeMatrix3d::scaling(0.0); },
             L"its placement's scale 0 is not above 0"},
            {"a labelled segment of no direction",
             [](Korvane* s) {
                 // The flag is needed for the fault: the same empty direction on an unlabelled
                 // record is accepted by a later row. Both statements therefore belong to this
                 // edit.
                 s->labelDirections[0]->flags = ObliqueLabelDirection::kLabelled;
                 s->labelDirections[0]->direction = {};
             },
             L"its oblique label's direction has no length"},
            {"a label's corner at 1e200", [&](Korvane* s) { s->obliqueLabels[0]->corner.x = huge; },
             L"its oblique label's corner is beyond the drawing's reach"},
            {"a radius mark's stroke below 0", [](Korvane* s) { s->arcDimensions[0]->offset = -1; },
             L"its radius mark's stroke -1 is below 0"},
            {"a bend annotation wider than round",
             [](Korvane* s) { s->arcRecords[0]->ratio = 2.0; },
             L"its bend annotation's ratio 2 is not from 0 to 1"},
            // The figures of the label come from the formworks' element
            // counts: four bars of 1e149 elements.
            {"a label counting 4e149 bars",
             [](Korvane* s) {
                 // 4e149 is a whole number as a double, so it is the upper limit of 2147483647
                 // that turns it down and not the test for fractions.
                 s->shownFigures = Korvane::LabelFigures{4e149, 5400.0};
             },
             L"its label's count of bars 4e+149 is no whole number from 0 to 2147483647"},
            {"a label counting a part of a bar",
             [](Korvane* s) {
                 s->shownFigures = Korvane::LabelFigures{2.5, 5400.0};
             },
             L"its label's count of bars 2.5 is no whole number from 0 to 2147483647"},
            {"a label's length beyond reach",
             [](Korvane* s) {
                 s->shownFigures = Korvane::LabelFigures{1.0, 5.4e152};
             },
             L"its label's length 5.4e+152 is beyond the drawing's reach"},
            // Values a drawing holds.
            {"a gap and fillet of 0",
             [](Korvane* s) {
                 s->textOffset = 0.0;
                 s->filletDiameter = 0.0;
             },
             L""},
            {"an unlabelled segment of no direction",
             [](Korvane* s) { s->labelDirections[0]->direction = {}; }, L""},
            {"a spatial bend's annotation squeezed flat",
             [](Korvane* s) {
                 // The ratio's range of 0 to 1 includes 0, and a radius of -2 draws no fault. The
                 // row with a ratio of 2 tries the other end of the range.
                 s->arcRecords[0]->ratio = 0.0;
                 s->arcRecords[0]->radius = -2.0;
             },
             L""},
            {"a text of no direction", [](Korvane* s) { s->textDirections[0] = {}; }, L""},
            {"a label counting no bars yet",
             [](Korvane* s) {
                 s->shownFigures = Korvane::LabelFigures{0.0, 0.0};
             },
             L""},
            {"a label counting the most bars",
             [](Korvane* s) {
                 s->shownFigures = Korvane::LabelFigures{Korvane::kMostShownBars, 0.0};
             },
             L""},
            {"a summary read back, its label not built",
             [](Korvane* s) { s->shownFigures.reset(); }, L""},
            {"opening counts and angles",
             [](Korvane* s) {
                 s->openingCount1 = 3;
                 s->openingAngle1 = -7.0;
             },
             L""},
        });
}

TEST(KorvaneHeldValues, EachSubclassNamesItsOwnValuesAfterTheSummarys) {
    const double huge = 1e200;
    // The maker returns a pointer to the subclass, which std::function converts to a pointer to
    // Korvane. The object stays a ring, which is what makes the casts in the rows below valid.
    const auto ring = [] {
        auto summary = std::make_unique<KorvaneRing>(AcDbObjectId::kNull);
        fill(summary.get());
        summary->diameter = 0.5;
        return summary;
    };
    expectFaults(ring, {
                           {"the summary's own fault first",
                            [](Korvane* s) {
                                // Both values are wrong, and only the base's answer may come back.
                                // A subclass that reported its diameter before asking Korvane
                                // would fail this row.
                                s->textHeight = 0.0;
                                static_cast<KorvaneRing*>(s)->diameter = -1.0;
                            },
                            L"its text height 0 is not above 0"},
                           {"a ring diameter below 0",
                            [](Korvane* s) { static_cast<KorvaneRing*>(s)->diameter = -1.0; },
                            L"its ring diameter -1 is below 0"},
                           {"an X axis of no length",
                            [](Korvane* s) { static_cast<KorvaneRing*>(s)->xAxis = {}; },
                            L"its X axis has no length"},
                           {"a centre at 1e200",
                            [&](Korvane* s) { static_cast<KorvaneRing*>(s)->centrePoint.z = huge; },
                            L"its centre is beyond the drawing's reach"},
                       });
    // The rows cast this object to KorvaneRing as well as to KorvaneSpring, so the ring's rules
    // have to hold through it: the empty Y axis is reported as a fault here too.
    const auto spring = [] {
        auto summary = std::make_unique<KorvaneSpring>(AcDbObjectId::kNull);
        fill(summary.get());
        // Three sections, the last of height 0. A row turns that height to -1 and expects no
        // fault, so a height below 0 counts as a section left out and not as an error.
        summary->heights = {0.3, 0.2, 0.0};
        summary->pitches = {0.05, 0.1, 0.0};
        summary->dimensions.push_back(std::make_unique<SpringDimensionRecord>(
            AcGePoint3d(0, 0, 0), AcGePoint3d(0, 0.3, 0), AcGePoint3d(-0.1, 0, 0)));
        return summary;
    };
    expectFaults(
        spring, {
                    {"a ring's fault", [](Korvane* s) { static_cast<KorvaneRing*>(s)->yAxis = {}; },
                     L"its Y axis has no length"},
                    {"a pitch beyond reach",
                     [&](Korvane* s) { static_cast<KorvaneSpring*>(s)->pitches[1] = huge; },
                     L"its section pitch 1e+200 is beyond the drawing's reach"},
                    {"a dimension's text offset beyond reach",
                     [&](Korvane* s) {
                         static_cast<KorvaneSpring*>(s)->dimensions[0]->textOffset.x = huge;
                     },
                     L"its dimension's text offset is beyond the drawing's reach"},
                    {"a section below 0, which is not drawn",
                     [](Korvane* s) { static_cast<KorvaneSpring*>(s)->heights[2] = -1; }, L""},
                });
    const auto spatial = [] {
        auto summary = std::make_unique<KorvaneSpatial>(AcDbObjectId::kNull);
        fill(summary.get());
        summary->arcs.push_back(std::make_unique<SpatialArc>());
        // As with the radius marks, the null after the arc has to be passed over; the ratio row
        // edits arcs[0], the real one.
        summary->arcs.push_back(nullptr);
        return summary;
    };
    expectFaults(spatial,
                 {
                     {"an arc flatter than flat",
                      [](Korvane* s) { static_cast<KorvaneSpatial*>(s)->arcs[0]->ratio = -0.5; },
                      L"its projected arc's ratio -0.5 is not from 0 to 1"},
                     {"a view matrix beyond reach",
                      [&](Korvane* s) { static_cast<KorvaneSpatial*>(s)->viewMatrix(2, 3) = huge; },
                      L"its view matrix entry 1e+200 is beyond the drawing's reach"},
                     {"a view elevation beyond reach",
                      [&](Korvane* s) { static_cast<KorvaneSpatial*>(s)->viewElevation = huge; },
                      L"its view elevation 1e+200 is beyond the drawing's reach"},
                 });
    const auto cut = [] {
        auto summary = std::make_unique<KorvaneCut>();
        fill(summary.get());
        // Index 3 lies inside the allowed range of -1 to 65534. The rows try both sides of the low
        // end: -1 is held and means the cut's own bar, -2 is refused.
        summary->barIndex = 3;
        return summary;
    };
    expectFaults(cut, {
                          {"a bar index below -1",
                           [](Korvane* s) { static_cast<KorvaneCut*>(s)->barIndex = -2; },
                           L"its bar index -2 is not from -1 to 65534"},
                          {"an alignment line ending at 1e200",
                           [&](Korvane* s) { static_cast<KorvaneCut*>(s)->alignLineEnd.y = huge; },
                           L"its alignment line's end is beyond the drawing's reach"},
                          {"the bar cut's own bar",
                           [](Korvane* s) { static_cast<KorvaneCut*>(s)->barIndex = -1; }, L""},
                      });
}

} // namespace
