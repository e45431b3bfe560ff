// The bar row's class and the per-bar data the definition reads.
#include "bar/rows/OmRcBarRowReference.h"

#include "core/ClassRegistration.h"

OMRC_DEFINE_MEMBERS(OmRcBarRowReference)
OMRC_DEFINE_REGISTRATION(OmRcBarRowReference, L"OmRcBarReference", 23, 2, 125, nullptr,
                         L"OMRCBARROWREFERENCE", L"OmRcBarRowReference")

int OmRcBarRowReference::getBarCount(bool) const {
    return variantIndices.length();
}

void OmRcBarRowReference::getVariantIndices(AcArray<int>& indices) const {
    indices = variantIndices;
}
