// The bar placement's class.
#include "bar/placement/OmRcBarReference.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "core/ClassRegistration.h"
#include "formwork/OmRcFormworkCut.h"

OMRC_DEFINE_MEMBERS(OmRcBarReference)
OMRC_DEFINE_REGISTRATION(OmRcBarReference, L"OmRcEntity", 23, 1, 125, nullptr, L"OMRCBARREFERENCE",
                         L"OmRcBarReference")

Acad::ErrorStatus OmRcBarReference::subErase(Adesk::Boolean erasing) {
    assertWriteEnabled();
    // TODO: the bar cuts attached to a placement hear of its erase after the
    // definition; the placement keeps no cut list yet, and nothing attaches
    // cuts until the cut views regenerate.
    OmRcFormworkCut* owner = nullptr;
    if (acdbOpenObject(owner, ownerId, AcDb::kForWrite) == Acad::eOk) {
        owner->relatedObjectErased(this, erasing);
        owner->close();
    }
    OmRcBarDefinition* definition = nullptr;
    if (acdbOpenObject(definition, definitionId, AcDb::kForWrite) == Acad::eOk) {
        definition->relatedObjectErased(this, erasing);
        definition->close();
    }
    return AcDbEntity::subErase(erasing);
}
