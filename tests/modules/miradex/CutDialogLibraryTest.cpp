// The cut-view dialog library as a command loads it, and its stand-in
// answering from the script: the messages of a missing library or function,
// the cut dialogs editing the settings by field name and calling the module
// back by name, and the visibility dialog open beside the command until it
// is ended.
#include "modules/miradex/CutDialogLibrary.h"

#include "tests/support/TempFolder.h"

#include "core/BoundedText.h"
#include "cutview/CutViewSettings.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ed/Transcript.h"
#include "host/win/ModuleTable.h"
#include "host/win/ModuleTestHook.h"
#include "host/win/WinModule.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

/// What the recording module exports were called with.
std::vector<std::wstring> calls;

int recordGetCutPlane() {
    calls.emplace_back(L"GetCutPlane");
    return 1;
}
int recordSetFormworkCuts(const ACHAR* name) {
    calls.push_back(L"SetFormworkCuts " + std::wstring(name));
    return 0;
}
// std::to_wstring turns a bool into 0 or 1, so the two digits in the recorded text are shown and
// then wholeView: "SetVisibility 01" is a call with shown false and wholeView true.
void recordSetVisibility(bool shown, bool wholeView) {
    calls.push_back(L"SetVisibility " + std::to_wstring(shown) + std::to_wstring(wholeView));
}
void recordUse() {
    calls.emplace_back(L"SetVisibilityUse");
}
void recordExit() {
    calls.emplace_back(L"SetVisibilityExit");
}

/// A cut-view module, loaded, that records the calls of some of its exports.
class RecordingCutViewModule {
public:
    // The member order matters: registration is declared before loaded, so the exports are
    // registered by the time LoadLibraryW looks the module up. On the way out the destructor body
    // frees the handle first, and the registration goes after it. Swapping the two members would
    // load a module that is not yet registered.
    RecordingCutViewModule() : loaded(LoadLibraryW(kCutViewModule)) {}
    ~RecordingCutViewModule() { FreeLibrary(loaded); }
    RecordingCutViewModule(const RecordingCutViewModule&) = delete;
    RecordingCutViewModule& operator=(const RecordingCutViewModule&) = delete;

private:
    static ModuleTable::Exports exports();
    ScopedInProcessModule registration{kCutViewModule, exports()};
    HMODULE loaded;
};

// Get3DCuts and SetVisibilityUndo are left out on purpose of the tests below, which expect the
// line "[Miradex.arx has no ...]" for them. Adding either one here would make those expectations
// fail.
ModuleTable::Exports RecordingCutViewModule::exports() {
    return {
        {"GetCutPlane", reinterpret_cast<FARPROC>(&recordGetCutPlane)},
        {"SetFormworkCuts", reinterpret_cast<FARPROC>(&recordSetFormworkCuts)},
        {"SetVisibility", reinterpret_cast<FARPROC>(&recordSetVisibility)},
        {"SetVisibilityUse", reinterpret_cast<FARPROC>(&recordUse)},
        {"SetVisibilityExit", reinterpret_cast<FARPROC>(&recordExit)},
    };
}

class CutDialogLibraryTest : public testing::Test {
protected:
    void SetUp() override {
        hostScriptedAnswers().clear();
        hostTranscript().clear();
        calls.clear();
    }
    void TearDown() override {
        // A leftover answer means that a dialog or prompt did not come as the script expected, so
        // each test must use up its script or clear it itself.
        EXPECT_EQ(hostScriptedAnswers().remaining(), 0u);
        hostScriptedAnswers().clear();
    }
    static void push(std::initializer_list<ScriptedAnswer> answers) {
        for (const ScriptedAnswer& answer : answers)
            hostScriptedAnswers().push(answer);
    }
    static bool transcriptHas(std::wstring_view text) {
        return hostTranscript().text().find(text) != std::wstring::npos;
    }
};

TEST_F(CutDialogLibraryTest, AMissingLibraryOrFunctionPrintsItsMessage) {
    const struct {
        const char* name;
        bool libraryThere;
        const char* function;
        const wchar_t* message;
    } cases[] = {
        {"no library", false, "CutDlg", L"\nLibrary 'Miradex.dll' not found!"},
        {"no function", true, "CutDlg", L"\nFunction 'CutDlg' not found!"},
        {"a name with a format in it", true, "Cut%sDlg", L"\nFunction 'Cut%sDlg' not found!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hostTranscript().clear();
        const TempFolder empty;
        const std::wstring folder = ModuleTable::instance().moduleFolder();
        // The module folder is pointed at an empty folder so that no library can be found on disk.
        // The table is shared by the whole process, which is why the old folder is put back before
        // the case ends.
        ModuleTable::instance().setModuleFolder(empty.path().wstring());
        std::optional<ScopedInProcessModule> module;
        if (c.libraryThere)
            module.emplace(kCutDialogLibrary, ModuleTable::Exports{});
        {
            const CutDialogLibrary library;
            EXPECT_EQ(library.isLoaded(), c.libraryThere);
            // With the library missing the lookup must give null and print nothing more: the exact
            // comparison of the transcript below would fail if a function message followed the
            // library message. The name holding %s must come out unchanged, so it may not be used
            // as a format.
            EXPECT_EQ(library.function<CutDlgFunction>(c.function), nullptr);
        }
        ModuleTable::instance().setModuleFolder(folder);
        EXPECT_EQ(hostTranscript().text(), c.message);
    }
}

TEST_F(CutDialogLibraryTest, TheCutDialogsEditTheSettingsAndCallTheModuleBack) {
    const RecordingCutViewModule module;
    const CutDialogLibrary library;
    ASSERT_TRUE(library.isLoaded());
    for (const char* name :
         {"CutDlg", "DrawCutDlg", "CutDlgEdit", "VisibilityInCutDlg", "UpdateVisDlg", "EndCutDlg"})
        EXPECT_NE(library.function<FARPROC>(name), nullptr) << name;

    CutViewSettings settings;
    // The script is read in order: "field=value" writes a setting, "!Name" calls that export of
    // the module, and "Wall 2" is the argument that SetFormworkCuts receives. The closing 1 ends
    // the dialog and is what CutDlg returns.
    push({std::wstring(L"scale=50"), std::wstring(L"sectionName=B"), std::wstring(L"titleShown=1"),
          std::wstring(L"!SetFormworkCuts"), std::wstring(L"Wall 2"), std::wstring(L"!GetCutPlane"),
          std::wstring(L"!Get3DCuts"), 1});
    EXPECT_EQ(library.function<CutDlgFunction>("CutDlg")(&settings), 1);
    EXPECT_EQ(settings.scale, 50.0);
    EXPECT_EQ(textOfField(settings.sectionName), L"B");
    EXPECT_EQ(settings.titleShown, 1);
    EXPECT_EQ(calls, (std::vector<std::wstring>{L"SetFormworkCuts Wall 2", L"GetCutPlane"}));
    // A callback the module does not export is noted in the transcript and the dialog carries on,
    // since the 1 after it was still taken as the answer.
    EXPECT_TRUE(transcriptHas(L"[Miradex.arx has no Get3DCuts]\n"));

    // A byte field takes no value past 255, and the script stops there.
    push({std::wstring(L"titleShown=256"), 14});
    // The refused 256 makes the dialog return 0 instead of the 14 behind it, and titleShown keeps
    // the 1 from the first dialog. The script is cleared afterwards so that an unused answer does
    // not fail TearDown.
    EXPECT_EQ(library.function<DrawCutDlgFunction>("DrawCutDlg")(&settings), 0);
    hostScriptedAnswers().clear();
    EXPECT_EQ(settings.titleShown, 1);

    push({std::wstring(L"sameForAll[32]=0"), 1});
    EXPECT_EQ(library.function<CutDlgEditFunction>("CutDlgEdit")(&settings), 1);
    // The index in the script addresses a single element: flag 32 becomes 0 while its neighbour 31
    // keeps its default of 1.
    EXPECT_EQ(settings.sameForAll[32], 0);
    EXPECT_EQ(settings.sameForAll[31], 1);
}

TEST_F(CutDialogLibraryTest, TheVisibilityDialogCallsTheModuleUntilItIsEnded) {
    const RecordingCutViewModule module;
    const CutDialogLibrary library;
    ASSERT_TRUE(library.isLoaded());
    // The block as the module lays it out: 72 bytes, the draw mode at 32.
    alignas(8) unsigned char block[72] = {};
    block[32] = 2;
    auto* shared = reinterpret_cast<VisibilityDialogBlock*>(block);
    // Unlike the cut dialogs, this one returns 1 while it is still open. The buttons are therefore
    // pressed from outside through the scripted answers, and the block has to outlive the presses.
    EXPECT_EQ(library.function<VisibilityInCutDlgFunction>("VisibilityInCutDlg")(shared), 1);
    EXPECT_TRUE(transcriptHas(L"barCutDrawMode: 2\n"));
    for (const wchar_t* button : {L"hideview", L"show", L"use", L"undo", L"exit"})
        EXPECT_TRUE(hostScriptedAnswers().pressOpenDialogButton(button)) << button;
    // Five buttons give four recorded calls: undo counts as pressed, but its export is missing and
    // leaves its line in the transcript instead.
    EXPECT_EQ(calls, (std::vector<std::wstring>{L"SetVisibility 01", L"SetVisibility 10",
                                                L"SetVisibilityUse", L"SetVisibilityExit"}));
    EXPECT_TRUE(transcriptHas(L"[Miradex.arx has no SetVisibilityUndo]\n"));

    library.function<UpdateVisDlgFunction>("UpdateVisDlg")(2);
    library.function<EndCutDlgFunction>("EndCutDlg")();
    // Once EndCutDlg has run there is no open dialog left, so the press reports false.
    EXPECT_FALSE(hostScriptedAnswers().pressOpenDialogButton(L"use"));
    EXPECT_TRUE(transcriptHas(L"[UpdateVisDlg 2]\n[dialog VisibilityInCutDlg]\n"));
    EXPECT_TRUE(transcriptHas(L"[EndCutDlg]\n[dialog VisibilityInCutDlg closed]\n"));
}

} // namespace
