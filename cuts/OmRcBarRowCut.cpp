// The row cut's class, its lists and its DWG record.
#include "cuts/OmRcBarRowCut.h"

#include "core/ClassRegistration.h"

#include "host/db/AcDbDwgFiler.h"

namespace {

constexpr Adesk::UInt32 kRecordMark = 23;

/// A deep copy of `matrix`; null stays null.
AcGeMatrix3d* copyOf(const AcGeMatrix3d* matrix) {
    return matrix != nullptr ? new AcGeMatrix3d(*matrix) : nullptr;
}

} // namespace

OMRC_DEFINE_MEMBERS(OmRcBarRowCut)
OMRC_DEFINE_REGISTRATION(OmRcBarRowCut, L"OmRcBarCut", 23, 0, 125, createObject, L"OMRCBARROWCUT",
                         L"OmRcBarRowCut")

AcRxObject* OmRcBarRowCut::createObject() {
    return new OmRcBarRowCut();
}

OmRcBarRowCut::OmRcBarRowCut() = default;

OmRcBarRowCut::OmRcBarRowCut(AcDbObjectId definitionId, AcDbObjectId placementId,
                             AcDbObjectId formworkCutId, AcArray<AcGeMatrix3d*> matrices,
                             AcGePlane cutPlane, AcGePlane depthPlane,
                             const AcGeVector3d& viewDirection, AcDbObjectId layerId)
    : OmRcBarCut(definitionId, placementId, formworkCutId,
                 matrices.isEmpty() ? nullptr : matrices[0], cutPlane, depthPlane, viewDirection,
                 layerId) {
    setBarMatrices(matrices);
}

OmRcBarRowCut::~OmRcBarRowCut() {
    freeBarMatrices();
    delete dragMatrix;
}

void OmRcBarRowCut::freeBarMatrices() {
    for (AcGeMatrix3d* matrix : barMatrices)
        delete matrix;
    barMatrices.setLogicalLength(0);
}

void OmRcBarRowCut::getBarMatrices(AcArray<AcGeMatrix3d*>& matrices) const {
    matrices.setLogicalLength(0);
    for (AcGeMatrix3d* matrix : barMatrices)
        matrices.append(matrix);
}

void OmRcBarRowCut::setBarMatrices(AcArray<AcGeMatrix3d*> matrices) {
    freeBarMatrices();
    for (const AcGeMatrix3d* matrix : matrices)
        barMatrices.append(copyOf(matrix));
}

void OmRcBarRowCut::relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) {
    OmRcBarCut::relatedObjectModified(source, changes);
}

Acad::ErrorStatus OmRcBarRowCut::cloneLinks(AcDbObject* owner, AcDbIdMapping& idMap,
                                            Adesk::Boolean isPrimary) {
    return OmRcBarCut::cloneLinks(owner, idMap, isPrimary);
}

Acad::ErrorStatus OmRcBarRowCut::takeIds(AcDbObjectIdArray) {
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarRowCut::nextBarCutSegment(AcGePoint3d*, AcGeVector3d*, int*, int) {
    return Acad::eProductRefused;
}

Acad::ErrorStatus OmRcBarRowCut::drawBars(OmRcDrawContext*) {
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarRowCut::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = OmRcBarCut::dwgOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeUInt32(kRecordMark);
    filer->writeUInt32(kRowCutVersion);
    filer->writeUInt32(static_cast<Adesk::UInt32>(barMatrices.length()));
    for (const AcGeMatrix3d* matrix : barMatrices) {
        filer->writeInt8(matrix != nullptr ? 1 : 0);
        if (matrix == nullptr)
            continue;
        AcGePoint3d origin;
        AcGeVector3d xAxis, yAxis, zAxis;
        matrix->getCoordSystem(origin, xAxis, yAxis, zAxis);
        filer->writePoint3d(origin);
        filer->writeVector3d(xAxis);
        filer->writeVector3d(yAxis);
        filer->writeVector3d(zAxis);
    }
    filer->writeUInt32(static_cast<Adesk::UInt32>(barVisibility.length()));
    for (int flag : barVisibility)
        filer->writeBoolean(static_cast<Adesk::Boolean>(flag));
    return filer->filerStatus();
}

// The counts are not trusted: every entry is read before it is kept, so a
// count larger than the stream ends at the filer's error, holding no more
// than the stream did.
Acad::ErrorStatus OmRcBarRowCut::dwgInFields(AcDbDwgFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = OmRcBarCut::dwgInFields(filer); es != Acad::eOk)
        return es;
    Adesk::UInt32 mark = 0;
    filer->readUInt32(&mark);
    filer->readUInt32(&rowCutVersion);
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    if (rowCutVersion != kRowCutVersion)
        return Acad::eNewerDataVersion;

    freeBarMatrices();
    barVisibility.setLogicalLength(0);
    Adesk::UInt32 count = 0;
    filer->readUInt32(&count);
    for (Adesk::UInt32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        Adesk::Int8 present = 0;
        if (filer->readInt8(&present) != Acad::eOk)
            break;
        if (present == 0) {
            barMatrices.append(nullptr);
            continue;
        }
        AcGePoint3d origin;
        AcGeVector3d xAxis, yAxis, zAxis;
        filer->readPoint3d(&origin);
        filer->readVector3d(&xAxis);
        filer->readVector3d(&yAxis);
        if (filer->readVector3d(&zAxis) != Acad::eOk)
            break;
        auto* matrix = new AcGeMatrix3d();
        matrix->setCoordSystem(origin, xAxis, yAxis, zAxis);
        barMatrices.append(matrix);
    }
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    filer->readUInt32(&count);
    for (Adesk::UInt32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        Adesk::Boolean flag = 0;
        if (filer->readBoolean(&flag) == Acad::eOk)
            barVisibility.append(flag);
    }
    return filer->filerStatus();
}
