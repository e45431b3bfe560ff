// The rules a DXF reader follows at a group it did not expect: pushed back
// for the next reader, the end of a record read in order, or the end of a
// record's keyed groups.
#include "core/DxfGroupReading.h"

#include "host/db/DxfMemoryFiler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Two different codes, so that either kind of group is foreign to a reader that wants the other.
constexpr auto kInt = AcDb::kDxfInt32;
constexpr auto kReal = AcDb::kDxfReal;

TEST(DxfGroupReading, AForeignGroupIsPushedBackForTheNextReader) {
    DxfMemoryFiler filer;
    filer.writeInt32(kInt, /*value=*/7);
    filer.writeDouble(kReal, /*value=*/2.5);
    // The filer is written and read through one position, so it goes back to the start before
    // reading.
    filer.rewind();

    Adesk::Int32 first = 0;
    // Starts at a value that is not in the stream, so that a field overwritten by the foreign
    // group would show.
    Adesk::Int32 second = 11;
    double real = 0.0;
    EXPECT_EQ(readOrPushBack(&filer, kInt, &first), Acad::eOk);
    // The next group is the real, not an integer. It goes back to the stream, so the read after
    // this one finds it, and the filer's own status stays eOk.
    EXPECT_EQ(readOrPushBack(&filer, kInt, &second), Acad::eUnexpectedDxfGroupPushedBack);
    EXPECT_EQ(second, 11) << "the field keeps its value";
    EXPECT_EQ(readOrPushBack(&filer, kReal, &real), Acad::eOk) << "the pushed-back group reads";
    EXPECT_EQ(real, 2.5);
    EXPECT_EQ(filer.filerStatus(), Acad::eOk);

    // Both groups are used up. Unlike a foreign group, the end of the stream also leaves the filer
    // itself in error.
    EXPECT_NE(readOrPushBack(&filer, kInt, &first), Acad::eOk) << "past the end";
    EXPECT_NE(filer.filerStatus(), Acad::eOk);
}

TEST(DxfGroupReading, TheFirstGroupOutOfPlaceEndsARecordReadInOrder) {
    DxfMemoryFiler filer;
    filer.writeInt32(kInt, /*value=*/2);
    filer.writeDouble(kReal, /*value=*/1.5); // where the second count belongs
    filer.writeInt32(kInt, /*value=*/9);
    filer.rewind();

    DxfFieldSequence in(&filer);
    Adesk::Int32 count = 0;
    Adesk::Int32 later = 0;
    EXPECT_TRUE(in.readCount(kInt, &count));
    EXPECT_EQ(count, 2);
    // The real stands where a count was asked for. The earlier 2 is replaced by 0, so a caller
    // that loops over the count does nothing.
    EXPECT_FALSE(in.readCount(kInt, &count));
    EXPECT_EQ(count, 0) << "a stopped reading gives no count";
    // A group with this code and the value 9 is still in the stream, yet the stopped sequence does
    // not reach for it.
    EXPECT_FALSE(in.read(kInt, &later)) << "nothing is read after the stop";
    EXPECT_EQ(later, 0);
    EXPECT_EQ(in.result(), Acad::eUnexpectedDxfGroup);

    in.fail(Acad::eInvalidInput);
    EXPECT_EQ(in.result(), Acad::eUnexpectedDxfGroup) << "the first failure is kept";
}

TEST(DxfGroupReading, ANegativeCountOrAnEndedStreamStopsTheReading) {
    struct Case {
        const char* name;
        std::vector<Adesk::Int32> groups;
        bool expectedOk;
        Adesk::Int32 expectedCount;
    };
    // A negative count fails but is still left in the caller's variable as -1, so callers must go
    // by the result and not by the number. A count of 0 is good and differs from a missing group
    // only in the result.
    const Case cases[] = {
        {"a count of none", {0}, true, 0},
        {"a negative count", {-1}, false, -1},
        {"no group at all", {}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DxfMemoryFiler filer;
        for (const Adesk::Int32 value : c.groups)
            filer.writeInt32(kInt, value);
        filer.rewind();
        DxfFieldSequence in(&filer);
        // Starts at 5, so each expected count can only come from the reading.
        Adesk::Int32 count = 5;
        EXPECT_EQ(in.readCount(kInt, &count), c.expectedOk);
        EXPECT_EQ(count, c.expectedCount);
        EXPECT_EQ(in.result() == Acad::eOk, c.expectedOk);
    }
}

TEST(DxfGroupReading, KeyedGroupsAreTakenUpToTheFirstForeignOne) {
    struct Case {
        const char* name;
        std::vector<Adesk::Int32> groups; // 1 is the record's own code, 2 another's
        // The most reads allowed, which may be more than there are groups.
        int reads;
        Acad::ErrorStatus expected;
        int taken;
        bool foreignLeft; // the foreign group waits for the next reader
    };
    // In the last case two reads take two of the three groups and no foreign one was met, so the
    // status is eUnexpectedDxfGroupPushedBack. The third group is left, but it is the record's
    // own, hence false in the last column.
    const Case cases[] = {
        {"a foreign group ends the data", {1, 1, 2}, 4, Acad::eOk, 2, true},
        {"the object's groups end", {1}, 4, Acad::eOk, 1, false},
        {"every read met the record's own",
         {1, 1, 1},
         2,
         Acad::eUnexpectedDxfGroupPushedBack,
         2,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DxfMemoryFiler filer;
        for (const Adesk::Int32 code : c.groups)
            filer.writeInt32(code == 1 ? AcDb::kDxfInt32 : AcDb::kDxfInt16, code);
        filer.rewind();
        int taken = 0;
        // Answering false marks the group as foreign: reading ends there and the group is given
        // back.
        const Acad::ErrorStatus es = readUntilForeign(&filer, c.reads, [&](const resbuf& item) {
            if (item.restype != AcDb::kDxfInt32)
                return false;
            ++taken;
            return true;
        });
        EXPECT_EQ(es, c.expected);
        EXPECT_EQ(taken, c.taken);
        resbuf next{};
        // The end is tested first so that a stream with nothing left is not read. In the first
        // case the group of code 2 must still be here after two were taken.
        const bool foreignLeft =
            !filer.atEOF() && filer.readItem(&next) == Acad::eOk && next.restype == AcDb::kDxfInt16;
        EXPECT_EQ(foreignLeft, c.foreignLeft);
    }
}

} // namespace
