// A walk over the entities of a block, in the order they were appended.
// Callers can rely on: with skipDeleted (the default) erased entities are
// passed over; entities appended while walking are met; the walk never reads
// freed memory, also when the block's database is destroyed (it is then done).
#pragma once

#include "host/db/AcDbObject.h"
#include "host/db/IdListCursor.h"

class AcDbBlockTableRecord;
class AcDbEntity;

/// Made by AcDbBlockTableRecord::newIterator; the caller deletes it.
class AcDbBlockTableRecordIterator {
public:
    AcDbBlockTableRecordIterator(const AcDbBlockTableRecordIterator&) = delete;
    AcDbBlockTableRecordIterator& operator=(const AcDbBlockTableRecordIterator&) = delete;

    void start(bool atBeginning = true, bool skipDeleted = true) {
        cursor.start(atBeginning, skipDeleted);
    }
    bool done() const { return cursor.done(); }
    void step(bool forward = true, bool skipDeleted = true) { cursor.step(forward, skipDeleted); }

    /// eIteratorDone when done.
    Acad::ErrorStatus getEntityId(AcDbObjectId& entityId) const;
    /// Opens the current entity (the statuses of acdbOpenObject); eIteratorDone when done.
    Acad::ErrorStatus getEntity(AcDbEntity*& entity, AcDb::OpenMode mode,
                                bool openErasedEntity = false) const;

    /// Moves to `entityId`; eKeyNotFound (position kept) when the block does
    /// not hold it.
    Acad::ErrorStatus seek(AcDbObjectId entityId);

private:
    friend class AcDbBlockTableRecord;
    AcDbBlockTableRecordIterator(AcDbObjectId blockId, bool atBeginning, bool skipDeleted);

    static const std::vector<AcDbObjectId>* entitiesOf(const AcDbObject* block);

    IdListCursor cursor;
};
