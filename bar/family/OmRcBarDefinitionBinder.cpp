// The class of the binder bar definition.
#include "bar/family/OmRcBarDefinitionBinder.h"

#include "core/ClassRegistration.h"

OMRC_DEFINE_MEMBERS(OmRcBarDefinitionBinder)
OMRC_DEFINE_REGISTRATION(OmRcBarDefinitionBinder, L"OmRcBarDefinition", 23, 6, 0, nullptr,
                         L"OMRCBARDEFINITIONBINDER", L"OmRcBarDefinitionBinder")
