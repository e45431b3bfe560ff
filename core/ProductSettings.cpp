// Each wrapper takes its module from the library cache and resolves its
// export on every call, so a module's functions are never kept past its use;
// the cache keeps each lookup with the module's entry, which is what keeps
// the module loaded.
#include "core/ProductSettings.h"

#include "core/DllArray.h"
#include "core/ProductMessageBox.h"
#include "core/ProductRelease.h"
#include "core/UnitsAndInputs.h"
#include "core/VxDataBar.h"
#include "core/VxDataConcrete.h"

#include <algorithm>

namespace {

constexpr const wchar_t* kConcreteLibraryFileName = L"OmRcConcrete.dll";
constexpr const wchar_t* kFormworkModuleFileName = L"OmRcFormwork.arx";

/// The export of a module of the library cache; null when either is missing.
template <class Function>
Function findExport(const wchar_t* moduleFileName, const char* exportName) {
    const HMODULE module = loadModule(moduleFileName);
    if (module == nullptr)
        return nullptr;
    return reinterpret_cast<Function>(DllArray::instance().findExport(module, exportName));
}

/// As findExport, showing the module's or the export's name when one is missing.
template <class Function>
Function findExportOrReport(const wchar_t* moduleFileName, const char* exportName,
                            int* messageAnswer = nullptr) {
    const HMODULE module = loadModule(moduleFileName);
    int answer = 0;
    Function function = nullptr;
    if (module == nullptr) {
        answer = showUnableToFind(moduleFileName);
    } else {
        function = reinterpret_cast<Function>(DllArray::instance().findExport(module, exportName));
        if (function == nullptr)
            answer = showUnableToFind(exportName);
    }
    if (messageAnswer != nullptr)
        *messageAnswer = answer;
    return function;
}

/// The base module's live record of that export; null when missing.
template <class Record> Record* currentRecord(const char* exportName) {
    const auto get = findExport<Record* (*)()>(baseModuleFileName(), exportName);
    return get != nullptr ? get() : nullptr;
}

} // namespace

int loadConcreteSettings(VxDataConcrete* settings) {
    int answer = 0;
    const auto get = findExportOrReport<GetConcreteSettingsFunction>(
        baseModuleFileName(), "getConcreteSettings", &answer);
    return get != nullptr ? get(settings) : answer;
}

Adesk::Int32 currentConcreteStandard() {
    const auto get =
        findExport<GetConcreteStandardFunction>(baseModuleFileName(), "getConcreteStandard");
    return get != nullptr ? get() : 0;
}

VxDataBar* currentDataBar() {
    return currentRecord<VxDataBar>("getDataBar");
}

VxDataConcrete* currentDataConcrete() {
    return currentRecord<VxDataConcrete>("getDataConcrete");
}

VxDataBarDraw* currentDataBarDraw() {
    return currentRecord<VxDataBarDraw>("getDataBarDraw");
}

VxDataItemingBar* currentDataItemingBar() {
    return currentRecord<VxDataItemingBar>("getDataItemingBar");
}

VxDataItemingNet* currentDataItemingNet() {
    return currentRecord<VxDataItemingNet>("getDataItemingNet");
}

VxDataFormworkDraw* currentDataFormworkDraw() {
    return currentRecord<VxDataFormworkDraw>("getDataFormworkDraw");
}

double readMaxBarLength(double diameterMm) {
    const auto read = findExport<ReadMaxLengthFunction>(kConcreteLibraryFileName, "ReadMaxLength");
    return read != nullptr ? read(currentConcreteStandard(), diameterMm) : 0.0;
}

AcDbObjectId getActualFormwork() {
    const auto get =
        findExportOrReport<GetActualFormworkFunction>(baseModuleFileName(), "GetActualFormwork");
    return get != nullptr ? get() : AcDbObjectId::kNull;
}

const ACHAR* getActualElementName() {
    const auto get = findExportOrReport<GetActualElementNameFunction>(kFormworkModuleFileName,
                                                                      "GetActualElementName");
    return get != nullptr ? get() : nullptr;
}

int compareWithBarLimits(double spacing, double diameter) {
    VxDataConcrete settings;
    loadConcreteSettings(&settings);
    UnitsAndInputs units;
    units.loadDimensionFunctions();
    units.RozmerProUlozeni(/*settings=*/nullptr, &diameter);
    units.RozmerProUlozeni(/*settings=*/nullptr, &spacing);

    const double lowerLimit = settings.bar.values[VxDataBar::kMinSpacing];
    const double factor = settings.bar.values[VxDataBar::kSpacingFactor];
    const double upperLimit = settings.bar.values[VxDataBar::kMaxSpacing];
    const double minimum = std::max(factor * diameter, lowerLimit);
    if (spacing > upperLimit)
        return 2;
    return spacing < minimum ? 1 : 0;
}
