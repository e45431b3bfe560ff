// The stable record behind every object id (host-internal). Ids point at
// stubs, never at objects, so an id stays valid while its object is erased,
// not yet loaded, or gone with its database (then it no longer counts as
// live and opens answer eNullObjectId instead of touching freed memory).
#pragma once

#include "host/db/AcDbHandle.h"

class AcDbDatabase;
class AcDbObject;

/// One object's entry in its database: the object (null until it is loaded
/// or after it is gone), the database and the handle. Owned by the database.
class AcDbStub {
public:
    AcDbStub(AcDbDatabase* database, AcDbHandle handle);
    ~AcDbStub();
    AcDbStub(const AcDbStub&) = delete;
    AcDbStub& operator=(const AcDbStub&) = delete;

    /// True while `stub` belongs to a database that still exists. Any pointer
    /// may be asked, so entity names from outside can be checked safely.
    static bool isLive(const void* stub);
    /// The object of `stub`, without an open: null for a stub that is not
    /// live or whose object is not loaded.
    static AcDbObject* objectOf(const AcDbStub* stub);

    AcDbObject* object = nullptr;
    AcDbDatabase* const database;
    const AcDbHandle handle;
};
