// The formwork's levels, level sets and data records: equality, DWG forms
// and the record's fixed image.
#include "formwork/OmRcFormworkLevels.h"

#include "host/db/DwgMemoryFiler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Builds levels, level sets and data records in memory and checks how they compare and what bytes
// they write. The DWG tests write an object to a memory filer, match its bytes against a stream
// put together by hand, or go back to offset 0 and read it into a second object. Read targets
// often start with stale content, so leftovers show up as failures. Levels come from one helper
// that sets the name, first flag and first value; the second flag and second value keep their
// defaults.
OmRcFormworkLevel levelOf(const ACHAR* name, bool first, double value) {
    OmRcFormworkLevel level;
    level.setName(name);
    level.firstFlag = first;
    level.firstValue = value;
    return level;
}

TEST(OmRcFormworkLevelTest, EqualityComparesNamesExactlyAndValuesWithoutNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        OmRcFormworkLevel a;
        OmRcFormworkLevel b;
        bool equal;
    };
    // The values 1.5 and 1.25 are exact in binary, so those rows turn on the comparison itself and
    // not on rounding. A null name and an empty name count as different, so code that turns one
    // into the other breaks equality.
    const Case cases[] = {
        {"SameFields", levelOf(L"Top", /*first=*/true, /*value=*/1.5),
         levelOf(L"Top", /*first=*/true, /*value=*/1.5), true},
        {"NameCaseDiffers", levelOf(L"Top", /*first=*/true, /*value=*/1.5),
         levelOf(L"top", /*first=*/true, /*value=*/1.5), false},
        {"BothWithoutName", levelOf(/*name=*/nullptr, /*first=*/false, /*value=*/0),
         levelOf(/*name=*/nullptr, /*first=*/false, /*value=*/0), true},
        {"OneWithoutName", levelOf(/*name=*/nullptr, /*first=*/false, /*value=*/0),
         levelOf(L"", /*first=*/false, /*value=*/0), false},
        {"FlagDiffers", levelOf(L"Top", /*first=*/true, /*value=*/1.5),
         levelOf(L"Top", /*first=*/false, /*value=*/1.5), false},
        {"ValueDiffers", levelOf(L"Top", /*first=*/true, /*value=*/1.5),
         levelOf(L"Top", /*first=*/true, /*value=*/1.25), false},
        {"NaNIsNeverEqual", levelOf(L"Top", /*first=*/true, nan),
         levelOf(L"Top", /*first=*/true, nan), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
    // The name is also checked as text, because equality alone would pass if both sides had lost
    // it.
    const OmRcFormworkLevel copy(cases[0].a);
    EXPECT_EQ(copy, cases[0].a);
    EXPECT_STREQ(copy.name(), L"Top");
}

TEST(OmRcFormworkLevelTest, ALevelWithoutNameWritesFalseAndNoString) {
    OmRcFormworkLevel level = levelOf(/*name=*/nullptr, /*first=*/true, /*value=*/2.0);
    DwgMemoryFiler filer;
    ASSERT_EQ(level.dwgOut(&filer), Acad::eOk);
    DwgMemoryFiler expected;
    // The order is version, has-name flag, the two flags, then the two values. With no name the
    // flag is false and the next flag follows at once, with no empty string between them.
    expected.writeUInt32(1);
    expected.writeBool(false);
    expected.writeBool(true);
    expected.writeBool(false);
    expected.writeDouble(2.0);
    expected.writeDouble(0.0);
    EXPECT_EQ(filer.bytes(), expected.bytes());

    // The target already has the name "Old", so a null name afterwards proves that reading clears
    // it and does not merely skip the string.
    OmRcFormworkLevel read = levelOf(L"Old", /*first=*/false, /*value=*/0);
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    ASSERT_EQ(read.dwgIn(&filer), Acad::eOk);
    EXPECT_EQ(read.name(), nullptr);
    EXPECT_EQ(read, level);
}

TEST(OmRcFormworkLevelSetTest, SetsRoundTripAndAnEmptySetWritesOneZeroAndItsTag) {
    OmRcFormworkLevelSet empty;
    empty.setTag(-7);
    DwgMemoryFiler filer;
    ASSERT_EQ(empty.dwgOut(&filer), Acad::eOk);
    // Version, level count and tag take 4 bytes each, so an empty set is 12 bytes long.
    DwgMemoryFiler expected;
    expected.writeUInt32(1);
    expected.writeUInt32(0);
    expected.writeInt32(-7);
    EXPECT_EQ(filer.bytes(), expected.bytes());

    OmRcFormworkLevelSet set;
    set.levels.append(levelOf(L"Top", /*first=*/true, /*value=*/1.0));
    set.levels.append(levelOf(/*name=*/nullptr, /*first=*/false, /*value=*/-2.0));
    set.setTag(4);
    // Drops the bytes of the empty set; otherwise the seek to offset 0 would read that set back
    // instead of this one.
    filer.clear();
    ASSERT_EQ(set.dwgOut(&filer), Acad::eOk);
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    OmRcFormworkLevelSet read;
    // A length of 2 after the read, not 3, shows that reading replaces the levels already held.
    read.levels.append(levelOf(L"Stale", /*first=*/false, /*value=*/0));
    ASSERT_EQ(read.dwgIn(&filer), Acad::eOk);
    ASSERT_EQ(read.levels.length(), 2);
    EXPECT_EQ(read.levels[0], set.levels[0]);
    EXPECT_EQ(read.levels[1], set.levels[1]);
    EXPECT_EQ(read.tag(), 4);
}

TEST(OmRcFormworkLevelSetTest, ACountBeyondTheStreamEndsTheReadWithTheFilersStatus) {
    DwgMemoryFiler filer;
    filer.writeUInt32(1);
    // The count claims 4294967295 levels but only one follows. The read keeps that one, fails on
    // the next, and never takes a tag from the stream, so the tag stays 0.
    filer.writeUInt32(0xFFFFFFFFu);
    OmRcFormworkLevel level = levelOf(L"Only", /*first=*/true, /*value=*/1.0);
    level.dwgOut(&filer);
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    OmRcFormworkLevelSet read;
    EXPECT_NE(read.dwgIn(&filer), Acad::eOk);
    EXPECT_NE(filer.filerStatus(), Acad::eOk);
    ASSERT_EQ(read.levels.length(), 1) << "the levels read so far stay";
    EXPECT_EQ(read.tag(), 0);
}

TEST(OmRcFormworkDataRecordTest, AFreshRecordsImageAndDwgForm) {
    const OmRcFormworkDataRecord record;
    std::uint8_t image[OmRcFormworkDataRecord::kImageSize];
    // The filler makes any byte that toImage leaves unwritten differ from the expected zeros,
    // padding included.
    std::memset(image, 0xAB, sizeof image);
    record.toImage(image);
    std::vector<std::uint8_t> expected(96, 0);
    // Eight doubles fill bytes 0 to 63, so the first integer lands at 64. The numbers are stored
    // low byte first, so each small value shows in one byte and the other bytes must be zero.
    expected[64] = 1;
    expected[80] = 1;
    expected[84] = 4;
    expected[88] = 1;
    EXPECT_EQ(std::vector<std::uint8_t>(image, image + 96), expected);

    DwgMemoryFiler filer;
    ASSERT_EQ(record.dwgOut(&filer), Acad::eOk);
    DwgMemoryFiler form;
    form.writeUInt32(1);
    for (int i = 0; i < 8; ++i)
        form.writeDouble(0.0);
    // The record's integers are written as four raw bytes, low byte first, while the version goes
    // through writeUInt32. The fields add up to 4 + 64 + 4 + 8 + 4 + 4 = 88 bytes, fewer than the
    // 96 of the image.
    const std::uint8_t one[4] = {1, 0, 0, 0};
    const std::uint8_t four[4] = {4, 0, 0, 0};
    form.writeBytes(one, /*count=*/4);
    form.writeDouble(0.0);
    form.writeBytes(one, /*count=*/4);
    form.writeBytes(four, /*count=*/4);
    EXPECT_EQ(filer.bytes(), form.bytes());
}

TEST(OmRcFormworkDataRecordTest, EveryFieldSurvivesTheImageAndTheDwgForm) {
    OmRcFormworkDataRecord record;
    record.key = 2.5;
    // Gives seven different values from -3.25 to 2.75, all exact in binary, so a swapped or
    // skipped slot fails the exact comparison.
    for (int i = 0; i < 7; ++i)
        record.values[i] = i - 3.25;
    record.firstInteger = -1;
    record.value8 = 1e300;
    // All four bytes differ, so a change in byte order would be seen.
    record.secondInteger = 0x12345678;
    record.thirdInteger = -40;
    std::uint8_t image[OmRcFormworkDataRecord::kImageSize];
    record.toImage(image);
    DwgMemoryFiler filer;
    record.dwgOut(&filer);
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    OmRcFormworkDataRecord fromDwg;
    ASSERT_EQ(fromDwg.dwgIn(&filer), Acad::eOk);
    for (const OmRcFormworkDataRecord& copy : {OmRcFormworkDataRecord::fromImage(image), fromDwg}) {
        EXPECT_EQ(copy.key, record.key);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(copy.values[i], record.values[i]);
        EXPECT_EQ(copy.firstInteger, record.firstInteger);
        EXPECT_EQ(copy.value8, record.value8);
        EXPECT_EQ(copy.secondInteger, record.secondInteger);
        EXPECT_EQ(copy.thirdInteger, record.thirdInteger);
        EXPECT_EQ(copy.version, 1u);
    }
}

TEST(OmRcFormworkDataRecordTest, ANewerRecordVersionAnswers301) {
    DwgMemoryFiler filer;
    // The stream holds nothing but the version, so the refusal has to come from the version check,
    // before any field is read.
    filer.writeUInt32(2);
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    OmRcFormworkDataRecord record;
    EXPECT_EQ(record.dwgIn(&filer), Acad::eNewerDataVersion);
}

} // namespace
