// Comparing two lists of object ids where they agree: a list of thousands
// of placements or cuts, read again at each change, is compared a block of
// bytes at a time up to where it changed.
#pragma once

#include "host/db/AcDbObjectId.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

/// How many ids two lists share from their start.
inline std::size_t commonHead(const AcDbObjectId* a, std::size_t aLength, const AcDbObjectId* b,
                              std::size_t bLength) {
    static_assert(std::is_trivially_copyable_v<AcDbObjectId> &&
                  sizeof(AcDbObjectId) == sizeof(AcDbStub*));
    constexpr std::size_t kBlock = 64;
    const std::size_t length = std::min(aLength, bLength);
    std::size_t at = 0;
    while (at + kBlock <= length && std::memcmp(a + at, b + at, kBlock * sizeof(*a)) == 0)
        at += kBlock;
    while (at < length && a[at] == b[at])
        ++at;
    return at;
}

/// How many ids two lists share from their end, at most `most`.
inline std::size_t commonTail(const AcDbObjectId* a, std::size_t aLength, const AcDbObjectId* b,
                              std::size_t bLength, std::size_t most) {
    constexpr std::size_t kBlock = 64;
    const std::size_t length = std::min({aLength, bLength, most});
    std::size_t at = 0;
    while (at + kBlock <= length &&
           std::memcmp(a + aLength - at - kBlock, b + bLength - at - kBlock, kBlock * sizeof(*a)) ==
               0)
        at += kBlock;
    while (at < length && a[aLength - 1 - at] == b[bLength - 1 - at])
        ++at;
    return at;
}
