// Messages through the base module's MsgBox, found through the library cache.
#include "core/ProductMessageBox.h"

#include "core/DllArray.h"
#include "core/ProductRelease.h"
#include "host/win/QuotedFormat.h"
#include "host/win/WinModule.h"
#include "host/win/WinUser.h"

#include <string>
#include <string_view>

// Both showUnableToFind forms go through showMessage and end here, where the base module and its
// export are looked up on each call. A failed lookup returns 0 silently, because reporting it with
// showUnableToFind would lead straight back to this function.
int messageBox(HWND owner, const ACHAR* text, UINT flags) {
    const HMODULE baseModule = loadModule(baseModuleFileName());
    if (baseModule == nullptr)
        return 0;
    const auto msgBox = reinterpret_cast<MsgBoxFunction>(GetProcAddress(baseModule, "MsgBox"));
    if (msgBox == nullptr)
        return 0;
    return msgBox(text, flags, owner);
}

int showMessage(const ACHAR* text, UINT flags) {
    return messageBox(/*owner=*/nullptr, text, flags);
}

int showUnableToFind(const ACHAR* name) {
    const std::wstring text =
        formatQuoted(L"Unable to find : %s", name).value_or(L"Unable to find : ");
    return showMessage(text.c_str(), MB_ICONERROR);
}

int showUnableToFind(const char* exportName) {
    // A string_view cannot be built from a null pointer, so a null name becomes empty text.
    const std::string_view name = exportName != nullptr ? exportName : "";
    return showUnableToFind(std::wstring(name.begin(), name.end()).c_str());
}
