// The summary's settings exchanged with the dialogs' record: change bits
// over several summaries, fields applied only where their bit is clear,
// templates cut to the summary's room and the text style found by name.
#include "summary/Korvane.h"

#include "core/BoundedText.h"
#include "core/DatabaseUtilities.h"
#include "core/VxDataItemingBar.h"
#include "description/OmShBarDescription.h"
#include "summary/SummaryLabelLayout.h"
#include "summary/SummaryParameters.h"
#include "tests/support/BarDrawing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using omrc::test::BarDrawing;

class KorvaneParametersTest : public testing::Test {
protected:
    /// A summary with settings unlike the record's defaults.
    static std::unique_ptr<Korvane> summary(double height) {
        auto made = std::make_unique<Korvane>();
        made->textHeight = height;
        // The gap is a fixed quarter of the height, so summaries of 2.5 and 3.0 differ in height
        // while both give a gapRatio of 0.25.
        made->textOffset = height * 0.25;
        made->textWidthFactor = 0.8;
        made->filletDiameter = 0.02;
        made->itemColor = 3;
        made->labelTemplate = L"&N - &T";
        made->secondaryLabelTemplate = L"&N";
        made->radiusTemplate = L"R&R1";
        made->vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {3, 2, 0}};
        made->bulges = {0, 0, 0, 0};
        return made;
    }

    BarDrawing drawing;
};

TEST_F(KorvaneParametersTest, ChangeBitsMarkFieldsThatDifferAmongSummaries) {
    struct Case {
        double secondHeight;
        bool heightBit;
    };
    const Case cases[] = {{2.5, false}, {3.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondHeight);
        auto first = summary(2.5);
        auto second = summary(c.secondHeight);
        SummaryParameters record;
        ASSERT_EQ(first->getParameters(&record), Acad::eOk);
        EXPECT_EQ(textOfField(record.mainLabelTemplate), L"&N - &T");
        EXPECT_DOUBLE_EQ(record.gapRatio, 0.25);
        EXPECT_EQ(record.colourIndex, 3);
        // Whatever bits the first read set are cleared while the record keeps its values, so the
        // second read marks what differs between the two summaries, plus the bits tested as always
        // set.
        record.changeMask = 0;
        ASSERT_EQ(second->getParameters(&record), Acad::eOk);
        EXPECT_EQ((record.changeMask & SummaryParameters::kTextHeightBit) != 0, c.heightBit);
        EXPECT_EQ(record.changeMask & SummaryParameters::kMainLabelTemplateBit, 0u);
        const Adesk::UInt32 always =
            SummaryParameters::kViewAzimuthBit | SummaryParameters::kViewElevationBit |
            SummaryParameters::kFormworkFilterBit | SummaryParameters::kLayerFilterBit;
        // These four are set after the second read in both cases, equal heights or not, so a
        // caller cannot take them as a difference between summaries.
        EXPECT_EQ(record.changeMask & always, always);

        // Applying keeps each summary's own height where they differ.
        record.textHeight = 9.0;
        // One record is applied to both. With equal heights the bit is clear and both take 9.0;
        // with 2.5 and 3.0 it is set, so each keeps its own.
        ASSERT_EQ(first->setParameters(&record), Acad::eOk);
        ASSERT_EQ(second->setParameters(&record), Acad::eOk);
        EXPECT_DOUBLE_EQ(first->textHeight, c.heightBit ? 2.5 : 9.0);
        EXPECT_DOUBLE_EQ(second->textHeight, c.heightBit ? c.secondHeight : 9.0);
    }
}

TEST_F(KorvaneParametersTest, EveryBitSetChangesOnlyVersionAndFlags) {
    auto made = summary(2.5);
    made->version = 1;
    const std::wstring longest(Korvane::kTemplateLength - 1, L'r');
    // One character longer than the room, so the closing x has to be gone afterwards, although the
    // set bits keep the record's template out.
    made->radiusTemplate = longest + L"x";
    SummaryParameters record;
    copyBounded(L"other", record.mainLabelTemplate);
    record.textHeight = 7.0;
    record.autoObliqueLabels = 1;
    // A set bit means leave alone, so this asks for no field to be taken over. The version still
    // rises from 1 to the current one, and the geometry and text flags are still raised.
    record.changeMask = 0xFFFFFFFFu;
    ASSERT_EQ(made->setParameters(&record), Acad::eOk);
    EXPECT_EQ(made->version, Korvane::kCurrentVersion);
    EXPECT_EQ(std::wstring(made->labelTemplate.view()), L"&N - &T");
    EXPECT_EQ(std::wstring(made->radiusTemplate.view()), longest);
    EXPECT_DOUBLE_EQ(made->textHeight, 2.5);
    EXPECT_DOUBLE_EQ(made->textOffset, 0.625);
    EXPECT_FALSE(made->autoLabelDirections);
    EXPECT_TRUE(made->labelDirections.empty());
    EXPECT_EQ(made->updateFlags, Korvane::kUpdateGeometry | Korvane::kUpdateText);
}

TEST_F(KorvaneParametersTest, ClearBitsApplyTheRecord) {
    auto made = summary(2.5);
    made->autoLabelDirections = true;
    // A single record does not match the three segments that four vertices make; after the call
    // there have to be three.
    made->labelDirections.push_back(std::make_unique<ObliqueLabelDirection>());
    SummaryParameters record;
    const std::wstring longTemplate(250, L'a');
    copyBounded(longTemplate, record.mainLabelTemplate);
    // A name that no style has does not fail the call; the summary takes STANDARD instead.
    copyBounded(L"NO SUCH STYLE", record.summaryTextStyle);
    record.textHeight = 4.0;
    // The gap is worked out from the height applied in the same call: 4.0 times 0.5 is 2.0, where
    // the old height of 2.5 would give 1.25.
    record.gapRatio = 0.5;
    // Only the low part of the number is kept: 0x70005 is 0x70000 plus 5, and 5 is what the
    // summary holds.
    record.colourIndex = 0x70005;
    record.autoObliqueLabels = 0;
    record.changeMask = 0;
    ASSERT_EQ(made->setParameters(&record), Acad::eOk);
    EXPECT_EQ(std::wstring(made->labelTemplate.view()), std::wstring(199, L'a'));
    EXPECT_DOUBLE_EQ(made->textHeight, 4.0);
    EXPECT_DOUBLE_EQ(made->textOffset, 2.0);
    EXPECT_EQ(made->itemColor, 5);
    AcDbObjectId standard;
    ASSERT_EQ(findTextStyleId(L"STANDARD", &standard), Acad::eOk);
    EXPECT_EQ(made->textStyleId, standard);
    // Switching the automatic directions off leaves a default record per segment.
    ASSERT_EQ(made->labelDirections.size(), 3u);
    for (const auto& direction : made->labelDirections)
        EXPECT_FALSE(direction->isLabelled());
}

} // namespace

namespace {

TEST(KorvaneDescriptionSettingsTest, MaskedFieldsKeepTheDescriptionsOwn) {
    struct Case {
        int mask;
        double height;
        double widthFactor;
    };
    // A set bit keeps the description's own value: 0x2 holds the height at 0.005, and 0x6 adds 0x4
    // and holds the width factor at 0.8 too. With 0 both wanted values, 0.007 and 0.6, go in.
    const Case cases[] = {{0x0, 0.007, 0.6}, {0x2, 0.005, 0.6}, {0x6, 0.005, 0.8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        BarDrawing drawing;
        Korvane summary;
        summary.description = std::make_unique<OmShBarDescription>();
        VxDataItemingBar own;
        summary.description->getSettings(&own);
        own.textHeight1 = 0.005;
        own.widthFactor1 = 0.8;
        own.textAngle = 0.5;
        summary.description->applySettings(&own);
        // Taken before the new settings, since the angle has to stay the same in all three cases,
        // even with no bit set: the wanted 2.0 is not taken over.
        const double angle = OmShDescription::readableTextAngle(*summary.description);

        VxDataItemingBar wanted;
        // Filled from the description first, so only the three fields set next can differ from
        // what it holds.
        summary.description->getSettings(&wanted);
        wanted.textHeight1 = 0.007;
        wanted.widthFactor1 = 0.6;
        wanted.textAngle = 2.0;
        summary.setDescriptionSettings(&wanted, c.mask);

        VxDataItemingBar after;
        int bits = 0;
        summary.getDescriptionSettings(&after, &bits);
        EXPECT_DOUBLE_EQ(after.textHeight1, c.height);
        EXPECT_DOUBLE_EQ(after.widthFactor1, c.widthFactor);
        EXPECT_NEAR(OmShDescription::readableTextAngle(*summary.description), angle, 1e-9);

        // A second read over the same settings finds nothing that differs.
        bits = 0;
        summary.getDescriptionSettings(&after, &bits);
        EXPECT_EQ(bits, 0);
    }
}

} // namespace
