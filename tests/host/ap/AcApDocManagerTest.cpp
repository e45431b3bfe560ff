// The document manager: the working database follows the current document,
// and reactors see every lock change with the right modes and names.
#include "host/ap/AcApDocManager.h"

#include "host/ap/AcApDocManagerReactor.h"
#include "host/ap/AcApDocument.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/ed/AcEdUserInput.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxDictionary.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Writes each notification as one line of text.
class RecordingReactor : public AcApDocManagerReactor {
public:
    void documentCreated(AcApDocument*) override { seen.push_back(L"created"); }
    // The working database is compared inside the callback because the test can only look once
    // closeDocument has returned, when another document may already be the working one. The result
    // is kept in stillWorking for a later check.
    void documentToBeDestroyed(AcApDocument* document) override {
        seen.push_back(L"destroyed");
        stillWorking = acdbHostApplicationServices()->workingDatabase() == document->database();
    }
    void documentBecameCurrent(AcApDocument*) override { seen.push_back(L"current"); }
    void documentLockModeWillChange(AcApDocument*, AcAp::DocLockMode mine, AcAp::DocLockMode next,
                                    AcAp::DocLockMode, const ACHAR* name) override {
        // A null name is written as "(null)", since appending a null pointer to a wstring is
        // undefined and a missing name must stay distinct from an empty one.
        seen.push_back(L"will " + std::to_wstring(mine) + L">" + std::to_wstring(next) + L" " +
                       (name != nullptr ? name : L"(null)"));
    }
    void documentLockModeChanged(AcApDocument* document, AcAp::DocLockMode before,
                                 AcAp::DocLockMode now, AcAp::DocLockMode,
                                 const ACHAR* name) override {
        // The trailing doc= value is read from the document itself, so a line such as "changed 2>4
        // (null) doc=4" shows that the new mode was already in force when reactors were told.
        seen.push_back(L"changed " + std::to_wstring(before) + L">" + std::to_wstring(now) + L" " +
                       (name != nullptr ? name : L"(null)") + L" doc=" +
                       std::to_wstring(document->lockMode()));
        // Removal comes after the line is recorded and happens while the manager is still
        // notifying, which is the case AReactorMayRemoveItselfWhileItIsTold exercises.
        if (removeWhenTold)
            acDocManager->removeReactor(this);
    }

    std::vector<std::wstring> seen;
    bool removeWhenTold = false;
    bool stillWorking = false;
};

// Tests share the global document manager, so each one has to hand it back without this fixture's
// reactor or documents.
class DocManagerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(acDocManager->addReactor(&reactor), Acad::eOk); }
    void TearDown() override {
        // The reactor leaves before the documents close, so teardown adds nothing to seen, and the
        // manager keeps no pointer to a member about to be destroyed.
        acDocManager->removeReactor(&reactor);
        for (AcApDocument* document : opened)
            acDocManager->closeDocument(document);
    }
    // The database is handed over by unique_ptr, while the returned pointer is only borrowed. It
    // is noted in opened so that TearDown closes it.
    AcApDocument* open() {
        AcApDocument* document = acDocManager->openDocument(std::make_unique<AcDbDatabase>());
        opened.push_back(document);
        return document;
    }

    RecordingReactor reactor;
    // Holds documents still open; a test that closes one itself must also take it out of here.
    std::vector<AcApDocument*> opened;
};

TEST_F(DocManagerTest, ReactorsSeeLocksByCodeAndTheReleaseOfACommandsLock) {
    AcApDocument* document = open();
    // Drops the lines that opening the document produced, leaving only those of the lock calls.
    reactor.seen.clear();
    ASSERT_EQ(acDocManager->lockDocument(document, AcAp::kWrite), Acad::eOk);
    ASSERT_EQ(acDocManager->lockDocument(document, AcAp::kWrite, L"MOVE", L"MOVE"), Acad::eOk);
    // Locks are released last in, first out. This ends MOVE's lock, reported as "#MOVE", and the
    // mode stays 4 because the first write lock still holds. The next unlock takes it from 4 back
    // to 2.
    EXPECT_EQ(acDocManager->unlockDocument(document), Acad::eOk);
    EXPECT_EQ(acDocManager->unlockDocument(document), Acad::eOk);
    EXPECT_EQ(acDocManager->unlockDocument(document), Acad::eNotDone) << "nothing left to unlock";
    // Four successful calls give a "will" and a "changed" line each, eight in all; the failed
    // third unlock adds none.
    const std::vector<std::wstring> expected = {
        L"will 2>4 (null)",        L"changed 2>4 (null) doc=4", L"will 4>4 MOVE",
        L"changed 4>4 MOVE doc=4", L"will 4>4 #MOVE",           L"changed 4>4 #MOVE doc=4",
        L"will 4>2 (null)",        L"changed 4>2 (null) doc=2",
    };
    EXPECT_EQ(reactor.seen, expected);
}

TEST_F(DocManagerTest, ARefusedLockChangesNothingAndTellsNoOne) {
    AcApDocument* document = open();
    ASSERT_EQ(acDocManager->lockDocument(document, AcAp::kWrite, L"MOVE", L"MOVE"), Acad::eOk);
    reactor.seen.clear();
    acDocManager->setLocksRefused(true);
    // An EXPECT rather than an ASSERT, so a failure here still reaches the line that turns refusal
    // off again on the shared manager.
    EXPECT_EQ(acDocManager->lockDocument(document, AcAp::kRead), Acad::eNotDone);
    acDocManager->setLocksRefused(false);
    EXPECT_TRUE(reactor.seen.empty());
    EXPECT_EQ(document->lockMode(), AcAp::kWrite);
    EXPECT_EQ(acDocManager->unlockDocument(document), Acad::eOk);
    // The second unlock finding nothing proves that the refused read lock was never put on the
    // document's stack.
    EXPECT_EQ(acDocManager->unlockDocument(document), Acad::eNotDone) << "only the command's lock";
}

TEST_F(DocManagerTest, TheWorkingDatabaseFollowsTheCurrentDocument) {
    AcApDocument* first = open();
    AcApDocument* second = open();
    EXPECT_EQ(acDocManager->curDocument(), first) << "a new document is current only when none was";
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), first->database());
    ASSERT_EQ(acDocManager->setCurDocument(second), Acad::eOk);
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), second->database());
    EXPECT_EQ(acDocManager->document(first->database()), first);

    AcDbDatabase loose(/*buildDefaultDrawing=*/false, /*noDocument=*/true);
    EXPECT_EQ(acDocManager->document(&loose), nullptr);

    reactor.seen.clear();
    ASSERT_EQ(acDocManager->closeDocument(second), Acad::eOk);
    // The second document was opened last, so pop_back removes exactly the one just closed.
    opened.pop_back();
    EXPECT_TRUE(reactor.stillWorking) << "told first, while its drawing is still the working one";
    // Closing the current document makes the remaining one current, hence the second line. The
    // outer parentheses stop the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ((std::vector<std::wstring>{L"destroyed", L"current"}), reactor.seen);
    EXPECT_EQ(acDocManager->curDocument(), first);
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), first->database());

    ASSERT_EQ(acDocManager->closeDocument(first), Acad::eOk);
    opened.clear();
    EXPECT_EQ(acDocManager->curDocument(), nullptr);
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), nullptr);
    EXPECT_EQ(acDocManager->closeDocument(first), Acad::eInvalidInput);
    EXPECT_EQ(acDocManager->lockDocument(first), Acad::eInvalidInput);
}

TEST_F(DocManagerTest, AReactorMayRemoveItselfWhileItIsTold) {
    AcApDocument* document = open();
    // A local object, so it must be off the manager before the test returns; its own removal
    // during the first lock sees to that.
    RecordingReactor leaving;
    leaving.removeWhenTold = true;
    ASSERT_EQ(acDocManager->addReactor(&leaving), Acad::eOk);
    EXPECT_EQ(acDocManager->addReactor(&leaving), Acad::eInvalidInput);
    reactor.seen.clear();
    acDocManager->lockDocument(document);
    acDocManager->unlockDocument(document);
    // The lock gives "will" and "changed", two lines, and the removal follows the second. The
    // unlock then reaches only the fixture's reactor, which ends with 2 + 2 = 4.
    EXPECT_EQ(leaving.seen.size(), 2u) << "one lock, then gone";
    EXPECT_EQ(reactor.seen.size(), 4u);
    EXPECT_EQ(acDocManager->removeReactor(&leaving), Acad::eInvalidInput);
}

TEST_F(DocManagerTest, EscSentToExecuteCancelsTheNextPromptAndKeepsItsAnswer) {
    AcApDocument* document = open();
    hostScriptedAnswers().push(AcGePoint3d(1, 2, 0));
    acDocManager->sentStrings().clear();
    // The literal is split because a hex escape takes in every hex digit that follows it. The ESC
    // becomes a pending cancel, and only "LINE " is recorded as sent.
    ASSERT_EQ(acDocManager->sendStringToExecute(document, L"\x1b"
                                                          L"LINE "),
              Acad::eOk);
    ads_point point = {0, 0, 0};
    // The pending cancel answers this prompt without using up the queued point, so the same prompt
    // asked again returns 1,2,0.
    EXPECT_EQ(acedGetPoint(nullptr, L"\nPoint: ", point), RTCAN);
    EXPECT_EQ(acedGetPoint(nullptr, L"\nPoint: ", point), RTNORM);
    EXPECT_EQ(point[1], 2.0);
    EXPECT_EQ(acDocManager->sentStrings(), std::vector<std::wstring>{L"LINE "});

    AcApDocument* const none = nullptr;
    EXPECT_EQ(acDocManager->sendStringToExecute(none, L"\x1b"), Acad::eInvalidInput);
    EXPECT_EQ(acDocManager->sendStringToExecute(document, nullptr), Acad::eInvalidInput);
    EXPECT_EQ(acedGetPoint(nullptr, L"\nPoint: ", point), RTCAN) << "no answer left";
    EXPECT_FALSE(hostScriptedAnswers().takeSentCancel()) << "a refused call sends nothing";
    // The scripted answers and sent strings outlive the test, so both are emptied for the next
    // one.
    hostScriptedAnswers().clear();
    acDocManager->sentStrings().clear();
}

TEST(AcApDocManagerReactorClass, IsFoundByName) {
    // The dictionary lookup is by class name, and the result must be the very descriptor object
    // that desc() returns, not just one with an equal name.
    AcRxClass* found = AcRxClass::cast(acrxClassDictionary->at(L"AcApDocManagerReactor"));
    EXPECT_EQ(found, AcApDocManagerReactor::desc());
}

} // namespace
