// Each of the host's commands and the bar module's filing command, undone by
// U and redone by REDO: the drawing saved after U is the one saved before the
// command (only the handle seed, and so the handles of the records made for
// the file alone, may differ) and the one saved after REDO is
// the one saved after it. A command that changes nothing is no step and
// keeps nothing: U after it undoes the command before it.
#include "tests/support/ScriptSession.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/UndoRecorder.h"
#include "host/ed/Transcript.h"
#include "host/rx/AcRxDynamicLinker.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace {

using namespace omrc::test;

/// The first bar of a drawing: it makes the bar dictionary and its register.
// Diameters below the legs' lengths, which filing would take for hooks to drop.
constexpr const wchar_t* kFirstBar = L"OMRCBAR 4 1 0,0 5,0 5,5 \"\"";

struct UndoCase {
    const char* name;
    /// Run before the drawing is first saved; "" for none.
    const wchar_t* setup;
    /// The command undone and redone; FOLDER stands for the test's folder.
    const wchar_t* command;
};

void PrintTo(const UndoCase& c, std::ostream* out) {
    *out << c.name;
}

class CommandUndoTest : public ScriptSession, public testing::WithParamInterface<UndoCase> {
protected:
    void SetUp() override {
        ScriptSession::SetUp();
        ASSERT_TRUE(acrxDynamicLinker->loadModule(L"OmRcBar.arx", false));
        run(L"PLINE 0,0 6000,0 6000,500 0,500 Close");
    }
    // The drawing's definitions run the module's code, so they go first.
    void TearDown() override {
        ScriptSession::TearDown();
        acrxDynamicLinker->unloadAllApps();
    }

    void run(std::wstring script) {
        for (size_t at; (at = script.find(L"FOLDER")) != std::wstring::npos;)
            script.replace(at, 6, folder.path().wstring());
        const Run result = runScript(script);
        ASSERT_TRUE(result.isOk) << std::string(result.diagnostic.begin(), result.diagnostic.end());
    }

    std::string savedDxf(const char* name) {
        return comparableDxf(*db(), folder.path() / (std::string(name) + ".dxf"));
    }

    TempFolder folder;
};

TEST_P(CommandUndoTest, USavesTheDrawingOfBeforeTheCommandAndRedoTheOneAfter) {
    const UndoCase& c = GetParam();
    run(c.setup);
    const std::string before = savedDxf("before");
    run(c.command);
    const std::string after = savedDxf("after");

    run(L"U");
    EXPECT_EQ(savedDxf("undone"), before);
    run(L"REDO");
    EXPECT_EQ(savedDxf("redone"), after);
}

// A save, a picture, a setting of the editor, an erase that picks nothing
// and a bar filed nowhere change nothing and are no undo step: U after them
// undoes the command before them, and REDO after them still redoes it.
TEST_F(CommandUndoTest, ACommandThatChangesNothingIsNoUndoStep) {
    run(kFirstBar);
    for (const wchar_t* looking :
         {L"SAVEAS Dxf \"FOLDER/saved.dxf\"", L"SVGOUT \"FOLDER/picture.svg\"", L"REGEN",
          L"SETVAR PICKBOX 3", L"ERASE 9000,9000", L"OMRCBAR 6 1 0,0 0,9 \"\" 2"}) {
        SCOPED_TRACE(std::string(looking, looking + std::wcslen(looking)));
        run(L"PLINE 10,10 20,10 20,20 \"\"");
        const std::string before = savedDxf("before");
        run(looking);
        EXPECT_EQ(savedDxf("after"), before);
        hostTranscript().clear();
        run(L"U");
        EXPECT_NE(hostTranscript().text().find(L"Undone: PLINE"), std::wstring::npos);
        const std::string undone = savedDxf("undone");
        run(looking);
        EXPECT_EQ(savedDxf("looked"), undone);
        hostTranscript().clear();
        run(L"REDO");
        EXPECT_NE(hostTranscript().text().find(L"Redone: PLINE"), std::wstring::npos);
        EXPECT_EQ(savedDxf("redone"), before);
    }
}

// A long session of commands that change nothing keeps no history for them.
TEST_F(CommandUndoTest, CommandsThatChangeNothingKeepNoHistory) {
    const UndoRecorder& recorder = UndoRecorder::instance();
    const size_t groups = recorder.undoableGroups(db());
    const size_t bytes = recorder.historyBytes(db());
    std::wstring script;
    for (int i = 0; i < 3200; ++i)
        script += L"SETVAR PICKBOX 3\n";
    run(script);
    EXPECT_EQ(recorder.undoableGroups(db()), groups);
    EXPECT_EQ(recorder.historyBytes(db()), bytes);
    hostTranscript().clear();
    run(L"U");
    EXPECT_NE(hostTranscript().text().find(L"Undone: PLINE"), std::wstring::npos)
        << "the outline the fixture drew";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandUndoTest,
    testing::Values(UndoCase{"Pline", L"", L"PLINE 10,10 20,10 20,20 \"\""},
                    UndoCase{"EraseAtAPoint", L"", L"ERASE 3000,0"},
                    UndoCase{"SetvarMeasurement", L"", L"SETVAR MEASUREMENT 1"},
                    UndoCase{"FirstBarOfTheDrawing", L"", kFirstBar},
                    UndoCase{"FirstBarAfterASave", L"SAVEAS Dxf \"FOLDER/empty.dxf\"", kFirstBar},
                    UndoCase{"SecondBar", kFirstBar, L"OMRCBAR 4 2 0,0 0,5 \"\""}),
    [](const testing::TestParamInfo<UndoCase>& info) { return std::string(info.param.name); });

} // namespace
