// The calls into other product modules, each through one frame: load, find,
// call, free.
#include "bar/insertion/ProductModuleCalls.h"

#include "core/ErrorReports.h"
#include "host/win/WinModule.h"
#include "host/win/WinUser.h"

#include <optional>
#include <string>

namespace {

// Gives the insertion workflow ordinary functions to call where the work is done by an export of
// another module. The wrappers built on callModule turn its empty result into a fallback answer:
// false for the yes-or-no calls, -1 for the two clash dialogs. selectPositionNumber loads the
// library itself, because its fallback is the caller's own number and it shows no message. No
// module handle or function pointer is kept after a call, so the calls share no state here.
constexpr int kModuleMissing = 5068;

/// Runs `call` with the function `name` of `library`; nullopt when the
/// library or the function is missing, after QTRError `missingReport` for
/// a missing library.
template <class Function, class Call>
auto callModule(const ACHAR* library, const char* name, int missingReport, Call call)
    -> std::optional<decltype(call(Function{}))> {
    const HMODULE module = LoadLibraryW(library);
    if (module == nullptr) {
        QTRError(missingReport, MB_ICONERROR, /*extra=*/0);
        return std::nullopt;
    }
    const auto function = reinterpret_cast<Function>(GetProcAddress(module, name));
    std::optional<decltype(call(Function{}))> answer;
    if (function != nullptr)
        answer = call(function);
    FreeLibrary(module);
    return answer;
}

std::wstring itemText(int number) {
    return std::to_wstring(number < 1 ? 0 : number);
}

} // namespace

// False covers both a rename that was refused and one that never ran; the caller cannot tell them
// apart.
bool callRenameItem(int oldNumber, int newNumber) {
    return callModule<RenameItemFunction>(
               L"OmRcItemManager.arx", "RenameItem", kModuleMissing,
               [&](RenameItemFunction rename) { return rename(oldNumber, newNumber); })
        .value_or(false);
}

// `*number` is written by the export alone, so read it only after true: when the call cannot run
// it keeps its old value.
bool callFirstFreeItem(int* number) {
    return callModule<FirstFreeItemFunction>(
               L"OmRcBar.arx", "FirstFreeItem", kModuleMissing,
               [&](FirstFreeItemFunction first) { return first(number); })
        .value_or(false);
}

bool callReplaceAllItems(AcDbObjectId newDefinition, AcDbObjectId oldDefinition) {
    return callModule<ReplaceAllItemsFunction>(L"Korvane.arx", "replaceAllItems", kModuleMissing,
                                               [&](ReplaceAllItemsFunction replace) {
                                                   // Only the low byte decides, so an answer of 0x100
                                                   // counts as false and 0x101 as true.
                                                   return (replace(&newDefinition, &oldDefinition) &
                                                           0xFF) != 0;
                                               })
        .value_or(false);
}

int showWarningDlg(int number) {
    const std::wstring text = itemText(number);
    return callModule<WarningDlgFunction>(
               kBarLibraryFileName, "WarningDlg", kBarLibraryMissing,
               [&](WarningDlgFunction ask) { return ask(adsw_acadMainWnd(), text.c_str()); })
        .value_or(-1);
}

int showBarWarningDlg(int number) {
    const std::wstring text = itemText(number);
    return callModule<BarWarningDlgFunction>(
               kBarLibraryFileName, "BarWarningDlg", kBarLibraryMissing,
               [&](BarWarningDlgFunction ask) { return ask(adsw_acadMainWnd(), text.c_str()); })
        .value_or(-1);
}

// Falling back to `requested` matters to chooseBase, which takes an unchanged number as keeping
// the new base; a missing library or export therefore leads there too.
int selectPositionNumber(LMItemsList* candidates, int requested) {
    const HMODULE module = LoadLibraryW(kBarLibraryFileName);
    if (module == nullptr)
        return requested; // nothing shown
    int chosen = requested;
    if (const auto select =
            reinterpret_cast<SelectLMPosNumFunction>(GetProcAddress(module, "SelectLMPosNum"));
        select != nullptr) {
        if (const int answer = select(adsw_acadMainWnd(), candidates); answer > 0)
            chosen = answer;
    }
    FreeLibrary(module);
    return chosen;
}
