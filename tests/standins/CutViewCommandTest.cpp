// The formwork module's cut-view command, run from a script against a
// cut-view module that records its calls: it hands over to MakeCutView, and
// the status says when that was not there to call. The
// cut-view module takes the current element from the base module of its own
// host release, so the formwork command makes its formwork current in both.
#include "tests/support/ScriptSession.h"

#include "host/ed/Transcript.h"
#include "host/rx/AcRxDynamicLinker.h"
#include "host/win/ModuleTestHook.h"
#include "host/win/WinModule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace omrc::test;

/// How often the recording MakeCutView ran.
int makeCutViewCalls = 0;

void recordMakeCutView() {
    ++makeCutViewCalls;
}

class CutViewCommandTest : public ScriptSession {
protected:
    void SetUp() override {
        ScriptSession::SetUp();
        makeCutViewCalls = 0;
        ASSERT_TRUE(acrxDynamicLinker->loadModule(L"OmRcBar.arx", false));
        ASSERT_TRUE(acrxDynamicLinker->loadModule(L"OmRcFormwork.arx", false));
        hostTranscript().clear();
    }
    void TearDown() override {
        ScriptSession::TearDown();
        acrxDynamicLinker->unloadAllApps();
    }

    /// Runs the script with "Miradex.arx" loaded from the test's exports.
    Run runWithCutViewModule(const std::wstring& script, ModuleTable::Exports exports) {
        ScopedInProcessModule cutViewModule(L"Miradex.arx", std::move(exports));
        const HMODULE loaded = LoadLibraryW(L"Miradex.arx");
        EXPECT_NE(loaded, nullptr);
        const Run run = runScript(script);
        FreeLibrary(loaded);
        return run;
    }

    bool transcriptHas(const wchar_t* line) const {
        return hostTranscript().text().find(line) != std::wstring::npos;
    }
};

TEST_F(CutViewCommandTest, HandsOverToMakeCutViewAndSays76WithoutIt) {
    const struct {
        const char* name;
        ModuleTable::Exports exports;
        int calls;
    } cases[] = {
        {"the module's export", {{"MakeCutView", asExport(&recordMakeCutView)}}, 1},
        {"a module without the export", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hostTranscript().clear();
        makeCutViewCalls = 0;
        const Run run = runWithCutViewModule(L"OMRCMAKECUTVIEW\n", c.exports);
        ASSERT_TRUE(run.isOk) << run.diagnostic;
        EXPECT_EQ(makeCutViewCalls, c.calls);
        EXPECT_EQ(
            transcriptHas(L"No cut view is made: the cut-view module Miradex.arx is not loaded"),
            c.calls == 0);
    }
}

TEST_F(CutViewCommandTest, AFormworkMadeCurrentIsCurrentInTheBaseModulesOfBothReleases) {
    using GetActualFormworkFunction = AcDbObjectId (*)();
    // The base modules are looked at only afterwards: the command must reach
    // one that no module had loaded yet, and keep it loaded.
    const Run run = runScript(L"PLINE 0,0 300,0 300,400 0,400 Close\n"
                              L"OMRCCUT B-B 1 [150,0]\n"
                              L"OMRCFORMWORK 2000 CurrentInBoth [150,0]\n");
    ASSERT_TRUE(run.isOk) << run.diagnostic;
    const HMODULE bases[] = {LoadLibraryW(L"OmVxBase18.dbx"), LoadLibraryW(L"OmVxBase17.dbx")};
    const std::vector<AcDbObjectId> made = modelSpaceEntitiesOf(L"OmRcFormwork");
    ASSERT_EQ(made.size(), 1u);
    for (const HMODULE base : bases) {
        ASSERT_NE(base, nullptr);
        const auto actual =
            reinterpret_cast<GetActualFormworkFunction>(GetProcAddress(base, "GetActualFormwork"));
        ASSERT_NE(actual, nullptr);
        EXPECT_EQ(actual(), made[0]);
    }
    // The drawing keeps the current element for both.
    reinterpret_cast<void (*)(AcDbObjectId)>(GetProcAddress(bases[0], "SetActualFormwork"))(
        AcDbObjectId::kNull);
    for (const HMODULE base : bases)
        FreeLibrary(base);
}

} // namespace
