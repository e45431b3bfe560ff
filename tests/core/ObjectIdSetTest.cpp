// The one-table set of ids: every id added is found and refused a second
// time, no other id is found, through the table's growth and after it is
// given back.
#include "core/ObjectIdSet.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

class AcDbStub;

namespace {

/// Ids of stubs laid out a fixed stride apart, as a database's stubs are;
/// the set reads only their addresses.
struct StubIds {
    explicit StubIds(size_t count) : room(count) {}
    AcDbObjectId operator[](size_t i) {
        return AcDbObjectId(reinterpret_cast<AcDbStub*>(&room[i]));
    }
    std::vector<std::max_align_t> room;
};

TEST(ObjectIdSet, FindsEveryIdAddedOnceAndNoOther) {
    // Sizes about the smallest table, across a growth, and of thousands, with
    // and without room made first.
    for (const size_t count : {size_t{1}, size_t{8}, size_t{9}, size_t{1000}, size_t{20000}}) {
        for (const bool reserved : {false, true}) {
            SCOPED_TRACE(testing::Message() << count << (reserved ? " reserved" : " grown"));
            StubIds stubs(2 * count);
            ObjectIdSet set;
            if (reserved)
                set.reserve(count);
            // Every other stub, so that neighbours left out lie between those in.
            for (size_t i = 0; i < 2 * count; i += 2)
                ASSERT_TRUE(set.insert(stubs[i])) << i;
            for (size_t i = 0; i < 2 * count; i += 2)
                ASSERT_FALSE(set.insert(stubs[i])) << i;
            EXPECT_EQ(set.size(), count);
            for (size_t i = 0; i < 2 * count; ++i)
                ASSERT_EQ(set.contains(stubs[i]), i % 2 == 0) << i;
            EXPECT_FALSE(set.contains(AcDbObjectId()));
        }
    }
}

TEST(ObjectIdSet, RefusesTheNullIdAndServesAgainOnceReleased) {
    StubIds stubs(100);
    ObjectIdSet set;
    EXPECT_FALSE(set.contains(stubs[0]));
    EXPECT_FALSE(set.insert(AcDbObjectId()));
    EXPECT_EQ(set.size(), 0u);
    for (size_t i = 0; i < 100; ++i)
        set.insert(stubs[i]);
    set.release();
    EXPECT_EQ(set.size(), 0u);
    EXPECT_FALSE(set.contains(stubs[5]));
    EXPECT_TRUE(set.insert(stubs[5]));
    EXPECT_FALSE(set.insert(stubs[5]));
    EXPECT_TRUE(set.contains(stubs[5]));
    EXPECT_EQ(set.size(), 1u);
}

} // namespace
