// The summaries selected, the angle asked, the reference found and the
// others moved onto its line.
#include "modules/korvane/SummaryAlign.h"

#include "core/UnitsAndInputs.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcutPrintf.h"
#include "host/db/CoordinateConversions.h"
#include "host/ed/SelectionSets.h"
#include "host/ge/AcGeMatrix3d.h"
#include "modules/korvane/KorvaneDialogs.h"
#include "modules/korvane/SchemeCommon.h"
#include "summary/Korvane.h"
#include "summary/KorvaneCut.h"

#include <cmath>
#include <vector>

namespace {

constexpr UINT kSelectionText = 5958;
constexpr UINT kNoSummaryText = 5929;
constexpr UINT kAnglePrompt = 5959;

/// The summaries of one selection, cut summaries left out; empty when
/// nothing was selected.
AcDbObjectIdArray selectedSummaries(const ads_name selection) {
    AcDbObjectIdArray ids;
    selectionToIds(selection, &ids);
    AcDbObjectIdArray summaries;
    for (const AcDbObjectId id : ids) {
        AcDbObjectPointer<AcDbObject> object(id, AcDb::kForRead);
        // isKindOf also accepts derived classes, so cut summaries need a test of their own. The
        // object closes at the end of each pass, which lets BarSummaryAlign open it for write
        // later.
        if (object.openStatus() == Acad::eOk && object->isKindOf(Korvane::desc()) &&
            !object->isKindOf(KorvaneCut::desc()))
            summaries.append(id);
    }
    return summaries;
}

/// The summaries to align: selections are asked until one holds a summary
/// or the user ends them.
AcDbObjectIdArray askSummaries(const ConcreteTexts& texts) {
    for (;;) {
        acutPrintf(L"%ls\n", texts.text(kSelectionText).c_str());
        ads_name selection = {0, 0};
        if (acedSSGet(/*mode=*/nullptr, nullptr, nullptr, /*filter=*/nullptr, selection) != RTNORM)
            return {};
        const AcDbObjectIdArray summaries = selectedSummaries(selection);
        // The ids are already copied, and freeing before the test releases the set on a retry as
        // well as on success.
        acedSSFree(selection);
        if (!summaries.isEmpty())
            return summaries;
        acutPrintf(L"\n%ls", texts.text(kNoSummaryText).c_str());
    }
}

/// The description point of the summary; false without one or when it
/// does not open.
bool descriptionPointOf(AcDbObjectId id, AcGePoint3d* point) {
    AcDbObjectPointer<Korvane> summary(id, AcDb::kForRead);
    return summary.openStatus() == Acad::eOk && summary->descriptionPosition(point);
}

} // namespace

std::size_t alignmentReference(const AcGeVector3d& direction, std::span<const AcGePoint3d> points) {
    // The reference is the point with the smallest projection on the direction: along (1, 0, 0),
    // points at x = 5, 2 and 9 give index 1. On a tie the earlier point stays. An empty span also
    // answers 0, so callers must rule it out first.
    std::size_t reference = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        if (direction.dotProduct(points[i].asVector()) <
            direction.dotProduct(points[reference].asVector()))
            reference = i;
    return reference;
}

AcGeVector3d alignmentMove(const AcGePoint3d& reference, const AcGeVector3d& direction,
                           const AcGePoint3d& point) {
    // The full way to the reference, less its part along the direction, leaves only the sideways
    // move. With the reference at the origin and direction (1, 0, 0), the point (3, 4, 0) moves by
    // (0, -4, 0) and lands on (3, 0, 0). This holds only for a direction of unit length.
    return (reference - point) + direction.dotProduct(point - reference) * direction;
}

void BarSummaryAlign() {
    ConcreteTexts texts;
    if (!texts.load({kSelectionText, kNoSummaryText, kAnglePrompt}))
        return;
    const AcDbObjectIdArray summaries = askSummaries(texts);
    if (summaries.isEmpty())
        return;

    double angle = 0.0;
    UnitsAndInputs units;
    units.loadInputFunctions();
    const Adesk::Int32 status = units.VXgetAngle(&angle, texts.text(kAnglePrompt).c_str(),
                                                 /*basePoint=*/nullptr, /*referenceAngle=*/0.0);
    // RTNONE means Enter without a value and stands for angle 0, the X axis of the current UCS.
    // Other answers, such as a cancel, end the command before anything moves.
    if (status == RTNONE)
        angle = 0.0;
    else if (status != RTNORM || !isTakenAngle(angle))
        return;
    ads_point along = {std::cos(angle), std::sin(angle), 0.0};
    // The angle was given in the UCS, while the description points are compared in world
    // coordinates. The vector flag turns the direction without adding the UCS origin.
    acdbUcs2Wcs(along, along, /*vec=*/true);
    const AcGeVector3d direction = AcGeVector3d(along[0], along[1], along[2]).normal();

    // Both lists grow together, so the index that alignmentReference answers for `points` also
    // names the summary in `taking`.
    std::vector<AcDbObjectId> taking;
    std::vector<AcGePoint3d> points;
    for (const AcDbObjectId id : summaries) {
        AcGePoint3d point;
        if (descriptionPointOf(id, &point)) {
            taking.push_back(id);
            points.push_back(point);
        }
    }
    if (taking.empty())
        return;
    const std::size_t reference = alignmentReference(direction, points);
    const AcGePoint3d referencePoint = points[reference];
    for (std::size_t i = 0; i < taking.size(); ++i) {
        if (i == reference)
            continue;
        // A summary that does not open for write, for instance on a locked layer, is skipped and
        // the others still move.
        AcDbObjectPointer<Korvane> summary(taking[i], AcDb::kForWrite);
        AcGePoint3d point;
        if (summary.openStatus() != Acad::eOk || !summary->descriptionPosition(&point))
            continue;
        summary->transformBy(
            AcGeMatrix3d::translation(alignmentMove(referencePoint, direction, point)));
    }
}
