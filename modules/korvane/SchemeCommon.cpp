// The selection's ids, the item settings the summary dialog starts from, and
// the text styles those settings may name only when the drawing has them.
#include "modules/korvane/SchemeCommon.h"

#include "core/AngleUtilities.h"
#include "core/BoundedText.h"
#include "core/DatabaseUtilities.h"
#include "core/ProductSettings.h"
#include "core/VxDataItemingBar.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbTextStyleTable.h"
#include "host/db/AcutPrintf.h"
#include "host/ed/AcEdInput.h"
#include "host/ed/SelectionSets.h"

#include <array>
#include <cmath>

namespace {

// Gathers the input of the summary dialog: the ids behind a selection, a check on typed angles,
// and item settings with usable text styles. The settings take two steps on one VxDataItemingBar.
// initItemingSettings comes first, since its copy overwrites the whole object and would undo style
// names that applyItemingTextStyle had already replaced.
constexpr const ACHAR* kStandardStyle = L"STANDARD";

bool isUsableStyle(const ACHAR* name, const AcDbTextStyleTable& table) {
    return name != nullptr && name[0] != L'\0' && table.has(name);
}

} // namespace

int selectionToIds(const ads_name selection, AcDbObjectIdArray* ids) {
    // Emptied before the length query, so a failed query leaves no ids from an earlier selection.
    ids->setLogicalLength(0);
    Adesk::Int32 length = 0;
    if (int status = acedSSLength(selection, &length); status != RTNORM)
        return status;
    for (Adesk::Int32 i = 0; i < length; ++i) {
        ads_name entity = {};
        AcDbObjectId id;
        if (acedSSName(selection, i, entity) != RTNORM ||
            acdbGetObjectId(id, entity) != Acad::eOk || id.isNull() || ids->contains(id))
            continue;
        ids->append(id);
    }
    // Counts the skipped entities too: a set of five with one repeated id answers 5 while `ids`
    // holds 4.
    return length;
}

bool isTakenAngle(double angle) {
    // Exactly kTwoPi passes, in either direction. A NaN compares false here and so falls through
    // to the refusal.
    if (std::fabs(angle) <= kTwoPi)
        return true;
    refuseAnswer(L"Invalid angle: at most a full turn either way; nothing is changed");
    return false;
}

bool initItemingSettings(VxDataItemingBar* settings) {
    const VxDataItemingBar* current = currentDataItemingBar();
    if (current != nullptr)
        *settings = *current;
    // Whatever the base module holds, the summary dialog starts with these
    // at zero.
    settings->refLineSeparateStyles = 0;
    settings->refLineCommonEndMark = 0;
    settings->refLineAssignedEndMark = 0;
    settings->refLineFreeEndMark = 0;
    settings->refLineMarkSize = 0.0;
    settings->leaderMode = 0;
    settings->verticalLeader = 0;
    settings->leaderExtension = 0.0;
    settings->textAngle = 0.0;
    return current != nullptr;
}

void applyItemingTextStyle(VxDataItemingBar* settings) {
    // Without a working database, or when its style table does not open, both style names stay as
    // they came.
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (db == nullptr)
        return;
    std::array<ACHAR, kSymbolNameBufferSize> current{};
    if (getTextStyleName(db->textstyle(), current) != Acad::eOk || current[0] == L'\0')
        copyBounded(kStandardStyle, current);
    AcDbTextStyleTable* table = nullptr;
    if (acdbOpenObject(table, db->textStyleTableId(), AcDb::kForRead) != Acad::eOk)
        return;
    // The two names are judged separately, so a valid one survives beside a replaced one.
    if (!isUsableStyle(settings->getTextStyle(), *table))
        settings->setTextStyle(current.data());
    if (!isUsableStyle(settings->getTextStyle2(), *table))
        settings->setTextStyle2(current.data());
    // Closed only after both lookups, which read the open table.
    table->close();
}
