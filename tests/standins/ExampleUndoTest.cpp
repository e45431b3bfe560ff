// The example session undone step by step, with the real modules: after each
// editing command of examples/beam.scr, U gives back the drawing saved
// before the command and REDO the one saved after it, one case a command
// (the example run up to it, so that the cases spread over the program's
// shards); then ERASE, U, REDO and U of each entity of the final drawing give
// that drawing and the erased one in turn, the entities shared out among a
// few cases. Then what the unchanged drawing's REGEN, SVGOUT and SAVEAS copy
// for undo: nothing but objects whose class keeps a cache in what it saves.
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
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

/// Commands that change no drawing of their own or replace it (those that
/// only look at it are no undo step), and the script's own undo steps: the
/// table passes over them.
const std::set<std::wstring> kPassedOver = {L"SAVEAS", L"OPEN", L"SVGOUT", L"REGEN", L"PLAN",
                                            L"VPOINT", L"U",    L"UNDO",   L"REDO"};

std::string examplePath() {
    return std::string(OMRC_SOURCE_DIR) + "/examples/beam.scr";
}

/// One command of the example: its place among the commands the script
/// runs, from 1, and its name.
struct ExampleCommand {
    int step;
    std::string name;
};

/// The editing commands of the example, each named by the first word of a
/// line that starts at its margin, as the example writes every command (the
/// answers that follow on lines of their own are indented). Each case checks
/// that the script ran that command at that step.
std::vector<ExampleCommand> editingCommands() {
    std::vector<ExampleCommand> commands;
    std::ifstream in(examplePath());
    int step = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == ';' || line[0] == ' ' || line[0] == '\t')
            continue;
        const std::string name = line.substr(0, line.find_first_of(" \t\r"));
        ++step;
        if (!kPassedOver.contains(fromUtf8(name)))
            commands.push_back({step, name});
    }
    return commands;
}

/// Thrown by the hook after the command a case checks, so that the script
/// stops there, between two commands.
struct StepChecked {};

class ExampleUndoTest : public ExampleSession {
protected:
    std::string saved() {
        AcDbDatabase* drawing = acdbHostApplicationServices()->workingDatabase();
        return comparableDxf(*drawing, folder.path() / "step.dxf");
    }
};

class ExampleCommandUndoTest : public ExampleUndoTest,
                               public testing::WithParamInterface<ExampleCommand> {};

TEST_P(ExampleCommandUndoTest, UAndRedoAfterTheCommandGiveTheDrawingBack) {
    const ExampleCommand& command = GetParam();
    std::wstring diagnostic;
    std::optional<CommandScript> script = loadCommandScript(examplePath(), &diagnostic);
    ASSERT_TRUE(script) << toUtf8(diagnostic);

    std::string before = command.step == 1 ? saved() : std::string();
    int step = 0;
    script->setAfterEachCommand([&](const std::wstring& name) {
        ++step;
        // The commands before go as they went when every one was checked:
        // each editing command undone and redone.
        if (step < command.step && !kPassedOver.contains(name)) {
            runHostCommand(L"U");
            runHostCommand(L"REDO");
        }
        if (step == command.step - 1)
            before = saved();
        if (step < command.step)
            return;
        if (toUtf8(name) != command.name) {
            ADD_FAILURE() << "the example runs " << toUtf8(name) << " at step " << step;
            throw StepChecked{};
        }
        const std::string after = saved();
        runHostCommand(L"U");
        const std::string undone = saved();
        EXPECT_EQ(undone, before) << "U gives back the drawing before the command";
        runHostCommand(L"REDO");
        EXPECT_EQ(saved(), after) << "REDO gives back the drawing after it";
        throw StepChecked{};
    });
    try {
        ASSERT_TRUE(script->run()) << toUtf8(script->diagnostic());
        FAIL() << "the example ended before step " << command.step;
    } catch (const StepChecked&) {
    }
}

INSTANTIATE_TEST_SUITE_P(Example, ExampleCommandUndoTest, testing::ValuesIn(editingCommands()),
                         [](const testing::TestParamInfo<ExampleCommand>& info) {
                             return std::to_string(info.param.step) + "_" + info.param.name;
                         });

/// The entities of the final drawing are checked in this many cases, each
/// every so many of them, so that the program's shards share them.
constexpr int kEraseParts = 8;

class ExampleEraseUndoTest : public ExampleUndoTest, public testing::WithParamInterface<int> {};

TEST_P(ExampleEraseUndoTest, EraseUAndRedoOfEachEntityOfTheFinalDrawingGiveItBack) {
    EXPECT_GT(editingCommands().size(), 90u) << "every editing command of the example is undone";
    std::wstring diagnostic;
    std::optional<CommandScript> script = loadCommandScript(examplePath(), &diagnostic);
    ASSERT_TRUE(script) << toUtf8(diagnostic);
    // The example goes as it went with every command checked: each editing
    // command undone and redone.
    script->setAfterEachCommand([&](const std::wstring& name) {
        if (!kPassedOver.contains(name)) {
            runHostCommand(L"U");
            runHostCommand(L"REDO");
        }
    });
    ASSERT_TRUE(script->run()) << toUtf8(script->diagnostic());

    // ERASE, U, REDO and U again of each entity of this case's part: the
    // drawing comes and goes as the ERASE alone left it, the summaries'
    // links to their placements too, whatever the undo left for the next
    // command's pass.
    const std::string final = saved();
    const std::vector<AcDbObjectId> entities = modelSpaceEntities();
    for (size_t index = static_cast<size_t>(GetParam()); index < entities.size();
         index += kEraseParts) {
        const AcDbObjectId id = entities[index];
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

INSTANTIATE_TEST_SUITE_P(Example, ExampleEraseUndoTest, testing::Range(0, kEraseParts));

TEST_F(ExampleUndoTest, RegenSvgoutAndSaveasOfTheUnchangedDrawingRecordOnlyWhatKeepsASavedCache) {
    std::wstring diagnostic;
    std::optional<CommandScript> script = loadCommandScript(examplePath(), &diagnostic);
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
