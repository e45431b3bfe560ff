// The solid's grips and extents: its four corners in their stored (zig-zag)
// order, so a triangle shows its third corner twice; dragging one of those
// two separates them and makes the triangle a quadrilateral.
#include "host/db/AcDbSolid.h"

#include "host/db/AcDbExtents.h"
#include "host/db/EditingGeometry.h"

Acad::ErrorStatus AcDbSolid::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&,
                                              AcDbIntArray&) const {
    for (const AcGePoint3d& corner : corners)
        gripPoints.append(corner);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSolid::subMoveGripPointsAt(const AcDbIntArray& indices,
                                                 const AcGeVector3d& offset) {
    if (const auto early = db::editing::answerBeforeMoving(indices, kCorners))
        return *early;
    assertWriteEnabled();
    for (int corner = 0; corner < kCorners; ++corner) {
        if (db::editing::isSelected(indices, corner))
            corners[corner] += offset;
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSolid::subGetGeomExtents(AcDbExtents& extents) const {
    for (const AcGePoint3d& corner : corners)
        extents.addPoint(corner);
    return Acad::eOk;
}
