// Memory whose page protection is real: a write to a read-only page faults,
// as it does on the host's platform. The modelled import table of the main
// program lives in one, so a patch that forgets VirtualProtect crashes here
// too.
#pragma once

#include "host/win/WinTypes.h"

#include <cstddef>
#include <vector>

/// Whole pages of zeroed memory owned by this object, read-only from the
/// start. While it lives, VirtualProtect may change the protection of its
/// pages; the region keeps the protection of each page, which the platform
/// cannot be asked for.
class ProtectedRegion {
public:
    /// At least `size` bytes, rounded up to whole pages. Throws
    /// std::bad_alloc when the pages cannot be mapped.
    explicit ProtectedRegion(std::size_t size);
    ~ProtectedRegion();
    ProtectedRegion(const ProtectedRegion&) = delete;
    ProtectedRegion& operator=(const ProtectedRegion&) = delete;

    std::byte* data() const { return base; }
    std::size_t size() const { return length; }
    bool contains(const void* address, std::size_t size) const;

    /// Sets the protection of the pages that hold [address, address + size),
    /// which must lie inside the region; false for a protection other than
    /// PAGE_READONLY and PAGE_READWRITE or when the platform refuses.
    /// `oldProtect` (when given) receives the first page's previous protection.
    bool protect(const void* address, std::size_t size, DWORD newProtect, DWORD* oldProtect);

    /// Writes one pointer-sized value inside the region whatever the pages'
    /// protection, which is put back afterwards: the host's own loader
    /// binding an import, not a patch.
    void writeAddress(FARPROC* slot, FARPROC value);

    /// The live region that wholly holds [address, address + size); null
    /// when there is none.
    static ProtectedRegion* find(const void* address, std::size_t size);

private:
    std::size_t pageOf(const void* address) const;

    std::byte* base = nullptr;
    std::size_t length = 0;
    std::size_t pageSize = 0;
    std::vector<DWORD> pageProtection;
};
