// Rooms for many small objects of one class that are made and dropped again
// and again: taken from the heap 64 KiB at a time, and a deleted object's
// room handed to the next one. A walk over a large drawing then finds them
// together rather than among blocks of every other size, and making one
// neither searches nor merges the heap's free lists. The rooms are never
// given back to the heap, not even when the module that holds them is
// unloaded. Objects are made and deleted on one thread.
//
// Sanitizer builds take every object from the heap, so that the sanitizer
// sees their leaks and overflows.
#pragma once

#include "host/db/ObjectPool.h"

#include <cstddef>

class RoomsOfOneSize {
public:
    /// False in sanitizer builds, where every object is the heap's, as the
    /// host's objects are there.
    static constexpr bool kPooled = objectpool::kPooled;

    /// Constant: a pool that is a static of its own needs no start-up and,
    /// trivially destroyed, serves objects deleted while statics go.
    explicit constexpr RoomsOfOneSize(std::size_t size) : roomSize(rounded(size)) {}
    RoomsOfOneSize(const RoomsOfOneSize&) = delete;
    RoomsOfOneSize& operator=(const RoomsOfOneSize&) = delete;

    /// Room for an object of `size` bytes: one of these rooms when `size`
    /// is the rooms' size, else the heap's. Throws std::bad_alloc when
    /// there is none.
    void* take(std::size_t size);
    /// Gives back what take gave for the same size; null is ignored.
    void give(void* room, std::size_t size) noexcept;

private:
    static constexpr std::size_t kAlign = alignof(std::max_align_t);
    /// Sizes are rounded up to a multiple of operator new's alignment.
    static constexpr std::size_t rounded(std::size_t size) {
        return (size + kAlign - 1) / kAlign * kAlign;
    }

    struct FreeRoom {
        FreeRoom* next;
    };

    std::size_t roomSize;
    FreeRoom* freeRooms = nullptr;
    char* fresh = nullptr;
    char* freshEnd = nullptr;
};
