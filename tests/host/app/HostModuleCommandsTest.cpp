// ARX loads and unloads a module with the open drawings told, one after the
// other with its database working; a locked module, one loaded already and
// one not loaded are named in the transcript and stay as they are. The
// linker's quitting path tells every module of the open drawings too.
#include "tests/support/ScriptSession.h"

#include "host/ap/AcApDocManager.h"
#include "host/ap/AcApDocument.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/ed/Transcript.h"
#include "host/rx/AcRxDynamicLinker.h"
#include "host/win/ModuleTestHook.h"
#include "host/win/Utf8Text.h"
#include "host/win/WinModule.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

/// Each message heard, with the database working at that moment.
std::vector<std::pair<int, AcDbDatabase*>> heard;

// The entry point of a module that accepts everything. It notes which database is working, which
// is how the tests tell the drawings apart.
AcRx::AppRetCode recordMessage(AcRx::AppMsgCode message, void*) {
    heard.emplace_back(message, acdbHostApplicationServices()->workingDatabase());
    return AcRx::kRetOK;
}

// Unlocks the module with the id that comes with the init message, then records like the other. A
// module that does not do this stays locked, as Locked.arx shows.
AcRx::AppRetCode unlockingEntry(AcRx::AppMsgCode message, void* appId) {
    if (message == AcRx::kInitAppMsg)
        acrxUnlockApplication(appId);
    return recordMessage(message, appId);
}

// The number that ARX writes in the transcript as "interface 18".
int apiVersion() {
    return 18;
}

// The two exports the tests give an application. Plain.arx is made without them and is refused for
// lacking the entry point.
ModuleTable::Exports application(AcRxEntryPointFunction entry) {
    return {{"acrxEntryPoint", asExport(entry)}, {"acrxGetApiVersion", asExport(&apiVersion)}};
}

// Keeps two drawings open, the session's and `second`, with the first one current. Two modules
// that live in the test program stand ready to be loaded by name.
class HostModuleCommandsTest : public omrc::test::ScriptSession {
protected:
    void SetUp() override {
        ScriptSession::SetUp();
        // The manager takes over the database, and the pointer returned is kept only to reach and
        // close the document.
        second = acDocManager->openDocument(std::make_unique<AcDbDatabase>());
        ASSERT_NE(second, nullptr);
        // Cleared last, so that nothing from the setting up counts as heard.
        heard.clear();
        hostTranscript().clear();
    }
    void TearDown() override {
        // The modules go first, while both drawings are still open, because unloading tells them
        // of each drawing.
        acrxDynamicLinker->unloadAllApps();
        acDocManager->closeDocument(second);
        ScriptSession::TearDown();
    }

    AcDbDatabase* first() const { return db(); }
    AcDbDatabase* other() const { return second->database(); }

    AcApDocument* second = nullptr;
    // Members last until after TearDown, so a module is still there when it hears its last
    // messages.
    ScopedInProcessModule unlocking{L"Unlocking.arx", application(&unlockingEntry)};
    ScopedInProcessModule locked{L"Locked.arx", application(&recordMessage)};
};

// The cases share one module and depend on their order: the second needs it loaded by the first,
// the fourth needs it unloaded by the third.
TEST_F(HostModuleCommandsTest, ArxTellsTheModuleOfEveryOpenDrawing) {
    using Heard = std::vector<std::pair<int, AcDbDatabase*>>;
    struct Case {
        const char* name;
        std::wstring script;
        Heard expected;
        std::wstring transcriptLine;
        bool loadedAfter;
    };
    // Loading sends 1 once and then 3 for each drawing. Unloading goes the other way, 4 for each
    // drawing and then 2 once. The single messages come with the first drawing's database working.
    // A request that changes nothing sends no message.
    const Case cases[] = {
        {"load", L"ARX Load Unlocking.arx", Heard{{1, first()}, {3, first()}, {3, other()}},
         L"cadhost: loaded Unlocking.arx (interface 18)\n", true},
        {"loaded already", L"ARX Load Unlocking.arx", Heard{},
         L"cadhost: Unlocking.arx is already loaded\n", true},
        {"unload", L"ARX Unload Unlocking.arx", Heard{{4, first()}, {4, other()}, {2, first()}},
         L"cadhost: unloaded Unlocking.arx\n", false},
        {"not loaded", L"ARX Unload Unlocking.arx", Heard{},
         L"cadhost: Unlocking.arx is not loaded\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        hostTranscript().clear();
        EXPECT_TRUE(runScript(c.script).isOk);
        EXPECT_EQ(heard, c.expected);
        EXPECT_NE(hostTranscript().text().find(c.transcriptLine), std::wstring::npos)
            << std::string(hostTranscript().text().begin(), hostTranscript().text().end());
        EXPECT_EQ(GetModuleHandleW(L"Unlocking.arx") != nullptr, c.loadedAfter);
        EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), first())
            << "the current drawing's database is working again";
    }
}

// Records the init message before refusing it, and accepts the others.
AcRx::AppRetCode refusingEntry(AcRx::AppMsgCode message, void* appId) {
    recordMessage(message, appId);
    return message == AcRx::kInitAppMsg ? AcRx::kRetError : AcRx::kRetOK;
}

// A module that does not load or start fails the command, and so stops the
// script: what follows would run without it.
TEST_F(HostModuleCommandsTest, ALoadThatFailsStopsTheScript) {
    ScopedInProcessModule noApplication{L"Plain.arx", {}};
    ScopedInProcessModule refusing{L"Refusing.arx", application(&refusingEntry)};
    struct Case {
        const wchar_t* module;
        const wchar_t* why;
    };
    // The reason is looked for in the transcript, while the diagnostic of the command reads the
    // same in all three cases.
    const Case cases[] = {
        {L"nothere.arx", L"cadhost: cannot load nothere.arx\n"},
        {L"Plain.arx", L"cadhost: Plain.arx is no application: it lacks acrxEntryPoint\n"},
        {L"Refusing.arx", L"Refusing.arx refused to start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.module));
        hostTranscript().clear();
        // The LINE would leave an entity in model space if the script went on after the failed
        // load.
        const Run run = runScript(L"ARX Load " + std::wstring(c.module) + L"\nLINE 0,0 1,0 \"\"");
        EXPECT_FALSE(run.isOk);
        EXPECT_NE(run.diagnostic.find(L"command ARX failed: " + std::wstring(c.module) +
                                      L" is not loaded"),
                  std::wstring::npos)
            << toUtf8(run.diagnostic);
        EXPECT_NE(hostTranscript().text().find(c.why), std::wstring::npos)
            << toUtf8(hostTranscript().text());
        // Holds for the refusing module as well, which had been loaded far enough to be asked: a
        // refusal takes it out again.
        EXPECT_EQ(GetModuleHandleW(c.module), nullptr);
        EXPECT_TRUE(modelSpaceEntities().empty()) << "the script stopped at the ARX";
    }
}

TEST_F(HostModuleCommandsTest, ALockedModuleIsRefusedUntilTheHostQuits) {
    ASSERT_TRUE(runScript(L"ARX Load Locked.arx").isOk);
    heard.clear();
    // The command succeeds although the module stays, so a script goes on after it, unlike after a
    // failed load.
    EXPECT_TRUE(runScript(L"ARX Unload Locked.arx").isOk);
    EXPECT_TRUE(heard.empty()) << "a refused module hears nothing";
    EXPECT_NE(hostTranscript().text().find(L"cadhost: Locked.arx is locked and stays loaded\n"),
              std::wstring::npos);
    EXPECT_NE(GetModuleHandleW(L"Locked.arx"), nullptr);

    // Quitting does not ask whether a module is locked. It sends the same messages in the same
    // order as ARX Unload does for an unlocked one.
    acrxDynamicLinker->unloadAllApps();
    const std::vector<std::pair<int, AcDbDatabase*>> expected = {
        {4, first()}, {4, other()}, {2, first()}};
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(GetModuleHandleW(L"Locked.arx"), nullptr);
}

TEST_F(HostModuleCommandsTest, TheSummaryModuleStaysLoadedUntilTheHostQuits) {
    // Loaded through the linker itself, before the script loads the module under test.
    ASSERT_TRUE(acrxDynamicLinker->loadModule(L"OmRcBar.arx", false));
    ASSERT_TRUE(runScript(L"ARX Load Korvane.arx").isOk);
    // Cleared after the load, so the line found below comes from the unload. The module is left
    // loaded here and goes with the others in TearDown.
    hostTranscript().clear();
    EXPECT_TRUE(runScript(L"ARX Unload Korvane.arx").isOk);
    EXPECT_NE(hostTranscript().text().find(L"cadhost: Korvane.arx is locked and stays loaded\n"),
              std::wstring::npos);
    EXPECT_NE(GetModuleHandleW(L"Korvane.arx"), nullptr);
}

} // namespace
