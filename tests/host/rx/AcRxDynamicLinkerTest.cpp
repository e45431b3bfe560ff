// The dynamic linker: starting and stopping application modules through their
// entry point, the application's own calls while it starts, locking, loading
// by application name, and modules that are refused as applications.
#include "host/rx/AcRxDynamicLinker.h"

#include "host/ed/Transcript.h"
#include "host/rx/AcRxDictionary.h"
#include "host/win/ModuleTestHook.h"
#include "host/win/WinModule.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Entry points are plain functions without a test object, so they record here. SetUp clears the
// list, or messages from an earlier test would be compared too.
std::vector<std::pair<int, void*>> received;

// Accepts every message and never unlocks, so a module with this entry point stays locked after it
// starts.
AcRx::AppRetCode recordMessage(AcRx::AppMsgCode message, void* appId) {
    received.emplace_back(message, appId);
    return AcRx::kRetOK;
}

/// Starts as Miradex does: unlocks itself and declares itself able to work
/// with several documents.
AcRx::AppRetCode unlockingEntry(AcRx::AppMsgCode message, void* appId) {
    // Both calls are made while loadModule is still running, so the linker must already know the
    // appId when it sends the start message.
    if (message == AcRx::kInitAppMsg) {
        acrxUnlockApplication(appId);
        acrxDynamicLinker->registerAppMDIAware(appId);
    }
    return recordMessage(message, appId);
}

// Refuses only the start message but records every one, so a test can see whether anything was
// sent after the refusal.
AcRx::AppRetCode failingEntry(AcRx::AppMsgCode message, void* appId) {
    recordMessage(message, appId);
    return message == AcRx::kInitAppMsg ? AcRx::kRetError : AcRx::kRetOK;
}

int apiVersion() {
    return 18;
}

// Builds the two exports a module needs to be accepted as an application. The refusal test leaves
// out one of them at a time.
ModuleTable::Exports application(AcRxEntryPointFunction entry) {
    return {{"acrxEntryPoint", asExport(entry)}, {"acrxGetApiVersion", asExport(&apiVersion)}};
}

// The two modules are members, so they exist before SetUp and are destroyed only after TearDown.
// The linker can therefore still call their entry points while it unloads them.
class AcRxDynamicLinkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        received.clear();
        hostTranscript().clear();
    }
    void TearDown() override {
        // The linker is shared by all tests, so a setting left on would add answer lines to the
        // transcripts of later ones.
        acrxDynamicLinker->setReportsEveryAnswer(false);
        // This unloads locked applications too, which unloadModule refuses to do. The checks below
        // confirm that neither module stays loaded for the next test.
        acrxDynamicLinker->unloadAllApps();
        EXPECT_EQ(GetModuleHandleW(L"Unlocking.arx"), nullptr);
        EXPECT_EQ(GetModuleHandleW(L"Locked.arx"), nullptr);
    }

    ScopedInProcessModule unlocking{L"Unlocking.arx", application(&unlockingEntry)};
    ScopedInProcessModule locked{L"Locked.arx", application(&recordMessage)};
};

TEST_F(AcRxDynamicLinkerTest, IsTheSystemRegistrysDynamicLinker) {
    EXPECT_EQ(acrxSysRegistry()->at(L"DynamicLinker"), acrxDynamicLinker);
    EXPECT_TRUE(acrxDynamicLinker->isKindOf(AcRxDynamicLinker::desc()));
}

TEST_F(AcRxDynamicLinkerTest, ApplicationRunsFromInitialiseToUnload) {
    AcRxDynamicLinker* linker = acrxDynamicLinker;
    // Every answer written, as cadhost --verbose asks.
    linker->setReportsEveryAnswer(true);
    // The name differs in case from the module's own. The lookup ignores case, and the transcript
    // shows the module's spelling.
    ASSERT_TRUE(linker->loadModule(L"unlocking.ARX", /*printit=*/true));
    // The handle is kept because it is also the appId the entry point receives, and it can no
    // longer be looked up once the module is unloaded.
    const HMODULE module = GetModuleHandleW(L"Unlocking.arx");
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(linker->isAppMDIAware(L"Unlocking.arx"));
    EXPECT_FALSE(linker->isApplicationLocked(L"Unlocking.arx"));
    // Loading a running application answers true but starts nothing: the expected list holds a
    // single kInitAppMsg, and the transcript has no line for this call.
    EXPECT_TRUE(linker->loadModule(L"Unlocking.arx", true)) << "running already";

    EXPECT_TRUE(linker->sendMessageToApps(AcRx::kLoadDwgMsg));
    EXPECT_TRUE(linker->sendMessageToApps(AcRx::kUnloadDwgMsg));
    EXPECT_TRUE(linker->unloadModule(L"Unlocking.arx", true));
    EXPECT_EQ(GetModuleHandleW(L"Unlocking.arx"), nullptr) << "the file was not freed";
    EXPECT_FALSE(linker->unloadModule(L"Unlocking.arx", true)) << "unloaded already";

    const std::vector<std::pair<int, void*>> expected = {
        {AcRx::kInitAppMsg, module},
        {AcRx::kLoadDwgMsg, module},
        {AcRx::kUnloadDwgMsg, module},
        {AcRx::kUnloadAppMsg, module},
    };
    EXPECT_EQ(received, expected);
    // The whole text is compared, so an extra or missing line fails. The last line comes from the
    // second unload, which finds nothing to stop.
    EXPECT_EQ(hostTranscript().text(),
              L"cadhost: loaded Unlocking.arx (interface 18)\n"
              L"cadhost: Unlocking.arx answered 0 to message 1, kInitAppMsg\n"
              L"cadhost: Unlocking.arx answered 0 to message 3, kLoadDwgMsg\n"
              L"cadhost: Unlocking.arx answered 0 to message 4, kUnloadDwgMsg\n"
              L"cadhost: Unlocking.arx answered 0 to message 2, kUnloadAppMsg\n"
              L"cadhost: unloaded Unlocking.arx\n"
              L"cadhost: Unlocking.arx is not loaded\n");
}

TEST_F(AcRxDynamicLinkerTest, LockedApplicationStaysUntilTheHostQuits) {
    AcRxDynamicLinker* linker = acrxDynamicLinker;
    // The load order matters here, because the end of the test expects the modules to be unloaded
    // in reverse.
    ASSERT_TRUE(linker->loadModule(L"Unlocking.arx", true));
    ASSERT_TRUE(linker->loadModule(L"Locked.arx", true));
    const HMODULE first = GetModuleHandleW(L"Unlocking.arx");
    const HMODULE second = GetModuleHandleW(L"Locked.arx");
    // Its entry point made no call about locking, so locked is the state an application starts in.
    EXPECT_TRUE(linker->isApplicationLocked(L"Locked.arx"));
    EXPECT_FALSE(linker->isAppMDIAware(L"Locked.arx"));

    EXPECT_FALSE(linker->unloadModule(L"Locked.arx", true));
    EXPECT_EQ(GetModuleHandleW(L"Locked.arx"), second);
    // Only a part is searched for, since the lines about loading both modules come before it.
    EXPECT_NE(hostTranscript().text().find(L"cadhost: Locked.arx is locked and stays loaded\n"),
              std::wstring::npos);

    // Drops the two start messages, so that only what unloadAllApps sends is compared.
    received.clear();
    linker->unloadAllApps();
    const std::vector<std::pair<int, void*>> expected = {{AcRx::kUnloadAppMsg, second},
                                                         {AcRx::kUnloadAppMsg, first}};
    EXPECT_EQ(received, expected) << "the last loaded goes first, locked or not";
}

TEST_F(AcRxDynamicLinkerTest, ModulesThatCannotRunAreRefusedAndFreed) {
    ScopedInProcessModule noEntry(L"NoEntry.arx", {{"acrxGetApiVersion", asExport(&apiVersion)}});
    ScopedInProcessModule noVersion(L"NoVersion.arx",
                                    {{"acrxEntryPoint", asExport(&recordMessage)}});
    ScopedInProcessModule failing(L"Failing.arx", application(&failingEntry));
    struct Case {
        const wchar_t* fileName;
        std::wstring transcript;
    };
    // The second case names a module that exists, but with a path in front, and is still refused.
    // The last one gets as far as being loaded, so its text also reports the unloading after the
    // answer 3.
    const Case cases[] = {
        {L"Missing.arx", L"cadhost: cannot load Missing.arx\n"},
        {L"../Unlocking.arx", L"cadhost: cannot load ../Unlocking.arx\n"},
        {L"NoEntry.arx", L"cadhost: NoEntry.arx is no application: it lacks acrxEntryPoint\n"},
        {L"NoVersion.arx",
         L"cadhost: NoVersion.arx is no application: it lacks acrxGetApiVersion\n"},
        {L"Failing.arx", L"cadhost: loaded Failing.arx (interface 18)\n"
                         L"cadhost: Failing.arx refused to start and is unloaded again "
                         L"(answered 3 to message 1, kInitAppMsg); the module's own messages "
                         L"above say why\n"
                         L"cadhost: unloaded Failing.arx\n"},
    };
    for (const Case& c : cases) {
        hostTranscript().clear();
        received.clear();
        EXPECT_FALSE(acrxDynamicLinker->loadModule(c.fileName, /*printit=*/true));
        EXPECT_EQ(GetModuleHandleW(c.fileName), nullptr);
        EXPECT_EQ(hostTranscript().text(), c.transcript);
        // A refused start must not be followed by kUnloadAppMsg, as the application never ran. A
        // case that records nothing passes this loop as well.
        for (const auto& [message, appId] : received)
            EXPECT_EQ(message, AcRx::kInitAppMsg) << "only the start was tried";
    }
    hostTranscript().clear();
    // With printit false the same failure is still answered with false but leaves no line in the
    // transcript.
    EXPECT_FALSE(acrxDynamicLinker->loadModule(L"Missing.arx", /*printit=*/false));
    EXPECT_EQ(hostTranscript().text(), L"");
}

TEST_F(AcRxDynamicLinkerTest, ApplicationsLoadByNameAsTheirModule) {
    AcRxDynamicLinker* linker = acrxDynamicLinker;
    // The name is given without an extension, and the linker finds the module by adding .arx.
    EXPECT_TRUE(linker->loadApp(L"Unlocking", AcadApp::kOnLoadRequest, true));
    EXPECT_NE(GetModuleHandleW(L"Unlocking.arx"), nullptr);
    // Empty names, dots and path separators are refused even when the rest names a real module, as
    // in ../Unlocking.
    for (const wchar_t* name : {L"NoSuchApplication", L"", L"..", L"../Unlocking", L"a\\b"})
        EXPECT_FALSE(linker->loadApp(name, AcadApp::kOnLoadRequest, true)) << name;
    EXPECT_FALSE(linker->loadApp(nullptr, AcadApp::kOnLoadRequest, true));

    // The address of a local variable is no loaded module's appId. Both calls must answer false
    // for it, and unlocking also for null.
    int notAnApplication = 0;
    EXPECT_FALSE(linker->registerAppMDIAware(&notAnApplication));
    EXPECT_FALSE(acrxUnlockApplication(&notAnApplication));
    EXPECT_FALSE(acrxUnlockApplication(nullptr));
}

} // namespace
