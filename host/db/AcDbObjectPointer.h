// The host's smart pointer for an opened object: it opens in its constructor,
// answers how the open went, and closes in its destructor, so that no return
// path of a function can leave the object open.
#pragma once

#include "host/db/AcDbEntity.h"
#include "host/db/AcDbObject.h"
#include "host/db/AcDbObjectId.h"

#include <cassert>

/// One open of an object of class T or below, by id, as acdbOpenObject makes
/// it; the object is closed when the pointer goes, unless release() handed it
/// on first. A failed open holds nothing, and so closes nothing: an object
/// another caller holds open stays as that caller left it.
template <class T> class AcDbObjectPointer {
public:
    /// Holds nothing; openStatus() answers eNullObjectId.
    AcDbObjectPointer() = default;
    /// Opens `id` in `mode`; openStatus() answers the open's status.
    AcDbObjectPointer(AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false) {
        open(id, mode, openErased);
    }
    ~AcDbObjectPointer() { close(); }

    AcDbObjectPointer(const AcDbObjectPointer&) = delete;
    AcDbObjectPointer& operator=(const AcDbObjectPointer&) = delete;

    /// eOk while an object is held; otherwise the status of the failed open,
    /// or eNullObjectId when none was tried or the object was closed or
    /// handed on.
    Acad::ErrorStatus openStatus() const { return status; }

    /// The object held, or null.
    T* object() const { return held; }
    T* operator->() const {
        assert(held != nullptr && "an object pointer is used only after a successful open");
        return held;
    }

    /// Closes what is held, then opens `id` in `mode`; the open's status.
    Acad::ErrorStatus open(AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false) {
        close();
        T* opened = nullptr;
        status = acdbOpenObject(opened, id, mode, openErased);
        held = status == Acad::eOk ? opened : nullptr;
        return status;
    }

    /// Closes the object held and answers its close's status; eOk when
    /// nothing is held.
    Acad::ErrorStatus close() {
        if (held == nullptr)
            return Acad::eOk;
        T* closing = release();
        return closing->close();
    }

    /// Hands the object on, still open: the caller closes it. Null when
    /// nothing is held.
    T* release() {
        T* handedOn = held;
        held = nullptr;
        status = Acad::eNullObjectId;
        return handedOn;
    }

private:
    T* held = nullptr;
    Acad::ErrorStatus status = Acad::eNullObjectId;
};

/// The pointer for entities: a non-entity answers eNotAnEntity.
using AcDbEntityPointer = AcDbObjectPointer<AcDbEntity>;
