// The cut-view module's life in the test process: one database reactor per
// drawing in two parallel lists, the document reactor and its batches, the
// lock change that runs the pass, and the object access through a batch.
#include "modules/miradex/MiradexApplication.h"
#include "modules/miradex/MiradexDocReact.h"
#include "modules/miradex/MiradexReactors.h"
#include "tests/support/BarUsers.h"

#include "core/CoreClasses.h"

#include "host/ap/AcApDocManager.h"
#include "host/ap/AcApDocument.h"
#include "host/db/AcDbCircle.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDatabaseReactor.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/ed/AcEditorReactor.h"
#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxDictionary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

namespace {

// Compares addresses only and never follows `reactor`, so it answers by identity: another reactor
// of the same class on the database does not count.
bool isAttached(const AcDbDatabase* database, const AcDbDatabaseReactor* reactor) {
    const auto& attached = database->reactors();
    return std::find(attached.begin(), attached.end(), reactor) != attached.end();
}

class MiradexApplication : public ::testing::Test {
protected:
    // The previous working database is saved before any drawing opens, so the tear-down can put
    // back what the process had. A failed ASSERT here skips the test body but not TearDown, which
    // therefore has to cope with slots that were never filled.
    void SetUp() override {
        registerCoreClasses();
        previousWorking = acdbHostApplicationServices()->workingDatabase();
        for (AcApDocument*& document : documents) {
            document = acDocManager->openDocument(std::make_unique<AcDbDatabase>());
            ASSERT_NE(document, nullptr);
        }
        ASSERT_EQ(acDocManager->setCurDocument(documents[0]), Acad::eOk);
        initCutViewApplication();
        ASSERT_NE(cutViewDocReactor(), nullptr);
    }
    void TearDown() override {
        // Unloading comes before the documents close, so the databases in refReactorDatabases()
        // still exist when the reactors are taken off them.
        unloadCutViewApplication();
        for (AcApDocument* document : documents)
            if (document != nullptr)
                acDocManager->closeDocument(document);
        acdbHostApplicationServices()->setWorkingDatabase(previousWorking);
    }

    /// Sends the drawing message with `document`'s database working.
    static void withWorking(AcApDocument* document, void (*message)()) {
        // `message` takes no argument: addRefReactor and removeRefReactor find their drawing
        // through the working database. It is switched for the one call and put back, so the steps
        // of a test do not depend on each other's drawing.
        AcDbHostApplicationServices* services = acdbHostApplicationServices();
        AcDbDatabase* const working = services->workingDatabase();
        services->setWorkingDatabase(document->database());
        message();
        services->setWorkingDatabase(working);
    }

    AcDbObjectId addCircle(AcApDocument* document) const {
        AcDbHostApplicationServices* services = acdbHostApplicationServices();
        AcDbDatabase* const working = services->workingDatabase();
        services->setWorkingDatabase(document->database());
        // appendToModelSpace is given no database either, so the switch above decides which
        // drawing gets the circle.
        const AcDbObjectId id = omrc::test::appendToModelSpace(new AcDbCircle());
        services->setWorkingDatabase(working);
        return id;
    }

    // A null slot means no open document. A test that closes one must null its slot, or TearDown
    // would close it a second time.
    std::array<AcApDocument*, 3> documents{};
    AcDbDatabase* previousWorking = nullptr;
};

TEST_F(MiradexApplication, KeepsOneReactorPerDrawingPairedWithItsDatabase) {
    for (AcApDocument* document : documents)
        withWorking(document, addRefReactor);
    withWorking(documents[0], addRefReactor); // refused: no double recording
    ASSERT_EQ(refReactors().length(), 3);
    const auto& editing = acedEditor->reactorList();
    EXPECT_NE(std::find(editing.begin(), editing.end(), cutViewEdReactor()), editing.end());
    const size_t editorReactors = editing.size();
    // Kept only to compare its address later; it must not be dereferenced once removeRefReactor
    // has run for the second drawing.
    AcDbDatabaseReactor* const secondReactor = refReactors()[1];

    withWorking(documents[1], removeRefReactor);
    auto unknown = std::make_unique<AcDbDatabase>();
    AcDbHostApplicationServices* services = acdbHostApplicationServices();
    AcDbDatabase* const working = services->workingDatabase();
    services->setWorkingDatabase(unknown.get());
    removeRefReactor(); // never had one: nothing changes
    services->setWorkingDatabase(working);
    acDocManager->closeDocument(documents[1]);
    documents[1] = nullptr;

    ASSERT_EQ(refReactorDatabases().length(), 2);
    ASSERT_EQ(refReactors().length(), 2);
    // Taking out the middle drawing shows that both lists close the gap together: databases (0, 1,
    // 2) and their reactors must both become (0, 2). Had only the database list shrunk, index 1
    // would pair drawing 2 with drawing 1's reactor, and the checks below would fail.
    const AcApDocument* const kept[] = {documents[0], documents[2]};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(refReactorDatabases()[i], kept[i]->database());
        EXPECT_TRUE(isAttached(refReactorDatabases()[i], refReactors()[i]));
        // Exactly one also for the first drawing, so the refused second message attached nothing
        // besides recording nothing.
        EXPECT_EQ(kept[i]->database()->reactors().size(), 1u);
        EXPECT_NE(refReactors()[i], secondReactor);
    }

    unloadCutViewApplication();
    EXPECT_TRUE(refReactors().isEmpty());
    EXPECT_TRUE(refReactorDatabases().isEmpty());
    for (const AcApDocument* document : kept)
        EXPECT_TRUE(document->database()->reactors().empty()) << "detached at unload";
    EXPECT_EQ(cutViewDocReactor(), nullptr);
    EXPECT_EQ(cutViewEdReactor(), nullptr);
    // One fewer, not one per drawing: the editor reactor is shared by the whole module, unlike the
    // database reactors.
    EXPECT_EQ(acedEditor->reactorList().size(), editorReactors - 1);
    // cutViewDocReactor() is null by now, which leaves no address to look for, so the list is
    // searched by type.
    const auto& listening = acDocManager->reactorList();
    EXPECT_TRUE(std::none_of(listening.begin(), listening.end(), [](AcApDocManagerReactor* r) {
        return dynamic_cast<MiradexDocReact*>(r) != nullptr;
    }));
    initCutViewApplication(); // for the tear-down
}

TEST_F(MiradexApplication, HandsOutOneSharedObjectThroughTheDocumentsBatch) {
    const AcDbObjectId id = addCircle(documents[0]);
    // The sentinel's address and the -1 are values the call would not produce itself, so finding
    // them unchanged shows that a failed get writes to neither output.
    AcDbCircle sentinel;
    AcDbObject* object = &sentinel;
    Adesk::Int32 state = -1;
    EXPECT_EQ(omrcGetObjectDocData(object, AcDbEntity::desc(), AcDbObjectId::kNull, AcDb::kForRead,
                                   &state, false),
              Acad::eNullObjectId);
    EXPECT_EQ(object, &sentinel);
    EXPECT_EQ(state, -1);

    AcDbObject* forRead = nullptr;
    ASSERT_EQ(omrcGetObjectDocData(forRead, AcDbEntity::desc(), id, AcDb::kForRead, &state, false),
              Acad::eOk);
    EXPECT_EQ(state, 1);
    AcDbObject* forWrite = nullptr;
    Adesk::Int32 writeState = 0;
    ASSERT_EQ(
        omrcGetObjectDocData(forWrite, AcDbEntity::desc(), id, AcDb::kForWrite, &writeState, false),
        Acad::eOk);
    // The second request raises the object already open instead of opening another, so both
    // pointers are the same and the registry keeps one entry for two gets.
    EXPECT_EQ(forWrite, forRead);
    EXPECT_EQ(writeState, 3);
    EXPECT_TRUE(forWrite->isWriteEnabled());
    EXPECT_EQ(cutViewDocReactor()->batchOf(documents[0]).registry.entries().length(), 1);

    // Each unget hands back the state its own get filled in, last get first. Returning 3 undoes
    // only the raise to write; the entry stays until the first get's 1 is returned, so `forRead`
    // is still usable here.
    EXPECT_EQ(omrcUngetObjectDocData(id, &writeState), Acad::eOk);
    EXPECT_TRUE(forRead->isReadEnabled());
    EXPECT_FALSE(forRead->isWriteEnabled()) << "back to read";
    const AcDbObjectId unregistered = addCircle(documents[0]);
    EXPECT_EQ(omrcUngetObjectDocData(unregistered, &state), Acad::eKeyNotFound);
    EXPECT_EQ(omrcUngetObjectDocData(id, &state), Acad::eOk);
    EXPECT_TRUE(cutViewDocReactor()->batchOf(documents[0]).registry.entries().isEmpty());
}

TEST_F(MiradexApplication, RunsThePassOnlyWhenACommandsWriteLockIsReleased) {
    MiradexDocReact& reactor = *cutViewDocReactor();
    const AcDbObjectId someId = addCircle(documents[0]);
    struct Case {
        const char* what;
        AcAp::DocLockMode myCurrent;
        AcAp::DocLockMode myNew;
        bool withDocument;
        const ACHAR* name;
        bool suspended;
        bool runs;
    };
    // The first row runs the pass. Each row expecting no run differs from it in a single input, so
    // a failure points at the condition that was lost. The undo row changes only the name and must
    // still run.
    const Case cases[] = {
        {"a command's write lock released", AcAp::kWrite, AcAp::kNotLocked, true, L"#ERASE", false,
         true},
        {"after an undo command too", AcAp::kWrite, AcAp::kNotLocked, true, L"#UNDO", false, true},
        {"a read lock released", AcAp::kRead, AcAp::kNotLocked, true, L"#ERASE", false, false},
        {"no document", AcAp::kWrite, AcAp::kNotLocked, false, L"#ERASE", false, false},
        {"a lock taken by code", AcAp::kWrite, AcAp::kNotLocked, true, nullptr, false, false},
        {"a write lock lowered to read", AcAp::kWrite, AcAp::kRead, true, L"#ERASE", false, false},
        {"a name without '#'", AcAp::kWrite, AcAp::kNotLocked, true, L"ERASE", false, false},
        {"recording suspended", AcAp::kWrite, AcAp::kNotLocked, true, L"#ERASE", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AcApDocument* document = c.withDocument ? documents[0] : nullptr;
        // In the "no document" row this asks for the batch of a null document, which must exist
        // too so that its list can be filled and checked.
        UpdateBatch& batch = reactor.batchOf(document);
        // Rows that do not run leave their id behind, so the list is cut back to start every row
        // with exactly one entry.
        batch.cutViewsToUpdate.setLogicalLength(0);
        batch.cutViewsToUpdate.append(someId); // no cut view: the pass only empties the list
        if (c.suspended)
            batch.suspendRecording();
        reactor.documentLockModeWillChange(document, c.myCurrent, c.myNew, AcAp::kNotLocked,
                                           c.name);
        EXPECT_EQ(batch.cutViewsToUpdate.isEmpty(), c.runs);
        // The rows with a document share one batch with the loop below, where a suspension left on
        // would stop the pass.
        if (c.suspended)
            batch.resumeRecording();
    }

    // The same through the document manager's own lock and unlock.
    UpdateBatch& batch = reactor.batchOf(documents[0]);
    for (const AcAp::DocLockMode mode : {AcAp::kRead, AcAp::kWrite}) {
        batch.cutViewsToUpdate.setLogicalLength(0);
        batch.cutViewsToUpdate.append(someId);
        // The name is given to the lock only. Since the reactor needs a '#' name at the release,
        // the write case passes only if the manager still supplies it when unlocking.
        ASSERT_EQ(acDocManager->lockDocument(documents[0], mode, L"#UNDO"), Acad::eOk);
        ASSERT_EQ(acDocManager->unlockDocument(documents[0]), Acad::eOk);
        EXPECT_EQ(batch.cutViewsToUpdate.isEmpty(), mode == AcAp::kWrite);
    }
}

TEST_F(MiradexApplication, ADocumentThatGoesClosesWhatItsBatchHoldsAndDropsOnlyItsBatch) {
    MiradexDocReact& reactor = *cutViewDocReactor();
    // The circle is in the second drawing while the first is current, so the batch expected below
    // must be chosen by the object's drawing, not by the current document.
    const AcDbObjectId id = addCircle(documents[1]);
    AcDbObject* object = nullptr;
    Adesk::Int32 state = 0;
    ASSERT_EQ(omrcGetObjectDocData(object, AcDbEntity::desc(), id, AcDb::kForWrite, &state, false),
              Acad::eOk);
    // The id serves only as an entry to count, showing that another document's batch survives.
    reactor.batchOf(documents[2]).cutViewsToUpdate.append(id);
    ASSERT_TRUE(reactor.hasBatch(documents[1]));

    // Called directly, with the document still open, so the circle can be examined afterwards; a
    // real close would take the drawing with it.
    reactor.documentToBeDestroyed(documents[1]);
    EXPECT_FALSE(reactor.hasBatch(documents[1]));
    EXPECT_EQ(reactor.batchOf(documents[2]).cutViewsToUpdate.length(), 1);
    AcDbObject* reopened = nullptr;
    // Opening for write succeeds only if nobody else has the object open, so this fails if the
    // dropped batch left its write open behind.
    EXPECT_EQ(acdbOpenObject(reopened, id, AcDb::kForWrite), Acad::eOk) << "closed";
    if (reopened != nullptr)
        reopened->close();

    // The host closing the document tells the reactor once more: nothing is
    // closed twice.
    acDocManager->closeDocument(documents[1]);
    documents[1] = nullptr;
}

} // namespace
