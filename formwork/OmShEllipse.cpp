// The shared ellipse's class, accessors, points and filing.
#include "formwork/OmShEllipse.h"

#include "core/ClassRegistration.h"
#include "formwork/OmShFamily.h"
#include "host/db/AcDbDwgFiler.h"
#include "host/db/HostFiling.h"

#include <cmath>

OMRC_DEFINE_MEMBERS(OmShEllipse)
OMRC_DEFINE_REGISTRATION(OmShEllipse, L"OmShEntity", 23, 0, 125, createObject, L"OMSHELLIPSE",
                         L"OmShEllipse")

namespace {

constexpr const ACHAR* kSubclassName = L"OmShEllipse";

} // namespace

AcRxObject* OmShEllipse::createObject() {
    return new OmShEllipse();
}

AcGePoint3d OmShEllipse::center() const {
    assertReadEnabled();
    return centerPoint;
}

AcGeVector3d OmShEllipse::majorAxis() const {
    assertReadEnabled();
    return axisB.length() > axisA.length() ? axisB : axisA;
}

AcGeVector3d OmShEllipse::minorAxis() const {
    assertReadEnabled();
    return axisB.length() > axisA.length() ? axisA : axisB;
}

Adesk::Boolean OmShEllipse::subWorldDraw(AcGiWorldDraw*) {
    return Adesk::kTrue;
}

void OmShEllipse::subViewportDraw(AcGiViewportDraw*) {}

Acad::ErrorStatus OmShEllipse::subClose() {
    return AcDbEntity::subClose();
}

Acad::ErrorStatus OmShEllipse::subErase(Adesk::Boolean erasing) {
    return AcDbObject::subErase(erasing);
}

Acad::ErrorStatus OmShEllipse::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer); es != Acad::eOk)
        return es;
    if (Acad::ErrorStatus es =
            shfamily::dwgInClassHeader(filer, shfamily::kEllipseVersion, classVersion);
        es != Acad::eOk)
        return es;
    filer->readPoint3d(&centerPoint);
    filer->readVector3d(&normalVector);
    filer->readVector3d(&axisA);
    filer->readVector3d(&axisB);
    if (classVersion >= 2) {
        filer->readDouble(&startAngleValue);
        filer->readDouble(&endAngleValue);
        filer->readDouble(&tessellationStep);
    }
    return Acad::eOk;
}

Acad::ErrorStatus OmShEllipse::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer); es != Acad::eOk)
        return es;
    shfamily::dwgOutClassHeader(filer, classVersion);
    filer->writePoint3d(centerPoint);
    filer->writeVector3d(normalVector);
    filer->writeVector3d(axisA);
    filer->writeVector3d(axisB);
    if (classVersion >= 2) {
        filer->writeDouble(startAngleValue);
        filer->writeDouble(endAngleValue);
        filer->writeDouble(tessellationStep);
    }
    return Acad::eOk;
}

Acad::ErrorStatus OmShEllipse::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    if (AcDbEntity::dxfInFields(filer) != Acad::eOk || !filer->atSubclassData(kSubclassName))
        return filer->filerStatus();
    return shfamily::readUntilForeign(filer, 5, [&](const resbuf& item) {
        switch (item.restype) {
        case 10:
            centerPoint = db::pointOf(item);
            return true;
        case 11:
            normalVector = db::vectorOf(item);
            return true;
        case 12:
            axisA = db::vectorOf(item);
            return true;
        case 13:
            axisB = db::vectorOf(item);
            return true;
        default:
            return false;
        }
    });
}

Acad::ErrorStatus OmShEllipse::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeSubclassData(kSubclassName);
    filer->writePoint3d(AcDb::kDxfXCoord, centerPoint);
    filer->writeVector3d(static_cast<AcDb::DxfCode>(11), normalVector);
    filer->writeVector3d(static_cast<AcDb::DxfCode>(12), axisA);
    filer->writeVector3d(static_cast<AcDb::DxfCode>(13), axisB);
    return Acad::eOk;
}

Adesk::Int32 OmShEllipse::capabilityA(void*) {
    return 0;
}

Adesk::Int32 OmShEllipse::capabilityB(void*) {
    return 0;
}

void OmShEllipse::relatedObjectModified(const AcDbObject*, AcDbVoidPtrArray*) {}

void OmShEllipse::relatedObjectErased(const AcDbObject*, Adesk::Boolean) {}

Acad::ErrorStatus OmShEllipse::startAngle(double& angle) const {
    assertReadEnabled();
    angle = startAngleValue;
    return Acad::eOk;
}

Acad::ErrorStatus OmShEllipse::endAngle(double& angle) const {
    assertReadEnabled();
    angle = endAngleValue;
    return Acad::eOk;
}

Acad::ErrorStatus OmShEllipse::startPoint(AcGePoint3d& point) const {
    return pointAtAngle(startAngleValue, point);
}

Acad::ErrorStatus OmShEllipse::endPoint(AcGePoint3d& point) const {
    return pointAtAngle(endAngleValue, point);
}

Acad::ErrorStatus OmShEllipse::pointAtAngle(double angle, AcGePoint3d& point) const {
    assertReadEnabled();
    point = centerPoint + axisA * std::cos(angle) + axisB * std::sin(angle);
    return Acad::eOk;
}

Acad::ErrorStatus OmShEllipse::angleAtPoint(const AcGePoint3d& point, double& angle) const {
    assertReadEnabled();
    angle = axisA.angleTo(point - centerPoint, normalVector);
    return Acad::eOk;
}

Acad::ErrorStatus OmShEllipse::getAxisPoints(AcGePoint3dArray& points) const {
    assertReadEnabled();
    points.append(centerPoint + axisB);
    points.append(centerPoint - axisB);
    points.append(centerPoint - axisA);
    points.append(centerPoint + axisA);
    points.append(centerPoint);
    return Acad::eOk;
}
