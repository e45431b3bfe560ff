// The rule of the system's positional DXF records: each field takes the next
// group, whatever its code.
//
// A record written by this system holds its groups in a fixed order, several
// codes recurring (the many 70s and 40s of a bar definition), so a reader
// cannot look fields up by code. It takes one group per field instead: when
// the group carries the code that position expects, its value is stored;
// otherwise the group is consumed and dropped, and the field keeps what it
// had. A damaged group thus costs that one field, and the rest of the record
// still lines up. Groups are never pushed back.
#pragma once

#include "host/db/AcDb.h"
#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcadErrorStatus.h"

#include <optional>
#include <string>

class AcDbDxfFiler;

// Each reader answers eOk when the value was stored, eUnexpectedDxfGroup when
// the group carried another code (the value is dropped), or the filer's status
// when no group could be read (the filer keeps that status).

/// An integer group of any width (Int8, Int16, Int32, Bool codes); the value
/// is taken as the code's type holds it.
Acad::ErrorStatus readPositional(AcDbDxfFiler* filer, AcDb::DxfCode expected, Adesk::Int32* value);
/// As the Int32 form, cut to 16 bits as the record's Int16 fields are.
Acad::ErrorStatus readPositional(AcDbDxfFiler* filer, AcDb::DxfCode expected, Adesk::Int16* value);
/// An integer group read as a truth value: true when it is above 0.
Acad::ErrorStatus readPositional(AcDbDxfFiler* filer, AcDb::DxfCode expected, bool* value);
Acad::ErrorStatus readPositional(AcDbDxfFiler* filer, AcDb::DxfCode expected, double* value);
Acad::ErrorStatus readPositional(AcDbDxfFiler* filer, AcDb::DxfCode expected, AcGePoint3d* value);
Acad::ErrorStatus readPositional(AcDbDxfFiler* filer, AcDb::DxfCode expected, AcGeVector3d* value);
/// A text group; a text item without a value reads as the empty text.
Acad::ErrorStatus readPositional(AcDbDxfFiler* filer, AcDb::DxfCode expected, std::wstring* value);
Acad::ErrorStatus readPositional(AcDbDxfFiler* filer, AcDb::DxfCode expected,
                                 std::optional<std::wstring>* value);
/// An id group; a name that is no id of the filer's world reads as the null id.
Acad::ErrorStatus readPositional(AcDbDxfFiler* filer, AcDb::DxfCode expected, AcDbObjectId* value);

/// A count of entries: an 8-bit group (code 280) while it fits, a 32-bit one
/// (code 90) above, so that a long list keeps its count.
void dxfOutCount(AcDbDxfFiler* filer, int count);
/// Takes one group: an 8-bit or a 32-bit count sets `count` (never below
/// 0); another group leaves it. False when no group could be read.
bool dxfInCount(AcDbDxfFiler* filer, int* count);
