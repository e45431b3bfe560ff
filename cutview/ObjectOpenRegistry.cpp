// The registry of objects opened during the end-of-command pass.
#include "cutview/ObjectOpenRegistry.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/placement/OmRcBarReference.h"
#include "core/LayerUtilities.h"
#include "core/OmVxEntity.h"
#include "cuts/OmRcBarCut.h"
#include "cutview/Miradex.h"
#include "description/OmShBarDescription.h"
#include "description/OmShBarRowDimension.h"
#include "formwork/OmRcFormworkCut.h"

#include "host/db/AcDbEntity.h"
#include "host/db/AcDbObject.h"

namespace {

// Runs for each entry being closed, even one whose layer was never unlocked and whose layerId is
// therefore still null.
void relockLayer(OpenObjectEntry& entry) {
    relockLayer(entry.layerId, &entry.layerLockState);
}

} // namespace

int ObjectOpenRegistry::find(AcDbObjectId id) const {
    // A plain scan. At most one entry can match, because getObject looks here first and appends
    // only an id that was not found.
    for (int i = 0; i < openEntries.length(); ++i)
        if (openEntries[i].id == id)
            return i;
    return -1;
}

// Calls are meant to nest, each undone with its own state. Say A asks for read: the object is
// opened and A gets kOpened. B asks for write: the entry is found and upgraded, and B gets
// kUpgradedFromRead. C asks for read and gets kShared. Given back in reverse, C's state changes
// nothing, B's downgrades the object to read, and A's closes it and drops the entry.
Acad::ErrorStatus ObjectOpenRegistry::getObject(AcDbObject*& object, const AcRxClass* aClass,
                                                AcDbObjectId id, AcDb::OpenMode mode,
                                                Adesk::Int32& state, bool openErased) {
    if (!id.isValid())
        return Acad::eInvalidInput;
    if (const int index = find(id); index >= 0) {
        // Set before the call because shareEntry writes the state only when it upgrades; a request
        // the present mode already satisfies keeps kShared.
        state = kShared;
        return shareEntry(openEntries[index], object, aClass, mode, state);
    }
    const Acad::ErrorStatus status = acdbOpenObjectOfClass(object, id, mode, openErased, aClass);
    if (status == Acad::eOk) {
        OpenObjectEntry entry;
        entry.object = object;
        entry.id = id;
        entry.openMode = mode;
        entry.openErased = openErased;
        entry.state = kOpened;
        openEntries.append(entry);
        state = kOpened;
        return Acad::eOk;
    }
    // Only a write refused because of a locked layer gets a second try; every other failure goes
    // back to the caller as the host gave it.
    if (status != Acad::eOnLockedLayer || mode != AcDb::kForWrite)
        return status;
    return openPastLockedLayer(object, aClass, id, state, openErased);
}

Acad::ErrorStatus ObjectOpenRegistry::shareEntry(OpenObjectEntry& entry, AcDbObject*& object,
                                                 const AcRxClass* aClass, AcDb::OpenMode mode,
                                                 Adesk::Int32& state) {
    // The entry may have been opened through a getter of another class, so the class is tested on
    // each share. The downcast in getTyped relies on this test.
    if (entry.object == nullptr || !entry.object->isKindOf(aClass))
        return Acad::eNotThatKindOfClass;
    object = entry.object;
    if (mode != AcDb::kForWrite || entry.openMode == AcDb::kForWrite)
        return Acad::eOk;
    if (entry.openMode == AcDb::kForRead) {
        const Acad::ErrorStatus status = entry.object->upgradeOpen();
        // eWasOpenForWrite means the object was already writable, so the request is met although
        // nothing was upgraded here.
        if (status != Acad::eOk && status != Acad::eWasOpenForWrite) {
            object = nullptr;
            return status;
        }
        entry.openMode = AcDb::kForWrite;
        // The two states differ in how they are undone: kUpgradedFromRead calls for a real
        // downgrade, while kTakenAsWritable only sets the entry's mode back, since the registry
        // did not make the object writable.
        entry.state = status == Acad::eOk ? kUpgradedFromRead : kTakenAsWritable;
        state = entry.state;
        return Acad::eOk;
    }
    // Only an entry in notify mode gets this far, the write and read modes having been dealt with
    // above. wasWritable is filled here and must be kept until downgradeToNotify.
    const Acad::ErrorStatus status = entry.object->upgradeFromNotify(entry.wasWritable);
    if (status != Acad::eOk) {
        object = nullptr;
        return status;
    }
    entry.openMode = AcDb::kForWrite;
    entry.state = kUpgradedFromNotify;
    state = kUpgradedFromNotify;
    return Acad::eOk;
}

Acad::ErrorStatus ObjectOpenRegistry::openPastLockedLayer(AcDbObject*& object,
                                                          const AcRxClass* aClass, AcDbObjectId id,
                                                          Adesk::Int32& state, bool openErased) {
    AcDbObject* opened = nullptr;
    // The locked layer refused writing, not reading, so the object is opened for read first and
    // upgraded afterwards.
    if (const Acad::ErrorStatus status =
            acdbOpenObjectOfClass(opened, id, AcDb::kForRead, openErased, aClass);
        status != Acad::eOk)
        return status;
    OpenObjectEntry entry;
    // The layer id and its lock state go straight into the entry, where relockLayer finds them
    // when the object is closed.
    const Acad::ErrorStatus status =
        upgradePastLockedLayer(opened, &entry.layerId, &entry.layerLockState);
    if (status != Acad::eOk) {
        object = nullptr;
        return Acad::eOnLockedLayer;
    }
    entry.object = opened;
    entry.id = id;
    entry.openMode = AcDb::kForWrite;
    entry.openErased = openErased;
    // Recorded as opened, not as upgraded from read: giving it back must close the object and lock
    // the layer again, not leave it open for read.
    entry.state = kOpened;
    openEntries.append(entry);
    object = opened;
    state = kOpened;
    return status;
}

Acad::ErrorStatus ObjectOpenRegistry::ungetObject(AcDbObjectId id, Adesk::Int32 state) {
    const int index = find(id);
    if (index < 0)
        return Acad::eKeyNotFound;
    OpenObjectEntry& entry = openEntries[index];
    const bool writing = entry.openMode == AcDb::kForWrite;
    // Decided by the caller's state, not by entry.state, which holds only the latest change made
    // to the entry while several callers may share it.
    switch (state) {
    case kOpened: {
        // The object is closed first and its layer locked after that. The entry is removed last,
        // because `entry` refers into the array and relockLayer still reads it.
        const Acad::ErrorStatus status = entry.object->close();
        relockLayer(entry);
        openEntries.removeAt(index);
        return status;
    }
    case kUpgradedFromRead:
        // An entry no longer in write mode was already taken back, so a second call does not
        // downgrade it again.
        if (!writing)
            return Acad::eOk;
        entry.openMode = AcDb::kForRead;
        entry.state = kShared;
        return entry.object->downgradeOpen();
    case kTakenAsWritable:
        // Only the registry's own note of the mode changes; the object itself stays writable, as
        // it was before the share.
        if (writing) {
            entry.openMode = AcDb::kForRead;
            entry.state = kShared;
        }
        return Acad::eOk;
    case kUpgradedFromNotify:
        if (!writing)
            return Acad::eOk;
        // Notify mode is restored with the wasWritable value that upgradeFromNotify stored in this
        // entry.
        entry.openMode = AcDb::kForNotify;
        entry.state = kShared;
        return entry.object->downgradeToNotify(entry.wasWritable);
    // kShared lands here: that caller changed nothing, so there is nothing to undo.
    default:
        return Acad::eOk;
    }
}

Acad::ErrorStatus ObjectOpenRegistry::closeEntry(OpenObjectEntry& entry) {
    // An upgrade from notify has to be paired with its downgrade before the close. An upgrade from
    // read needs no such step, as close ends write mode as well.
    if (entry.state == kUpgradedFromNotify)
        entry.object->downgradeToNotify(entry.wasWritable);
    const Acad::ErrorStatus status = entry.object->close();
    relockLayer(entry);
    return status;
}

Acad::ErrorStatus ObjectOpenRegistry::closeObject(AcDbObjectId id) {
    const int index = find(id);
    if (index < 0)
        return Acad::eKeyNotFound;
    // closeEntry works on the entry in place, so the removal has to follow it.
    const Acad::ErrorStatus status = closeEntry(openEntries[index]);
    openEntries.removeAt(index);
    return status;
}

void ObjectOpenRegistry::closeAll() {
    // Nothing is removed during the loop, which keeps the indexes steady; the array is emptied in
    // one go afterwards.
    for (int i = 0; i < openEntries.length(); ++i)
        closeEntry(openEntries[i]);
    openEntries.setLogicalLength(0);
}

// The template is defined in this source file only, so other files go through the named getters
// below. Each of them picks T from its pointer type, and T::desc() becomes the class that
// getObject demands.
template <class T>
Acad::ErrorStatus ObjectOpenRegistry::getTyped(T*& object, AcDbObjectId id, AcDb::OpenMode mode,
                                               Adesk::Int32& state, bool openErased) {
    AcDbObject* opened = object;
    const Acad::ErrorStatus status = getObject(opened, T::desc(), id, mode, state, openErased);
    // No check is needed on success, since getObject has already held the object to T's class.
    // After a failure the pointer is not to be used.
    object = static_cast<T*>(opened);
    return status;
}

Acad::ErrorStatus ObjectOpenRegistry::getBarReference(OmRcBarReference*& object, AcDbObjectId id,
                                                      AcDb::OpenMode mode, Adesk::Int32& state,
                                                      bool openErased) {
    return getTyped(object, id, mode, state, openErased);
}

Acad::ErrorStatus ObjectOpenRegistry::getBarCut(OmRcBarCut*& object, AcDbObjectId id,
                                                AcDb::OpenMode mode, Adesk::Int32& state,
                                                bool openErased) {
    return getTyped(object, id, mode, state, openErased);
}

Acad::ErrorStatus ObjectOpenRegistry::getFormworkCut(OmRcFormworkCut*& object, AcDbObjectId id,
                                                     AcDb::OpenMode mode, Adesk::Int32& state,
                                                     bool openErased) {
    return getTyped(object, id, mode, state, openErased);
}

// With AcDbObject as T the class test lets every database object through; LinkChange::apply uses
// this for linked objects of whatever class.
Acad::ErrorStatus ObjectOpenRegistry::getAcDbObject(AcDbObject*& object, AcDbObjectId id,
                                                    AcDb::OpenMode mode, Adesk::Int32& state,
                                                    bool openErased) {
    return getTyped(object, id, mode, state, openErased);
}

// Also hands out an object first registered through a more specific getter, provided it is an
// OmVxEntity.
Acad::ErrorStatus ObjectOpenRegistry::getEntity(OmVxEntity*& object, AcDbObjectId id,
                                                AcDb::OpenMode mode, Adesk::Int32& state,
                                                bool openErased) {
    return getTyped(object, id, mode, state, openErased);
}

Acad::ErrorStatus ObjectOpenRegistry::getBarDefinition(OmRcBarDefinition*& object, AcDbObjectId id,
                                                       AcDb::OpenMode mode, Adesk::Int32& state,
                                                       bool openErased) {
    return getTyped(object, id, mode, state, openErased);
}

Acad::ErrorStatus ObjectOpenRegistry::getCutView(Miradex*& object, AcDbObjectId id,
                                                 AcDb::OpenMode mode, Adesk::Int32& state,
                                                 bool openErased) {
    return getTyped(object, id, mode, state, openErased);
}

Acad::ErrorStatus ObjectOpenRegistry::getBarDescription(OmShBarDescription*& object,
                                                        AcDbObjectId id, AcDb::OpenMode mode,
                                                        Adesk::Int32& state, bool openErased) {
    return getTyped(object, id, mode, state, openErased);
}

Acad::ErrorStatus ObjectOpenRegistry::getBarRowDimension(OmShBarRowDimension*& object,
                                                         AcDbObjectId id, AcDb::OpenMode mode,
                                                         Adesk::Int32& state, bool openErased) {
    return getTyped(object, id, mode, state, openErased);
}
