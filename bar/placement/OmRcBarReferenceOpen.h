// Opening the placement's neighbours: a write open that passes a locked
// layer, and the row test. Used by the placement's and the row's sources.
#pragma once

#include "bar/rows/OmRcBarRowReference.h"
#include "core/LayerUtilities.h"

#include "host/db/AcDbEntity.h"
#include "host/db/AcDbObject.h"
#include "host/db/AcDbObjectId.h"

/// Opens an object for write for the life of the holder. An entity on a
/// locked layer (eOnLockedLayer) is opened for read, its layer unlocked
/// through the layer manager and the open upgraded; the layer is locked
/// again when the holder closes it. `status` is the open's status.
template <class T> struct UnlockedOpen {
    explicit UnlockedOpen(AcDbObjectId id) {
        status = acdbOpenObject(object, id, AcDb::kForWrite);
        if (status != Acad::eOnLockedLayer)
            return;
        status = acdbOpenObject(object, id, AcDb::kForRead);
        if (status != Acad::eOk)
            return;
        if (const AcDbEntity* entity = AcDbEntity::cast(object)) {
            layerId = entity->layerId();
            database = object->database();
            checkLockLayer(database, layerId, kUnlockLayer, &lockState);
        }
        status = object->upgradeOpen();
        if (status != Acad::eOk) {
            object->close();
            object = nullptr;
            relock();
        }
    }
    ~UnlockedOpen() {
        if (object != nullptr)
            object->close();
        relock();
    }
    UnlockedOpen(const UnlockedOpen&) = delete;
    UnlockedOpen& operator=(const UnlockedOpen&) = delete;

    void relock() {
        if (lockState != 0)
            checkLockLayer(database, layerId, kRelockLayer, &lockState);
        lockState = 0;
    }

    T* object = nullptr;
    Acad::ErrorStatus status = Acad::eNullObjectId;
    AcDbObjectId layerId;
    AcDbDatabase* database = nullptr;
    Adesk::Int32 lockState = 0;
};

/// True for a bar row, which keeps its own notifications and frames.
inline bool isRow(const AcDbObject* object) {
    return object->isKindOf(OmRcBarRowReference::desc());
}
