// Numbers in texts: a typed text read as one number (what counts as the whole
// number, the ranges, white space before it by the caller's choice), and a
// count said with its noun.
#include "host/rx/NumberText.h"
#include "host/rx/CountText.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace {

// Checks how typed text becomes a number and how a count becomes text. Table rows pair a text with
// the two answers expected of it, one for each LeadingBlanks choice, and a loop calls
// finiteNumberIn or wholeNumberIn once per choice. An empty optional stands for a refusal, so zero
// stays an ordinary value. Blanks after the number are refused under both choices. The closing
// test gives countedText both forms of the noun and checks which one is taken.
struct NumberCase {
    const wchar_t* text;
    std::optional<double> refusingBlanks; // what a script token gives
    std::optional<double> skippingBlanks; // what a stand-in command's answer gives
};

TEST(NumberText, AFiniteNumberIsTheWholeText) {
    const NumberCase cases[] = {
        {L"12", 12.0, 12.0},
        {L"-1.5", -1.5, -1.5},
        {L"2e3", 2000.0, 2000.0},
        {L" 7", std::nullopt, 7.0},
        {L"\t7", std::nullopt, 7.0},
        {L"7 ", std::nullopt, std::nullopt},
        {L"12mm", std::nullopt, std::nullopt},
        {L"3 4", std::nullopt, std::nullopt},
        {L"", std::nullopt, std::nullopt},
        {L" ", std::nullopt, std::nullopt},
        {L"mm", std::nullopt, std::nullopt},
        {L"1e999", std::nullopt, std::nullopt},
        {L"inf", std::nullopt, std::nullopt},
        {L"nan", std::nullopt, std::nullopt},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
        EXPECT_EQ(finiteNumberIn(c.text, LeadingBlanks::refused), c.refusingBlanks);
        EXPECT_EQ(finiteNumberIn(c.text, LeadingBlanks::skipped), c.skippingBlanks);
    }
}

TEST(NumberText, AViewIsReadToItsEndAndNoFurther) {
    // The view covers two characters of a longer literal. A reader that went on to the terminator
    // instead of the view's length would answer 125, not 12.
    const std::wstring_view digits = std::wstring_view(L"125", 2);
    EXPECT_EQ(finiteNumberIn(digits, LeadingBlanks::refused), 12.0);
    EXPECT_EQ(wholeNumberIn(digits, 0, 100, LeadingBlanks::refused), 12);
    // The length 3 is given because construction from the pointer alone would stop at the zero and
    // hold just "5". With the zero inside, the text is more than its leading number and must be
    // refused.
    const std::wstring withNul(L"5\0"
                               L"9",
                               3);
    EXPECT_EQ(finiteNumberIn(withNul, LeadingBlanks::skipped), std::nullopt);
    EXPECT_EQ(wholeNumberIn(withNul, 0, 100, LeadingBlanks::skipped), std::nullopt);
}

TEST(NumberText, AWholeNumberIsTheWholeTextWithinItsRange) {
    struct WholeCase {
        const wchar_t* text;
        long least;
        long most;
        std::optional<long> refusingBlanks;
        std::optional<long> skippingBlanks;
    };
    // Both bounds belong to the range: with 1 to 100, the texts 1 and 100 are read while 0 and 101
    // are refused. The last row has more digits than a long can hold, so it must be refused even
    // with the widest range, not clamped to LONG_MAX.
    const WholeCase cases[] = {
        {L"42", 1, 100, 42, 42},
        {L"-3", -5, 5, -3, -3},
        {L"1", 1, 100, 1, 1},
        {L"100", 1, 100, 100, 100},
        {L"0", 1, 100, std::nullopt, std::nullopt},
        {L"101", 1, 100, std::nullopt, std::nullopt},
        {L" 42", 1, 100, std::nullopt, 42},
        {L"4.5", 1, 100, std::nullopt, std::nullopt},
        {L"4e1", 1, 100, std::nullopt, std::nullopt},
        {L"x", 1, 100, std::nullopt, std::nullopt},
        {L"", 1, 100, std::nullopt, std::nullopt},
        {L"2147483647", INT_MIN, INT_MAX, INT_MAX, INT_MAX},
        {L"2147483648", INT_MIN, INT_MAX, std::nullopt, std::nullopt},
        {L"99999999999999999999999", LONG_MIN, LONG_MAX, std::nullopt, std::nullopt},
    };
    for (const WholeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
        EXPECT_EQ(wholeNumberIn(c.text, c.least, c.most, LeadingBlanks::refused), c.refusingBlanks);
        EXPECT_EQ(wholeNumberIn(c.text, c.least, c.most, LeadingBlanks::skipped), c.skippingBlanks);
    }
}

} // namespace

TEST(CountText, OneTakesTheSingularAndEveryOtherCountThePlural) {
    const struct {
        long long count;
        const wchar_t* expected;
    } cases[] = {{0, L"0 cuts"}, {1, L"1 cut"}, {2, L"2 cuts"}, {-1, L"-1 cuts"}, {11, L"11 cuts"}};
    // Only exactly 1 takes the singular: -1 and 11 guard against a test on the magnitude or on the
    // last digit.
    for (const auto& c : cases)
        EXPECT_EQ(countedText(c.count, L"cut", L"cuts"), c.expected) << c.count;
}
