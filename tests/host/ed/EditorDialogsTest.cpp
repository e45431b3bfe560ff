// The host's colour dialog, the text style command run from a module, entity
// updates, the current UCS as a matrix, and the selection modes that take
// typed text (":?"), the module's own prompts (":$") and keywords (":K").
#include "host/ed/EditorDialogs.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbLine.h"
#include "host/db/ResultBuffers.h"
#include "host/ed/CurrentUcs.h"
#include "host/ed/HostVariables.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ed/SelectionSets.h"
#include "host/ed/Transcript.h"
#include "host/win/WinWindow.h"
#include "tests/support/EditorFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives the host's dialogs, commands and selection prompts with scripted answers, then checks
// both the returned status and the traces left in shared state: recorded calls and updates, ERRNO,
// the transcript and the current selection. The selection callbacks are plain functions without a
// context argument, so they note what they receive in namespace-level variables that each table
// row clears first. A callback ends the running selection by sending a character to the document
// window. Dialog requests, callbacks and keys outlive a single call, which is why they are set
// just before the call that uses them and withdrawn after each test.
class EditorDialogs : public omrc::test::EditorFixture {
protected:
    // Withdraws what a test may have left outside the fixture: a dialog request, both callbacks, a
    // waiting key and the two recorded lists. Left in place, a callback or a request would act on
    // the next test's prompts.
    void TearDown() override {
        acedInitDialog(0);
        acedSSSetOtherCallbackPtr(nullptr);
        acedSSSetKwordCallbackPtr(nullptr);
        takeDocumentKey();
        recordedCommandCalls().clear();
        recordedEntityUpdates().clear();
        EditorFixture::TearDown();
    }

    // ERRNO must exist and hold a 16-bit integer: the result of find is dereferenced unchecked,
    // and std::get throws on any other type.
    static short errnoValue() { return std::get<Adesk::Int16>(*hostVariables().find(L"ERRNO")); }
};

TEST_F(EditorDialogs, ColourDialogTakesAnOfferedIndexAndCancelsOtherwise) {
    struct Case {
        const char* name;
        std::vector<ScriptedAnswer> script;
        bool allowMeta;
        bool chosen;
        int index; // afterwards; 7 going in
    };
    // Indices 256 and 0 are taken only because allowMeta is true; 256 without it is refused, and
    // 300 is refused even with it.
    const Case cases[] = {
        {"TrueColour", {42}, false, true, 42},        {"ByLayerAllowed", {256}, true, true, 256},
        {"ByBlockAllowed", {0}, true, true, 0},       {"ByLayerNotAllowed", {256}, false, false, 7},
        {"OutsideThePalette", {300}, true, false, 7}, {"Enter", {EmptyAnswer{}}, true, false, 7},
        {"Esc", {CancelAnswer{}}, true, false, 7},    {"Unanswered", {}, true, false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        omrc::test::resetEditorState();
        for (const ScriptedAnswer& answer : c.script)
            hostScriptedAnswers().push(answer);
        // No row that chooses a colour expects 7, so a changed index after a refusal, or an
        // unchanged one after a choice, is noticed.
        int index = 7;
        EXPECT_EQ(acedSetColorDialog(index, c.allowMeta, 0), c.chosen);
        EXPECT_EQ(index, c.index);
    }
}

TEST_F(EditorDialogs, StyleCommandRunsItsDialogOnlyWhenOneWasRequested) {
    struct Case {
        const char* name;
        bool requestDialog;
        std::vector<ScriptedAnswer> script;
        int result;
        bool showsDialog;
    };
    // A dialog that gets no answer counts as closed and gives RTNORM; only the cancel answer turns
    // the command into RTCAN.
    const Case cases[] = {
        {"DialogClosed", true, {1}, RTNORM, true},
        {"DialogUnanswered", true, {}, RTNORM, true},
        {"DialogCancelled", true, {CancelAnswer{}}, RTCAN, true},
        {"PromptAnswered", false, {std::wstring(L"Standard")}, RTNORM, false},
        {"PromptCancelled", false, {CancelAnswer{}}, RTCAN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        omrc::test::resetEditorState();
        // The list is compared as a whole below, so the call of the row before must be gone.
        recordedCommandCalls().clear();
        for (const ScriptedAnswer& answer : c.script)
            hostScriptedAnswers().push(answer);
        // The request has to come before the command, which decides between dialog and prompt when
        // it runs.
        if (c.requestDialog) {
            EXPECT_EQ(acedInitDialog(1), RTNORM);
        }
        EXPECT_EQ(acedCommand(RTSTR, L"_'STYLE", RTNONE), c.result);
        // The name is recorded as it was passed, with its underscore and apostrophe.
        EXPECT_EQ(recordedCommandCalls(), std::vector<std::wstring>{L"_'STYLE"});
        // Compared with a flag instead of only searched for, so a dialog that appears without a
        // request fails as well.
        EXPECT_EQ(hostTranscript().text().find(L"[dialog \"Text Style\"]") != std::wstring::npos,
                  c.showsDialog);
    }
}

TEST_F(EditorDialogs, DialogRequestServesOneCommandOnly) {
    // The number closes the dialog of the first command and the text answers the prompt of the
    // second. If the request lasted longer, the text would meet a dialog instead.
    hostScriptedAnswers().push(1);
    hostScriptedAnswers().push(std::wstring(L"Standard"));
    acedInitDialog(1);
    EXPECT_EQ(acedCommand(RTSTR, L"STYLE", RTNONE), RTNORM);
    EXPECT_EQ(acedCommand(RTSTR, L"STYLE", RTNONE), RTNORM);
    EXPECT_EQ(hostScriptedAnswers().remaining(), 0u);
    EXPECT_TRUE(hostScriptedAnswers().allAnswered());
}

TEST_F(EditorDialogs, CommandCallsTheHostCannotRunAreRefusedWithErrno) {
    EXPECT_EQ(acedCommand(RTSTR, L"_NOSUCH", RTNONE), RTREJ);
    EXPECT_EQ(errnoValue(), 1);
    // Puts ERRNO back, so the 1 read after the next call was set by that call and not left by the
    // first.
    hostVariables().reset();
    EXPECT_EQ(acedCommand(RTSHORT, 3, RTNONE), RTREJ);
    EXPECT_EQ(errnoValue(), 1);
    EXPECT_EQ(acedCommand(RTNONE), RTREJ);
    // Refused calls are recorded too, even the one that names no command.
    EXPECT_EQ(recordedCommandCalls().size(), 3u);
}

TEST_F(EditorDialogs, EntityUpdateTakesLiveEntitiesOnly) {
    const AcDbObjectId line =
        appendToModelSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    ads_name name = {0, 0};
    ASSERT_EQ(acdbGetAdsName(name, line), Acad::eOk);
    EXPECT_EQ(acdbEntUpd(name), RTNORM);
    // The update is noted by the entity's handle, and exactly once.
    EXPECT_EQ(recordedEntityUpdates(), std::vector<Adesk::UInt64>{line.handle().asUInt64()});

    // The block table has a valid object id, so making a name of it succeeds; the update refuses
    // it because it is not an entity.
    ads_name nameOfNoEntity = {0, 0};
    ASSERT_EQ(acdbGetAdsName(nameOfNoEntity, db()->blockTableId()), Acad::eOk);
    EXPECT_EQ(acdbEntUpd(nameOfNoEntity), RTERROR);
    ads_name unknown = {0, 0};
    EXPECT_EQ(acdbEntUpd(unknown), RTERROR);
    EXPECT_EQ(recordedEntityUpdates().size(), 1u);
}

TEST_F(EditorDialogs, UcsMatrixIsTheWorkingDrawingsUcs) {
    AcGeMatrix3d ucs;
    // Turned a quarter about Z and moved: the UCS point (1, 0, 0) lies at (1, 3, 3) in the world.
    // An identity matrix or one with swapped axes would not compare equal.
    ucs.setCoordSystem(AcGePoint3d(1, 2, 3), AcGeVector3d(0, 1, 0), AcGeVector3d(-1, 0, 0),
                       AcGeVector3d(0, 0, 1));
    ASSERT_EQ(acedSetCurrentUCS(ucs), Acad::eOk);
    AcGeMatrix3d read;
    EXPECT_TRUE(acdbUcsMatrix(read));
    EXPECT_TRUE(read.isEqualTo(ucs));
    AcGeMatrix3d ofTheDatabase;
    EXPECT_TRUE(acdbUcsMatrix(ofTheDatabase, db()));
    EXPECT_TRUE(ofTheDatabase.isEqualTo(ucs));
}

std::vector<std::wstring> typedTexts;
// With 0 the callback sends no key and the selection prompt continues.
WPARAM keyToSend = 0;

// SendMessageW returns only after the window has handled the message, so the key is there before
// the callback returns. The null result adds no entities to the selection.
resbuf* recordTypedText(const ACHAR* text) {
    typedTexts.emplace_back(text);
    if (keyToSend != 0)
        SendMessageW(adsw_acadDocWnd(), WM_CHAR, keyToSend, /*lParam=*/0);
    return nullptr;
}

TEST_F(EditorDialogs, TypedTextReachesTheCallbackAndAKeyEndsTheSelection) {
    const AcDbObjectId line =
        appendToModelSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
    struct Case {
        const char* name;
        std::vector<ScriptedAnswer> script;
        WPARAM key;
        int result;
        std::vector<std::wstring> typed;
    };
    // Enter ends the selection with nothing in it, hence RTERROR, while Esc gives RTCAN. In the
    // last row both texts reach the callback in turn and the pick that follows completes the set.
    const Case cases[] = {
        {"EnterEndsAsEmpty", {std::wstring(L"abc")}, kEnterCharacter, RTERROR, {L"abc"}},
        {"EscCancels", {std::wstring(L"30")}, kEscapeCharacter, RTCAN, {L"30"}},
        {"WithoutAKeyThePromptGoesOn",
         {std::wstring(L"1"), std::wstring(L"2"), EntityPick{line.handle().asUInt64(), {}}},
         0,
         RTNORM,
         {L"1", L"2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        omrc::test::resetEditorState();
        typedTexts.clear();
        // The callback reads this while acedSSGet is running, so it must be set before that call.
        keyToSend = c.key;
        for (const ScriptedAnswer& answer : c.script)
            hostScriptedAnswers().push(answer);
        acedSSSetOtherCallbackPtr(&recordTypedText);
        ads_name ss = {0, 0};
        EXPECT_EQ(acedSSGet(L":?", nullptr, nullptr, nullptr, ss), c.result);
        EXPECT_EQ(typedTexts, c.typed);
        if (c.result == RTNORM)
            acedSSFree(ss);
    }
}

TEST_F(EditorDialogs, KeySentBeforeTheSelectionEndsNothing) {
    // No selection is open yet. If this Enter were kept for the next one, the result would be
    // RTERROR, as in the row EnterEndsAsEmpty, instead of the picked line.
    SendMessageW(adsw_acadDocWnd(), WM_CHAR, kEnterCharacter, /*lParam=*/0);
    const AcDbObjectId line =
        appendToModelSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
    hostScriptedAnswers().push(EntityPick{line.handle().asUInt64(), {}});
    ads_name ss = {0, 0};
    EXPECT_EQ(acedSSGet(L"_:?", nullptr, nullptr, nullptr, ss), RTNORM);
    acedSSFree(ss);
}

TEST_F(EditorDialogs, TypedTextWithoutACallbackCancels) {
    hostScriptedAnswers().push(std::wstring(L"abc"));
    ads_name ss = {0, 0};
    // With nobody to hand the text to, the selection is cancelled instead of asking again.
    EXPECT_EQ(acedSSGet(L":?", nullptr, nullptr, nullptr, ss), RTCAN);
}

TEST_F(EditorDialogs, OwnPromptsModeShowsTheFirstPrompt) {
    const AcDbObjectId line =
        appendToModelSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
    hostScriptedAnswers().push(EntityPick{line.handle().asUInt64(), {}});
    const ACHAR* prompts[] = {L"\nSelect the bars to relay: ", L"\nRemove bars: "};
    ads_name ss = {0, 0};
    // In this mode the second argument carries the array of two prompts, not a point.
    ASSERT_EQ(acedSSGet(L"_:$", prompts, nullptr, nullptr, ss), RTNORM);
    Adesk::Int32 length = 0;
    EXPECT_EQ(acedSSLength(ss, &length), RTNORM);
    EXPECT_EQ(length, 1);
    acedSSFree(ss);
    EXPECT_NE(hostTranscript().text().find(L"Select the bars to relay: "), std::wstring::npos);
    EXPECT_EQ(hostTranscript().text().find(L"Select objects: "), std::wstring::npos);
}

std::vector<std::wstring> keywordsTaken;

// Sends Enter for every keyword, so the first one taken ends the selection with an empty set.
resbuf* endOnKeyword(const ACHAR* keyword) {
    keywordsTaken.emplace_back(keyword);
    SendMessageW(adsw_acadDocWnd(), WM_CHAR, kEnterCharacter, /*lParam=*/0);
    return nullptr;
}

TEST_F(EditorDialogs, AKeywordReachesTheKeywordCallbackWhichEndsTheSelection) {
    const AcDbObjectId line =
        appendToModelSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
    const ACHAR* prompts[] = {L"\nSelect summaries [Label]: ", L""};
    struct Case {
        const char* name;
        const ACHAR* mode;
        bool withCallback;
        ScriptedAnswer answer;
        int result;
        std::vector<std::wstring> keywords;
    };
    // The status tells the two outcomes of a keyword apart: RTERROR when the callback took it and
    // sent Enter, RTCAN when either the callback or the :K option is missing.
    const Case cases[] = {
        {"keyword ends with Enter", L"_:$:K", true, KeywordAnswer{L"Label"}, RTERROR, {L"Label"}},
        {"the options in either order",
         L":K:$",
         true,
         KeywordAnswer{L"Label"},
         RTERROR,
         {L"Label"}},
        {"a selection still selects",
         L"_:$:K",
         true,
         SelectionAnswer{{EntityPick{line.handle().asUInt64(), {}}}},
         RTNORM,
         {}},
        {"without a callback no keyword is taken",
         L"_:$:K",
         false,
         KeywordAnswer{L"Label"},
         RTCAN,
         {}},
        {"without :K no keyword is taken", L"_:$", true, KeywordAnswer{L"Label"}, RTCAN, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        omrc::test::resetEditorState();
        // Empties the current selection, so the count checked at the end of the row comes from
        // this selection alone.
        hostSelectionSets().setCurrent({});
        keywordsTaken.clear();
        acedSSSetKwordCallbackPtr(c.withCallback ? &endOnKeyword : nullptr);
        hostScriptedAnswers().push(c.answer);
        ads_name ss = {0, 0};
        // The third argument, otherwise a second point, carries the list of keywords here.
        EXPECT_EQ(acedSSGet(c.mode, prompts, L"Label", nullptr, ss), c.result);
        EXPECT_EQ(keywordsTaken, c.keywords);
        AcDbObjectIdArray current;
        acedGetCurrentSelectionSet(current);
        // A completed selection also becomes the current one; one ended by a keyword or cancelled
        // leaves it empty.
        EXPECT_EQ(current.length(), c.result == RTNORM ? 1 : 0);
        if (c.result == RTNORM)
            acedSSFree(ss);
    }
}

} // namespace
