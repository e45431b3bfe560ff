// The open that counting and length queries use while notifications run.
#pragma once

#include "host/db/AcDbObject.h"

/// Opens `id` as a T for counting: for read, or for notify when another
/// caller holds it open for write or for undo. An erased object, or any
/// other failure, gives null.
template <class T> T* openForCounting(AcDbObjectId id) {
    T* object = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(object, id, AcDb::kForRead);
    if (es == Acad::eWasOpenForWrite || es == Acad::eObjectBusy)
        es = acdbOpenObject(object, id, AcDb::kForNotify);
    return es == Acad::eOk ? object : nullptr;
}

/// Opens `id` as a T for read, without the retry for notify; null when it
/// does not open.
template <class T> T* openForReadOnly(AcDbObjectId id) {
    T* object = nullptr;
    return acdbOpenObject(object, id, AcDb::kForRead) == Acad::eOk ? object : nullptr;
}
