// The base module's length conversions as an in-process module, with a fresh
// library cache, for the summary tests. Lengths convert to drawing units
// times kDrawingUnitsPerStored; texts show the value with three decimals, and
// lengths in unit code c show it times c.
#pragma once

#include "core/DllArray.h"
#include "core/ProductRelease.h"
#include "core/UnitsAndInputs.h"
#include "host/win/ModuleTestHook.h"

#include <cwchar>
#include <utility>

namespace omrc::test {

class SummaryBaseModule {
public:
    static constexpr double kDrawingUnitsPerStored = 10.0;

    /// The conversions, and the `extra` exports beside them.
    explicit SummaryBaseModule(ModuleTable::Exports extra = {})
        : previous(DllArray::install(&cache)),
          module(baseModuleFileName(), withConversions(std::move(extra))) {}
    ~SummaryBaseModule() { DllArray::install(previous); }
    SummaryBaseModule(const SummaryBaseModule&) = delete;
    SummaryBaseModule& operator=(const SummaryBaseModule&) = delete;

private:
    static ModuleTable::Exports withConversions(ModuleTable::Exports exports) {
        exports.insert({{"RozmerProNacteni", asExport(&toDrawingUnits)},
                        {"RozmerProNacteniC", asExport(&lengthText)},
                        {"RozmerTextuKotyProNacteni", asExport(&dimensionText)}});
        return exports;
    }
    static Adesk::Int32 toDrawingUnits(double* length, ACHAR*, Adesk::Int32, Adesk::Int32) {
        *length *= kDrawingUnitsPerStored;
        return 1;
    }
    static Adesk::Int32 lengthText(double* length, ACHAR* text, Adesk::Int32, Adesk::Int32 unit) {
        std::swprintf(text, kUnitTextSize, L"%.3f", *length * unit);
        return 1;
    }
    static Adesk::Int32 dimensionText(double* length, ACHAR* text) {
        std::swprintf(text, kUnitTextSize, L"%.3f", *length);
        return 1;
    }

    DllArray cache;
    DllArray* previous;
    ScopedInProcessModule module;
};

} // namespace omrc::test
