// The unit and input facade over the base module: lazy resolution of its
// groups, the settings swap, calls skipped when a function is missing, and
// the stand-in's conversions and bounded texts.
#include "core/UnitsAndInputs.h"
#include "host/ed/ScriptedAnswers.h"

#include "tests/support/ProductModulesFixture.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace {

using omrc::test::ProductModulesTest;

using UnitsAndInputsTest = ProductModulesTest;

// Shared by the tests of this process, so a test that checks the count sets it to zero first.
int halveCalls = 0;

Adesk::Int32 halve(const UnitSettings*, double* length) {
    ++halveCalls;
    *length /= 2.0;
    return 1;
}

// Writes five characters and the terminator without looking at a size, so the caller's array must
// hold at least six.
Adesk::Int32 writeFixedText(double*, ACHAR* text, Adesk::Int32, Adesk::Int32) {
    std::wcscpy(text, L"fixed");
    return 1;
}

TEST_F(UnitsAndInputsTest, NullPointersAreResolvedAgainAtTheNextLoad) {
    useEmptyModuleFolder();
    UnitsAndInputs units;
    double length = 8.0;
    ACHAR text[kUnitTextSize] = L"old";
    // No module can be found here, so the pointers stay null. The calls below must then return 0
    // instead of jumping through a null pointer.
    units.loadDimensionFunctions();
    EXPECT_EQ(units.RozmerProUlozeni(nullptr, &length), 0);
    EXPECT_EQ(units.RozmerProNacteni(&length, text, -2, -1), 0);
    EXPECT_EQ(length, 8.0) << "a missing function leaves the value";
    EXPECT_EQ(std::wstring(text), L"") << "and writes an empty text";

    registerModule(L"OmVxBase18.dbx", {{"RozmerProUlozeni", asExport(&halve)}});
    // The same object loads a second time. A null pointer from the first load must not count as
    // settled, or the module registered in between would stay unused.
    units.loadDimensionFunctions();
    EXPECT_EQ(units.RozmerProUlozeni(nullptr, &length), 1);
    EXPECT_EQ(length, 4.0);
}

TEST_F(UnitsAndInputsTest, ResolvedPointersAreNeverLookedUpAgain) {
    halveCalls = 0;
    registerModule(L"OmVxBase18.dbx", {{"RozmerProUlozeni", asExport(&halve)}});
    UnitsAndInputs units;
    {
        DllArray firstCache;
        // install() hands back the cache that was current, which is kept to be put back.
        DllArray* const fixtureCache = DllArray::install(&firstCache);
        units.loadDimensionFunctions();
        // Must come before firstCache leaves its scope, or the installed cache would be a
        // destroyed object.
        DllArray::install(fixtureCache);
    }
    // The module behind the object's handle is gone: looking a name up again
    // through that handle would find nothing and clear the pointer.
    ASSERT_EQ(GetModuleHandleW(L"OmVxBase18.dbx"), nullptr);

    // This load must skip the pointer that is already set. The call below proves it: halve() still
    // runs, exactly once.
    units.loadDimensionFunctions();
    double length = 8.0;
    EXPECT_EQ(units.RozmerProUlozeni(nullptr, &length), 1);
    EXPECT_EQ(halveCalls, 1);
}

TEST_F(UnitsAndInputsTest, EveryGroupResolvesFromTheStandIn) {
    UnitsAndInputs units;
    // Each load method returns the object, so groups can be chained in one statement.
    units.loadInputFunctions().loadDimensionFunctions().loadTextSizeFunctions();
    units.loadDimensionTextFunctions().loadFormatFunctions();
    ACHAR text[kUnitTextSize] = {};
    // A drawing in metres: the figure's text reads in the label's millimetres.
    double length = 1.2497;
    // 1.2497 m is 1249.7 mm, which rounds to 1250.
    EXPECT_EQ(units.RozmerTextuKotyProNacteni(&length, text), 1);
    EXPECT_EQ(std::wstring(text), L"1250") << "a length text is rounded to the millimetre";
    // Two decimals are asked for, so 0.666... is rounded up to 0.67 and not cut to 0.66.
    EXPECT_EQ(units.FormatujDouble(text, 2.0 / 3.0, 2), 1);
    EXPECT_EQ(std::wstring(text), L"0.67");
}

TEST_F(UnitsAndInputsTest, ScopeWithRecordRestoresThePreviousOne) {
    UnitsAndInputs reader;
    UnitSettings* const original = reader.getSettingPtr();
    ASSERT_NE(original, nullptr);
    UnitSettings millimetres;
    millimetres.unitsPerMetre = 1000.0;
    millimetres.sizeFactor = 2.5;
    millimetres.drawingScale = 50.0;
    {
        // The constructor makes the record current and the destructor brings back the one before.
        // The change shows through reader, a different object, so the current record is shared and
        // not kept per facade.
        UnitsAndInputs scope(&millimetres);
        EXPECT_EQ(reader.getSettingPtr(), &millimetres);
        EXPECT_EQ(reader.sizeFactor(), 2.5);
        EXPECT_EQ(reader.drawingScale(), 50.0);
        {
            // A null record changes nothing on entry. It must not change anything on exit either,
            // which the check after this block covers.
            UnitsAndInputs untouched(nullptr);
            EXPECT_EQ(untouched.getSettingPtr(), &millimetres);
        }
        EXPECT_EQ(reader.getSettingPtr(), &millimetres);
    }
    EXPECT_EQ(reader.getSettingPtr(), original);
}

// Without the module the two factors fall back to 1.0, so multiplying by them leaves a length as
// it is. The input call returns 0 and does not touch the angle.
TEST_F(UnitsAndInputsTest, WithoutBaseModuleNoRecordIsReadOrChanged) {
    useEmptyModuleFolder();
    UnitSettings settings;
    UnitsAndInputs units(&settings);
    EXPECT_EQ(units.getSettingPtr(), nullptr);
    EXPECT_EQ(units.sizeFactor(), 1.0);
    EXPECT_EQ(units.drawingScale(), 1.0);
    double angle = 0.5;
    EXPECT_EQ(units.loadInputFunctions().VXgetAngle(&angle, L"Angle:", nullptr, 0.0), 0);
    EXPECT_EQ(angle, 0.5);
}

TEST_F(UnitsAndInputsTest, ExportMissingFromTheGroupIsNotCalled) {
    // The module is found but offers a single export, so each pointer of the group has to be
    // tested by itself. One found function says nothing about its neighbours.
    registerModule(L"OmVxBase18.dbx", {{"RozmerProNacteni", asExport(&writeFixedText)}});
    UnitsAndInputs units;
    units.loadDimensionFunctions();
    ACHAR text[kUnitTextSize] = L"old";
    double length = 1.0;
    EXPECT_EQ(units.RozmerProNacteni(&length, text, -2, -1), 1);
    EXPECT_EQ(std::wstring(text), L"fixed");
    EXPECT_EQ(units.RozmerProNacteniC(&length, text, -3, 1), 0);
    EXPECT_EQ(std::wstring(text), L"");
    EXPECT_EQ(units.getSettingPtr(), nullptr) << "GetSettingPtr is missing too";
}

// The stand-in converts by the current record: lengths stored in metres,
// shown in drawing units with the record's decimals at most (no trailing
// zeros); text sizes in metres on paper drawn at the drawing scale.
TEST_F(UnitsAndInputsTest, StandInConvertsByTheCurrentRecord) {
    // Declared before the facade and therefore destroyed after it: the previous record is current
    // again before this one goes away.
    UnitSettings settings;
    settings.unitsPerMetre = 1000.0;
    settings.drawingScale = 4.0;
    settings.lengthDecimals = 1;
    UnitsAndInputs units(&settings);
    units.loadDimensionFunctions().loadTextSizeFunctions();

    // 1500 drawing units at 1000 per metre are stored as 1.5 m.
    double length = 1500.0;
    units.RozmerProUlozeni(/*settings=*/nullptr, &length);
    EXPECT_DOUBLE_EQ(length, 1.5);
    ACHAR text[kUnitTextSize] = {};
    // With a text buffer the result goes into the text and length stays 1.5. The next call passes
    // no buffer and converts length itself, 1.5 * 1000 = 1500.
    units.RozmerProNacteni(&length, text, /*format=*/-2, /*unit=*/-1);
    EXPECT_EQ(std::wstring(text), L"1500");
    units.RozmerProNacteni(&length, /*text=*/nullptr, /*format=*/-1, /*unit=*/0);
    EXPECT_DOUBLE_EQ(length, 1500.0);

    struct Case {
        Adesk::Int32 unit;
        const wchar_t* text;
    };
    // 0.125 m is multiplied by 1, 100 and 1000 for units 1 to 3 and divided by 0.0254 for unit 4,
    // giving 4.92. Unit -1 uses the record's 1000 per metre. One decimal is kept at most, so 0.125
    // reads 0.1.
    const Case cases[] = {{1, L"0.1"}, {2, L"12.5"}, {3, L"125"}, {4, L"4.9"}, {-1, L"125"}};
    for (const Case& c : cases) {
        double stored = 0.125;
        units.RozmerProNacteniC(&stored, text, /*format=*/-3, c.unit);
        EXPECT_EQ(std::wstring(text), c.text) << c.unit;
    }

    // 0.002 m on paper * 1000 units per metre * scale 4 = 8. The way back divides by the same
    // 4000. Note that the two functions take their arguments in opposite order.
    double size = 0.002;
    units.RozmerTextuProNacteniAcad(&size, /*settings=*/nullptr);
    EXPECT_DOUBLE_EQ(size, 8.0);
    units.RozmerTextuProUlozeniAcad(/*settings=*/nullptr, &size);
    EXPECT_DOUBLE_EQ(size, 0.002);
}

TEST_F(UnitsAndInputsTest, StandInTextsStayWithinTheirBound) {
    UnitSettings settings;
    settings.lengthDecimals = 15;
    UnitsAndInputs units(&settings);
    units.loadFormatFunctions().loadDimensionFunctions();
    // The first two values would need about 300 digits in plain notation, far more than a short
    // text holds. The third is exact in binary, so its text must read back to the same number.
    for (const double value : {1e300, -1.7976931348623157e308, 123456789.125}) {
        // Eight characters beyond the bound are filled with a mark, so a write past the bound hits
        // the array's own spare room and shows as a changed mark.
        ACHAR text[kUnitTextSize + 8];
        std::wmemset(text, L'#', kUnitTextSize + 8);
        units.FormatujDouble(text, value, /*decimals=*/-1);
        const size_t length = std::wcslen(text);
        EXPECT_LT(length, static_cast<size_t>(kUnitTextSize));
        EXPECT_EQ(text[kUnitTextSize], L'#') << "written past the bound";
        EXPECT_EQ(std::wcstod(text, nullptr), value) << "a cut number would be another number";

        double stored = value;
        // Takes a copy because the function wants a writable length, and reuses the array, whose
        // bound is the same.
        units.RozmerProNacteni(&stored, text, /*format=*/-2, /*unit=*/-1);
        EXPECT_LT(std::wcslen(text), static_cast<size_t>(kUnitTextSize));
    }
}

TEST_F(UnitsAndInputsTest, StandInAngleInputFollowsTheScript) {
    // The angle starts at -1.0 before each call. Where the table expects -1.0 again, the call must
    // leave the variable alone. Only the typed 90 is converted, to half of pi.
    struct Case {
        const char* name;
        ScriptedAnswer answer;
        Adesk::Int32 status;
        double angle;
    };
    const Case cases[] = {
        {"degrees", std::wstring(L"90"), 5100, 1.5707963267948966},
        {"Enter", std::wstring(), 5000, -1.0},
        {"a keyword", KeywordAnswer{L"Left"}, -5005, -1.0},
        // No keyword was offered: the word is no angle, and is refused.
        {"a word", std::wstring(L"Left"), -5001, -1.0},
    };
    UnitsAndInputs units;
    units.loadInputFunctions();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One answer is queued for one question. A call that took none or two would shift the
        // answers of the cases after it.
        hostScriptedAnswers().push(c.answer);
        double angle = -1.0;
        EXPECT_EQ(units.VXgetAngle(&angle, L"Rotation angle:", nullptr, 0.0), c.status);
        EXPECT_DOUBLE_EQ(angle, c.angle);
    }
}

} // namespace
