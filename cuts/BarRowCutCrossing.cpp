// Where a straight row's first bar crosses the section, in the drawing.
#include "cuts/OmRcBarRowCut.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/rows/OmRcBarRowReference.h"
#include "core/ScalingAndRounding.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/ge/AcGeLine3d.h"

namespace {

// Dropping Z puts the result in the drawing plane, whatever depth the view's matrix leaves on the
// point.
AcGePoint3d flat(const AcGePoint3d& point) {
    return {point.x, point.y, 0.0};
}

} // namespace

// The crossing comes out in the space of the bar's placement; both callers still apply
// viewPlacement to it. Both outputs can already be written when false comes back, so use them only
// after true.
bool OmRcBarRowCut::crossingOfFirstBar(AcGePoint3d* crossing, AcGeMatrix3d* placement) const {
    AcGePoint3dArray points;
    {
        AcDbObjectPointer<OmRcBarRowReference> row(placementId, AcDb::kForRead);
        if (row.openStatus() != Acad::eOk)
            return false;
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        if (definition.openStatus() != Acad::eOk)
            return false;
        row->getBarPlacement(/*barIndex=*/0, placement);
        row->getBarShapePoints(/*barIndex=*/0, &points, definition.object());
    }
    if (points.length() != 2)
        return false;
    // Scaling must come before the placement is applied, so that the matrix's own translation is
    // not scaled as well.
    scalePointArray(&points, /*toDrawing=*/true);
    const AcGePoint3d start = *placement * points[0];
    const AcGePoint3d end = *placement * points[1];
    // The line is endless, hence the sign test that follows. For a bar from 0 to 10, a crossing at
    // 4 gives 4 * -6 = -24 and counts, one at 12 gives 12 * 2 = 24 and does not, and one exactly
    // on an end gives 0 and counts.
    if (start.isEqualTo(end) || !cutPlane.intersectWith(AcGeLine3d(start, end), *crossing))
        return false;
    // Both ends on the same side of the crossing: it lies beyond the bar.
    return (*crossing - start).dotProduct(*crossing - end) <= 0.0;
}

bool OmRcBarRowCut::crossingPoint(AcGePoint3d* point) const {
    AcGePoint3d crossing;
    AcGeMatrix3d placement;
    if (!crossingOfFirstBar(&crossing, &placement))
        return false;
    *point = flat(viewPlacement * crossing);
    return true;
}

// The offset runs from the first bar's placement origin to its crossing, both flattened first, so
// it has no Z part. It is zeroed up front and stays zero on failure.
bool OmRcBarRowCut::crossingOffset(AcGeVector3d* offset) const {
    *offset = AcGeVector3d::kIdentity;
    AcGePoint3d crossing;
    AcGeMatrix3d placement;
    if (!crossingOfFirstBar(&crossing, &placement))
        return false;
    *offset =
        flat(viewPlacement * crossing) - flat((viewPlacement * placement) * AcGePoint3d::kOrigin);
    return true;
}
