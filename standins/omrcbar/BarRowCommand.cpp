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
#include "host/ed/ScriptedAnswers.h"

#include <cmath>
#include <cwchar>
#include <memory>
#include <numbers>
#include <optional>

namespace {

std::optional<double> askNumber(const ACHAR* prompt) {
    ACHAR text[64] = {};
    if (acedGetString(0, prompt, text, 64) != RTNORM)
        return std::nullopt;
    ACHAR* end = nullptr;
    const double value = std::wcstod(text, &end);
    if (end == text || *end != L'\0' || !std::isfinite(value)) {
        acutPrintf(L"\n*Invalid number*\n");
        hostScriptedAnswers().refuseLast(L"Invalid number");
        return std::nullopt;
    }
    return value;
}

std::optional<AcDbObjectId> askEntity(const ACHAR* prompt) {
    ads_name name = {};
    ads_point picked = {};
    if (acedEntSel(prompt, name, picked) != RTNORM)
        return std::nullopt;
    AcDbObjectId id;
    if (acdbGetObjectId(id, name) != Acad::eOk)
        return std::nullopt;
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
    // A bar along the placement's X axis is not turned.
    AcGeVector3d reference;
    placement.getAxis(&reference, AcGeVector3d::kXAxis);
    const AcGeVector3d normal = path.normal();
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

void placeRowCommand() {
    const std::optional<AcDbObjectId> placementId = askEntity(L"\nPlacement: ");
    const std::optional<AcDbObjectId> pathId = placementId ? askEntity(L"\nPath: ") : std::nullopt;
    if (!pathId)
        return;
    OmRcBarRowSettings settings;
    const std::optional<double> start = askNumber(L"\nStart offset: ");
    const std::optional<double> end = start ? askNumber(L"\nEnd offset: ") : std::nullopt;
    int mode = 0;
    int hiding = 0;
    if (!end)
        return;
    // "Fixed" before the mode gives the bars one fixed angle, in degrees.
    acedInitGet(0, L"Fixed");
    int answer = acedGetInt(L"\nOrientation mode [Fixed]: ", &mode);
    if (answer == RTKWORD) {
        const std::optional<double> angle = askNumber(L"\nFixed angle in degrees: ");
        if (!angle)
            return;
        settings.flags |= OmRcBarRowSettings::kFixedAngleGiven;
        settings.fixedAngle = *angle * std::numbers::pi / 180.0;
        answer = acedGetInt(L"\nOrientation mode: ", &mode);
    }
    if (answer != RTNORM ||
        acedGetInt(L"\nHide overlapping bars (1) or not (0): ", &hiding) != RTNORM)
        return;
    const std::optional<double> width = askNumber(L"\nOutline width: ");
    if (!width)
        return;
    settings.startOffset = *start;
    settings.endOffset = *end;
    settings.hiding = hiding;
    settings.outlineWidth = *width;
    std::vector<std::pair<double, double>> groups;
    for (;;) {
        int count = 0;
        const int answer = acedGetInt(L"\nBars in the group, Enter when done: ", &count);
        if (answer == RTNONE)
            break;
        const std::optional<double> spacing =
            answer == RTNORM ? askNumber(L"\nSpacing: ") : std::nullopt;
        if (!spacing)
            return;
        groups.emplace_back(count, *spacing);
    }

    AcDbObjectPointer<OmRcBarReference> placement(*placementId, AcDb::kForRead);
    AcDbObjectPointer<AcDbPolyline> path(*pathId, AcDb::kForRead);
    if (placement.openStatus() != Acad::eOk || path.openStatus() != Acad::eOk) {
        acutPrintf(L"\n*Not a placement and a polyline*\n");
        return;
    }
    int bars = 0;
    int shown = 0;
    const Acad::ErrorStatus es =
        addRow(*placement.object(), settings, static_cast<Adesk::UInt8>(mode), *path.object(),
               groups, &bars, &shown);
    acutPrintf(L"\nRow of %d bars, %d shown, placed with status %d\n", bars, shown,
               static_cast<int>(es));
}

} // namespace

void registerBarRowCommand(const ACHAR* group) {
    acedRegCmds->addCommand(group, L"OMRCROW", L"OMRCROW", ACRX_CMD_MODAL, placeRowCommand);
}
