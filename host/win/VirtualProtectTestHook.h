// For tests only, never included by product code: makes VirtualProtect fail,
// so that the paths of a refused protection change can be driven.
#pragma once

/// While it lives, VirtualProtect succeeds for the first `successesFirst`
/// calls and then fails, changing nothing, until the object goes.
class ScopedVirtualProtectFailure {
public:
    explicit ScopedVirtualProtectFailure(int successesFirst = 0);
    ~ScopedVirtualProtectFailure();
    ScopedVirtualProtectFailure(const ScopedVirtualProtectFailure&) = delete;
    ScopedVirtualProtectFailure& operator=(const ScopedVirtualProtectFailure&) = delete;
};
