// The rooms' free list and the blocks they are cut from.
#include "core/RoomsOfOneSize.h"

#include <new>

namespace {

// Requests of the rooms' size are served from the free list first and from the current block only
// when that list is empty.
constexpr std::size_t kBlock = std::size_t{64} << 10;

} // namespace

void* RoomsOfOneSize::take(std::size_t size) {
    if (!kPooled || rounded(size) != roomSize)
        return ::operator new(size);
    if (FreeRoom* room = freeRooms) {
        freeRooms = room->next;
        return room;
    }
    // Both pointers start null, so the first block comes from here too; a tail too short for a
    // room is abandoned.
    if (static_cast<std::size_t>(freshEnd - fresh) < roomSize) {
        fresh = static_cast<char*>(::operator new(kBlock));
        freshEnd = fresh + kBlock;
    }
    void* room = fresh;
    fresh += roomSize;
    return room;
}

void RoomsOfOneSize::give(void* room, std::size_t size) noexcept {
    if (room == nullptr)
        return;
    if (!kPooled || rounded(size) != roomSize) {
        ::operator delete(room);
        return;
    }
    auto* freed = static_cast<FreeRoom*>(room);
    freed->next = freeRooms;
    freeRooms = freed;
}
