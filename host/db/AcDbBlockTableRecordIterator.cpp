// The block iterator over the block's entity list.
#include "host/db/AcDbBlockTableRecordIterator.h"

#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbEntity.h"

// Leaves the walking to an IdListCursor, which gets the block's id and a function that finds the
// entity list, not a pointer into that list. The cursor holds the only position, so getEntityId,
// getEntity and seek act on the place that start and step last reached.
AcDbBlockTableRecordIterator::AcDbBlockTableRecordIterator(AcDbObjectId blockId, bool atBeginning,
                                                           bool skipDeleted)
    : cursor(blockId, &entitiesOf) {
    cursor.start(atBeginning, skipDeleted);
}

const std::vector<AcDbObjectId>* AcDbBlockTableRecordIterator::entitiesOf(const AcDbObject* block) {
    const auto* record = AcDbBlockTableRecord::cast(block);
    // An object that is not a block gives no list instead of being read as one.
    return record != nullptr ? &record->entities : nullptr;
}

Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntityId(AcDbObjectId& entityId) const {
    entityId = cursor.current();
    return entityId.isNull() ? Acad::eIteratorDone : Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntity(AcDbEntity*& entity, AcDb::OpenMode mode,
                                                          bool openErasedEntity) const {
    // Cleared first, so that a caller finds null, not an old pointer, when the walk is done.
    entity = nullptr;
    if (done())
        return Acad::eIteratorDone;
    return acdbOpenObject(entity, cursor.current(), mode, openErasedEntity);
}

Acad::ErrorStatus AcDbBlockTableRecordIterator::seek(AcDbObjectId entityId) {
    return cursor.seek(entityId) ? Acad::eOk : Acad::eKeyNotFound;
}
