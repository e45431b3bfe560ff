// The stored text forms through the host's binary filer: exact bytes, round
// trips, the "\U+" escape on single- and double-byte pages, fixed blocks, and
// readers facing counts that the stream cannot back.
#include "core/StringFiling.h"

#include "host/db/DwgMemoryFiler.h"
#include "host/win/CodePage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<Adesk::UInt8>;

// Adds no terminating zero; the expected byte lists append {0} where a form stores one.
Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Lowest byte first, the order of the stored counts: 1000 is 0x3E8 and becomes E8 03 00 00.
Bytes u32(Adesk::UInt32 value) {
    return {Adesk::UInt8(value), Adesk::UInt8(value >> 8), Adesk::UInt8(value >> 16),
            Adesk::UInt8(value >> 24)};
}

// Each call uses a new filer, so the result holds just the bytes of that one write. The status is
// checked here, which lets callers compare bytes alone.
Bytes written(const std::function<Acad::ErrorStatus(AcDbDwgFiler*)>& write) {
    DwgMemoryFiler filer;
    EXPECT_EQ(write(&filer), Acad::eOk);
    return filer.bytes();
}

using Writer = Acad::ErrorStatus (*)(AcDbDwgFiler*, const ACHAR*);
using Reader = Acad::ErrorStatus (*)(AcDbDwgFiler*, ACHAR**);

/// What a reader makes of bytes: its status, the filer's status after it,
/// and the text (nullopt for null).
struct ReadResult {
    Acad::ErrorStatus status;
    Acad::ErrorStatus filerStatus;
    std::optional<std::wstring> text;
};

// The out pointer starts at a local array, so a reader that leaves it alone, even on failure, is
// caught. The reader must also not free what the pointer held, since that array is not from the
// heap.
ReadResult readWith(Reader reader, const Bytes& bytes) {
    DwgMemoryFiler filer;
    filer.setBytes(bytes);
    wchar_t before[] = L"held before";
    ACHAR* text = before;
    // Braced initializers are evaluated left to right, so the filer's status is taken after the
    // reader has run.
    ReadResult result{reader(&filer, &text), filer.filerStatus(), std::nullopt};
    EXPECT_NE(text, before);
    // The expectation above does not stop the function, so the local array is excluded again
    // before anything is freed. A text from the reader is the caller's to release with free.
    if (text != nullptr && text != before) {
        result.text = text;
        std::free(text);
    }
    return result;
}

/// Runs each test in the host's default page, 1250, and restores whatever
/// page a test switches to.
class StringFilingTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(setAnsiCodePage(1250)); }
    void TearDown() override { setAnsiCodePage(savedPage); }
    // Initialized when the fixture is constructed, before SetUp switches the page, so TearDown
    // restores the page that was active before the test.
    UINT savedPage = GetACP();
};

TEST_F(StringFilingTest, CountedFormsWriteTheirBytesAndReadBack) {
    struct Case {
        const char* name;
        Writer writer;
        Reader reader;
        const ACHAR* text;
        Bytes bytes;
        std::optional<std::wstring> readBack;
    };
    const Case cases[] = {
        {"null", dwgOutString, dwgInString, nullptr, u32(0), std::nullopt},
        {"empty", dwgOutString, dwgInString, L"", concat({u32(1), {0}}), L""},
        {"plain", dwgOutString, dwgInString, L"\u017Da", concat({u32(3), {0x8E, 'a', 0}}),
         L"\u017Da"},
        {"outside the page", dwgOutString, dwgInString, L"\u00E0",
         concat({u32(8), bytesOf("\\U+00e0"), {0}}), L"\u00E0"},
        {"Int32 null", dwgOutStringInt32, dwgInStringInt32, nullptr, u32(0), std::nullopt},
        {"Int32", dwgOutStringInt32, dwgInStringInt32, L"ab", concat({u32(3), bytesOf("ab"), {0}}),
         L"ab"},
        {"escaped null", dwgOutEscapedString, dwgInEscapedString, nullptr, u32(0), std::nullopt},
        {"escaped in the page", dwgOutEscapedString, dwgInEscapedString, L"\u017D",
         concat({u32(2), {0x8E, 0}}), L"\u017D"},
        // The null short text reads back as the empty text.
        {"short null", dwgOutShortString, dwgInShortString, nullptr, {1, 0, 0}, L""},
        {"short", dwgOutShortString, dwgInShortString, L"ab", {3, 0, 'a', 'b', 0}, L"ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Writer and reader are each held to the same fixed bytes, so matching mistakes in the two
        // cannot cancel out as they could in a plain round trip.
        EXPECT_EQ(written([&](AcDbDwgFiler* f) { return c.writer(f, c.text); }), c.bytes);
        ReadResult read = readWith(c.reader, c.bytes);
        EXPECT_EQ(read.status, Acad::eOk);
        EXPECT_EQ(read.text, c.readBack);
    }
}

TEST_F(StringFilingTest, EscapeKeepsWhatThePageLacks) {
    ASSERT_TRUE(setAnsiCodePage(1251));
    const Bytes escaped = concat({u32(11), bytesOf("caf\\U+00e9"), {0}});
    EXPECT_EQ(written([](AcDbDwgFiler* f) { return dwgOutEscapedString(f, L"caf\u00E9"); }),
              escaped);
    EXPECT_EQ(readWith(dwgInEscapedString, escaped).text, L"caf\u00E9");

    // A character above U+FFFF is two escapes, one per UTF-16 code unit.
    const Bytes pair = concat({u32(16), bytesOf("a\\U+d83d\\U+de00"), {0}});
    EXPECT_EQ(written([](AcDbDwgFiler* f) { return dwgOutEscapedString(f, L"a\U0001F600"); }),
              pair);
    EXPECT_EQ(readWith(dwgInEscapedString, pair).text, L"a\U0001F600");
}

// The two characters take two bytes each in page 932, so the count is 4 + 7 + 1 = 12. The last of
// these bytes, 0x7B, is also the code of an opening brace, so the text has to be handled by whole
// characters and not by single bytes.
TEST_F(StringFilingTest, EscapeKeepsEveryByteOfADoubleByteCharacter) {
    ASSERT_TRUE(setAnsiCodePage(932));
    const Bytes escaped = concat({u32(12), {0x93, 0xFA, 0x96, 0x7B}, bytesOf("\\U+00e9"), {0}});
    EXPECT_EQ(
        written([](AcDbDwgFiler* f) { return dwgOutEscapedString(f, L"\u65E5\u672C\u00E9"); }),
        escaped);
    EXPECT_EQ(readWith(dwgInEscapedString, escaped).text, L"\u65E5\u672C\u00E9");
}

// An escape is a backslash, a capital U, a plus sign and four hex digits of either case. After the
// first malformed one the rest stays literal, which is why the valid \U+0041 behind \U+zz is not
// decoded.
TEST_F(StringFilingTest, DecodingTakesOnlyWellFormedEscapesUpToTheFirstMalformedOne) {
    struct Case {
        std::string bytes;
        std::wstring text;
    };
    const Case cases[] = {
        {"caf\\U+00e9", L"caf\u00E9"},
        {"\\U+00E9\\U+0041", L"\u00E9A"}, // uppercase digits; adjacent escapes
        {"\\U+zz \\U+0041", L"\\U+zz \\U+0041"},
        {"ab\\U+004", L"ab\\U+004"}, // too short to be an escape
        {"\\U+d83d\\U+de00!", L"\U0001F600!"},
        {"\\U+d83dx", std::wstring{wchar_t(0xD83D), L'x'}}, // a lone surrogate stays one unit
        {"\\u+0041", L"\\u+0041"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // The length handed over includes the zero, and the output is filled with # beforehand, so
        // the terminator found there must come from the decoder. Decoding does not lengthen the
        // text, as seven escape bytes become one unit.
        std::string withZero = c.bytes + '\0';
        std::vector<ACHAR> out(withZero.size() + 1, L'#');
        ASSERT_EQ(
            decodeEscapedText(out.data(), withZero.data(), static_cast<int>(withZero.size()), 1250),
            out.data());
        EXPECT_EQ(std::wstring(out.data()), c.text);
    }
    // A null output, or for the encoder a null source, gives null back instead of being used.
    EXPECT_EQ(decodeEscapedText(nullptr, "a", 1, 1250), nullptr);
    EXPECT_EQ(encodeEscapedText(nullptr, L"a", 1, 1250), nullptr);
    char bytes[8];
    EXPECT_EQ(encodeEscapedText(bytes, nullptr, 1, 1250), nullptr);
}

// A text that is too long fills the whole block and leaves no room for a zero. The reader must end
// its buffer with one, so of the 200 stored letters 199 come back.
TEST_F(StringFilingTest, FixedBlocksHoldExactlyNBytes) {
    const std::wstring longText(250, L'a');
    Bytes block =
        written([&](AcDbDwgFiler* f) { return dwgOutFixedString(f, longText.c_str(), 200); });
    EXPECT_EQ(block, Bytes(200, 'a'));

    DwgMemoryFiler filer;
    filer.setBytes(block);
    std::vector<ACHAR> buffer(200, L'#');
    EXPECT_EQ(dwgInFixedString(&filer, buffer.data(), 200), Acad::eOk);
    EXPECT_EQ(std::wstring(buffer.data()), std::wstring(199, L'a'));

    Bytes shortBlock =
        written([](AcDbDwgFiler* f) { return dwgOutFixedEscapedString(f, L"ab", 200); });
    Bytes expected(200, 0);
    expected[0] = 'a';
    expected[1] = 'b';
    EXPECT_EQ(shortBlock, expected);

    // A null text still fills its block, so the fields after it stay in place.
    EXPECT_EQ(written([](AcDbDwgFiler* f) { return dwgOutFixedString(f, nullptr, 4); }),
              Bytes(4, 0));
    // A block without any size is refused before a byte reaches the filer.
    DwgMemoryFiler refused;
    EXPECT_EQ(dwgOutFixedString(&refused, L"a", 0), Acad::eInvalidInput);
    EXPECT_TRUE(refused.bytes().empty());
}

// The escaped form keeps the last byte for a zero, leaving 199: 28 escapes take 196, and the 29th
// is cut after its first 3 bytes. The reader finds that remnant malformed and returns it as plain
// characters.
TEST_F(StringFilingTest, FixedEscapedBlockCutsALongEncodingAndReadsTheCutLiterally) {
    ASSERT_TRUE(setAnsiCodePage(1251));
    const std::wstring text(40, L'\u00E9'); // 280 bytes escaped
    Bytes block =
        written([&](AcDbDwgFiler* f) { return dwgOutFixedEscapedString(f, text.c_str(), 200); });
    ASSERT_EQ(block.size(), 200u);
    EXPECT_EQ(block[199], 0);
    EXPECT_EQ(std::string(block.begin() + 196, block.begin() + 199), "\\U+");

    DwgMemoryFiler filer;
    filer.setBytes(block);
    std::vector<ACHAR> buffer(200, L'#');
    EXPECT_EQ(dwgInFixedEscapedString(&filer, buffer.data(), 200), Acad::eOk);
    EXPECT_EQ(std::wstring(buffer.data()), std::wstring(28, L'\u00E9') + L"\\U+");
    // The text read has only 31 characters, so a zero in the last element shows that the reader
    // writes beyond the end of the text.
    EXPECT_EQ(buffer[199], L'\0');
}

// The typed \U+0041 is the hard part: stored as it stands it would be read back as the letter A,
// so a writer has to keep it apart from its own escapes. The malformed \U+zz must not disturb the
// rest either.
TEST_F(StringFilingTest, EveryFormBringsANameOutsideThePageBackWhole) {
    // Letters the page lacks, a character above U+FFFF and a typed escape.
    const std::wstring name = L"B\u00E9ton-\u03A9\U0001F600 \\U+0041 \\U+zz";
    struct Case {
        const char* name;
        Writer writer;
        Reader reader;
    };
    const Case cases[] = {
        {"plain", dwgOutString, dwgInString},
        {"Int32", dwgOutStringInt32, dwgInStringInt32},
        {"escaped", dwgOutEscapedString, dwgInEscapedString},
        {"short", dwgOutShortString, dwgInShortString},
    };
    for (UINT page : {1250u, 1251u, 932u}) {
        ASSERT_TRUE(setAnsiCodePage(page));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in page " + std::to_string(page));
            const Bytes bytes = written([&](AcDbDwgFiler* f) { return c.writer(f, name.c_str()); });
            EXPECT_EQ(readWith(c.reader, bytes).text, name);
        }
        SCOPED_TRACE("fixed in page " + std::to_string(page));
        // The name has 23 UTF-16 units. Even at seven bytes for each that makes 161, so a block of
        // 200 cuts nothing.
        const Bytes block =
            written([&](AcDbDwgFiler* f) { return dwgOutFixedString(f, name.c_str(), 200); });
        DwgMemoryFiler filer;
        filer.setBytes(block);
        std::wstring text;
        EXPECT_EQ(dwgInFixedString(&filer, &text, 200), Acad::eOk);
        EXPECT_EQ(text, name);
    }
}

// Two escapes bring the text to 16 bytes and a third would need 23, so the last 4 bytes are zeros.
// The plain form drops that character whole, where the escaped form would leave a broken piece for
// the reader.
TEST_F(StringFilingTest, PlainFixedBlockEndsAtTheLastWholeCharacter) {
    // 2 plain bytes, then escapes of 7: the third escape would pass 20 bytes.
    const std::wstring text = L"ab\u00E0\u00E0\u00E0";
    const Bytes block =
        written([&](AcDbDwgFiler* f) { return dwgOutFixedString(f, text.c_str(), 20); });
    EXPECT_EQ(block, concat({bytesOf("ab\\U+00e0\\U+00e0"), Bytes(4, 0)}));
    DwgMemoryFiler filer;
    filer.setBytes(block);
    std::wstring read;
    EXPECT_EQ(dwgInFixedString(&filer, &read, 20), Acad::eOk);
    EXPECT_EQ(read, L"ab\u00E0\u00E0");
}

// Question marks come back as they were stored, and a lone backslash at the end is too short to be
// an escape and stays a backslash.
TEST_F(StringFilingTest, PlainBytesOfEarlierFilesReadAsBefore) {
    // The code-page bytes a plain form always wrote, without any escape.
    EXPECT_EQ(readWith(dwgInString, concat({u32(6), {'B', 0x9E, 'e', '?', '?', 0}})).text,
              L"B\u017Ee??");
    EXPECT_EQ(readWith(dwgInShortString, {4, 0, 0x8A, 'x', '\\', 0}).text, L"\u0160x\\");
}

// A count is not to be trusted: one larger than the remaining bytes must fail and give null. A
// missing zero is tolerated when the counted bytes are all there, and a negative Int32 count reads
// as null with a good status. The short form differs by handing back what it managed to read,
// along with the failure.
TEST_F(StringFilingTest, ReadersStopAtTheEndOfTheStream) {
    struct Case {
        const char* name;
        Reader reader;
        Bytes bytes;
        bool fails; // with the filer's status
        std::optional<std::wstring> text;
    };
    const Case cases[] = {
        {"count past the end", dwgInString, concat({u32(1000), bytesOf("ab")}), true, std::nullopt},
        {"huge count", dwgInString, concat({u32(0xFFFFFFFF), bytesOf("a")}), true, std::nullopt},
        {"no count", dwgInString, {1, 0}, true, std::nullopt},
        {"text without its zero", dwgInString, concat({u32(3), bytesOf("abc")}), false, L"abc"},
        {"text ends at its zero", dwgInString, concat({u32(3), bytesOf("a"), {0}, bytesOf("b")}),
         false, L"a"},
        {"Int32 huge count", dwgInStringInt32, concat({u32(0x7FFFFFFF), bytesOf("a")}), true,
         std::nullopt},
        {"Int32 negative count", dwgInStringInt32, u32(0xFFFFFFFB), false, std::nullopt},
        {"escaped count past the end", dwgInEscapedString, concat({u32(1000), bytesOf("ab")}), true,
         std::nullopt},
        {"escaped without its zero", dwgInEscapedString, concat({u32(3), bytesOf("a\\U")}), false,
         L"a\\U"},
        {"short without a zero", dwgInShortString, {5, 0, 'a', 'b'}, true, L"ab"},
        {"short without anything", dwgInShortString, {}, true, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadResult read = readWith(c.reader, c.bytes);
        if (c.fails) {
            EXPECT_NE(read.status, Acad::eOk);
            // The reader passes on the filer's own status, so a caller may check either one.
            EXPECT_EQ(read.status, read.filerStatus);
        } else {
            EXPECT_EQ(read.status, Acad::eOk);
        }
        EXPECT_EQ(read.text, c.text);
    }

    // Only 4 of the 10 bytes exist. The read fails, yet the # in the last element must have been
    // replaced by a zero, so the buffer is terminated even then.
    DwgMemoryFiler filer;
    filer.setBytes(bytesOf("abcd"));
    std::vector<ACHAR> buffer(10, L'#');
    Acad::ErrorStatus es = dwgInFixedString(&filer, buffer.data(), 10);
    EXPECT_NE(es, Acad::eOk);
    EXPECT_EQ(es, filer.filerStatus());
    EXPECT_EQ(buffer[9], L'\0');
}

} // namespace
