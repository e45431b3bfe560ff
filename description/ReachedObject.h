// Reading an object that another open may hold already.
#pragma once

#include "host/db/AcDbObject.h"
#include "host/db/AcDbObjectId.h"

#include <initializer_list>

class AcRxClass;

/// An object open for read here (closed by close()), or one that another
/// open holds: that one is reached by a notification open, closed again at
/// once, and read through the pointer for the rest of the call.
struct ReachedObject {
    AcDbObject* object = nullptr;
    bool openedHere = false;

    ReachedObject() = default;
    ReachedObject(const ReachedObject&) = delete;
    ReachedObject& operator=(const ReachedObject&) = delete;
    ~ReachedObject() { close(); }

    /// Closes the object when it was opened here; forgets it either way.
    void close();
};

/// Opens `id` for read (of `ofClass` or below when given; erased objects
/// too with `openErased`); when that answers one of `busy`, reaches the
/// object through a notification open instead. An empty `busy` list takes
/// every failure of the read open as busy.
Acad::ErrorStatus reachForRead(AcDbObjectId id, AcRxClass* ofClass,
                               std::initializer_list<Acad::ErrorStatus> busy,
                               ReachedObject* reached, bool openErased = false);
