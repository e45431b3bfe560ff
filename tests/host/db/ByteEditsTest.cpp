// Edits between two byte streams give the target back from the base, and
// stay as small as the change when the streams differ as a container's do
// after a command: a count and a few bytes in place, one run inserted or
// removed.
#include "host/db/ByteEdits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace {

using Bytes = ByteEdits::Bytes;

/// A stream of `count` entries of 12 bytes after a count, each entry
/// different from its neighbours, as a dictionary's stream is.
Bytes entries(std::uint32_t count, std::uint32_t first = 0) {
    Bytes bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<Adesk::UInt8>(count >> shift));
    for (std::uint32_t i = first; i < first + count; ++i)
        for (std::uint32_t k = 0; k < 12; ++k)
            bytes.push_back(static_cast<Adesk::UInt8>((i * 37 + k * 11) ^ (i >> 3)));
    return bytes;
}

Bytes erased(Bytes bytes, size_t at, size_t count) {
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                bytes.begin() + static_cast<std::ptrdiff_t>(at + count));
    return bytes;
}

Bytes inserted(Bytes bytes, size_t at, const Bytes& run) {
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
    return bytes;
}

TEST(ByteEdits, MakeTheTargetFromTheBaseAndStayAsSmallAsTheChange) {
    const Bytes many = entries(/*count=*/1000);
    Bytes appended = entries(/*count=*/1001);
    Bytes moved = many;
    moved[400] ^= 0xFF;
    moved[401] ^= 0x0F;
    moved[9000] ^= 0x01;
    Bytes newEntry(12, 0xAB);
    Bytes insertedInside = inserted(many, 4 + 12 * 500, newEntry);
    insertedInside[0] = 0xE9; // the count
    Bytes removedInside = erased(many, 4 + 12 * 300, /*count=*/12);
    removedInside[0] = 0xE7;
    const Bytes repeated(5000, 0x55);
    const Bytes other = entries(/*count=*/1000, /*first=*/5000);
    struct Case {
        const char* name;
        Bytes base;
        Bytes target;
        /// The most the edits may keep, or 0 for no bound.
        size_t most;
    };
    const Case cases[] = {
        {"the same stream", many, many, 16},
        {"an entry appended and the count changed", many, appended, 64},
        {"bytes changed in place at three places", many, moved, 96},
        {"an entry inserted inside and the count changed", many, insertedInside, 64},
        {"an entry removed inside and the count changed", many, removedInside, 64},
        {"a run of one value made longer", repeated, inserted(repeated, 100, Bytes(7, 0x55)), 32},
        {"a run of one value made shorter", repeated, erased(repeated, 40, /*count=*/9), 32},
        {"nothing in common", many, other, 0},
        {"from nothing", {}, many, 0},
        {"to nothing", many, {}, 16},
        {"a short stream", {1, 2, 3}, {1, 9, 3, 4}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ByteEdits edits = ByteEdits::between(c.base, c.target);
        EXPECT_EQ(edits.applyTo(c.base), c.target);
        if (c.most > 0) {
            EXPECT_LE(edits.size(), c.most);
        }
    }
}

TEST(ByteEdits, AnotherBaseGivesAnotherFingerprint) {
    const Bytes base = entries(/*count=*/100);
    Bytes changed = base;
    changed[250] ^= 1;
    EXPECT_EQ(fingerprintOf(base), fingerprintOf(entries(100)));
    EXPECT_NE(fingerprintOf(base), fingerprintOf(changed));
    EXPECT_NE(fingerprintOf(base), fingerprintOf(erased(base, 0, 1)));
}

} // namespace
