// The formwork cut seen in its own system: the UCS and the view set to it,
// the box of its pieces in its axes, the angle of its X axis, and a new 2D
// image of it.
#include "formwork/OmRcFormworkCut.h"

#include "formwork/FormworkViewing.h"
#include "formwork/OmRcFormworkCut2d.h"

#include "host/db/AcDbExtents.h"

#include <cmath>
#include <memory>

namespace {

/// The size of a view of `extents` in the system of `toSystem`: width
/// and height 1.1 times the maximum corner's x and y there, or the minimum
/// corner's when both are 0.
void viewSizeOf(const AcDbExtents& extents, const AcGeMatrix3d& toSystem, double* width,
                double* height) {
    AcDbExtents local = extents;
    local.transformBy(toSystem);
    *width = 1.1 * local.maxPoint().x;
    *height = 1.1 * local.maxPoint().y;
    if (*width == 0.0 && *height == 0.0) {
        *width = std::fabs(1.1 * local.minPoint().x);
        *height = std::fabs(1.1 * local.minPoint().y);
    }
}

} // namespace

AcGeMatrix3d OmRcFormworkCut::worldToCut() const {
    return AcGeMatrix3d::alignCoordSys(referencePoint, xAxis, yAxis, zAxis, AcGePoint3d::kOrigin,
                                       AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                       AcGeVector3d::kZAxis);
}

Acad::ErrorStatus OmRcFormworkCut::setUcs() {
    xAxis.normalize();
    yAxis.normalize();
    zAxis.normalize();
    return setUcsToSystem(referencePoint, xAxis, yAxis, zAxis);
}

void OmRcFormworkCut::setViewToCut(Adesk::Boolean force) {
    if (!force && viewLooksAlong(zAxis))
        return;
    AcDbExtents extents;
    getGeomExtents(extents);
    double width = 0.0;
    double height = 0.0;
    viewSizeOf(extents, worldToCut(), &width, &height);
    setViewToSystem(extents, referencePoint, xAxis, yAxis, zAxis, width, height);
}

void OmRcFormworkCut::extentsInCutSystem(AcGePoint3d* corner, AcGeVector3d* xEdge,
                                         AcGeVector3d* yEdge, AcGeVector3d* zEdge) const {
    *corner = referencePoint;
    *xEdge = xAxis;
    *yEdge = yAxis;
    *zEdge = zAxis;
    const AcGeMatrix3d cutToWorld =
        AcGeMatrix3d().setCoordSystem(referencePoint, xAxis, yAxis, zAxis);
    const AcGeMatrix3d toCut = cutToWorld.inverse();
    AcDbExtents box;
    bool any = false;
    for (const AcDbEntity* piece : pieces) {
        const std::unique_ptr<AcDbEntity> copy(copyPiece(piece));
        if (copy == nullptr || copy->transformBy(toCut) != Acad::eOk)
            continue;
        AcDbExtents pieceBox;
        if (copy->getGeomExtents(pieceBox) == Acad::eOk && !pieceBox.isEmpty()) {
            box.addExt(pieceBox);
            any = true;
        }
    }
    if (!any)
        return;
    const AcGePoint3d& low = box.minPoint();
    const AcGePoint3d& high = box.maxPoint();
    *corner = cutToWorld * low;
    *xEdge = (high.x - low.x) * xAxis;
    *yEdge = (high.y - low.y) * yAxis;
    *zEdge = (high.z - low.z) * zAxis;
}

double OmRcFormworkCut::xAxisAngle() const {
    if (!zAxis.isParallelTo(AcGeVector3d::kZAxis))
        return 0.0;
    if (zAxis.dotProduct(AcGeVector3d::kZAxis) < 0.0)
        return -AcGeVector3d::kXAxis.angleTo(-xAxis);
    return AcGeVector3d::kXAxis.angleTo(xAxis);
}

OmRcFormworkCut2d* OmRcFormworkCut::createCut2d() const {
    auto* image = new OmRcFormworkCut2d(AcDbObjectId::kNull, 1.0);
    image->setSourceCut(objectId());
    return image;
}
