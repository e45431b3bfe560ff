// The common part of the symbol tables (layers, text styles, linetypes,
// blocks): records found by name, kept in the order they were added. Callers
// can rely on: names compare without regard to case (A-Z equal a-z); an
// erased record stays in the table but counts as absent unless asked for, and
// a new record may take its name; a record once added is never taken out, so
// iterators and ids stay valid while the database lives.
#pragma once

#include "host/db/AcDbObject.h"
#include "host/db/AcDbSymbolTableIterator.h"

#include <vector>

class AcDbSymbolTableRecord;

/// A table of named records, owned by its database, which creates one table
/// of each kind and hands out its id (AcDbDatabase::layerTableId() ...).
/// The table owns its records.
class AcDbSymbolTable : public AcDbObject {
    ACRX_DECLARE_MEMBERS(AcDbSymbolTable);

    /// The live record named `name` (with `getErasedRecord`, an erased one
    /// when no live record has the name). eKeyNotFound when there is none
    /// (an empty name names none), eInvalidInput for a null name.
    Acad::ErrorStatus getAt(const ACHAR* name, AcDbObjectId& recordId,
                            bool getErasedRecord = false) const;
    /// Looks the record up and opens it (the statuses of acdbOpenObject; on
    /// eWasOpenForWrite the live record is handed out, as there).
    Acad::ErrorStatus getAt(const ACHAR* name, AcDbSymbolTableRecord*& record, AcDb::OpenMode mode,
                            bool openErasedRecord = false) const;
    bool has(const ACHAR* name) const;
    /// True for a live record of this table.
    bool has(AcDbObjectId recordId) const;

    /// Adds a new record, which must belong to no database and have a name
    /// no live record has: eAlreadyInDb, eInvalidInput (null, no name, or a
    /// record of another table's kind), eDuplicateKey, eNotInDatabase while
    /// the table itself is in none. The record joins the table's database,
    /// the table becomes its owner, and it stays open for write: its creator
    /// closes it.
    Acad::ErrorStatus add(AcDbSymbolTableRecord* record);
    Acad::ErrorStatus add(AcDbObjectId& recordId, AcDbSymbolTableRecord* record);

    /// A walk over the records in the order added; the caller deletes it.
    Acad::ErrorStatus newIterator(AcDbSymbolTableIterator*& iterator, bool atBeginning = true,
                                  bool skipDeleted = true) const;

    /// DWG: UInt32 count, then each record as a hard ownership id. DXF: 100
    /// "AcDbSymbolTable" and 70 with the number of records (a file leaves
    /// erased ones out of both); in a drawing file
    /// the records follow as objects of their own that name the table as
    /// their owner, so the DXF reader keeps the records the table holds.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    /// The host's own lookup: the live record named `name` in the table
    /// `tableId`, read without opening the table, so that a table open for
    /// write elsewhere still answers. The null id when there is none or the
    /// id is no live table.
    static AcDbObjectId lookUpRecord(AcDbObjectId tableId, const ACHAR* name);
    /// The name of the record `recordId`, read without opening it; null
    /// when the id is no live symbol table record.
    static const ACHAR* recordNameOf(AcDbObjectId recordId);

protected:
    AcDbSymbolTable() = default;

    /// The class of this table's records.
    virtual const AcRxClass* recordClass() const = 0;

    /// True for a table whose live records may share a name (the viewport
    /// table keeps one "*Active" record per viewport); lookups by name then
    /// find the first.
    virtual bool namesMayRepeat() const { return false; }

    /// getAt for a typed record pointer.
    template <class Record>
    Acad::ErrorStatus openRecord(const ACHAR* name, Record*& record, AcDb::OpenMode mode,
                                 bool openErasedRecord) const {
        record = nullptr;
        AcDbObjectId recordId;
        if (Acad::ErrorStatus es = getAt(name, recordId, openErasedRecord); es != Acad::eOk)
            return es;
        return acdbOpenObject(record, recordId, mode, openErasedRecord);
    }

private:
    friend class AcDbSymbolTableRecord;
    friend class AcDbSymbolTableIterator;
    friend class DrawingFileAccess;

    /// The live record named `name`, else (with `includeErased`) the last
    /// erased one; the null id when none, and for an empty name.
    AcDbObjectId findRecord(const ACHAR* name, bool includeErased) const;

    std::vector<AcDbObjectId> records; // in the order added
};

/// The typed part of each concrete table: lookups and iterators that hand
/// out the table's own record type. `Iterator` is the table's iterator class
/// (a SymbolTableIteratorOf<Record>).
template <class Record, class Iterator> class SymbolTableOf : public AcDbSymbolTable {
public:
    using AcDbSymbolTable::getAt;
    Acad::ErrorStatus getAt(const ACHAR* name, Record*& record, AcDb::OpenMode mode,
                            bool openErasedRecord = false) const {
        return openRecord(name, record, mode, openErasedRecord);
    }

    using AcDbSymbolTable::newIterator;
    Acad::ErrorStatus newIterator(Iterator*& iterator, bool atBeginning = true,
                                  bool skipDeleted = true) const {
        assertReadEnabled();
        iterator = new Iterator(objectId(), atBeginning, skipDeleted);
        return Acad::eOk;
    }

protected:
    const AcRxClass* recordClass() const override { return Record::desc(); }
};
