// The memory database objects are made in (host-internal). A drawing of a
// hundred thousand objects made from the ordinary heap in a new process
// takes a page fault for every four kilobytes of them, which is most of
// what a first open costs beyond a later one in the same process. The pool
// keeps them instead in huge pages taken from the ordinary heap, aligned
// and advised to be backed whole, cut into slabs of one size each; a deleted
// object's room goes to a free list of its size and serves the next object
// of that size. Taken from the heap, the pages are those the heap holds
// free when there are any (a drawing read while the records of the last
// commands lie freed), rather than new memory beside them. The pool never
// gives them back.
//
// Objects are made and deleted on one thread, as the host's stubs are.
// Sanitizer builds make every object from the ordinary heap, so that the
// sanitizer sees their leaks and overflows.
#pragma once

#include <cstddef>
#include <new>

namespace objectpool {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kPooled = false;
#else
inline constexpr bool kPooled = true;
#endif
#else
inline constexpr bool kPooled = true;
#endif

/// Room for an object of `size` bytes, aligned as operator new aligns;
/// throws std::bad_alloc when there is none.
void* allocate(std::size_t size);
/// The same; null when there is no room.
void* allocate(std::size_t size, const std::nothrow_t&) noexcept;
/// Gives back what allocate gave; null is ignored.
void release(void* pointer) noexcept;

/// Room of `size` bytes, aligned to a slab, in the pool's memory, that is
/// never given back nor passed to release: for the host's lasting tables
/// (the chunks of stubs). Throws std::bad_alloc when there is none.
void* allocateLasting(std::size_t size);

/// `size` bytes (a multiple of kHugePage) of the ordinary heap aligned to a
/// huge page and advised to take huge pages, for a large passing store that
/// would otherwise take a page fault for every four kilobytes of new memory
/// it fills, and that takes what the heap holds free before new memory;
/// null when there is no room. Given back to the heap by freeHugePages.
inline constexpr std::size_t kHugePage = std::size_t{2} << 20;
void* allocateHugePages(std::size_t size) noexcept;
void freeHugePages(void* start, std::size_t size) noexcept;

/// An allocator whose room of a huge page or more is whole huge pages
/// (allocateHugePages), and any less the ordinary heap's: for a large list that
/// a file's reading fills, whose first pages would otherwise each take a
/// page fault up to the first boundary of a huge page.
template <class T> struct HugePageAllocator {
    using value_type = T;

    HugePageAllocator() = default;
    template <class U> HugePageAllocator(const HugePageAllocator<U>&) noexcept {}

    static bool isHugePaged(std::size_t count) { return count * sizeof(T) >= kHugePage; }
    static std::size_t hugePagedSize(std::size_t count) {
        return (count * sizeof(T) + kHugePage - 1) / kHugePage * kHugePage;
    }
    T* allocate(std::size_t count) {
        if (!isHugePaged(count))
            return static_cast<T*>(::operator new(count * sizeof(T)));
        void* room = allocateHugePages(hugePagedSize(count));
        if (room == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(room);
    }
    void deallocate(T* room, std::size_t count) noexcept {
        if (!isHugePaged(count))
            ::operator delete(room);
        else
            freeHugePages(room, hugePagedSize(count));
    }
    template <class U> bool operator==(const HugePageAllocator<U>&) const noexcept { return true; }
};

/// Whether `pointer` lies in the pool's memory; false in sanitizer builds.
bool holds(const void* pointer) noexcept;

} // namespace objectpool
