// The product's message box: every message of the system except the error
// box goes through the base module's MsgBox, so the product decides how it
// looks. Without the base module nothing is shown.
#pragma once

#include "host/rx/Adesk.h"
#include "host/win/WinTypes.h"

/// The base module's export: (text, flags of MessageBoxW, owner window).
using MsgBoxFunction = int (*)(const ACHAR* text, UINT flags, HWND owner);

/// Shows the text through the base module's MsgBox and answers the button;
/// 0, with nothing shown, when the base module or MsgBox is missing.
int messageBox(HWND owner, const ACHAR* text, UINT flags);

/// messageBox without an owner window.
int showMessage(const ACHAR* text, UINT flags);

/// Reports a module or function that cannot be found, "Unable to find : %s"
/// with its name, with the error icon; answers the message box's answer.
int showUnableToFind(const ACHAR* name);
/// showUnableToFind for the name of an export, which is plain ASCII.
int showUnableToFind(const char* exportName);
