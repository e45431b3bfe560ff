// The bar module's item numbering export.
#include "bar/insertion/ProductModuleCalls.h"
#include "bar/items/OmRcItemsRegister.h"
#include "host/win/WinTypes.h"

#include <type_traits>

/// The first item number from 1 that the working drawing's register "ITEMS"
/// does not book; false when the register cannot be read.
OM_EXPORT bool FirstFreeItem(Adesk::Int32* number) {
    if (number == nullptr)
        return false;
    AcArray<int> booked;
    if (!collectUsedItems(booked))
        return false;
    // The booked numbers come ascending, each once.
    Adesk::Int32 free = 1;
    for (int i = 0; i < booked.length(); ++i) {
        if (booked[i] == free)
            ++free;
        else if (booked[i] > free)
            break;
    }
    *number = free;
    return true;
}

static_assert(std::is_same_v<decltype(&FirstFreeItem), FirstFreeItemFunction>);
