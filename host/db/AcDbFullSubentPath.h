// The full path of a subentity: the ids from the outermost block reference
// down to the entity, then the subentity of that entity. Callers can rely on:
// the entity is the last id of the list; the null path (kNullSubent) has no
// ids and the null subentity, and means "the whole entity".
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/db/AcDbSubentId.h"

class AcDbFullSubentPath {
public:
    AcDbFullSubentPath() = default;
    AcDbFullSubentPath(AcDb::SubentType type, Adesk::LongPtr index) : subent(type, index) {}
    AcDbFullSubentPath(AcDbObjectId entityId, AcDb::SubentType type, Adesk::LongPtr index);
    AcDbFullSubentPath(AcDbObjectId entityId, AcDbSubentId subentId);
    AcDbFullSubentPath(const AcDbObjectIdArray& objectIds, AcDbSubentId subentId)
        : ids(objectIds), subent(subentId) {}

    AcDbObjectIdArray& objectIds() { return ids; }
    const AcDbObjectIdArray& objectIds() const { return ids; }
    AcDbSubentId& subentId() { return subent; }
    const AcDbSubentId& subentId() const { return subent; }

    friend bool operator==(const AcDbFullSubentPath& a, const AcDbFullSubentPath& b) {
        return a.subent == b.subent && a.ids == b.ids;
    }

private:
    AcDbObjectIdArray ids;
    AcDbSubentId subent;
};

/// The whole entity: no ids, no subentity.
extern const AcDbFullSubentPath kNullSubent;
