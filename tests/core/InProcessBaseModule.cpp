// The in-process base module and the isolation around it.
#include "tests/core/InProcessBaseModule.h"

#include "core/ProductRelease.h"
#include "core/UnitsAndInputs.h"
#include "host/win/ModuleTable.h"

#include <algorithm>

// Builds a base module inside the test process from ordinary functions under its export names. The
// exported functions keep no logic of their own: they pass calls on to the static hooks, message
// list and settings, which a test can change while the module is up. The constructor first resets
// that static state, then points the module table at an empty folder, and only then registers the
// chosen exports. Instances alive at the same time would share the state.
UnitSettings InProcessBaseModule::settings;
std::vector<InProcessBaseModule::Message> InProcessBaseModule::messages;
std::function<std::wstring(double, int)> InProcessBaseModule::formatDouble;
std::function<void(VxDataConcrete*)> InProcessBaseModule::fillConcrete;

namespace {

UnitSettings* currentSettings = nullptr;

UnitSettings* getSettingPtr() {
    return currentSettings;
}

void setSettingPtr(UnitSettings* settings) {
    currentSettings = settings;
}

Adesk::Int32 formatujDouble(ACHAR* text, double value, Adesk::Int32 decimals) {
    const std::wstring formatted = InProcessBaseModule::formatDouble(value, decimals);
    // One place is kept for the terminator, so longer text is cut to kUnitTextSize - 1 characters.
    const size_t count = std::min<size_t>(formatted.size(), kUnitTextSize - 1);
    std::copy_n(formatted.data(), count, text);
    text[count] = L'\0';
    return 1;
}

int msgBox(const ACHAR* text, UINT flags, HWND) {
    InProcessBaseModule::messages.push_back({text, flags});
    return 1;
}

Adesk::Int32 getConcreteSettings(VxDataConcrete* settings) {
    InProcessBaseModule::fillConcrete(settings);
    return 1;
}

ModuleTable::Exports exportsOf(unsigned chosen) {
    ModuleTable::Exports exports;
    if (chosen & InProcessBaseModule::kSettingPtr) {
        exports["GetSettingPtr"] = asExport(&getSettingPtr);
        exports["SetSettingPtr"] = asExport(&setSettingPtr);
    }
    if (chosen & InProcessBaseModule::kFormatDouble)
        exports["FormatujDouble"] = asExport(&formatujDouble);
    if (chosen & InProcessBaseModule::kMsgBox)
        exports["MsgBox"] = asExport(&msgBox);
    if (chosen & InProcessBaseModule::kConcreteSettings)
        exports["getConcreteSettings"] = asExport(&getConcreteSettings);
    return exports;
}

} // namespace

InProcessBaseModule::InProcessBaseModule(unsigned exports) {
    settings = UnitSettings();
    // A pointer that an earlier test passed to SetSettingPtr is dropped here.
    currentSettings = &settings;
    messages.clear();
    // The hooks get harmless defaults because calling an empty std::function throws.
    formatDouble = [](double, int) { return std::wstring(); };
    fillConcrete = [](VxDataConcrete*) {};
    ModuleTable::instance().setModuleFolder(emptyFolder.path().wstring());
    // With kNone no module is registered at all, which differs from a module without exports.
    if (exports != kNone)
        module = std::make_unique<ScopedInProcessModule>(baseModuleFileName(), exportsOf(exports));
}

InProcessBaseModule::~InProcessBaseModule() {
    ModuleTable::instance().setModuleFolder(L"");
}
