// The example session saved drawn or not, with the real modules: after each
// command of examples/beam.scr the drawing saved in both forms is the one
// saved after a REGEN. Every other command is checked, in a few cases that
// each run the example, so that no case runs long.
#include "tests/support/DrawingFiles.h"
#include "tests/support/ScriptSession.h"
#include "tests/support/TempFolder.h"

#include "host/app/CommandFrame.h"
#include "host/app/CommandScript.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/ed/AcEdCommandStack.h"
#include "host/rx/AcRxDynamicLinker.h"
#include "host/win/Utf8Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

/// The cases, and the commands each checks: every other command of the
/// example, each case one in eight, so that a case costs about a run of the
/// example and its checks no more than another.
constexpr int kSlices = 4;
constexpr int kStride = 8;

class ExampleDrawnOrNotTest : public ScriptSession, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        ScriptSession::SetUp();
        for (const ACHAR* module : {L"OmRcBar.arx", L"Korvane.arx", L"Miradex.arx",
                                    L"OmRcFormwork.arx", L"OmShDescription.arx"})
            ASSERT_TRUE(acrxDynamicLinker->loadModule(module, false)) << toUtf8(module);
        // The example writes its files to out/, beside where it runs.
        workingFolder = std::filesystem::current_path();
        std::filesystem::create_directory(folder.path() / "out");
        std::filesystem::current_path(folder.path());
        std::wstring diagnostic;
        script =
            loadCommandScript(std::string(OMRC_SOURCE_DIR) + "/examples/beam.scr", &diagnostic);
        ASSERT_TRUE(script) << toUtf8(diagnostic);
    }
    void TearDown() override {
        std::filesystem::current_path(workingFolder);
        ScriptSession::TearDown();
        acrxDynamicLinker->unloadAllApps();
    }

    /// The drawing open now saved in both forms.
    std::vector<uint8_t> saved(DrawingForm form, const char* name) {
        AcDbDatabase* drawing = acdbHostApplicationServices()->workingDatabase();
        return saveDrawing(*drawing, form, folder.path() / name);
    }

    static void runHostCommand(const ACHAR* name) {
        const CommandOutcome outcome = runCommand(*acedRegCmds->lookupCmd(name));
        EXPECT_FALSE(outcome.isFailed) << toUtf8(outcome.failure);
    }

    TempFolder folder;
    std::filesystem::path workingFolder;
    std::optional<CommandScript> script;
};

TEST_P(ExampleDrawnOrNotTest, EachCommandSavesWhatARegenWouldShow) {
    int step = 0;
    int checked = 0;
    script->setAfterEachCommand([&](const std::wstring& command) {
        if (step++ % kStride != 2 * GetParam())
            return;
        SCOPED_TRACE(testing::Message() << "command " << step << ": " << toUtf8(command));
        for (const DrawingForm form : kBothDrawingForms) {
            SCOPED_TRACE(formName(form));
            const std::vector<uint8_t> undrawn = saved(form, "undrawn");
            runHostCommand(L"REGEN");
            EXPECT_EQ(saved(form, "drawn"), undrawn);
        }
        ++checked;
    });
    ASSERT_TRUE(script->run()) << toUtf8(script->diagnostic());
    EXPECT_GT(checked, 15);
}

INSTANTIATE_TEST_SUITE_P(EveryOtherCommand, ExampleDrawnOrNotTest, testing::Range(0, kSlices));

} // namespace
