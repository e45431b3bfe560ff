// Room for arrays filled a piece at a time: doubled when it must grow, and
// left alone while it suffices.
#include "core/ArrayGrowth.h"

#include "host/rx/AcArray.h"

#include <gtest/gtest.h>

namespace {

TEST(ArrayGrowth, MakesRoomByDoublingAndOnlyWhenItMustGrow) {
    struct Case {
        int length;
        int physical;
        int more;
        int expected;
    };
    const Case cases[] = {
        {0, 0, 1, 8},         // an empty array starts at a small room
        {0, 0, 20, 20},       // or at the piece, when that is larger
        {5, 8, 3, 8},         // the room suffices: it is left alone
        {8, 8, 1, 16},        // full: doubled
        {100, 100, 300, 400}, // a piece larger than the doubling gets its room
        {100, 120, 0, 120},   // nothing to add
        {100, 100, -5, 100},  // nor a negative count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " in " << c.physical << " + " << c.more);
        AcArray<int> array(c.physical);
        array.setLogicalLength(c.length);
        makeRoomFor(array, c.more);
        EXPECT_EQ(array.physicalLength(), c.expected);
        EXPECT_EQ(array.length(), c.length);
    }
}

TEST(ArrayGrowth, AnArrayFilledPieceByPieceIsMovedAFewTimesAndKeepsItsValues) {
    AcArray<int> array;
    int moves = 0;
    for (int piece = 0; piece < 10000; ++piece) {
        const int before = array.physicalLength();
        makeRoomFor(array, 3);
        moves += array.physicalLength() != before ? 1 : 0;
        for (int i = 0; i < 3; ++i)
            array.append(piece * 3 + i);
    }
    // 30,000 values, the room doubled from a few: fourteen moves. The
    // array's own step of 8 would have moved it at every third piece.
    EXPECT_LE(moves, 15);
    ASSERT_EQ(array.length(), 30000);
    for (int i = 0; i < array.length(); ++i)
        ASSERT_EQ(array[i], i);
}

} // namespace
