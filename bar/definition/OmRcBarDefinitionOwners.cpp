// The formwork cuts that hold placements of a definition.
#include "bar/definition/OmRcBarDefinition.h"

Acad::ErrorStatus OmRcBarDefinition::getOwnerIds(AcDbObjectIdArray& ids) const {
    if (ownerIds == nullptr)
        return Acad::eNullObjectId;
    ids = *ownerIds;
    return Acad::eOk;
}
