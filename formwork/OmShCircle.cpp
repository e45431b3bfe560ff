// The shared circle's class, accessors and filing.
#include "formwork/OmShCircle.h"

#include "core/ClassRegistration.h"
#include "formwork/OmShFamily.h"
#include "host/db/AcDbDwgFiler.h"
#include "host/db/HostFiling.h"

OMRC_DEFINE_MEMBERS(OmShCircle)
OMRC_DEFINE_REGISTRATION(OmShCircle, L"OmShEntity", 23, 0, 125, createObject, L"OMSHCIRCLE",
                         L"OmShCircle")

namespace {

constexpr const ACHAR* kSubclassName = L"OmShCircle";

} // namespace

AcRxObject* OmShCircle::createObject() {
    return new OmShCircle();
}

AcGePoint3d OmShCircle::center() const {
    assertReadEnabled();
    return centerPoint;
}

AcGeVector3d OmShCircle::normal() const {
    assertReadEnabled();
    return normalVector;
}

double OmShCircle::radius() const {
    assertReadEnabled();
    return radiusVector.length();
}

Adesk::Boolean OmShCircle::subWorldDraw(AcGiWorldDraw*) {
    return Adesk::kTrue;
}

void OmShCircle::subViewportDraw(AcGiViewportDraw*) {}

Acad::ErrorStatus OmShCircle::subClose() {
    return AcDbEntity::subClose();
}

Acad::ErrorStatus OmShCircle::subErase(Adesk::Boolean erasing) {
    return AcDbObject::subErase(erasing);
}

Acad::ErrorStatus OmShCircle::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer); es != Acad::eOk)
        return es;
    if (Acad::ErrorStatus es =
            shfamily::dwgInClassHeader(filer, shfamily::kCircleVersion, classVersion);
        es != Acad::eOk)
        return es;
    filer->readPoint3d(&centerPoint);
    filer->readVector3d(&normalVector);
    filer->readVector3d(&radiusVector);
    return Acad::eOk;
}

Acad::ErrorStatus OmShCircle::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer); es != Acad::eOk)
        return es;
    shfamily::dwgOutClassHeader(filer, classVersion);
    filer->writePoint3d(centerPoint);
    filer->writeVector3d(normalVector);
    filer->writeVector3d(radiusVector);
    return Acad::eOk;
}

Acad::ErrorStatus OmShCircle::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    if (AcDbEntity::dxfInFields(filer) != Acad::eOk || !filer->atSubclassData(kSubclassName))
        return filer->filerStatus();
    return shfamily::readUntilForeign(filer, 4, [&](const resbuf& item) {
        switch (item.restype) {
        case 10:
            centerPoint = db::pointOf(item);
            return true;
        case 11:
            normalVector = db::vectorOf(item);
            return true;
        case 12:
            radiusVector = db::vectorOf(item);
            return true;
        default:
            return false;
        }
    });
}

Acad::ErrorStatus OmShCircle::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeSubclassData(kSubclassName);
    filer->writePoint3d(AcDb::kDxfXCoord, centerPoint);
    filer->writeVector3d(static_cast<AcDb::DxfCode>(11), normalVector);
    filer->writeVector3d(static_cast<AcDb::DxfCode>(12), radiusVector);
    return Acad::eOk;
}

Adesk::Int32 OmShCircle::capabilityA(void*) {
    return 0;
}

Adesk::Int32 OmShCircle::capabilityB(void*) {
    return 0;
}

void OmShCircle::relatedObjectModified(const AcDbObject*, AcDbVoidPtrArray*) {}

void OmShCircle::relatedObjectErased(const AcDbObject*, Adesk::Boolean) {}

Acad::ErrorStatus OmShCircle::getQuadrantPoints(AcGePoint3dArray& points) const {
    assertReadEnabled();
    const AcGeVector3d w = normalVector.crossProduct(radiusVector);
    points.append(centerPoint + w);
    points.append(centerPoint - w);
    points.append(centerPoint - radiusVector);
    points.append(centerPoint + radiusVector);
    points.append(centerPoint);
    return Acad::eOk;
}

AcGeMatrix3d OmShCircle::getPlaneMatrix() const {
    return AcGeMatrix3d();
}

AcGeMatrix3d OmShCircle::getInversePlaneMatrix() const {
    return getPlaneMatrix().inverse();
}
