// The base module's units: the current unit-settings record, and lengths and
// text sizes converted and written by it. Lengths are stored in metres and
// shown in drawing units, a figure's texts in the millimetres of the labels
// beside them; text sizes are stored in metres on paper and drawn
// in drawing units at the drawing scale. The module's own record holds the
// working drawing's units and scale, read again whenever it is asked for.
// Every text fits in kUnitTextSize wide characters.
#include "core/UnitSettings.h"
#include "core/UnitsAndInputs.h"
#include "core/ValueTexts.h"
#include "host/win/WinTypes.h"
#include "standins/omvxbase/DrawingUnits.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <string>
#include <type_traits>

namespace {

UnitSettings ownSettings;
UnitSettings* currentSettings = &ownSettings;

/// The current record; the module's own one first takes the working
/// drawing's settings.
UnitSettings& current() {
    if (currentSettings == &ownSettings)
        readDrawingUnits(&ownSettings);
    return *currentSettings;
}

const UnitSettings& settingsOr(const UnitSettings* settings) {
    return settings != nullptr ? *settings : current();
}

/// A factor that cannot scale (not above 0, or not a number) counts as 1.
double usableFactor(double factor) {
    return factor > 0.0 ? factor : 1.0;
}

/// Drawing units per metre of a unit code: 1 metres, 2 centimetres,
/// 3 millimetres, 4 inches; any other code is the current drawing unit.
double unitsPerMetre(Adesk::Int32 unitCode) {
    switch (unitCode) {
    case 1:
        return 1.0;
    case 2:
        return 100.0;
    case 3:
        return 1000.0;
    case 4:
        return 39.37007874015748;
    default:
        return usableFactor(current().unitsPerMetre);
    }
}

/// Writes the number with that many decimals; a number too long for that
/// keeps its value whole in exponent form instead.
void writeNumber(ACHAR* text, double value, int decimals) {
    const int written =
        std::swprintf(text, kUnitTextSize, L"%.*f", std::clamp(decimals, 0, 15), value);
    if (written < 0 || written >= kUnitTextSize)
        std::swprintf(text, kUnitTextSize, L"%.17g", value);
}

/// Decimals that show a length in the unit of `perMetre` units to the
/// millimetre: none in millimetres, 1 in centimetres, 2 in inches, 3 in
/// metres.
int millimetreDecimals(double perMetre) {
    const double places = std::ceil(std::log10(1000.0 / perMetre) - 1e-9);
    return places > 0.0 ? static_cast<int>(std::min(places, 15.0)) : 0;
}

/// Writes a stored length in the unit given as units per metre, with the
/// current number of decimals at most (`toMillimetre`: and no finer than
/// the millimetre): trailing zeros are left out, as a drawing's dimension
/// texts leave them out ("5900", "942.478"; "942" to the millimetre).
void writeLength(ACHAR* text, double length, double perMetre, bool toMillimetre = false) {
    const int decimals = toMillimetre
                             ? std::min(current().lengthDecimals, millimetreDecimals(perMetre))
                             : current().lengthDecimals;
    writeNumber(text, length * perMetre, decimals);
    if (std::wcschr(text, L'e') != nullptr)
        return;
    std::wstring trimmed = text;
    stripTrailingZeros(&trimmed);
    std::swprintf(text, kUnitTextSize, L"%ls", trimmed.c_str());
}

/// The unit of the lengths in a bar's labels ("&L1"), millimetres: the
/// texts of a figure use it too, so that a figure reads in one unit
/// whatever the drawing's units.
constexpr Adesk::Int32 kLabelUnit = 3;

/// Drawing units per metre of text on paper: a text 5 mm high on a 1:20
/// drawing in millimetres is 100 units high.
double textSizeFactor(const UnitSettings& settings) {
    return usableFactor(settings.unitsPerMetre) * usableFactor(settings.drawingScale);
}

} // namespace

OM_EXPORT UnitSettings* GetSettingPtr() {
    return &current();
}

/// Null makes the module's own record current again.
OM_EXPORT void SetSettingPtr(UnitSettings* settings) {
    currentSettings = settings != nullptr ? settings : &ownSettings;
}

/// The stand-in's own: files the drawing units per metre and the drawing
/// scale in the working drawing, as the product's units dialog does; the
/// module's own record takes them from there. 1 when they are filed.
OM_EXPORT Adesk::Int32 SetDrawingUnits(double unitsPerMetre, double drawingScale) {
    return writeDrawingUnits(unitsPerMetre, drawingScale) == Acad::eOk ? 1 : 0;
}

OM_EXPORT Adesk::Int32 RozmerProUlozeni(const UnitSettings* settings, double* length) {
    if (length == nullptr)
        return 0;
    *length /= usableFactor(settingsOr(settings).unitsPerMetre);
    return 1;
}

/// With a text buffer: the length in drawing units as text. Without: the
/// length converted in place into drawing units.
OM_EXPORT Adesk::Int32 RozmerProNacteni(double* length, ACHAR* text, Adesk::Int32 /*format*/,
                                        Adesk::Int32 /*unit*/) {
    if (length == nullptr)
        return 0;
    const double perMetre = usableFactor(current().unitsPerMetre);
    if (text != nullptr)
        writeLength(text, *length, perMetre);
    else
        *length *= perMetre;
    return 1;
}

OM_EXPORT Adesk::Int32 RozmerProNacteniC(double* length, ACHAR* text, Adesk::Int32 /*format*/,
                                         Adesk::Int32 unit) {
    if (length == nullptr || text == nullptr)
        return 0;
    // A bar's label: to the millimetre, as every bar length is filed, a
    // ring's circumference among them.
    writeLength(text, *length, unitsPerMetre(unit), /*toMillimetre=*/true);
    return 1;
}

OM_EXPORT Adesk::Int32 RozmerTextuProUlozeniAcad(const UnitSettings* settings, double* size) {
    if (size == nullptr)
        return 0;
    *size /= textSizeFactor(settingsOr(settings));
    return 1;
}

OM_EXPORT Adesk::Int32 RozmerTextuProNacteniAcad(double* size, const UnitSettings* settings) {
    if (size == nullptr)
        return 0;
    *size *= textSizeFactor(settingsOr(settings));
    return 1;
}

OM_EXPORT Adesk::Int32 RozmerTextuProUlozeni(const UnitSettings* settings, double* size) {
    return RozmerTextuProUlozeniAcad(settings, size);
}

OM_EXPORT Adesk::Int32 RozmerTextuProNacteni(double* size, const UnitSettings* settings) {
    return RozmerTextuProNacteniAcad(size, settings);
}

/// Text sizes have one form in every drawing format.
OM_EXPORT Adesk::Int32 RozmerTextuAcad2XL(double* size) {
    return size != nullptr ? 1 : 0;
}

OM_EXPORT Adesk::Int32 RozmerTextuKotyProUlozeni(const UnitSettings* settings, double* length) {
    return RozmerProUlozeni(settings, length);
}

/// A figure's length text, in the unit of the labels beside it.
OM_EXPORT Adesk::Int32 RozmerTextuKotyProNacteni(double* length, ACHAR* text) {
    if (length == nullptr || text == nullptr)
        return 0;
    writeLength(text, *length, unitsPerMetre(kLabelUnit), /*toMillimetre=*/true);
    return 1;
}

OM_EXPORT Adesk::Int32 RozmerTextuKotyProAcad(double* length) {
    return RozmerProNacteni(length, /*text=*/nullptr, -1, 0);
}

OM_EXPORT Adesk::Int32 RozmerTextuKotyZAcadu(double* length) {
    return RozmerProUlozeni(/*settings=*/nullptr, length);
}

/// Copies the text, cut to kUnitTextSize.
OM_EXPORT Adesk::Int32 FormatujString(ACHAR* text, const ACHAR* source) {
    if (text == nullptr)
        return 0;
    std::swprintf(text, kUnitTextSize, L"%ls", source != nullptr ? source : L"");
    return 1;
}

/// Decimals -1 (or any count below 0) are the user's number of decimals.
OM_EXPORT Adesk::Int32 FormatujDouble(ACHAR* text, double value, Adesk::Int32 decimals) {
    if (text == nullptr)
        return 0;
    writeNumber(text, value, decimals >= 0 ? decimals : current().lengthDecimals);
    return 1;
}

using Units = UnitsAndInputs;
static_assert(std::is_same_v<decltype(&GetSettingPtr), Units::GetSettingPtrFunction>);
static_assert(std::is_same_v<decltype(&SetSettingPtr), Units::SetSettingPtrFunction>);
static_assert(std::is_same_v<decltype(&RozmerProUlozeni), Units::RozmerProUlozeniFunction>);
static_assert(std::is_same_v<decltype(&RozmerProNacteni), Units::RozmerProNacteniFunction>);
static_assert(std::is_same_v<decltype(&RozmerProNacteniC), Units::RozmerProNacteniCFunction>);
static_assert(
    std::is_same_v<decltype(&RozmerTextuProUlozeni), Units::RozmerTextuProUlozeniFunction>);
static_assert(
    std::is_same_v<decltype(&RozmerTextuProNacteni), Units::RozmerTextuProNacteniFunction>);
static_assert(
    std::is_same_v<decltype(&RozmerTextuProUlozeniAcad), Units::RozmerTextuProUlozeniAcadFunction>);
static_assert(
    std::is_same_v<decltype(&RozmerTextuProNacteniAcad), Units::RozmerTextuProNacteniAcadFunction>);
static_assert(std::is_same_v<decltype(&RozmerTextuAcad2XL), Units::RozmerTextuAcad2XLFunction>);
static_assert(
    std::is_same_v<decltype(&RozmerTextuKotyProUlozeni), Units::RozmerTextuKotyProUlozeniFunction>);
static_assert(
    std::is_same_v<decltype(&RozmerTextuKotyProNacteni), Units::RozmerTextuKotyProNacteniFunction>);
static_assert(
    std::is_same_v<decltype(&RozmerTextuKotyProAcad), Units::RozmerTextuKotyProAcadFunction>);
static_assert(
    std::is_same_v<decltype(&RozmerTextuKotyZAcadu), Units::RozmerTextuKotyZAcaduFunction>);
static_assert(std::is_same_v<decltype(&FormatujString), Units::FormatujStringFunction>);
static_assert(std::is_same_v<decltype(&FormatujDouble), Units::FormatujDoubleFunction>);
