// Code-page conversion: round trips on single- and double-byte pages, the
// default character and its report, size queries, zero-terminated counts and
// refused arguments.
#include "host/win/CodePage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

/// Restores the host's ANSI code page after each test that switches it.
class CodePageTest : public ::testing::Test {
protected:
    // The ANSI page is state of the whole host, so a test that left it switched would change the
    // CP_ACP results of later ones.
    void TearDown() override { setAnsiCodePage(savedPage); }
    // Read when the fixture is constructed, before the test body can switch the page.
    UINT savedPage = GetACP();
};

// Converts in two calls, the first asking for the size and the second filling a buffer of exactly
// that size. If the size query fails with 0, the result is an empty string and the caller's
// comparison reports it.
std::string toBytes(UINT codePage, const std::wstring& text, DWORD flags = 0,
                    BOOL* usedDefault = nullptr, LPCSTR defaultChar = nullptr) {
    // An explicit count leaves the terminator out of the result and lets the text hold units that
    // are not valid characters.
    int count = static_cast<int>(text.size());
    // The default character and flag are passed here too, because the substitute takes part in the
    // size.
    int needed = WideCharToMultiByte(codePage, flags, text.c_str(), count, /*bytes=*/nullptr,
                                     /*byteCount=*/0, defaultChar, usedDefault);
    std::string bytes(static_cast<size_t>(needed), '\0');
    int written = WideCharToMultiByte(codePage, flags, text.c_str(), count, bytes.data(), needed,
                                      defaultChar, usedDefault);
    // A size query that disagrees with the real conversion fails here, even when the bytes look
    // right.
    EXPECT_EQ(written, needed);
    return bytes;
}

// The reverse of toBytes, with the same pair of calls; the count is in bytes going in and in wide
// characters coming out.
std::wstring toWide(UINT codePage, const std::string& bytes, DWORD flags = 0) {
    int count = static_cast<int>(bytes.size());
    int needed = MultiByteToWideChar(codePage, flags, bytes.c_str(), count, /*wide=*/nullptr,
                                     /*wideCount=*/0);
    std::wstring wide(static_cast<size_t>(needed), L'\0');
    int written = MultiByteToWideChar(codePage, flags, bytes.c_str(), count, wide.data(), needed);
    EXPECT_EQ(written, needed);
    return wide;
}

TEST_F(CodePageTest, TextRoundTripsThroughSingleAndDoubleBytePages) {
    struct Case {
        UINT codePage;
        std::wstring text;
        std::string bytes;
    };
    // Some byte strings are split in two because a hex escape takes in every hex digit that
    // follows: written as one literal, "\xB1b" would be a single escape instead of the byte B1 and
    // the letter b.
    const Case cases[] = {
        {1250, L"\u017Dlu\u0165ou\u010Dk\u00FD k\u016F\u0148",
         "\x8E"
         "lu\x9D"
         "ou\xE8k\xFD k\xF9\xF2"},
        {1252, L"caf\u00E9", "caf\xE9"},
        {932, L"\u65E5\u672C", "\x93\xFA\x96\x7B"},
        {932, L"a\uFF71b",
         "a\xB1"
         "b"}, // a half-width kana takes one byte
        {936, L"\u4E2D\u6587", "\xD6\xD0\xCE\xC4"},
        {CP_UTF8, L"\u00E9\U0001F600", "\xC3\xA9\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        // Starts as TRUE, so the check below passes only if the conversion really writes FALSE.
        BOOL usedDefault = TRUE;
        EXPECT_EQ(toBytes(c.codePage, c.text, 0, &usedDefault), c.bytes);
        EXPECT_FALSE(usedDefault);
        EXPECT_EQ(toWide(c.codePage, c.bytes), c.text);
    }
}

TEST_F(CodePageTest, CharacterOutsideThePageBecomesTheDefaultAndIsReported) {
    struct Case {
        UINT codePage;
        DWORD flags;
        std::wstring text;
        // Null asks for the page's own default, which these rows expect to be "?"; a given
        // character such as "#" takes its place for each character that cannot be converted.
        LPCSTR defaultChar;
        std::string bytes;
    };
    const Case cases[] = {
        {1250, WC_NO_BEST_FIT_CHARS, L"\u00E0x", nullptr, "?x"},
        {1250, 0, L"\u00E0x", nullptr, "?x"}, // no best-fit letter either
        {1252, WC_NO_BEST_FIT_CHARS, L"\u0141", nullptr, "?"},
        {1252, WC_NO_BEST_FIT_CHARS, L"\u0141a\u0141", "#", "#a#"},
        {932, WC_NO_BEST_FIT_CHARS, L"\u65E5\u00E9", nullptr, "\x93\xFA?"},
        // A character above U+FFFF is one character, so one default character.
        {1250, WC_NO_BEST_FIT_CHARS, L"a\U0001F600b", nullptr, "a?b"},
        // UTF-8 replaces only text that is not Unicode at all.
        {CP_UTF8, WC_NO_BEST_FIT_CHARS, std::wstring(1, wchar_t(0xD800)), nullptr, "\xEF\xBF\xBD"},
        {CP_UTF8, 0, std::wstring{L'a', wchar_t(0x110000), L'b'}, nullptr,
         "a\xEF\xBF\xBD"
         "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // Starts as FALSE, the opposite of the expected report, so an untouched flag fails the
        // test.
        BOOL usedDefault = FALSE;
        EXPECT_EQ(toBytes(c.codePage, c.text, c.flags, &usedDefault, c.defaultChar), c.bytes);
        EXPECT_TRUE(usedDefault);
    }
}

TEST_F(CodePageTest, MinusOneCountIncludesTheTerminatorAndSizesAreExact) {
    // Filled with z so that a missing terminator would show: the string read back below would run
    // on into the leftover letters.
    char bytes[8] = "zzzzzzz";
    // Two characters of two bytes each plus the zero make 5.
    EXPECT_EQ(WideCharToMultiByte(932, 0, L"\u65E5\u672C", -1, nullptr, 0, nullptr, nullptr), 5);
    // Four bytes would hold the text but not its terminator, so the call fails instead of cutting
    // the result short.
    EXPECT_EQ(WideCharToMultiByte(932, 0, L"\u65E5\u672C", -1, bytes, 4, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(932, 0, L"\u65E5\u672C", -1, bytes, 5, nullptr, nullptr), 5);
    EXPECT_EQ(std::string(bytes), "\x93\xFA\x96\x7B");

    wchar_t wide[4] = {L'z', L'z', L'z', L'z'};
    // Counted in wide characters this time: two for the text and one for the zero.
    EXPECT_EQ(MultiByteToWideChar(932, 0, "\x93\xFA\x96\x7B", -1, nullptr, 0), 3);
    EXPECT_EQ(MultiByteToWideChar(932, 0, "\x93\xFA\x96\x7B", -1, wide, 2), 0);
    // The buffer has room for 4, yet the answer is 3: the count written, not the capacity.
    EXPECT_EQ(MultiByteToWideChar(932, 0, "\x93\xFA\x96\x7B", -1, wide, 4), 3);
    EXPECT_EQ(std::wstring(wide), L"\u65E5\u672C");

    // An explicit count stops before the zero and writes none.
    wide[2] = L'z';
    // The count of 2 ends the input just before the zero in the literal. The third wide character
    // was set back to z above, so it would show if a terminator were written.
    EXPECT_EQ(MultiByteToWideChar(1250, 0, "ab\0c", 2, wide, 4), 2);
    EXPECT_EQ(wide[2], L'z');
}

TEST_F(CodePageTest, BadArgumentsAnswerZero) {
    char bytes[8];
    wchar_t wide[8];
    // Each call spoils one thing: a count of 0, a negative count other than -1, a null source, a
    // negative buffer size, a null buffer with a size, then a page and a flag the host does not
    // accept.
    EXPECT_EQ(WideCharToMultiByte(1250, 0, L"a", 0, bytes, 8, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(1250, 0, L"a", -2, bytes, 8, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(1250, 0, nullptr, -1, bytes, 8, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(1250, 0, L"a", -1, bytes, -1, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(1250, 0, L"a", -1, nullptr, 8, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(437, 0, L"a", -1, bytes, 8, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(1250, 0x1, L"a", -1, bytes, 8, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(1250, 0, L"\u00E0", -1, bytes, 8, "", nullptr), 0);
    EXPECT_EQ(MultiByteToWideChar(1250, 0, "a", 0, wide, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(1250, 0, nullptr, -1, wide, 8), 0);
    // This flag belongs to the other direction, from wide text to bytes, and is refused here.
    EXPECT_EQ(MultiByteToWideChar(1250, WC_NO_BEST_FIT_CHARS, "a", -1, wide, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(65000, 0, "a", -1, wide, 8), 0);
}

TEST_F(CodePageTest, UndefinedBytesBecomeReplacementsUnlessRefused) {
    struct Case {
        UINT codePage;
        std::string bytes;
        std::wstring text;
    };
    // The replacement depends on the page: "?" on 932 and U+FFFD for UTF-8. Good characters around
    // the bad byte are kept, as in the second row, where the complete pair still converts.
    const Case cases[] = {
        {932, "a\x81", L"a?"}, // a lead byte cut short
        {932, "\x93\xFA\x81", L"\u65E5?"},
        {CP_UTF8, "a\xC3", L"a\uFFFD"},
        {CP_UTF8,
         "\xFF"
         "b",
         L"\uFFFD"
         "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(toWide(c.codePage, c.bytes), c.text);
        wchar_t wide[8];
        // The same bytes are given again with the strict flag, which turns the replacement into a
        // failure of the whole call. The buffer is large enough, so lack of room cannot be the
        // cause of the 0.
        EXPECT_EQ(MultiByteToWideChar(c.codePage, MB_ERR_INVALID_CHARS, c.bytes.c_str(),
                                      static_cast<int>(c.bytes.size()), wide, 8),
                  0);
    }
}

TEST_F(CodePageTest, AnsiPageIsAHostSettingThatCpAcpFollows) {
    // The host starts on 1250, and the checks for CP_ACP build on that.
    EXPECT_EQ(GetACP(), 1250u);
    EXPECT_EQ(toBytes(CP_ACP, L"\u0141"), "\xA3");

    // Asserted, because the checks that follow mean nothing if the page was not switched.
    ASSERT_TRUE(setAnsiCodePage(932));
    EXPECT_EQ(GetACP(), 932u);
    EXPECT_EQ(toBytes(CP_ACP, L"\u65E5"), "\x93\xFA");
    EXPECT_EQ(toWide(CP_ACP, "\x93\xFA"), L"\u65E5");

    // Neither value can become the ANSI page: 437 is not among the host's pages, and CP_ACP only
    // refers to the setting itself. A refusal leaves 932 in force.
    EXPECT_FALSE(setAnsiCodePage(437));
    EXPECT_FALSE(setAnsiCodePage(CP_ACP));
    EXPECT_EQ(GetACP(), 932u);
}

} // namespace
