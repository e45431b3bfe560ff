// The example session undone step by step, with the real modules: after each
// editing command of examples/beam.scr, U gives back the drawing saved
// before the command and REDO the one saved after it (one that changes
// nothing is no undo step, and U passes over it); then ERASE, U, REDO
// and U of each entity of the final drawing give that drawing and the erased
// one in turn. The commands and the entities are shared out among a few
// cases, each one pass over the example, so that the program's shards share
// them. Then what the unchanged drawing's REGEN, SVGOUT and SAVEAS copy
// for undo: nothing but objects whose class keeps a cache in what it saves.
#include "tests/support/ExampleSession.h"

#include "host/app/CommandFrame.h"
#include "host/app/CommandScript.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbObject.h"
#include "host/db/UndoRecorder.h"
#include "host/ed/AcEdCommandStack.h"
#include "host/ed/Transcript.h"
#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxDynamicLinker.h"
#include "host/win/Utf8Text.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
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

class ExampleUndoTest : public ExampleSession {
protected:
    static AcDbDatabase* drawing() { return acdbHostApplicationServices()->workingDatabase(); }
    std::string saved() { return comparableDxf(*drawing(), folder.path() / "step.dxf"); }
};

/// The example's editing commands and the entities of its final drawing are
/// shared out among this many cases, each taking every so many of them, so
/// that the program's shards share them. Each case runs the example once.
constexpr int kParts = 8;

class ExampleUndoPartTest : public ExampleUndoTest, public testing::WithParamInterface<int> {};

TEST_P(ExampleUndoPartTest, UAndRedoAfterEachCommandAndEraseAndUOfEachEntityGiveTheDrawingBack) {
    const std::vector<ExampleCommand> commands = editingCommands();
    EXPECT_GT(commands.size(), 90u) << "every editing command of the example is undone";
    // The steps this case checks, with the command the example runs there.
    std::map<int, std::string> checked;
    for (size_t index = static_cast<size_t>(GetParam()); index < commands.size(); index += kParts)
        checked.emplace(commands[index].step, commands[index].name);
    std::wstring diagnostic;
    std::optional<CommandScript> script = loadCommandScript(examplePath(), &diagnostic);
    ASSERT_TRUE(script) << toUtf8(diagnostic);

    // Every editing command is undone and redone, so that the drawing goes
    // the same way in every case; those of this case are compared with the
    // drawings saved before and after them.
    std::string before = checked.contains(1) ? saved() : std::string();
    const UndoRecorder& history = UndoRecorder::instance();
    size_t groupsBefore = history.undoableGroups(drawing());
    int step = 0;
    script->setAfterEachCommand([&](const std::wstring& name) {
        ++step;
        const bool isStep = history.undoableGroups(drawing()) != groupsBefore;
        if (const auto check = checked.find(step); check != checked.end()) {
            SCOPED_TRACE(testing::Message() << "command " << step << ": " << toUtf8(name));
            EXPECT_EQ(toUtf8(name), check->second) << "the example runs another command there";
            const std::string after = saved();
            if (!isStep) {
                EXPECT_EQ(after, before) << "a command that is no undo step changed nothing";
            } else {
                runHostCommand(L"U");
                EXPECT_EQ(saved(), before) << "U gives back the drawing before the command";
                runHostCommand(L"REDO");
                EXPECT_EQ(saved(), after) << "REDO gives back the drawing after it";
            }
        } else if (!kPassedOver.contains(name) && isStep) {
            runHostCommand(L"U");
            runHostCommand(L"REDO");
        }
        if (checked.contains(step + 1))
            before = saved();
        groupsBefore = history.undoableGroups(drawing());
    });
    ASSERT_TRUE(script->run()) << toUtf8(script->diagnostic());
    EXPECT_GE(step, checked.empty() ? 0 : checked.rbegin()->first) << "the example ended early";

    // ERASE, U, REDO and U again of each entity of this case's part: the
    // drawing comes and goes as the ERASE alone left it, the summaries'
    // links to their placements too, whatever the undo left for the next
    // command's pass. A section mark, erased only with its views, refuses
    // an ERASE of its own, which says so: that ERASE changes nothing and is
    // no undo step, yet it ends the redo: REDO after it gives back nothing,
    // not the ERASE of the entity before it, which was undone.
    const std::string final = saved();
    const std::vector<AcDbObjectId> entities = modelSpaceEntities();
    for (size_t index = static_cast<size_t>(GetParam()); index < entities.size(); index += kParts) {
        const AcDbObjectId id = entities[index];
        SCOPED_TRACE(toUtf8(handlePick(id)));
        const size_t groupsBeforeErase = history.undoableGroups(drawing());
        hostTranscript().clear();
        const Run erase = runScript(L"ERASE [" + handlePick(id) + L"]\n");
        ASSERT_TRUE(erase.isOk) << toUtf8(erase.diagnostic);
        const std::string erased = saved();
        if (history.undoableGroups(drawing()) == groupsBeforeErase) {
            EXPECT_EQ(erased, final) << "an ERASE that is no undo step changed nothing";
            AcDbObject* object = nullptr;
            ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForRead), Acad::eOk)
                << "the entity is still there";
            EXPECT_EQ(toUtf8(object->isA()->name()), "MiradexMark")
                << "only a section mark refuses to be erased alone";
            object->close();
            EXPECT_THAT(
                toUtf8(hostTranscript().text()),
                testing::HasSubstr("Entity " + toUtf8(id.handle().asText()) + " refused (3: "))
                << "the refusal is said";
            runHostCommand(L"REDO");
            EXPECT_EQ(saved(), final) << "REDO after the refused ERASE";
            continue;
        }
        runHostCommand(L"U");
        EXPECT_EQ(saved(), final) << "U";
        runHostCommand(L"REDO");
        EXPECT_EQ(saved(), erased) << "REDO";
        runHostCommand(L"U");
        EXPECT_EQ(saved(), final) << "U again";
    }
}

INSTANTIATE_TEST_SUITE_P(Example, ExampleUndoPartTest, testing::Range(0, kParts));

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
