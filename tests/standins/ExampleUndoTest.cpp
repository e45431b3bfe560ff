// The example session undone step by step, with the real modules: after each
// editing command of examples/beam.scr, U gives back the drawing saved
// before the command and REDO the one saved after it; then ERASE, U, REDO
// and U of each entity of the final drawing give that drawing and the
// erased one in turn. One pass over
// the example (save, command, save, U, save, REDO, go on), so that it costs
// about one run of the example. Then what the unchanged drawing's REGEN,
// SVGOUT and SAVEAS copy for undo: nothing but objects whose class keeps a
// cache in what it saves.
#include "tests/support/ExampleSession.h"

#include "host/app/CommandFrame.h"
#include "host/app/CommandScript.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbObject.h"
#include "host/db/UndoRecorder.h"
#include "host/ed/AcEdCommandStack.h"
#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxDynamicLinker.h"
#include "host/win/Utf8Text.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

using namespace omrc::test;

/// Commands that change no drawing of their own or replace it (those that
/// only look at it are no undo step), and the script's own undo steps: the
/// table passes over them.
const std::set<std::wstring> kPassedOver = {L"SAVEAS", L"OPEN", L"SVGOUT", L"REGEN", L"PLAN",
                                            L"VPOINT", L"U",    L"UNDO",   L"REDO"};

class ExampleUndoTest : public ExampleSession {
protected:
    std::string saved() {
        AcDbDatabase* drawing = acdbHostApplicationServices()->workingDatabase();
        return comparableDxf(*drawing, folder.path() / "step.dxf");
    }
};

TEST_F(ExampleUndoTest, UAndRedoAfterEachCommandAndEraseAndUOfEachEntityGiveTheDrawingBack) {
    std::wstring diagnostic;
    std::optional<CommandScript> script =
        loadCommandScript(std::string(OMRC_SOURCE_DIR) + "/examples/beam.scr", &diagnostic);
    ASSERT_TRUE(script) << toUtf8(diagnostic);

    std::string before = saved();
    int step = 0;
    int checked = 0;
    script->setAfterEachCommand([&](const std::wstring& command) {
        ++step;
        if (kPassedOver.contains(command)) {
            before = saved();
            return;
        }
        SCOPED_TRACE(testing::Message() << "command " << step << ": " << toUtf8(command));
        const std::string after = saved();
        runHostCommand(L"U");
        const std::string undone = saved();
        EXPECT_EQ(undone, before) << "U gives back the drawing before the command";
        runHostCommand(L"REDO");
        EXPECT_EQ(saved(), after) << "REDO gives back the drawing after it";
        before = after;
        ++checked;
    });
    ASSERT_TRUE(script->run()) << toUtf8(script->diagnostic());
    EXPECT_GT(checked, 90) << "every editing command of the example is undone";

    // ERASE, U, REDO and U again of each entity: the drawing comes and goes
    // as the ERASE alone left it, the summaries' links to their placements
    // too, whatever the undo left for the next command's pass.
    const std::string final = saved();
    for (const AcDbObjectId id : modelSpaceEntities()) {
        SCOPED_TRACE(toUtf8(handlePick(id)));
        const Run erase = runScript(L"ERASE [" + handlePick(id) + L"]\n");
        ASSERT_TRUE(erase.isOk) << toUtf8(erase.diagnostic);
        const std::string erased = saved();
        runHostCommand(L"U");
        EXPECT_EQ(saved(), final) << "U";
        runHostCommand(L"REDO");
        EXPECT_EQ(saved(), erased) << "REDO";
        runHostCommand(L"U");
        EXPECT_EQ(saved(), final) << "U again";
    }
}

TEST_F(ExampleUndoTest, RegenSvgoutAndSaveasOfTheUnchangedDrawingRecordOnlyWhatKeepsASavedCache) {
    std::wstring diagnostic;
    std::optional<CommandScript> script =
        loadCommandScript(std::string(OMRC_SOURCE_DIR) + "/examples/beam.scr", &diagnostic);
    ASSERT_TRUE(script) << toUtf8(diagnostic);
    ASSERT_TRUE(script->run()) << toUtf8(script->diagnostic());

    for (const std::wstring command : {L"REGEN", L"SVGOUT out/look.svg", L"SAVEAS Dxf out/look.dxf",
                                       L"SAVEAS Binary out/look.cdwg", L"REGEN"}) {
        SCOPED_TRACE(toUtf8(command));
        ASSERT_TRUE(runScript(command + L"\n").isOk);
        std::vector<std::wstring> copied;
        for (const AcDbObjectId id : UndoRecorder::instance().recordedInLastGroup()) {
            AcDbObject* object = nullptr;
            ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForRead, true), Acad::eOk);
            if (!UndoRecorder::keepsSavedCache(object->isA()))
                copied.push_back(object->isA()->name());
            object->close();
        }
        EXPECT_THAT(copied, testing::IsEmpty());
    }
}

} // namespace
