// The description module's bar description command: its prompts and the
// description it makes.
#include "standins/omshdescription/DescriptionCommand.h"

#include "core/DatabaseUtilities.h"
#include "core/ProductSettings.h"
#include "cuts/OmRcBarCut.h"
#include "description/CBarCutScout.h"
#include "description/OmShBarDescription.h"

#include "host/db/AcDbExtents.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcutPrintf.h"
#include "host/db/CoordinateConversions.h"
#include "host/ed/AcEdCommandStack.h"
#include "host/ed/AcEdInput.h"
#include "host/ed/AcEdUserInput.h"
#include "host/ge/AcGeCircArc3d.h"
#include "standins/CommandRefusals.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr const ACHAR* kGroup = L"OMSHDESCRIPTION";
/// The template of the product's bar description: item count, diameter,
/// shape and length of the bar.
constexpr const ACHAR* kTemplate = L"&N&P&S&D1";

/// A description of the cut with one node and one line from the pick on
/// bar `barIndex`.
std::unique_ptr<OmShBarDescription> makeDescription(AcDbObjectId cutId, const AcGePoint3d& pick,
                                                    int barIndex, const AcGePoint3d& point,
                                                    Acad::ErrorStatus* initialized) {
    auto description = std::make_unique<OmShBarDescription>();
    *initialized = description->initialize(currentDataItemingBar(), kTemplate, cutId);
    auto line = std::make_unique<OmShRefLine>();
    line->setObjectId(cutId);
    line->barIndex = barIndex;
    line->appendPoint(pick);
    auto node = std::make_unique<OmShRefLineNode>();
    node->appendLine(std::move(line));
    description->referenceLines.appendNode(std::move(node));
    description->setPosition(point);
    return description;
}

/// Where the leader of a pick ends, and on which bar of a row.
struct Anchor {
    AcGePoint3d point;
    int barIndex = 0;
};

/// Half the width the cut draws its bar with: a bar seen across shows as a
/// dot of the drawn size, a bar along the view as a band of that width when
/// the cut draws wide, else as a line.
double drawnHalfWidth(const OmRcBarCut& cut, const CBarCutScout& scout) {
    const std::vector<CutRecord>& records = scout.getRecords();
    const bool dots = std::all_of(records.begin(), records.end(), [](const CutRecord& record) {
        return record.type == CutRecord::kPoint;
    });
    return dots || cut.wideSegments != 0 ? cut.drawSize / 2.0 : 0.0;
}

/// Whether `q` lies on bar `barIndex` as the cut draws it: within
/// `halfWidth` of a dot's centre, of a straight piece beside it (its band
/// ends square) or of an arc. A point typed to a few decimals on the rim
/// counts as on it.
bool liesOnDrawnBar(const CBarCutScout& scout, int barIndex, const AcGePoint3d& q,
                    double halfWidth) {
    const double reach = halfWidth + 1e-6 * (1.0 + halfWidth);
    const AcGeMatrix3d* matrix =
        barIndex < scout.barMatrixCount() ? scout.barMatrix(barIndex) : nullptr;
    const AcGePoint3d flat(q.x, q.y, 0.0);
    auto placed = [matrix](AcGePoint3d p) {
        if (matrix != nullptr)
            p.transformBy(*matrix);
        p.z = 0.0;
        return p;
    };
    return std::any_of(
        scout.getRecords().begin(), scout.getRecords().end(), [&](const CutRecord& record) {
            const AcGePoint3d p1 = placed(record.p1);
            switch (record.type) {
            case CutRecord::kSegment: {
                const AcGeVector3d along = placed(record.p2) - p1;
                const double t = (flat - p1).dotProduct(along) / along.lengthSqrd();
                return t >= 0.0 && t <= 1.0 && flat.distanceTo(p1 + along * t) <= reach;
            }
            case CutRecord::kArc: {
                const AcGeCircArc3d arc(p1, placed(record.p2), placed(record.p3));
                return flat.distanceTo(arc.closestPointTo(flat)) <= reach;
            }
            default:
                return flat.distanceTo(p1) <= reach;
            }
        });
}

/// Where a pick anchors the leader: on the bar of the cut nearest the
/// picked point (of a row, the bar picked), at the point itself where it
/// lies on the bar as drawn, else at the bar's position nearest to it. A
/// pick by handle names no point (it reports the UCS origin): the bar
/// nearest the middle of the cut serves, as does that middle for a cut the
/// scout finds no bar in.
Anchor anchorOfPick(OmRcBarCut* cut, const AcDbExtents& extents, const AcGePoint3d& picked,
                    bool byHandle) {
    const AcGePoint3d middle = extents.minPoint() + (extents.maxPoint() - extents.minPoint()) / 2.0;
    const AcGePoint3d seed = byHandle ? middle : picked;
    const CBarCutScout scout(cut);
    AcGePoint3d nearest;
    int barIndex = 0;
    if (scout.findNearest(seed, &nearest, /*distance=*/nullptr, &barIndex,
                          /*barFilter=*/std::nullopt, AcDbObjectId()) != Acad::eOk)
        return {middle, 0};
    const bool onBar = liesOnDrawnBar(scout, barIndex, seed, drawnHalfWidth(*cut, scout));
    return {onBar ? seed : nearest, barIndex};
}

void barDescriptionCommand() {
    constexpr const ACHAR* kPrompt = L"\nSelect bar cut: ";
    ads_name name = {};
    ads_point picked = {};
    AcDbObjectId cutId;
    if (acedEntSel(kPrompt, name, picked) != RTNORM || acdbGetObjectId(cutId, name) != Acad::eOk)
        return;
    const bool byHandle = picked[0] == 0.0 && picked[1] == 0.0 && picked[2] == 0.0;
    // The pick and the position are given in the UCS; the cut and the
    // description lie in the world.
    acdbUcs2Wcs(picked, picked, /*vec=*/false);
    AcGePoint3d anchor(picked[0], picked[1], picked[2]);
    int barIndex = 0;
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
        const Anchor onBar = anchorOfPick(cut.object(), extents, anchor, byHandle);
        anchor = onBar.point;
        barIndex = onBar.barIndex;
    }
    ads_point answered = {};
    ads_point base = {anchor.x, anchor.y, anchor.z};
    acdbWcs2Ucs(base, base, /*vec=*/false);
    if (acedGetPoint(base, L"\nDescription position: ", answered) != RTNORM)
        return;
    acdbUcs2Wcs(answered, answered, /*vec=*/false);
    Acad::ErrorStatus initialized = Acad::eOk;
    auto description = makeDescription(
        cutId, anchor, barIndex, AcGePoint3d(answered[0], answered[1], answered[2]), &initialized);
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
