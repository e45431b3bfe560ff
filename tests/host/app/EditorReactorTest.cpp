// The editor's reactors around the host's commands: commandWillStart once the
// document is locked, the end notification that fits how the command ended
// before the lock falls with "#" and the name, and the deep-clone
// notifications of COPY and MIRROR between them.
#include "tests/support/ScriptSession.h"

#include "host/ap/AcApDocManager.h"
#include "host/ap/AcApDocManagerReactor.h"
#include "host/app/CommandFrame.h"
#include "host/db/AcDbIdMapping.h"
#include "host/db/AcDbLine.h"
#include "host/ed/AcEdCommandStack.h"
#include "host/ed/AcEditorReactor.h"
#include "host/ed/HostVariables.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/rx/AcRxDictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using omrc::test::handlePick;

// get_if gives null for a null pointer and for a value of another type, and both become "?". An
// empty string thus still means that the variable is there and no command is running.
std::wstring commandNames() {
    const auto* name = std::get_if<std::wstring>(hostVariables().find(L"CMDNAMES"));
    return name != nullptr ? *name : L"?";
}

std::wstring textOf(const ACHAR* text) {
    return text != nullptr ? text : L"(null)";
}

/// Writes every notification it hears to `log`, with CMDNAMES for the
/// command ones; refuses the translation when `refusesXlation`.
class LoggingEditorReactor : public AcEditorReactor {
public:
    // Inside the initializer the outer name is the member and the inner one the parameter. The
    // lock reactor is given the same vector, and that is what makes the order between lock changes
    // and editor notifications visible.
    explicit LoggingEditorReactor(std::vector<std::wstring>& log) : log(log) {}

    bool refusesXlation = false;

    void beginDeepClone(AcDbDatabase*, AcDbIdMapping& idMap) override {
        log.push_back(L"beginDeepClone " + std::to_wstring(idMap.deepCloneContext()));
    }
    void beginDeepCloneXlation(AcDbIdMapping&, Acad::ErrorStatus* status) override {
        log.push_back(L"beginDeepCloneXlation");
        // The status is written only to refuse. Otherwise it keeps what the caller put there, and
        // the clone goes on.
        if (refusesXlation)
            *status = Acad::eNotApplicable;
    }
    void abortDeepClone(AcDbIdMapping&) override { log.push_back(L"abortDeepClone"); }
    void endDeepClone(AcDbIdMapping&) override { log.push_back(L"endDeepClone"); }
    void commandWillStart(const ACHAR* name) override { command(L"commandWillStart", name); }
    void commandEnded(const ACHAR* name) override { command(L"commandEnded", name); }
    void commandCancelled(const ACHAR* name) override { command(L"commandCancelled", name); }
    void commandFailed(const ACHAR* name) override { command(L"commandFailed", name); }

private:
    void command(const wchar_t* what, const ACHAR* name) {
        // CMDNAMES is read at the moment of the notification, so "commandEnded COPY [COPY]" also
        // shows that the variable is still set when the end is told.
        log.push_back(std::wstring(what) + L" " + textOf(name) + L" [" + commandNames() + L"]");
    }
    std::vector<std::wstring>& log;
};

/// Writes every lock change to `log`.
class LoggingLockReactor : public AcApDocManagerReactor {
public:
    explicit LoggingLockReactor(std::vector<std::wstring>& log) : log(log) {}
    void documentLockModeWillChange(AcApDocument*, AcAp::DocLockMode myCurrentMode,
                                    AcAp::DocLockMode myNewMode, AcAp::DocLockMode,
                                    const ACHAR* name) override {
        log.push_back(L"lock " + std::to_wstring(myCurrentMode) + L"->" +
                      std::to_wstring(myNewMode) + L" " + textOf(name));
    }

private:
    std::vector<std::wstring>& log;
};

class EditorReactorTest : public omrc::test::ScriptSession {
protected:
    void SetUp() override {
        ScriptSession::SetUp();
        ASSERT_EQ(acedEditor->addReactor(&editorReactor), Acad::eOk);
        ASSERT_EQ(acDocManager->addReactor(&lockReactor), Acad::eOk);
    }
    void TearDown() override {
        // Both reactors are members of the fixture, so they are taken out before it is destroyed.
        acedEditor->removeReactor(&editorReactor);
        acDocManager->removeReactor(&lockReactor);
        ScriptSession::TearDown();
    }

    AcDbObjectId line() {
        return appendToModelSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
    }

    // The log must stay declared before the two reactors. Members are built in declaration order
    // and destroyed in reverse, so the references the reactors hold are bound to a vector that
    // already exists and outlives them.
    std::vector<std::wstring> log;
    LoggingEditorReactor editorReactor{log};
    LoggingLockReactor lockReactor{log};
};

TEST_F(EditorReactorTest, TheEditorIsInTheRegistryAndTakesEachReactorOnce) {
    EXPECT_EQ(AcEditor::cast(acrxSysRegistry()->at(ACED_EDITOR_OBJ)), acedEditor);
    EXPECT_EQ(acedEditor->addReactor(&editorReactor), Acad::eInvalidInput);
    EXPECT_EQ(acedEditor->addReactor(nullptr), Acad::eInvalidInput);
    // This one was never added, so removing it has to be refused, although it is of the same class
    // and writes to the same log.
    LoggingEditorReactor other(log);
    EXPECT_EQ(acedEditor->removeReactor(&other), Acad::eInvalidInput);
}

TEST_F(EditorReactorTest, HostCommandsAreToldInOrderBeforeTheLockFalls) {
    struct Case {
        std::wstring command;
        std::wstring script;               // after the command name
        std::vector<std::wstring> between; // told between the start and the end
    };
    // The 0 is the clone context as a number. COPY and a MIRROR that keeps its source share this
    // sequence.
    const std::vector<std::wstring> copy = {L"beginDeepClone 0", L"beginDeepCloneXlation",
                                            L"endDeepClone"};
    const AcDbObjectId source = line();
    // The order of the rows matters: they share one source line, so ERASE comes last. MIRROR
    // answered with Yes deletes the source and expects no clone notifications, unlike the same
    // command with No.
    const Case cases[] = {
        {L"COPY", L" [" + handlePick(source) + L"] 0,0 0,5", copy},
        {L"MIRROR", L" [" + handlePick(source) + L"] 0,5 10,5 No", copy},
        {L"MIRROR", L" [" + handlePick(source) + L"] 0,5 10,5 Yes", {}},
        {L"REGEN", L"", {}},
        {L"UNDO", L" 1", {}},
        {L"ERASE", L" [" + handlePick(source) + L"]", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command.begin(), c.command.end()));
        log.clear();
        const Run done = runScript(c.command + c.script);
        ASSERT_TRUE(done.isOk) << std::string(done.diagnostic.begin(), done.diagnostic.end());
        // The expected log is built around the row's own part: COPY gives seven entries, with
        // three between the start and the end, while REGEN gives four.
        std::vector<std::wstring> expected = {
            L"lock 2->4 " + c.command, L"commandWillStart " + c.command + L" [" + c.command + L"]"};
        expected.insert(expected.end(), c.between.begin(), c.between.end());
        expected.push_back(L"commandEnded " + c.command + L" [" + c.command + L"]");
        expected.push_back(L"lock 4->2 #" + c.command);
        EXPECT_EQ(log, expected);
    }
}

TEST_F(EditorReactorTest, EscTellsCancelledAndAFailureTellsFailed) {
    const AcDbObjectId source = line();
    // The answer is queued before the command starts, because runCommand runs it directly, with no
    // script text to read from.
    hostScriptedAnswers().push(CancelAnswer{});
    runCommand(*acedRegCmds->lookupCmd(L"ERASE"));
    ASSERT_GE(log.size(), 2u);
    // The last entry is the release of the lock, so the end notification is the one before it. The
    // size check above keeps the index from wrapping below zero.
    EXPECT_EQ(log[log.size() - 2], L"commandCancelled ERASE [ERASE]");

    log.clear();
    // A factor of -1 is an answer the command refuses, which must end as commandFailed and not as
    // commandCancelled.
    EXPECT_FALSE(runScript(L"SCALE [" + handlePick(source) + L"] 0,0 -1").isOk);
    EXPECT_EQ(log,
              (std::vector<std::wstring>{L"lock 2->4 SCALE", L"commandWillStart SCALE [SCALE]",
                                         L"commandFailed SCALE [SCALE]", L"lock 4->2 #SCALE"}));
}

TEST_F(EditorReactorTest, ADialogButtonSendingEscCancelsThePromptItWasPressedAt) {
    // In the script "!exit" presses the button of that name. The dialog answers true only for a
    // name it knows and when the Esc string was accepted for execution.
    struct ExitDialog : ScriptedAnswers::OpenDialog {
        bool press(std::wstring_view name) override {
            return name == L"exit" && acDocManager->sendStringToExecute(acDocManager->curDocument(),
                                                                        L"\x1b") == Acad::eOk;
        }
    } dialog;
    hostScriptedAnswers().addOpenDialog(&dialog);
    const size_t entities = modelSpaceEntities().size();
    const Run done = runScript(L"LINE 0,0 !exit REGEN");
    // The dialog is a local object registered by pointer, so it is taken out before the first
    // assertion that could leave the test.
    hostScriptedAnswers().removeOpenDialog(&dialog);
    ASSERT_TRUE(done.isOk) << std::string(done.diagnostic.begin(), done.diagnostic.end());
    EXPECT_EQ(modelSpaceEntities().size(), entities) << "the line's second point was cancelled";
    ASSERT_GE(log.size(), 3u);
    // Entries 0 and 1 are the lock and commandWillStart, so the cancel is the third. The run still
    // succeeds: an Esc from a dialog ends the command but not the script.
    EXPECT_EQ(log[2], L"commandCancelled LINE [LINE]");
    EXPECT_EQ(log.back(), L"lock 4->2 #REGEN") << "the next token is the next command";
}

TEST_F(EditorReactorTest, ARefusedTranslationAbortsTheCloneAndTheCopyFails) {
    const AcDbObjectId source = line();
    const size_t entities = modelSpaceEntities().size();
    // From here the reactor answers eNotApplicable. abortDeepClone then takes the place of
    // endDeepClone, and the unchanged entity count shows that no half-made copy stays behind.
    editorReactor.refusesXlation = true;
    EXPECT_FALSE(runScript(L"COPY [" + handlePick(source) + L"] 0,0 0,5").isOk);
    EXPECT_EQ(log, (std::vector<std::wstring>{L"lock 2->4 COPY", L"commandWillStart COPY [COPY]",
                                              L"beginDeepClone 0", L"beginDeepCloneXlation",
                                              L"abortDeepClone", L"commandFailed COPY [COPY]",
                                              L"lock 4->2 #COPY"}));
    EXPECT_EQ(modelSpaceEntities().size(), entities);
}

TEST_F(EditorReactorTest, AReactorRemovedWhileToldIsNotToldLaterInThatRound) {
    struct Remover : AcEditorReactor {
        AcEditorReactor* victim = nullptr;
        void commandWillStart(const ACHAR*) override { acedEditor->removeReactor(victim); }
    } remover;
    remover.victim = &editorReactor;
    // Taking the logging reactor out and adding it again puts it behind the remover, so it is
    // still waiting for commandWillStart when the remover drops it.
    acedEditor->removeReactor(&editorReactor);
    acedEditor->addReactor(&remover);
    acedEditor->addReactor(&editorReactor);
    ASSERT_TRUE(runScript(L"REGEN").isOk);
    acedEditor->removeReactor(&remover);
    // The lock reactor is registered with the document manager and stays, so its two entries are
    // the only ones left.
    EXPECT_EQ(log, (std::vector<std::wstring>{L"lock 2->4 REGEN", L"lock 4->2 #REGEN"}));
}

} // namespace
