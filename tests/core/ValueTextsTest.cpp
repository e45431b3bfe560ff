// Label templates with length placeholders in the units of the current
// settings, decimals, token replacement, item labels and the concrete
// resource texts.
#include "core/ValueTexts.h"

#include "core/DllArray.h"
#include "core/ProductRelease.h"
#include "core/UnitsAndInputs.h"
#include "host/win/HostStringEntry.h"
#include "host/win/ModuleTestHook.h"
#include "host/win/WinModule.h"
#include "tests/support/InProcessBaseModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

// Writes to the static record of InProcessBaseModule, so no object has to be passed. The tests
// call it once the module exists and before they make the facade.
void useUnits(double unitsPerMetre, int decimals) {
    InProcessBaseModule::settings.unitsPerMetre = unitsPerMetre;
    InProcessBaseModule::settings.lengthDecimals = decimals;
}

// The value is 0.0125 m. &R1 gives millimetres, &R2 metres, &R4 centimetres and &R3 inches, each
// with decimals suited to the unit: one decimal in millimetres matches four in metres and two in
// centimetres. &D reads like &R. Anything else after an ampersand, small letters included, is
// copied unchanged, and in "&&R1" the first ampersand is plain text.
TEST(ValueTexts, PlaceholdersInMillimetresWithOneDecimal) {
    InProcessBaseModule base;
    useUnits(/*unitsPerMetre=*/1000.0, /*decimals=*/1);
    UnitsAndInputs units;
    struct Case {
        const wchar_t* labelTemplate;
        const wchar_t* expected;
    } cases[] = {
        {L"R=&R1", L"R=12.5"},
        {L"R=&R2", L"R=0.0125"},
        {L"R=&R4", L"R=1.25"},
        {L"R=&R3", L"R=0.49"},
        {L"dbr=&D1 mm", L"dbr=12.5 mm"},
        {L"&R1&D4", L"12.51.25"},
        {L"&&R1", L"&12.5"},
        {L"&R6 &r1 &X1", L"&R6 &r1 &X1"},
        {L"ends in &R", L"ends in &R"},
        {L"&", L"&"},
        {L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(
                         c.labelTemplate, c.labelTemplate + std::wcslen(c.labelTemplate)));
        EXPECT_EQ(expandValuePlaceholders(&units, c.labelTemplate, 0.0125), c.expected);
    }
}

// The decimals of &R1 are the user's plus the digits lost between units: metres add 3, centimetres
// 1, inches 1. So 3 decimals in metres ask for 6 and are held to 5. 1000.05 per metre still passes
// for millimetres. An unknown unit gets none whatever the user set, and a negative count acts as
// 0.
TEST(ValueTexts, PlaceholderDecimalsFollowTheUserUnit) {
    struct Case {
        const char* name;
        double unitsPerMetre;
        int decimals;
        const wchar_t* millimetres; // &R1 of 0.0123456789 m
    } cases[] = {
        {"metres, 3 decimals: 6, held to 5", 1.0, 3, L"12.34568"},
        {"metres, 0 decimals", 1.0, 0, L"12.346"},
        {"centimetres, 2 decimals", 100.0, 2, L"12.346"},
        {"inches, 0 decimals", 39.37007874015748, 0, L"12.3"},
        {"millimetres, 2 decimals", 1000.0, 2, L"12.35"},
        {"near millimetres", 1000.05, 2, L"12.35"},
        {"another unit", 12.0, 3, L"12"},
        {"negative decimals", 1000.0, -4, L"12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InProcessBaseModule base;
        useUnits(c.unitsPerMetre, c.decimals);
        UnitsAndInputs units;
        EXPECT_EQ(expandValuePlaceholders(&units, L"&R1", 0.0123456789), c.millimetres);
    }
}

// With no settings the user's decimals count as 0 in millimetres: 12.6 becomes 13, metres get 3
// decimals and centimetres 1. &R5 depends on the missing function and leaves an empty text. A null
// facade is accepted as well.
TEST(ValueTexts, WithoutUnitSettingsTheDecimalsStartFromZero) {
    InProcessBaseModule base(InProcessBaseModule::kNone);
    UnitsAndInputs units;
    EXPECT_EQ(expandValuePlaceholders(&units, L"&R1|&R2|&R5", 0.0126), L"13|0.013|");
    EXPECT_EQ(expandValuePlaceholders(nullptr, L"&R4", 0.0126), L"1.3");
}

TEST(ValueTexts, TheFifthPlaceholderIsTheBaseModulesOwnFormat) {
    InProcessBaseModule base;
    std::vector<int> decimalsAsked;
    // Records the decimals of each call and gives back a text no other placeholder could produce.
    // The value arrives in metres, unconverted: 0.25 * 1000 is the 250 in the result.
    InProcessBaseModule::formatDouble = [&decimalsAsked](double value, int decimals) {
        decimalsAsked.push_back(decimals);
        return L"<" + std::to_wstring(static_cast<int>(value * 1000)) + L">";
    };
    UnitsAndInputs units;
    EXPECT_EQ(expandValuePlaceholders(&units, L"a&R5b&D5", 0.25), L"a<250>b<250>");
    EXPECT_EQ(decimalsAsked, (std::vector<int>{-1, -1})) << "the user's own setting";
}

TEST(ValueTexts, TheExpandedTextStopsAt299Characters) {
    InProcessBaseModule base;
    // Ten placeholders of 50 characters would make 500. The sixth number is cut after 49 of its
    // digits, so the limit holds inside a replacement and not just between two.
    InProcessBaseModule::formatDouble = [](double, int) { return std::wstring(50, L'9'); };
    UnitsAndInputs units;

    std::wstring many;
    for (int i = 0; i < 10; ++i)
        many += L"&R5";
    const std::wstring expanded = expandValuePlaceholders(&units, many, /*value=*/1.0);
    EXPECT_EQ(expanded, std::wstring(299, L'9'));

    // Plain template text falls under the same limit.
    EXPECT_EQ(expandValuePlaceholders(&units, std::wstring(400, L'x'), 1.0).size(), 299u);
}

// Decimals are held between 0 and 5: 9 gives 1.23457 and -2 rounds 1.6 to 2. Zeros are stripped
// after rounding, so 0.0001 becomes 0.000 and then 0, while 100 without a decimal sign keeps its
// zeros.
TEST(ValueTexts, FormatDecimalHoldsTheDecimalsAndStripsZeros) {
    struct Case {
        double value;
        int decimals;
        const wchar_t* expected;
    } cases[] = {
        {2.5, 3, L"2.5"},   {3.0, 2, L"3"},        {1.23456789, 9, L"1.23457"}, {1.6, -2, L"2"},
        {100.0, 0, L"100"}, {-0.126, 2, L"-0.13"}, {1234.5, 1, L"1234.5"},      {0.0001, 3, L"0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(formatDecimal(c.value, c.decimals), c.expected);
    }
}

// Both the point and the comma are decimal signs. When nothing is left behind the sign it goes
// too, so "3.000" and "10." end as whole numbers.
TEST(ValueTexts, StripTrailingZerosOnlyAfterADecimalSign) {
    struct Case {
        const wchar_t* text;
        const wchar_t* expected;
    } cases[] = {
        {L"2.500", L"2.5"}, {L"3.000", L"3"}, {L"100", L"100"}, {L"1,50", L"1,5"},
        {L"", L""},         {L"0.0", L"0"},   {L"10.", L"10"},  {L"1.05", L"1.05"},
    };
    for (const Case& c : cases) {
        std::wstring text = c.text;
        stripTrailingZeros(&text);
        EXPECT_EQ(text, c.expected) << std::string(c.text, c.text + std::wcslen(c.text));
    }
    // A null pointer is accepted and does nothing.
    stripTrailingZeros(nullptr);
}

// The size counts the terminator, so size 5 holds four characters. The input is cut to that length
// first: "a&Nbc" becomes "a&Nb". "1234" after the "a" would make five, so the replacement is
// dropped whole, the walk goes on and "ab" remains. With size 6 the whole input is read and gives
// "abc".
TEST(ValueTexts, ReplaceTokenStaysWithinItsBuffer) {
    struct Case {
        const char* name;
        const wchar_t* text;
        const wchar_t* replacement;
        size_t size;
        const wchar_t* expected;
    } cases[] = {
        {"every token", L"&N-&N", L"12", 300, L"12-12"},
        {"empty replacement", L"a&Nb", L"", 300, L"ab"},
        {"exactly fits", L"a&N", L"123", 5, L"a123"},
        {"does not fit, dropped", L"a&Nbc", L"1234", 5, L"ab"},
        {"does not fit, the walk goes on", L"a&Nbc", L"12345", 6, L"abc"},
        {"input cut at size - 1", L"abcdefgh", L"", 4, L"abc"},
        {"half a token at the end", L"ab&", L"X", 300, L"ab&"},
        {"no room at all", L"abc", L"X", 1, L""},
        {"no buffer", L"abc", L"X", 0, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(replaceToken(c.text, L"&N", c.replacement, c.size), c.expected);
    }
}

TEST(ValueTexts, TextLengthOfANullTextIsZero) {
    EXPECT_EQ(textLength(nullptr), 0u);
    EXPECT_EQ(textLength(L"abc"), 3u);
}

// Styles 0 and 1 put x or X before index + 1. Styles 2 and 3 write the index in base 26 with the
// lowest letter first: 26 = 0 + 1 * 26 gives "ab", and 676 gives "aab". INT_MAX in style 0 shows
// that the + 1 must be made in a wider type than int.
TEST(ValueTexts, ItemLabelsInFourStyles) {
    struct Case {
        int index;
        int style;
        const wchar_t* expected; // null: no label
    } cases[] = {
        {0, 0, L"x1"},    {2, 1, L"X3"},    {0, 2, L"a"},
        {25, 2, L"z"},    {26, 2, L"ab"},   {27, 2, L"bb"},
        {52, 2, L"ac"},   {26, 3, L"AB"},   {675, 2, L"zz"},
        {676, 2, L"aab"}, {1, 4, nullptr},  {1, -1, nullptr},
        {-1, 0, nullptr}, {-1, 2, nullptr}, {INT_MAX, 0, L"x2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << ", style " << c.style);
        const auto label = makeItemLabel(c.index, c.style);
        if (c.expected == nullptr) {
            EXPECT_FALSE(label.has_value());
            // Leaves before the label is dereferenced, since an empty optional has no value to
            // compare.
            continue;
        }
        ASSERT_TRUE(label.has_value());
        EXPECT_EQ(*label, c.expected);
    }
    // INT_MAX lies between 26 to the 6th and 26 to the 7th power, so it takes seven letters.
    EXPECT_EQ(makeItemLabel(INT_MAX, 3)->size(), 7u);
}

// Both objects are static because the caller keeps using the returned table and the text it points
// to after this function has ended. The 400 characters of text 102 exceed the 299 that a read
// returns.
const HostStringEntry* concreteTexts(size_t* count) {
    static const std::wstring longText(400, L'L');
    static const HostStringEntry texts[] = {{101, L"Bar too short"}, {102, longText.c_str()}};
    *count = std::size(texts);
    return texts;
}

TEST(ValueTexts, ReadConcreteStringLoadsAndFreesTheLibrary) {
    InProcessBaseModule base;
    ScopedInProcessModule library(L"OmRcConcrete.vxr",
                                  {{kHostStringTableExport, asExport(&concreteTexts)}});
    std::wstring text = L"old";

    // The answer is the length without the terminator: 13 for "Bar too short".
    EXPECT_EQ(readConcreteString(101, &text), 13);
    EXPECT_EQ(text, L"Bar too short");
    EXPECT_EQ(GetModuleHandleW(L"OmRcConcrete.vxr"), nullptr) << "the library stays loaded";

    // The first read freed the library, so this one has to load it again.
    EXPECT_EQ(readConcreteString(102, &text), 299);
    EXPECT_EQ(text, std::wstring(299, L'L'));

    // An unknown number returns 0 and clears the old text. Unlike a missing library it is not
    // reported, so the message list stays empty.
    EXPECT_EQ(readConcreteString(999, &text), 0);
    EXPECT_EQ(text, L"");
    EXPECT_TRUE(InProcessBaseModule::messages.empty());
}

// No library is registered here. Text and result are the same as for an unknown number, and just
// the message tells the two failures apart.
TEST(ValueTexts, ReadConcreteStringReportsAMissingLibrary) {
    InProcessBaseModule base;
    std::wstring text = L"old";
    EXPECT_EQ(readConcreteString(101, &text), 0);
    EXPECT_EQ(text, L"");
    ASSERT_EQ(InProcessBaseModule::messages.size(), 1u);
    EXPECT_EQ(InProcessBaseModule::messages[0].text, L"Can't load library OmRcConcrete.vxr");
    EXPECT_EQ(InProcessBaseModule::messages[0].flags, 16u);
}

// compareDoubles takes pointers, as qsort wants, so the lambda passes addresses. Equal values must
// give 0, or the doubled -1.0 would break the ordering std::sort relies on.
TEST(ValueTexts, CompareDoublesSortsAscending) {
    std::vector<double> values = {3.0, -1.0, 2.5, -1.0, 0.0};
    std::sort(values.begin(), values.end(),
              [](double a, double b) { return compareDoubles(&a, &b) < 0; });
    EXPECT_EQ(values, (std::vector<double>{-1.0, -1.0, 0.0, 2.5, 3.0}));
    const double one = 1.0;
    const double two = 2.0;
    EXPECT_EQ(compareDoubles(&two, &one), 1);
    EXPECT_EQ(compareDoubles(&one, &one), 0);
}

TEST(ValueTexts, TheStandInBaseModulesUnitsAndTheFacadesOwnRecord) {
    // Made first, so the library is looked up in a cache of this test's own and not taken from an
    // earlier test.
    FreshLibraryCache cache;
    ASSERT_NE(loadModule(baseModuleFileName()), nullptr)
        << "the stand-in is built beside the tests";
    {
        // Metres with 3 decimals: millimetres get 6, held to 5.
        UnitsAndInputs units;
        EXPECT_EQ(expandValuePlaceholders(&units, L"&R1 &R5", 0.0123456), L"12.3456 0.012");
    }
    {
        // Declared before the facade that points to it, so it outlives that use.
        UnitSettings millimetres;
        millimetres.unitsPerMetre = 1000.0;
        millimetres.lengthDecimals = 1;
        UnitsAndInputs units(&millimetres);
        EXPECT_EQ(expandValuePlaceholders(&units, L"R=&R1", 0.0125), L"R=12.5");
        // &R5 formats the value in metres with the record's single decimal, hence 0.0. Its zero
        // stays, while &R1 converts to millimetres first.
        EXPECT_EQ(expandValuePlaceholders(&units, L"&R1 &R5", 0.0123456), L"12.3 0.0");
    }
    UnitsAndInputs units;
    EXPECT_EQ(expandValuePlaceholders(&units, L"&R1", 0.0123456), L"12.3456")
        << "the previous record is current again";
}

TEST(ValueTexts, ReadConcreteStringFromTheStandInLibrary) {
    std::wstring text;
    const int length = readConcreteString(5316, &text);
    EXPECT_EQ(text, L"The bar library OmRcBar.dll cannot be found.");
    // The text is shorter than the limit of 299, so the answer equals its full length.
    EXPECT_EQ(length, static_cast<int>(text.size()));
}

} // namespace
