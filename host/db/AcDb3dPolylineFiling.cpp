// Saving and loading of a 3D polyline in the DWG and DXF formats. The
// vertices are filed inside the polyline's own record, one point each.
#include "host/db/AcDb3dPolyline.h"

#include "host/db/AcDb3dPolylineVertex.h"
#include "host/db/HostFiling.h"
#include "host/ge/GeMath.h"

#include <cmath>
#include <iterator>
#include <optional>

namespace {

// Files the base class fields first, then the kind, the closed state and the vertex positions.
// Both readers collect these into locals and check them before they assign any, so a refused
// record leaves the polyline's own kind, closed state and vertices as they were. DWG data has no
// codes, so dwgInFields must read in the order dwgOutFields writes; DXF groups are recognised by
// their code instead. Accepted points go through setPositions, which makes new vertices.
constexpr const ACHAR* kSubclassName = L"AcDb3dPolyline";
constexpr Adesk::Int16 kClosedBit = 1;
constexpr Adesk::Int16 k3dPolylineBit = 8;
constexpr AcDb::DxfCode kDxfSmoothing = static_cast<AcDb::DxfCode>(75);
constexpr AcDb::DxfCode kDxfVertexCount = AcDb::kDxfInt32;

// The DXF smoothing codes of the kinds, in the order of AcDb::Poly3dType.
constexpr Adesk::Int16 kSmoothingOf[] = {0, 5, 6};

/// The kind a DXF smoothing code stands for; nullopt for an unknown code.
std::optional<AcDb::Poly3dType> kindOfSmoothing(Adesk::Int16 code) {
    // The table index is the enum value: code 5 is found at index 1. dxfOutFields indexes the same
    // table the other way, so a new kind needs its entry here for both directions.
    for (int kind = 0; kind < static_cast<int>(std::size(kSmoothingOf)); ++kind)
        if (kSmoothingOf[kind] == code)
            return static_cast<AcDb::Poly3dType>(kind);
    return std::nullopt;
}

} // namespace

Acad::ErrorStatus AcDb3dPolyline::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbCurve::dwgOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeInt16(static_cast<Adesk::Int16>(type));
    filer->writeBool(closed);
    // The count must come before the points, as it is what tells the reader how many follow.
    filer->writeUInt32(static_cast<Adesk::UInt32>(vertices.size()));
    for (const AcGePoint3d& point : positions())
        filer->writePoint3d(point);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDb3dPolyline::dwgInFields(AcDbDwgFiler* filer) {
    // The id translation pass is exempt from the write assertion; any other filer needs the object
    // open for write.
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbCurve::dwgInFields(filer); es != Acad::eOk)
        return es;
    Adesk::Int16 readType = 0;
    bool readClosed = false;
    Adesk::UInt32 count = 0;
    filer->readInt16(&readType);
    filer->readBool(&readClosed);
    filer->readUInt32(&count);
    // Points are taken as long as the stream holds them; the count alone
    // never sizes memory.
    std::vector<AcGePoint3d> points;
    // A point that is not finite only clears the flag, so the remaining points are still read from
    // the stream.
    bool valid = true;
    // A count of a million with three points in the stream ends at the first failed read. The
    // point pushed by that read is dropped with the rest by the status check below.
    for (Adesk::UInt32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        AcGePoint3d point;
        filer->readPoint3d(&point);
        valid = valid && ge::isFinite(point);
        points.push_back(point);
    }
    if (Acad::ErrorStatus es = filer->filerStatus(); es != Acad::eOk)
        return es;
    if (!valid || !isPolyType(readType))
        return Acad::eInvalidInput;
    type = static_cast<AcDb::Poly3dType>(readType);
    closed = readClosed;
    setPositions(points);
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbCurve::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeSubclassData(kSubclassName);
    // Gives 9 for a closed polyline and 8 for an open one.
    filer->writeInt16(AcDb::kDxfInt16,
                      static_cast<Adesk::Int16>(k3dPolylineBit | (closed ? kClosedBit : 0)));
    filer->writeInt16(kDxfSmoothing, kSmoothingOf[type]);
    filer->writeInt32(kDxfVertexCount, static_cast<Adesk::Int32>(vertices.size()));
    for (const AcGePoint3d& point : positions())
        filer->writePoint3d(AcDb::kDxfXCoord, point);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDb3dPolyline::dxfInFields(AcDbDxfFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbCurve::dxfInFields(filer); es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(kSubclassName))
        return Acad::eDxfSubclassMissing;
    // The defaults stand when a group is absent: without 70 and 75 the record loads as an open,
    // simple polyline. Without 90 the announced count stays 0, so a record that holds points is
    // then refused.
    Adesk::Int16 flags = k3dPolylineBit;
    std::optional<AcDb::Poly3dType> readType = AcDb::k3dSimplePoly;
    Adesk::Int32 announced = 0;
    std::vector<AcGePoint3d> points;
    const Acad::ErrorStatus es = db::readGroups(filer, [&](const resbuf& item) {
        switch (item.restype) {
        case AcDb::kDxfInt16:
            flags = item.resval.rint;
            return true;
        case kDxfSmoothing:
            // An unknown code is kept as nullopt and refused after all groups are read.
            readType = kindOfSmoothing(item.resval.rint);
            return true;
        case kDxfVertexCount:
            announced = item.resval.rlong;
            return true;
        case AcDb::kDxfXCoord:
            points.push_back(db::pointOf(item));
            return true;
        default:
            return false;
        }
    });
    if (es != Acad::eOk)
        return es;
    // Comparing the counts catches a record that lost or gained points.
    bool valid = readType.has_value() && announced == static_cast<Adesk::Int32>(points.size());
    for (const AcGePoint3d& point : points)
        valid = valid && ge::isFinite(point);
    if (!valid)
        return Acad::eInvalidInput;
    type = *readType;
    // Only the closed bit is taken from the flags; the 3D polyline bit is not required.
    closed = (flags & kClosedBit) != 0;
    setPositions(points);
    return Acad::eOk;
}
