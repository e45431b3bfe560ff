// The cut view's extents: those of what it shows, and those of the formwork
// cuts it shows in the first cut's own system.
#include "cutview/Miradex.h"

#include "cuts/OmRcBarCut.h"
#include "formwork/OmRcFormworkCut.h"

#include "host/db/AcDbExtents.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ge/AcGeMatrix3d.h"

// Unites the extents of lists of database objects, skipping an object that does not open or has no
// extents, so one bad id does not spoil the box. The gathering fails only when no object
// contributed, and leaves the box empty then. The drawn view's two queries turn that failure into
// a point box at the view's origin, while the formwork cuts' query moves the world box into a
// cut's own system.
Acad::ErrorStatus Miradex::gatherExtents(const AcDbObjectIdArray& ids, AcDbExtents* extents,
                                         AcDbObjectId* firstId) {
    *extents = AcDbExtents();
    bool gathered = false;
    for (const AcDbObjectId id : ids) {
        AcDbEntityPointer entity(id, AcDb::kForRead);
        AcDbExtents own;
        // The open status comes first: the entity may be dereferenced only once it has opened.
        if (entity.openStatus() != Acad::eOk || entity->getGeomExtents(own) != Acad::eOk ||
            own.isEmpty())
            continue;
        if (!gathered && firstId != nullptr)
            *firstId = id;
        extents->addExt(own);
        gathered = true;
    }
    return gathered ? Acad::eOk : Acad::eDegenerateGeometry;
}

Acad::ErrorStatus Miradex::subGetGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    AcDbObjectIdArray shown(cut2dIds);
    shown.append(barCutIds);
    shown.append(titleTextId);
    shown.append(scaleTextId);
    const Acad::ErrorStatus status = gatherExtents(shown, &extents);
    // The failing status is still returned, so a caller must check it to tell this point from real
    // extents.
    if (status != Acad::eOk)
        extents = AcDbExtents(origin, origin);
    return status;
}

// Gives the box of subGetGeomExtents without opening the bar cuts, provided `barCuts` is the
// current union of their extents.
Acad::ErrorStatus Miradex::getExtentsWithBarCuts(const AcDbExtents& barCuts,
                                                 AcDbExtents* extents) const {
    assertReadEnabled();
    AcDbObjectIdArray shown(cut2dIds);
    shown.append(titleTextId);
    shown.append(scaleTextId);
    // The union of extents is their bounds' minimum and maximum, the same
    // in any order: the bar cuts' kept union joins the others' exactly.
    const Acad::ErrorStatus others = gatherExtents(shown, extents);
    if (barCuts.isEmpty()) {
        if (others != Acad::eOk)
            *extents = AcDbExtents(origin, origin);
        return others;
    }
    if (others == Acad::eOk)
        extents->addExt(barCuts);
    else
        *extents = barCuts;
    return Acad::eOk;
}

Acad::ErrorStatus Miradex::getCutExtents(AcDbExtents* extents) const {
    assertReadEnabled();
    *extents = AcDbExtents();
    if (formworkCutIds.isEmpty())
        return Acad::eDegenerateGeometry;
    AcDbObjectId firstId;
    const Acad::ErrorStatus status = gatherExtents(formworkCutIds, extents, &firstId);
    const auto systemOf = [](AcDbObjectId id, AcGePoint3d* point, AcGeVector3d* x, AcGeVector3d* y,
                             AcGeVector3d* z) {
        AcDbObjectPointer<OmRcFormworkCut> cut(id, AcDb::kForRead);
        if (cut.openStatus() != Acad::eOk)
            return false;
        cut->getCoordSystem(point, x, y, z);
        return true;
    };
    AcGePoint3d point;
    AcGeVector3d x;
    AcGeVector3d y;
    AcGeVector3d z;
    // The system is that of the first cut that contributed extents, which need not be the first in
    // the list.
    if (status == Acad::eOk && systemOf(firstId, &point, &x, &y, &z))
        extents->transformBy(AcGeMatrix3d::alignCoordSys(point, x, y, z, AcGePoint3d::kOrigin,
                                                         AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                                         AcGeVector3d::kZAxis));
    if (systemOf(formworkCutIds.first(), &point, &x, &y, &z) &&
        z.isParallelTo(AcGeVector3d::kZAxis)) {
        // With z pointing down, x is reversed before its angle is measured about world Z.
        if (z.dotProduct(AcGeVector3d::kZAxis) < 0.0)
            x = -x;
        // The angle runs counterclockwise from world X: x = (0, 1, 0) gives 90 degrees, so the box
        // turns by -90 and a 4 by 2 box becomes 2 by 4.
        const double angle = AcGeVector3d::kXAxis.angleTo(x, AcGeVector3d::kZAxis);
        extents->transformBy(
            AcGeMatrix3d::rotation(-angle, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin));
    }
    return status;
}
