// Protected regions on mmap and mprotect, and the list of live regions that
// VirtualProtect searches.
#include "host/win/ProtectedRegion.h"

#include "host/win/VirtualMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>

namespace {

std::mutex& regionsMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<ProtectedRegion*>& liveRegions() {
    static std::vector<ProtectedRegion*> regions;
    return regions;
}

int platformProtection(DWORD protection) {
    return protection == PAGE_READWRITE ? PROT_READ | PROT_WRITE : PROT_READ;
}

} // namespace

ProtectedRegion::ProtectedRegion(std::size_t size)
    : pageSize(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
    const std::size_t pages = std::max<std::size_t>(1, (size + pageSize - 1) / pageSize);
    length = pages * pageSize;
    void* mapped = mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    base = static_cast<std::byte*>(mapped);
    pageProtection.assign(pages, PAGE_READONLY);
    std::lock_guard lock(regionsMutex());
    liveRegions().push_back(this);
}

ProtectedRegion::~ProtectedRegion() {
    {
        std::lock_guard lock(regionsMutex());
        std::erase(liveRegions(), this);
    }
    munmap(base, length);
}

bool ProtectedRegion::contains(const void* address, std::size_t size) const {
    const auto first = reinterpret_cast<std::uintptr_t>(address);
    const auto start = reinterpret_cast<std::uintptr_t>(base);
    return first >= start && first - start <= length && size <= length - (first - start);
}

std::size_t ProtectedRegion::pageOf(const void* address) const {
    return static_cast<std::size_t>(static_cast<const std::byte*>(address) - base) / pageSize;
}

bool ProtectedRegion::protect(const void* address, std::size_t size, DWORD newProtect,
                              DWORD* oldProtect) {
    if (newProtect != PAGE_READONLY && newProtect != PAGE_READWRITE)
        return false;
    if (size == 0 || !contains(address, size))
        return false;
    const std::size_t firstPage = pageOf(address);
    const std::size_t lastPage = pageOf(static_cast<const std::byte*>(address) + size - 1);
    if (mprotect(base + firstPage * pageSize, (lastPage - firstPage + 1) * pageSize,
                 platformProtection(newProtect)) != 0)
        return false;
    if (oldProtect != nullptr)
        *oldProtect = pageProtection[firstPage];
    std::fill(pageProtection.begin() + static_cast<std::ptrdiff_t>(firstPage),
              pageProtection.begin() + static_cast<std::ptrdiff_t>(lastPage) + 1, newProtect);
    return true;
}

void ProtectedRegion::writeAddress(FARPROC* slot, FARPROC value) {
    const DWORD previous = pageProtection[pageOf(slot)];
    protect(slot, sizeof *slot, PAGE_READWRITE, /*oldProtect=*/nullptr);
    *slot = value;
    protect(slot, sizeof *slot, previous, /*oldProtect=*/nullptr);
}

ProtectedRegion* ProtectedRegion::find(const void* address, std::size_t size) {
    std::lock_guard lock(regionsMutex());
    for (ProtectedRegion* region : liveRegions())
        if (region->contains(address, size))
            return region;
    return nullptr;
}
