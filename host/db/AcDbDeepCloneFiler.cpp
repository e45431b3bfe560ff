// Ids through the filer's own table, so the stream itself holds no handles.
#include "host/db/AcDbDeepCloneFiler.h"

#include "host/rx/AcRxClass.h"

// Files ids as a mark and an index, and keeps the ids themselves in the filer, so what one filer
// writes can only be read back through the same filer's table. The typed readers and writers all
// pass through readTableId and writeTableId. The ownership writers also queue the id, and a caller
// drains that queue with getNextOwnedObject to reach the owned objects in turn.
ACRX_DEFINE_HOST_MEMBERS(AcDbDeepCloneFiler, AcDbDwgFiler, nullptr, nullptr);

AcDbDeepCloneFiler::AcDbDeepCloneFiler()
    : DwgMemoryFiler(/*database=*/nullptr, AcDb::kDeepCloneFiler) {}

Acad::ErrorStatus AcDbDeepCloneFiler::readTableId(AcDbObjectId* id) {
    // Cleared first, so every failing path below leaves a null id.
    id->setNull();
    Adesk::UInt8 mark = kNullIdMark;
    if (Acad::ErrorStatus es = readRaw(&mark, sizeof mark); es != Acad::eOk || mark == kNullIdMark)
        return es;
    if (mark != kIdMark)
        return failRead();
    Adesk::UInt32 index = 0;
    if (Acad::ErrorStatus es = readRaw(&index, sizeof index); es != Acad::eOk)
        return es;
    // The index comes from the stream, so it is checked before use: a table of two ids takes 0 and
    // 1 and refuses 2.
    if (index >= idTable.size())
        return failRead();
    *id = idTable[index];
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDeepCloneFiler::writeTableId(const AcDbObjectId& id) {
    if (id.isNull())
        return writeRaw(&kNullIdMark, sizeof kNullIdMark);
    // The table's size before the push is the new id's index, which keeps idTable and tableIndex
    // in step. Writing A, B, A files the indexes 0, 1, 0 and leaves two ids in the table.
    auto [entry, added] = tableIndex.try_emplace(id, static_cast<Adesk::UInt32>(idTable.size()));
    if (added)
        idTable.push_back(id);
    writeRaw(&kIdMark, sizeof kIdMark);
    return writeRaw(&entry->second, sizeof entry->second);
}

// An id stays in everQueued after it leaves the queue, so objects that own each other in a ring
// are not queued again and the walk ends.
void AcDbDeepCloneFiler::queueOwned(const AcDbObjectId& id) {
    if (!id.isNull() && everQueued.insert(id).second)
        ownedQueue.push_back(id);
}

Acad::ErrorStatus AcDbDeepCloneFiler::readHardOwnershipId(AcDbHardOwnershipId* id) {
    return readTableId(id);
}

Acad::ErrorStatus AcDbDeepCloneFiler::writeHardOwnershipId(const AcDbHardOwnershipId& id) {
    queueOwned(id);
    return writeTableId(id);
}

Acad::ErrorStatus AcDbDeepCloneFiler::readSoftOwnershipId(AcDbSoftOwnershipId* id) {
    return readTableId(id);
}

Acad::ErrorStatus AcDbDeepCloneFiler::writeSoftOwnershipId(const AcDbSoftOwnershipId& id) {
    queueOwned(id);
    return writeTableId(id);
}

Acad::ErrorStatus AcDbDeepCloneFiler::readHardPointerId(AcDbHardPointerId* id) {
    return readTableId(id);
}
// Pointer ids are filed but not queued: the object is referred to, not owned.
Acad::ErrorStatus AcDbDeepCloneFiler::writeHardPointerId(const AcDbHardPointerId& id) {
    return writeTableId(id);
}
Acad::ErrorStatus AcDbDeepCloneFiler::readSoftPointerId(AcDbSoftPointerId* id) {
    return readTableId(id);
}
Acad::ErrorStatus AcDbDeepCloneFiler::writeSoftPointerId(const AcDbSoftPointerId& id) {
    return writeTableId(id);
}

bool AcDbDeepCloneFiler::getNextOwnedObject(AcDbObjectId& id) {
    if (ownedQueue.empty())
        return false;
    id = ownedQueue.front();
    ownedQueue.pop_front();
    return true;
}

bool AcDbDeepCloneFiler::moreOwnedObjects() const {
    return !ownedQueue.empty();
}
