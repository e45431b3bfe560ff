// The in-memory byte filer: growth, seeking, reading past the data, and the
// counted texts of the settings records.
#include "core/VxMemFiler.h"

#include "host/win/CodePage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> contents(const VxMemFiler& filer) {
    return {filer.buffer, filer.buffer + filer.dataLength};
}

void writeBytes(VxMemFiler& filer, const std::vector<unsigned char>& bytes) {
    filer.write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

TEST(VxMemFilerTest, GrowsByTheStepOrToTheSizeNeededAndKeepsItsContents) {
    VxMemFiler filer;
    writeBytes(filer, {1, 2, 3});
    EXPECT_EQ(filer.capacity, 20u);
    EXPECT_EQ(filer.dataLength, 3u);

    std::vector<unsigned char> thirty(30, 9);
    writeBytes(filer, thirty);
    EXPECT_EQ(filer.capacity, 40u);
    EXPECT_EQ(filer.dataLength, 33u);
    EXPECT_EQ(filer.position, 33u);

    ASSERT_TRUE(filer.seek(0, 0));
    writeBytes(filer, {7, 8});
    EXPECT_EQ(filer.dataLength, 2u);
    EXPECT_EQ(filer.position, 2u);
    EXPECT_EQ(contents(filer), (std::vector<unsigned char>{7, 8}));
    EXPECT_EQ(filer.buffer[2], 3);
    EXPECT_EQ(filer.buffer[32], 9);
}

TEST(VxMemFilerTest, SeekModesMoveThePositionOrRefuse) {
    struct Case {
        std::uint32_t start;
        int mode;
        int offset;
        bool applied;
        std::uint32_t position;
    };
    const Case cases[] = {
        {10, 0, 0, true, 0},
        {10, 0, -1, false, 10},
        {10, 1, 5, true, 15},
        {10, 1, -3, true, 7},
        {10, 2, 4, true, 6},
        {10, 2, -4, true, 14},
        {10, 3, 1, false, 10},
        {10, -1, 1, false, 10},
        // A position that would leave the 32-bit range is refused, not wrapped.
        {2, 2, 4, false, 2},
        {2, 1, -3, false, 2},
        {UINT32_MAX - 1, 1, 2, false, UINT32_MAX - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " mode " << c.mode << " by " << c.offset);
        VxMemFiler filer;
        filer.position = c.start;
        EXPECT_EQ(filer.seek(c.mode, c.offset), c.applied);
        EXPECT_EQ(filer.position, c.position);
    }
}

TEST(VxMemFilerTest, ReadStopsAtTheDataLengthAndZeroFillsTheRest) {
    VxMemFiler filer;
    unsigned char out[5] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    filer.read(out, /*count=*/5);
    EXPECT_EQ(std::vector<unsigned char>(out, out + 5), std::vector<unsigned char>(5, 0));
    EXPECT_EQ(filer.position, 0u);

    writeBytes(filer, {'a', 'b', 'c', 'd'});
    ASSERT_TRUE(filer.seek(0, 2));
    std::fill(out, out + 5, 0xEE);
    filer.read(out, /*count=*/5);
    EXPECT_EQ(std::vector<unsigned char>(out, out + 5),
              (std::vector<unsigned char>{'c', 'd', 0, 0, 0}));
    EXPECT_EQ(filer.position, 4u);

    // A write after a seek past the data leaves a gap that reads as zeros.
    ASSERT_TRUE(filer.seek(1, 30));
    writeBytes(filer, {'z'});
    ASSERT_TRUE(filer.seek(0, 4));
    std::vector<unsigned char> gap(31, 0xEE);
    filer.read(gap.data(), /*count=*/31);
    EXPECT_EQ(std::vector<unsigned char>(gap.begin(), gap.end() - 1),
              std::vector<unsigned char>(30, 0));
    EXPECT_EQ(gap.back(), 'z');
}

TEST(VxMemFilerTest, WriteStringStoresTheCountedAnsiBytes) {
    struct Case {
        const wchar_t* text;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {nullptr, {0, 0, 0, 0}},
        {L"", {1, 0, 0, 0, 0}},
        {L"\u017Da", {3, 0, 0, 0, 0x8E, 'a', 0}}, // in the default page 1250
        {L"\u00E0", {2, 0, 0, 0, '?', 0}},        // not in page 1250
    };
    ASSERT_EQ(GetACP(), 1250u);
    for (const Case& c : cases) {
        VxMemFiler filer;
        filer.writeString(c.text);
        EXPECT_EQ(contents(filer), c.bytes);
    }
}

TEST(VxMemFilerTest, ReadStringGivesAHeapCopyOrLeavesThePointer) {
    wchar_t sentinel[] = L"before";
    struct Case {
        std::vector<unsigned char> bytes;
        const wchar_t* text; // null: the pointer keeps its value
        std::uint32_t position;
    };
    const Case cases[] = {
        {{3, 0, 0, 0, 0x8E, 'a', 0}, L"\u017Da", 7},
        {{1, 0, 0, 0, 0}, L"", 5},
        {{4, 0, 0, 0, 'a', 0, 'b', 0}, L"a", 8},     // the text ends at its zero
        {{3, 0, 0, 0, 'a', 'b', 'c'}, L"abc", 7},    // a text without its zero ends at its count
        {{0, 0, 0, 0}, nullptr, 4},                  // the null text
        {{0xE8, 3, 0, 0, 'a', 'b'}, nullptr, 6},     // a count past the end stops the read
        {{0xFF, 0xFF, 0xFF, 0xFF, 'a'}, nullptr, 5}, // without allocating the count
        {{2, 0}, nullptr, 2},                        // not even a whole count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "bytes " << c.bytes.size() << " position " << c.position);
        VxMemFiler filer;
        writeBytes(filer, c.bytes);
        ASSERT_TRUE(filer.seek(0, 0));
        wchar_t* text = sentinel;
        filer.readString(&text);
        EXPECT_EQ(filer.position, c.position);
        if (c.text == nullptr) {
            EXPECT_EQ(text, sentinel);
            continue;
        }
        ASSERT_NE(text, sentinel);
        EXPECT_EQ(std::wstring(text), c.text);
        std::free(text);
    }
}

} // namespace
