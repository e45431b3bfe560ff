// The system's reports of failures: the error box, which names a failed host
// status with the source position and build time of the code that met it; the
// QTRError and QTRDebug reports by message number; the bar library's conflict
// question. The product exceptions are OmVxException and OmRcException.
#pragma once

#include "host/rx/AcadErrorStatus.h"
#include "host/rx/Adesk.h"
#include "host/win/WinTypes.h"

class AcDbObject;

/// Shows the error box, a warning owned by the host's main window: "Error
/// '%s' on line %d.\nFile '%s'\nCompilation time %s %s." with the error text,
/// the line, the source path, the build date and time, under the caption (the
/// reporting class's name, or the source path for code outside any class).
/// Answers eErrorShown, which the reporting operation returns unless its own
/// rule says otherwise.
Acad::ErrorStatus showErrorBox(const ACHAR* errorText, int line, const ACHAR* sourcePath,
                               const ACHAR* buildDate, const ACHAR* buildTime,
                               const ACHAR* caption);

/// The warning box of a refusal the user can act on, owned by the host's
/// main window under `caption`: `text` alone, in the user's words (what
/// happened and what they can do), with no source position or status name.
/// Where a state the user can reach would meet the error box, this says it.
void showRefusal(const ACHAR* text, const ACHAR* caption);

/// The error box for a failed host status, named by acadErrorStatusText.
Acad::ErrorStatus showErrorBox(Acad::ErrorStatus status, int line, const ACHAR* sourcePath,
                               const ACHAR* buildDate, const ACHAR* buildTime,
                               const ACHAR* caption);

/// The error box at the place of the call, with this unit's build date and time.
#define OMRC_ERROR_BOX(error, sourcePath, caption)                                                 \
    showErrorBox((error), __LINE__, (sourcePath), L"" __DATE__, L"" __TIME__, (caption))

/// Reports message number code: -3 to 0 have fixed texts, any other code is
/// the text of that number in "OmRcConcrete.vxr", or "Error %d. Another error
/// in string table mechanism!" when it has none. Answers 0 when a resource
/// text was shown, otherwise the message box's answer. flags and extra are
/// accepted and not used.
int QTRError(int code, int flags, int extra);

/// As QTRError with the "QTRDebug: " texts, shown with the source position
/// and, when given, the object's class and id, under the caller's flags.
void QTRDebug(int code, int flags, const ACHAR* sourceFile, int line, const AcDbObject* object);

/// The message step of QTRDebug; a null text reads as an unknown error.
void showDebugMessage(const ACHAR* text, int flags, const ACHAR* sourceFile, int line,
                      const AcDbObject* object);

/// The message step of QTRError: the text ("Unknown error" when null) with
/// the warning icon; answers the message box's answer.
int showErrorMessage(const ACHAR* text);

/// The export of "OmRcBar.dll" behind errBar; answers 6 for yes.
using ErrBarFunction = int (*)(HWND owner, int message, int flags);

/// The bar library with the product's dialogs, and the QTRError reporting it missing.
inline constexpr const wchar_t* kBarLibraryFileName = L"OmRcBar.dll";
inline constexpr int kBarLibraryMissing = 5316;

/// Asks the bar library's question number message; its answer, or -1 when
/// "OmRcBar.dll" or its ErrBar is missing (the missing library is reported
/// as message 5316).
int errBar(HWND owner, int message, int flags);
