// Stubs by handle: the table for handles near the others, the map for those
// far above, and the move from one to the other as the table grows.
#include "host/db/StubIndex.h"

#include "host/db/AcDbStub.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(StubIndex, FindsEveryStubUnderItsHandleWhereverItIsKept) {
    const struct {
        const char* what;
        std::vector<std::uint64_t> handles;
    } cases[] = {
        {"in order from 1", {1, 2, 3, 4, 5}},
        {"far above first, then the table grows over them",
         {1'000'000, 20'000, 1, 2, 15'000, 900'000}},
        {"the largest handles", {0xFFFFFFFFFFFFFFFDull, 7, 0x8000000000000000ull}},
    };
    for (const auto& c : cases) {
        std::vector<AcDbStub> stubs(c.handles.size());
        StubIndex index;
        for (size_t i = 0; i < c.handles.size(); ++i)
            EXPECT_TRUE(index.insert(c.handles[i], &stubs[i])) << c.what;
        // Enough stubs near the start that the table grows over some of the
        // far handles.
        std::vector<AcDbStub> filler(30'000);
        for (size_t i = 0; i < filler.size(); ++i)
            index.insert(100 + i, &filler[i]);
        for (size_t i = 0; i < c.handles.size(); ++i) {
            EXPECT_EQ(index.find(c.handles[i]), &stubs[i]) << c.what << ", handle " << c.handles[i];
            EXPECT_FALSE(index.insert(c.handles[i], &filler[0])) << c.what << ": a second stub";
            EXPECT_EQ(index.find(c.handles[i]), &stubs[i]) << c.what;
        }
        EXPECT_EQ(index.find(100 + filler.size() - 1), &filler.back()) << c.what;
        EXPECT_EQ(index.find(50), nullptr) << c.what;
        EXPECT_EQ(index.find(0xFFFFFFFFFFFFFFFEull), nullptr) << c.what;

        index.clear();
        EXPECT_EQ(index.find(c.handles[0]), nullptr) << c.what;
        EXPECT_TRUE(index.insert(c.handles[0], &stubs[0])) << c.what;
    }
}

} // namespace
