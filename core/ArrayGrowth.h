// Room for the arrays a drawing fills a piece at a time. The host's array
// grows by a fixed step, so an array filled with thousands of elements one
// piece after another is copied whole at every step; these double its room
// instead, so that filling it costs as much as its length.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

/// Makes room in `array` (an AcArray, or an array with the same length,
/// physicalLength and setPhysicalLength) for `more` elements past its
/// length; when it must grow, it grows to at least twice its length.
template <class Array> void makeRoomFor(Array& array, int more) {
    const int64_t needed = static_cast<int64_t>(array.length()) + std::max(more, 0);
    if (needed <= array.physicalLength())
        return;
    const int64_t doubled = std::max<int64_t>(8, 2 * static_cast<int64_t>(array.length()));
    array.setPhysicalLength(
        static_cast<int>(std::min<int64_t>(std::max(needed, doubled), INT_MAX)));
}
