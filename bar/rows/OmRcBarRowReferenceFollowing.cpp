// The row following its formwork cut: the cut's transform, or the outline
// edges that moved, which the bars follow and the row then keeps its path to.
#include "bar/rows/OmRcBarRowReference.h"

#include "host/ge/AcGeMatrix3d.h"

namespace {

/// The bar centre as the placement alone puts the bar: the centre the row
/// gives for its own placement, carried back through that placement and out
/// through the placement's frame (origin, axes and scale).
Acad::ErrorStatus placementBarCentre(const OmRcBarRowReference& row, AcGePoint3d* centre) {
    AcGePoint3d rowCentre;
    if (Acad::ErrorStatus es =
            row.getBarCenter(/*definition=*/nullptr, &rowCentre, /*barIndex=*/-1);
        es != Acad::eOk)
        return es;
    AcGeMatrix3d rowPlacement;
    if (Acad::ErrorStatus es =
            row.getPlacement(/*definition=*/nullptr, /*barIndex=*/-1, &rowPlacement);
        es != Acad::eOk)
        return es;
    AcGeMatrix3d placement;
    if (Acad::ErrorStatus es =
            row.OmRcBarReference::getPlacement(/*definition=*/nullptr, /*barIndex=*/-1, &placement);
        es != Acad::eOk)
        return es;
    *centre = rowCentre;
    centre->transformBy(placement * rowPlacement.inverse());
    return Acad::eOk;
}

bool followedEdge(Acad::ErrorStatus status) {
    return status == Acad::eOk || status == Acad::eNothingChanged || status == Acad::eEqualExists ||
           status == Acad::eNewItemMade;
}

} // namespace

Adesk::Int32 OmRcBarRowReference::capabilityA(void*) {
    return 1;
}

Adesk::Int32 OmRcBarRowReference::capabilityB(void*) {
    return 1;
}

void OmRcBarRowReference::relatedObjectModified(const AcDbObject* source,
                                                AcDbVoidPtrArray* changes) {
    // The cut's deferred notices come without its pieces' old forms; a
    // single placement tells its definition of them, a row does not.
    if (source == nullptr || changes == nullptr)
        return;
    OmRcBarReference::relatedObjectModified(source, changes);
}

Acad::ErrorStatus OmRcBarRowReference::followMovedEdge(AcDbEntity* cut, const AcGePoint3d& start,
                                                       const AcGePoint3d& end,
                                                       const AcGePoint3d& previousStart,
                                                       const AcGePoint3d& previousEnd) {
    const int facing = getViewFacing(nullptr);
    if (facing != 1 && facing != 2)
        return Acad::eOk;
    const AcGePoint3d before = origin;
    AcGePoint3d centreBefore;
    placementBarCentre(*this, &centreBefore);
    const Acad::ErrorStatus followed =
        OmRcBarReference::followMovedEdge(cut, start, end, previousStart, previousEnd);
    if (!followedEdge(followed))
        return followed;
    if (origin.isEqualTo(before)) {
        AcGePoint3d centreAfter;
        placementBarCentre(*this, &centreAfter);
        if (!centreAfter.isEqualTo(centreBefore))
            translate((centreAfter - centreBefore).orthoProject(zAxis), /*notify=*/0, /*unused=*/0);
        return Acad::eOk;
    }
    const AcGeVector3d moved = origin - before;
    if (Acad::ErrorStatus es =
            translate((moved / 2.0).orthoProject(zAxis), /*notify=*/0, /*unused=*/0);
        es != Acad::eOk)
        return es;
    AcGeMatrix3d firstBar;
    AcGePoint3d firstOrigin;
    AcGeVector3d firstZ;
    getBarPlacement(/*barIndex=*/0, &firstBar, &firstOrigin, /*xAxis=*/nullptr, /*yAxis=*/nullptr,
                    &firstZ);
    translate((origin - firstOrigin).orthoProject(firstZ), /*notify=*/0, /*unused=*/0);
    return Acad::eOk;
}
