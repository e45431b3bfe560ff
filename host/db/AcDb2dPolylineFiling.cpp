// Saving and loading of a 2D polyline in the DWG and DXF formats. The
// vertices are filed inside the polyline's own record; in DXF a 10 starts a
// vertex and the 40, 41 and 42 after it belong to it, as in the lightweight
// polyline's record.
#include "host/db/AcDb2dPolyline.h"

#include "host/db/HostFiling.h"
#include "host/ge/GeMath.h"

#include <cmath>
#include <optional>

namespace {

// Writes a 2D polyline's fields to a DWG or DXF filer and reads them back. The base class's part
// comes first in both directions. Each reader gathers its values in locals, checks the filer's
// status and then the values, and only then assigns the members and rebuilds the vertices, so a
// refused record leaves this class's fields alone. DWG fields are known by position alone, so
// dwgOutFields and dwgInFields must keep the same order; DXF fields are known by group code, where
// only the order of the 10 groups and of the vertex groups after them matters.
constexpr const ACHAR* kSubclassName = L"AcDb2dPolyline";
constexpr Adesk::Int16 kClosedBit = 1;
constexpr Adesk::Int16 kFitCurveBit = 2;
constexpr Adesk::Int16 kSplineFitBit = 4;
constexpr AcDb::DxfCode kDxfSmoothing = static_cast<AcDb::DxfCode>(75);
constexpr AcDb::DxfCode kDxfVertexCount = AcDb::kDxfInt32;
constexpr AcDb::DxfCode kDxfStartWidth = AcDb::kDxfReal;
constexpr AcDb::DxfCode kDxfEndWidth = static_cast<AcDb::DxfCode>(41);
constexpr AcDb::DxfCode kDxfBulge = static_cast<AcDb::DxfCode>(42);

// The DXF smoothing codes of the kinds, in the order of AcDb::Poly2dType.
constexpr Adesk::Int16 kSmoothingOf[] = {0, 0, 5, 6};

// Both spline kinds set the same bit, so the smoothing code must be written beside the flags to
// tell them apart. A closed cubic polyline gives 1 + 4 = 5, a closed fitted one 1 + 2 = 3.
Adesk::Int16 flagsOf(AcDb::Poly2dType type, bool closed) {
    Adesk::Int16 flags = closed ? kClosedBit : 0;
    if (type == AcDb::k2dFitCurvePoly)
        flags |= kFitCurveBit;
    if (type == AcDb::k2dQuadSplinePoly || type == AcDb::k2dCubicSplinePoly)
        flags |= kSplineFitBit;
    return flags;
}

/// The kind the DXF flags and smoothing code stand for; nullopt for a
/// smoothing code that is no kind.
std::optional<AcDb::Poly2dType> kindOf(Adesk::Int16 flags, Adesk::Int16 smoothing) {
    // The smoothing code counts only when the spline bit is set, and that bit wins over the fit
    // bit. Flags 5 with smoothing 6 give the cubic kind, flags 4 with smoothing 0 give nullopt,
    // and flags 1 with smoothing 6 give the simple kind.
    if ((flags & kSplineFitBit) != 0) {
        if (smoothing == kSmoothingOf[AcDb::k2dQuadSplinePoly])
            return AcDb::k2dQuadSplinePoly;
        if (smoothing == kSmoothingOf[AcDb::k2dCubicSplinePoly])
            return AcDb::k2dCubicSplinePoly;
        return std::nullopt;
    }
    return (flags & kFitCurveBit) != 0 ? AcDb::k2dFitCurvePoly : AcDb::k2dSimplePoly;
}

// A NaN fails both tests; infinity is refused only by the first.
bool isWidth(double width) {
    return std::isfinite(width) && width >= 0.0;
}

} // namespace

// The readers need this check because setVertexData builds vertices through a constructor that
// tests nothing, not through the setters.
bool AcDb2dPolyline::VertexData::isUsable() const {
    return ge::isFinite(point) && std::isfinite(bulge) && isWidth(startWidth) && isWidth(endWidth);
}

Acad::ErrorStatus AcDb2dPolyline::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbCurve::dwgOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeInt16(static_cast<Adesk::Int16>(type));
    filer->writeBool(closed);
    filer->writeDouble(plineElevation);
    filer->writeVector3d(plineNormal);
    const std::vector<VertexData> data = vertexData();
    // The count must precede the vertices, as nothing in the stream marks where they end.
    filer->writeUInt32(static_cast<Adesk::UInt32>(data.size()));
    for (const VertexData& vertex : data) {
        filer->writePoint2d(vertex.point);
        filer->writeDouble(vertex.bulge);
        filer->writeDouble(vertex.startWidth);
        filer->writeDouble(vertex.endWidth);
    }
    return filer->filerStatus();
}

Acad::ErrorStatus AcDb2dPolyline::dwgInFields(AcDbDwgFiler* filer) {
    // An id translation filer is let through without the write check; every other filer type needs
    // the object open for write.
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbCurve::dwgInFields(filer); es != Acad::eOk)
        return es;
    Adesk::Int16 readType = 0;
    bool readClosed = false;
    double readElevation = 0.0;
    AcGeVector3d readNormal;
    Adesk::UInt32 count = 0;
    filer->readInt16(&readType);
    filer->readBool(&readClosed);
    filer->readDouble(&readElevation);
    filer->readVector3d(&readNormal);
    filer->readUInt32(&count);
    // Vertices are taken as long as the stream holds them; the count alone
    // never sizes memory.
    std::vector<VertexData> data;
    // A bad value is only noted here and reading goes on, so a stream error is reported ahead of
    // eInvalidInput.
    bool valid = isPolyType(readType) && std::isfinite(readElevation);
    // If the count says 1000 but the stream holds 3 vertices, the failed fourth read ends the
    // loop. That partial vertex is in data too, but the status check below returns before it is
    // used.
    for (Adesk::UInt32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        VertexData vertex;
        filer->readPoint2d(&vertex.point);
        filer->readDouble(&vertex.bulge);
        filer->readDouble(&vertex.startWidth);
        filer->readDouble(&vertex.endWidth);
        valid = valid && vertex.isUsable();
        data.push_back(vertex);
    }
    if (Acad::ErrorStatus es = filer->filerStatus(); es != Acad::eOk)
        return es;
    if (!valid)
        return Acad::eInvalidInput;
    type = static_cast<AcDb::Poly2dType>(readType);
    closed = readClosed;
    plineElevation = readElevation;
    // The normal takes no part in the validity test; it goes through usableNormal instead of
    // refusing the record.
    plineNormal = db::usableNormal(readNormal);
    setVertexData(data);
    return Acad::eOk;
}

Acad::ErrorStatus AcDb2dPolyline::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbCurve::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeSubclassData(kSubclassName);
    // This point must be written before any vertex, because dxfInFields takes the first 10 group
    // as the elevation point.
    filer->writePoint3d(AcDb::kDxfXCoord, AcGePoint3d(0.0, 0.0, plineElevation));
    filer->writeInt16(AcDb::kDxfInt16, flagsOf(type, closed));
    // The table is indexed by the kind, so type must stay within the range of isPolyType; the
    // constructor, setPolyType and both readers see to that. The quadratic kind, 2, gives code 5.
    filer->writeInt16(kDxfSmoothing, kSmoothingOf[type]);
    const std::vector<VertexData> data = vertexData();
    filer->writeInt32(kDxfVertexCount, static_cast<Adesk::Int32>(data.size()));
    for (const VertexData& vertex : data) {
        filer->writePoint2d(AcDb::kDxfXCoord, vertex.point);
        filer->writeDouble(kDxfStartWidth, vertex.startWidth);
        filer->writeDouble(kDxfEndWidth, vertex.endWidth);
        filer->writeDouble(kDxfBulge, vertex.bulge);
    }
    filer->writeVector3d(AcDb::kDxfNormalX, plineNormal);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDb2dPolyline::dxfInFields(AcDbDxfFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbCurve::dxfInFields(filer); es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(kSubclassName))
        return Acad::eDxfSubclassMissing;
    // Being empty also means that the polyline's own point has not been read yet. A plain 0.0
    // could not show this, as 0 is a usual elevation.
    std::optional<double> readElevation;
    Adesk::Int16 flags = 0;
    Adesk::Int16 smoothing = 0;
    Adesk::Int32 announced = 0;
    // Stays the Z axis when the record has no 210 group.
    AcGeVector3d readNormal = AcGeVector3d::kZAxis;
    std::vector<VertexData> data;
    bool valid = true;
    const Acad::ErrorStatus es = db::readGroups(filer, [&](const resbuf& item) {
        switch (item.restype) {
        case AcDb::kDxfXCoord:
            // The first point is the polyline's own, which carries the
            // elevation; every later one starts a vertex.
            if (!readElevation.has_value())
                readElevation = item.resval.rpoint[2];
            else
                data.push_back({AcGePoint2d(item.resval.rpoint[0], item.resval.rpoint[1])});
            return true;
        case AcDb::kDxfInt16:
            flags = item.resval.rint;
            return true;
        case kDxfSmoothing:
            smoothing = item.resval.rint;
            return true;
        case kDxfVertexCount:
            announced = item.resval.rlong;
            return true;
        case kDxfStartWidth:
        case kDxfEndWidth:
        case kDxfBulge:
            // A vertex group before the first vertex belongs to none.
            valid = valid && !data.empty();
            // The group still counts as taken, and valid refuses the record after the loop.
            // Returning here keeps data.back() from being called on an empty vector.
            if (data.empty())
                return true;
            if (item.restype == kDxfBulge)
                data.back().bulge = item.resval.rreal;
            else if (item.restype == kDxfStartWidth)
                data.back().startWidth = item.resval.rreal;
            else
                data.back().endWidth = item.resval.rreal;
            return true;
        case AcDb::kDxfNormalX:
            readNormal = db::vectorOf(item);
            return true;
        default:
            return false;
        }
    });
    if (es != Acad::eOk)
        return es;
    const std::optional<AcDb::Poly2dType> readType = kindOf(flags, smoothing);
    // The announced count must match the vertices found: a 90 group of 4 followed by three
    // vertices is refused. Without a 90 group announced stays 0, so only a record with no vertices
    // passes.
    valid = valid && readType.has_value() && readElevation.has_value() &&
            std::isfinite(*readElevation) && announced == static_cast<Adesk::Int32>(data.size());
    for (const VertexData& vertex : data)
        valid = valid && vertex.isUsable();
    if (!valid)
        return Acad::eInvalidInput;
    type = *readType;
    closed = (flags & kClosedBit) != 0;
    plineElevation = *readElevation;
    plineNormal = db::usableNormal(readNormal);
    setVertexData(data);
    return Acad::eOk;
}
