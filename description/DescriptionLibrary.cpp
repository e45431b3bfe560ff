// The description library's lookups, command tests and text utilities.
#include "description/DescriptionLibrary.h"

#include "core/ErrorReports.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbObject.h"
#include "host/db/AcDbTextStyleTable.h"
#include "host/db/AcDbTextStyleTableRecord.h"
#include "host/db/ResultBuffers.h"
#include "host/ed/HostVariables.h"
#include "host/gi/AcGiTextStyle.h"

#include <cwchar>
#include <cwctype>
#include <string_view>

namespace {

// Answers small questions about the host's state and tidies number texts. The style lookups open a
// host object for read, copy what they need and close it before they return; several of their
// failures go through one shared error box. The command tests read CMDACTIVE and CMDNAMES, and the
// result buffer made for CMDNAMES is released on every path. Outputs are set only on success, so
// callers keep their earlier value after a false.
void reportLibraryError(const ACHAR* text, int line) {
    showErrorBox(text, line, kDescriptionLibraryPath, L"" __DATE__, L"" __TIME__,
                 kDescriptionLibraryPath);
}

bool equalsIgnoringCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towupper(a[i]) != std::towupper(b[i]))
            return false;
    return true;
}

} // namespace

bool getSymbolName(ACHAR*& name, const AcDbObjectId& id) {
    // Opened as a plain AcDbObject so that an id of another class still opens and can be told
    // apart, by the cast below, from an id that does not open.
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk)
        return false;
    auto* record = AcDbTextStyleTableRecord::cast(object);
    if (record == nullptr) {
        reportLibraryError(L"Bad object type", __LINE__);
        object->close();
        return false;
    }
    ACHAR* copy = nullptr;
    const Acad::ErrorStatus es = record->getName(copy);
    // Closed before the status is tested, so a failed getName does not leave the record open.
    object->close();
    if (es != Acad::eOk)
        return false;
    name = copy;
    return true;
}

bool getTextStyleId(const ACHAR* name, AcDbObjectId& id) {
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    if (database == nullptr) {
        reportLibraryError(L"NULL database pointer", __LINE__);
        return false;
    }
    AcDbTextStyleTable* table = nullptr;
    if (acdbOpenObject(table, database->textStyleTableId(), AcDb::kForRead) != Acad::eOk) {
        reportLibraryError(L"Cannot obtain the text style table id", __LINE__);
        return false;
    }
    AcDbObjectId found;
    const Acad::ErrorStatus es = table->getAt(name, found, /*getErasedRecord=*/false);
    table->close();
    // Must be tested before the general failure below, since an unknown name is an accepted case
    // and not an error.
    if (es == Acad::eKeyNotFound) {
        id = database->textstyle();
        return true;
    }
    if (es != Acad::eOk) {
        reportLibraryError(L"Text style id not found", __LINE__);
        return false;
    }
    id = found;
    return true;
}

bool isCommandActive() {
    resbuf value{};
    if (acedGetVar(L"CMDACTIVE", &value) != RTNORM)
        return false;
    // Bit 1 stands for an ordinary command and bit 2 for a transparent one. A value of 5 (command
    // and script) gives 1 and counts; 8 (a dialog alone) gives 0.
    return value.restype == RTSHORT && (value.resval.rint & 3) != 0;
}

bool isExplodeCommand(bool explode, bool drawingExplode) {
    if (!isCommandActive())
        return false;
    resbuf* names = acutNewRb(RTSTR);
    if (acedGetVar(L"CMDNAMES", names) != RTNORM || names->restype != RTSTR ||
        names->resval.rstring == nullptr) {
        acutRelRb(names);
        return false;
    }
    // A transparent command follows an apostrophe; only the first command counts.
    std::wstring_view command(names->resval.rstring);
    // Without an apostrophe find gives npos and the whole text is kept. "_.EXPLODE'ZOOM" becomes
    // "_.EXPLODE" here and "EXPLODE" after the loop. The view points into the buffer of names,
    // which must therefore live until the comparisons are done.
    command = command.substr(0, command.find(L'\''));
    while (!command.empty() && (command.front() == L'_' || command.front() == L'.'))
        command.remove_prefix(1);
    const bool answer = (explode && equalsIgnoringCase(command, L"EXPLODE")) ||
                        (drawingExplode && equalsIgnoringCase(command, L"OmRcDrawingExplode"));
    acutRelRb(names);
    return answer;
}

ACHAR* trimTrailingZeros(ACHAR* text) {
    // Without this test "100" would shrink to "1". With a point, "12.500" becomes "12.5" and
    // "3.000" becomes "3".
    if (std::wcschr(text, L'.') == nullptr)
        return nullptr;
    size_t end = std::wcslen(text);
    while (end > 0 && text[end - 1] == L'0')
        --end;
    if (end > 0 && text[end - 1] == L'.')
        --end;
    text[end] = L'\0';
    return text + end;
}

double getTextDescent(AcGiTextStyle& style) {
    // Both texts begin with the same capitals, so the difference in height comes from the letters
    // below the baseline. The length -1 measures up to the terminator.
    const double plain = style.extents(L"ABCD", Adesk::kFalse, -1, Adesk::kFalse).y;
    const double descending = style.extents(L"ABCDjqgp", Adesk::kFalse, -1, Adesk::kFalse).y;
    return descending - plain;
}

std::wstring runningCommandNames() {
    resbuf* names = acutNewRb(RTSTR);
    std::wstring result;
    if (acedGetVar(L"CMDNAMES", names) == RTNORM && names->restype == RTSTR &&
        names->resval.rstring != nullptr)
        result = names->resval.rstring;
    acutRelRb(names);
    return result;
}

bool isRunningCommand(const std::wstring& names, const ACHAR* name) {
    // Compares the whole text: "LINE'ZOOM" does not match "LINE", and prefixes are not removed as
    // isExplodeCommand does.
    return equalsIgnoringCase(names, name);
}
