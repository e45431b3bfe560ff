// The host's document window as the modules talk to it: characters sent to
// it and repaints requested of it. There is no screen: a character ends the
// input the editor is waiting for, and a repaint is recorded for tests.
#pragma once

#include "host/win/WinTypes.h"

#include <optional>
#include <vector>

/// A window message carrying one typed character.
constexpr UINT WM_CHAR = 0x0102;

/// The characters that end a pending input: Enter and Esc.
constexpr WPARAM kEnterCharacter = 13;
constexpr WPARAM kEscapeCharacter = 27;

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

/// The window of the current document: an opaque handle, never null.
HWND adsw_acadDocWnd();

/// Sends a message to a window. WM_CHAR with Enter (13) or Esc (27) to the
/// document window is kept as the key that ends the input the editor waits
/// for (takeDocumentKey); a later key replaces an earlier one not yet taken.
/// Answers 0; every other message changes nothing.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

/// Requests a repaint of `area` of a window (the whole window when null),
/// with its background erased when `erase` is set. Recorded; answers TRUE for
/// the document or main window and FALSE for a null window.
BOOL InvalidateRect(HWND window, const RECT* area, BOOL erase);

/// The key sent to the document window since the last call, if any; taking it
/// forgets it.
std::optional<WPARAM> takeDocumentKey();

/// One recorded repaint request.
struct RepaintRequest {
    HWND window;
    bool isWholeWindow;
    bool isErasing;
};

/// Every repaint requested, in order; tests read and clear it.
std::vector<RepaintRequest>& recordedRepaints();
