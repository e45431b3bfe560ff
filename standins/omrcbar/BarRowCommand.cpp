// The bar module's row command: a row of a picked placement's bar along a
// picked polyline, with the offsets, groups, mode (a fixed angle before it)
// and hiding answered.
#include "standins/omrcbar/BarFilingCommand.h"

#include "bar/rows/OmRcBarRowReference.h"
#include "core/DatabaseUtilities.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcutPrintf.h"
#include "host/ed/AcEdCommandStack.h"
#include "host/ed/AcEdInput.h"
#include "host/ed/AcEdUserInput.h"
#include "host/ge/TypedGeometry.h"
#include "host/rx/CountText.h"
#include "standins/CommandRefusals.h"

#include <cmath>
#include <cwchar>
#include <memory>
#include <optional>
#include <string>

namespace {

/// The orientation modes: 0 along the path, 1 as placed, 2 along the path
/// with its own grips, 3 radial, 4 along the path with per-bar offsets.
constexpr int kLastMode = 4;

std::optional<double> askNumber(const ACHAR* prompt) {
    return standin::askNumber(prompt, L"Invalid number");
}

/// An offset from a path end: a length from 0, no longer than the path,
/// whose length is `pathLength`; nothing for a cancelled or refused answer.
/// `what` names it in a refusal ("start offset").
std::optional<double> askOffset(const ACHAR* prompt, double pathLength, const std::wstring& what) {
    const std::optional<double> offset = askNumber(prompt);
    if (offset && *offset < 0.0) {
        standin::refuseAnswer(L"Invalid " + what + L": a length of 0 or more is needed");
        return std::nullopt;
    }
    if (offset && !(*offset <= pathLength)) {
        standin::refuseAnswer(L"Invalid " + what + L": longer than the path");
        return std::nullopt;
    }
    return offset;
}

/// The length of the polyline of `id`; nothing when it is no polyline.
std::optional<double> pathLengthOf(AcDbObjectId id) {
    AcDbObjectPointer<AcDbPolyline> path(id, AcDb::kForRead);
    double end = 0.0;
    double length = 0.0;
    if (path.openStatus() != Acad::eOk || path->getEndParam(end) != Acad::eOk ||
        path->getDistAtParam(end, length) != Acad::eOk)
        return std::nullopt;
    return length;
}

/// The groups of bars and their spacings until Enter; nothing for a
/// cancelled or refused answer. A group holds one bar or more, a row at
/// most kMostBars, and a spacing is a length above 0 that the group's bars
/// can span.
std::optional<std::vector<std::pair<double, double>>> askGroups() {
    std::vector<std::pair<double, double>> groups;
    int bars = 0;
    for (;;) {
        int count = 0;
        const int answer = acedGetInt(L"\nBars in the group, Enter when done: ", &count);
        if (answer == RTNONE)
            return groups;
        if (answer != RTNORM)
            return std::nullopt;
        if (count < 1) {
            standin::refuseAnswer(L"Invalid group: a group holds 1 bar or more");
            return std::nullopt;
        }
        if (count > OmRcBarRowReference::kMostBars - 1 - bars) {
            standin::refuseAnswer(L"Invalid group: a row holds at most 65535 bars");
            return std::nullopt;
        }
        bars += count;
        const std::optional<double> spacing = askNumber(L"\nSpacing: ");
        if (!spacing)
            return std::nullopt;
        if (!(*spacing > 0.0)) {
            standin::refuseAnswer(L"Invalid spacing: a length above 0 is needed");
            return std::nullopt;
        }
        if (!std::isfinite(*spacing * count)) {
            standin::refuseAnswer(L"Invalid spacing: the group would be longer than any length");
            return std::nullopt;
        }
        groups.emplace_back(count, *spacing);
    }
}

/// An entity of `type` picked at `prompt`; one of another type is refused
/// as no `kind`, so a script stops at that answer.
std::optional<AcDbObjectId> askEntity(const ACHAR* prompt, AcRxClass* type, const ACHAR* kind) {
    ads_name name = {};
    ads_point picked = {};
    if (acedEntSel(prompt, name, picked) != RTNORM)
        return std::nullopt;
    AcDbObjectId id;
    if (acdbGetObjectId(id, name) != Acad::eOk)
        return std::nullopt;
    AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
    if (entity.openStatus() != Acad::eOk || !entity->isKindOf(type)) {
        entity.close();
        standin::refusePickOfOtherKind(id, kind, prompt);
        return std::nullopt;
    }
    return id;
}

/// Builds the row and hands it to the drawing: to the placement's owner cut,
/// or without one to model space. The status of that.
Acad::ErrorStatus addRow(const OmRcBarReference& placement, const OmRcBarRowSettings& settings,
                         Adesk::UInt8 mode, const AcDbPolyline& path,
                         const std::vector<std::pair<double, double>>& groups, int* bars,
                         int* shown) {
    auto row =
        std::make_unique<OmRcBarRowReference>(placement, settings, 0, AcDbObjectId::kNull, mode);
    // A bar on a path along the direction it runs in the path's plane is
    // not turned: a bar lying in the plane along its X axis, a standing one
    // across its path.
    AcGeVector3d x;
    AcGeVector3d y;
    AcGeVector3d z;
    row->getAxes(&x, &y, &z, /*barIndex=*/-1);
    const AcGeVector3d normal = path.normal();
    const AcGeVector3d reference = OmRcBarRowReference::referenceDirectionOf(x, z, normal);
    row->setPathFromPolyline(&path, &reference, &normal);
    for (const auto& [count, spacing] : groups)
        row->addSpacing(&count, &spacing);
    row->setOffsets(&settings.startOffset, &settings.endOffset);
    *bars = row->getBarCount(true);
    *shown = row->getBarCount(false);
    AcDbObjectId id;
    const Acad::ErrorStatus es =
        placement.getOwnerId().isNull()
            ? appendToSpace(row.get(), &id, /*blockName=*/nullptr, /*closeEntity=*/true,
                            /*reuseOpenBlock=*/false)
            : row->addNewToOwner(row.get(), &id);
    if (!row->objectId().isNull())
        row.release();
    return es;
}

/// The start and end offsets, each no longer than the path of `pathLength`
/// and together not overlapping on it; nothing for a cancelled or refused
/// answer.
std::optional<std::pair<double, double>> askRowOffsets(double pathLength) {
    const std::optional<double> start = askOffset(L"\nStart offset: ", pathLength, L"start offset");
    const std::optional<double> end =
        start ? askOffset(L"\nEnd offset: ", pathLength, L"end offset") : std::nullopt;
    if (!end)
        return std::nullopt;
    // The offsets are lengths from either end of the path.
    if (!(*start + *end <= pathLength)) {
        standin::refuseAnswer(L"Invalid end offset: the start and end offsets overlap on the path");
        return std::nullopt;
    }
    return std::pair(*start, *end);
}

/// The orientation mode; "Fixed" before it gives the bars one fixed angle,
/// in degrees, into `settings`. Nothing for a cancelled or refused answer.
std::optional<int> askOrientationMode(OmRcBarRowSettings& settings) {
    int mode = 0;
    acedInitGet(0, L"Fixed");
    int answer = acedGetInt(L"\nOrientation mode [Fixed]: ", &mode);
    if (answer == RTKWORD) {
        const std::optional<double> angle = askNumber(L"\nFixed angle in degrees: ");
        if (!angle)
            return std::nullopt;
        settings.flags |= OmRcBarRowSettings::kFixedAngleGiven;
        settings.fixedAngle = ge::radiansOfDegrees(*angle);
        answer = acedGetInt(L"\nOrientation mode: ", &mode);
    }
    if (answer != RTNORM)
        return std::nullopt;
    if (mode < 0 || mode > kLastMode) {
        standin::refuseAnswer(L"Invalid orientation mode: 0 to 4");
        return std::nullopt;
    }
    return mode;
}

/// Whether overlapping bars are hidden (1) or shown (0), then the outline
/// width (0 or more), into `settings`; false for a cancelled or refused
/// answer.
bool askHidingAndWidth(OmRcBarRowSettings& settings) {
    int hiding = 0;
    if (acedGetInt(L"\nHide overlapping bars (1) or not (0): ", &hiding) != RTNORM)
        return false;
    if (hiding != 0 && hiding != 1) {
        standin::refuseAnswer(L"Invalid answer: 1 hides overlapping bars, 0 shows them");
        return false;
    }
    const std::optional<double> width = askNumber(L"\nOutline width: ");
    if (!width)
        return false;
    if (!(*width >= 0.0)) {
        standin::refuseAnswer(L"Invalid outline width: a length of 0 or more is needed");
        return false;
    }
    if (!standin::isSizeWithinReach(*width, L"outline width"))
        return false;
    settings.hiding = hiding;
    settings.outlineWidth = *width;
    return true;
}

/// The row of the placement `placementId` along the path `pathId` placed
/// with the answers and reported; a single bar it was made of is erased.
void placeAnsweredRow(AcDbObjectId placementId, AcDbObjectId pathId,
                      const OmRcBarRowSettings& settings, int mode,
                      const std::vector<std::pair<double, double>>& groups) {
    AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
    AcDbObjectPointer<AcDbPolyline> path(pathId, AcDb::kForRead);
    if (placement.openStatus() != Acad::eOk || path.openStatus() != Acad::eOk) {
        acutPrintf(L"\n*Not a placement and a polyline*\n");
        return;
    }
    // A row picked gives its bar as placed before the row was built from it,
    // not its groups, offsets and path, which the answers give anew.
    const bool fromRow = placement->isKindOf(OmRcBarRowReference::desc());
    std::unique_ptr<OmRcBarReference> rowsBar;
    if (fromRow)
        rowsBar = std::make_unique<OmRcBarReference>(*placement.object(), placement->getScale());
    int bars = 0;
    int shown = 0;
    const Acad::ErrorStatus es =
        addRow(fromRow ? *rowsBar : *placement.object(), settings, static_cast<Adesk::UInt8>(mode),
               *path.object(), groups, &bars, &shown);
    if (es != Acad::eOk) {
        acutPrintf(L"\nNo row is placed: %ls\n", standin::statusInWords(es).c_str());
        return;
    }
    acutPrintf(L"\nRow of %ls, %d shown, placed\n", countedText(bars, L"bar", L"bars").c_str(),
               shown);
    reportWhenInNoElement(L"The row", placement->getOwnerId());
    // The row's bars stand where the single bar stood: the bar goes, within
    // this command's undo group, so that no schedule counts it beside them.
    // A row made from a row copies its bar and leaves it.
    if (fromRow)
        return;
    path.close();
    const Acad::ErrorStatus erased = placement->upgradeOpen() == Acad::eOk
                                         ? placement->erase(Adesk::kTrue)
                                         : Acad::eNotOpenForWrite;
    if (erased == Acad::eOk)
        acutPrintf(L"\nThe row takes the place of the bar h:%ls\n",
                   placementId.handle().asText().c_str());
}

void placeRowCommand() {
    const std::optional<AcDbObjectId> placementId =
        askEntity(L"\nPlacement: ", OmRcBarReference::desc(), L"bar placement");
    const std::optional<AcDbObjectId> pathId =
        placementId ? askEntity(L"\nPath: ", AcDbPolyline::desc(), L"polyline") : std::nullopt;
    if (!pathId)
        return;
    // The path is asked for its length only; what is no polyline is
    // refused once everything is answered.
    const double pathLength = pathLengthOf(*pathId).value_or(HUGE_VAL);
    OmRcBarRowSettings settings;
    const std::optional<std::pair<double, double>> offsets = askRowOffsets(pathLength);
    if (!offsets)
        return;
    const std::optional<int> mode = askOrientationMode(settings);
    if (!mode || !askHidingAndWidth(settings))
        return;
    settings.startOffset = offsets->first;
    settings.endOffset = offsets->second;
    const std::optional<std::vector<std::pair<double, double>>> groups = askGroups();
    if (!groups)
        return;
    placeAnsweredRow(*placementId, *pathId, settings, *mode, *groups);
}

} // namespace

void registerBarRowCommand(const ACHAR* group) {
    acedRegCmds->addCommand(group, L"OMRCROW", L"OMRCROW", ACRX_CMD_MODAL, placeRowCommand);
}
