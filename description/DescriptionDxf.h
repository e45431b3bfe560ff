// The description records' DXF reading rule: each field expects one group
// code, and a record that holds another one there ends.
#pragma once

#include "core/DxfGroupReading.h"
#include "host/db/AcutPrintf.h"

/// Reads the field at `expected` into *value. A group of another code is
/// pushed back and reported ("\nError: expected group code %d"), answering
/// eDxfSubclassMissing (52); a failed filer answers its own status, which it
/// keeps.
template <class T>
Acad::ErrorStatus readExpectedGroup(AcDbDxfFiler* filer, AcDb::DxfCode expected, T* value) {
    const Acad::ErrorStatus es = readOrPushBack(filer, expected, value);
    if (es != Acad::eUnexpectedDxfGroupPushedBack)
        return es;
    acutPrintf(L"\nError: expected group code %d", static_cast<int>(expected));
    return Acad::eDxfSubclassMissing;
}

/// The subclass marker `name`, or the answer of a record without it: the
/// filer's status when the filer has failed, else eDxfSubclassMissing.
Acad::ErrorStatus readDescriptionSubclass(AcDbDxfFiler* filer, const ACHAR* name);
