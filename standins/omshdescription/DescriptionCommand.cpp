// The description module's bar description command: its prompts and the
// description it makes.
#include "standins/omshdescription/DescriptionCommand.h"

#include "core/DatabaseUtilities.h"
#include "core/ProductSettings.h"
#include "cuts/OmRcBarCut.h"
#include "description/OmShBarDescription.h"

#include "host/db/AcDbExtents.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcutPrintf.h"
#include "host/db/CoordinateConversions.h"
#include "host/ed/AcEdCommandStack.h"
#include "host/ed/AcEdInput.h"
#include "host/ed/AcEdUserInput.h"
#include "standins/CommandRefusals.h"

#include <memory>

namespace {

constexpr const ACHAR* kGroup = L"OMSHDESCRIPTION";
/// The template of the product's bar description: item count, diameter,
/// shape and length of the bar.
constexpr const ACHAR* kTemplate = L"&N&P&S&D1";

/// A description of the cut with one node and one line from the pick.
std::unique_ptr<OmShBarDescription> makeDescription(AcDbObjectId cutId, const AcGePoint3d& pick,
                                                    const AcGePoint3d& point,
                                                    Acad::ErrorStatus* initialized) {
    auto description = std::make_unique<OmShBarDescription>();
    *initialized = description->initialize(currentDataItemingBar(), kTemplate, cutId);
    auto line = std::make_unique<OmShRefLine>();
    line->setObjectId(cutId);
    line->barIndex = 0;
    line->appendPoint(pick);
    auto node = std::make_unique<OmShRefLineNode>();
    node->appendLine(std::move(line));
    description->referenceLines.appendNode(std::move(node));
    description->setPosition(point);
    return description;
}

/// Where a pick anchors the leader: the picked point where it lies on the
/// bar cut, as a pick by point gives it; otherwise (a pick by handle names
/// no point) the middle of the cut, from which the leader snaps to its
/// outline as from any point inside it.
AcGePoint3d anchorOfPick(const AcDbExtents& extents, const AcGePoint3d& picked) {
    const AcGePoint3d low = extents.minPoint();
    const AcGePoint3d high = extents.maxPoint();
    const double margin = 1e-6 * (1.0 + low.distanceTo(high));
    const bool onCut = picked.x >= low.x - margin && picked.x <= high.x + margin &&
                       picked.y >= low.y - margin && picked.y <= high.y + margin &&
                       picked.z >= low.z - margin && picked.z <= high.z + margin;
    return onCut ? picked : low + (high - low) / 2.0;
}

void barDescriptionCommand() {
    constexpr const ACHAR* kPrompt = L"\nSelect bar cut: ";
    ads_name name = {};
    ads_point picked = {};
    AcDbObjectId cutId;
    if (acedEntSel(kPrompt, name, picked) != RTNORM || acdbGetObjectId(cutId, name) != Acad::eOk)
        return;
    // The pick and the position are given in the UCS; the cut and the
    // description lie in the world.
    acdbUcs2Wcs(picked, picked, /*vec=*/false);
    AcGePoint3d anchor(picked[0], picked[1], picked[2]);
    {
        AcDbObjectPointer<OmRcBarCut> cut(cutId, AcDb::kForRead);
        if (cut.openStatus() != Acad::eOk) {
            standin::refusePickOfOtherKind(cutId, L"bar cut", kPrompt);
            return;
        }
        // A cut that draws nothing has no place to lead to: a leader from
        // anywhere else would point at nothing.
        AcDbExtents extents;
        if (cut->getGeomExtents(extents) != Acad::eOk) {
            standin::refuseAnswer(L"The bar cut draws nothing: there is nothing to describe");
            return;
        }
        anchor = anchorOfPick(extents, anchor);
    }
    ads_point answered = {};
    ads_point base = {anchor.x, anchor.y, anchor.z};
    acdbWcs2Ucs(base, base, /*vec=*/false);
    if (acedGetPoint(base, L"\nDescription position: ", answered) != RTNORM)
        return;
    acdbUcs2Wcs(answered, answered, /*vec=*/false);
    Acad::ErrorStatus initialized = Acad::eOk;
    auto description = makeDescription(
        cutId, anchor, AcGePoint3d(answered[0], answered[1], answered[2]), &initialized);
    AcDbObjectId id;
    if (Acad::ErrorStatus es = appendToSpace(description.get(), &id, L"*Model_Space",
                                             /*closeEntity=*/true, /*reuseOpenBlock=*/false);
        es != Acad::eOk) {
        acutPrintf(L"\nThe description cannot be added to the drawing: %ls\n",
                   standin::statusInWords(es));
        return;
    }
    description.release();
    AcDbObjectPointer<OmShBarDescription> open(id, AcDb::kForWrite);
    if (open.openStatus() != Acad::eOk)
        return;
    open->snapReferenceLines();
    const Acad::ErrorStatus registered = open->registerWithDescribed();
    if (initialized == Acad::eOk && registered == Acad::eOk) {
        acutPrintf(L"\nBar description made: it follows the bar cut\n");
        return;
    }
    if (initialized != Acad::eOk)
        acutPrintf(L"\nBar description made, but its texts are not filled from the bar: %ls\n",
                   standin::statusInWords(initialized));
    if (registered != Acad::eOk)
        acutPrintf(L"\nBar description made, but it does not follow the bar cut: %ls\n",
                   standin::statusInWords(registered));
}

} // namespace

void registerDescriptionCommand() {
    acedRegCmds->addCommand(kGroup, L"OMRCBDESC", L"OMRCBDESC", ACRX_CMD_MODAL,
                            barDescriptionCommand);
}

void removeDescriptionCommand() {
    acedRegCmds->removeGroup(kGroup);
}
