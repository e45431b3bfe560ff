// The command stack: commands found by global or local name without regard
// to case, names registered once, and removal by command and by group.
#include "host/ed/AcEdCommandStack.h"

#include "host/rx/AcRxDictionary.h"

#include <gtest/gtest.h>

namespace {

// Empty bodies are enough, because the tests compare the functions' addresses and run no command.
void first() {}
void second() {}

// The tests share the one stack that acedRegCmds points to, so a command added by one test would
// still be registered in the next. A new test should register under TESTS or OTHER, the two groups
// emptied afterwards, or clean up after itself.
class AcEdCommandStackTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The status is ignored, since a test may leave a group with nothing to remove, which
        // gives eKeyNotFound.
        stack.removeGroup(L"TESTS");
        stack.removeGroup(L"OTHER");
    }

    AcEdCommandStack& stack = *acedRegCmds;
};

TEST_F(AcEdCommandStackTest, IsTheRegistryEntryTheModulesLookUp) {
    EXPECT_EQ(acrxSysRegistry()->at(L"ACAD_REGISTERED_COMMANDS"), acedRegCmds);
}

TEST_F(AcEdCommandStackTest, FindsACommandByEitherNameWithoutRegardToCase) {
    ASSERT_EQ(stack.addCommand(L"TESTS", L"MAKEBAR", L"NEWBAR", ACRX_CMD_MODAL, first), Acad::eOk);
    const AcEdCommand* command = stack.lookupGlobalCmd(L"makebar");
    // The assertion ends the test here on a failed lookup, before the pointer is dereferenced.
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->functionAddr(), &first);
    EXPECT_STREQ(command->localName(), L"NEWBAR");
    EXPECT_EQ(stack.lookupLocalCmd(L"NewBar"), command);
    EXPECT_EQ(stack.lookupGlobalCmd(L"NEWBAR"), nullptr) << "a local name is no global name";
    EXPECT_EQ(stack.lookupLocalCmd(L"MAKEBAR"), nullptr);
    EXPECT_EQ(stack.lookupCmd(L"newbar"), command) << "typed names fall back to local names";
    EXPECT_EQ(stack.lookupCmd(L"MAKEBAR"), command);
    EXPECT_EQ(stack.lookupCmd(L"MAKEBARS"), nullptr);
    EXPECT_EQ(stack.lookupCmd(nullptr), nullptr);
}

TEST_F(AcEdCommandStackTest, RefusesMissingPartsAndNamesTakenInAnyGroup) {
    ASSERT_EQ(stack.addCommand(L"TESTS", L"MAKEBAR", L"NEWBAR", ACRX_CMD_MODAL, first), Acad::eOk);
    struct Case {
        const ACHAR* group;
        const ACHAR* global;
        const ACHAR* local;
        AcRxFunctionPtr function;
        Acad::ErrorStatus expected;
    };
    // The first two rows each repeat one taken name, in another case and under another group:
    // makebar meets the global name, newbar the local one. The remaining rows spoil one argument
    // each and use unused names, so eInvalidInput can't be hidden by a duplicate.
    const Case cases[] = {
        {L"OTHER", L"makebar", L"X1", second, Acad::eDuplicateKey},
        {L"OTHER", L"X2", L"newbar", second, Acad::eDuplicateKey},
        {nullptr, L"X3", L"X3", second, Acad::eInvalidInput},
        {L"OTHER", L"", L"X4", second, Acad::eInvalidInput},
        {L"OTHER", L"X5", nullptr, second, Acad::eInvalidInput},
        {L"OTHER", L"X6", L"X6", nullptr, Acad::eInvalidInput},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stack.addCommand(c.group, c.global, c.local, ACRX_CMD_MODAL, c.function),
                  c.expected)
            << (c.global != nullptr ? c.global : L"(null)");
    }
    // The refused rows all passed second or null, so finding first here shows that a refusal
    // leaves the earlier registration as it was.
    EXPECT_EQ(stack.lookupGlobalCmd(L"MAKEBAR")->functionAddr(), &first);
}

TEST_F(AcEdCommandStackTest, RemovesOneCommandOrAWholeGroup) {
    stack.addCommand(L"TESTS", L"ONE", L"ONE", ACRX_CMD_MODAL, first);
    stack.addCommand(L"TESTS", L"TWO", L"TWO", ACRX_CMD_MODAL, second);
    stack.addCommand(L"OTHER", L"THREE", L"THREE", ACRX_CMD_MODAL, second);

    EXPECT_EQ(stack.removeCmd(L"OTHER", L"ONE"), Acad::eKeyNotFound) << "the group must match";
    // Lower case in both arguments shows that group and command names are matched without regard
    // to case.
    EXPECT_EQ(stack.removeCmd(L"tests", L"one"), Acad::eOk);
    EXPECT_EQ(stack.lookupCmd(L"ONE"), nullptr);
    EXPECT_EQ(stack.removeGroup(L"TESTS"), Acad::eOk);
    EXPECT_EQ(stack.lookupCmd(L"TWO"), nullptr);
    EXPECT_NE(stack.lookupCmd(L"THREE"), nullptr);
    // ONE and TWO are both gone by now, so a group without commands is reported as not found.
    EXPECT_EQ(stack.removeGroup(L"TESTS"), Acad::eKeyNotFound);
}

} // namespace
