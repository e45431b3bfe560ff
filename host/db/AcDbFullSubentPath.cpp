// Subentity paths and the two null values.
#include "host/db/AcDbFullSubentPath.h"

const AcDbSubentId kNullSubentId;
const AcDbFullSubentPath kNullSubent;

AcDbFullSubentPath::AcDbFullSubentPath(AcDbObjectId entityId, AcDb::SubentType type,
                                       Adesk::LongPtr index)
    : AcDbFullSubentPath(entityId, AcDbSubentId(type, index)) {}

AcDbFullSubentPath::AcDbFullSubentPath(AcDbObjectId entityId, AcDbSubentId subentId)
    : subent(subentId) {
    // The entity is the only id here, and so also the last one, where the path keeps its entity.
    ids.append(entityId);
}
