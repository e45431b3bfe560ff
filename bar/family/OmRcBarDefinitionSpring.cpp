// The class of the spring (helical) bar definition.
#include "bar/family/OmRcBarDefinitionSpring.h"

#include "core/ClassRegistration.h"

OMRC_DEFINE_MEMBERS(OmRcBarDefinitionSpring)
OMRC_DEFINE_REGISTRATION(OmRcBarDefinitionSpring, L"OmRcBarDefinitionRing", 23, 6, 0, nullptr,
                         L"OMRCBARDEFINITIONSPRING", L"OmRcBarDefinitionSpring")
