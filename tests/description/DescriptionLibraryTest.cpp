// The description library: class lookups, text style lookups, the explode
// command test and the text utilities; and the layout cache.
#include "description/DescriptionLibrary.h"

#include "core/CoreClasses.h"
#include "description/DescriptionClasses.h"
#include "description/OmShBarDescriptionPlain.h"
#include "description/OmShDimension.h"
#include "description/StoreGeomAndText.h"
#include "tests/support/EditorFixture.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/ed/HostVariables.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ed/Transcript.h"
#include "host/gi/AcGiTextStyle.h"
#include "host/win/WinUser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using omrc::test::EditorFixture;
using ::testing::HasSubstr;

using DescriptionLibrary = EditorFixture;

// trimTrailingZeros() edits its argument in place. In "12.500" the two zeros go; in "3.000" the
// point is then left last and goes too, giving "3", and ".0" ends up empty. "100" has no point, so
// its zeros count and stay.
TEST(DescriptionLibraryText, TrailingZerosGoAndAPointLeftLastGoesWithThem) {
    const struct {
        const wchar_t* text;
        const wchar_t* trimmed;
        bool answersNull;
    } cases[] = {
        {L"12.500", L"12.5", false}, {L"3.000", L"3", false}, {L"0.0", L"0", false},
        {L"10.", L"10", false},      {L".0", L"", false},     {L"100", L"100", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        // A writable copy, because the table holds string literals. Sixteen characters hold the
        // longest case, "12.500", with its terminator; a longer case needs a larger buffer.
        wchar_t text[16] = {};
        std::wcscpy(text, c.text);
        const wchar_t* end = trimTrailingZeros(text);
        EXPECT_EQ(std::wstring(text), c.trimmed);
        // A trimmed text answers a pointer to its new terminator; the unchanged one answers null.
        if (c.answersNull)
            EXPECT_EQ(end, nullptr);
        else
            EXPECT_EQ(end, text + std::wcslen(text));
    }
}

TEST(DescriptionLibraryText, DescentIsTheExtraHeightOfDescenders) {
    AcGiTextStyle style;
    style.setTextSize(2.0);
    EXPECT_DOUBLE_EQ(getTextDescent(style), AcGiTextStyle::kDescentFactor * 2.0);
}

// The first name in CMDNAMES is compared without regard to case, after a prefix such as "_." and
// up to the apostrophe before the next running command. "XEXPLODE" fails because the whole name
// must match. The first flag admits EXPLODE, the second omrcdrawingexplode, and with CMDACTIVE at
// 0 neither helps.
TEST_F(DescriptionLibrary, ExplodeIsTheFirstRunningCommandWithoutItsPrefixes) {
    const struct {
        const wchar_t* names;
        short active;
        bool explode;
        bool drawingExplode;
        bool answer;
    } cases[] = {
        {L"_.EXPLODE'ZOOM", 1, true, false, true},
        {L"XEXPLODE", 1, true, true, false},
        {L"EXPLODE", 1, false, false, false},
        {L"omrcdrawingexplode", 1, false, true, true},
        {L"omrcdrawingexplode", 1, true, false, false},
        {L"explode", 2, true, false, true},
        {L"EXPLODE", 0, true, true, false},
        {L"ZOOM'EXPLODE", 1, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.names)));
        ASSERT_TRUE(hostVariables().set(L"CMDNAMES", std::wstring(c.names)));
        ASSERT_TRUE(hostVariables().set(L"CMDACTIVE", Adesk::Int16{c.active}));
        EXPECT_EQ(isCommandActive(), c.active != 0);
        EXPECT_EQ(isExplodeCommand(c.explode, c.drawingExplode), c.answer);
    }
}

// The lookup answers true even for an unknown name, so a caller can't tell from the result that
// the current style was put in its place.
TEST_F(DescriptionLibrary, UnknownTextStyleGivesTheCurrentOneWithoutAMessage) {
    AcDbObjectId id;
    EXPECT_TRUE(getTextStyleId(L"NOSUCH", id));
    EXPECT_EQ(id, db()->textstyle());
    EXPECT_TRUE(hostTranscript().text().empty());

    const AcDbObjectId standard =
        AcDbSymbolTable::lookUpRecord(db()->textStyleTableId(), L"STANDARD");
    // Reset first, so that a lookup that leaves the id alone can't pass on the value from the call
    // above.
    id = AcDbObjectId::kNull;
    EXPECT_TRUE(getTextStyleId(L"standard", id));
    EXPECT_EQ(id, standard);

    // getSymbolName() hands back an array that the caller frees with delete[].
    ACHAR* name = nullptr;
    ASSERT_TRUE(getSymbolName(name, standard));
    EXPECT_EQ(std::wstring(name), L"STANDARD");
    delete[] name;
}

TEST_F(DescriptionLibrary, SymbolNameOfAnotherRecordShowsBadObjectType) {
    const AcDbObjectId layer = AcDbSymbolTable::lookUpRecord(db()->layerTableId(), L"0");
    ASSERT_FALSE(layer.isNull());
    // The answer to the message box is queued before the call that shows the box.
    hostScriptedAnswers().push(IDOK);
    ACHAR* name = nullptr;
    EXPECT_FALSE(getSymbolName(name, layer));
    EXPECT_EQ(name, nullptr);
    // The match stops after "on line " and leaves the number out, so the test does not depend on
    // where the library's code stands.
    EXPECT_THAT(hostTranscript().text(),
                HasSubstr(L"[message box \"Shared module\\Description\\Description_ARX\\LibFunc\", "
                          L"flags 48, main window]\nError 'Bad object type' on line "));
    EXPECT_THAT(hostTranscript().text(),
                HasSubstr(L"File 'Shared module\\Description\\Description_ARX\\LibFunc'"));

    // Cleared so that the message from the layer record isn't taken for one about the null id.
    hostTranscript().clear();
    EXPECT_FALSE(getSymbolName(name, AcDbObjectId::kNull)) << "no object, no message";
    EXPECT_TRUE(hostTranscript().text().empty());
}

// The order matters: the lookups must fail once before the classes are registered, which shows
// that a null result is not remembered. The first assertions need a process in which nothing has
// registered these lookup classes yet.
TEST(DescriptionLookups, AClassRegisteredAfterAFailedLookupIsFoundAtTheNextCall) {
    registerCoreClasses();
    registerDescriptionClasses();
    ASSERT_EQ(OmShDimension::desc(), nullptr) << "no module has registered it yet";
    ASSERT_EQ(OmShBarDescriptionPlain::desc(), nullptr);
    registerDescriptionLookupClasses();
    ASSERT_NE(OmShDimension::desc(), nullptr);
    EXPECT_EQ(std::wstring(OmShDimension::desc()->name()), L"OmShDimension");
    ASSERT_NE(OmShBarDescriptionPlain::desc(), nullptr);
    EXPECT_TRUE(OmShBarDescriptionPlain::desc()->isDerivedFrom(OmShBarDescription::desc()));
}

TEST(StoreGeomAndText, ANullTextKeepsItsPlaceBesideItsPoint) {
    StoreGeomAndText cache;
    // Makes a heap copy with room for the terminator. The test hands it to the cache and does not
    // delete it itself.
    auto text = [](const wchar_t* value) {
        auto* copy = new ACHAR[std::wcslen(value) + 1];
        std::wcscpy(copy, value);
        return copy;
    };
    cache.add(text(L"a"), AcGePoint3d(1, 0, 0), /*segment=*/nullptr, /*secondSegment=*/nullptr);
    cache.add(/*text=*/nullptr, AcGePoint3d(2, 0, 0), /*segment=*/nullptr,
              /*secondSegment=*/nullptr);
    ASSERT_EQ(cache.getTextCount(), 2) << "in step: the null text keeps its place";
    EXPECT_EQ(cache.getText(1), nullptr);

    // Had the null text been dropped, "c" would now be text 1 beside point 2, and each later text
    // would stand with the wrong point.
    cache.add(text(L"c"), AcGePoint3d(3, 0, 0), /*segment=*/nullptr, /*secondSegment=*/nullptr);
    ASSERT_EQ(cache.getTextCount(), 3);
    EXPECT_EQ(std::wstring(cache.getText(2)), L"c") << "text i stays with point i";
    EXPECT_EQ(cache.getPoint(2), AcGePoint3d(3, 0, 0));
    cache.setSegment(0, new AcGeLineSeg3d());
    cache.clear();
    EXPECT_EQ(cache.getTextCount(), 0);
    EXPECT_EQ(cache.getPointCount(), 0);
    EXPECT_EQ(cache.getSegmentCount(), 0);
    // Beyond the counts: a null text, a null segment and the origin.
    EXPECT_EQ(cache.getText(5), nullptr);
    EXPECT_EQ(cache.getSegment(0), nullptr);
    EXPECT_EQ(cache.getPoint(9), AcGePoint3d::kOrigin);
}

// Only the non-null segment given to add() is counted, so the list holds one entry. Index 5 lies
// beyond it, and the new segment lands at index 1, not 5.
TEST(StoreGeomAndText, SegmentsAppendBeyondTheEndAndPointsDoNot) {
    StoreGeomAndText cache;
    cache.add(/*text=*/nullptr, AcGePoint3d(1, 0, 0), new AcGeLineSeg3d(),
              /*secondSegment=*/nullptr);
    auto* second = new AcGeLineSeg3d(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0));
    cache.setSegment(5, second);
    ASSERT_EQ(cache.getSegmentCount(), 2) << "appended, no gap filled";
    EXPECT_EQ(cache.getSegment(1), second);
    auto* replacement = new AcGeLineSeg3d(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0));
    cache.setSegment(0, replacement); // the old one is freed (checked by the sanitizers)
    EXPECT_EQ(cache.getSegment(0), replacement);

    // One point is stored, so index 1 is refused with false and point 0 keeps its value.
    EXPECT_FALSE(cache.setPoint(1, AcGePoint3d(7, 7, 7)));
    EXPECT_EQ(cache.getPoint(0), AcGePoint3d(1, 0, 0));
    EXPECT_TRUE(cache.setPoint(0, AcGePoint3d(7, 7, 7)));
    EXPECT_EQ(cache.pointAt(0), AcGePoint3d(7, 7, 7));
}

// The result is d * (v.d / d.d), so the direction's length and sign cancel out: for (3, 4, 5) on
// (2, 0, 0) it is 2 * 6 / 4 = 3, and for (1, 1, 0) on (0, -3, 0) it is -3 * -3 / 9 = 1. A zero
// direction would divide by 0 and gives the vector back instead.
TEST(ProjectOnDirection, GivesTheComponentAlongTheDirectionOrTheVectorForNone) {
    EXPECT_EQ(projectOnDirection(AcGeVector3d(3, 4, 5), AcGeVector3d(2, 0, 0)),
              AcGeVector3d(3, 0, 0));
    EXPECT_EQ(projectOnDirection(AcGeVector3d(3, 4, 5), AcGeVector3d(0, 0, 0)),
              AcGeVector3d(3, 4, 5));
    EXPECT_EQ(projectOnDirection(AcGeVector3d(1, 1, 0), AcGeVector3d(0, -3, 0)),
              AcGeVector3d(0, 1, 0));
}

} // namespace
