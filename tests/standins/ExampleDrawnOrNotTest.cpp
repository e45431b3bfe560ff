// The example session saved drawn or not, with the real modules: after each
// command of examples/beam.scr the drawing saved in both forms is the one
// saved after a REGEN. Every command is checked, in four cases that each run
// the example and check one command in four, so that no case runs long.
#include "tests/support/DrawingFiles.h"
#include "tests/support/ExampleSession.h"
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

/// The cases: each checks one command in four of the example, so that a
/// case costs about a run of the example and a quarter of the checks.
constexpr int kSlices = 4;

class ExampleDrawnOrNotTest : public ExampleSession, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        ExampleSession::SetUp();
        std::wstring diagnostic;
        script =
            loadCommandScript(std::string(OMRC_SOURCE_DIR) + "/examples/beam.scr", &diagnostic);
        ASSERT_TRUE(script) << toUtf8(diagnostic);
    }

    /// The drawing open now saved in both forms.
    std::vector<uint8_t> saved(DrawingForm form, const char* name) {
        AcDbDatabase* drawing = acdbHostApplicationServices()->workingDatabase();
        return saveDrawing(*drawing, form, folder.path() / name);
    }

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

} // namespace
