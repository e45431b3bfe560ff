// The class of the base definition: an item of the main list without a shape of its own.
#include "bar/family/OmRcBarBaseDefinition.h"

#include "core/ClassRegistration.h"

OMRC_DEFINE_MEMBERS(OmRcBarBaseDefinition)
OMRC_DEFINE_REGISTRATION(OmRcBarBaseDefinition, L"OmRcBarDefinition", 23, 0, 0, nullptr,
                         L"OMRCBARBASEDEFINITION", L"OmRcBarBaseDefinition")
