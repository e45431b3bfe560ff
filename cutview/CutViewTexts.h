// The texts the cut views share: section names, the element-text link and
// text styles by name.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/rx/AcadErrorStatus.h"
#include "host/rx/Adesk.h"

#include <string>

class AcDbDatabase;

/// The application of the extended data that links a view's element text.
inline constexpr const ACHAR* kElementTextApp = L"OMRC_CUTVIEW_ELEM";

/// The ordering value of a section name: the sum over its characters of
/// (code - 33) x 94 to the power of the number of characters after it. Names
/// of up to nine printable characters order exactly; longer names count as
/// the largest value, and sums beyond the 64-bit range saturate. A null
/// name counts as the empty one (0).
Adesk::Int64 sectionNameValue(const ACHAR* name);

/// The name after the largest section name of the cut views in the working
/// database's model space (ties keep the first met): its last character
/// advanced by one. "1" when there is no view or no view has a name.
std::wstring getNextSectionName();

/// The id of the text style `name` of `database`: eNoList without a
/// database, eKeyNotFound for a shape file or a name it lacks, else the
/// status of the lookup.
Acad::ErrorStatus getTextStyleId(AcDbObjectId* styleId, const ACHAR* name, AcDbDatabase* database);
