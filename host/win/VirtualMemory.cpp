// VirtualProtect over the host's protected regions, with the failure hook of
// the tests.
#include "host/win/VirtualMemory.h"

#include "host/win/ProtectedRegion.h"
#include "host/win/VirtualProtectTestHook.h"

#include <optional>

namespace {

/// How many more calls succeed before VirtualProtect fails; no value while
/// no test asks for failures.
std::optional<int>& successesBeforeFailure() {
    static std::optional<int> remaining;
    return remaining;
}

bool failsByTestHook() {
    std::optional<int>& remaining = successesBeforeFailure();
    if (!remaining)
        return false;
    if (*remaining == 0)
        return true;
    --*remaining;
    return false;
}

} // namespace

BOOL VirtualProtect(LPVOID address, SIZE_T size, DWORD newProtect, PDWORD oldProtect) {
    if (oldProtect == nullptr || size == 0 || failsByTestHook())
        return FALSE;
    ProtectedRegion* region = ProtectedRegion::find(address, size);
    if (region == nullptr)
        return FALSE;
    return region->protect(address, size, newProtect, oldProtect) ? TRUE : FALSE;
}

ScopedVirtualProtectFailure::ScopedVirtualProtectFailure(int successesFirst) {
    successesBeforeFailure() = successesFirst < 0 ? 0 : successesFirst;
}

ScopedVirtualProtectFailure::~ScopedVirtualProtectFailure() {
    successesBeforeFailure().reset();
}
