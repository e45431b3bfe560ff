// Undo commands: the four names in any case, a longer name never, and a
// registered command by its global name.
#include "core/UndoCommands.h"

#include "host/ed/AcEdCommandStack.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Only the address is needed: the tests register this function and never run the command.
void doNothing() {}

struct Case {
    const ACHAR* name;
    bool isUndo;
};

// Takes a null name too. The message swaps in L"(null)" because building a std::wstring from a
// null pointer is undefined.
void expectAnswers(std::initializer_list<Case> cases) {
    for (const Case& c : cases)
        EXPECT_EQ(isUndoCommand(c.name), c.isUndo)
            << std::wstring(c.name != nullptr ? c.name : L"(null)");
}

TEST(UndoCommandsTest, TheFourNamesCountInAnyCaseAndNothingElse) {
    expectAnswers({{L"U", true},
                   {L"undo", true},
                   {L"Redo", true},
                   {L"mRedo", true},
                   {L"MREDO", true},
                   {L"UNDOX", false},
                   {L"UN", false},
                   {L"", false},
                   {nullptr, false}});
}

TEST(UndoCommandsTest, ARegisteredCommandCountsByItsGlobalName) {
    ASSERT_EQ(acedRegCmds->addCommand(L"UNDOCMDTEST", L"UNDO", L"RUECKGAENGIG", ACRX_CMD_MODAL,
                                      doNothing),
              Acad::eOk);
    ASSERT_EQ(
        acedRegCmds->addCommand(L"UNDOCMDTEST", L"MYREDRAW", L"MREDO", ACRX_CMD_MODAL, doNothing),
        Acad::eOk);
    // The local name "rueckgaengig" leads to the global UNDO and counts. MREDO is now the local
    // name of MYREDRAW, so the registration wins over the built-in name.
    expectAnswers({{L"rueckgaengig", true}, {L"MREDO", false}, {L"undo", true}});
    // Removed again because a registered MREDO would change the answers for the same name in other
    // tests.
    acedRegCmds->removeGroup(L"UNDOCMDTEST");
}

} // namespace
