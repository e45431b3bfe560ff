// What an audit pass carries from object to object: whether faults are to be
// fixed, and how many were found and fixed. Callers can rely on: each fault
// reported through printError is one line in the transcript, its four texts
// in order (a null text prints as nothing), so the same drawing audits to the
// same transcript.
#pragma once

#include "host/rx/Adesk.h"

/// Handed to every object's audit by the host's AUDIT; owned by the caller.
class AcDbAuditInfo {
public:
    explicit AcDbAuditInfo(bool fixErrors = false) : fix(fixErrors) {}

    /// True when the objects are to fix what they find.
    bool fixErrors() const { return fix; }

    /// Adds `count` to the faults found (or fixed) so far.
    void errorsFound(int count) { found += count; }
    void errorsFixed(int count) { fixed += count; }
    int numErrors() const { return found; }
    int numFixes() const { return fixed; }

    /// One line in the transcript: what is wrong (`name`, usually the
    /// object), the value found, why it is wrong, and the value it gets.
    void printError(const ACHAR* name, const ACHAR* value, const ACHAR* validation,
                    const ACHAR* defaultValue);

private:
    bool fix;
    int found = 0;
    int fixed = 0;
};
