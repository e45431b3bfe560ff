// The cut view's settings and texts: section names, the title body, the
// display options, applying and reading the settings record, and the element
// text's link.
#include "tests/support/CutDrawing.h"

#include "core/BoundedText.h"
#include "cutview/CutViewClasses.h"
#include "cutview/CutViewSettings.h"
#include "cutview/CutViewState.h"
#include "cutview/CutViewTexts.h"
#include "cutview/Miradex.h"
#include "cutview/MiradexScale.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/AcDbText.h"
#include "host/db/ResultBuffers.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

// Copies the text, terminator included, into a new[] buffer. The tests hand it straight to
// setSectionName and never free it, so the pointer must not be used or deleted once the view has
// it.
ACHAR* newText(const std::wstring& text) {
    auto* copy = new ACHAR[text.size() + 1];
    std::wcscpy(copy, text.c_str());
    return copy;
}

class MiradexSettingsTest : public CutTest {
protected:
    void SetUp() override {
        CutTest::SetUp();
        registerCutViewClasses();
    }
    void TearDown() override {
        // Tests point this global at a record on their own stack. That record is gone when
        // TearDown runs, so the pointer is cleared before the next test could read through it.
        editedCutViewSettings = nullptr;
        CutTest::TearDown();
    }

    AcDbObjectId addNamedView(const std::wstring& name) {
        auto* view = new Miradex();
        view->setSectionName(newText(name));
        return appendToModelSpace(view);
    }

    /// The view's extended data of the element-text application, as codes
    /// and texts.
    std::vector<std::pair<int, std::wstring>> elementData() {
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForRead);
        std::vector<std::pair<int, std::wstring>> items;
        // xData returns a chain that the caller must release, or null when the view has no such
        // data; the loop then adds nothing and the result is empty. Items are read as strings,
        // which holds for the codes met here: 1001, 1000 and 1005.
        resbuf* data = view->xData(kElementTextApp);
        for (const resbuf* item = data; item != nullptr; item = item->rbnext)
            items.emplace_back(item->restype, item->resval.rstring);
        acutRelRb(data);
        return items;
    }

    static bool isLive(AcDbObjectId id) { return id.isValid() && !id.isErased(); }
};

TEST(SectionNames, TheOrderingValueKeepsShortNamesAndOrdersLongOnes) {
    // The values match a base-94 number whose digits are the character code minus 33: 'A' is 65 -
    // 33 = 32, and "CC" is 34 * 94 + 34 = 3230.
    EXPECT_EQ(sectionNameValue(L"A"), 32);
    EXPECT_EQ(sectionNameValue(L"0"), 15);
    EXPECT_EQ(sectionNameValue(L"CC"), 3230);
    EXPECT_EQ(sectionNameValue(L""), 0);
    EXPECT_LT(sectionNameValue(L"ZZZZ"), sectionNameValue(L"AAAAA"));
    EXPECT_LT(sectionNameValue(L"AAAAA"), sectionNameValue(L"AAAAB"));
    EXPECT_LT(sectionNameValue(L"~~~~~~~~}"), sectionNameValue(L"~~~~~~~~~"));
    // Neighbouring values across a change of length: eight digits of 93 make 94^8 - 1, and a digit
    // 1 followed by eight zeros makes 94^8.
    EXPECT_LT(sectionNameValue(L"~~~~~~~~"), sectionNameValue(L"\"!!!!!!!!"));
    EXPECT_EQ(sectionNameValue(L"!!!!!!!!!!"), std::numeric_limits<Adesk::Int64>::max())
        << "ten characters count as the largest value";
    // One digit is 65535 - 33 = 65502, and times 94^8 the first term alone exceeds 64 bits.
    EXPECT_EQ(sectionNameValue(L"\uFFFF\uFFFF\uFFFF\uFFFF\uFFFF\uFFFF\uFFFF\uFFFF\uFFFF"),
              std::numeric_limits<Adesk::Int64>::max())
        << "saturates instead of overflowing";
    EXPECT_LT(sectionNameValue(L" "), 0) << "a character below 33 gives a negative term";
}

TEST_F(MiradexSettingsTest, TheNextSectionNameFollowsTheLargestName) {
    struct Case {
        std::vector<std::wstring> names;
        std::wstring next;
    };
    // The largest name by sectionNameValue has its last character raised by one: "CC" beats "C"
    // and gives "CD". The ten-letter name beats nine letters Z because ten characters count as the
    // largest value. With no named view the answer is "1".
    const Case cases[] = {
        {{}, L"1"},
        {{L"A", L"C", L"B"}, L"D"},
        {{L"C", L"CC"}, L"CD"},
        {{L"ZZZZ", L"AAAAA", L"B"}, L"AAAAB"},
        {{L"AAAAAAAAA", L"AAAAAAAAB"}, L"AAAAAAAAC"},
        {{L"LONGERNAME", L"ZZZZZZZZZ"}, L"LONGERNAMF"},
    };
    for (const Case& c : cases) {
        std::vector<AcDbObjectId> added;
        for (const std::wstring& name : c.names)
            added.push_back(addNamedView(name));
        EXPECT_EQ(getNextSectionName(), c.next) << "the fixture's view has no name";
        // The views of this case must go, or their names would compete with those of the next
        // case.
        for (const AcDbObjectId id : added)
            drawing.erase(id);
    }
}

TEST_F(MiradexSettingsTest, TheTitleBodyFollowsTheTitleStyle) {
    // Style 0 comes just before 7, so the body is an empty text and not null when style 7 is set;
    // null afterwards shows that the earlier body was dropped.
    const std::pair<int, const ACHAR*> cases[] = {
        {1, L"A - A"}, {2, L"A-A"}, {3, L"A"}, {0, L""}, {7, nullptr}};
    Miradex view;
    for (const auto& [style, body] : cases) {
        // The style has to be set first, since setTitleBody builds the body from the style in
        // force at that moment.
        view.setTitleStyle(style);
        view.setTitleBody(L"A");
        if (body == nullptr)
            EXPECT_EQ(view.titleBody, nullptr);
        else
            EXPECT_STREQ(view.titleBody.get(), body);
    }
}

TEST_F(MiradexSettingsTest, DisplayStylesAreStoredAndWidthAndObliqueCutsComeFromTheSettings) {
    Miradex view;
    // Both fields hold the opposite of what the getters should answer, so a getter that read them
    // would fail the checks below.
    view.cutsWide = 0;
    view.obliqueCutsHidden = false;
    view.setBarCutDisplay(/*style1=*/2, /*style2=*/3, /*style3=*/4, /*style4=*/5);
    int wide, s1, s2, s3, s4;
    EXPECT_EQ(view.getBarCutDisplay(&wide, &s1, &s2, &s3, &s4), 5);
    EXPECT_EQ(std::vector<int>({wide, s1, s2, s3, s4}), std::vector<int>({1, 2, 3, 4, 5}));
    EXPECT_TRUE(view.hideObliqueCuts()) << "record defaults (0, 0, 1, 0, 0, 1)";
}

TEST_F(MiradexSettingsTest, ApplyingANewScaleScalesThe2dCutsAboutTheOrigin) {
    const AcDbObjectId lineId =
        appendToModelSpace(new AcDbLine(AcGePoint3d(2, 1, 0), AcGePoint3d(3, 1, 0)));
    CutViewSettings edit;
    // applySettings does its work only while this pointer is set; the last part of the test clears
    // it and expects the scale to stay.
    editedCutViewSettings = &edit;
    {
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
        view->cut2dIds.append(lineId);
        // The origin (1, 1, 0) is the fixed point of the scaling. From 25 to 50 the factor is 2,
        // so the start x goes from 2 to 1 + 2 * (2 - 1) = 3 and the end x from 3 to 1 + 2 * (3 -
        // 1) = 5, while y = 1 stays.
        view->setCoordSystem({1, 1, 0}, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                             AcGeVector3d::kZAxis);
        view->scale = 25.0;
    }
    // 25 to 50 doubles; 50 to a scale equal within the tolerance does not.
    for (const double newScale : {50.0, 50.0 + 1e-12}) {
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
        CutViewSettings settings;
        settings.scale = newScale;
        view->applySettings(&settings);
        // The 1e-12 is far more than the few units in the last place allowed here, so the new
        // scale must be stored even when the cuts are not scaled again.
        EXPECT_DOUBLE_EQ(view->scale, newScale);
    }
    AcDbObjectPointer<AcDbLine> line(lineId, AcDb::kForRead);
    EXPECT_TRUE(line->startPoint().isEqualTo({3, 1, 0}));
    EXPECT_TRUE(line->endPoint().isEqualTo({5, 1, 0}));
    line.close();

    CutViewSettings settings;
    settings.scale = 1.0;
    editedCutViewSettings = nullptr;
    AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
    const double before = view->scale;
    view->applySettings(&settings);
    EXPECT_EQ(view->scale, before) << "without an edit nothing happens";
}

TEST_F(MiradexSettingsTest, TheTitleScaleAndElementTextsFollowTheTitleSwitch) {
    // The switches come from the record being edited, the texts and the scale from the one passed
    // in. That is why edit carries no texts and settings sets no switch.
    CutViewSettings edit;
    edit.titleShown = 1;
    edit.scaleTextShown = 1;
    edit.elementTextShown = 1;
    editedCutViewSettings = &edit;
    CutViewSettings settings;
    settings.scale = 2.0;
    copyBounded(L"Section", std::span<char16_t>(settings.titlePrefix));
    copyBounded(L"A - A", std::span<char16_t>(settings.titleBody));
    copyBounded(L"Scale", std::span<char16_t>(settings.scaleText));
    copyBounded(L"Pieces:", std::span<char16_t>(settings.elementTextPrefix));
    copyBounded(L"3", std::span<char16_t>(settings.elementValueText));
    copyBounded(L"A", std::span<char16_t>(settings.sectionName));
    {
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
        view->applySettings(&settings);
    }
    AcDbObjectId titleId;
    AcDbObjectId scaleId;
    AcDbObjectId elementId;
    {
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForRead);
        titleId = view->titleTextId;
        scaleId = view->scaleTextId;
        ASSERT_EQ(view->getElementText(nullptr, 0, &elementId), Acad::eOk);
        EXPECT_STREQ(view->getSectionName(), L"A");
    }
    ASSERT_TRUE(isLive(titleId) && isLive(scaleId) && isLive(elementId));
    {
        AcDbObjectPointer<AcDbText> title(titleId, AcDb::kForRead);
        EXPECT_STREQ(title->textStringConst(), L"Section A - A");
        AcDbObjectPointer<MiradexScale> scaleText(scaleId, AcDb::kForRead);
        EXPECT_STREQ(scaleText->textStringConst(), L"Scale");
        EXPECT_DOUBLE_EQ(scaleText->scale, 2.0);
        EXPECT_TRUE(scaleText->position().isEqualTo(title->position() +
                                                    AcGeVector3d(0, -1.5 * title->height(), 0)));
        AcDbObjectPointer<AcDbText> element(elementId, AcDb::kForRead);
        EXPECT_STREQ(element->textStringConst(), L"Pieces: 3");
    }
    // The link keeps the bare prefix and the text's handle; the count "3" belongs to the displayed
    // text and is not stored here.
    const std::vector<std::pair<int, std::wstring>> linked = {
        {1001, kElementTextApp}, {1000, L"Pieces:"}, {1005, elementId.handle().asText()}};
    EXPECT_EQ(elementData(), linked);
    // The host takes extended data only under a registered application name, so the name has to be
    // registered before the link can be written.
    EXPECT_FALSE(
        AcDbSymbolTable::lookUpRecord(drawing.db.regAppTableId(), kElementTextApp).isNull())
        << "the application is registered";

    // The scale and element switches stay at 1: turning off the title alone must take the other
    // two texts with it.
    edit.titleShown = 0;
    {
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
        view->applySettings(&settings);
        EXPECT_TRUE(view->titleTextId.isNull());
        EXPECT_TRUE(view->scaleTextId.isNull());
    }
    EXPECT_TRUE(titleId.isErased() && scaleId.isErased() && elementId.isErased());
    EXPECT_TRUE(elementData().empty()) << "the application name alone removes the link";
}

TEST_F(MiradexSettingsTest, ReadingTheSettingsCutsLongTextsToTheirFields) {
    {
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
        view->setSectionName(newText(std::wstring(300, L'N')));
        view->setTitleStyle(2);
        view->setBarCutDisplay(/*style1=*/1, /*style2=*/2, /*style3=*/3, /*style4=*/4);
        view->setElementText(std::wstring(300, L'P').c_str(), viewId);
    }
    CutViewSettings settings;
    AcDbObjectPointer<Miradex> view(viewId, AcDb::kForRead);
    view->getSettings(&settings);
    view->getSettings(nullptr);
    EXPECT_EQ(textOfField(settings.sectionName), std::wstring(99, L'N'));
    EXPECT_EQ(textOfField(settings.elementTextPrefix), std::wstring(99, L'P'));
    EXPECT_EQ(settings.elementTextShown, 1);
    EXPECT_EQ(settings.titleStyle, 2);
    EXPECT_EQ(settings.barCutDrawMode, 1);
    EXPECT_EQ(settings.barCutDashed, 4);
    EXPECT_EQ(settings.titleShown, 0);
    EXPECT_FALSE(textOfField(settings.elementValueText).empty()) << "the element count";
}

TEST_F(MiradexSettingsTest, TheElementTextKeepsTwentyCharactersFreeForTheCount) {
    AcDbObjectPointer<Miradex> view(viewId, AcDb::kForRead);
    // The buffer starts without a terminator, so the function has to write one. Of its 201 places
    // twenty are reserved, and 190 + 20 = 210 is too much, so the long prefix stands alone; the
    // seven characters of "Pieces:" leave room for a space and the count.
    std::vector<ACHAR> buffer(201, L'x');
    const std::wstring longPrefix(190, L'P');
    EXPECT_EQ(view->formatElementText(longPrefix.c_str(), buffer.data(), 201), Acad::eOk);
    EXPECT_EQ(std::wstring(buffer.data()), longPrefix) << "no room: the prefix alone";

    EXPECT_EQ(view->formatElementText(L"Pieces:", buffer.data(), 201), Acad::eOk);
    const std::wstring text = buffer.data();
    EXPECT_TRUE(text.starts_with(L"Pieces: ")) << std::string(text.begin(), text.end());
    EXPECT_GT(text.size(), 8U);

    AcDbObjectId none;
    EXPECT_EQ(Miradex().getElementText(nullptr, 0, &none), Acad::eNoElementXData);
}

TEST_F(MiradexSettingsTest, TextStylesAreFoundByName) {
    AcDbObjectId styleId;
    // Without a database there is no table to search, which is reported apart from a name that the
    // table lacks.
    EXPECT_EQ(getTextStyleId(&styleId, L"STANDARD", nullptr), Acad::eNoList);
    EXPECT_EQ(getTextStyleId(&styleId, L"STANDARD", &drawing.db), Acad::eOk);
    EXPECT_EQ(styleId, drawing.db.textstyle());
    EXPECT_EQ(getTextStyleId(&styleId, L"MISSING", &drawing.db), Acad::eKeyNotFound);
}

} // namespace
