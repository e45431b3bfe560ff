// The example session saved drawn or not, with the real modules: after each
// command of examples/beam.scr the drawing saved in both forms is the one
// saved after a REGEN, and each drawing the session wrote, opened and saved
// again, saves the same with a picture between or not. The commands
// are checked in a few cases, each running the example and checking every
// fourth command, so that no case runs long.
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
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

constexpr int kSlices = 4;

std::vector<uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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
        script = loadCommandScript(std::string(OMRC_SOURCE_DIR) + "/examples/beam.scr",
                                   &diagnostic);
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
        if (step++ % kSlices != GetParam())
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
    EXPECT_GT(checked, 30);
}

INSTANTIATE_TEST_SUITE_P(EveryFourthCommand, ExampleDrawnOrNotTest, testing::Range(0, kSlices));

class ExampleFilesTest : public ExampleDrawnOrNotTest {};

// Every drawing the example wrote, opened and saved in its form, saves the
// same with a picture between.
TEST_F(ExampleFilesTest, EachFileOpenedSavesTheSameDrawnOrNot) {
    ASSERT_TRUE(script->run()) << toUtf8(script->diagnostic());
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "out")) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".dxf" && extension != ".cdwg")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        const std::wstring form = extension == ".dxf" ? L"Dxf" : L"Binary";
        const std::wstring open = L"OPEN " + form + L" " + fromUtf8(entry.path().string()) + L"\n";
        std::vector<uint8_t> saves[2];
        for (const int drawn : {0, 1}) {
            const Run run = runScript(open + (drawn == 1 ? L"SVGOUT look.svg\n" : L"") +
                                      L"SAVEAS " + form + L" resaved\n");
            ASSERT_TRUE(run.isOk) << toUtf8(run.diagnostic);
            saves[drawn] = fileBytes(folder.path() / "resaved");
        }
        EXPECT_TRUE(saves[0] == saves[1]);
        ++files;
    }
    EXPECT_GT(files, 20);
}

} // namespace
