// The symbol tables of a database: the default drawing's tables and records,
// and the current layer and text style.
#include "host/db/AcDbDatabase.h"

#include "host/db/AcDbBlockTable.h"
#include "host/db/AcDbDatabaseValues.h"
#include "host/db/AcDbLayerTable.h"
#include "host/db/AcDbLinetypeTable.h"
#include "host/db/AcDbRegAppTable.h"
#include "host/db/AcDbStub.h"
#include "host/db/AcDbTextStyleTable.h"
#include "host/db/AcDbViewportTable.h"

#include <initializer_list>

namespace {

// Builds the tables a drawing starts with and guards the choice of its current layer and text
// style. buildDefaultTables files each table with its records through addTable, keeps the ids in
// the database, and only then looks up the two current records, which must already be filed. The
// AcDbRegAppTable is left out of that build and made on request by addRegAppTable. The setters
// share isLiveRecordOf, so an id that fails it leaves the current one as it was.
constexpr const ACHAR* kDefaultFontFile = L"txt";

template <class Record> Record* newRecord(const ACHAR* name) {
    auto* record = new Record();
    record->setName(name);
    return record;
}

// Adds a new table of its kind to `db` with `records` filed in it, closes
// them all and answers the table's id.
template <class Table, class Record>
AcDbObjectId addTable(AcDbDatabase& db, std::initializer_list<Record*> records) {
    // The table joins the database before a record is added to it, and each record is closed only
    // after the table has it. The table itself stays open until the last one is in.
    auto* table = new Table();
    AcDbObjectId tableId;
    db.addAcDbObject(tableId, table);
    for (Record* record : records) {
        table->add(record);
        record->close();
    }
    table->close();
    return tableId;
}

} // namespace

void AcDbDatabase::buildDefaultTables() {
    // These two records need more than a name, so they are made and filled in first; addTable
    // closes them as it files them.
    auto* standard = newRecord<AcDbTextStyleTableRecord>(L"STANDARD");
    standard->setFileName(kDefaultFontFile);
    auto* continuous = newRecord<AcDbLinetypeTableRecord>(L"Continuous");
    continuous->setComments(L"Solid line");

    blockTable =
        addTable<AcDbBlockTable>(*this, {newRecord<AcDbBlockTableRecord>(L"*Model_Space"),
                                         newRecord<AcDbBlockTableRecord>(L"*Paper_Space")});
    layerTable = addTable<AcDbLayerTable>(*this, {newRecord<AcDbLayerTableRecord>(L"0")});
    linetypeTable = addTable<AcDbLinetypeTable>(
        *this, {newRecord<AcDbLinetypeTableRecord>(L"ByBlock"),
                newRecord<AcDbLinetypeTableRecord>(L"ByLayer"), continuous});
    textStyleTable = addTable<AcDbTextStyleTable>(*this, {standard});
    viewportTable =
        addTable<AcDbViewportTable>(*this, {newRecord<AcDbViewportTableRecord>(L"*Active")});
    currentLayer = AcDbSymbolTable::lookUpRecord(layerTable, L"0");
    currentTextStyle = AcDbSymbolTable::lookUpRecord(textStyleTable, L"STANDARD");
}

AcDbObjectId AcDbDatabase::regAppTableId() const {
    // The member can still hold the id of a table erased since. Answering null for it lets
    // addRegAppTable build a new table and replace the old id.
    const AcDbObject* table = AcDbStub::objectOf(regAppTable.stub());
    return table != nullptr && !table->isErased() ? regAppTable : AcDbObjectId();
}

Acad::ErrorStatus AcDbDatabase::addRegAppTable() {
    if (!regAppTableId().isNull())
        return Acad::eOk;
    regAppTable = addTable<AcDbRegAppTable>(*this, {newRecord<AcDbRegAppTableRecord>(L"ACAD")});
    return regAppTable.isNull() ? Acad::eNotDone : Acad::eOk;
}

bool isLiveRecordOf(AcDbObjectId tableId, AcDbObjectId recordId) {
    // Goes from the id to its name and back to an id through the given table. The last comparison
    // matters: a record named "0" in another table has a name that layerTable also finds, but the
    // id found there differs.
    const ACHAR* name = AcDbSymbolTable::recordNameOf(recordId);
    return name != nullptr && AcDbSymbolTable::lookUpRecord(tableId, name) == recordId;
}

Acad::ErrorStatus AcDbDatabase::setClayer(AcDbObjectId layerId) {
    if (!isLiveRecordOf(layerTable, layerId))
        return Acad::eInvalidInput;
    currentLayer = layerId;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::setTextstyle(AcDbObjectId styleId) {
    if (!isLiveRecordOf(textStyleTable, styleId))
        return Acad::eInvalidInput;
    currentTextStyle = styleId;
    return Acad::eOk;
}
