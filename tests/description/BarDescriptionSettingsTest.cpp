// The bar description's text lines and settings: setting up from a record
// and a text, the limits of two bubble texts and two lines, the line kinds,
// the settings round trip between two descriptions, the rectangle marker,
// the layers and the row dimension indices.
#include "description/OmShBarDescription.h"

#include "core/VxDataItemingBar.h"
#include "core/VxDataItemingNet.h"
#include "description/DescriptionClasses.h"
#include "description/OmShBarDescriptionPlain.h"
#include "tests/support/BarDrawing.h"

#include "host/db/AcDbLayerTable.h"
#include "host/db/AcDbLayerTableRecord.h"
#include "host/db/AcDbTextStyleTable.h"
#include "host/db/AcDbTextStyleTableRecord.h"
#include "host/db/ResultBuffers.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

namespace omrc::test {
namespace {

// These tests set up a description directly, through a record or through another description, then
// read its members and stored lines back. The fixture registers the classes before each test and
// owns a drawing, which supplies the text styles and layers where a test needs real ids. Most
// settings pass through a plain record, so the checks also pin how its numbers map to members:
// diameters become radii, heights become vector lengths, and an angle becomes a direction.
class BarDescriptionSettings : public ::testing::Test {
protected:
    // The test framework runs this before each test of the fixture, so both registrations are
    // called repeatedly within one process.
    void SetUp() override {
        registerDescriptionClasses();
        registerDescriptionLookupClasses();
    }

    /// A new text style of that name in the drawing.
    AcDbObjectId addTextStyle(const ACHAR* name) {
        AcDbTextStyleTable* table = nullptr;
        // EXPECT rather than ASSERT, because the fatal macros return without a value and cannot
        // stand in a function that returns an id.
        EXPECT_EQ(acdbOpenObject(table, drawing.db.textStyleTableId(), AcDb::kForWrite), Acad::eOk);
        auto* style = new AcDbTextStyleTableRecord();
        style->setName(name);
        AcDbObjectId id;
        // Once added, the record belongs to the drawing's database, so it is closed and not
        // deleted. The table is closed as well, since an object left open for write cannot be
        // opened again by the code under test.
        EXPECT_EQ(table->add(id, style), Acad::eOk);
        style->close();
        table->close();
        return id;
    }

    // Adds a layer in the same order as addTextStyle: open the table, name the record, add it,
    // close both. The id stays usable after the closes.
    AcDbObjectId addLayer(const ACHAR* name) {
        AcDbLayerTable* table = nullptr;
        EXPECT_EQ(acdbOpenObject(table, drawing.db.layerTableId(), AcDb::kForWrite), Acad::eOk);
        auto* layer = new AcDbLayerTableRecord();
        layer->setName(name);
        AcDbObjectId id;
        EXPECT_EQ(table->add(id, layer), Acad::eOk);
        layer->close();
        table->close();
        return id;
    }

    // Reads the template lines in stored order, bubble texts ahead of text lines. A null text
    // becomes "(none)", because a std::wstring must not be built from a null pointer.
    static std::vector<std::wstring> lines(const OmShBarDescription& description) {
        std::vector<std::wstring> texts;
        for (int i = 0; i < description.templateLines.length(); ++i) {
            const ACHAR* text = description.templateLines.at(i).getText();
            texts.emplace_back(text != nullptr ? text : L"(none)");
        }
        return texts;
    }

    // Built anew with the fixture for each test, so style and layer names cannot collide between
    // tests. Ids taken from it are valid only within that test.
    BarDrawing drawing;
};

TEST_F(BarDescriptionSettings, InitializeSplitsTheTextAtItsFirstBackslash) {
    const struct {
        const ACHAR* text;
        std::vector<std::wstring> lines;
    } cases[] = {
        {L"A\\B\\C", {L"&I", L"A", L"B\\C"}},
        {L"&N&P&S&D1", {L"&I", L"&N&P&S&D1"}},
        {nullptr, {L"&I"}},
    };
    VxDataItemingBar settings;
    settings.frameMode = 1;
    // The record holds a diameter and the description a radius, so 0.8 is expected back as 0.4.
    settings.markerDiameter = 0.8;
    settings.textHeight1 = 0.3;
    settings.widthFactor1 = 0.7;
    for (const auto& c : cases) {
        OmShBarDescription description;
        // The side flag and the old line are set beforehand to show that initialize clears earlier
        // state instead of adding to it.
        description.autoSide = true;
        description.addTextLine(L"old");
        ASSERT_EQ(description.initialize(&settings, c.text, drawing.db.layerTableId()), Acad::eOk);
        EXPECT_EQ(lines(description), c.lines);
        EXPECT_EQ(description.bubbleTextCount, 1);
        // The layer table's id serves merely as a valid id to compare; the description hands back
        // what it was given.
        EXPECT_EQ(description.getDescribedObjectId(), drawing.db.layerTableId());
        EXPECT_FALSE(description.isAutoSide());
        EXPECT_TRUE(description.userSized);
        EXPECT_DOUBLE_EQ(description.bubbleRadius, 0.4);
        EXPECT_DOUBLE_EQ(description.bubbleHeightVector.length(), 0.3);
        EXPECT_EQ(description.bubbleWidthFactor, 0.7);
        // The new bubble text stands centred at (1, 1, 0).
        const AcDbText* text = description.bubbleTexts.last();
        EXPECT_EQ(text->alignmentPoint(), AcGePoint3d(1, 1, 0));
        EXPECT_EQ(text->horizontalMode(), AcDb::kTextCenter);
        EXPECT_EQ(text->verticalMode(), AcDb::kTextVertMid);
    }
}

TEST_F(BarDescriptionSettings, TwoBubbleTextsAndTwoLinesAtMost) {
    OmShBarDescription description;
    // The text line is added before the bubble texts on purpose: bubble texts are still stored in
    // front of it, so the order of calls does not decide the order of kinds.
    EXPECT_TRUE(description.addTextLine(L"line 1"));
    EXPECT_TRUE(description.addBubbleText(L"&I"));
    EXPECT_TRUE(description.addBubbleText(L"&I2"));
    EXPECT_TRUE(description.addTextLine(L"line 2"));
    const std::vector<std::wstring> full = {L"&I", L"&I2", L"line 1", L"line 2"};
    ASSERT_EQ(lines(description), full);
    // A refused add returns false and changes nothing, neither the stored lines nor the number of
    // bubble entities.
    EXPECT_FALSE(description.addBubbleText(L"third"));
    EXPECT_FALSE(description.addTextLine(L"third"));
    EXPECT_EQ(lines(description), full);
    EXPECT_EQ(description.bubbleTexts.length(), 2);

    // Lines are replaced, not for a missing first line.
    description.setTextLines(/*first=*/nullptr, L"x");
    EXPECT_EQ(lines(description), full);
    // With a first line given, a null second removes the old second line. Four stored lines become
    // three, and the bubble texts stay.
    description.setTextLines(L"new", /*second=*/nullptr);
    EXPECT_EQ(lines(description), (std::vector<std::wstring>{L"&I", L"&I2", L"new"}));

    // Clearing keeps the entities; every one of them takes the style's size.
    description.clearTextLines();
    EXPECT_TRUE(lines(description).empty());
    // The count drops to 0 while two entities remain, so bubbleTextCount and bubbleTexts.length()
    // may differ. A loop over the entities must go by the array's length.
    EXPECT_EQ(description.bubbleTextCount, 0);
    EXPECT_EQ(description.bubbleTexts.length(), 2);
    // The text height is carried as the length of this vector. Changing the members is followed by
    // updateTextStyle, which passes height and width factor on to the entities and the height to
    // bubbleStyle.
    description.bubbleHeightVector = AcGeVector3d(0.35, 0, 0);
    description.bubbleWidthFactor = 0.6;
    description.updateTextStyle();
    for (const AcDbText* text : description.bubbleTexts) {
        EXPECT_EQ(text->height(), 0.35);
        EXPECT_EQ(text->widthFactor(), 0.6);
    }
    EXPECT_EQ(description.bubbleStyle.textSize(), 0.35);
}

TEST_F(BarDescriptionSettings, LineKindsTemplateTextAndFirstLines) {
    OmShBarDescription description;
    description.addBubbleText(L"&I");
    description.addTextLine(L"&N");
    description.addTextLine(L"&L1");
    const struct {
        int line;
        int kind;
    } kinds[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 3}, {3, 3}, {4, 4}, {5, 4}};
    for (const auto& c : kinds)
        EXPECT_EQ(description.classifyLine(c.line), c.kind) << c.line;
    description.addBubbleText(L"&I2");
    EXPECT_EQ(description.classifyLine(2), 2);

    // "&N\&L1" is 6 characters: the buffer needs room for its terminator.
    ACHAR buffer[16] = L"untouched";
    // A buffer that is too small is refused and left as it was, whereas getFirstTextLines further
    // down shortens the text to fit.
    EXPECT_EQ(description.getTemplateText(buffer, 6), Acad::eInvalidInput);
    EXPECT_STREQ(buffer, L"untouched");
    EXPECT_EQ(description.getTemplateText(buffer, 7), Acad::eOk);
    // The text lines are joined with the same character at which initialize splits, and the bubble
    // text is left out.
    EXPECT_STREQ(buffer, L"&N\\&L1");

    // A line longer than the caller's buffer is cut to it.
    const std::wstring longLine(400, L'x');
    description.setTextLines(longLine.c_str(), /*second=*/nullptr);
    // The filler shows that the call writes the terminator itself: 300 places hold 299 characters
    // and the closing zero.
    std::vector<ACHAR> first(300, L'?');
    ACHAR second[8] = L"left";
    description.getFirstTextLines(first.data(), /*firstSize=*/300, second, /*secondSize=*/8);
    EXPECT_EQ(std::wstring(first.data()), std::wstring(299, L'x'));
    EXPECT_STREQ(second, L"") << "a missing line leaves its buffer empty";
}

TEST_F(BarDescriptionSettings, RowDimensionIndicesAreCutTo16Bits) {
    OmShBarDescription description;
    // Only the low 16 bits survive, read back as signed: 70000 - 65536 = 4464, while -1 fits and
    // returns unchanged. Indices outside -32768 to 32767 therefore do not round-trip.
    description.setXrecordValues(/*first=*/70000, /*second=*/-1);
    int first = 0;
    int second = 0;
    ASSERT_TRUE(description.getXrecordValues(&first, &second));
    EXPECT_EQ(first, 4464);
    EXPECT_EQ(second, -1);

    resbuf* one = acutNewRb(60);
    one->resval.rint = 5;
    // A record with a single value is not accepted as a pair, so the read answers false. The
    // record keeps its own copy of the chain, which the test still has to release.
    description.indexRecord.setFromRbChain(*one);
    acutRelRb(one);
    EXPECT_FALSE(description.getXrecordValues(&first, &second));
}

TEST_F(BarDescriptionSettings, SettingsTakenFromOneDescriptionGiveAnotherTheSameLook) {
    // The styles must exist in the drawing because the record carries their names, and
    // applySettings has to turn those names back into ids.
    const AcDbObjectId bubbleStyle = addTextStyle(L"BUBBLES");
    const AcDbObjectId lineStyle = addTextStyle(L"LINES");
    OmShBarDescription source;
    source.leaderMode = true;
    source.verticalLeader = true;
    source.leaderExtension = 0.4;
    // The three end marks get different numbers so that a mix-up between them would show.
    source.setCommonEndMark(3);
    source.setAssignedEndMark(4);
    source.setFreeEndMark(6);
    source.setMarkSize(0.05);
    source.userSized = true;
    source.bubbleRadius = 0.45;
    source.lineGap = 0.12;
    // The record stores no direction vector, only an angle. From the X axis to the Y axis it is a
    // quarter turn, hence the expected pi / 2.
    source.baseDirection = AcGeVector3d::kXAxis;
    source.textDirection = AcGeVector3d::kYAxis;
    source.heightVector = AcGeVector3d(0.25, 0, 0);
    source.bubbleHeightVector = AcGeVector3d(0.35, 0, 0);
    source.widthFactor = 0.9;
    source.bubbleWidthFactor = 0.8;
    source.bubbleTextStyleId = bubbleStyle;
    source.textStyleId = lineStyle;

    VxDataItemingBar settings;
    source.getSettingsFor(&settings, /*unused=*/nullptr);
    EXPECT_EQ(settings.frameMode, 1);
    EXPECT_EQ(settings.markerFactor, 1.5);
    // The radius 0.45 is doubled on the way into the record and halved again by applySettings.
    EXPECT_DOUBLE_EQ(settings.markerDiameter, 0.9);
    EXPECT_DOUBLE_EQ(settings.textAngle, std::numbers::pi / 2);
    // The first style name belongs to the bubble texts and the second to the text lines; swapping
    // them would exchange the two looks.
    EXPECT_STREQ(settings.getTextStyle(), L"BUBBLES");
    EXPECT_STREQ(settings.getTextStyle2(), L"LINES");

    OmShBarDescription target;
    target.applySettings(&settings);
    EXPECT_TRUE(target.leaderMode);
    EXPECT_TRUE(target.verticalLeader);
    EXPECT_DOUBLE_EQ(target.leaderExtension, 0.4);
    EXPECT_EQ(target.getCommonEndMark(), 3);
    EXPECT_EQ(target.getAssignedEndMark(), 4);
    EXPECT_EQ(target.getFreeEndMark(), 6);
    EXPECT_DOUBLE_EQ(target.getMarkSize(), 0.05);
    EXPECT_TRUE(target.userSized);
    EXPECT_DOUBLE_EQ(target.bubbleRadius, 0.45);
    EXPECT_DOUBLE_EQ(target.lineGap, 0.12);
    // The direction is rebuilt from the stored angle, so it is compared within a tolerance and not
    // bit by bit.
    EXPECT_TRUE(target.textDirection.isEqualTo(AcGeVector3d::kYAxis));
    EXPECT_DOUBLE_EQ(target.heightVector.length(), 0.25);
    EXPECT_DOUBLE_EQ(target.bubbleHeightVector.length(), 0.35);
    EXPECT_EQ(target.widthFactor, 0.9);
    EXPECT_EQ(target.bubbleWidthFactor, 0.8);
    EXPECT_EQ(target.bubbleTextStyleId, bubbleStyle);
    EXPECT_EQ(target.textStyleId, lineStyle);

    // resetStyle answers whether it kept the direction.
    EXPECT_TRUE(target.resetStyle(true));
    EXPECT_TRUE(target.textDirection.isEqualTo(AcGeVector3d::kYAxis));
}

TEST_F(BarDescriptionSettings, TheRectangleMarkerTakesTheNetRecordWhenThereIsOne) {
    VxDataItemingBar bar;
    bar.textHeight1 = 0.3;
    bar.widthFactor1 = 0.75;
    VxDataItemingNet net;
    // With automatic width off, boxWidth is used as given, and 1.2 becomes a half width of 0.6.
    net.boxAutoWidth = 0;
    net.boxWidth = 1.2;
    net.boxFactorHeight = 1;
    net.boxFactor = 2.5;
    const struct {
        const char* name;
        const VxDataItemingNet* net;
        bool factorHeight;
        double boxHalfWidth;
        double bubbleFactor;
        double bubbleRadius;
    } cases[] = {
        {"factor height keeps userSized", &net, true, 0.6, 2.5, 0.2},
        {"a box height sizes the marker", &net, false, 0.6, 1.0, 0.5},
        {"without a net record only the texts", nullptr, true, 0.1, 1.0, 0.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases point at this one record, so both height fields are set before each call. With
        // the flag at 1, boxFactor 2.5 becomes the bubble factor and the radius stays 0.2. With 0,
        // the height 1.0 gives the radius 0.5 and the factor stays 1.0.
        net.boxFactorHeight = c.factorHeight ? 1 : 0;
        net.boxHeight = 1.0;
        OmShBarDescription description;
        description.setCircleMode(false);
        description.userSized = true;
        // These starting values reveal what a call leaves alone: without a net record all three
        // come back unchanged, while text height and width factor still come from the bar record.
        description.boxHalfWidth = 0.1;
        description.bubbleFactor = 1.0;
        description.bubbleRadius = 0.2;
        description.applyItemingSettings(&bar, c.net);
        EXPECT_TRUE(description.userSized);
        EXPECT_DOUBLE_EQ(description.boxHalfWidth, c.boxHalfWidth);
        EXPECT_DOUBLE_EQ(description.bubbleFactor, c.bubbleFactor);
        EXPECT_DOUBLE_EQ(description.bubbleRadius, c.bubbleRadius);
        EXPECT_DOUBLE_EQ(description.bubbleHeightVector.length(), 0.3);
        EXPECT_EQ(description.bubbleWidthFactor, 0.75);
    }
}

TEST_F(BarDescriptionSettings, LayersAndThePlainDescriptionsOwnLayer) {
    const AcDbObjectId layers[] = {addLayer(L"D"), addLayer(L"L"), addLayer(L"B"), addLayer(L"T")};
    OmShBarDescription description;
    OmShBarDescriptionPlain plain;
    // The cast gives both pointers one type, which the braced list needs. The same calls then run
    // through the base class for both kinds of description.
    for (OmShBarDescription* each : {&description, static_cast<OmShBarDescription*>(&plain)}) {
        each->setLayers(layers[0], layers[1], layers[2], layers[3]);
        AcDbObjectId read[4];
        each->getLayers(&read[0], &read[1], &read[2], &read[3]);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(read[i], layers[i]) << i;
    }
    // Both descriptions return the same four layers, but the entity itself lies on the first for
    // an ordinary description and on the fourth for a plain one.
    EXPECT_EQ(description.layerId(), layers[0]);
    EXPECT_EQ(plain.layerId(), layers[3]) << "the text layer is the plain description's own";
}

} // namespace
} // namespace omrc::test
