// The pool's regions, slabs and free lists.
#include "host/db/ObjectPool.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <sys/mman.h>

namespace {

// Every room is aligned as operator new aligns, and sizes are rounded up to
// a multiple of it: one size class each.
constexpr size_t kAlign = alignof(std::max_align_t);
// Larger objects are few: they come from the ordinary heap.
constexpr size_t kLargest = 1024;
constexpr size_t kClasses = kLargest / kAlign;
// A slab serves one size; its first kAlign bytes say which.
constexpr size_t kSlab = size_t{64} << 10;
// A region is one huge page taken from the ordinary heap, so that objects
// made while the heap holds pages freed by other work (a drawing read while
// the last one's records and pictures lie freed) reuse those pages rather
// than take new ones from the system.
constexpr size_t kRegion = objectpool::kHugePage;

struct FreeRoom {
    FreeRoom* next;
};

struct Region {
    std::uintptr_t begin;
    std::uintptr_t end;
};

struct Pool {
    std::vector<Region> regions;
    /// The slabs of the newest region not yet handed to a size.
    char* nextSlab = nullptr;
    char* slabsEnd = nullptr;
    /// Per size class: rooms given back, and the unused end of its newest slab.
    FreeRoom* freeRooms[kClasses + 1] = {};
    char* fresh[kClasses + 1] = {};
    char* freshEnd[kClasses + 1] = {};

    /// Takes a new region aligned to a huge page; false when the heap has
    /// no room for one.
    bool addRegion() {
        void* room = objectpool::allocateHugePages(kRegion);
        if (room == nullptr)
            return false;
        const auto begin = reinterpret_cast<std::uintptr_t>(room);
        const std::uintptr_t end = begin + kRegion;
        // In address order, for holds.
        regions.insert(std::upper_bound(regions.begin(), regions.end(), begin,
                                        [](std::uintptr_t address, const Region& region) {
                                            return address < region.begin;
                                        }),
                       {begin, end});
        nextSlab = reinterpret_cast<char*>(begin);
        slabsEnd = reinterpret_cast<char*>(end);
        return true;
    }

    /// Room of size class `sizeClass`; null when no region can be had.
    void* take(size_t sizeClass) {
        if (FreeRoom* room = freeRooms[sizeClass]) {
            freeRooms[sizeClass] = room->next;
            return room;
        }
        const size_t size = sizeClass * kAlign;
        if (static_cast<size_t>(freshEnd[sizeClass] - fresh[sizeClass]) < size) {
            if (nextSlab == slabsEnd && !addRegion())
                return nullptr;
            *reinterpret_cast<size_t*>(nextSlab) = sizeClass;
            fresh[sizeClass] = nextSlab + kAlign;
            freshEnd[sizeClass] = nextSlab + kSlab;
            nextSlab += kSlab;
        }
        void* room = fresh[sizeClass];
        fresh[sizeClass] += size;
        return room;
    }

    /// Whole slabs for `size` bytes; null when no region can be had.
    void* takeSlabs(size_t size) {
        const size_t slabs = (size + kSlab - 1) / kSlab * kSlab;
        if (static_cast<size_t>(slabsEnd - nextSlab) < slabs && !addRegion())
            return nullptr;
        void* room = nextSlab;
        nextSlab += slabs;
        return room;
    }

    void give(void* pointer) {
        const auto slab = reinterpret_cast<std::uintptr_t>(pointer) / kSlab * kSlab;
        const size_t sizeClass = *reinterpret_cast<const size_t*>(slab);
        auto* room = static_cast<FreeRoom*>(pointer);
        room->next = freeRooms[sizeClass];
        freeRooms[sizeClass] = room;
    }

    bool holds(const void* pointer) const {
        const auto address = reinterpret_cast<std::uintptr_t>(pointer);
        const auto after = std::upper_bound(
            regions.begin(), regions.end(), address,
            [](std::uintptr_t a, const Region& region) { return a < region.begin; });
        return after != regions.begin() && address < (after - 1)->end;
    }
};

// Never destroyed: objects may be deleted while other statics are torn down.
Pool& pool() {
    static auto* const instance = [] {
        auto* made = new Pool();
        made->regions.reserve(1024);
        return made;
    }();
    return *instance;
}

size_t sizeClassOf(size_t size) {
    return size == 0 ? 1 : (size + kAlign - 1) / kAlign;
}

} // namespace

namespace objectpool {

void* allocate(std::size_t size) {
    if (void* room = allocate(size, std::nothrow))
        return room;
    throw std::bad_alloc();
}

void* allocate(std::size_t size, const std::nothrow_t&) noexcept {
    if (kPooled && size <= kLargest)
        if (void* room = pool().take(sizeClassOf(size)))
            return room;
    return ::operator new(size, std::nothrow);
}

void release(void* pointer) noexcept {
    if (kPooled && holds(pointer))
        pool().give(pointer);
    else
        ::operator delete(pointer);
}

void* allocateLasting(std::size_t size) {
    // A piece a region could not hold comes from the ordinary heap.
    if (kPooled && size <= kRegion / 4)
        if (void* room = pool().takeSlabs(size))
            return room;
    return ::operator new(size);
}

void* allocateHugePages(std::size_t size) noexcept {
    void* room = ::operator new(size, std::align_val_t(kHugePage), std::nothrow);
    // Not in sanitizer builds, whose heap keeps its own pages.
    if (kPooled && room != nullptr)
        ::madvise(room, size, MADV_HUGEPAGE);
    return room;
}

void freeHugePages(void* start, std::size_t) noexcept {
    ::operator delete(start, std::align_val_t(kHugePage));
}

bool holds(const void* pointer) noexcept {
    return kPooled && pointer != nullptr && pool().holds(pointer);
}

} // namespace objectpool
