// The summary's description as the summary lays it out: its label split into
// two lines at the last backslash, moved further out when a segment text
// stands in its first place, turned along the placement in angle mode 2, and
// put on the layers the layer manager answers for the keywords.
#include "summary/Korvane.h"

#include "core/VxDataItemingBar.h"
#include "description/OmShBarDescription.h"
#include "summary/SummaryParameters.h"
#include "tests/bar/BarDrawing.h"

#include "host/db/AcDbSymbolTable.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGeVector3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

namespace {

using omrc::test::BarDrawing;

// Pi/6 in radians to thirteen decimals; the rounding is far below the 1e-9 tolerance of the angle
// checks.
constexpr double kThirtyDegrees = 0.5235987755983;

// Each test starts from the same unplaced outline, and the tests then change the summary's public
// fields directly before asking for a description.
class KorvaneDescriptionLayoutTest : public testing::Test {
protected:
    KorvaneDescriptionLayoutTest() {
        summary.textHeight = 1.0;
        summary.baseDirection = AcGeVector3d::kXAxis;
        // The outline spans x 0 to 10 and y 0 to 4, so a description below it has a negative y.
        // Each vertex has its own bulge, and zero makes the segment straight.
        summary.vertices = {{0, 0, 0}, {10, 0, 0}, {10, 4, 0}};
        summary.bulges = {0, 0, 0};
    }

    /// Makes the summary's description in angle mode `mode`.
    void createDescription(Adesk::Int32 mode) {
        // The old description goes first, so the null check at the end shows that this call made a
        // new one.
        summary.description.reset();
        SummaryParameters parameters;
        parameters.descriptionAngleMode = mode;
        parameters.descriptionAngle = 0.0;
        double size[2] = {0.0, 0.0};
        // The id must be a real record: the layer test later compares against it and rejects a
        // null id.
        const AcDbObjectId layer = AcDbSymbolTable::lookUpRecord(drawing.db.layerTableId(), L"0");
        ASSERT_EQ(
            summary.createDescription(&parameters, &settings, 0.0, size, &layer, &layer, &layer),
            Acad::eOk);
        ASSERT_NE(summary.description, nullptr);
    }

    /// The description's lines after its bubble texts.
    std::vector<std::wstring> descriptionLines() const {
        std::vector<std::wstring> lines;
        const OmShBarDescription& description = *summary.description;
        // The bubble texts fill the first bubbleTextCount entries and the label follows. With a
        // count of 1 and a length of 3, entries 1 and 2 are returned.
        for (int i = description.bubbleTextCount; i < description.templateLines.length(); ++i)
            lines.emplace_back(description.templateLines.at(i).getText());
        return lines;
    }

    // Declared first and so destroyed last: the drawing outlives the settings and the summary.
    BarDrawing drawing;
    VxDataItemingBar settings;
    Korvane summary;
};

TEST_F(KorvaneDescriptionLayoutTest, TheLabelSplitsAtItsLastBackslash) {
    struct Case {
        const wchar_t* label;
        std::vector<std::wstring> lines;
    };
    // In the third label, 12\x\300, the first backslash stays as ordinary text in the first line
    // and the second one is dropped at the split.
    const Case cases[] = {
        {L"12 x 300", {L"12 x 300"}},
        {L"12\\x 300", {L"12", L"x 300"}},
        {L"12\\x\\300", {L"12\\x", L"300"}},
    };
    for (const Case& c : cases) {
        // The trace needs narrow characters; copying them one by one is enough for these plain
        // ASCII labels.
        SCOPED_TRACE(std::string(c.label, c.label + std::wcslen(c.label)));
        std::wcsncpy(summary.labelTemplate, c.label, Korvane::kTemplateLength - 1);
        summary.isBaseDefinition = true;
        createDescription(1);
        // Whole lists are compared, so an extra or a missing line fails too.
        EXPECT_EQ(descriptionLines(), c.lines);
    }
}

TEST_F(KorvaneDescriptionLayoutTest, ASegmentTextInTheFirstPlaceMovesTheDescriptionFurtherOut) {
    createDescription(0);
    // A copy, not a reference, because the next createDescription destroys the description it is
    // read from.
    const AcGePoint3d first = summary.description->position;
    ASSERT_LT(first.y, 0.0) << "below the figure";

    // A text standing where the description went, in the texts' own lists.
    summary.texts = {L"100"};
    summary.textPositions = {first};
    summary.textDirections = {AcGeVector3d::kXAxis};
    // Shows that the text really blocks the first place; otherwise the second run would have
    // nothing to avoid.
    ASSERT_TRUE(summary.textsOverlapDescription());
    // The arguments are the same as before, so a different place can come only from the added
    // text.
    createDescription(0);
    const AcGePoint3d second = summary.description->position;
    EXPECT_LT(second.y, first.y) << "further below the figure";
    EXPECT_FALSE(summary.textsOverlapDescription());
}

TEST_F(KorvaneDescriptionLayoutTest, AngleModeTwoTurnsTheDescriptionAlongThePlacement) {
    // createDescription passes a description angle of zero, so the thirty degrees expected below
    // must come from this rotation.
    summary.placement = AcGeMatrix3d::rotation(kThirtyDegrees, AcGeVector3d::kZAxis);
    createDescription(2);
    EXPECT_NEAR(OmShDescription::readableTextAngle(*summary.description), kThirtyDegrees, 1e-9)
        << "made in mode 2";

    // Turned back to zero so that the second check cannot pass on the angle left from creation.
    summary.description->setAngle(0.0);
    SummaryParameters record;
    record.descriptionAngleMode = 2;
    // The mask has the mode's bit cleared and the others set, yet the mode must take effect: a
    // cleared bit marks the field to exchange.
    record.changeMask = ~SummaryParameters::kDescriptionAngleModeBit;
    ASSERT_EQ(summary.setParameters(&record), Acad::eOk);
    EXPECT_NEAR(OmShDescription::readableTextAngle(*summary.description), kThirtyDegrees, 1e-9)
        << "exchanged in mode 2";
}

TEST_F(KorvaneDescriptionLayoutTest, LayerKeywordsApplyOnlyWhereTheLayerManagerAnswers) {
    struct Case {
        const wchar_t* keyword;
        const wchar_t* layer; // null: the layer stays
    };
    const Case cases[] = {
        {L"LABELS", L"RC8_LABELS"},
        {L"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keyword, c.keyword + std::wcslen(c.keyword)));
        createDescription(1);
        // Read after creation and before the exchange; this is the layer expected when the case
        // names none.
        const AcDbObjectId kept = summary.description->layerId();
        SummaryParameters record;
        SummaryParameters::copyKeyword(c.keyword, record.descriptionLayerKeyword);
        record.changeMask = ~SummaryParameters::kDescriptionLayerKeywordBit;
        ASSERT_EQ(summary.setParameters(&record), Acad::eOk);
        AcDbObjectId descriptionLayer, lineLayer, bubbleTextLayer, textLayer;
        summary.description->getLayers(&descriptionLayer, &lineLayer, &bubbleTextLayer,
                                       &textLayer);
        // Looked up after the exchange, so that a layer added during it would be found as well.
        const AcDbObjectId expected =
            c.layer != nullptr ? AcDbSymbolTable::lookUpRecord(drawing.db.layerTableId(), c.layer)
                               : kept;
        // Two null ids would compare equal, so a missing layer must stop the test here.
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(descriptionLayer, expected);
        // The layer is read both through getLayers and from the entity itself, and the two must
        // agree.
        EXPECT_EQ(summary.description->layerId(), expected);
    }
}

} // namespace
