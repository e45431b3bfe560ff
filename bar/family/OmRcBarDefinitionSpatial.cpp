// The class of the spatial (three-dimensional) bar definition.
#include "bar/family/OmRcBarDefinitionSpatial.h"

#include "core/ClassRegistration.h"

OMRC_DEFINE_MEMBERS(OmRcBarDefinitionSpatial)
OMRC_DEFINE_REGISTRATION(OmRcBarDefinitionSpatial, L"OmRcBarDefinition", 23, 6, 0, nullptr,
                         L"OMRCBARDEFINITIONSPATIAL", L"OmRcBarDefinitionSpatial")
