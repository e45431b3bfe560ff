// The summary commands' shared routines: the resource message box and its
// bounds, the layer keyword and typed angle callbacks behind their
// module-wide pointers, and the view kind of a placement matrix.
#include "modules/korvane/KorvaneUtilities.h"

#include "tests/support/InProcessBaseModule.h"

#include "host/ed/ScriptedAnswers.h"
#include "host/ed/SelectionSets.h"
#include "host/win/HostStringEntry.h"
#include "host/win/WinModule.h"
#include "host/win/WinWindow.h"
#include "tests/support/EditorFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <numbers>
#include <optional>
#include <string>

namespace {

// Together with the 50 suffix characters kept, it makes a message of 349 characters.
const std::wstring kLongText(299, L't');

// The table is static because the caller reads it through the returned pointer after this function
// has ended.
const HostStringEntry* longTexts(size_t* count) {
    static const HostStringEntry kTexts[] = {{5900, kLongText.c_str()}, {5901, L"Short text"}};
    *count = std::size(kTexts);
    return kTexts;
}

class KorvaneMessageByResource : public ::testing::Test {
protected:
    InProcessBaseModule base;
};

// Each case sends an id and a suffix and reads back the one message shown. The suffix is cut, the
// resource text is not: 299 characters plus 60 offered come out as 299 plus 50.
TEST_F(KorvaneMessageByResource, ShowsTheWholeTextAndAtMostFiftySuffixCharacters) {
    ScopedInProcessModule texts(L"OmRcConcrete.vxr",
                                {{kHostStringTableExport, asExport(&longTexts)}});
    // Holds the text library loaded through the cases; the test without it shows that the resource
    // text is otherwise missing.
    HMODULE const kept = LoadLibraryW(L"OmRcConcrete.vxr");
    ASSERT_NE(kept, nullptr);
    const std::wstring suffix(60, L's');
    struct Case {
        const char* name;
        Adesk::Int32 id;
        const ACHAR* suffix;
        std::wstring shown;
    };
    // A null suffix adds nothing. Id 4 is not in the table, so its text is empty and the suffix
    // stands alone.
    const Case cases[] = {
        {"LongTextLongSuffix", 5900, suffix.c_str(), kLongText + std::wstring(50, L's')},
        {"NoSuffix", 5901, nullptr, L"Short text"},
        {"ShortSuffix", 5901, L": x", L"Short text: x"},
        {"TextMissing", 4, L"abc", L"abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InProcessBaseModule::messages.clear();
        messageByResource(c.id, /*style=*/48, c.suffix);
        ASSERT_EQ(InProcessBaseModule::messages.size(), 1u);
        EXPECT_EQ(InProcessBaseModule::messages[0].text, c.shown);
        EXPECT_EQ(InProcessBaseModule::messages[0].flags, 48u);
    }
    FreeLibrary(kept);
}

TEST_F(KorvaneMessageByResource, WithoutTheResourceLibraryTheSuffixIsShownAlone) {
    messageByResource(/*resourceId=*/5900, /*style=*/16, L"Korvane.dll");
    ASSERT_EQ(InProcessBaseModule::messages.size(), 1u);
    EXPECT_EQ(InProcessBaseModule::messages[0].text, L"Korvane.dll");
    EXPECT_EQ(InProcessBaseModule::messages[0].flags, 16u);
}

// The target is a module-wide pointer, set here by assigning through the returned reference. Calls
// made before it is set or after it is cleared append nothing, and a null keyword is skipped, so
// two of the five calls leave an entry.
TEST(KorvaneLayerKeywords, CopiesArriveOnlyWhileAListIsSet) {
    collectLayerKeyword(L"ignored"); // no list: nothing to append to
    LayerKeywordList keywords;
    layerKeywordTarget() = &keywords;
    collectLayerKeyword(L"BARS");
    collectLayerKeyword(nullptr);
    collectLayerKeyword(L"TEXTS");
    // Cleared before the list goes out of scope, or the module would keep a pointer to a dead
    // local.
    layerKeywordTarget() = nullptr;
    collectLayerKeyword(L"late");
    ASSERT_EQ(keywords.length(), 2);
    EXPECT_EQ(std::wstring(keywords[0]), L"BARS");
    EXPECT_EQ(std::wstring(keywords[1]), L"TEXTS");
    // The list holds allocated copies that belong to its owner, so the test frees them.
    for (ACHAR* keyword : keywords)
        std::free(keyword);
}

TEST(KorvaneTypedAngle, TypedDegreesBecomeRadiansAndEnterIsSent) {
    struct Case {
        const char* name;
        const ACHAR* typed;
        bool isTargetSet;
        double stored; // the target holds -1 before
    };
    // The angle is reduced by whole turns: 450 degrees less 360 is 90, stored as pi / 2. A
    // negative angle stays negative, so -45.5 is not turned into 314.5. Leading blanks are
    // accepted.
    const Case cases[] = {
        {"Degrees", L"90", true, std::numbers::pi / 2},
        {"Decimal", L" -45.5", true, -45.5 / 180.0 * std::numbers::pi},
        {"BeyondAFullTurn", L"450", true, std::numbers::pi / 2},
        {"NoNumberIsRefusedAndStoresNothing", L"abc", true, -1.0},
        {"NullText", nullptr, true, -1.0},
        {"NoTarget", L"30", false, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double angle = -1.0;
        typedAngleTarget() = c.isTargetSet ? &angle : nullptr;
        // Empties the key left by an earlier case, so the key read below was sent by this call.
        takeDocumentKey();
        EXPECT_EQ(typedAngleCallback(c.typed), nullptr);
        typedAngleTarget() = nullptr;
        EXPECT_NEAR(angle, c.stored, 1e-12);
        // Enter is sent in each case, refused, null and untargeted text included; the null return
        // value does not tell them apart.
        EXPECT_EQ(takeDocumentKey(), std::optional<WPARAM>(kEnterCharacter));
    }
}

class KorvaneTypedAngleSelection : public omrc::test::EditorFixture {};

// Runs the same callback from within a selection prompt. The refused text leaves the angle at 1
// and the selection returns RTERROR.
TEST_F(KorvaneTypedAngleSelection, TextThatIsNoNumberIsRefusedStoresNothingAndEndsTheSelection) {
    hostScriptedAnswers().push(std::wstring(L"abc"));
    double angle = 1.0;
    typedAngleTarget() = &angle;
    acedSSSetOtherCallbackPtr(&typedAngleCallback);
    ads_name ss = {0, 0};
    EXPECT_EQ(acedSSGet(L":?", nullptr, nullptr, nullptr, ss), RTERROR);
    // Both module-wide pointers are reset before the local angle they lead to goes away.
    acedSSSetOtherCallbackPtr(nullptr);
    typedAngleTarget() = nullptr;
    EXPECT_EQ(angle, 1.0);
    EXPECT_EQ(hostScriptedAnswers().remaining(), 0u);
}

TEST(KorvaneViewKind, FollowsTheImageOfTheZAxis) {
    struct Case {
        const char* name;
        AcGeMatrix3d matrix;
        Adesk::Int32 kind;
    };
    const AcGeVector3d shift(5, -3, 2);
    // The kind depends on where the matrix sends the Z axis: parallel to Z gives 0, at right
    // angles gives 1, anything else 2. Upside down sends it to (0, 0, -1), still parallel, hence
    // 0; a quarter turn about X gives 1 and an eighth gives 2. Moving does not change a direction,
    // so the shifted cases match the unshifted ones.
    const Case cases[] = {
        {"Identity", AcGeMatrix3d(), 0},
        {"TurnedAboutZAndMoved",
         AcGeMatrix3d::translation(shift) *
             AcGeMatrix3d::rotation(/*angle=*/0.7, AcGeVector3d::kZAxis),
         0},
        {"UpsideDown", AcGeMatrix3d::rotation(std::numbers::pi, AcGeVector3d::kXAxis), 0},
        {"Upright", AcGeMatrix3d::rotation(std::numbers::pi / 2, AcGeVector3d::kXAxis), 1},
        {"UprightAndMoved",
         AcGeMatrix3d::translation(shift) *
             AcGeMatrix3d::rotation(std::numbers::pi / 2, AcGeVector3d::kYAxis),
         1},
        {"Oblique", AcGeMatrix3d::rotation(std::numbers::pi / 4, AcGeVector3d::kXAxis), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(viewKindOf(c.matrix), c.kind);
    }
}

} // namespace
