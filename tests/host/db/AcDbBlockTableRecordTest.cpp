// Blocks: appending entities (ownership, refusal of resident entities, the
// database's defaults), walking them with erased entities passed over, and
// the entities of a class as appends, undo and a list read again change them,
// and an entity whose object is not loaded.
#include "host/db/AcDbBlockTableRecord.h"

#include "host/db/AcDbBlockTable.h"
#include "host/db/AcDbBlockTableRecordIterator.h"
#include "host/db/AcDbCircle.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbStub.h"
#include "host/db/AcDbText.h"
#include "host/db/DrawingFileAccess.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/db/UndoRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Keeps the model space of a new database open for write during the whole test. The helpers work
// on that open record and do not open it again.
class AcDbBlockTableRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        AcDbBlockTable* blocks = nullptr;
        // The table is needed only to find the record, so it is opened for read and closed at
        // once. The record stays open by itself.
        acdbOpenObject(blocks, db.blockTableId(), AcDb::kForRead);
        ASSERT_EQ(blocks->getAt(L"*Model_Space", modelSpace, AcDb::kForWrite), Acad::eOk);
        blocks->close();
    }
    // This runs before the members are destroyed, so the record is closed while its database still
    // exists.
    void TearDown() override { modelSpace->close(); }

    // The append leaves the entity open for write, so it is closed here. That lets a test open it
    // again later through the returned id.
    AcDbObjectId appendClosed(AcDbEntity* entity) {
        AcDbObjectId id;
        EXPECT_EQ(modelSpace->appendAcDbEntity(id, entity), Acad::eOk);
        entity->close();
        return id;
    }

    std::vector<AcDbObjectId> walk(bool skipDeleted) {
        AcDbBlockTableRecordIterator* iterator = nullptr;
        // The flag goes to newIterator as well as to step(): the first decides whether the walk
        // may begin on an erased entity, the second whether it may stop on one later.
        modelSpace->newIterator(iterator, /*atBeginning=*/true, skipDeleted);
        std::unique_ptr<AcDbBlockTableRecordIterator> owned(iterator);
        std::vector<AcDbObjectId> ids;
        for (; !iterator->done(); iterator->step(/*forward=*/true, skipDeleted)) {
            AcDbObjectId id;
            iterator->getEntityId(id);
            ids.push_back(id);
        }
        return ids;
    }

    // An id array is filled and then copied into a vector, so that the tests can compare it with a
    // list in one expression.
    std::vector<AcDbObjectId> ofClass(const AcRxClass* entityClass, bool includeErased = false) {
        AcDbObjectIdArray ids;
        EXPECT_EQ(modelSpace->getEntityIdsOfClass(entityClass, ids, includeErased), Acad::eOk);
        return {ids.begin(), ids.end()};
    }

    void erase(AcDbObjectId id) {
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(acdbOpenAcDbEntity(entity, id, AcDb::kForWrite), Acad::eOk);
        entity->erase();
        entity->close();
    }

    AcDbDatabase db;
    AcDbBlockTableRecord* modelSpace = nullptr;
};

using Ids = std::vector<AcDbObjectId>;

TEST_F(AcDbBlockTableRecordTest, AppendingMakesTheBlockTheOwnerAndLeavesTheEntityOpenForWrite) {
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    AcDbObjectId id;
    ASSERT_EQ(modelSpace->appendAcDbEntity(id, line), Acad::eOk);
    // The append fills in the id, the owner, the layer and the linetype. The line was given none
    // of them, so each must come from the block or from the database.
    EXPECT_EQ(line->objectId(), id);
    EXPECT_EQ(line->ownerId(), modelSpace->objectId());
    EXPECT_TRUE(line->isWriteEnabled());
    EXPECT_EQ(line->layerId(), db.clayer())
        << "an entity without a layer goes on the current layer";
    EXPECT_EQ(line->linetypeId(), AcDbSymbolTable::lookUpRecord(db.linetypeTableId(), L"ByLayer"));
    line->close();
}

TEST_F(AcDbBlockTableRecordTest, AppendingRefusesAnEntityAlreadyInADatabase) {
    auto* line = new AcDbLine();
    const AcDbObjectId id = appendClosed(line);
    // The same object is opened anew through its id, so the refusal rests on the entity being in a
    // database and not on its being closed.
    AcDbEntity* again = nullptr;
    acdbOpenAcDbEntity(again, id, AcDb::kForWrite);
    AcDbObjectId secondId;
    EXPECT_EQ(modelSpace->appendAcDbEntity(secondId, again), Acad::eAlreadyInDb);
    EXPECT_TRUE(secondId.isNull());
    again->close();

    // The entity is in another database here, and in no block of it. Being in any database is
    // enough for a refusal.
    AcDbDatabase other;
    auto* foreign = new AcDbCircle();
    other.addAcDbObject(foreign);
    EXPECT_EQ(modelSpace->appendAcDbEntity(foreign), Acad::eAlreadyInDb);
    foreign->close();
    EXPECT_EQ(modelSpace->appendAcDbEntity(nullptr), Acad::eInvalidInput);
    // The walk includes erased entities, so a refused one could not hide in the list as erased.
    EXPECT_EQ(walk(/*skipDeleted=*/false), std::vector<AcDbObjectId>{id})
        << "nothing refused was listed";
}

TEST_F(AcDbBlockTableRecordTest, TheIteratorWalksInAppendOrderPassingOverErasedEntities) {
    const AcDbObjectId first = appendClosed(new AcDbLine());
    const AcDbObjectId second = appendClosed(new AcDbCircle());
    const AcDbObjectId third = appendClosed(new AcDbLine());
    AcDbEntity* entity = nullptr;
    acdbOpenAcDbEntity(entity, second, AcDb::kForWrite);
    entity->erase();
    entity->close();

    EXPECT_EQ(walk(/*skipDeleted=*/true), (std::vector<AcDbObjectId>{first, third}));
    EXPECT_EQ(walk(/*skipDeleted=*/false), (std::vector<AcDbObjectId>{first, second, third}));

    AcDbBlockTableRecordIterator* iterator = nullptr;
    modelSpace->newIterator(iterator);
    std::unique_ptr<AcDbBlockTableRecordIterator> owned(iterator);
    // Without flags the iterator passes over erased entities, so a single step goes from the first
    // to the third.
    iterator->step();
    ASSERT_EQ(iterator->getEntity(entity, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(entity->objectId(), third);
    entity->close();
    // This step runs past the last entity. Asking for an entity there gives eIteratorDone and sets
    // the pointer to null, so the one closed before is not left in it.
    iterator->step();
    EXPECT_EQ(iterator->getEntity(entity, AcDb::kForRead), Acad::eIteratorDone);
    EXPECT_EQ(entity, nullptr);
}

TEST_F(AcDbBlockTableRecordTest, TheEntityListSurvivesABinaryRoundTrip) {
    const AcDbObjectId first = appendClosed(new AcDbLine());
    const AcDbObjectId second = appendClosed(new AcDbCircle());
    DwgMemoryFiler filer(&db);
    ASSERT_EQ(modelSpace->dwgOut(&filer), Acad::eOk);
    // After writing, the filer stands at its end and has to go back to the start before the copy
    // can read.
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    auto* copy = new AcDbBlockTableRecord();
    ASSERT_EQ(copy->dwgIn(&filer), Acad::eOk);
    // The copy joins the database directly and not through the block table, which already has a
    // record named *Model_Space.
    db.addAcDbObject(copy);
    AcDbBlockTableRecordIterator* iterator = nullptr;
    copy->newIterator(iterator);
    std::unique_ptr<AcDbBlockTableRecordIterator> owned(iterator);
    std::vector<AcDbObjectId> ids;
    for (; !iterator->done(); iterator->step()) {
        AcDbObjectId id;
        iterator->getEntityId(id);
        ids.push_back(id);
    }
    EXPECT_EQ(ids, (std::vector<AcDbObjectId>{first, second}));
    const ACHAR* name = nullptr;
    copy->getName(name);
    EXPECT_STREQ(name, L"*Model_Space");
    copy->close();
}

TEST_F(AcDbBlockTableRecordTest, TheEntitiesOfAClassComeInAppendOrderAsTheBlockGrows) {
    const AcDbObjectId line = appendClosed(new AcDbLine());
    const AcDbObjectId text = appendClosed(new AcDbText());
    const AcDbObjectId circle = appendClosed(new AcDbCircle());
    // AcDbLine and AcDbCircle derive from AcDbCurve and AcDbText does not, so the text between
    // them is left out and the order is kept.
    EXPECT_EQ(ofClass(AcDbCurve::desc()), (Ids{line, circle})) << "a class and those below it";
    EXPECT_EQ(ofClass(AcDbText::desc()), Ids{text});

    // Asked again after more appends, the answer takes in the new entities.
    const AcDbObjectId secondLine = appendClosed(new AcDbLine());
    const AcDbObjectId secondText = appendClosed(new AcDbText());
    EXPECT_EQ(ofClass(AcDbCurve::desc()), (Ids{line, circle, secondLine}));
    EXPECT_EQ(ofClass(AcDbLine::desc()), (Ids{line, secondLine}));
    // Asked for the common base class, the block gives all five in append order and not one class
    // after another.
    EXPECT_EQ(ofClass(AcDbEntity::desc()), (Ids{line, text, circle, secondLine, secondText}));

    erase(line);
    EXPECT_EQ(ofClass(AcDbLine::desc()), Ids{secondLine}) << "erased entities are passed over";
    EXPECT_EQ(ofClass(AcDbLine::desc(), /*includeErased=*/true), (Ids{line, secondLine}));

    AcDbObjectIdArray ids;
    // The id put in beforehand shows that the array is emptied even when the question is refused,
    // so no old result can be taken for an answer.
    ids.append(line);
    EXPECT_EQ(modelSpace->getEntityIdsOfClass(nullptr, ids), Acad::eInvalidInput);
    EXPECT_TRUE(ids.isEmpty());
}

TEST_F(AcDbBlockTableRecordTest, TheEntitiesOfAClassFollowAListReadAgain) {
    const AcDbObjectId line = appendClosed(new AcDbLine());
    DwgMemoryFiler filer(&db);
    ASSERT_EQ(modelSpace->dwgOut(&filer), Acad::eOk);
    const AcDbObjectId circle = appendClosed(new AcDbCircle());
    const AcDbObjectId secondLine = appendClosed(new AcDbLine());
    // This question has to come before the list is read again: it makes the block answer for three
    // entities, and that answer must not outlive them.
    ASSERT_EQ(ofClass(AcDbCurve::desc()), (Ids{line, circle, secondLine}));

    // The list read back holds the one line: one line more appended after
    // it leaves the list as long as it was when last asked.
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    ASSERT_EQ(modelSpace->dwgIn(&filer), Acad::eOk);
    // The list had three entries when last asked. The read cuts it to one, and these two appends
    // bring it back to three. A check by length alone would find nothing new and still give the
    // circle and the second line.
    const AcDbObjectId thirdLine = appendClosed(new AcDbLine());
    const AcDbObjectId text = appendClosed(new AcDbText());
    EXPECT_EQ(ofClass(AcDbCurve::desc()), (Ids{line, thirdLine}));
    EXPECT_EQ(ofClass(AcDbText::desc()), Ids{text});
}

// An entity whose object is not loaded (here: its object gone before the
// block grouped it) is of no class: the iterator visits it, no class's
// entities hold it, and the block says it has such an entity until the
// object loads, when it joins its class in its place.
TEST_F(AcDbBlockTableRecordTest, AnEntityWhoseObjectIsNotLoadedIsOfNoClassUntilItLoads) {
    const AcDbObjectId line = appendClosed(new AcDbLine());
    const AcDbObjectId text = appendClosed(new AcDbText());
    const AcDbObjectId secondLine = appendClosed(new AcDbLine());
    // The object goes but its stub stays, so the id remains valid and the block still lists it.
    delete AcDbStub::objectOf(text.stub());
    ASSERT_EQ(AcDbStub::objectOf(text.stub()), nullptr);
    // The block groups an entity as it is appended: its list read again,
    // as a drawing's read brings it, is grouped anew at the first question.
    DwgMemoryFiler filer(&db);
    ASSERT_EQ(modelSpace->dwgOut(&filer), Acad::eOk);
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    ASSERT_EQ(modelSpace->dwgIn(&filer), Acad::eOk);

    EXPECT_TRUE(modelSpace->hasEntitiesNotLoaded());
    // The walk asks only for ids and opens no entity, so it can pass the one without an object.
    EXPECT_EQ(walk(/*skipDeleted=*/true), (Ids{line, text, secondLine}));
    EXPECT_EQ(ofClass(AcDbEntity::desc()), (Ids{line, secondLine}));

    // The new text is placed under the old handle, so the id taken at the start leads to it. It
    // then shows up between the two lines, where it stands in the list, and not at the end.
    ASSERT_EQ(DrawingFileAccess::place(db, text.handle(), new AcDbText()), Acad::eOk);
    EXPECT_FALSE(modelSpace->hasEntitiesNotLoaded());
    EXPECT_EQ(ofClass(AcDbEntity::desc()), (Ids{line, text, secondLine}));
    EXPECT_EQ(ofClass(AcDbText::desc()), Ids{text});
}

TEST(AcDbBlockTableRecordUndoTest, TheEntitiesOfAClassFollowUndoAndRedoOfAnAppend) {
    AcDbDatabase db;
    // Opens the model space just for one piece of work and closes it again, so that nothing is
    // open when undo or redo runs. An ASSERT needs a function that returns nothing, so results
    // leave through captured variables.
    const auto modelSpaceDo = [&db](const auto& work) {
        AcDbBlockTable* blocks = nullptr;
        ASSERT_EQ(acdbOpenObject(blocks, db.blockTableId(), AcDb::kForRead), Acad::eOk);
        AcDbBlockTableRecord* modelSpace = nullptr;
        ASSERT_EQ(blocks->getAt(L"*Model_Space", modelSpace, AcDb::kForWrite), Acad::eOk);
        blocks->close();
        work(*modelSpace);
        modelSpace->close();
    };
    // The entity is closed inside the work, before the block is, and the id is handed out through
    // the captured variable.
    const auto append = [&](AcDbEntity* entity) {
        AcDbObjectId id;
        modelSpaceDo([&](AcDbBlockTableRecord& block) {
            EXPECT_EQ(block.appendAcDbEntity(id, entity), Acad::eOk);
            entity->close();
        });
        return id;
    };
    const auto lines = [&] {
        AcDbObjectIdArray ids;
        modelSpaceDo([&](AcDbBlockTableRecord& block) {
            EXPECT_EQ(block.getEntityIdsOfClass(AcDbLine::desc(), ids), Acad::eOk);
        });
        return Ids(ids.begin(), ids.end());
    };
    UndoRecorder& recorder = UndoRecorder::instance();
    // This append comes before the group is begun, so undoing one group takes away the second line
    // and leaves this one.
    const AcDbObjectId first = append(new AcDbLine());
    recorder.beginGroup(&db, L"LINE");
    const AcDbObjectId second = append(new AcDbLine());
    recorder.endGroup();
    ASSERT_EQ(lines(), (Ids{first, second}));

    recorder.undo(&db, /*count=*/1);
    EXPECT_EQ(lines(), Ids{first});
    // A text appended where the undone line stood is no line.
    const AcDbObjectId text = append(new AcDbText());
    // The list again has two entries, but the second is now a text. Grouping that remembered the
    // undone line by its place would count the text as a line.
    EXPECT_EQ(lines(), Ids{first});
    EXPECT_FALSE(text.isNull());

    recorder.beginGroup(&db, L"LINE");
    const AcDbObjectId third = append(new AcDbLine());
    recorder.endGroup();
    // Undo and redo follow each other with no question between them, so the block has to take in
    // both changes at once when it is next asked.
    recorder.undo(&db, /*count=*/1);
    recorder.redo(&db);
    // The redo brings back the third line under its own id, after the text. The second line,
    // undone earlier, stays away.
    EXPECT_EQ(lines(), (Ids{first, third}));
}

} // namespace
