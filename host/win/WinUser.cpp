// Resource texts and message boxes. A message box has no screen here: it is
// shown, and its button pressed, through the user hooks, which the editor
// leads to the transcript and the scripted answers.
#include "host/win/WinUser.h"

#include "host/win/HostStringEntry.h"
#include "host/win/UserHooks.h"
#include "host/win/WinModule.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

namespace {

std::span<const int> buttonsOf(UINT type) {
    static constexpr int kOk[] = {IDOK};
    static constexpr int kOkCancel[] = {IDOK, IDCANCEL};
    static constexpr int kAbortRetryIgnore[] = {IDABORT, IDRETRY, IDIGNORE};
    static constexpr int kYesNoCancel[] = {IDYES, IDNO, IDCANCEL};
    static constexpr int kYesNo[] = {IDYES, IDNO};
    static constexpr int kRetryCancel[] = {IDRETRY, IDCANCEL};
    static constexpr int kCancelTryContinue[] = {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return kOkCancel;
    case MB_ABORTRETRYIGNORE:
        return kAbortRetryIgnore;
    case MB_YESNOCANCEL:
        return kYesNoCancel;
    case MB_YESNO:
        return kYesNo;
    case MB_RETRYCANCEL:
        return kRetryCancel;
    case MB_CANCELTRYCONTINUE:
        return kCancelTryContinue;
    default:
        return kOk;
    }
}

// Only its address matters: the main window is a handle, never a window.
char mainWindow;

} // namespace

int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int size) {
    if (buffer == nullptr || size <= 0)
        return 0;
    buffer[0] = L'\0';
    const auto table =
        reinterpret_cast<HostStringTableFunction>(GetProcAddress(module, kHostStringTableExport));
    if (table == nullptr)
        return 0;
    size_t count = 0;
    const HostStringEntry* entries = table(&count);
    for (size_t i = 0; i < count; ++i) {
        if (entries[i].id != id || entries[i].text == nullptr)
            continue;
        const std::wstring_view text = entries[i].text;
        const size_t copied = std::min(text.size(), static_cast<size_t>(size - 1));
        text.copy(buffer, copied);
        buffer[copied] = L'\0';
        return static_cast<int>(copied);
    }
    return 0;
}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    const std::wstring title = caption != nullptr ? caption : L"Error";
    const std::wstring body = text != nullptr ? text : L"";
    const wchar_t* ownerName =
        owner == nullptr ? L"no owner" : (owner == adsw_acadMainWnd() ? L"main window" : L"window");
    showToUser(L"[message box \"" + title + L"\", flags " + std::to_wstring(type) + L", " +
               ownerName + L"]\n" + body + L"\n");
    const std::optional<int> button =
        askUserInteger(L"message box \"" + title + L"\": " + body, buttonsOf(type));
    if (!button) {
        showToUser(L"[unanswered: 0]\n");
        return 0;
    }
    showToUser(L"[answer " + std::to_wstring(*button) + L"]\n");
    return *button;
}

HWND adsw_acadMainWnd() {
    return reinterpret_cast<HWND>(&mainWindow);
}
