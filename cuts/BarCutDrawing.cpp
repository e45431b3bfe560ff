// The bar cut's drawing, its segment iterator, extents and object snaps.
#include "cuts/OmRcBarCut.h"

#include "host/db/AcDbEntity.h"

Adesk::Boolean OmRcBarCut::subWorldDraw(AcGiWorldDraw*) {
    return Adesk::kTrue;
}

void OmRcBarCut::subViewportDraw(AcGiViewportDraw*) {}

void OmRcBarCut::saveAs(AcGiWorldDraw*, AcDb::SaveType) {}

Acad::ErrorStatus OmRcBarCut::audit(AcDbAuditInfo* auditInfo) {
    return AcDbEntity::audit(auditInfo);
}

Acad::ErrorStatus OmRcBarCut::subClose() {
    return AcDbObject::subClose();
}

Acad::ErrorStatus OmRcBarCut::subExplode(AcDbVoidPtrArray&) const {
    return Acad::eInvalidInput;
}

void OmRcBarCut::draw(OmRcDrawContext*, Adesk::LongPtr) {}

Acad::ErrorStatus OmRcBarCut::nextCutSegment(AcGePoint3d[2], AcGeVector3d*, int*, bool) const {
    return Acad::eProductRefused;
}

void OmRcBarCut::updateDrawSize() {}

Acad::ErrorStatus OmRcBarCut::subGetGeomExtents(AcDbExtents&) const {
    return Acad::eDegenerateGeometry;
}

Acad::ErrorStatus OmRcBarCut::subGetOsnapPoints(AcDb::OsnapMode, Adesk::LongPtr, const AcGePoint3d&,
                                                const AcGePoint3d&, const AcGeMatrix3d&,
                                                AcGePoint3dArray&, AcDbIntArray&) const {
    return Acad::eOk;
}
