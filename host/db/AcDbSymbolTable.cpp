// Lookups, additions and the filing of the symbol tables' record lists.
//
// Lookups read the records' names directly instead of opening each record,
// so that a record open for write elsewhere is still found by its name.
#include "host/db/AcDbSymbolTable.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbStub.h"
#include "host/db/AcDbSymbolTableIterator.h"
#include "host/db/AcDbSymbolTableRecord.h"
#include "host/db/HostFiling.h"
#include "host/rx/AcRxClass.h"

#include <algorithm>

// Keeps a table's records as a list of ids and answers lookups by name with a scan of that list,
// so their cost grows with the number of records. These lookups end in findRecord, which compares
// names on the objects behind the ids and opens none of them. Adding first checks the record, then
// gives it to the database, and only then sets its owner and appends its id, which makes list
// order the order of adding. Filing lets the base class go first; DWG then carries the ids
// themselves, while DXF carries only their count.
ACRX_DEFINE_HOST_MEMBERS(AcDbSymbolTable, AcDbObject, L"TABLE", nullptr);

namespace {

// dxfOutFields writes this marker and dxfInFields demands it, so the two must keep using the same
// text.
constexpr const ACHAR* kSubclassName = L"AcDbSymbolTable";

} // namespace

AcDbObjectId AcDbSymbolTable::findRecord(const ACHAR* name, bool includeErased) const {
    // No record is named by an empty text, but a record a file has not read
    // yet has no name: an empty name would find the first such record.
    if (name == nullptr || *name == L'\0')
        return AcDbObjectId();
    AcDbObjectId erasedMatch;
    // A live match ends the scan at once, while an erased one is only remembered and a later one
    // replaces it. With "A" erased, "a" erased and "A" live, the third is found; without the
    // third, includeErased yields the second.
    for (const AcDbObjectId& id : records) {
        const auto* record = AcDbSymbolTableRecord::cast(AcDbStub::objectOf(id.stub()));
        if (record == nullptr || !record->hasName(name))
            continue;
        if (!record->isErased())
            return id;
        erasedMatch = id;
    }
    return includeErased ? erasedMatch : AcDbObjectId();
}

Acad::ErrorStatus AcDbSymbolTable::getAt(const ACHAR* name, AcDbObjectId& recordId,
                                         bool getErasedRecord) const {
    assertReadEnabled();
    // Cleared before the checks, so a failed lookup leaves the caller a null id and not an old
    // one.
    recordId.setNull();
    if (name == nullptr)
        return Acad::eInvalidInput;
    recordId = findRecord(name, getErasedRecord);
    return recordId.isNull() ? Acad::eKeyNotFound : Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTable::getAt(const ACHAR* name, AcDbSymbolTableRecord*& record,
                                         AcDb::OpenMode mode, bool openErasedRecord) const {
    return openRecord(name, record, mode, openErasedRecord);
}

bool AcDbSymbolTable::has(const ACHAR* name) const {
    AcDbObjectId recordId;
    return getAt(name, recordId) == Acad::eOk;
}

bool AcDbSymbolTable::has(AcDbObjectId recordId) const {
    assertReadEnabled();
    // An erased record is still in the list, so the scan below would find it; this test makes it
    // count as absent.
    if (recordId.isNull() || recordId.isErased())
        return false;
    for (const AcDbObjectId& id : records)
        if (id == recordId)
            return true;
    return false;
}

Acad::ErrorStatus AcDbSymbolTable::add(AcDbSymbolTableRecord* record) {
    AcDbObjectId recordId;
    return add(recordId, record);
}

Acad::ErrorStatus AcDbSymbolTable::add(AcDbObjectId& recordId, AcDbSymbolTableRecord* record) {
    assertWriteEnabled();
    recordId.setNull();
    // The class test keeps a record of one table's kind, such as a layer, out of a table of
    // another kind.
    if (record == nullptr || record->nameText().empty() || !record->isKindOf(recordClass()))
        return Acad::eInvalidInput;
    if (record->database() != nullptr)
        return Acad::eAlreadyInDb;
    if (database() == nullptr)
        return Acad::eNotInDatabase;
    // Case is ignored, so a live "Walls" makes a new "WALLS" a duplicate. Tables whose names may
    // repeat skip the scan.
    if (!namesMayRepeat() &&
        !findRecord(record->nameText().c_str(), /*includeErased=*/false).isNull())
        return Acad::eDuplicateKey;
    // A failure here returns before the owner or the list is touched, so the table does not list a
    // record that the database refused.
    if (Acad::ErrorStatus es = database()->addAcDbObject(recordId, record); es != Acad::eOk)
        return es;
    record->setOwnerId(objectId());
    records.push_back(recordId);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTable::newIterator(AcDbSymbolTableIterator*& iterator, bool atBeginning,
                                               bool skipDeleted) const {
    assertReadEnabled();
    // The iterator gets the table's id, not a pointer to the table or its list, and finds the list
    // through that id.
    iterator = new AcDbSymbolTableIterator(objectId(), atBeginning, skipDeleted);
    return Acad::eOk;
}

AcDbObjectId AcDbSymbolTable::lookUpRecord(AcDbObjectId tableId, const ACHAR* name) {
    const auto* table = AcDbSymbolTable::cast(AcDbStub::objectOf(tableId.stub()));
    if (table == nullptr || name == nullptr)
        return {};
    return table->findRecord(name, /*includeErased=*/false);
}

const ACHAR* AcDbSymbolTable::recordNameOf(AcDbObjectId recordId) {
    const auto* record = AcDbSymbolTableRecord::cast(AcDbStub::objectOf(recordId.stub()));
    return record != nullptr ? record->nameText().c_str() : nullptr;
}

Acad::ErrorStatus AcDbSymbolTable::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer); es != Acad::eOk)
        return es;
    db::writeOwnedIds(filer, records);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbSymbolTable::dwgInFields(AcDbDwgFiler* filer) {
    // The filer that translates ids is exempt from the write check, so it can run on a table that
    // is not open for write.
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbObject::dwgInFields(filer); es != Acad::eOk)
        return es;
    // Must mirror writeOwnedIds in dwgOutFields and come after the base class's data, as a DWG
    // stream is read strictly in the order written.
    db::readOwnedIds(filer, records);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbSymbolTable::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbObject::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeSubclassData(kSubclassName);
    // A file holds no erased record, so it counts none, as its DWG form
    // lists none: a table whose record was erased saves as it did before.
    const bool inFile = filer->filerType() == AcDb::kFileFiler;
    // With three records of which one is erased, a file gets 2 and other filers get 3.
    const auto counted = std::ranges::count_if(
        records, [inFile](const AcDbObjectId& id) { return !inFile || !id.isErased(); });
    filer->writeInt16(AcDb::kDxfInt16, static_cast<Adesk::Int16>(counted));
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbSymbolTable::dxfInFields(AcDbDxfFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbObject::dxfInFields(filer); es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(kSubclassName))
        return Acad::eDxfSubclassMissing;
    // The count is recognised but not stored: the size of the list comes from the records
    // themselves.
    return db::readGroups(filer,
                          [](const resbuf& item) { return item.restype == AcDb::kDxfInt16; });
}
