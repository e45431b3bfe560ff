// The texts the cut views share: section names, the element-text link, text
// styles by name, and the title texts' layer, string and stacking.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGePoint3d.h"
#include "host/rx/AcadErrorStatus.h"
#include "host/rx/Adesk.h"

#include <string>

class AcDbDatabase;
class AcDbText;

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
/// That largest section name itself; "0" when there is no view or no view
/// has a name.
std::wstring highestSectionName();

/// The id of the text style `name` of `database`: eNoList without a
/// database, eKeyNotFound for a shape file or a name it lacks, else the
/// status of the lookup.
Acad::ErrorStatus getTextStyleId(AcDbObjectId* styleId, const ACHAR* name, AcDbDatabase* database);

/// The id of the text style `name` of the working database, as
/// getTextStyleId; when the drawing lacks it, the user is told which style is
/// missing (a warning box) and the answer is false.
bool findTitleTextStyle(const ACHAR* name, AcDbObjectId* styleId);

/// The layer of a view's title, scale and element texts for the layer
/// keyword: its layer of the title group, else of the general group; null
/// when neither gives one.
AcDbObjectId titleLayerOf(const ACHAR* layerKey);

/// "%s %s" of the two texts, null as empty: the title's string.
std::wstring joinedTexts(const ACHAR* first, const ACHAR* second);

/// Where the text below `text` goes: 1.5 of its height below it, turned by
/// its rotation about its normal.
AcGePoint3d nextTextLine(const AcDbText& text);

/// Appends a new text to model space of `database` (null: the working
/// database): closed when appended, deleted when not. Its id, null on
/// failure.
AcDbObjectId appendTextToModelSpace(AcDbDatabase* database, AcDbText* text);
