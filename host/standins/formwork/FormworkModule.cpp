// The formwork module: the name of the current formwork element. No element
// is current in a session of the stand-in, so the name is empty.
#include "core/ProductSettings.h"
#include "host/win/WinTypes.h"

#include <type_traits>

OM_EXPORT const ACHAR* GetActualElementName() {
    return L"";
}

static_assert(std::is_same_v<decltype(&GetActualElementName), GetActualElementNameFunction>);
