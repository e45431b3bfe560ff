// The database's symbol tables: the default drawing's records, lookups that
// ignore case, additions, erased records, iterators, the records a drawing
// cannot do without, the current layer and text style, and locked layers.
#include "host/db/AcDbSymbolTable.h"

#include "host/db/AcDbBlockTable.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbLayerTable.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbLinetypeTable.h"
#include "host/db/AcDbTextStyleTable.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Adds a layer named `name` and answers its id.
AcDbObjectId addLayer(AcDbDatabase& db, const ACHAR* name) {
    // The table must be open for write to take a record. A refused name fails the calling test
    // through the expectation below, and the id answered is then null.
    AcDbLayerTable* table = nullptr;
    acdbOpenObject(table, db.layerTableId(), AcDb::kForWrite);
    auto* layer = new AcDbLayerTableRecord();
    layer->setName(name);
    AcDbObjectId id;
    EXPECT_EQ(table->add(id, layer), Acad::eOk);
    // The table has the record from here on, but the record stays open from its creation. Without
    // this close, later opens for write by the tests would be refused.
    layer->close();
    table->close();
    return id;
}

// Answers the status of the open if that fails, otherwise the status of the erase.
Acad::ErrorStatus eraseRecord(AcDbObjectId id) {
    AcDbObject* record = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(record, id, AcDb::kForWrite); es != Acad::eOk)
        return es;
    const Acad::ErrorStatus es = record->erase();
    // The close comes before the return whatever the erase answered, so a refusal does not leave
    // the record open.
    record->close();
    return es;
}

// The names of the layers an iterator walks, in its order.
std::vector<std::wstring> layerNames(const AcDbDatabase& db, bool skipDeleted) {
    AcDbLayerTable* table = nullptr;
    acdbOpenObject(table, db.layerTableId(), AcDb::kForRead);
    AcDbLayerTableIterator* iterator = nullptr;
    table->newIterator(iterator, /*atBeginning=*/true, skipDeleted);
    // The iterator goes on working after its table is closed, so the table is not held open while
    // the records are visited.
    table->close();
    // The iterator belongs to the caller, and the owner deletes it on the way out.
    std::unique_ptr<AcDbLayerTableIterator> owned(iterator);
    std::vector<std::wstring> names;
    // The choice about erased records is given again at each step. The one passed to newIterator
    // settles the starting record and does not spare the steps from being told.
    for (; !iterator->done(); iterator->step(/*forward=*/true, skipDeleted)) {
        AcDbLayerTableRecord* layer = nullptr;
        // Erased records may be opened here in both modes. The iterator decides whether one is
        // met, and without this the walk that includes them would fail at the first.
        EXPECT_EQ(iterator->getRecord(layer, AcDb::kForRead, /*openErasedRecord=*/true), Acad::eOk);
        const ACHAR* name = nullptr;
        layer->getName(name);
        // The name is copied while the record is still open.
        names.push_back(name);
        layer->close();
    }
    return names;
}

// The names are spelled in capitals or small letters that differ from the usual ones, "standard"
// or "*paper_space" for example, so a lookup that compared exactly would fail.
TEST(AcDbSymbolTableDefaults, EveryDrawingHasItsRecordsFoundWithoutRegardToCase) {
    AcDbDatabase db;
    const struct {
        AcDbObjectId table;
        const ACHAR* name;
    } cases[] = {
        {db.layerTableId(), L"0"},
        {db.textStyleTableId(), L"standard"},
        {db.linetypeTableId(), L"BYBLOCK"},
        {db.linetypeTableId(), L"bylayer"},
        {db.linetypeTableId(), L"CONTINUOUS"},
        {db.blockTableId(), L"*MODEL_SPACE"},
        {db.blockTableId(), L"*paper_space"},
    };
    for (const auto& c : cases) {
        AcDbSymbolTable* table = nullptr;
        ASSERT_EQ(acdbOpenObject(table, c.table, AcDb::kForRead), Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(table->getAt(c.name, id), Acad::eOk) << std::wstring(c.name);
        // The id found by name is asked for again by id, which ties the two kinds of lookup
        // together.
        EXPECT_TRUE(table->has(id));
        table->close();
    }
    EXPECT_EQ(db.clayer(), AcDbSymbolTable::lookUpRecord(db.layerTableId(), L"0"));
    EXPECT_EQ(db.textstyle(), AcDbSymbolTable::lookUpRecord(db.textStyleTableId(), L"STANDARD"));
    // Two null ids compare equal, so the comparison of the current layer with the lookup would
    // also hold if both had failed. This rules that out.
    EXPECT_FALSE(db.clayer().isNull());

    AcDbDatabase empty(/*buildDefaultDrawing=*/false);
    EXPECT_TRUE(empty.layerTableId().isNull())
        << "a database a drawing is read into starts without tables";
}

// Each row is a record that add must refuse with a status of its own kind and without giving out
// an id. The lookups at the end show that the table still answers correctly after the refusals.
TEST(AcDbSymbolTableTest, AddRefusesWhatWouldBreakTheTable) {
    AcDbDatabase db;
    AcDbDatabase other;
    const AcDbObjectId bars = addLayer(db, L"Bars");
    AcDbLayerTable* table = nullptr;
    ASSERT_EQ(acdbOpenObject(table, db.layerTableId(), AcDb::kForWrite), Acad::eOk);

    // Answers the pointer it was given, in its own type, so a record can be made and named inside
    // the list of cases.
    auto named = [](auto* record, const ACHAR* name) {
        record->setName(name);
        return record;
    };
    const struct {
        const char* what;
        AcDbSymbolTableRecord* record;
        Acad::ErrorStatus expected;
    } cases[] = {
        {"a name taken in another case", named(new AcDbLayerTableRecord(), L"BARS"),
         Acad::eDuplicateKey},
        {"a record without a name", new AcDbLayerTableRecord(), Acad::eInvalidInput},
        {"a record of another table", named(new AcDbTextStyleTableRecord(), L"Style"),
         Acad::eInvalidInput},
        {"a record of another database", nullptr, Acad::eAlreadyInDb},
        {"no record", nullptr, Acad::eInvalidInput},
    };
    for (const auto& c : cases) {
        AcDbSymbolTableRecord* record = c.record;
        AcDbLayerTableRecord* foreign = nullptr;
        // The record of another database cannot be made in the list, because it has to be opened
        // from that database. Its row holds null and is recognised by its status, which no other
        // row expects.
        if (c.expected == Acad::eAlreadyInDb) {
            acdbOpenObject(foreign, AcDbSymbolTable::lookUpRecord(other.layerTableId(), L"0"),
                           AcDb::kForRead);
            record = foreign;
        }
        AcDbObjectId id;
        EXPECT_EQ(table->add(id, record), c.expected) << c.what;
        EXPECT_TRUE(id.isNull()) << c.what;
        // A refused record remains with the caller, who closes it. The row without a record has
        // nothing to close.
        if (record != nullptr)
            record->close();
    }
    AcDbObjectId found;
    EXPECT_EQ(table->getAt(L"bArS", found), Acad::eOk);
    EXPECT_EQ(found, bars);
    // The id still holds the layer found just before, so the null check that follows proves that a
    // failed lookup clears it.
    EXPECT_EQ(table->getAt(L"Stirrups", found), Acad::eKeyNotFound);
    EXPECT_TRUE(found.isNull());
    table->close();
}

// Erases the middle one of three added layers and looks at the gap through the iterator, the
// lookup by name and the lookup by id.
TEST(AcDbSymbolTableTest, ErasedRecordsAreAbsentAndIteratorsPassOverThem) {
    AcDbDatabase db;
    addLayer(db, L"A");
    const AcDbObjectId b = addLayer(db, L"B");
    addLayer(db, L"C");
    ASSERT_EQ(eraseRecord(b), Acad::eOk);

    // The order is that of the additions, after the default layer "0". An erased record keeps its
    // place, so B appears between A and C when erased ones are included.
    EXPECT_EQ(layerNames(db, /*skipDeleted=*/true), (std::vector<std::wstring>{L"0", L"A", L"C"}));
    EXPECT_EQ(layerNames(db, /*skipDeleted=*/false),
              (std::vector<std::wstring>{L"0", L"A", L"B", L"C"}));

    AcDbLayerTable* table = nullptr;
    acdbOpenObject(table, db.layerTableId(), AcDb::kForRead);
    AcDbObjectId id;
    EXPECT_EQ(table->getAt(L"B", id), Acad::eKeyNotFound);
    // The erased record is still in the table and can be had by asking for it. Without the flag
    // the same name is not found, and has answers false for its id.
    EXPECT_EQ(table->getAt(L"B", id, /*getErasedRecord=*/true), Acad::eOk);
    EXPECT_EQ(id, b);
    EXPECT_FALSE(table->has(b));
    table->close();

    const AcDbObjectId newB = addLayer(db, L"b");
    EXPECT_NE(newB, b) << "the name of an erased record is free again";
    // Two records now go by this name when case is ignored, one erased and one live. The lookup
    // must choose the live one.
    EXPECT_EQ(AcDbSymbolTable::lookUpRecord(db.layerTableId(), L"B"), newB);
}

// The drawing is saved in both forms, a layer is added and erased, and the drawing is saved again
// under new names. Any trace of the erased layer in the compared parts makes the saves differ.
TEST(AcDbSymbolTableTest, ARecordAddedAndErasedLeavesBothFileFormsAsTheyWere) {
    // A command given up takes back the layer it made by erasing it.
    AcDbDatabase db;
    TempFolder folder;
    const std::vector<uint8_t> containerBefore =
        omrc::test::saveDrawing(db, omrc::test::DrawingForm::container, folder.path() / "0.cdwg");
    const std::string dxfBefore = omrc::test::comparableDxf(db, folder.path() / "0.dxf");
    ASSERT_EQ(eraseRecord(addLayer(db, L"TAKEN")), Acad::eOk);
    EXPECT_EQ(omrc::test::comparableDxf(db, folder.path() / "1.dxf"), dxfBefore);
    const std::vector<uint8_t> containerAfter =
        omrc::test::saveDrawing(db, omrc::test::DrawingForm::container, folder.path() / "1.cdwg");
    // The head's handle seed and checksum aside.
    ASSERT_EQ(containerAfter.size(), containerBefore.size());
    // The first 36 bytes are left out on both sides. This form of std::equal reads as many bytes
    // from the second range as the first one has, so the sizes are asserted equal before it.
    EXPECT_TRUE(std::equal(containerBefore.begin() + 36, containerBefore.end(),
                           containerAfter.begin() + 36));
}

// The table holds "0", A and B in that order, and the test moves to A by id, to the end, and then
// back past the beginning.
TEST(AcDbSymbolTableTest, IteratorSeeksByIdAndWalksBackwards) {
    AcDbDatabase db;
    const AcDbObjectId a = addLayer(db, L"A");
    addLayer(db, L"B");
    AcDbLayerTable* table = nullptr;
    acdbOpenObject(table, db.layerTableId(), AcDb::kForRead);
    AcDbLayerTableIterator* iterator = nullptr;
    table->newIterator(iterator);
    table->close();
    std::unique_ptr<AcDbLayerTableIterator> owned(iterator);

    ASSERT_EQ(iterator->seek(a), Acad::eOk);
    AcDbObjectId current;
    iterator->getRecordId(current);
    EXPECT_EQ(current, a);
    // The id is a valid one but belongs to the text style table, so the seek must fail on
    // membership and not on a null id.
    EXPECT_EQ(iterator->seek(db.textstyle()), Acad::eKeyNotFound) << "a record of another table";
    iterator->getRecordId(current);
    EXPECT_EQ(current, a) << "a failed seek keeps the position";

    // Starting at the end puts the iterator on the last record itself, B, and not behind it.
    iterator->start(/*atBeginning=*/false);
    iterator->getRecordId(current);
    EXPECT_EQ(current, AcDbSymbolTable::lookUpRecord(db.layerTableId(), L"B"));
    // The two steps go from B over A to layer "0", which is the current layer of a new drawing.
    iterator->step(/*forward=*/false);
    iterator->step(/*forward=*/false);
    iterator->getRecordId(current);
    EXPECT_EQ(current, db.clayer());
    // A step back from the first record ends the walk just as a step past the last one does.
    iterator->step(/*forward=*/false);
    EXPECT_TRUE(iterator->done());
    EXPECT_EQ(iterator->getRecordId(current), Acad::eIteratorDone);
}

TEST(AcDbSymbolTableTest, AnIteratorOutlivingItsDatabaseIsDone) {
    // The pointer is declared outside the block and the database inside it, so the database is
    // destroyed while the iterator lives on.
    AcDbSymbolTableIterator* iterator = nullptr;
    {
        AcDbDatabase db;
        AcDbSymbolTable* table = nullptr;
        acdbOpenObject(table, db.layerTableId(), AcDb::kForRead);
        table->newIterator(iterator);
        table->close();
    }
    std::unique_ptr<AcDbSymbolTableIterator> owned(iterator);
    EXPECT_TRUE(iterator->done());
    AcDbSymbolTableRecord* record = nullptr;
    // Asking for a record must answer with a status here, since the records went with the
    // database.
    EXPECT_EQ(iterator->getRecord(record, AcDb::kForRead), Acad::eIteratorDone);
}

// A second open for write is refused, but the pointer is still filled in. The status tells the
// caller that the record was opened elsewhere and is not theirs to close.
TEST(AcDbSymbolTableTest, ARecordOpenForWriteIsHandedOutWith83) {
    AcDbDatabase db;
    AcDbBlockTable* blocks = nullptr;
    acdbOpenObject(blocks, db.blockTableId(), AcDb::kForRead);
    AcDbBlockTableRecord* first = nullptr;
    AcDbBlockTableRecord* second = nullptr;
    ASSERT_EQ(blocks->getAt(L"*Model_Space", first, AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(blocks->getAt(L"*Model_Space", second, AcDb::kForWrite), Acad::eWasOpenForWrite);
    EXPECT_EQ(second, first) << "the caller may use the record in place";
    // The pointer still holds the model space record from the call before, so the null check below
    // shows that an unknown name clears it.
    EXPECT_EQ(blocks->getAt(L"*Nowhere", second, AcDb::kForRead), Acad::eKeyNotFound);
    EXPECT_EQ(second, nullptr);
    // One close is enough, because one of the opens succeeded.
    first->close();
    blocks->close();
}

TEST(AcDbSymbolTableTest, RecordsADrawingCannotDoWithoutKeepTheirNamesAndStay) {
    AcDbDatabase db;
    // In a new drawing the current layer is "0" and the current text style is "Standard", so the
    // first two ids stand for those records.
    const AcDbObjectId permanent[] = {
        db.clayer(),
        db.textstyle(),
        AcDbSymbolTable::lookUpRecord(db.linetypeTableId(), L"Continuous"),
        AcDbSymbolTable::lookUpRecord(db.linetypeTableId(), L"ByLayer"),
        AcDbSymbolTable::lookUpRecord(db.blockTableId(), L"*Model_Space"),
    };
    for (AcDbObjectId id : permanent) {
        AcDbSymbolTableRecord* record = nullptr;
        // The record is opened for write so that the refusals below come from the rule about the
        // record and not from the way it was opened.
        ASSERT_EQ(acdbOpenObject(record, id, AcDb::kForWrite), Acad::eOk);
        const ACHAR* name = nullptr;
        record->getName(name);
        // The name is copied before the attempts, since the pointer may not outlast a change of
        // name. It is fetched again afterwards for the comparison, which is made by content.
        const std::wstring before = name;
        EXPECT_EQ(record->setName(L"Renamed"), Acad::eNotApplicable) << before;
        EXPECT_EQ(record->erase(), Acad::eNotApplicable) << before;
        record->getName(name);
        EXPECT_EQ(name, before);
        record->close();
    }
}

// Four renamings of one layer: to a name another record has, to its own name in capitals, to
// nothing, and to a free name.
TEST(AcDbSymbolTableTest, RenamingKeepsNamesUniqueWithinTheTable) {
    AcDbDatabase db;
    addLayer(db, L"Bars");
    const AcDbObjectId stirrups = addLayer(db, L"Stirrups");
    AcDbLayerTableRecord* layer = nullptr;
    acdbOpenObject(layer, stirrups, AcDb::kForWrite);
    EXPECT_EQ(layer->setName(L"BARS"), Acad::eDuplicateKey);
    // The name matches an existing record when case is ignored, but that record is this one. The
    // check for duplicates must leave out the record being renamed.
    EXPECT_EQ(layer->setName(L"STIRRUPS"), Acad::eOk) << "a change of case only";
    EXPECT_EQ(layer->setName(L""), Acad::eInvalidInput);
    EXPECT_EQ(layer->setName(L"Links"), Acad::eOk);
    layer->close();
    EXPECT_EQ(AcDbSymbolTable::lookUpRecord(db.layerTableId(), L"links"), stirrups);
    // The old name leads nowhere after the change, and the id found under the new one is the same
    // as before.
    EXPECT_TRUE(AcDbSymbolTable::lookUpRecord(db.layerTableId(), L"Stirrups").isNull());
}

TEST(AcDbSymbolTableTest, TheCurrentLayerAndTextStyleAreLiveRecordsOfTheirTables) {
    AcDbDatabase db;
    const AcDbObjectId bars = addLayer(db, L"Bars");
    EXPECT_EQ(db.setClayer(bars), Acad::eOk);
    EXPECT_EQ(db.clayer(), bars);
    // The id is live and belongs to this database, so the refusal rests on the kind of record
    // alone. The next line tries the reverse.
    EXPECT_EQ(db.setClayer(db.textstyle()), Acad::eInvalidInput) << "a text style is no layer";
    EXPECT_EQ(db.setTextstyle(bars), Acad::eInvalidInput);
    const AcDbObjectId gone = addLayer(db, L"Gone");
    eraseRecord(gone);
    // An erased layer is refused too, and the refusal must leave the earlier choice in place.
    EXPECT_EQ(db.setClayer(gone), Acad::eInvalidInput);
    EXPECT_EQ(db.clayer(), bars);
}

TEST(AcDbSymbolTableTest, AnEntityOnALockedLayerCannotBeOpenedForWrite) {
    AcDbDatabase db;
    const AcDbObjectId locked = addLayer(db, L"Locked");
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    // The line is not in a database yet, so there is no layer table in which to look up the name,
    // although the layer exists. The same call works once the line has been added.
    EXPECT_EQ(line->setLayer(L"Locked", Adesk::kTrue, false), Acad::eKeyNotFound)
        << "a name needs the entity's database";
    AcDbObjectId lineId;
    db.addAcDbObject(lineId, line);
    EXPECT_EQ(line->setLayer(L"LOCKED", Adesk::kTrue, false), Acad::eOk);
    EXPECT_EQ(line->layerId(), locked);
    EXPECT_EQ(line->setLinetype(L"dashed"), Acad::eKeyNotFound);
    // The line is closed before its layer is locked, so the opens below are refused because of the
    // lock and not because the line is already open.
    line->close();

    AcDbLayerTableRecord* layer = nullptr;
    acdbOpenObject(layer, locked, AcDb::kForWrite);
    layer->setIsLocked(true);
    layer->close();

    AcDbEntity* entity = nullptr;
    EXPECT_EQ(acdbOpenAcDbEntity(entity, lineId, AcDb::kForWrite), Acad::eOnLockedLayer);
    ASSERT_EQ(acdbOpenAcDbEntity(entity, lineId, AcDb::kForRead), Acad::eOk);
    // The lock stops the change from read to write as well. The entity remains open for read after
    // the refusal and still has to be closed.
    EXPECT_EQ(entity->upgradeOpen(), Acad::eOnLockedLayer);
    entity->close();
}

} // namespace
