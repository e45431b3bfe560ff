// The object pool: rooms that do not overlap whatever their sizes, each
// deleted alone and reused, the large ones and sanitizer builds left to the
// ordinary heap, and the objects themselves made and deleted through it.
#include "host/db/ObjectPool.h"

#include "host/db/AcDbLine.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcDbText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

struct Room {
    unsigned char* start;
    size_t size;
};

// Rooms of many sizes, interleaved, each filled with its own byte: a room
// that overlapped another, or a free list that handed one out twice, shows
// as a byte changed.
std::vector<Room> takeRooms(size_t count) {
    std::vector<Room> rooms;
    for (size_t i = 0; i < count; ++i) {
        const size_t size = 1 + (i * 37) % 1200;
        auto* start = static_cast<unsigned char*>(objectpool::allocate(size));
        std::memset(start, static_cast<int>(i % 251), size);
        rooms.push_back({start, size});
    }
    return rooms;
}

void expectIntact(const std::vector<Room>& rooms, const char* when) {
    for (size_t i = 0; i < rooms.size(); ++i) {
        const Room& room = rooms[i];
        if (room.start == nullptr)
            continue;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(room.start) % alignof(std::max_align_t), 0u)
            << when << ", room " << i;
        const bool intact = std::all_of(room.start, room.start + room.size,
                                        [&](unsigned char c) { return c == i % 251; });
        EXPECT_TRUE(intact) << when << ", room " << i << " of " << room.size << " bytes";
    }
}

TEST(ObjectPool, RoomsOfEverySizeStayApartAsOthersAreGivenBackAndTakenAgain) {
    std::vector<Room> rooms = takeRooms(6000);
    expectIntact(rooms, "as taken");
    // Every third room given back, then as many taken again: the freed ones
    // are reused, and no room still held is handed out again.
    for (size_t i = 0; i < rooms.size(); i += 3) {
        objectpool::release(rooms[i].start);
        rooms[i].start = nullptr;
    }
    std::vector<Room> again = takeRooms(rooms.size() / 3);
    expectIntact(rooms, "after others were taken again");
    expectIntact(again, "taken again");
    for (std::vector<Room>* held : {&rooms, &again})
        for (const Room& room : *held)
            objectpool::release(room.start);
}

TEST(ObjectPool, KeepsSmallRoomsAndLeavesLargeOnesAndSanitizerBuildsToTheHeap) {
    void* small = objectpool::allocate(200);
    void* large = objectpool::allocate(64 * 1024);
    void* none = objectpool::allocate(0);
    EXPECT_EQ(objectpool::holds(small), objectpool::kPooled);
    EXPECT_EQ(objectpool::holds(none), objectpool::kPooled);
    EXPECT_FALSE(objectpool::holds(large));
    int onTheStack = 0;
    EXPECT_FALSE(objectpool::holds(&onTheStack));
    EXPECT_FALSE(objectpool::holds(nullptr));
    // A room given back is the next one of its size.
    objectpool::release(small);
    void* reused = objectpool::allocate(195);
    if (objectpool::kPooled) {
        EXPECT_EQ(reused, small);
    }
    for (void* room : {reused, large, none})
        objectpool::release(room);
    objectpool::release(nullptr);
}

TEST(ObjectPool, ObjectsOfEveryKindAreMadeThereAndDeletedOneAtATime) {
    std::vector<std::unique_ptr<AcDbObject>> objects;
    for (int i = 0; i < 500; ++i) {
        objects.emplace_back(new AcDbLine({1.0 * i, 0, 0}, {1.0 * i, 1, 0}));
        objects.emplace_back(new (std::nothrow) AcDbText({0, 1.0 * i, 0}, L"a text long enough"));
        objects.emplace_back(new AcDbPolyline(3));
    }
    for (const auto& object : objects)
        EXPECT_EQ(objectpool::holds(object.get()), objectpool::kPooled);
    // The lines deleted, through the base class, and made again in the
    // rooms left: each object keeps what it was given.
    for (size_t i = 0; i < objects.size(); i += 3)
        objects[i].reset(new AcDbLine({2.0 * i, 0, 0}, {2.0 * i, 5, 0}));
    for (size_t i = 0; i < objects.size(); i += 3) {
        const auto* line = AcDbLine::cast(objects[i].get());
        ASSERT_NE(line, nullptr) << "object " << i;
        EXPECT_EQ(line->startPoint(), AcGePoint3d(2.0 * i, 0, 0)) << "object " << i;
        EXPECT_EQ(line->endPoint(), AcGePoint3d(2.0 * i, 5, 0)) << "object " << i;
        const auto* text = AcDbText::cast(objects[i + 1].get());
        ASSERT_NE(text, nullptr) << "object " << i + 1;
        EXPECT_STREQ(text->textStringConst(), L"a text long enough") << "object " << i + 1;
        EXPECT_NE(AcDbPolyline::cast(objects[i + 2].get()), nullptr) << "object " << i + 2;
    }
}

} // namespace
