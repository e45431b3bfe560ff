// The summary's description put beside the figure: the side its angle calls
// for, the clearance from the figure, the overlap with segment texts and
// moves that keep it in the drawing plane; its label split into two lines at
// the last backslash, a second place further out when a segment text stands
// in the first, the turn along the placement in angle mode 2, and the layers
// the layer manager answers for the keywords.
#include "summary/Korvane.h"

#include "core/VxDataItemingBar.h"
#include "description/OmShBarDescription.h"
#include "summary/SummaryParameters.h"
#include "tests/support/BarDrawing.h"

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

// Pi/2 in radians, used both as an input angle and as the reading angle expected in mode 1.
constexpr double kRightAngle = 1.570796326794895;
constexpr double kThirtyDegrees = 0.5235987755983;

// The outline is 10 by 4 with its lower left corner at the origin, so "below" means a negative y
// and "beyond the end" means x above 10. Tests either attach a ready description with
// giveDescription or let the summary make one.
class KorvaneDescriptionTest : public testing::Test {
protected:
    KorvaneDescriptionTest() {
        summary.textHeight = 1.0;
        summary.baseDirection = AcGeVector3d::kXAxis;
        summary.vertices = {{0, 0, 0}, {10, 0, 0}, {10, 4, 0}};
        summary.bulges = {0, 0, 0};
    }

    // Builds a description without going through the summary's createDescription, so that placing,
    // overlap and moving can be tested on their own. It replaces an earlier description, and its
    // measured size is left in w and h.
    void giveDescription() {
        summary.description = std::make_unique<OmShBarDescription>();
        VxDataItemingBar settings;
        summary.description->initialize(&settings, L"ABCDEF", AcDbObjectId::kNull);
        summary.description->setTextLines(L"ABCDEF", /*second=*/nullptr);
        // The size depends on how the text is measured, so the tests build their expected points
        // from w and h instead of fixed numbers.
        summary.description->getTextSize(&w, &h);
    }

    BarDrawing drawing;
    Korvane summary;
    double w = 0.0;
    double h = 0.0;
};

TEST_F(KorvaneDescriptionTest, SideAndAngleSetTheInsertionPoint) {
    giveDescription();
    // If w equalled h, the half-difference in the expected points would vanish and a wrong
    // centring could go unnoticed.
    ASSERT_GT(w, h);
    struct Case {
        int side;
        double angle;
        AcGePoint3d expected;
    };
    const double size[2] = {10.0, 4.0};
    // The insertion point lies half a text height in from the start of the text and at its
    // mid-height, hence w - h and the 0.5 in the clearance. With w = 6 and h = 1 the two points
    // are (2.5, -0.7) and (9.7, -0.5).
    const Case cases[] = {
        // Below the figure, centred, clearance h (0.5 + 0.2).
        {1, 0.0, {5.0 - 0.5 * (w - h), -0.7 * h, 0.0}},
        // Beyond the far end, turned a right angle, centred across.
        {0, kRightAngle, {10.0 - 1.0 + 0.7 * h, 2.0 - 0.5 * (w - h), 0.0}},
    };
    // Both cases place the same description, so the second result must not depend on where the
    // first one left it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        // The figure's origin and axes are those of the world, so the expected points can be
        // written in plain coordinates.
        summary.placeDescription(size, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                 AcGeVector3d::kYAxis, c.angle, c.side);
        const AcGePoint3d& at = summary.description->position;
        EXPECT_NEAR(at.x, c.expected.x, 1e-9);
        EXPECT_NEAR(at.y, c.expected.y, 1e-9);
    }
}

TEST_F(KorvaneDescriptionTest, SegmentTextsInTheBoxOverlap) {
    struct Case {
        const char* name;
        AcGePoint3d textAt;
        bool extraPosition;
        bool overlaps;
    };
    // The third text lies inside the box like the first, but two positions stand against one text.
    // Lists of unequal length count as no overlap.
    const Case cases[] = {
        {"inside", {0.0, 0.0, 0.0}, false, true},
        {"far away", {50.0, 50.0, 0.0}, false, false},
        {"lists differ", {0.0, 0.0, 0.0}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        giveDescription();
        summary.description->setPosition(AcGePoint3d::kOrigin);
        summary.texts = {L"100"};
        summary.textPositions = {c.textAt};
        if (c.extraPosition)
            summary.textPositions.push_back(c.textAt);
        summary.textDirections = {AcGeVector3d::kXAxis};
        EXPECT_EQ(summary.textsOverlapDescription(), c.overlaps);
    }
    // Without a description there is nothing to overlap, and the call must answer false rather
    // than fail.
    summary.description.reset();
    EXPECT_FALSE(summary.textsOverlapDescription());
}

TEST_F(KorvaneDescriptionTest, MovesStayInTheDrawingPlane) {
    giveDescription();
    summary.description->setPosition(AcGePoint3d(2, 3, 0));
    // The z part of the move is dropped: (2, 3, 0) moved by (1, 1, 5) ends at (3, 4, 0). The call
    // returns 0 when the move is made.
    EXPECT_EQ(summary.moveDescriptionBy(AcGeVector3d(1, 1, 5)), 0);
    const AcGePoint3d& at = summary.description->position;
    EXPECT_DOUBLE_EQ(at.x, 3.0);
    EXPECT_DOUBLE_EQ(at.y, 4.0);
    EXPECT_DOUBLE_EQ(at.z, 0.0);
}

TEST_F(KorvaneDescriptionTest, AngleModeChoosesTheSide) {
    struct Case {
        Adesk::Int32 mode;
        bool beyondTheEnd;
        double angle;
    };
    // Both cases pass a description angle of zero, so the mode alone decides: mode 1 turns the
    // text a right angle and puts it past x = 10, mode 0 leaves it level below y = 0.
    const Case cases[] = {{1, true, kRightAngle}, {0, false, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        summary.description.reset();
        SummaryParameters parameters;
        parameters.descriptionAngleMode = c.mode;
        parameters.descriptionAngle = 0.0;
        VxDataItemingBar settings;
        double size[2] = {0.0, 0.0};
        // A default-constructed id is null; creation must succeed without real layers.
        const AcDbObjectId layer;
        ASSERT_EQ(
            summary.createDescription(&parameters, &settings, 0.0, size, &layer, &layer, &layer),
            Acad::eOk);
        ASSERT_NE(summary.description, nullptr);
        const AcGePoint3d& at = summary.description->position;
        // The text's size is not measured here, so only the side is checked, not the exact
        // distance.
        if (c.beyondTheEnd) {
            EXPECT_GT(at.x, 10.0);
        } else {
            EXPECT_LT(at.y, 0.0);
        }
        EXPECT_NEAR(OmShDescription::readableTextAngle(*summary.description), c.angle, 1e-9);
    }
}

/// Descriptions the summary makes itself, with the default settings, on
/// layer "0".
class KorvaneDescriptionLayoutTest : public KorvaneDescriptionTest {
protected:
    /// Makes the summary's description in angle mode `mode`.
    void createDescription(Adesk::Int32 mode) {
        // Cleared first so that a description left from an earlier call cannot satisfy the null
        // check below.
        summary.description.reset();
        SummaryParameters parameters;
        parameters.descriptionAngleMode = mode;
        parameters.descriptionAngle = 0.0;
        double size[2] = {0.0, 0.0};
        // Unlike the null ids of the angle mode test, this is a real record, which the layer test
        // needs for its comparison.
        const AcDbObjectId layer = AcDbSymbolTable::lookUpRecord(drawing.db.layerTableId(), L"0");
        // Fatal assertions compile only in a function returning void, so the result stays in
        // summary.description instead of being returned.
        ASSERT_EQ(
            summary.createDescription(&parameters, &settings, 0.0, size, &layer, &layer, &layer),
            Acad::eOk);
        ASSERT_NE(summary.description, nullptr);
    }

    // Kept as a member so that one settings object serves repeated createDescription calls within
    // a test.
    VxDataItemingBar settings;
};

TEST_F(KorvaneDescriptionLayoutTest, TheLabelSplitsAtItsLastBackslash) {
    struct Case {
        const wchar_t* label;
        std::vector<std::wstring> lines;
    };
    // Only the last backslash splits, and it is dropped: 12\x\300 becomes 12\x and 300. A label
    // without one stays a single line.
    const Case cases[] = {
        {L"12 x 300", {L"12 x 300"}},
        {L"12\\x 300", {L"12", L"x 300"}},
        {L"12\\x\\300", {L"12\\x", L"300"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label, c.label + std::wcslen(c.label)));
        summary.labelTemplate = c.label;
        summary.isBaseDefinition = true;
        createDescription(1);
        // The lines after the bubble texts.
        const OmShBarDescription& made = *summary.description;
        // The count is asserted before the loop, which would otherwise read past the last template
        // line if a split were missed.
        ASSERT_EQ(made.templateLines.length() - made.bubbleTextCount,
                  static_cast<int>(c.lines.size()));
        for (int i = 0; i < static_cast<int>(c.lines.size()); ++i)
            EXPECT_EQ(made.templateLines.at(made.bubbleTextCount + i).getText(), c.lines[i]);
    }
}

TEST_F(KorvaneDescriptionLayoutTest, ASegmentTextInTheFirstPlaceMovesTheDescriptionFurtherOut) {
    createDescription(0);
    // Copied by value, since the second createDescription destroys the description that holds this
    // position.
    const AcGePoint3d first = summary.description->position;
    ASSERT_LT(first.y, 0.0) << "below the figure";

    // A text standing where the description went, in the texts' own lists.
    summary.texts = {L"100"};
    // Texts, positions and directions get one entry each; with unequal lists the overlap check
    // would answer false and the test would prove nothing.
    summary.textPositions = {first};
    summary.textDirections = {AcGeVector3d::kXAxis};
    ASSERT_TRUE(summary.textsOverlapDescription());
    createDescription(0);
    const AcGePoint3d second = summary.description->position;
    // In mode 0 the description stands below the figure, so further out means a smaller y.
    EXPECT_LT(second.y, first.y) << "further below the figure";
    // Moving out is not enough by itself: the new place must also be clear of the text.
    EXPECT_FALSE(summary.textsOverlapDescription());
}

TEST_F(KorvaneDescriptionLayoutTest, AngleModeTwoTurnsTheDescriptionAlongThePlacement) {
    // The rotation is the only source of an angle here, because the parameters carry a description
    // angle of zero.
    summary.placement = AcGeMatrix3d::rotation(kThirtyDegrees, AcGeVector3d::kZAxis);
    createDescription(2);
    EXPECT_NEAR(OmShDescription::readableTextAngle(*summary.description), kThirtyDegrees, 1e-9)
        << "made in mode 2";

    // Undoes the angle from creation, so the last check depends on setParameters turning the
    // description again.
    summary.description->setAngle(0.0);
    SummaryParameters record;
    record.descriptionAngleMode = 2;
    // Fields are chosen by cleared bits: the complement leaves just the mode's bit at zero.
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
        // Creation sets this layer, and a case without an expected layer must still find it after
        // the exchange.
        const AcDbObjectId kept = summary.description->layerId();
        SummaryParameters record;
        SummaryParameters::copyKeyword(c.keyword, record.descriptionLayerKeyword);
        // Same inverted mask as for the angle mode, now with the keyword's bit cleared.
        record.changeMask = ~SummaryParameters::kDescriptionLayerKeywordBit;
        ASSERT_EQ(summary.setParameters(&record), Acad::eOk);
        AcDbObjectId descriptionLayer, lineLayer, bubbleTextLayer, textLayer;
        summary.description->getLayers(&descriptionLayer, &lineLayer, &bubbleTextLayer, &textLayer);
        // The expected record is fetched after setParameters, so a layer that comes into being
        // during the call is found too.
        const AcDbObjectId expected =
            c.layer != nullptr ? AcDbSymbolTable::lookUpRecord(drawing.db.layerTableId(), c.layer)
                               : kept;
        // Guards the comparisons below against passing on two null ids.
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(descriptionLayer, expected);
        EXPECT_EQ(summary.description->layerId(), expected);
    }
}

} // namespace
