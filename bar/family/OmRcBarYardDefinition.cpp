// The class of the yard definition: a bar shape kept for the yard list.
#include "bar/family/OmRcBarYardDefinition.h"

#include "core/ClassRegistration.h"

OMRC_DEFINE_MEMBERS(OmRcBarYardDefinition)
OMRC_DEFINE_REGISTRATION(OmRcBarYardDefinition, L"OmRcBarDefinition", 23, 0, 0, nullptr,
                         L"OMRCBARYARDDEFINITION", L"OmRcBarYardDefinition")

void OmRcBarYardDefinition::getBaseDefinition(AcDbObjectId* id) const {
    assertReadEnabled();
    if (id != nullptr)
        *id = baseDefinition;
}

void OmRcBarYardDefinition::setBaseDefinition(AcDbObjectId id) {
    assertWriteEnabled();
    baseDefinition = id;
}
