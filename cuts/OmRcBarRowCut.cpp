// The row cut's class, its lists and its DWG record.
#include "cuts/OmRcBarRowCut.h"

#include "bar/rows/OmRcBarRowReference.h"
#include "core/ArrayGrowth.h"
#include "core/ClassRegistration.h"
#include "core/DxfCodes.h"
#include "core/PositionalDxf.h"
#include "core/ReadFailure.h"
#include "core/RecordReading.h"
#include "cuts/HeldParts.h"

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/HeldValues.h"
#include "host/db/HostFiling.h"

#include <algorithm>
#include <climits>
#include <string>

namespace {

constexpr Adesk::UInt32 kRecordMark = 23;
constexpr const ACHAR* kSubclassName = L"OmRcBarRowCut";

constexpr AcDb::DxfCode kDxfValue = AcDb::kDxfInt8;
constexpr AcDb::DxfCode kDxfOrigin = AcDb::kDxfXCoord;
constexpr AcDb::DxfCode kDxfXAxis = dxfCodeAfter(AcDb::kDxfXCoord, /*step=*/1);
constexpr AcDb::DxfCode kDxfYAxis = dxfCodeAfter(AcDb::kDxfXCoord, /*step=*/2);
constexpr AcDb::DxfCode kDxfZAxis = dxfCodeAfter(AcDb::kDxfXCoord, /*step=*/3);
/// A bar's coordinate system as a record holds it.
struct CoordSystem {
    AcGePoint3d origin;
    AcGeVector3d x, y, z;

    void setInto(AcGeMatrix3d* matrix) const { matrix->setCoordSystem(origin, x, y, z); }
};

/// The bar matrices of a row cut as a record is read into it: each entry
/// read takes the place the list held at its index, and a matrix held there
/// takes the new coordinate system in place. Reading a row of N bars back
/// (an undo, a redo) then neither frees nor allocates N matrices, blocks
/// that, freed and taken again by the ten thousand, overflowed the heap's
/// cache and went through its shared lists one batch after another.
class MatricesReadBack {
public:
    explicit MatricesReadBack(AcArray<AcGeMatrix3d*>* matrices) : list(matrices) {}

    /// The next entry: a bar's coordinate system, or null for a bar the row
    /// cut leaves out.
    void put(const CoordSystem* axes) {
        if (read == list->length()) {
            makeRoomFor(*list, 1);
            list->append(nullptr);
        }
        AcGeMatrix3d*& entry = (*list)[read++];
        if (axes == nullptr) {
            delete entry;
            entry = nullptr;
            return;
        }
        if (entry == nullptr)
            entry = new AcGeMatrix3d();
        axes->setInto(entry);
    }
    /// Frees the entries past those read: the list holds what was read.
    void end() {
        for (int i = read; i < list->length(); ++i)
            delete (*list)[i];
        list->setLogicalLength(read);
    }

private:
    AcArray<AcGeMatrix3d*>* list;
    int read = 0;
};

/// A deep copy of `matrix`; null stays null.
AcGeMatrix3d* copyOf(const AcGeMatrix3d* matrix) {
    return matrix != nullptr ? new AcGeMatrix3d(*matrix) : nullptr;
}

/// Makes room for the entries a stream announces, as many as its bytes left
/// can hold (each entry takes one at least): a row of N bars is then read
/// without copying its list at every eighth bar, and a count larger than
/// the stream reserves no more than the stream could fill.
template <class T>
void reserveEntries(AcArray<T>* entries, Adesk::UInt32 count, AcDbDwgFiler* filer) {
    const Adesk::Int64 room = std::min<Adesk::Int64>({count, db::bytesLeft(filer), INT_MAX});
    if (room > entries->physicalLength())
        entries->setPhysicalLength(static_cast<int>(room));
}

/// Appends `value`, doubling the room when the list is full: a DXF count
/// tells nothing of what follows, so nothing is reserved from it.
template <class T> void appendGrowing(AcArray<T>* entries, const T& value) {
    makeRoomFor(*entries, 1);
    entries->append(value);
}

void dxfOutMatrix(AcDbDxfFiler* filer, const AcGeMatrix3d& matrix) {
    AcGePoint3d origin;
    AcGeVector3d xAxis, yAxis, zAxis;
    matrix.getCoordSystem(origin, xAxis, yAxis, zAxis);
    filer->writePoint3d(kDxfOrigin, origin);
    filer->writeVector3d(kDxfXAxis, xAxis);
    filer->writeVector3d(kDxfYAxis, yAxis);
    filer->writeVector3d(kDxfZAxis, zAxis);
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
    makeRoomFor(matrices, barMatrices.length());
    for (AcGeMatrix3d* matrix : barMatrices)
        matrices.append(matrix);
}

void OmRcBarRowCut::setBarMatrices(AcArray<AcGeMatrix3d*> matrices) {
    freeBarMatrices();
    makeRoomFor(barMatrices, matrices.length());
    for (const AcGeMatrix3d* matrix : matrices)
        barMatrices.append(copyOf(matrix));
}

Acad::ErrorStatus OmRcBarRowCut::takeIds(AcDbObjectIdArray) {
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

std::wstring OmRcBarRowCut::heldValueFault() const {
    HeldValues held(OmRcBarCut::heldValueFault());
    held.version(rowCutVersion, kRowCutVersion)
        .count(L"bar count", barMatrices.length(), 0, OmRcBarRowReference::kMostBars);
    for (int i = 0; i < barMatrices.length() && held.isHeld(); ++i)
        if (barMatrices[i] != nullptr)
            holdCoordSystem(held, L"bar", *barMatrices[i]);
    return std::move(held).fault();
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

    barVisibility.setLogicalLength(0);
    Adesk::UInt32 count = 0;
    filer->readUInt32(&count);
    reserveEntries(&barMatrices, count, filer);
    MatricesReadBack matrices(&barMatrices);
    for (Adesk::UInt32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        Adesk::Int8 present = 0;
        if (filer->readInt8(&present) != Acad::eOk)
            break;
        if (present == 0) {
            matrices.put(nullptr);
            continue;
        }
        CoordSystem axes;
        filer->readPoint3d(&axes.origin);
        filer->readVector3d(&axes.x);
        filer->readVector3d(&axes.y);
        if (filer->readVector3d(&axes.z) != Acad::eOk)
            break;
        matrices.put(&axes);
    }
    matrices.end();
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    filer->readUInt32(&count);
    reserveEntries(&barVisibility, count, filer);
    for (Adesk::UInt32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        Adesk::Boolean flag = 0;
        if (filer->readBoolean(&flag) == Acad::eOk)
            barVisibility.append(flag);
    }
    return filer->filerStatus();
}

Acad::ErrorStatus OmRcBarRowCut::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = OmRcBarCut::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeSubclassData(kSubclassName);
    dxfOutCount(filer, barMatrices.length());
    for (const AcGeMatrix3d* matrix : barMatrices) {
        filer->writeInt8(kDxfValue, matrix != nullptr ? 1 : 0);
        if (matrix != nullptr)
            dxfOutMatrix(filer, *matrix);
    }
    dxfOutCount(filer, barVisibility.length());
    for (int flag : barVisibility)
        filer->writeInt8(kDxfValue, static_cast<Adesk::Int8>(flag));
    return filer->filerStatus();
}

// One group per field, as every record of the system reads. A count read
// from the file only bounds the loop: each entry takes its own groups, and
// the read stops where the groups end.
Acad::ErrorStatus OmRcBarRowCut::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = OmRcBarCut::dxfInFields(filer); es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(kSubclassName))
        return missingSubclassStatus(filer);
    freeBarMatrices();
    barVisibility.setLogicalLength(0);
    int count = 0;
    if (!dxfInCount(filer, &count))
        return filer->filerStatus();
    Adesk::Int32 present = 0;
    MatricesReadBack matrices(&barMatrices);
    for (int i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        readPositional(filer, kDxfValue, &present);
        if (present == 0) {
            matrices.put(nullptr);
            continue;
        }
        CoordSystem axes;
        readPositional(filer, kDxfOrigin, &axes.origin);
        readPositional(filer, kDxfXAxis, &axes.x);
        readPositional(filer, kDxfYAxis, &axes.y);
        readPositional(filer, kDxfZAxis, &axes.z);
        if (filer->filerStatus() != Acad::eOk)
            break;
        matrices.put(&axes);
    }
    matrices.end();
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    if (!dxfInCount(filer, &count))
        return filer->filerStatus();
    Adesk::Int32 flag = 0;
    for (int i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        Adesk::Int16 value = 0;
        if (readPositional(filer, kDxfValue, &value) == Acad::eOk)
            flag = value;
        if (filer->filerStatus() == Acad::eOk)
            appendGrowing(&barVisibility, flag);
    }
    computeAtDrawing = computed == 0;
    return filer->filerStatus();
}
