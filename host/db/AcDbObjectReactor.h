// Transient object reactors: objects of the running program that an object
// tells of its changes. They are not filed and not copied with the object.
#pragma once

#include "host/rx/AcadErrorStatus.h"
#include "host/rx/Adesk.h"

class AcDbObject;

/// Attached to an object with AcDbObject::addReactor; the object calls it
/// when a write open that changed it closes, and when it is erased or
/// unerased. The object does not own its reactors.
class AcDbObjectReactor {
public:
    virtual ~AcDbObjectReactor() = default;

    virtual void modified(const AcDbObject* object);
    virtual void erased(const AcDbObject* object, Adesk::Boolean erasing);
};
