// The host-style formatter: the formats the system quotes, and formats that
// would read arguments never passed, write through a pointer or blow up.
#include "host/win/QuotedFormat.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Runs formatQuoted over two tables: formats paired with the exact text they must give, and
// formats that must come back as an empty optional. The calls happen while each table is being
// built, so the loops afterwards only compare stored results. Arguments are checked against the
// conversions: a missing or mismatched one refuses the whole format, while a surplus one is
// ignored.
TEST(QuotedFormatTest, FormatsTheQuotedTexts) {
    const std::wstring line = L"12";
    const wchar_t* path = L"..\\..\\Concrete\\Bar\\Arx\\OmRcBarDefinition";
    struct Case {
        // Kept as an optional because an empty format succeeds with an empty text, which must stay
        // distinct from a refusal.
        std::optional<std::wstring> result;
        std::wstring expected;
    };
    // Widths pad and precisions cut: "Slant Bar" has 9 characters, so %14s puts 5 spaces before
    // it, and %.3s keeps "abc" of "abcdef". With %u, -1 wraps to 4294967295, the largest 32-bit
    // value.
    const Case cases[] = {
        {formatQuoted(L"Unable to find : %s", L"OmRcLayerManager.arx"),
         L"Unable to find : OmRcLayerManager.arx"},
        {formatQuoted(L"Error '%s' on line %d.\nFile '%s'\nCompilation time %s %s.",
                      L"Can't open formwork (READ)", 412, path, std::wstring(L"Jan  5 2024"),
                      std::wstring_view(L"10:00:00")),
         L"Error 'Can't open formwork (READ)' on line 412.\nFile "
         L"'..\\..\\Concrete\\Bar\\Arx\\OmRcBarDefinition'\nCompilation time Jan  5 2024 "
         L"10:00:00."},
        {formatQuoted(L"%s %s", L"Row", line), L"Row 12"},
        {formatQuoted(L"\n%d\t%.4f", 3, 2.5), L"\n3\t2.5000"},
        {formatQuoted(L"%s 1:%.2f", L"Cut A", 25.0), L"Cut A 1:25.00"},
        {formatQuoted(L"\n%14s Item : %s", L"Slant Bar", L"12"), L"\n     Slant Bar Item : 12"},
        {formatQuoted(L"%-6s|%.3s|%5.1f|%-5d|%05d|%+d", L"ab", L"abcdef", 3.14159, 42, 42, 7),
         L"ab    |abc|  3.1|42   |00042|+7"},
        {formatQuoted(L"%u %x %X %i", -1, 255, 255u, short{-3}), L"4294967295 ff FF -3"},
        {formatQuoted(L"%hd %ld %lld %llu", 1, 2L, 3LL, ULLONG_MAX), L"1 2 3 18446744073709551615"},
        {formatQuoted(L"%c%c%3c", L'\u010c', 65, L'x'), L"\u010cA  x"},
        {formatQuoted(L"%e %g %G", 1500.0, 0.0001, 1e20f), L"1.500000e+03 0.0001 1E+20"},
        {formatQuoted(L"100%% of %s", static_cast<const wchar_t*>(nullptr)), L"100% of (null)"},
        {formatQuoted(L"OmRcTemplate%d", 3, L"extra arguments are ignored"), L"OmRcTemplate3"},
        {formatQuoted(L"no conversion"), L"no conversion"},
        {formatQuoted(L""), L""},
    };
    for (const Case& c : cases) {
        // Must stop the test here, since the comparison below dereferences the optional.
        ASSERT_TRUE(c.result.has_value())
            << "refused, expected: " << testing::PrintToString(c.expected);
        EXPECT_EQ(*c.result, c.expected);
    }
}

TEST(QuotedFormatTest, RefusesFormatsThatDoNotMatchTheirArguments) {
    // Nothing is converted to fit: the integer 5 is refused for %f and 5.0 for %d. Widths or
    // precisions taken from arguments, positional arguments and oversized numbers are refused too.
    const std::optional<std::wstring> refused[] = {
        formatQuoted(L"%s%s%s", L"one"),
        formatQuoted(L"Error %d. Another error in string table mechanism!"),
        formatQuoted(L"%d", L"a text"),
        formatQuoted(L"%s", 5),
        formatQuoted(L"%s", L'c'),
        formatQuoted(L"%f", 5),
        formatQuoted(L"%d", 5.0),
        formatQuoted(L"%c", 2.0),
        formatQuoted(L"%c", -1),
        formatQuoted(L"%n", 0),
        formatQuoted(L"%p", 0),
        formatQuoted(L"%*d", 5, 5),
        formatQuoted(L"%.*f", 2, 1.0),
        formatQuoted(L"%1$s", L"a"),
        formatQuoted(L"%hs", L"narrow"),
        formatQuoted(L"%S", L"other width"),
        formatQuoted(L"%I64d", 5),
        formatQuoted(L"%hld", 5),
        formatQuoted(L"%Lf", 1.0),
        formatQuoted(L"%99999999999d", 5),
        formatQuoted(L"%.2000f", 1.0),
        formatQuoted(L"%5%"),
        formatQuoted(L"ends in %"),
        formatQuoted(L"ends in %-0"),
    };
    // The formats are not stored beside their results, so a failure is identified by its index in
    // the table.
    for (size_t i = 0; i < std::size(refused); ++i)
        EXPECT_FALSE(refused[i].has_value())
            << "case " << i << " gave " << testing::PrintToString(refused[i].value_or(L""));
}

} // namespace
