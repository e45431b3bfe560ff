// A recorded array's span of changes, which a check of its elements in order
// reads in place of the whole array.
#include "core/RecordedArray.h"

#include "host/db/AcDbDictionary.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>

namespace {

// Inserts and removals mixed at random after the array was marked: a check
// read over the span alone must see every element put in and every pair of
// neighbours that was not one at the mark, as a check of the whole array
// does. Each element is a number of its own, so that an element and a pair
// are new exactly when the mark did not see them.
TEST(RecordedArrayTest, TheChangedSpanHoldsEveryElementPutInAndEveryPairMadeSince) {
    std::mt19937 random(20261218);
    const auto below = [&random](int bound) {
        return std::uniform_int_distribution<int>(0, bound - 1)(random);
    };
    for (int round = 0; round < 2000; ++round) {
        AcDbDictionary owner;
        RecordedArray<int> array(&owner, &AcDbDictionary::desc);
        int next = 0;
        const int start = below(10);
        for (int i = 0; i < start; ++i)
            array.append(next++);
        // Some arrays are never marked: every element is then new.
        const bool marked = below(4) != 0;
        std::set<int> seen;
        std::set<std::pair<int, int>> pairsSeen;
        if (marked) {
            array.markUnchanged();
            for (int i = 0; i < array.length(); ++i) {
                seen.insert(array[i]);
                if (i > 0)
                    pairsSeen.emplace(array[i - 1], array[i]);
            }
        }
        const int changes = 1 + below(6);
        for (int change = 0; change < changes; ++change) {
            if (array.length() > 0 && below(2) == 0)
                array.removeAt(below(array.length()));
            else
                array.insertAt(below(array.length() + 1), next++);
        }
        const RecordedArray<int>::Span span = array.changedSpan();
        SCOPED_TRACE(::testing::Message() << "round " << round << ", span " << span.from << " to "
                                          << span.to << " of " << array.length());
        EXPECT_LE(0, span.from);
        EXPECT_LE(span.to, array.length());
        for (int i = 0; i < array.length(); ++i) {
            const bool isNew = !seen.contains(array[i]) ||
                               (i > 0 && !pairsSeen.contains({array[i - 1], array[i]}));
            if (isNew)
                EXPECT_TRUE(span.from <= i && i < span.to) << "position " << i;
        }
    }
}

} // namespace
