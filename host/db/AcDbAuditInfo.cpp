// The audit's fault lines.
#include "host/db/AcDbAuditInfo.h"

#include "host/db/AcutPrintf.h"

namespace {

// Prints each fault as one transcript line, its line break first; orEmpty replaces null texts,
// because %s needs a real string.
const ACHAR* orEmpty(const ACHAR* text) {
    return text != nullptr ? text : L"";
}

} // namespace

void AcDbAuditInfo::printError(const ACHAR* name, const ACHAR* value, const ACHAR* validation,
                               const ACHAR* defaultValue) {
    acutPrintf(L"\n%s  %s  %s  %s", orEmpty(name), orEmpty(value), orEmpty(validation),
               orEmpty(defaultValue));
}
