// The stable record behind every object id (host-internal). Ids point at
// stubs, never at objects, so an id stays valid while its object is erased,
// not yet loaded, or gone with its database (then it no longer counts as
// live and opens answer eNullObjectId instead of touching freed memory).
//
// Stubs live in a process-wide pool whose memory is never given back: a stub
// whose database is gone stays readable and says so in its own field, so an
// id's liveness costs one load instead of a lookup in a set of live stubs. A
// dead stub is reused only after many others have died after it, so an id
// kept past its database's end is unlikely to meet a later object.
#pragma once

#include "host/db/AcDbHandle.h"

#include <cstdint>

class AcDbDatabase;
class AcDbObject;

/// One object's entry in its database: the object (null until it is loaded
/// or after it is gone, erased for good), the database (null once the stub
/// is dead) and the handle. Made and released by the database that owns it.
class AcDbStub {
public:
    AcDbStub() = default;
    AcDbStub(const AcDbStub&) = delete;
    AcDbStub& operator=(const AcDbStub&) = delete;

    /// A live stub of `database` from the pool.
    static AcDbStub* make(AcDbDatabase* database, AcDbHandle handle);
    /// Marks `stub` dead and gives it back to the pool.
    static void release(AcDbStub* stub);

    /// True while `stub` belongs to a database that still exists. Any pointer
    /// may be asked, so entity names from outside can be checked safely: one
    /// that is no stub of the pool is not live.
    static bool isLive(const void* stub);
    /// True while this stub's database exists; only for a pointer that is
    /// known to be a stub, as every id's is.
    bool isLive() const { return database != nullptr; }
    /// The object of `stub`, without an open: null for a stub that is not
    /// live or whose object is not loaded.
    static AcDbObject* objectOf(const AcDbStub* stub);

    /// The handle a drawing file of `database` names `stub` by, as a number:
    /// its handle while it stands for an object the file holds, else 0 (the
    /// null handle). A file holds no erased object and no other drawing's,
    /// so an id of one would name no object when the file is read, and the
    /// next save would differ. A null `database` (a filer of none) checks
    /// erasure alone.
    static Adesk::UInt64 filedHandleOf(const AcDbStub* stub, const AcDbDatabase* database) {
        if (stub == nullptr || stub->objectErased ||
            (database != nullptr && stub->database != database))
            return 0;
        return stub->handle.asUInt64();
    }

    AcDbObject* object = nullptr;
    AcDbDatabase* database = nullptr;
    AcDbHandle handle;
    /// Whether the object is erased, kept by the object as it changes, so
    /// that an owner filing its ids asks the stubs rather than every object.
    bool objectErased = false;
    /// The undo group that recorded the object last, as the undo recorder
    /// numbers its groups, times two, plus one when that group added it; 0
    /// for none. A group finds whether it has the object already through
    /// the stub its id leads to, not through a set of every object it has.
    std::uint32_t undoStamp = 0;
};
