// The user-interface calls of the Windows platform that the modules make:
// numbered texts of resource libraries, message boxes, the main window.
#pragma once

#include "host/win/WinTypes.h"

/// Buttons of a message box (the low four bits of its flags).
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_CANCELTRYCONTINUE = 0x6;
constexpr UINT MB_TYPEMASK = 0xF;

/// Icons and default buttons; they change only what the transcript shows.
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONHAND = MB_ICONERROR;
constexpr UINT MB_ICONSTOP = MB_ICONERROR;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_ICONASTERISK = MB_ICONINFORMATION;
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;

/// The buttons a message box answers with.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;

/// Copies the text numbered id of a resource library into buffer: at most
/// size - 1 characters, then a terminator. Answers the characters copied; 0,
/// with an empty buffer, when the module has no such text (or no texts at
/// all), and 0 with nothing written when buffer is null or size is not above 0.
int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int size);

/// Shows a message box: writes its caption ("Error" when null), flags, owner
/// and text to the transcript and answers the button the script gives, which
/// must be one of the box's buttons. A box that the script does not answer
/// is written as unanswered, counts as an unanswered question, and answers 0.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

/// The host's main window: an opaque handle, never null, good as an owner.
HWND adsw_acadMainWnd();
