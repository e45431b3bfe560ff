// The wrappers over the current product settings and the bar-spacing check,
// against the stand-in modules and with a module or an export missing.
#include "core/ProductSettings.h"

#include "core/VxDataBar.h"
#include "core/VxDataConcrete.h"
#include "tests/support/ProductModulesFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using omrc::test::ProductModulesTest;

using ProductSettingsTest = ProductModulesTest;

// The answer is 1 below the minimum, 2 above the maximum and 0 between them, both limits included.
// The minimum is the larger of the fixed lower limit and 2.5 diameters. The upper limit wins when
// both are broken: at diameter 0.2 the minimum is 0.5, so 0.45 is below it, yet the answer is 2.
TEST_F(ProductSettingsTest, SpacingAgainstTheDefaultBarLimits) {
    struct Case {
        double spacing;
        double diameter;
        int result;
    };
    const Case cases[] = {
        {0.008, 0.002, 1},                 // below the lower limit 0.01, which beats 2.5 x 0.002
        {0.01, 0.002, 0},                  // at the lower limit
        {0.04, 0.02, 1},                   // below 2.5 x 0.02
        {0.05, 0.02, 0},   {0.4, 0.02, 0}, // at the upper limit
        {0.45, 0.002, 2},  {0.45, 0.2, 2}, // above the upper limit, whatever the minimum
    };
    for (const Case& c : cases)
        EXPECT_EQ(compareWithBarLimits(c.spacing, c.diameter), c.result)
            << c.spacing << " " << c.diameter;
}

// The write goes through the pointer into the live record. With the defaults 0.05 would pass,
// since the minimum is the larger of 0.01 and 2.5 x 0.002 = 0.005; with 0.1 stored it is too
// small.
TEST_F(ProductSettingsTest, SpacingCheckReadsTheCurrentSettings) {
    VxDataBar* bar = currentDataBar();
    ASSERT_NE(bar, nullptr);
    bar->values[VxDataBar::kMinSpacing] = 0.1;
    EXPECT_EQ(compareWithBarLimits(0.05, 0.002), 1);

    // The load fills a separate record from the live one, so both must show the changed value.
    VxDataConcrete copy;
    EXPECT_EQ(loadConcreteSettings(&copy), 1);
    EXPECT_EQ(copy.bar.values[VxDataBar::kMinSpacing], 0.1);
    EXPECT_EQ(currentDataConcrete()->bar.values[VxDataBar::kMinSpacing], 0.1);
}

// Answers the same 0 that currentConcreteStandard gives when its export is missing.
Adesk::Int32 noStandard() {
    return 0;
}

// The base module is present but lacks the settings export. The 1 returned here equals the 1 of a
// successful load, so only the recorded message and the untouched 0.3 tell the two apart.
TEST_F(ProductSettingsTest, MissingSettingsExportIsShownAndLeavesTheRecord) {
    registerRecordingBaseModule({{"getConcreteStandard", asExport(&noStandard)}});
    VxDataConcrete settings;
    settings.bar.values[VxDataBar::kMaxSpacing] = 0.3;
    EXPECT_EQ(loadConcreteSettings(&settings), 1) << "the message box's answer";
    EXPECT_EQ(settings.bar.values[VxDataBar::kMaxSpacing], 0.3);
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text, L"Unable to find : getConcreteSettings");
    EXPECT_EQ(recordedMessages()[0].flags, 16u);

    // The spacing check then works with the defaults, still converted.
    recordedMessages().clear();
    // 0.45 lies above the default maximum of 0.4. The new message shows that the check asks for
    // the settings again on each call.
    EXPECT_EQ(compareWithBarLimits(0.45, 0.02), 2);
    EXPECT_EQ(recordedMessages().size(), 1u);
}

TEST_F(ProductSettingsTest, MissingExportsAnswerNullOrZero) {
    registerRecordingBaseModule();
    struct Case {
        const char* what;
        bool isMissing;
    };
    // The wrappers run while this table is being built, so the check for an empty message list
    // after the loop covers all of them.
    const Case cases[] = {
        {"getDataBar", currentDataBar() == nullptr},
        {"getDataConcrete", currentDataConcrete() == nullptr},
        {"getDataBarDraw", currentDataBarDraw() == nullptr},
        {"getDataItemingBar", currentDataItemingBar() == nullptr},
        {"getDataItemingNet", currentDataItemingNet() == nullptr},
        {"getDataFormworkDraw", currentDataFormworkDraw() == nullptr},
        {"getConcreteStandard", currentConcreteStandard() == 0},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(c.isMissing) << c.what;
    EXPECT_TRUE(recordedMessages().empty()) << "these answer silently";

    // Unlike the getters above, this one reports the missing export as well as answering null.
    EXPECT_TRUE(getActualFormwork().isNull());
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text, L"Unable to find : GetActualFormwork");
}

// The bar record lies inside the concrete record, which is why a change made through
// currentDataBar shows up in loaded concrete settings.
TEST_F(ProductSettingsTest, StandInsAnswerTheirValues) {
    EXPECT_NE(currentConcreteStandard(), 0);
    EXPECT_EQ(currentDataBar(), &currentDataConcrete()->bar);
    EXPECT_NE(currentDataFormworkDraw(), nullptr);
    EXPECT_EQ(readMaxBarLength(12.0), 12.0);
    EXPECT_TRUE(getActualFormwork().isNull());
    const ACHAR* name = getActualElementName();
    ASSERT_NE(name, nullptr);
    // Wrapped in a string because comparing the raw pointers would compare addresses. An empty
    // name is an answer; null means that none could be fetched.
    EXPECT_EQ(std::wstring(name), L"");
    EXPECT_EQ(transcript(), L"");
}

// The base module is registered directly, so messages can still be recorded with an empty folder.
// The first name request fails on the module, the second on the export of the module registered in
// between.
TEST_F(ProductSettingsTest, MissingModulesAreNamed) {
    useEmptyModuleFolder();
    registerRecordingBaseModule();
    EXPECT_EQ(readMaxBarLength(12.0), 0.0) << "no limit, silently";
    EXPECT_EQ(getActualElementName(), nullptr);
    registerModule(L"OmRcFormwork.arx", {});
    EXPECT_EQ(getActualElementName(), nullptr);
    ASSERT_EQ(recordedMessages().size(), 2u);
    EXPECT_EQ(recordedMessages()[0].text, L"Unable to find : OmRcFormwork.arx");
    EXPECT_EQ(recordedMessages()[1].text, L"Unable to find : GetActualElementName");
}

// The message box itself comes from the base module, so without it the load returns 0 and nothing
// reaches the transcript.
TEST_F(ProductSettingsTest, MissingBaseModuleCannotShowItsOwnAbsence) {
    useEmptyModuleFolder();
    VxDataConcrete settings;
    EXPECT_EQ(loadConcreteSettings(&settings), 0) << "no message box to answer";
    EXPECT_TRUE(getActualFormwork().isNull());
    EXPECT_EQ(transcript(), L"");
}

} // namespace
