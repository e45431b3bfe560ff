// The symbol table iterator over the table's record list.
#include "host/db/AcDbSymbolTableIterator.h"

#include "host/db/AcDbSymbolTable.h"
#include "host/db/AcDbSymbolTableRecord.h"

// Walks a table's record ids through an IdListCursor, which holds the table's id and uses
// recordsOf to reach the list. An object that is no symbol table gives no list. The constructor
// also starts the cursor, so a new iterator is usable at once.
const std::vector<AcDbObjectId>* AcDbSymbolTableIterator::recordsOf(const AcDbObject* table) {
    const auto* symbolTable = AcDbSymbolTable::cast(table);
    return symbolTable != nullptr ? &symbolTable->records : nullptr;
}

AcDbSymbolTableIterator::AcDbSymbolTableIterator(AcDbObjectId tableId, bool atBeginning,
                                                 bool skipDeleted)
    : cursor(tableId, &recordsOf) {
    cursor.start(atBeginning, skipDeleted);
}

Acad::ErrorStatus AcDbSymbolTableIterator::getRecordId(AcDbObjectId& recordId) const {
    // The cursor's current id is null once the walk is done, which is how the end shows here.
    recordId = cursor.current();
    return recordId.isNull() ? Acad::eIteratorDone : Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableIterator::getRecord(AcDbSymbolTableRecord*& record,
                                                     AcDb::OpenMode mode,
                                                     bool openErasedRecord) const {
    return openCurrent(record, mode, openErasedRecord);
}

Acad::ErrorStatus AcDbSymbolTableIterator::seek(AcDbObjectId recordId) {
    return cursor.seek(recordId) ? Acad::eOk : Acad::eKeyNotFound;
}

Acad::ErrorStatus AcDbSymbolTableIterator::seek(const AcDbSymbolTableRecord* record) {
    // Seeks by id, so a record that has not been added to a database is not found.
    return record != nullptr ? seek(record->objectId()) : Acad::eInvalidInput;
}
