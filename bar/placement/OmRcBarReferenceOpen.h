// Opening the placement's neighbours: a write open that passes a locked
// layer. Used by the placement's and the row's sources.
#pragma once

#include "core/LayerUtilities.h"

#include "host/db/AcDbEntity.h"
#include "host/db/AcDbObject.h"
#include "host/db/AcDbObjectId.h"

/// Opens an object for write for the life of the holder. An entity on a
/// locked layer (eOnLockedLayer) is opened for read and taken past the lock
/// (upgradePastLockedLayer); the layer is locked again when the holder
/// closes it. `status` is the open's status; the holder keeps nothing open
/// when it is not eOk.
template <class T> struct UnlockedOpen {
    explicit UnlockedOpen(AcDbObjectId id) {
        status = acdbOpenObject(object, id, AcDb::kForWrite);
        if (status != Acad::eOnLockedLayer)
            return;
        status = acdbOpenObject(object, id, AcDb::kForRead);
        if (status != Acad::eOk)
            return;
        status = upgradePastLockedLayer(object, &layerId, &lockState);
        if (status != Acad::eOk)
            object = nullptr;
    }
    ~UnlockedOpen() {
        if (object != nullptr)
            object->close();
        relockLayer(layerId, &lockState);
    }
    UnlockedOpen(const UnlockedOpen&) = delete;
    UnlockedOpen& operator=(const UnlockedOpen&) = delete;

    T* object = nullptr;
    Acad::ErrorStatus status = Acad::eNullObjectId;
    AcDbObjectId layerId;
    Adesk::Int32 lockState = 0;
};
