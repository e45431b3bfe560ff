// The concrete library: the longest bar that a design standard allows, in
// drawing units as the base module's unit record gives them.
#include "core/ProductSettings.h"
#include "core/UnitSettings.h"
#include "core/UnitsAndInputs.h"
#include "host/win/WinModule.h"
#include "host/win/WinTypes.h"

#include <type_traits>

namespace {

/// The longest bar of every standard, in metres: the length bars are rolled to.
constexpr double kStockBarLength = 12.0;

/// Drawing units per metre from the unit record of the base module that is
/// loaded (either release's); 1 when none is loaded or its record has no
/// usable factor.
double drawingUnitsPerMetre() {
    for (const wchar_t* name : {L"OmVxBase18.dbx", L"OmVxBase17.dbx"}) {
        HMODULE base = GetModuleHandleW(name);
        if (base == nullptr)
            continue;
        const auto getSettings = reinterpret_cast<UnitsAndInputs::GetSettingPtrFunction>(
            GetProcAddress(base, "GetSettingPtr"));
        const UnitSettings* settings = getSettings != nullptr ? getSettings() : nullptr;
        if (settings != nullptr && settings->unitsPerMetre > 0.0)
            return settings->unitsPerMetre;
    }
    return 1.0;
}

} // namespace

/// 0, no limit, for a diameter that is not a bar's.
OM_EXPORT double ReadMaxLength(Adesk::Int32 /*standard*/, double diameterMm) {
    return diameterMm > 0.0 ? kStockBarLength * drawingUnitsPerMetre() : 0.0;
}

static_assert(std::is_same_v<decltype(&ReadMaxLength), ReadMaxLengthFunction>);
