// The document window: keys that end a pending input, and recorded repaints.
#include "host/win/WinWindow.h"

#include "host/win/WinUser.h"

#include <utility>

namespace {

// Only its address matters: the document window is a handle, never a window.
char documentWindow;

std::optional<WPARAM>& pendingKey() {
    static std::optional<WPARAM> key;
    return key;
}

} // namespace

HWND adsw_acadDocWnd() {
    return reinterpret_cast<HWND>(&documentWindow);
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    const bool isEndingKey = wParam == kEnterCharacter || wParam == kEscapeCharacter;
    if (window == adsw_acadDocWnd() && message == WM_CHAR && isEndingKey)
        pendingKey() = wParam;
    return 0;
}

BOOL InvalidateRect(HWND window, const RECT* area, BOOL erase) {
    if (window == nullptr)
        return FALSE;
    recordedRepaints().push_back(RepaintRequest{window, area == nullptr, erase != FALSE});
    return window == adsw_acadDocWnd() || window == adsw_acadMainWnd() ? TRUE : FALSE;
}

std::optional<WPARAM> takeDocumentKey() {
    return std::exchange(pendingKey(), std::nullopt);
}

std::vector<RepaintRequest>& recordedRepaints() {
    static std::vector<RepaintRequest> repaints;
    return repaints;
}
