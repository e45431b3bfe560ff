// The binary memory filer: the byte form of each value, round trips, the
// sticky failure at the end, seeking, and ids as handles.
#include "host/db/DwgMemoryFiler.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbObject.h"
#include "host/db/DirectDwgFiler.h"
#include "host/db/DrawingFileAccess.h"
#include "host/db/HostFiling.h"
#include "host/rx/Utf16Text.h"
#include "tests/support/HostTestClasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using Bytes = std::vector<Adesk::UInt8>;

// Each case writes one value to a fresh filer and compares the whole buffer, so a wrong width,
// padding or an extra length shows as clearly as a wrong value.
TEST(DwgMemoryFiler, ValuesTakeTheirOwnLittleEndianWidth) {
    const struct {
        const char* what;
        // A plain function pointer is enough here because none of the lambdas in the table
        // captures anything.
        void (*write)(DwgMemoryFiler&);
        // The bytes are spelled out by hand rather than computed. The text "A" plus U+1F600 is one
        // unit and a surrogate pair, so its four-byte count is 3; 0xD83D goes out as 3D D8, and no
        // terminator follows.
        Bytes expected;
    } cases[] = {
        {"Int8", [](DwgMemoryFiler& f) { f.writeInt8(-2); }, {0xFE}},
        {"UInt16", [](DwgMemoryFiler& f) { f.writeUInt16(0x0102); }, {0x02, 0x01}},
        {"Int32", [](DwgMemoryFiler& f) { f.writeInt32(0x01020304); }, {0x04, 0x03, 0x02, 0x01}},
        {"Boolean as 0 or 1", [](DwgMemoryFiler& f) { f.writeBoolean(5); }, {1, 0, 0, 0}},
        {"bool is one byte", [](DwgMemoryFiler& f) { f.writeBool(true); }, {1}},
        {"Double", [](DwgMemoryFiler& f) { f.writeDouble(1.0); }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"String counts UTF-16 units",
         [](DwgMemoryFiler& f) { f.writeString(L"A\U0001F600"); },
         {3, 0, 0, 0, 0x41, 0, 0x3D, 0xD8, 0x00, 0xDE}},
        {"null String is empty", [](DwgMemoryFiler& f) { f.writeString(nullptr); }, {0, 0, 0, 0}},
        {"Handle",
         [](DwgMemoryFiler& f) { f.writeAcDbHandle(AcDbHandle(0x4D)); },
         {0x4D, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        DwgMemoryFiler filer;
        c.write(filer);
        EXPECT_EQ(filer.bytes(), c.expected) << c.what;
    }
}

// The form of a text is checked four ways: written through the filer, written through the direct
// cursor, read by readString and read into a std::wstring. All must agree with the units that
// toUtf16 gives.
TEST(DwgMemoryFiler, TextsTravelAsTheirUtf16Units) {
    const std::wstring texts[] = {
        L"",
        L"Pos. 12",
        L"\u00C8\u0161ko \u0148",            // single-byte page letters
        L"\u9244\u7B4B",                     // CJK
        L"\U0001F600 and \U00010400",        // beyond the BMP: surrogate pairs
        L"\uE000\uFFFD",                     // just above the surrogates
        std::wstring(200, L'x') + L"\u00E9", // longer than one run of units
    };
    for (const std::wstring& text : texts) {
        DwgMemoryFiler filer;
        filer.writeString(text.c_str());
        const std::u16string units = toUtf16(text);
        // Four bytes of count, then two per unit: "Pos. 12" has 7 units and so takes 18 bytes,
        // while the empty text takes the 4 bytes of its count alone.
        Bytes expected(4 + units.size() * 2);
        const auto count = static_cast<Adesk::UInt32>(units.size());
        std::memcpy(expected.data(), &count, 4);
        std::memcpy(expected.data() + 4, units.data(), units.size() * 2);
        EXPECT_EQ(filer.bytes(), expected);
        // The direct cursor puts a text where the buffer has room for it and
        // leaves the rest to the filer: the same bytes either way.
        for (const size_t room : {size_t{0}, size_t{16}, size_t{1024}}) {
            // A fresh filer for each size makes the reserved room the only difference. With 16
            // bytes asked for, the empty text needs 4 and fits, while "Pos. 12" needs 18.
            DwgMemoryFiler direct;
            direct.reserve(room);
            // The lambda takes auto& because fileDwgFields may pass either the direct cursor or
            // the filer itself, and the same field code has to compile for both.
            db::fileDwgFields(&direct, [&](auto& out) { out.writeString(text.c_str()); });
            EXPECT_EQ(direct.bytes(), expected) << "written directly with room for " << room;
        }

        // Reading and writing share one position, which stands at the end after the write, so it
        // has to go back before anything can be read.
        filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
        ACHAR* read = nullptr;
        EXPECT_EQ(filer.readString(&read), Acad::eOk);
        // This has to be an ASSERT: building a std::wstring from a null pointer in the next check
        // would be undefined.
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(std::wstring(read), text);
        // readString hands over an array that the caller must release with delete[].
        delete[] read;

        filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
        // The string starts with other text, so a reader that appended to it or left it alone
        // would be noticed, above all for the empty text.
        std::wstring direct = L"a text read before";
        db::fileDwgFields(&filer, [&](auto& in) { db::readTextFrom(in, direct); });
        EXPECT_EQ(direct, text) << "read through the direct cursor";
    }
}

// The direct cursor reads a text into the object's own string; whatever the
// bytes hold, it gets what readString gives, with the same status and
// position afterwards.
TEST(DwgMemoryFiler, ATextReadDirectlyIsWhatReadStringGives) {
    // Builds a stream whose count is given apart from the text, so the two can disagree: two units
    // with a count of 3 promise more than the stream holds, and four with a count of 2 leave a
    // rest.
    const auto units = [](std::u16string text, Adesk::UInt32 count) {
        Bytes bytes(4 + text.size() * 2);
        std::memcpy(bytes.data(), &count, 4);
        std::memcpy(bytes.data() + 4, text.data(), text.size() * 2);
        return bytes;
    };
    // The literal with the surrogate pair is split before "b", which would otherwise be taken as
    // another hex digit of the escape. The text with a null unit is built with an explicit length
    // of 5, as the constructor without one would stop after "ab".
    const struct {
        const char* what;
        Bytes bytes;
        bool failedBefore;
    } cases[] = {
        {"plain", units(u"Pos. 7", 6), false},
        {"a surrogate pair",
         units(u"a\xD83D\xDE00"
               u"b",
               4),
         false},
        {"a lone surrogate", units(u"a\xDC00", 2), false},
        {"a null unit ends the text", units(std::u16string(u"ab\0cd", 5), 5), false},
        {"units after the count are not taken", units(u"abcd", 2), false},
        {"a count beyond the end", units(u"ab", 3), false},
        {"no count", Bytes{1, 0}, false},
        {"a stream failed before", units(u"ab", 2), true},
    };
    // readString runs first and sets the standard for text, status and position; the direct cursor
    // then has to match it on the same bytes. No result is written into the table, so only
    // agreement is tested here.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DwgMemoryFiler filer;
        filer.lendBytes(c.bytes);
        if (c.failedBefore)
            filer.setFilerStatus(Acad::eEndOfFile);
        ACHAR* read = nullptr;
        const Acad::ErrorStatus expectedStatus = filer.readString(&read);
        const std::unique_ptr<ACHAR[]> owned(read);
        // readString can answer with a null pointer, which a std::wstring cannot express, so null
        // counts as the empty text in the comparison.
        const std::wstring expected = read != nullptr ? read : L"";
        const Adesk::Int64 expectedEnd = filer.tell();

        // Lending the bytes again puts the position back to the start and clears the status the
        // first read may have left. The failure set beforehand therefore has to be set a second
        // time.
        filer.lendBytes(c.bytes);
        if (c.failedBefore)
            filer.setFilerStatus(Acad::eEndOfFile);
        std::wstring direct = L"a text read before";
        const Acad::ErrorStatus status =
            db::fileDwgFields(&filer, [&](auto& in) { db::readTextFrom(in, direct); });
        EXPECT_EQ(direct, expected);
        EXPECT_EQ(status, expectedStatus);
        EXPECT_EQ(filer.tell(), expectedEnd);
    }
}

// The stream carries no type marks, so the reads have to follow the writes in the same order and
// with the same types. Many of the values lie outside the range of the signed or narrower type, so
// a wrong width or sign would change them.
TEST(DwgMemoryFiler, EveryValueReadsBackAsWritten) {
    DwgMemoryFiler filer;
    const char chunkBytes[] = {1, 2, 3};
    const Adesk::UInt8 raw[] = {9, 8, 7, 6};
    int addressTarget = 0;
    filer.writeInt8(-100);
    filer.writeUInt8(200);
    filer.writeInt16(-30000);
    filer.writeUInt16(60000);
    filer.writeInt32(-2000000000);
    filer.writeUInt32(4000000000u);
    filer.writeInt64(-9000000000000000000LL);
    filer.writeUInt64(18000000000000000000ULL);
    // The one value that does not come back as it was given: -7 is written as the truth value 1,
    // as the check on it below expects.
    filer.writeBoolean(-7);
    filer.writeBool(true);
    filer.writeDouble(-0.125);
    filer.writePoint2d(AcGePoint2d(1, 2));
    filer.writePoint3d(AcGePoint3d(3, 4, 5));
    filer.writeVector2d(AcGeVector2d(6, 7));
    filer.writeVector3d(AcGeVector3d(8, 9, 10));
    filer.writeString(L"Stab \u00F8 12 \U0001F600");
    // ads_binary holds a pointer to non-const char, hence the cast; the chunk is only read from
    // here.
    filer.writeBinaryChunk(ads_binary{3, const_cast<char*>(chunkBytes)});
    filer.writeAcDbHandle(AcDbHandle(0xABCDEF));
    // The pointer value itself travels, so what is read back means something only within the same
    // process.
    filer.writeAddress(&addressTarget);
    filer.writeBytes(raw, sizeof raw);
    ASSERT_EQ(filer.seek(0, AcDb::kSeekFromStart), Acad::eOk);

    Adesk::Int8 i8 = 0;
    Adesk::UInt8 u8 = 0;
    Adesk::Int16 i16 = 0;
    Adesk::UInt16 u16 = 0;
    Adesk::Int32 i32 = 0;
    Adesk::UInt32 u32 = 0;
    Adesk::Int64 i64 = 0;
    Adesk::UInt64 u64 = 0;
    Adesk::Boolean boolean = 0;
    bool flag = false;
    double real = 0;
    AcGePoint2d p2;
    AcGePoint3d p3;
    AcGeVector2d v2;
    AcGeVector3d v3;
    ACHAR* text = nullptr;
    ads_binary chunk{};
    AcDbHandle handle;
    void* address = nullptr;
    Adesk::UInt8 rawBack[4] = {};
    // The results of the single reads are not looked at. A failed read leaves its status standing
    // and makes the later reads fail too, so the one check of filerStatus after them covers them
    // all.
    filer.readInt8(&i8);
    filer.readUInt8(&u8);
    filer.readInt16(&i16);
    filer.readUInt16(&u16);
    filer.readInt32(&i32);
    filer.readUInt32(&u32);
    filer.readInt64(&i64);
    filer.readUInt64(&u64);
    filer.readBoolean(&boolean);
    filer.readBool(&flag);
    filer.readDouble(&real);
    filer.readPoint2d(&p2);
    filer.readPoint3d(&p3);
    filer.readVector2d(&v2);
    filer.readVector3d(&v3);
    filer.readString(&text);
    filer.readBinaryChunk(&chunk);
    filer.readAcDbHandle(&handle);
    filer.readAddress(&address);
    filer.readBytes(rawBack, sizeof rawBack);
    // The text and the chunk belong to the caller. They are taken over before the checks because
    // an ASSERT below may leave the test early.
    std::unique_ptr<ACHAR[]> ownedText(text);
    std::unique_ptr<char[]> ownedChunk(chunk.buf);

    EXPECT_EQ(filer.filerStatus(), Acad::eOk);
    // The position at the end of the bytes shows that the reads together took exactly what the
    // writes produced.
    EXPECT_EQ(filer.tell(), static_cast<Adesk::Int64>(filer.bytes().size()));
    EXPECT_EQ(i8, -100);
    EXPECT_EQ(u8, 200);
    EXPECT_EQ(i16, -30000);
    EXPECT_EQ(u16, 60000);
    EXPECT_EQ(i32, -2000000000);
    EXPECT_EQ(u32, 4000000000u);
    EXPECT_EQ(i64, -9000000000000000000LL);
    EXPECT_EQ(u64, 18000000000000000000ULL);
    EXPECT_EQ(boolean, 1) << "a truth value reads as 0 or 1";
    EXPECT_TRUE(flag);
    EXPECT_EQ(real, -0.125);
    EXPECT_EQ(p2.x, 1);
    EXPECT_EQ(p2.y, 2);
    EXPECT_EQ(p3.z, 5);
    EXPECT_EQ(v2.y, 7);
    EXPECT_EQ(v3.x, 8);
    EXPECT_EQ(v3.z, 10);
    EXPECT_STREQ(text, L"Stab \u00F8 12 \U0001F600");
    // The length must be certain before memcmp looks at three bytes of the buffer.
    ASSERT_EQ(chunk.clen, 3);
    EXPECT_EQ(std::memcmp(chunk.buf, chunkBytes, 3), 0);
    EXPECT_EQ(handle, AcDbHandle(0xABCDEF));
    EXPECT_EQ(address, &addressTarget);
    EXPECT_EQ(std::memcmp(rawBack, raw, 4), 0);
}

// The stream holds 2 + 4 bytes. After the Int16 the position is 2, and asking for 8 bytes there
// fails although the stream is not yet used up.
TEST(DwgMemoryFiler, AFailedReadStaysFailedAndLaterReadsYieldZero) {
    DwgMemoryFiler filer;
    filer.writeInt16(7);
    filer.writeInt32(42);
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    Adesk::Int16 first = 0;
    // Starting at -1 makes the zero that a failed read stores visible.
    Adesk::Int64 tooWide = -1;
    filer.readInt16(&first);
    EXPECT_EQ(filer.readInt64(&tooWide), Acad::eEndOfFile) << "4 bytes left, 8 asked";
    EXPECT_EQ(tooWide, 0);
    EXPECT_EQ(filer.tell(), 2) << "a failed read takes nothing";

    Adesk::Int32 afterwards = -1;
    EXPECT_EQ(filer.readInt32(&afterwards), Acad::eEndOfFile)
        << "the data is there, but the filer has failed";
    EXPECT_EQ(afterwards, 0);
    // The pointer starts at a local array, so finding it null afterwards proves that readString
    // stored to it even though the filer had already failed.
    ACHAR untouched[] = L"untouched";
    ACHAR* text = untouched;
    filer.readString(&text);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(filer.filerStatus(), Acad::eEndOfFile);

    // Resetting clears the status and leaves the position at 2, so the next read gets the Int32
    // that was refused before.
    filer.resetFilerStatus();
    EXPECT_EQ(filer.readInt32(&afterwards), Acad::eOk);
    EXPECT_EQ(afterwards, 42);
}

// The container writer refuses an object whose reals are not all finite,
// and its reader a record holding one, by asking the filer after each
// object; clear() and lendBytes() start the next one. The reads are taken
// through the filer and through the direct cursor the classes' fields use.
TEST(DwgMemoryFiler, NotesARealThatIsNotFiniteUntilCleared) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // These readers are generic so that one body serves both DwgMemoryFiler and DirectDwgFiler.
    // The values they read are dropped, since only the note of a non-finite real matters here.
    const auto readDouble = [](auto& f) {
        double value = 0;
        f.readDouble(&value);
    };
    const auto readPoint3d = [](auto& f) {
        AcGePoint3d value;
        f.readPoint3d(&value);
    };
    const auto readPoint2d = [](auto& f) {
        AcGePoint2d value;
        f.readPoint2d(&value);
    };
    const auto readVector3d = [](auto& f) {
        AcGeVector3d value;
        f.readVector3d(&value);
    };
    // Takes the eight bytes of a UInt64 as two halves. They hold the bits of a NaN, but nothing
    // reads them as a real, so no note may be made: it depends on the type being filed and not on
    // the bits.
    const auto readTwoUInt32 = [](auto& f) {
        Adesk::UInt32 low = 0, high = 0;
        f.readUInt32(&low);
        f.readUInt32(&high);
    };
    using Read = std::function<void(DwgMemoryFiler&)>;
    using DirectRead = std::function<void(DirectDwgFiler&)>;
    const struct {
        const char* name;
        std::function<void(DwgMemoryFiler&)> write;
        Read read;
        DirectRead directRead;
        // Expected alike after writing, after reading through the filer and after reading through
        // the direct cursor.
        bool nonFinite;
    } cases[] = {
        {"finite reals", [](DwgMemoryFiler& f) { f.writeDouble(-1e308); }, readDouble, readDouble,
         false},
        {"a NaN real", [&](DwgMemoryFiler& f) { f.writeDouble(nan); }, readDouble, readDouble,
         true},
        {"an infinite Z",
         [&](DwgMemoryFiler& f) {
             f.writePoint3d({0, 0, -inf});
         },
         readPoint3d, readPoint3d, true},
        {"a NaN 2D point",
         [&](DwgMemoryFiler& f) {
             f.writePoint2d({nan, 0});
         },
         readPoint2d, readPoint2d, true},
        {"an infinite vector",
         [&](DwgMemoryFiler& f) {
             f.writeVector3d({inf, 0, 1});
         },
         readVector3d, readVector3d, true},
        {"NaN bits as an integer", [](DwgMemoryFiler& f) { f.writeUInt64(0x7FF8000000000000); },
         readTwoUInt32, readTwoUInt32, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DwgMemoryFiler filer;
        c.write(filer);
        // A finite real follows the one under test, to show that a good value does not take back
        // the note of a bad one.
        filer.writeDouble(1.5);
        EXPECT_EQ(filer.metNonFinite(), c.nonFinite);
        // A copy is needed because clear() empties the filer just after. It is declared before the
        // reader, so it outlives the filer it is lent to.
        const Bytes written = filer.bytes();
        filer.clear();
        filer.writeDouble(2.0);
        EXPECT_FALSE(filer.metNonFinite());

        DwgMemoryFiler reader;
        reader.lendBytes(written);
        c.read(reader);
        readDouble(reader);
        EXPECT_EQ(reader.metNonFinite(), c.nonFinite) << "read through the filer";
        // Lending the same bytes again must both rewind the stream and drop the note of the first
        // pass; otherwise the second pass would prove nothing.
        reader.lendBytes(written);
        EXPECT_FALSE(reader.metNonFinite());
        db::fileDwgFields(&reader, [&](auto& fields) {
            // The lambda is compiled for each kind of filer that fileDwgFields can pass, while
            // directRead accepts only a DirectDwgFiler, so the other branch has to be discarded at
            // compile time. Taking it at run time fails the test.
            if constexpr (std::is_same_v<std::decay_t<decltype(fields)>, DirectDwgFiler>)
                c.directRead(fields);
            else
                ADD_FAILURE() << "a memory filer is read directly";
        });
        EXPECT_EQ(reader.metNonFinite(), c.nonFinite) << "read through the direct cursor";
    }
}

// The read returns the very status that was set, not eEndOfFile, although the four bytes it needs
// are there. Like any failed read it stores zero in place of the -1.
TEST(DwgMemoryFiler, AStatusSetByTheCallerAlsoStopsReading) {
    DwgMemoryFiler filer;
    filer.writeInt32(5);
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    filer.setFilerStatus(Acad::eNewerDataVersion);
    Adesk::Int32 value = -1;
    EXPECT_EQ(filer.readInt32(&value), Acad::eNewerDataVersion);
    EXPECT_EQ(value, 0);
}

TEST(DwgMemoryFiler, CountsLargerThanTheStreamAreDamageNotAllocations) {
    for (bool chunk : {false, true}) {
        DwgMemoryFiler filer;
        // As an unsigned count this claims 4,294,967,280 units or bytes, while only the four bytes
        // of the next value follow. The read has to compare the two before it asks for memory.
        filer.writeUInt32(0xFFFFFFF0u);
        filer.writeInt32(1);
        filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
        if (chunk) {
            // The length starts at 7 so that the zero expected after the failure must have been
            // stored by the read.
            ads_binary value{7, nullptr};
            EXPECT_EQ(filer.readBinaryChunk(&value), Acad::eEndOfFile);
            EXPECT_EQ(value.buf, nullptr);
            EXPECT_EQ(value.clen, 0);
        } else {
            ACHAR* text = nullptr;
            EXPECT_EQ(filer.readString(&text), Acad::eEndOfFile);
            EXPECT_EQ(text, nullptr);
        }
    }
}

// A chunk is checked against the bytes after it: one at the start of its
// stream, longer than the position it is read at, was refused.
TEST(DwgMemoryFiler, AChunkReadsBackWhereverItStands) {
    const char bytes[] = "chunk of twenty bytes";
    // The 20 bytes of the chunk are longer than a position of 0 or 1 and shorter than one of 64,
    // so both sides of that comparison are covered.
    for (int before : {0, 1, 64}) {
        SCOPED_TRACE(before);
        DwgMemoryFiler filer;
        for (int i = 0; i < before; ++i)
            filer.writeUInt8(0);
        filer.writeBinaryChunk(ads_binary{20, const_cast<char*>(bytes)});
        filer.seek(before, AcDb::kSeekFromStart);
        ads_binary chunk{0, nullptr};
        ASSERT_EQ(filer.readBinaryChunk(&chunk), Acad::eOk);
        // Ownership is taken before the length is asserted, so the buffer is released even if that
        // check ends the test.
        const std::unique_ptr<char[]> owned(chunk.buf);
        ASSERT_EQ(chunk.clen, 20);
        EXPECT_EQ(std::memcmp(chunk.buf, bytes, 20), 0);
        EXPECT_EQ(filer.unread(), 0u);
    }
}

// With ten bytes the positions 0 to 10 are allowed, the end itself included. From 5, a step of -5
// reaches 0 and one of -6 is refused; from the end, -4 gives 6 and +1 is refused. The method 3 is
// none of the three known ones.
TEST(DwgMemoryFiler, SeekMovesWithinTheStreamOnly) {
    DwgMemoryFiler filer;
    filer.writeBytes("0123456789", /*count=*/10);
    const struct {
        Adesk::Int64 start;
        Adesk::Int64 offset;
        int method;
        Acad::ErrorStatus expected;
        Adesk::Int64 position;
    } cases[] = {
        {5, 0, AcDb::kSeekFromStart, Acad::eOk, 0},
        {5, 2, AcDb::kSeekFromCurrent, Acad::eOk, 7},
        {5, -5, AcDb::kSeekFromCurrent, Acad::eOk, 0},
        {5, 0, AcDb::kSeekFromEnd, Acad::eOk, 10},
        {5, -4, AcDb::kSeekFromEnd, Acad::eOk, 6},
        {5, 11, AcDb::kSeekFromStart, Acad::eInvalidInput, 5},
        {5, -6, AcDb::kSeekFromCurrent, Acad::eInvalidInput, 5},
        {5, 1, AcDb::kSeekFromEnd, Acad::eInvalidInput, 5},
        {5, 0, 3, Acad::eInvalidInput, 5},
    };
    for (const auto& c : cases) {
        // Each case starts again from its own position, so a refused seek can be seen to leave the
        // position where it was.
        filer.seek(c.start, AcDb::kSeekFromStart);
        EXPECT_EQ(filer.seek(c.offset, c.method), c.expected) << c.offset << " from " << c.method;
        EXPECT_EQ(filer.tell(), c.position);
    }
    EXPECT_EQ(filer.filerStatus(), Acad::eOk) << "a refused seek is no stream failure";
}

// The two bytes of the Int16 replace the low half of the first Int32 and nothing is inserted or
// cut off: the stream stays 8 bytes long and the second value is untouched.
TEST(DwgMemoryFiler, WritingInsideTheStreamOverwrites) {
    DwgMemoryFiler filer;
    filer.writeInt32(1);
    filer.writeInt32(2);
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    filer.writeInt16(-1);
    EXPECT_EQ(filer.bytes(), (Bytes{0xFF, 0xFF, 0, 0, 2, 0, 0, 0}));
}

TEST(DwgMemoryFiler, IdsTravelAsHandlesAndComeBackInTheFilersDatabase) {
    AcDbDatabase db;
    AcDbDatabase other;
    // Both databases exist before the object is added, and only this one gets it, so its handle
    // finds nothing in the other.
    const AcDbObjectId id = omrc::test::addClosed(db);

    DwgMemoryFiler filer(&db);
    filer.writeHardPointerId(id);
    filer.writeSoftOwnershipId(AcDbObjectId::kNull);
    Bytes handleBytes(8, 0);
    const Adesk::UInt64 handle = id.handle().asUInt64();
    std::memcpy(handleBytes.data(), &handle, 8);
    // Only the first eight bytes are compared, as the null id written second follows them. The
    // expected bytes are copied from an integer in memory, which assumes a little-endian machine.
    EXPECT_EQ(Bytes(filer.bytes().begin(), filer.bytes().begin() + 8), handleBytes);

    const struct {
        AcDbDatabase* readingDb;
        AcDbObjectId expected;
    } cases[] = {{&db, id}, {&other, AcDbObjectId::kNull}, {nullptr, AcDbObjectId::kNull}};
    for (const auto& c : cases) {
        DwgMemoryFiler reader(c.readingDb);
        reader.setBytes(filer.bytes());
        // Both ids start as a valid id, so a null result must have been stored by the read and
        // cannot be a leftover.
        AcDbHardPointerId first = id;
        AcDbSoftOwnershipId second = id;
        reader.readHardPointerId(&first);
        reader.readSoftOwnershipId(&second);
        EXPECT_EQ(first, c.expected);
        EXPECT_TRUE(second.isNull());
        EXPECT_EQ(reader.filerStatus(), Acad::eOk) << "an unknown handle is no damage";

        reader.seek(/*offset=*/0, AcDb::kSeekFromStart);
        AcDbHardPointerId direct = id;
        AcDbSoftOwnershipId directSecond = id;
        // The same two fields are read again on the direct cursor, whose result fileDwgFields
        // returns as a status. A handle that is not found gives a null id there too and still
        // counts as success.
        EXPECT_EQ(db::fileDwgFields(&reader,
                                    [&](auto& in) {
                                        in.readHardPointerId(&direct);
                                        in.readSoftOwnershipId(&directSecond);
                                    }),
                  Acad::eOk);
        EXPECT_EQ(direct, c.expected) << "read through the direct cursor";
        EXPECT_TRUE(directSecond.isNull());
    }
}

// The direct cursor writes a list of owned ids with its count filled in
// after the ids: the same bytes as through the filer interface (which a
// subclass takes), wherever in the stream the list starts and whatever room
// the buffer has for it.
TEST(DwgMemoryFiler, OwnedIdsWrittenDirectlyAreWhatTheInterfaceWrites) {
    // Adds nothing but its own type, which is what makes the filing functions go through the
    // interface instead of the direct cursor.
    struct InterfaceFiler : DwgMemoryFiler {
        using DwgMemoryFiler::DwgMemoryFiler;
    };
    AcDbDatabase db;
    std::vector<AcDbObjectId> ids;
    for (int i = 0; i < 40; ++i)
        ids.push_back(omrc::test::addClosed(db));
    // The first, a middle and the last object are erased, so that skipped ids occur at both ends
    // of the list as well as inside it.
    for (const AcDbObjectId& erased : {ids[0], ids[17], ids[39]}) {
        AcDbObject* object = nullptr;
        ASSERT_EQ(acdbOpenObject(object, erased, AcDb::kForWrite), Acad::eOk);
        object->erase();
        object->close();
    }
    // A null id closes the list, which now has 41 entries: 37 live, 3 erased and 1 null.
    ids.push_back(AcDbObjectId::kNull);
    for (const AcDb::FilerType type : {AcDb::kFileFiler, AcDb::kUndoFiler}) {
        InterfaceFiler expected(&db, type);
        expected.writeInt16(7);
        db::writeOwnedIds(&expected, ids);
        // A file filer leaves out the three erased ids but still writes the null one, which makes
        // 38; an undo filer writes all 41. With the leading Int16 and the count that is 2 + 4 +
        // 304 = 310 bytes for the file and 334 for undo.
        const size_t listed = type == AcDb::kFileFiler ? ids.size() - 3 : ids.size();
        EXPECT_EQ(expected.bytes().size(), 2 + 4 + 8 * listed);
        // The Int16 and the count take 6 bytes, so 8 bytes of room hold no id, 64 hold seven (62
        // bytes) and 4096 the whole list. The buffer thus has to grow at different places within
        // the list.
        for (const size_t room : {size_t{0}, size_t{8}, size_t{64}, size_t{4096}}) {
            DwgMemoryFiler direct(&db, type);
            direct.reserve(room);
            direct.writeInt16(7);
            db::writeOwnedIds(&direct, ids);
            EXPECT_EQ(direct.bytes(), expected.bytes()) << "type " << type << ", room " << room;
        }
        // The two lent bytes are just what the Int16 overwrites, so the list starts at the end of
        // bytes the filer did not write itself.
        const Bytes lent(2, 0xAA);
        DwgMemoryFiler direct(&db, type);
        direct.lendBytes(lent);
        direct.writeInt16(7);
        db::writeOwnedIds(&direct, ids);
        EXPECT_EQ(direct.bytes(), expected.bytes()) << "type " << type << ", over lent bytes";

        std::vector<AcDbObjectId> read;
        direct.seek(2, AcDb::kSeekFromStart);
        db::readOwnedIds(&direct, read);
        // Reading drops the null id: 38 written ids give 37 for the file, and 41 give 40 for undo,
        // where the erased ones still come back.
        EXPECT_EQ(read.size(), type == AcDb::kFileFiler ? ids.size() - 4 : ids.size() - 1);
    }
}

// Ids of a run (a list of owned ids) are found as an id alone is found,
// whatever part of the database's index holds their handle: the table of
// the handles given out in order, the map of one far above them, or none
// (the null handle, a handle of no object below or above the table),
// whatever database reads them, and whatever the list held before: none,
// fewer or more ids than the stream gives. A stream cut before its last
// handle (of no object) reads the same ids, one by one, and fails.
TEST(DwgMemoryFiler, IdsOfARunAreFoundAsAnIdAloneIs) {
    struct InterfaceFiler : DwgMemoryFiler {
        using DwgMemoryFiler::DwgMemoryFiler;
    };
    AcDbDatabase db;
    const AcDbObjectId first = omrc::test::addClosed(db);
    const AcDbObjectId last = omrc::test::addClosed(db);
    // A handle of 2 to the power of 40 lies far beyond those given out in order, so its object is
    // found through the map and not the table.
    const AcDbHandle farHandle(Adesk::UInt64{1} << 40);
    ASSERT_EQ(DrawingFileAccess::place(db, farHandle, new AcDbObject()), Acad::eOk);
    const AcDbObjectId far = DrawingFileAccess::idOf(db, farHandle);
    ASSERT_FALSE(far.isNull());
    // The table's last handle and the first past it.
    const size_t tableEnd = DrawingFileAccess::tabledStubsOf(db).size();
    // Makes sure that the handle after the last object still falls inside the table, where it
    // stands for a slot without an object.
    ASSERT_GT(tableEnd, last.handle().asUInt64() + 1);
    // Only three of these nine handles name an object: the first, the far one and the last. They
    // are mixed with the others so that the lookup has to change between table, map and nothing
    // within one run.
    const Adesk::UInt64 handles[] = {0,
                                     first.handle().asUInt64(),
                                     last.handle().asUInt64() + 1,
                                     far.handle().asUInt64(),
                                     far.handle().asUInt64() - 1,
                                     tableEnd - 1,
                                     tableEnd,
                                     last.handle().asUInt64(),
                                     ~Adesk::UInt64{0}};
    // The stream is put together by hand because most of these handles have no object whose id
    // could be written. It is 4 + 9 * 8 = 76 bytes long.
    Bytes stream(sizeof(Adesk::UInt32));
    const auto count = static_cast<Adesk::UInt32>(std::size(handles));
    std::memcpy(stream.data(), &count, sizeof count);
    for (const Adesk::UInt64 handle : handles) {
        stream.resize(stream.size() + sizeof handle);
        std::memcpy(stream.data() + stream.size() - sizeof handle, &handle, sizeof handle);
    }

    AcDbDatabase other;
    const struct {
        const char* name;
        AcDbDatabase* readingDb;
        // Handles that are not found leave no null entry in the list; they are left out, and the
        // order of the rest is kept.
        std::vector<AcDbObjectId> expected;
    } cases[] = {
        {"the ids' database", &db, {first, far, last}},
        {"another database", &other, {}},
        {"no database", nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DwgMemoryFiler direct(c.readingDb);
        InterfaceFiler oneByOne(c.readingDb);
        // The cast gives both elements of the braced list the same pointer type, without which the
        // loop would not compile. Each reader is used for all the rounds, so every lendBytes has
        // to clear the failure of a cut stream before it.
        for (DwgMemoryFiler* reader : {&direct, static_cast<DwgMemoryFiler*>(&oneByOne)}) {
            for (const size_t held : {size_t{0}, size_t{2}, std::size(handles) + 5}) {
                for (const bool cut : {false, true}) {
                    SCOPED_TRACE("over a list of " + std::to_string(held) + " ids" +
                                 (cut ? ", cut" : ""));
                    // The old entries are a valid id, so any that survive the read make the
                    // comparison fail. The sizes 0, 2 and 14 lie on both sides of the three ids
                    // found and the nine handles listed.
                    std::vector<AcDbObjectId> read(held, last);
                    // The cut stream has 75 bytes: the count, eight whole handles and seven bytes
                    // of the ninth.
                    reader->lendBytes(std::span(stream).first(stream.size() - (cut ? 1 : 0)));
                    db::readOwnedIds(reader, read);
                    EXPECT_EQ(read, c.expected);
                    EXPECT_EQ(reader->filerStatus(), cut ? Acad::eEndOfFile : Acad::eOk);
                    // The last handle's bytes stay: the read that would
                    // pass the end takes none.
                    EXPECT_EQ(reader->unread(), cut ? sizeof(Adesk::UInt64) - 1 : 0u);
                }
            }
        }
    }
}

// Every real of a run is checked for being finite, on writing and on
// reading directly: a run of an odd count of reals with an infinity or a
// NaN at each place in turn.
TEST(DwgMemoryFiler, EveryRealOfARunIsCheckedForBeingFinite) {
    constexpr size_t kReals = 9;
    for (const double bad :
         {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        // The loop runs one place past the last real. In that round no value is replaced, which
        // shows that a run of finite reals is not noted by mistake.
        for (size_t place = 0; place <= kReals; ++place) {
            SCOPED_TRACE("a bad real at " + std::to_string(place) + " of " +
                         std::to_string(kReals) + " (" + std::to_string(bad) + ")");
            double reals[kReals] = {1, -2, 3, 4.5, 0, 0.6, 0.8, -7, 8};
            if (place < kReals)
                reals[place] = bad;
            const bool nonFinite = place < kReals;
            // The nine reals are spread over a point, a single real, a vector and a flat point, so
            // the bad one falls in turn on every coordinate of each kind.
            AcGePoint3d point(reals[0], reals[1], reals[2]);
            double real = reals[3];
            AcGeVector3d vector(reals[4], reals[5], reals[6]);
            AcGePoint2d flat(reals[7], reals[8]);
            DwgMemoryFiler writer;
            db::fileDwgFields(&writer,
                              [&](auto& out) { db::writeReals(out, point, real, vector, flat); });
            EXPECT_EQ(writer.metNonFinite(), nonFinite) << "written";
            const Bytes written = writer.bytes();
            ASSERT_EQ(written.size(), kReals * sizeof(double));

            DwgMemoryFiler reader;
            reader.lendBytes(written);
            // The values are read into the variables they were written from, so comparing them
            // would prove little. Only the note and the end of the stream are checked here; the
            // next test compares the values.
            db::fileDwgFields(&reader,
                              [&](auto& in) { db::readReals(in, point, real, vector, flat); });
            EXPECT_EQ(reader.metNonFinite(), nonFinite) << "read";
            EXPECT_EQ(reader.unread(), 0u);
        }
    }
}

// A run of reals, points and vectors is the bytes of its values one after
// the other; read on the direct cursor, however short the stream, it gives
// the values, status and position that reading them one by one gives.
TEST(DwgMemoryFiler, ARunOfRealsIsItsValuesOneByOne) {
    struct InterfaceFiler : DwgMemoryFiler {
        using DwgMemoryFiler::DwgMemoryFiler;
    };
    // The nine reals all differ, so two of them swapped in the run would change the bytes.
    const AcGePoint3d point(1, -2, 3);
    const double real = 4.5;
    const AcGeVector3d vector(0, 0.6, 0.8);
    const AcGePoint2d flat(-7, 8);
    DwgMemoryFiler direct;
    db::fileDwgFields(&direct, [&](auto& out) { db::writeReals(out, point, real, vector, flat); });
    InterfaceFiler oneByOne;
    db::fileDwgFields(&oneByOne,
                      [&](auto& out) { db::writeReals(out, point, real, vector, flat); });
    // The reference is written by the filer's own function for each type, independently of
    // writeReals.
    DwgMemoryFiler expected;
    expected.writePoint3d(point);
    expected.writeDouble(real);
    expected.writeVector3d(vector);
    expected.writePoint2d(flat);
    EXPECT_EQ(direct.bytes(), expected.bytes());
    EXPECT_EQ(oneByOne.bytes(), expected.bytes());

    const Bytes whole = expected.bytes();
    // The stream is cut at every length from 0 to 72 bytes. At 30, for example, the point is
    // complete and only 6 of the 8 bytes of the real are left, so the reading fails and the
    // position stays at 24.
    for (size_t length = 0; length <= whole.size(); ++length) {
        SCOPED_TRACE("the stream cut to " + std::to_string(length) + " bytes");
        const std::span<const Adesk::UInt8> cut(whole.data(), length);
        // The members start at 9, which is not among the written values. If one way of reading
        // stored zero after a failure and the other left the member alone, the two results would
        // differ.
        struct Read {
            AcGePoint3d point{9, 9, 9};
            double real = 9;
            AcGeVector3d vector{9, 9, 9};
            AcGePoint2d flat{9, 9};
            Acad::ErrorStatus status = Acad::eOk;
            Adesk::Int64 end = 0;
        };
        const auto read = [&](DwgMemoryFiler& filer) {
            Read r;
            filer.lendBytes(cut);
            r.status = db::fileDwgFields(
                &filer, [&](auto& in) { db::readReals(in, r.point, r.real, r.vector, r.flat); });
            r.end = filer.tell();
            return r;
        };
        DwgMemoryFiler directReader;
        InterfaceFiler interfaceReader;
        const Read got = read(directReader);
        const Read want = read(interfaceReader);
        EXPECT_EQ(got.point, want.point);
        EXPECT_EQ(got.real, want.real);
        EXPECT_EQ(got.vector, want.vector);
        EXPECT_EQ(got.flat, want.flat);
        EXPECT_EQ(got.status, want.status);
        EXPECT_EQ(got.end, want.end);
        // Only the uncut stream may succeed; this also keeps the comparison from passing with two
        // readers that fail alike on everything.
        EXPECT_EQ(got.status == Acad::eOk, length == whole.size());
    }
}

// A filer handed out again keeps nothing of its last use: not its bytes,
// status, note of a non-finite real, database, type or list of unknown
// handles.
TEST(DwgMemoryFiler, AReusedFilerStartsAfreshForItsNewDatabaseAndType) {
    AcDbDatabase db;
    AcDbDatabase other;
    const AcDbObjectId id = omrc::test::addClosed(db);
    // Declared outside the loop because the filers are given its address and must not outlive it.
    std::vector<Adesk::UInt64> unknown;
    // A filer given back in one round can be handed out in the next, so the rounds after the first
    // start with filers that have been used.
    for (int round = 0; round < 3; ++round) {
        std::unique_ptr<DwgMemoryFiler> used = DwgMemoryFiler::reused(&db, AcDb::kUndoFiler);
        used->noteUnknownHandles(&unknown);
        used->writeHardPointerId(id);
        used->writeDouble(std::numeric_limits<double>::infinity());
        Adesk::UInt64 past = 0;
        // The position is at the end after the two writes, so this read fails on purpose and
        // leaves a status that the next user must not see.
        used->readUInt64(&past);
        ASSERT_EQ(used->filerStatus(), Acad::eEndOfFile);
        // The filer is moved away and may not be used through this pointer any more.
        DwgMemoryFiler::giveBack(std::move(used));

        std::unique_ptr<DwgMemoryFiler> filer = DwgMemoryFiler::reused(&other, AcDb::kCopyFiler);
        EXPECT_EQ(filer->database(), &other);
        EXPECT_EQ(filer->filerType(), AcDb::kCopyFiler);
        EXPECT_EQ(filer->filerStatus(), Acad::eOk);
        EXPECT_FALSE(filer->metNonFinite());
        EXPECT_TRUE(filer->written().empty());
        filer->writeHardPointerId(id);
        EXPECT_EQ(filer->written().size(), sizeof(Adesk::UInt64));
        filer->seek(/*offset=*/0, AcDb::kSeekFromStart);
        AcDbHardPointerId read = id;
        EXPECT_EQ(filer->readHardPointerId(&read), Acad::eOk);
        EXPECT_TRUE(read.isNull()) << "the id's handle is unknown to the new database";
        // The read just above met a handle its database does not know. If the list of the previous
        // use were still attached, that handle would have been added to it.
        EXPECT_TRUE(unknown.empty()) << "the last user's list of unknown handles is not kept";
        DwgMemoryFiler::giveBack(std::move(filer));
    }
}

TEST(DwgMemoryFiler, ReportsItsTypeAndTheCurrentVersion) {
    DwgMemoryFiler filer(/*database=*/nullptr, AcDb::kCopyFiler);
    EXPECT_EQ(filer.filerType(), AcDb::kCopyFiler);
    // Both start at zero, so the numbers checked below must come from dwgVersion. It works without
    // a database.
    AcDb::AcDbDwgVersion version{};
    AcDb::MaintenanceReleaseVersion maintenance{};
    EXPECT_EQ(filer.dwgVersion(version, maintenance), Acad::eOk);
    EXPECT_EQ(version, 29);
    EXPECT_EQ(maintenance, 6);
}

} // namespace
