// Range texts and X labels of bars of variable length.
#include "summary/VariableLengthList.h"

#include "core/UnitsAndInputs.h"
#include "tests/support/SummaryBaseModule.h"

#include <gtest/gtest.h>

namespace {

// The first entry appended describes the whole bar and the later ones its segments, so segment s
// is entry s + 1 and segment -1 means the whole bar. Members are built in the order declared, so
// the base module exists before the units and the list and outlives both.
class VariableLengthListTest : public testing::Test {
protected:
    VariableLengthListTest() {
        list.append(/*minimum=*/1200, /*maximum=*/1500, /*group=*/0);
        list.append(/*minimum=*/100, /*maximum=*/100, /*group=*/0); // segment 0: constant
        list.append(/*minimum=*/200, /*maximum=*/350, /*group=*/3); // segment 1: group 3
    }
    omrc::test::SummaryBaseModule baseModule;
    UnitsAndInputs units;
    VariableLengthList list;
};

TEST_F(VariableLengthListTest, ARangeTextShowsTheRangeAndTheStep) {
    // The format scales the step along with the range: under format 1, 1200, 1500 and 50 all come
    // out three times as large. A step of -1 stands for unequal steps; the whole bar then loses
    // its bracket and a variable segment shows its group as an X label.
    struct Case {
        const char* name;
        double step;
        Adesk::Int32 format, segment;
        const wchar_t* expected; // null: no text
    } cases[] = {
        {"the whole bar with its step", 50, 0, -1, L"1200-1500(po 50)"},
        {"a step of 0 is written", 0, 0, -1, L"1200-1500(po 0)"},
        {"format 1 writes unit 3", 50, 1, -1, L"3600-4500(po 150)"},
        {"format 4 writes unit 2", 50, 4, -1, L"2400-3000(po 100)"},
        {"format 3 keeps the zeros", 50, 3, 1, L"200.000-350.000(po 50.000)"},
        {"an unequal step: the whole bar without step", -1, 0, -1, L"1200-1500"},
        {"an unequal step: a variable segment's X label", -1, 0, 1, L"X3"},
        {"an unequal step: a constant segment has none", -1, 0, 0, nullptr},
        {"a segment past the list", 50, 0, 2, nullptr},
        {"an unknown format", 50, 5, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is shared by all cases, so each one sets its own step before asking for text.
        list.setStep(c.step);
        const std::optional<std::wstring> text = list.rangeText(&units, c.format, c.segment);
        if (c.expected == nullptr)
            EXPECT_FALSE(text.has_value());
        else
            EXPECT_EQ(text.value_or(L"<none>"), c.expected);
    }
    // Without units there is no text, even for the whole bar.
    EXPECT_FALSE(list.rangeText(nullptr, 0, -1).has_value());
}

TEST_F(VariableLengthListTest, TheWordBetweenRangeAndStepCanBeReplaced) {
    list.setStep(25);
    // A null word is accepted, and a later call still sets the word that is shown.
    list.setText(nullptr);
    list.setText(L"step");
    EXPECT_EQ(list.rangeText(&units, 0, 1).value_or(L""), L"200-350(step 25)");
}

// The two groups use up X1 and X2, so the pairs for oblique legs start at X3. Each flagged
// variable segment takes two numbers: segment 0 gets 3 and 4, segment 1 gets 5 and 6.
TEST(VariableLengthList, ObliqueLegsAreNumberedAfterTheGroups) {
    VariableLengthList list;
    list.append(/*minimum=*/0, /*maximum=*/0, /*group=*/0);
    list.append(/*minimum=*/1, /*maximum=*/2, /*group=*/1); // segment 0
    list.append(/*minimum=*/3, /*maximum=*/4, /*group=*/2); // segment 1
    list.append(/*minimum=*/5, /*maximum=*/5, /*group=*/0); // segment 2
    list.setFlag(/*segment=*/0, /*value=*/1);
    list.setFlag(/*segment=*/1, /*value=*/1);
    // This segment is flagged but has group 0, so it still gets no labels.
    list.setFlag(/*segment=*/2, /*value=*/1);
    list.setFlag(/*segment=*/3, /*value=*/1); // no such segment: nothing changes

    struct Case {
        const char* name;
        Adesk::Int32 segment;
        bool labelled;
        const wchar_t* first;
        const wchar_t* second;
    } cases[] = {
        {"segment 0 of group 1", 0, true, L"X3", L"X4"},
        {"segment 1 of group 2", 1, true, L"X5", L"X6"},
        {"a constant segment", 2, false, L"-", L"-"},
        {"no segment", -1, false, L"-", L"-"},
        {"past the list", 3, false, L"-", L"-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The dashes show that a refused call leaves both texts untouched.
        std::wstring first = L"-", second = L"-";
        EXPECT_EQ(list.obliqueLegLabels(c.segment, &first, &second), c.labelled);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
    }
    std::wstring first;
    // Both outputs are required, even for a segment that has labels.
    EXPECT_FALSE(list.obliqueLegLabels(0, &first, nullptr));
}

} // namespace
