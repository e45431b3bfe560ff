// Where two lists of ids part, from their start and from their end: a list
// read again is compared in blocks, so the part may lie within a block,
// past several, or nowhere.
#include "core/IdListHeads.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

class AcDbStub;

namespace {

/// What a walk one id at a time finds: the ids shared from the start, and
/// from the end up to `most`.
std::size_t walkedHead(const std::vector<AcDbObjectId>& a, const std::vector<AcDbObjectId>& b) {
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    return at;
}

std::size_t walkedTail(const std::vector<AcDbObjectId>& a, const std::vector<AcDbObjectId>& b,
                       std::size_t most) {
    std::size_t at = 0;
    while (at < most && at < a.size() && at < b.size() &&
           a[a.size() - 1 - at] == b[b.size() - 1 - at])
        ++at;
    return at;
}

TEST(IdListHeads, ListsPartWhereAWalkOfTheirIdsFindsIt) {
    std::vector<std::max_align_t> stubs(400);
    const auto id = [&](std::size_t i) {
        return AcDbObjectId(reinterpret_cast<AcDbStub*>(&stubs[i]));
    };
    std::vector<AcDbObjectId> list;
    for (std::size_t i = 0; i < 300; ++i)
        list.push_back(id(i));
    struct Case {
        const char* name;
        std::size_t length;
        std::ptrdiff_t changed;
    };
    // The second list is the first's first `length` ids with the one at
    // `changed` replaced (none when negative).
    const Case cases[] = {
        {"equal", 300, -1},
        {"the first id changed", 300, 0},
        {"the last id changed", 300, 299},
        {"changed within the first block", 300, 10},
        {"changed past two blocks", 300, 150},
        {"changed at a block's bound", 300, 64},
        {"shorter, equal as far as it goes", 200, -1},
        {"shorter, changed past a block", 200, 130},
        {"empty", 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<AcDbObjectId> other(list.begin(), list.begin() + std::ptrdiff_t(c.length));
        if (c.changed >= 0)
            other[std::size_t(c.changed)] = id(399);
        EXPECT_EQ(commonHead(list.data(), list.size(), other.data(), other.size()),
                  walkedHead(list, other));
        EXPECT_EQ(commonHead(other.data(), other.size(), list.data(), list.size()),
                  walkedHead(list, other));
        for (const std::size_t most : {std::size_t{0}, std::size_t{70}, std::size_t{300}}) {
            EXPECT_EQ(commonTail(list.data(), list.size(), other.data(), other.size(), most),
                      walkedTail(list, other, most))
                << "at most " << most;
        }
    }
}

} // namespace
