// A set of object ids in one table, for the ids a command gathers by the
// ten thousand and drops at its end. A node-based hash set takes a block of
// the heap for every id and gives them all back at once; past the heap's
// per-thread cache those blocks go back through its shared lists, at a cost
// for each block that grows faster than the set. This set keeps its ids in
// the table itself: one block, however many ids.
#pragma once

#include "host/db/AcDbObjectId.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

/// Non-null ids, each once, in a table of open addressing: an id is looked
/// for from the slot its stub's address picks, then in the slots after it
/// until the id or an empty slot. The table is at most half full.
class ObjectIdSet {
public:
    /// Room for `count` ids without growing.
    void reserve(size_t count) {
        size_t room = kSmallest;
        while (room < 2 * count)
            room *= 2;
        if (room > slots.size())
            grow(room);
    }

    /// Adds `id`; false when it is listed already or null.
    bool insert(AcDbObjectId id) {
        if (id.isNull())
            return false;
        if (2 * (filled + 1) > slots.size())
            grow(std::max(kSmallest, 2 * slots.size()));
        AcDbObjectId& slot = slotFor(id);
        if (!slot.isNull())
            return false;
        slot = id;
        ++filled;
        return true;
    }

    bool contains(AcDbObjectId id) const {
        return !id.isNull() && !slots.empty() && !slots[indexFor(id)].isNull();
    }

    size_t size() const { return filled; }

    /// Empties the set and gives its table back, so that a set emptied at
    /// every command's end does not clear the largest table it ever held.
    void release() {
        std::vector<AcDbObjectId>().swap(slots);
        filled = 0;
    }

private:
    static constexpr size_t kSmallest = 16;

    /// The slot that holds `id`, or the empty one where it would go. Stubs
    /// lie a fixed stride apart, so their addresses are mixed before the low
    /// bits pick a slot.
    size_t indexFor(AcDbObjectId id) const {
        const size_t mask = slots.size() - 1;
        uint64_t mixed =
            static_cast<uint64_t>(reinterpret_cast<uintptr_t>(id.stub())) * 0x9E3779B97F4A7C15ull;
        mixed ^= mixed >> 32;
        size_t index = static_cast<size_t>(mixed) & mask;
        while (!slots[index].isNull() && slots[index] != id)
            index = (index + 1) & mask;
        return index;
    }
    AcDbObjectId& slotFor(AcDbObjectId id) { return slots[indexFor(id)]; }

    void grow(size_t room) {
        std::vector<AcDbObjectId> old(room);
        old.swap(slots);
        for (const AcDbObjectId id : old)
            if (!id.isNull())
                slotFor(id) = id;
    }

    std::vector<AcDbObjectId> slots;
    size_t filled = 0;
};
