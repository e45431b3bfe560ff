// A 3D polyline vertex: its position and filing.
#include "host/db/AcDb3dPolylineVertex.h"

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/HostFiling.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/GeMath.h"
#include "host/rx/AcRxClass.h"

#include <cmath>

namespace {

// Holds one point and files it behind the entity fields. Both readers work on a local and store it
// only after the filer reports no error and the point proves finite, so a failed read leaves the
// position unchanged. The owning polyline writes bare positions into its own record and does not
// call these filing methods.
AcRxObject* make3dPolylineVertex() {
    return new AcDb3dPolylineVertex();
}

constexpr const ACHAR* kSubclassName = L"AcDb3dPolylineVertex";
constexpr Adesk::Int16 k3dVertexFlags = 32;

} // namespace

ACRX_DEFINE_HOST_MEMBERS(AcDb3dPolylineVertex, AcDbEntity, L"VERTEX", &make3dPolylineVertex);

AcDb3dPolylineVertex::AcDb3dPolylineVertex(const AcGePoint3d& position) : point(position) {}

AcGePoint3d AcDb3dPolylineVertex::position() const {
    assertReadEnabled();
    return point;
}

Acad::ErrorStatus AcDb3dPolylineVertex::setPosition(const AcGePoint3d& position) {
    // Tested before the write assertion, so a refused point leaves the vertex untouched.
    if (!ge::isFinite(position))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    point = position;
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolylineVertex::subTransformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    // Changes the point in place. The polyline's subTransformBy reaches its vertices one by one
    // through transformBy.
    point.transformBy(xform);
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolylineVertex::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer); es != Acad::eOk)
        return es;
    filer->writePoint3d(point);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDb3dPolylineVertex::dwgInFields(AcDbDwgFiler* filer) {
    // As in the polyline, the id translation pass does not need the vertex open for write.
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer); es != Acad::eOk)
        return es;
    AcGePoint3d read;
    filer->readPoint3d(&read);
    // The status comes before the finite test, because after a failed read the local holds no
    // meaningful point.
    if (Acad::ErrorStatus es = filer->filerStatus(); es != Acad::eOk)
        return es;
    if (!ge::isFinite(read))
        return Acad::eInvalidInput;
    point = read;
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolylineVertex::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer); es != Acad::eOk)
        return es;
    // The marker has to precede the position: dxfInFields looks for it first and answers
    // eDxfSubclassMissing without it.
    filer->writeSubclassData(kSubclassName);
    filer->writePoint3d(AcDb::kDxfXCoord, point);
    filer->writeInt16(AcDb::kDxfInt16, k3dVertexFlags);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDb3dPolylineVertex::dxfInFields(AcDbDxfFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer); es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(kSubclassName))
        return Acad::eDxfSubclassMissing;
    // Starts from the present position, so a record without group 10 keeps it.
    AcGePoint3d read = point;
    const Acad::ErrorStatus es = db::readGroups(filer, [&](const resbuf& item) {
        switch (item.restype) {
        case AcDb::kDxfXCoord:
            read = db::pointOf(item);
            return true;
        // The flags are accepted whatever their value; the vertex has no field for them.
        case AcDb::kDxfInt16:
            return true;
        default:
            return false;
        }
    });
    if (es != Acad::eOk)
        return es;
    // The test waits until the groups are read, since the callback can only answer whether it took
    // a group.
    if (!ge::isFinite(read))
        return Acad::eInvalidInput;
    point = read;
    return Acad::eOk;
}
