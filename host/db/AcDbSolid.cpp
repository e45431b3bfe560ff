// The solid's corners, drawing and filing.
#include "host/db/AcDbSolid.h"

#include "host/db/HostFiling.h"
#include "host/gi/AcGiSubEntityTraits.h"
#include "host/gi/AcGiWorldDraw.h"
#include "host/gi/AcGiWorldGeometry.h"
#include "host/rx/AcRxClass.h"

namespace {

AcRxObject* makeSolid() {
    return new AcDbSolid();
}

// This marker differs from the class's own name. Writing and reading share the constant, and
// reading fails with eDxfSubclassMissing when the marker is not found.
constexpr const ACHAR* kSubclassName = L"AcDbTrace";

// Corner i is filed on group 10 + i.
AcDb::DxfCode cornerCode(int index) {
    return static_cast<AcDb::DxfCode>(AcDb::kDxfXCoord + index);
}

} // namespace

ACRX_DEFINE_HOST_MEMBERS(AcDbSolid, AcDbEntity, L"SOLID", &makeSolid);

AcDbSolid::AcDbSolid(const AcGePoint3d& pt0, const AcGePoint3d& pt1, const AcGePoint3d& pt2)
    : AcDbSolid(pt0, pt1, pt2, pt2) {}

AcDbSolid::AcDbSolid(const AcGePoint3d& pt0, const AcGePoint3d& pt1, const AcGePoint3d& pt2,
                     const AcGePoint3d& pt3)
    : corners{pt0, pt1, pt2, pt3} {}

Acad::ErrorStatus AcDbSolid::getPointAt(Adesk::UInt16 index, AcGePoint3d& point) const {
    assertReadEnabled();
    // The index is unsigned, so the upper bound is the only check needed.
    if (index >= kCorners)
        return Acad::eInvalidInput;
    point = corners[index];
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSolid::setPointAt(Adesk::UInt16 index, const AcGePoint3d& point) {
    // Checked before the write assertion, so a refused index returns with nothing touched.
    if (index >= kCorners)
        return Acad::eInvalidInput;
    assertWriteEnabled();
    corners[index] = point;
    return Acad::eOk;
}

double AcDbSolid::thickness() const {
    assertReadEnabled();
    return solidThickness;
}

Acad::ErrorStatus AcDbSolid::setThickness(double value) {
    assertWriteEnabled();
    solidThickness = value;
    return Acad::eOk;
}

AcGeVector3d AcDbSolid::normal() const {
    assertReadEnabled();
    return solidNormal;
}

Acad::ErrorStatus AcDbSolid::setNormal(const AcGeVector3d& value) {
    // A vector without length has no direction to normalise. Corners are world points, so a new
    // normal does not move them; it changes the coordinates they get in DXF.
    if (value.isZeroLength())
        return Acad::eInvalidInput;
    assertWriteEnabled();
    solidNormal = value.normal();
    return Acad::eOk;
}

Adesk::Boolean AcDbSolid::subWorldDraw(AcGiWorldDraw* worldDraw) {
    assertReadEnabled();
    // The last two corners are swapped to turn zig-zag order into a walk around the edge. A unit
    // square stored as (0,0), (1,0), (0,1), (1,1) is drawn as (0,0), (1,0), (1,1), (0,1); in
    // stored order two sides would cross.
    const AcGePoint3d outline[kCorners] = {corners[0], corners[1], corners[3], corners[2]};
    // With corners 2 and 3 equal, the first three outline entries (corners 0, 1, 3) already are
    // the triangle, so passing a count of 3 drops the repeated point.
    const bool triangle = corners[3] == corners[2];
    worldDraw->subEntityTraits().setFillType(kAcGiFillAlways);
    worldDraw->geometry().polygon(triangle ? 3 : 4, outline);
    return Adesk::kTrue;
}

Acad::ErrorStatus AcDbSolid::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer); es != Acad::eOk)
        return es;
    const bool isFile = db::writesDrawingFile(filer, *this);
    for (const AcGePoint3d& corner : corners)
        filer->writePoint3d(db::pointDxfHolds(corner, solidNormal, isFile));
    // DWG fields carry no group codes, so dwgInFields must read in exactly this order: corners,
    // normal, thickness.
    filer->writeVector3d(solidNormal);
    filer->writeDouble(solidThickness);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbSolid::dwgInFields(AcDbDwgFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer); es != Acad::eOk)
        return es;
    for (AcGePoint3d& corner : corners)
        filer->readPoint3d(&corner);
    filer->readVector3d(&solidNormal);
    filer->readDouble(&solidThickness);
    // A filed normal does not pass through setNormal and its length check, so it goes through
    // usableNormal before anything relies on it.
    solidNormal = db::usableNormal(solidNormal);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbSolid::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeSubclassData(kSubclassName);
    for (int i = 0; i < kCorners; ++i)
        filer->writePoint3d(cornerCode(i), db::ecsDxfHolds(corners[i], solidNormal));
    filer->writeDouble(AcDb::kDxfThickness, solidThickness);
    filer->writeVector3d(AcDb::kDxfNormalX, solidNormal);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbSolid::dxfInFields(AcDbDxfFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer); es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(kSubclassName))
        return Acad::eDxfSubclassMissing;
    // Corners are held in object coordinates until every group is read, because the normal that
    // places them comes after them: dxfOutFields writes it last. Converting each corner on arrival
    // would use the wrong normal.
    AcGePoint3d ecsCorners[kCorners];
    // The Z axis stands when the file has no normal group.
    solidNormal = AcGeVector3d::kZAxis;
    const Acad::ErrorStatus es = db::readGroups(filer, [&](const resbuf& item) {
        // Group 10 gives corner 0 and group 13 corner 3. Thickness, group 39, gives 29, which is
        // out of range and falls through to the tests below.
        const int corner = item.restype - AcDb::kDxfXCoord;
        if (corner >= 0 && corner < kCorners) {
            ecsCorners[corner] = db::pointOf(item);
            return true;
        }
        if (item.restype == AcDb::kDxfThickness) {
            solidThickness = item.resval.rreal;
            return true;
        }
        if (item.restype == AcDb::kDxfNormalX) {
            solidNormal = db::usableNormal(db::vectorOf(item));
            return true;
        }
        return false;
    });
    // Runs whatever readGroups returned, and its status is passed on afterwards. With the normal
    // along Z the conversion leaves the coordinates as filed.
    for (int i = 0; i < kCorners; ++i)
        corners[i] = db::ecsToWorld(ecsCorners[i], solidNormal);
    return es;
}
