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
#include <vector>

namespace {

/// A message box's button: the code it answers and the word that names it.
struct Button {
    int code;
    const wchar_t* name;
};

constexpr Button kOkButton{IDOK, L"OK"};
constexpr Button kCancelButton{IDCANCEL, L"Cancel"};
constexpr Button kYesButton{IDYES, L"Yes"};
constexpr Button kNoButton{IDNO, L"No"};
constexpr Button kRetryButton{IDRETRY, L"Retry"};

std::span<const Button> buttonsOf(UINT type) {
    static constexpr Button kOk[] = {kOkButton};
    static constexpr Button kOkCancel[] = {kOkButton, kCancelButton};
    static constexpr Button kAbortRetryIgnore[] = {
        {IDABORT, L"Abort"}, kRetryButton, {IDIGNORE, L"Ignore"}};
    static constexpr Button kYesNoCancel[] = {kYesButton, kNoButton, kCancelButton};
    static constexpr Button kYesNo[] = {kYesButton, kNoButton};
    static constexpr Button kRetryCancel[] = {kRetryButton, kCancelButton};
    static constexpr Button kCancelTryContinue[] = {
        kCancelButton, {IDTRYAGAIN, L"TryAgain"}, {IDCONTINUE, L"Continue"}};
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

/// The buttons as the transcript shows them: "Yes (6) or No (7)".
std::wstring buttonList(std::span<const Button> buttons) {
    std::wstring list;
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (i > 0)
            list += i + 1 == buttons.size() ? L" or " : L", ";
        list += std::wstring(buttons[i].name) + L" (" + std::to_wstring(buttons[i].code) + L")";
    }
    return list;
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
    const std::span<const Button> buttons = buttonsOf(type);
    const std::wstring choices = buttonList(buttons);
    // The buttons come first, so the box, its text and its answer stay
    // together below them.
    showToUser(L"[message box buttons: " + choices + L"]\n[message box \"" + title + L"\", flags " +
               std::to_wstring(type) + L", " + ownerName + L"]\n" + body + L"\n");
    std::vector<int> codes;
    std::wstring names;
    for (const Button& each : buttons) {
        codes.push_back(each.code);
        names += (names.empty() ? L"" : L" ") + std::wstring(each.name);
    }
    const std::optional<int> button =
        askUserInteger(L"message box \"" + title + L"\" (" + choices + L"): " + body, codes, names);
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
