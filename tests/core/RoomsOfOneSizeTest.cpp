// Rooms for many small objects of one size: each room held is its own and
// aligned, a room given back serves the next object of the size, and any
// other size is the heap's.
#include "core/RoomsOfOneSize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

TEST(RoomsOfOneSize, RoomsHeldAreDistinctAndAlignedAndAGivenBackOneIsTakenNext) {
    constexpr std::size_t kSize = 200; // rounded up to 208 inside
    RoomsOfOneSize rooms(kSize);
    // More than one block's worth, so that a new block is taken.
    std::vector<unsigned char*> held;
    for (int i = 0; i < 1000; ++i) {
        auto* room = static_cast<unsigned char*>(rooms.take(kSize));
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(room) % alignof(std::max_align_t), 0u);
        std::memset(room, i & 0xFF, kSize);
        held.push_back(room);
    }
    for (std::size_t i = 0; i < held.size(); ++i)
        ASSERT_TRUE(std::all_of(held[i], held[i] + kSize,
                                [&](unsigned char byte) { return byte == (i & 0xFF); }))
            << "room " << i << " was written by another";

    rooms.give(held[10], kSize);
    rooms.give(held[20], kSize);
    rooms.give(nullptr, kSize);
    if (RoomsOfOneSize::kPooled) {
        EXPECT_EQ(rooms.take(kSize), held[20]);
        EXPECT_EQ(rooms.take(kSize), held[10]);
    } else {
        held[10] = static_cast<unsigned char*>(rooms.take(kSize));
        held[20] = static_cast<unsigned char*>(rooms.take(kSize));
    }

    // Another size is the heap's, both ways: given back, it is not handed
    // out again as a room.
    void* larger = rooms.take(kSize + 64);
    std::memset(larger, 0, kSize + 64);
    rooms.give(larger, kSize + 64);
    void* next = rooms.take(kSize);
    EXPECT_NE(next, larger);
    rooms.give(next, kSize);
    for (unsigned char* room : held)
        rooms.give(room, kSize);
}

} // namespace
