// The bar module's variable-row command: a picked row becomes a variable row
// in its place, its guide curves set from picked polylines (each with the
// segment of the bar shape and the side it guides) or built from its bars,
// and its variants rebuilt.
#include "standins/omrcbar/BarFilingCommand.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/rows/OmRcBarRowVarReference.h"
#include "core/DatabaseUtilities.h"
#include "core/PolylineUtilities.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcutPrintf.h"
#include "host/ed/AcEdCommandStack.h"
#include "host/ed/AcEdInput.h"
#include "host/ed/AcEdUserInput.h"
#include "host/rx/CountText.h"
#include "standins/CommandRefusals.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

/// The segments of a bar shape a guide may lead.
constexpr int kMostSegments = 64;

std::optional<AcDbObjectId> pickEntity(const ACHAR* prompt, int* answer) {
    ads_name name = {};
    ads_point picked = {};
    *answer = acedEntSel(prompt, name, picked);
    if (*answer != RTNORM)
        return std::nullopt;
    AcDbObjectId id;
    if (acdbGetObjectId(id, name) != Acad::eOk)
        return std::nullopt;
    return id;
}

/// True when the entity of `id` is a bar row and not yet a variable one.
bool isPlainRow(AcDbObjectId id) {
    AcDbObjectPointer<OmRcBarRowReference> row(id, AcDb::kForRead);
    return row.openStatus() == Acad::eOk && OmRcBarRowVarReference::cast(row.object()) == nullptr;
}

/// The variable row in the drawing in place of `row`, which is erased: in
/// its owner cut, or in model space without one. Its id, or null.
AcDbObjectId replaceByVariableRow(OmRcBarRowReference* row) {
    auto variable = std::make_unique<OmRcBarRowVarReference>(*row);
    AcDbObjectId id;
    const Acad::ErrorStatus es =
        row->getOwnerId().isNull()
            ? appendToSpace(variable.get(), &id, /*blockName=*/nullptr, /*closeEntity=*/true,
                            /*reuseOpenBlock=*/false)
            : variable->addNewToOwner(variable.get(), &id);
    if (!variable->objectId().isNull())
        variable.release();
    if (es != Acad::eOk)
        return {};
    row->erase();
    return id;
}

/// The guide polylines, each with the segment of the bar shape and the side
/// of it that it guides; segments without one follow none.
struct Guides {
    std::vector<std::unique_ptr<AcDbPolyline>> polylines;
    AcArray<AcDbCurve*> curves;
    AcArray<int> states;
};

/// The segments of the bar shape the row `rowId` shows, at most the
/// kMostSegments a guide may lead; 0 when its definition does not open.
int segmentsOfRow(AcDbObjectId rowId) {
    AcDbObjectId definitionId;
    {
        AcDbObjectPointer<OmRcBarRowReference> row(rowId, AcDb::kForRead);
        if (row.openStatus() != Acad::eOk)
            return 0;
        definitionId = row->getDefinitionId();
    }
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return 0;
    return std::min(definition->getSegmentCount(), kMostSegments);
}

/// One guide: the segment it leads, one of the `segments` of the row's bar,
/// its polyline (copied) and the side; Enter ends the guides (false in
/// *more). False for a cancelled or refused answer: a segment the bar does
/// not have would guide nothing.
bool askGuide(Guides& guides, int segments, bool* more) {
    constexpr const ACHAR* kGuidePrompt = L"\nGuide polyline: ";
    int segment = 0;
    const int given = acedGetInt(
        L"\nSegment a guide polyline leads, Enter when done (none: the bars' own points): ",
        &segment);
    *more = given != RTNONE;
    if (given == RTNONE)
        return true;
    if (given != RTNORM)
        return false;
    if (segment < 0 || segment >= segments) {
        standin::refuseAnswer(segments > 0 ? L"Invalid segment: the row's bar has segments 0 to " +
                                                 std::to_wstring(segments - 1)
                                           : std::wstring(L"Invalid segment: the row's bar has "
                                                          L"no segment"));
        return false;
    }
    int side = 0;
    int answer = RTNORM;
    const std::optional<AcDbObjectId> guideId = pickEntity(kGuidePrompt, &answer);
    if (!guideId)
        return false;
    AcDbObjectPointer<AcDbPolyline> guide(*guideId, AcDb::kForRead);
    if (guide.openStatus() != Acad::eOk) {
        standin::refusePickOfOtherKind(*guideId, L"polyline", kGuidePrompt);
        return false;
    }
    if (acedGetInt(L"\nGuides the segment's start (0) or end (1): ", &side) != RTNORM)
        return false;
    if (side != 0 && side != 1) {
        standin::refuseAnswer(L"Invalid side: 0 guides the segment's start, 1 its end");
        return false;
    }
    AcDbPolyline* copy = nullptr;
    if (copyPolyline(*guide.object(), &copy) != Acad::eOk) {
        delete copy;
        acutPrintf(L"\n*The guide polyline cannot be copied*\n");
        return false;
    }
    guides.polylines.emplace_back(copy);
    while (guides.curves.length() <= segment) {
        guides.curves.append(nullptr);
        guides.states.append(OmRcBarRowVarReference::kNoCurve);
    }
    guides.curves[segment] = copy;
    guides.states[segment] =
        side != 0 ? OmRcBarRowVarReference::kSecondList : OmRcBarRowVarReference::kFirstList;
    return true;
}

/// The variable row made in place of the row `rowId`, its guide curves set
/// from `guides` or built from its bars, its variants rebuilt and reported.
void makeVariableRow(AcDbObjectId rowId, const Guides& guides) {
    AcDbObjectId variableId;
    {
        AcDbObjectPointer<OmRcBarRowReference> row(rowId, AcDb::kForWrite);
        if (row.openStatus() != Acad::eOk || OmRcBarRowVarReference::cast(row.object())) {
            acutPrintf(L"\n*Not a plain bar row*\n");
            return;
        }
        variableId = replaceByVariableRow(row.object());
    }
    AcDbObjectPointer<OmRcBarRowVarReference> variable(variableId, AcDb::kForWrite);
    if (variable.openStatus() != Acad::eOk) {
        acutPrintf(L"\n*The variable row could not be made*\n");
        return;
    }
    Acad::ErrorStatus es = Acad::eOk;
    if (guides.polylines.empty()) {
        es = variable->buildGuideCurvesFromBars();
    } else {
        es = variable->setGuideCurves(guides.curves, guides.states, /*threeD=*/false);
    }
    if (es == Acad::eOk)
        variable->rebuildVariants(nullptr);
    if (es == Acad::eOk)
        acutPrintf(L"\nVariable row of %ls, its bars ending on the guide curves\n",
                   countedText(variable->getBarCount(true), L"bar", L"bars").c_str());
    else
        acutPrintf(L"\nVariable row of %ls, its guide curves not set: %ls\n",
                   countedText(variable->getBarCount(true), L"bar", L"bars").c_str(),
                   standin::statusInWords(es).c_str());
}

void variableRowCommand() {
    int answer = RTNORM;
    constexpr const ACHAR* kRowPrompt = L"\nRow: ";
    const std::optional<AcDbObjectId> rowId = pickEntity(kRowPrompt, &answer);
    if (!rowId)
        return;
    if (!isPlainRow(*rowId)) {
        standin::refusePickOfOtherKind(*rowId, L"plain bar row", kRowPrompt);
        return;
    }
    Guides guides;
    const int segments = segmentsOfRow(*rowId);
    for (bool more = true; more;)
        if (!askGuide(guides, segments, &more))
            return;
    makeVariableRow(*rowId, guides);
}

} // namespace

void registerBarVariableRowCommand(const ACHAR* group) {
    acedRegCmds->addCommand(group, L"OMRCVARROW", L"OMRCVARROW", ACRX_CMD_MODAL,
                            variableRowCommand);
}
