// The DXF memory filer: value types by group code, conversions and refusals,
// push-back, subclass markers, the end, and ids as entity names.
#include "host/db/DxfMemoryFiler.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbObject.h"
#include "tests/support/HostTestClasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Casts without a range check, so the tables below can name groups by plain number, including
// negative ones and ones expected to have no type.
AcDb::DxfCode code(int number) {
    return static_cast<AcDb::DxfCode>(number);
}

// Both ends of a row are inclusive, so a row such as {105, 105} checks a single group. Groups that
// no row covers, such as 103 or 150, are not asserted here; a change to their type would pass
// unnoticed.
TEST(DxfGroupCodes, ValueTypesFollowTheDocumentedRanges) {
    const struct {
        int first;
        int last;
        AcDb::DwgDataType type;
    } ranges[] = {
        {0, 9, AcDb::kDwgText},
        {10, 37, AcDb::kDwg3Real},
        {38, 59, AcDb::kDwgReal},
        {60, 79, AcDb::kDwgInt16},
        {80, 89, AcDb::kDwgNotRecognized},
        {90, 99, AcDb::kDwgInt32},
        {100, 102, AcDb::kDwgText},
        {105, 105, AcDb::kDwgHandle},
        {110, 139, AcDb::kDwg3Real},
        {140, 149, AcDb::kDwgReal},
        {160, 169, AcDb::kDwgInt64},
        {170, 179, AcDb::kDwgInt16},
        {210, 239, AcDb::kDwg3Real},
        {270, 279, AcDb::kDwgInt16},
        {280, 289, AcDb::kDwgInt8},
        {290, 299, AcDb::kDwgBool},
        {300, 309, AcDb::kDwgText},
        {310, 319, AcDb::kDwgBChunk},
        {330, 339, AcDb::kDwgSoftPointerId},
        {340, 349, AcDb::kDwgHardPointerId},
        {350, 359, AcDb::kDwgSoftOwnershipId},
        {360, 369, AcDb::kDwgHardOwnershipId},
        {370, 389, AcDb::kDwgInt16},
        {390, 399, AcDb::kDwgHandle},
        {400, 409, AcDb::kDwgInt16},
        {410, 419, AcDb::kDwgText},
        {420, 429, AcDb::kDwgInt32},
        {430, 439, AcDb::kDwgText},
        {440, 459, AcDb::kDwgInt32},
        {460, 469, AcDb::kDwgReal},
        {470, 479, AcDb::kDwgText},
        {480, 481, AcDb::kDwgHandle},
        {999, 999, AcDb::kDwgText},
        {1000, 1003, AcDb::kDwgText},
        {1004, 1004, AcDb::kDwgBChunk},
        {1005, 1005, AcDb::kDwgHandle},
        {1010, 1039, AcDb::kDwg3Real},
        {1040, 1059, AcDb::kDwgReal},
        {1060, 1070, AcDb::kDwgInt16},
        {1071, 1071, AcDb::kDwgInt32},
        {1072, 1100, AcDb::kDwgNotRecognized},
        {-5, -1, AcDb::kDwgNotRecognized},
    };
    // Walks every number of a row rather than just its ends, so {38, 59} makes 22 checks. The
    // message carries the group because the failing expression alone would not show which number
    // of the row differed.
    for (const auto& range : ranges)
        for (int number = range.first; number <= range.last; ++number)
            EXPECT_EQ(acdbGroupCodeToType(code(number)), range.type) << "group " << number;
}

// Each case makes one write and checks it three ways: the returned status, the status the filer
// keeps, and the item count. An accepted value is then read back, to show that it was stored in
// the type of its group code and not in the type of the writer that was called.
TEST(DxfMemoryFiler, WritersConvertToTheCodesTypeOrRefuse) {
    const struct {
        const char* what;
        // A plain function pointer is enough because the lambdas in this table capture nothing.
        Acad::ErrorStatus (*write)(AcDbDxfFiler&);
        Acad::ErrorStatus expected;
        short restype;
        double realValue; // what the stored item holds, read by its type
    } cases[] = {
        {"Boolean on 70", [](AcDbDxfFiler& f) { return f.writeBoolean(code(70), Adesk::kTrue); },
         Acad::eOk, 70, 1},
        {"UInt32 on 70", [](AcDbDxfFiler& f) { return f.writeUInt32(code(70), /*value=*/7); },
         Acad::eOk, 70, 7},
        {"Int16 on 280", [](AcDbDxfFiler& f) { return f.writeInt16(code(280), /*value=*/3); },
         Acad::eOk, 280, 3},
        {"Int32 on 40", [](AcDbDxfFiler& f) { return f.writeInt32(code(40), /*value=*/3); },
         Acad::eOk, 40, 3.0},
        {"Int16 on 290", [](AcDbDxfFiler& f) { return f.writeInt16(code(290), /*value=*/5); },
         Acad::eOk, 290, 1},
        {"Int16 on 90", [](AcDbDxfFiler& f) { return f.writeInt16(code(90), /*value=*/-2); },
         Acad::eOk, 90, -2},
        {"Double on 70", [](AcDbDxfFiler& f) { return f.writeDouble(code(70), /*value=*/1.5); },
         Acad::eInvalidDxfCode, 0, 0},
        {"String on 40", [](AcDbDxfFiler& f) { return f.writeString(code(40), L"x"); },
         Acad::eInvalidDxfCode, 0, 0},
        {"Point on 40", [](AcDbDxfFiler& f) { return f.writePoint3d(code(40), AcGePoint3d()); },
         Acad::eInvalidDxfCode, 0, 0},
        {"Int32 on 85", [](AcDbDxfFiler& f) { return f.writeInt32(code(85), /*value=*/1); },
         Acad::eInvalidDxfCode, 0, 0},
        {"Id on 70", [](AcDbDxfFiler& f) { return f.writeObjectId(code(70), AcDbObjectId()); },
         Acad::eInvalidDxfCode, 0, 0},
    };
    // The filer is made anew for each case, as a refused write leaves its error in filerStatus()
    // and would spoil the checks of the next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DxfMemoryFiler filer;
        EXPECT_EQ(c.write(filer), c.expected);
        EXPECT_EQ(filer.filerStatus(), c.expected);
        // A refused write must leave nothing behind, not even an empty item.
        EXPECT_EQ(filer.itemCount(), c.expected == Acad::eOk ? 1 : 0);
        // Refused cases have no item to read; their restype and realValue of 0 are placeholders.
        if (c.expected != Acad::eOk)
            continue;
        resbuf item{};
        // No rewind() is needed after the write: nothing has been read yet, so reading starts at
        // the first item.
        ASSERT_EQ(filer.readItem(&item), Acad::eOk);
        EXPECT_EQ(item.restype, c.restype);
        // The group code decides which member of the resval union is valid. The Int32 written on
        // 40 must be read from rreal as 3.0; reading rint there would give part of the bits of a
        // double.
        switch (acdbGroupCodeToType(code(item.restype))) {
        case AcDb::kDwgReal:
            EXPECT_EQ(item.resval.rreal, c.realValue);
            break;
        case AcDb::kDwgInt32:
            EXPECT_EQ(item.resval.rlong, c.realValue);
            break;
        // The 16-bit, 8-bit and Boolean codes all come back in rint. The 5 written on 290 is
        // expected as 1, so a Boolean code keeps only whether the value was nonzero.
        default:
            EXPECT_EQ(item.resval.rint, c.realValue);
            break;
        }
    }
}

// The reads below must follow the order of the writes exactly, since one resbuf is reused and each
// read replaces what it held. The statuses of the single calls are not looked at; the
// filerStatus() check at the end stands in for them.
TEST(DxfMemoryFiler, ItemsOfEveryKindReadBackInOrder) {
    DxfMemoryFiler filer;
    // The 197 bytes after the first three are zero, so the chunk comes back whole only if its
    // length is carried separately and no zero byte ends it.
    const char bytes[200] = {1, 2, 3};
    filer.writeString(AcDb::kDxfText, L"Stab \u00F8");
    filer.writePoint3d(AcDb::kDxfXCoord, AcGePoint3d(1, 2, 3));
    filer.writeVector3d(AcDb::kDxfNormalX, AcGeVector3d(0, 0, 1));
    filer.writeDouble(AcDb::kDxfReal, /*value=*/0.25);
    filer.writeInt16(AcDb::kDxfInt16, /*value=*/-5);
    filer.writeInt32(AcDb::kDxfInt32, /*value=*/100000);
    filer.writeInt64(AcDb::kDxfInt64, /*value=*/-5000000000LL);
    filer.writeInt8(AcDb::kDxfInt8, /*value=*/-3);
    filer.writeBool(AcDb::kDxfBool, /*value=*/true);
    filer.writeBytes(AcDb::kDxfBinaryChunk, bytes, sizeof bytes);
    filer.writeHandle(AcDb::kDxfHandle, AcDbHandle(0x4F));
    filer.rewind();

    resbuf item{};
    filer.readItem(&item);
    EXPECT_EQ(item.restype, 1);
    EXPECT_STREQ(item.resval.rstring, L"Stab \u00F8");
    filer.readItem(&item);
    // Index 2 is the Z coordinate, the last of the three, so the whole point has to have been
    // stored.
    EXPECT_EQ(item.resval.rpoint[2], 3);
    filer.readItem(&item);
    EXPECT_EQ(item.restype, 210);
    EXPECT_EQ(item.resval.rpoint[2], 1);
    filer.readItem(&item);
    EXPECT_EQ(item.resval.rreal, 0.25);
    filer.readItem(&item);
    EXPECT_EQ(item.resval.rint, -5);
    filer.readItem(&item);
    EXPECT_EQ(item.resval.rlong, 100000);
    filer.readItem(&item);
    // The value lies outside the 32-bit range, so a path through rlong would lose its upper bits.
    EXPECT_EQ(item.resval.mnInt64, -5000000000LL);
    filer.readItem(&item);
    // The sign of the 8-bit value has to survive the widening to rint; without sign extension -3
    // would read as 253.
    EXPECT_EQ(item.resval.rint, -3);
    filer.readItem(&item);
    EXPECT_EQ(item.resval.rint, 1);
    filer.readItem(&item);
    // This must be an ASSERT, as the comparison after it reads 200 bytes from the buffer.
    ASSERT_EQ(item.resval.rbinary.clen, 200);
    EXPECT_EQ(std::memcmp(item.resval.rbinary.buf, bytes, 200), 0);
    filer.readItem(&item);
    // A handle is given back as hexadecimal text without a prefix, so 0x4F becomes "4F".
    EXPECT_STREQ(item.resval.rstring, L"4F");
    // Asking for the end reads nothing, so the status stays eOk. Only an attempt to read beyond
    // the last item turns it into eEndOfFile.
    EXPECT_TRUE(filer.atEOF());
    EXPECT_EQ(filer.filerStatus(), Acad::eOk);
}

TEST(DxfMemoryFiler, ClearedFilerHoldsOnlyWhatIsWrittenAfter) {
    DxfMemoryFiler filer;
    // Enough text to fill more than one block of the filer's storage.
    const std::wstring longText(10000, L'x');
    // The first round fills a new filer, the next two refill it after clear(). The round number
    // goes into group 70, so an item left over from an earlier round would show as a wrong value.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        filer.writeString(code(1), longText.c_str());
        filer.writeString(code(2), L"name");
        const char chunk[] = {1, 2, 3};
        filer.writeBinaryChunk(code(310), {3, const_cast<char*>(chunk)});
        filer.writeInt16(code(70), static_cast<Adesk::Int16>(round));
        filer.rewind();
        resbuf item{};
        ASSERT_EQ(filer.readResBuf(&item), Acad::eOk);
        // Keeps the pointer of the first string across the next read, for the comparison that
        // follows it.
        const ACHAR* first = item.resval.rstring;
        ASSERT_EQ(filer.readResBuf(&item), Acad::eOk);
        EXPECT_STREQ(item.resval.rstring, L"name");
        // A value handed out stays valid while the filer is read on.
        EXPECT_EQ(std::wstring(first), longText);
        ASSERT_EQ(filer.readResBuf(&item), Acad::eOk);
        ASSERT_EQ(item.resval.rbinary.clen, 3);
        EXPECT_EQ(std::memcmp(item.resval.rbinary.buf, chunk, 3), 0);
        ASSERT_EQ(filer.readResBuf(&item), Acad::eOk);
        EXPECT_EQ(item.resval.rint, round);
        // Four items were written, so the fifth read meets the end and leaves that status on the
        // filer, which clear() then has to remove.
        EXPECT_EQ(filer.readResBuf(&item), Acad::eEndOfFile);
        EXPECT_EQ(filer.filerStatus(), Acad::eEndOfFile);
        filer.clear();
        EXPECT_EQ(filer.itemCount(), 0);
        EXPECT_EQ(filer.filerStatus(), Acad::eOk);
        EXPECT_TRUE(filer.atEOF());
    }
}

// The file writer refuses an object whose reals are not all finite by
// asking the filer it filed into; clear() starts a new object.
TEST(DxfMemoryFiler, NotesARealThatIsNotFiniteUntilCleared) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double max = std::numeric_limits<double>::max();
    const struct {
        const char* name;
        // These lambdas capture the limits above, so they need std::function where the conversion
        // table gets by with a function pointer.
        std::function<void(DxfMemoryFiler&)> write;
        bool nonFinite;
    } cases[] = {
        {"finite reals", [&](DxfMemoryFiler& f) { f.writeDouble(code(40), -max); }, false},
        {"a NaN real", [&](DxfMemoryFiler& f) { f.writeDouble(code(40), nan); }, true},
        {"an infinite Z",
         [&](DxfMemoryFiler& f) {
             f.writePoint3d(code(10), {0, 0, -inf});
         },
         true},
        {"a NaN 2D point",
         [&](DxfMemoryFiler& f) {
             f.writePoint2d(code(10), {nan, 0}, AcDbDxfFiler::kDfltPrec);
         },
         true},
        {"an infinite vector",
         [&](DxfMemoryFiler& f) {
             f.writeVector3d(code(210), {inf, 0, 1});
         },
         true},
        {"an integer on a real code", [&](DxfMemoryFiler& f) { f.writeInt32(code(40), 7); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DxfMemoryFiler filer;
        c.write(filer);
        // A finite real written afterwards must not reset the note: one bad value marks everything
        // filed since the last clear().
        filer.writeDouble(code(41), 1.5);
        EXPECT_EQ(filer.wroteNonFinite(), c.nonFinite);
        filer.clear();
        filer.writeDouble(code(40), 2.0);
        EXPECT_FALSE(filer.wroteNonFinite());
    }
}

TEST(DxfMemoryFiler, ReadingPastTheEndAnswersTheEndMarker) {
    DxfMemoryFiler filer;
    resbuf item{};
    EXPECT_EQ(filer.readItem(&item), Acad::eEndOfFile);
    EXPECT_EQ(item.restype, AcDb::kDxfEnd);
    EXPECT_EQ(filer.filerStatus(), Acad::eEndOfFile);
}

// After reading 1 and 2, the first push-back makes 2 the next item again. If the second one
// stepped back further, the next read would give 1.
TEST(DxfMemoryFiler, PushBackGivesBackExactlyTheLastItem) {
    DxfMemoryFiler filer;
    for (Adesk::Int16 value : {1, 2, 3})
        filer.writeInt16(AcDb::kDxfInt16, value);
    filer.rewind();
    resbuf item{};
    filer.readItem(&item);
    filer.readItem(&item);
    filer.pushBackItem();
    filer.pushBackItem();
    filer.readItem(&item);
    EXPECT_EQ(item.resval.rint, 2) << "a second push-back gives nothing more";
    filer.readItem(&item);
    EXPECT_EQ(item.resval.rint, 3);
}

// A failed match leaves the marker in place, so a caller can try several class names in turn; a
// successful match moves past it.
TEST(DxfMemoryFiler, SubclassMarkersAreConsumedOnlyWhenTheyMatch) {
    DxfMemoryFiler filer;
    filer.writeSubclassData(L"OmRcObject");
    filer.writeInt16(AcDb::kDxfInt16, /*value=*/23);
    filer.rewind();
    EXPECT_FALSE(filer.atSubclassData(L"OmRcEntity"));
    EXPECT_FALSE(filer.atSubclassData(L"omrcobject")) << "names compare exactly";
    EXPECT_TRUE(filer.atSubclassData(L"OmRcObject"));
    EXPECT_FALSE(filer.atSubclassData(L"OmRcObject"));
    resbuf item{};
    // Getting the 70 here shows that the failed match just before did not swallow an item that is
    // no marker.
    filer.readItem(&item);
    EXPECT_EQ(item.restype, 70);
    EXPECT_FALSE(filer.atSubclassData(L"OmRcObject")) << "at the end";
    EXPECT_EQ(filer.filerStatus(), Acad::eOk);
}

TEST(DxfMemoryFiler, EmbeddedObjectMarkerIsRecognised) {
    DxfMemoryFiler filer;
    filer.writeEmbeddedObjectStart();
    filer.rewind();
    EXPECT_TRUE(filer.atEmbeddedObjectStart());
    // The marker was the only item, so being at the end proves that the successful test consumed
    // it.
    EXPECT_TRUE(filer.atEOF());
}

TEST(DxfMemoryFiler, IdsTravelAsEntityNames) {
    AcDbDatabase db;
    const AcDbObjectId id = omrc::test::addClosed(db);

    DxfMemoryFiler filer(&db);
    filer.writeObjectId(AcDb::kDxfSoftPointerId, id);
    // A null id is a valid value: its entity name converts back with eOk, unlike the bogus names
    // of the next test, which give eInvalidInput.
    filer.writeObjectId(AcDb::kDxfHardOwnershipId, AcDbObjectId::kNull);
    filer.writeObjectId(AcDb::kDxfDimVarHandle, id);
    filer.rewind();
    resbuf item{};
    AcDbObjectId read;
    filer.readItem(&item);
    EXPECT_EQ(acdbGetObjectId(read, item.resval.rlname), Acad::eOk);
    EXPECT_EQ(read, id);
    filer.readItem(&item);
    EXPECT_EQ(acdbGetObjectId(read, item.resval.rlname), Acad::eOk);
    EXPECT_TRUE(read.isNull());
    filer.readItem(&item);
    EXPECT_EQ(AcDbHandle(item.resval.rstring), id.handle())
        << "an id on a handle code is its handle";
}

TEST(DxfMemoryFiler, BogusEntityNamesGiveTheNullId) {
    int notAStub = 0;
    ads_name stale = {0, 0};
    {
        // The name is taken while the database lives; the database is destroyed at the end of this
        // block, which leaves the name stale.
        AcDbDatabase gone;
        acdbGetAdsName(stale, gone.namedObjectsDictionaryId());
    }
    // In order: an arbitrary number, the address of real memory that holds something else, and the
    // name from the destroyed database.
    const ads_name bogus[] = {
        {12345, 0},
        {reinterpret_cast<Adesk::IntPtr>(&notAStub), 0},
        {stale[0], stale[1]},
    };
    for (const ads_name& name : bogus) {
        AcDbObjectId id;
        EXPECT_EQ(acdbGetObjectId(id, name), Acad::eInvalidInput);
        EXPECT_TRUE(id.isNull());
    }
}

TEST(DxfMemoryFiler, BinaryItemsHoldUpTo65535Bytes) {
    DxfMemoryFiler filer;
    std::vector<char> block(70000, 'x');
    EXPECT_EQ(filer.writeBytes(AcDb::kDxfBinaryChunk, block.data(), 65535), Acad::eOk);
    // A block that is too long is refused whole and not cut to fit, so the count stays at 1. In a
    // 16-bit length 70000 would wrap to 4464.
    EXPECT_EQ(filer.writeBytes(AcDb::kDxfBinaryChunk, block.data(), block.size()),
              Acad::eInvalidInput);
    EXPECT_EQ(filer.itemCount(), 1);
}

} // namespace
