// The fixed text metric: layouts of descriptions, dimensions and summaries
// are computed from these measures, so each rule is pinned here.
#include "host/gi/AcGiTextStyle.h"

#include <gtest/gtest.h>

namespace {

constexpr double kNear = 1e-12;

AcGiTextStyle styleOf(double size, double widthFactor) {
    AcGiTextStyle style;
    style.setTextSize(size);
    style.setXScale(widthFactor);
    return style;
}

TEST(AcGiTextStyle, DescendersMakeATextTallerByAQuarterOfItsSize) {
    const AcGiTextStyle style = styleOf(/*size=*/2.5, /*widthFactor=*/1.0);
    const AcGePoint2d plain = style.extents(L"ABCD", Adesk::kFalse, /*length=*/-1, Adesk::kFalse);
    const AcGePoint2d descending =
        style.extents(L"ABCDjqgp", Adesk::kFalse, /*length=*/-1, Adesk::kFalse);
    EXPECT_NEAR(plain.y, 2.5, kNear);
    EXPECT_NEAR(descending.y - plain.y, 0.25 * 2.5, kNear);
    for (const wchar_t* text : {L"a,b", L"a;b", L"y"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(text)));
        EXPECT_NEAR(style.extents(text, Adesk::kTrue, -1, Adesk::kTrue).y, 2.5 * 1.25, kNear);
    }
}

TEST(AcGiTextStyle, WidthGrowsWithCharactersSizeAndWidthFactor) {
    struct Case {
        const char* name;
        double size;
        double widthFactor;
        const wchar_t* text;
        double width;
    };
    const Case cases[] = {
        {"one character", 1.0, 1.0, L"A", 0.6},
        {"four characters", 2.0, 1.0, L"ABCD", 4 * 0.6 * 2.0},
        {"narrowed", 2.0, 0.8, L"ABCD", 4 * 0.6 * 2.0 * 0.8},
        {"lower case as wide as capitals", 2.0, 0.8, L"abcd", 4 * 0.6 * 2.0 * 0.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcGePoint2d size = styleOf(c.size, c.widthFactor)
                                     .extents(c.text, Adesk::kTrue, /*length=*/-1, Adesk::kTrue);
        EXPECT_NEAR(size.x, c.width, kNear);
        EXPECT_NEAR(size.y, c.size, kNear);
    }
}

TEST(AcGiTextStyle, ControlSequencesCountAsWhatTheyShowUnlessRaw) {
    const AcGiTextStyle style = styleOf(/*size=*/1.0, /*widthFactor=*/1.0);
    struct Case {
        const wchar_t* text;
        int shown;     // characters measured when not raw
        bool descends; // when not raw
    };
    const Case cases[] = {
        {L"%%c12", 3, false}, // diameter sign, 1, 2
        {L"%%C12", 3, false},  {L"45%%d", 3, false},
        {L"%%p5", 2, false}, // the plus-minus sign is no descender, the p of raw text is
        {L"%%%", 1, false},    {L"%%uAB%%u", 2, false},
        {L"%%065B", 2, false}, // a character by its code
        {L"%%103", 1, true},   // ... which may be a descender ("g")
        {L"%%x", 3, false},    // not a sequence: measured as written
        {L"%%", 2, false},
    };
    for (const Case& c : cases) {
        const std::wstring text = c.text;
        SCOPED_TRACE(testing::PrintToString(text));
        const AcGePoint2d shown = style.extents(c.text, Adesk::kTrue, /*length=*/-1, Adesk::kFalse);
        EXPECT_NEAR(shown.x, c.shown * 0.6, kNear);
        EXPECT_NEAR(shown.y, c.descends ? 1.25 : 1.0, kNear);
        const AcGePoint2d raw = style.extents(c.text, Adesk::kTrue, /*length=*/-1, Adesk::kTrue);
        EXPECT_NEAR(raw.x, text.size() * 0.6, kNear);
    }
    EXPECT_NEAR(style.extents(L"%%p5", Adesk::kTrue, -1, Adesk::kTrue).y, 1.25, kNear);
}

TEST(AcGiTextStyle, PenUpsDecideWhetherOuterSpacesAreMeasured) {
    const AcGiTextStyle style = styleOf(/*size=*/1.0, /*widthFactor=*/1.0);
    EXPECT_NEAR(style.extents(L"  A B ", Adesk::kTrue, -1, Adesk::kTrue).x, 6 * 0.6, kNear);
    EXPECT_NEAR(style.extents(L"  A B ", Adesk::kFalse, -1, Adesk::kTrue).x, 3 * 0.6, kNear);

    const AcGePoint2d blank = style.extents(L"   ", Adesk::kFalse, /*length=*/-1, Adesk::kTrue);
    EXPECT_EQ(blank.x, 0.0);
    EXPECT_EQ(blank.y, 0.0);
}

TEST(AcGiTextStyle, LengthCutsTheTextButNeverReadsPastItsEnd) {
    const AcGiTextStyle style = styleOf(/*size=*/1.0, /*widthFactor=*/1.0);
    const AcGePoint2d cut = style.extents(L"ABCDjq", Adesk::kTrue, /*length=*/4, Adesk::kTrue);
    EXPECT_NEAR(cut.x, 4 * 0.6, kNear);
    EXPECT_NEAR(cut.y, 1.0, kNear); // the descenders were cut off

    // A buffer whose text ends before the length given: the sanitizer would
    // report a read of the bytes behind the terminator.
    const wchar_t* shortText = new wchar_t[3]{L'A', L'B', L'\0'};
    EXPECT_NEAR(style.extents(shortText, Adesk::kTrue, 50, Adesk::kTrue).x, 2 * 0.6, kNear);
    delete[] shortText;

    const AcGePoint2d none =
        style.extents(/*string=*/nullptr, Adesk::kTrue, /*length=*/-1, Adesk::kTrue);
    EXPECT_EQ(none.x, 0.0);
    EXPECT_EQ(style.extents(L"", Adesk::kTrue, -1, Adesk::kTrue).y, 0.0);
}

} // namespace
