// The formwork module's cut command: its prompts and the cut it makes.
#include "standins/omrcformwork/FormworkCutCommand.h"

#include "core/DatabaseUtilities.h"
#include "formwork/OmRcFormworkCut.h"

#include "host/db/AcDbCurve.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcutPrintf.h"
#include "host/ed/AcEdCommandStack.h"
#include "host/ed/AcEdUserInput.h"
#include "host/ed/SelectionSets.h"
#include "host/ge/AcGeContext.h"
#include "host/ge/AcGePlane.h"
#include "host/rx/CountText.h"
#include "standins/CommandRefusals.h"

#include <cmath>
#include <optional>
#include <string>

namespace {

constexpr const ACHAR* kGroup = L"OMRCFORMWORK";
/// The characters a cut name may take, its end included.
constexpr size_t kNameSize = 256;

} // namespace

AcDbObjectIdArray selectEntities() {
    AcDbObjectIdArray ids;
    ads_name selection;
    if (acedSSGet(/*mode=*/nullptr, nullptr, nullptr, /*filter=*/nullptr, selection) != RTNORM)
        return ids;
    Adesk::Int32 length = 0;
    acedSSLength(selection, &length);
    for (Adesk::Int32 i = 0; i < length; ++i) {
        ads_name entity;
        AcDbObjectId id;
        if (acedSSName(selection, i, entity) == RTNORM && acdbGetObjectId(id, entity) == Acad::eOk)
            ids.append(id);
    }
    acedSSFree(selection);
    return ids;
}

namespace {

/// The elevation of the plane parallel to the world XY plane that every
/// picked curve lies in, where the cut's system is put so that the cut
/// lies where its outline lies; 0 when the curves lie in no such one plane.
double elevationOf(const AcDbObjectIdArray& outline) {
    const auto isEqual = [](double a, double b) {
        return std::abs(a - b) <= AcGeContext::gTol.equalPoint();
    };
    std::optional<double> elevation;
    for (const AcDbObjectId id : outline) {
        AcDbObjectPointer<AcDbCurve> curve(id, AcDb::kForRead);
        if (curve.openStatus() != Acad::eOk)
            continue;
        AcGePlane plane;
        AcDb::Planarity planarity = AcDb::kNonPlanar;
        if (curve->getPlane(plane, planarity) != Acad::eOk || planarity == AcDb::kNonPlanar)
            return 0.0;
        // A straight piece lies in many planes: the one its points give.
        AcGePoint3d start;
        AcGePoint3d end;
        if (curve->getStartPoint(start) != Acad::eOk || curve->getEndPoint(end) != Acad::eOk)
            return 0.0;
        if ((planarity == AcDb::kPlanar && !plane.normal().isParallelTo(AcGeVector3d::kZAxis)) ||
            !isEqual(start.z, end.z) || (elevation && !isEqual(*elevation, start.z)))
            return 0.0;
        elevation = start.z;
    }
    return elevation.value_or(0.0);
}

void formworkCutCommand() {
    ACHAR name[kNameSize] = {};
    int type = 0;
    if (acedGetString(/*cronly=*/1, L"\nCut name: ", name, kNameSize) != RTNORM)
        return;
    if (name[0] == L'\0') {
        standin::refuseAnswer(L"Invalid cut name: a name is needed");
        return;
    }
    if (acedGetInt(L"\nCut type: ", &type) != RTNORM)
        return;
    // 0 a plan cut, 1 and 2 vertical cuts along world X and Y, 3 any other.
    if (type < 0 || type > 3) {
        standin::refuseAnswer(L"Invalid cut type: 0 to 3");
        return;
    }
    const AcDbObjectIdArray outline = selectEntities();
    // The pieces are erased once taken: anything but a curve (a cut, a
    // placement, a view) would take all that hangs on it along.
    int curves = 0;
    for (const AcDbObjectId id : outline) {
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
        if (entity.openStatus() != Acad::eOk)
            continue;
        if (AcDbCurve::cast(entity.object()) == nullptr) {
            standin::refuseAnswer(L"The cut takes only curves as pieces, not " +
                                  std::wstring(entity->isA()->name()) + L" " +
                                  id.handle().asText() + L": nothing is cut");
            return;
        }
        ++curves;
    }
    // A cut of no pieces would be filed as an outline that draws nothing
    // and can hold no bar: a selection that found no curve makes none.
    if (curves == 0) {
        standin::refuseAnswer(L"No curve is picked: a cut needs at least one piece");
        return;
    }
    auto* cut = new OmRcFormworkCut(name, type);
    cut->setCoordSystem(AcGePoint3d(0.0, 0.0, elevationOf(outline)), AcGeVector3d::kXAxis,
                        AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    AcDbObjectId cutId;
    if (Acad::ErrorStatus es = appendToSpace(cut, &cutId, L"*Model_Space", /*closeEntity=*/true,
                                             /*reuseOpenBlock=*/false);
        es != Acad::eOk) {
        delete cut;
        acutPrintf(L"\nThe cut cannot be added to the drawing: %ls\n",
                   standin::statusInWords(es).c_str());
        return;
    }
    AcDbObjectPointer<OmRcFormworkCut> open(cutId, AcDb::kForWrite);
    if (open.openStatus() != Acad::eOk)
        return;
    const Acad::ErrorStatus taken = open->addEntities(outline, Adesk::kTrue);
    if (taken == Acad::eOk)
        acutPrintf(L"\nFormwork cut \"%s\": %ls taken\n", name,
                   countedText(open->entityCount(), L"piece", L"pieces").c_str());
    else
        acutPrintf(L"\nFormwork cut \"%s\": %ls taken, the others refused: %ls\n", name,
                   countedText(open->entityCount(), L"piece", L"pieces").c_str(),
                   standin::statusInWords(taken).c_str());
}

} // namespace

void registerFormworkCutCommand() {
    acedRegCmds->addCommand(kGroup, L"OMRCCUT", L"OMRCCUT", ACRX_CMD_MODAL, formworkCutCommand);
}

void removeFormworkCutCommand() {
    acedRegCmds->removeGroup(kGroup);
}
