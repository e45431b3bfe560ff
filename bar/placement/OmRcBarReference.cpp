// The bar placement's class.
#include "bar/placement/OmRcBarReference.h"

#include "core/ClassRegistration.h"

OMRC_DEFINE_MEMBERS(OmRcBarReference)
OMRC_DEFINE_REGISTRATION(OmRcBarReference, L"OmRcEntity", 23, 1, 125, nullptr, L"OMRCBARREFERENCE",
                         L"OmRcBarReference")
