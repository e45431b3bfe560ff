// The in-process base module and the isolation around it.
#include "tests/support/InProcessBaseModule.h"

#include "core/ProductRelease.h"
#include "core/UnitsAndInputs.h"
#include "host/win/ModuleTable.h"

#include "host/ed/AcEdInput.h"
#include "host/ed/AcEdUserInput.h"
#include "host/ed/ScriptedAnswers.h"

#include <algorithm>
#include <cwchar>
#include <numbers>
#include <optional>
#include <string>

// Stands in for the base module by plain functions that the module table hands out under their
// export names. Such functions carry no object, so they work through the static members and
// `currentSettings`, which all instances share. The constructor resets that state, points the
// module folder at an empty one and only then registers the chosen exports. A test therefore sets
// its answers after construction, and two overlapping instances would overwrite each other's.
UnitSettings InProcessBaseModule::settings;
std::vector<InProcessBaseModule::Message> InProcessBaseModule::messages;
int InProcessBaseModule::messageAnswer = 1;
std::function<std::wstring(double, int)> InProcessBaseModule::formatDouble;
std::function<void(VxDataConcrete*)> InProcessBaseModule::fillConcrete;

namespace {

// Not owned. The constructor aims it at `settings`; whatever setSettingPtr installs must outlive
// its use here.
UnitSettings* currentSettings = nullptr;

UnitSettings* getSettingPtr() {
    return currentSettings;
}

void setSettingPtr(UnitSettings* settings) {
    currentSettings = settings;
}

// `text` must hold `kUnitTextSize` characters: longer results are cut to one less, which leaves
// room for the terminator.
Adesk::Int32 formatujDouble(ACHAR* text, double value, Adesk::Int32 decimals) {
    const std::wstring formatted = InProcessBaseModule::formatDouble(value, decimals);
    const size_t count = std::min<size_t>(formatted.size(), kUnitTextSize - 1);
    std::copy_n(formatted.data(), count, text);
    text[count] = L'\0';
    return 1;
}

int msgBox(const ACHAR* text, UINT flags, HWND) {
    InProcessBaseModule::messages.push_back({text, flags});
    return InProcessBaseModule::messageAnswer;
}

Adesk::Int32 getConcreteSettings(VxDataConcrete* settings) {
    InProcessBaseModule::fillConcrete(settings);
    return 1;
}

/// A text answer: a number of degrees (RTNORM, stored in radians), empty
/// (RTNONE), any other word (RTKWORD); RTCAN without one.
Adesk::Int32 getAngle(double* angle, const ACHAR* prompt, const double*, double) {
    takeInputSettings();
    const std::optional<std::wstring> typed =
        hostScriptedAnswers().takeText(showInputPrompt(prompt, L""));
    if (!typed)
        return RTCAN;
    if (typed->empty())
        return RTNONE;
    wchar_t* end = nullptr;
    const double degrees = std::wcstod(typed->c_str(), &end);
    // wcstod stops at the first character it can't use, so "45x" counts as a word, while "90" is
    // consumed whole and gives about 1.5708. `angle` is written only in that last case.
    if (end == typed->c_str() || *end != L'\0')
        return RTKWORD;
    *angle = degrees * std::numbers::pi / 180.0;
    return RTNORM;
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
    if (chosen & InProcessBaseModule::kGetAngle)
        exports["VXgetAngle"] = asExport(&getAngle);
    return exports;
}

} // namespace

InProcessBaseModule::InProcessBaseModule(unsigned exports) {
    settings = UnitSettings();
    currentSettings = &settings;
    messages.clear();
    messageAnswer = 1;
    // Calling an empty std::function throws, so both hooks get harmless defaults before the module
    // can be called.
    formatDouble = [](double, int) { return std::wstring(); };
    fillConcrete = [](VxDataConcrete*) {};
    ModuleTable::instance().setModuleFolder(emptyFolder.path().wstring());
    if (exports != kNone)
        module = std::make_unique<ScopedInProcessModule>(baseModuleFileName(), exportsOf(exports));
}

// The body runs before the members are destroyed, so the folder name is cleared while
// `emptyFolder` still exists.
InProcessBaseModule::~InProcessBaseModule() {
    ModuleTable::instance().setModuleFolder(L"");
}
