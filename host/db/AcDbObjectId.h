// Object ids: the eight-byte references by which objects of a database reach
// each other. Callers can rely on: an id is one pointer wide and stays the
// same for the life of its database; ids compare and order by identity; an id
// whose database is gone answers isValid() false, database() null and opens
// with eNullObjectId, but must not be used to reach a later object.
#pragma once

#include "host/db/AcDbHandle.h"
#include "host/rx/AcArray.h"
#include "host/rx/AcadErrorStatus.h"
#include "host/rx/AdsDefs.h"

#include <functional>

class AcDbDatabase;
class AcDbStub;
class AcRxClass;

class AcDbObjectId {
public:
    AcDbObjectId() = default;
    explicit AcDbObjectId(AcDbStub* stub) : stubPointer(stub) {}

    static const AcDbObjectId kNull;

    bool isNull() const { return stubPointer == nullptr; }
    void setNull() { stubPointer = nullptr; }

    /// Not null and belonging to a database that still exists.
    bool isValid() const;

    /// True when the id's object is erased, or erased for good (no undo can
    /// bring it back, and its object is gone).
    bool isErased() const;

    /// The class of the object behind the id, read without opening it, so
    /// an object open for write or erased answers too; null for a null or
    /// dead id or one whose object is gone.
    AcRxClass* objectClass() const;

    /// The database the id belongs to, or null.
    AcDbDatabase* database() const;

    /// The object's handle; the null handle for a null or dead id.
    AcDbHandle handle() const;

    /// The id as the host's old integer id, as transcripts print it ("ID =
    /// %d"): the object's handle value, so the same drawing prints the same
    /// numbers in every run; 0 for a null or dead id.
    Adesk::IntPtr asOldId() const;

    /// The stub, for the host's own code.
    AcDbStub* stub() const { return stubPointer; }

    friend bool operator==(const AcDbObjectId& a, const AcDbObjectId& b) {
        return a.stubPointer == b.stubPointer;
    }
    friend bool operator<(const AcDbObjectId& a, const AcDbObjectId& b) {
        return std::less<const AcDbStub*>()(a.stubPointer, b.stubPointer);
    }
    friend bool operator>(const AcDbObjectId& a, const AcDbObjectId& b) { return b < a; }
    friend bool operator<=(const AcDbObjectId& a, const AcDbObjectId& b) { return !(b < a); }
    friend bool operator>=(const AcDbObjectId& a, const AcDbObjectId& b) { return !(a < b); }

private:
    AcDbStub* stubPointer = nullptr;
};

static_assert(sizeof(AcDbObjectId) == 8, "an object id is one pointer inside fixed records");

/// The four kinds of reference a filer distinguishes; each is an id.
template <int Kind> class AcDbTypedObjectId : public AcDbObjectId {
public:
    AcDbTypedObjectId() = default;
    AcDbTypedObjectId(const AcDbObjectId& id)
        : AcDbObjectId(id) {} // NOLINT: any id converts, as in the host
};
using AcDbHardOwnershipId = AcDbTypedObjectId<0>;
using AcDbSoftOwnershipId = AcDbTypedObjectId<1>;
using AcDbHardPointerId = AcDbTypedObjectId<2>;
using AcDbSoftPointerId = AcDbTypedObjectId<3>;

using AcDbObjectIdArray = AcArray<AcDbObjectId>;

/// The id an entity name stands for. A null name gives the null id and eOk;
/// a name that is no live id gives the null id and eInvalidInput.
Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name name);

/// The entity name of an id (the null name for the null id).
Acad::ErrorStatus acdbGetAdsName(ads_name name, AcDbObjectId id);
