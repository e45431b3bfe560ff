// A walk over the records of a symbol table, in the order they were added.
// Callers can rely on: with skipDeleted (the default) erased records are
// passed over; records added while walking are met; the walk never reads
// freed memory, also when the table's database is destroyed (it is then done).
#pragma once

#include "host/db/AcDbObject.h"
#include "host/db/IdListCursor.h"

class AcDbSymbolTableRecord;

/// Made by a table's newIterator; the caller deletes it. Each table kind has
/// a subclass (SymbolTableIteratorOf) whose getRecord hands out its own
/// record type.
class AcDbSymbolTableIterator {
public:
    virtual ~AcDbSymbolTableIterator() = default;
    AcDbSymbolTableIterator(const AcDbSymbolTableIterator&) = delete;
    AcDbSymbolTableIterator& operator=(const AcDbSymbolTableIterator&) = delete;

    void start(bool atBeginning = true, bool skipDeleted = true) {
        cursor.start(atBeginning, skipDeleted);
    }
    bool done() const { return cursor.done(); }
    void step(bool forward = true, bool skipDeleted = true) { cursor.step(forward, skipDeleted); }

    /// eIteratorDone when done.
    Acad::ErrorStatus getRecordId(AcDbObjectId& recordId) const;
    /// Opens the current record (the statuses of acdbOpenObject); eIteratorDone when done.
    Acad::ErrorStatus getRecord(AcDbSymbolTableRecord*& record, AcDb::OpenMode mode,
                                bool openErasedRecord = false) const;

    /// Moves to the record `recordId`; eKeyNotFound (position kept) when the
    /// table does not hold it.
    Acad::ErrorStatus seek(AcDbObjectId recordId);
    Acad::ErrorStatus seek(const AcDbSymbolTableRecord* record);

protected:
    friend class AcDbSymbolTable;
    AcDbSymbolTableIterator(AcDbObjectId tableId, bool atBeginning, bool skipDeleted);

    /// getRecord for a typed record pointer.
    template <class Record>
    Acad::ErrorStatus openCurrent(Record*& record, AcDb::OpenMode mode,
                                  bool openErasedRecord) const {
        record = nullptr;
        if (done())
            return Acad::eIteratorDone;
        return acdbOpenObject(record, cursor.current(), mode, openErasedRecord);
    }

private:
    static const std::vector<AcDbObjectId>* recordsOf(const AcDbObject* table);

    IdListCursor cursor;
};

/// The typed iterator of a table whose records are of class `Record`.
template <class Record> class SymbolTableIteratorOf : public AcDbSymbolTableIterator {
public:
    using AcDbSymbolTableIterator::getRecord;
    Acad::ErrorStatus getRecord(Record*& record, AcDb::OpenMode mode,
                                bool openErasedRecord = false) const {
        return openCurrent(record, mode, openErasedRecord);
    }

protected:
    using AcDbSymbolTableIterator::AcDbSymbolTableIterator;
};
