// The class of the spatial yard definition.
#include "bar/family/OmRcBarYardDefinitionSpatial.h"

#include "core/ClassRegistration.h"

OMRC_DEFINE_MEMBERS(OmRcBarYardDefinitionSpatial)
OMRC_DEFINE_REGISTRATION(OmRcBarYardDefinitionSpatial, L"OmRcBarYardDefinition", 23, 0, 0, nullptr,
                         L"OMRCBARYARDDEFINITIONSPATIAL", L"OmRcBarYardDefinitionSpatial")
