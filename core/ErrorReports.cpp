// Texts of the reports are built whole as owned strings, so a long resource
// text, source path or class name is shown in full and never overruns.
#include "core/ErrorReports.h"

#include "core/ProductMessageBox.h"
#include "core/ResourceTexts.h"
#include "host/db/AcDbObject.h"
#include "host/rx/AcRxClass.h"
#include "host/win/QuotedFormat.h"
#include "host/win/WinModule.h"
#include "host/win/WinUser.h"

#include <optional>
#include <string>

namespace {

/// The fixed text of a control code (-3 to 0), in its QTRError or QTRDebug form.
const ACHAR* controlCodeText(int code, bool isDebug) {
    // The texts are literals, so they can be shown without the string table, which matters for -1,
    // the report that string loading itself failed.
    switch (code) {
    case -3:
        return isDebug ? L"QTRDebug: System failure, here's the time to pray"
                       : L"QTRError: System failure, here's the time to pray";
    case -2:
        return isDebug ? L"QTRDebug: System unstable, trying to quit"
                       : L"QTRError: System unstable, trying to quit";
    case -1:
        return isDebug ? L"QTRDebug: Error in string loading mechanism"
                       : L"QTRError: Error in string loading mechanism";
    case 0:
        return isDebug ? L"QTRDebug: Control code zero" : L"QTRError: Control code zero";
    default:
        // Reached only for codes outside -3 to 0, which both callers rule out with isControlCode
        // first.
        return nullptr;
    }
}

// The range has to match the cases of controlCodeText. A code accepted here without a case there
// would yield a null text, which the message steps show as an unknown error.
bool isControlCode(int code) {
    return code >= -3 && code <= 0;
}

/// The resource text of a message number, or the text saying it has none.
/// The resource text is a copy: the loader's buffer is overwritten by any
/// report shown in between.
std::wstring messageText(int code, bool* isResourceText) {
    const ACHAR* loaded = loadResourceString(static_cast<Adesk::UInt32>(code),
                                             kResourceKeepLoaded | kResourceFreeAfter);
    *isResourceText = loaded != nullptr;
    if (loaded != nullptr)
        return loaded;
    // A number without a resource text names itself: code 7 gives "Error 7. Another error in
    // string table mechanism!". If the formatting fails, the text is empty and the box is still
    // shown.
    return formatQuoted(L"Error %d. Another error in string table mechanism!", code).value_or(L"");
}

} // namespace

Acad::ErrorStatus showErrorBox(const ACHAR* errorText, int line, const ACHAR* sourcePath,
                               const ACHAR* buildDate, const ACHAR* buildTime,
                               const ACHAR* caption) {
    // The arguments must follow the order of the placeholders: text, line, path, date, time.
    const std::optional<std::wstring> text =
        formatQuoted(L"Error '%s' on line %d.\nFile '%s'\nCompilation time %s %s.", errorText, line,
                     sourcePath, buildDate, buildTime);
    MessageBoxW(adsw_acadMainWnd(), text.value_or(L"").c_str(), caption, MB_ICONWARNING);
    // The button pressed plays no part; the fixed status lets a caller return the result of this
    // call directly.
    return Acad::eErrorShown;
}

void showRefusal(const ACHAR* text, const ACHAR* caption) {
    MessageBoxW(adsw_acadMainWnd(), text, caption, MB_ICONWARNING);
}

// Only turns the status into its text and hands over to the overload above, so both kinds of error
// give the same box.
Acad::ErrorStatus showErrorBox(Acad::ErrorStatus status, int line, const ACHAR* sourcePath,
                               const ACHAR* buildDate, const ACHAR* buildTime,
                               const ACHAR* caption) {
    return showErrorBox(acadErrorStatusText(status), line, sourcePath, buildDate, buildTime,
                        caption);
}

int QTRError(int code, int /*flags*/, int /*extra*/) {
    // Control codes leave before the string table is touched, and their result is the box's
    // answer, never the 0 set below for a resource text.
    if (isControlCode(code))
        return showErrorMessage(controlCodeText(code, /*isDebug=*/false));
    bool isResourceText = false;
    const std::wstring text = messageText(code, &isResourceText);
    // The text is held in a local string, so the pointer passed on stays valid while the box is
    // open.
    const int answer = showErrorMessage(text.c_str());
    return isResourceText ? 0 : answer;
}

void QTRDebug(int code, int flags, const ACHAR* sourceFile, int line, const AcDbObject* object) {
    // The same split as in QTRError, but the position, object and flags go along and no answer
    // comes back.
    if (isControlCode(code)) {
        showDebugMessage(controlCodeText(code, /*isDebug=*/true), flags, sourceFile, line, object);
        return;
    }
    bool isResourceText = false;
    const std::wstring text = messageText(code, &isResourceText);
    showDebugMessage(text.c_str(), flags, sourceFile, line, object);
}

void showDebugMessage(const ACHAR* text, int flags, const ACHAR* sourceFile, int line,
                      const AcDbObject* object) {
    std::optional<std::wstring> message;
    if (object != nullptr) {
        // An object without a class descriptor gets an empty class name, so no null pointer
        // reaches the %s placeholder.
        const ACHAR* className = object->isA() != nullptr ? object->isA()->name() : L"";
        const Adesk::IntPtr id = object->objectId().asOldId();
        message = text != nullptr
                      ? formatQuoted(L"Error: '%s', file: '%s', line: %d, object: %s, ID = %d",
                                     text, sourceFile, line, className, id)
                      : formatQuoted(L"Unknown error in file: '%s', line: %d, object: %s, ID = %d",
                                     sourceFile, line, className, id);
    } else {
        message = text != nullptr
                      ? formatQuoted(L"Error: '%s', file: '%s', line: %d", text, sourceFile, line)
                      : formatQuoted(L"Unknown error in file: '%s', line: %d", sourceFile, line);
    }
    // The caller's flags are passed on as the box style, so the icon is the caller's choice here,
    // whereas showErrorMessage fixes the warning icon.
    showMessage(message.value_or(L"").c_str(), static_cast<UINT>(flags));
}

int showErrorMessage(const ACHAR* text) {
    return showMessage(text != nullptr ? text : L"Unknown error", MB_ICONWARNING);
}

// The library is loaded for this one question. Every path after a successful load has to free it
// once, or its load count would grow with each call.
int errBar(HWND owner, int message, int flags) {
    const HMODULE library = LoadLibraryW(kBarLibraryFileName);
    if (library == nullptr) {
        QTRError(kBarLibraryMissing, MB_ICONERROR, 0);
        return -1;
    }
    // GetProcAddress takes a narrow name even in wide builds. The cast is unchecked, so
    // ErrBarFunction must match the signature of the export exactly.
    const auto ask = reinterpret_cast<ErrBarFunction>(GetProcAddress(library, "ErrBar"));
    if (ask == nullptr) {
        // A library without the export gives -1 like a missing one, but no message is shown for
        // it.
        FreeLibrary(library);
        return -1;
    }
    // The answer is kept in a local because ask points into the library and must not be called
    // once it is freed.
    const int answer = ask(owner, message, flags);
    FreeLibrary(library);
    return answer;
}
