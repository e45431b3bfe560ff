// Saving and loading of a polyline in the DWG and DXF formats.
//
// In DXF the vertex groups follow each other: a 10 starts a vertex and the
// 40, 41 and 42 after it belong to it. Per-vertex widths are written only
// when some vertex has widths of its own; 43 always carries the constant
// width (readers of the format pass over it when vertices have widths), so
// nothing the polyline holds is lost.
#include "host/db/AcDbPolyline.h"

#include "host/db/EntityDwgFiling.h"
#include "host/db/HostFiling.h"
#include "host/ge/GeMath.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace {

constexpr const ACHAR* kSubclassName = L"AcDbPolyline";
constexpr Adesk::Int16 kClosedBit = 1;

constexpr AcDb::DxfCode kDxfVertexCount = AcDb::kDxfInt32;
constexpr AcDb::DxfCode kDxfStartWidth = AcDb::kDxfReal;
constexpr AcDb::DxfCode kDxfEndWidth = static_cast<AcDb::DxfCode>(41);
constexpr AcDb::DxfCode kDxfBulge = static_cast<AcDb::DxfCode>(42);
constexpr AcDb::DxfCode kDxfConstantWidth = static_cast<AcDb::DxfCode>(43);
// The most vertices a DXF record's count makes room for before they are read.
constexpr size_t kVerticesReserved = 4096;

} // namespace

Acad::ErrorStatus AcDbPolyline::dwgOutFields(AcDbDwgFiler* filer) const {
    // A file holds a vertex's widths as its DXF form gives them back: a width
    // of the constant width's is none of the vertex's own.
    const bool isFile = db::writesDrawingFile(filer, *this);
    const auto held = [this, isFile](double width) {
        return isFile && (width < 0.0 || width == constantWidth) ? -1.0 : width;
    };
    return dwgOutWithEntityFields(filer, [this, isFile, &held](auto& out) {
        db::writeReals(out, plineElevation, plineNormal);
        out.writeBool(closed);
        out.writeDouble(constantWidth);
        out.writeUInt32(static_cast<Adesk::UInt32>(vertices.size()));
        // On the memory filer's cursor the vertices go as one block, read
        // the same way: a vertex holds its point, bulge and widths as five
        // reals in a row, the order in which the stream holds them.
        static_assert(std::is_trivially_copyable_v<Vertex> && std::is_standard_layout_v<Vertex>);
        static_assert(sizeof(Vertex) == 5 * sizeof(double) &&
                      offsetof(Vertex, bulge) == 2 * sizeof(double) &&
                      offsetof(Vertex, endWidth) == 4 * sizeof(double));
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(out)>, DirectDwgFiler>) {
            const size_t bytes = vertices.size() * sizeof(Vertex);
            if (Adesk::UInt8* at = isFile ? nullptr : out.roomFor(bytes)) {
                if (bytes != 0)
                    std::memcpy(at, vertices.data(), bytes);
                out.noteReals(at, bytes / sizeof(double));
                out.advance(bytes);
                return;
            }
        }
        for (const Vertex& vertex : vertices)
            db::writeReals(out, vertex.point, vertex.bulge, held(vertex.startWidth),
                           held(vertex.endWidth));
    });
}

Acad::ErrorStatus AcDbPolyline::dwgInFields(AcDbDwgFiler* filer) {
    bool valid = true;
    const Acad::ErrorStatus es = dwgInWithEntityFields(filer, [&](auto& in) {
        Adesk::UInt32 count = 0;
        db::readReals(in, plineElevation, plineNormal);
        in.readBool(&closed);
        in.readDouble(&constantWidth);
        in.readUInt32(&count);
        db::makeNormalUsable(plineNormal);
        // The count is not trusted for an allocation: vertices are taken as
        // long as the stream holds them.
        valid =
            constantWidth >= 0.0 && std::isfinite(constantWidth) && std::isfinite(plineElevation);
        const auto isFinite = [](const Vertex& vertex) {
            return ge::isFinite(vertex.point) && std::isfinite(vertex.bulge);
        };
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(in)>, DirectDwgFiler>) {
            const size_t bytes = size_t{count} * sizeof(Vertex);
            if (const Adesk::UInt8* at = in.heldBytes(bytes)) {
                // The vertices held are overwritten, so only those added
                // are made first.
                vertices.resize(count);
                in.skip(bytes);
                // One pass takes the vertices, notes their reals for the
                // filer and checks the point and bulge: a real times zero
                // is zero when it is finite. A lane a real of the vertex,
                // none of them waiting on another.
                double lanes[5] = {-0.0, -0.0, -0.0, -0.0, -0.0};
                for (Vertex& vertex : vertices) {
                    at = db::takeBytes(at, vertex);
                    lanes[0] += vertex.point.x * 0.0;
                    lanes[1] += vertex.point.y * 0.0;
                    lanes[2] += vertex.bulge * 0.0;
                    lanes[3] += vertex.startWidth * 0.0;
                    lanes[4] += vertex.endWidth * 0.0;
                }
                const double shape = (lanes[0] + lanes[1]) + lanes[2];
                valid = valid && shape == 0.0;
                in.noteReal(shape + (lanes[3] + lanes[4]));
                return;
            }
        }
        vertices.clear();
        for (Adesk::UInt32 i = 0; i < count && in.filerStatus() == Acad::eOk; ++i) {
            Vertex vertex;
            db::readReals(in, vertex.point, vertex.bulge, vertex.startWidth, vertex.endWidth);
            valid = valid && isFinite(vertex);
            vertices.push_back(vertex);
        }
    });
    if (es != Acad::eOk)
        return es;
    return valid ? Acad::eOk : Acad::eInvalidInput;
}

Acad::ErrorStatus AcDbPolyline::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbCurve::dxfOutFields(filer); es != Acad::eOk)
        return es;
    const bool ownWidths = hasOwnWidths();
    filer->writeSubclassData(kSubclassName);
    filer->writeInt32(kDxfVertexCount, static_cast<Adesk::Int32>(vertices.size()));
    filer->writeInt16(AcDb::kDxfInt16, closed ? kClosedBit : 0);
    filer->writeDouble(kDxfConstantWidth, constantWidth);
    filer->writeDouble(AcDb::kDxfElevation, plineElevation);
    for (const Vertex& vertex : vertices) {
        filer->writePoint2d(AcDb::kDxfXCoord, vertex.point);
        if (ownWidths) {
            filer->writeDouble(kDxfStartWidth,
                               vertex.startWidth < 0.0 ? constantWidth : vertex.startWidth);
            filer->writeDouble(kDxfEndWidth,
                               vertex.endWidth < 0.0 ? constantWidth : vertex.endWidth);
        }
        filer->writeDouble(kDxfBulge, vertex.bulge);
    }
    filer->writeVector3d(AcDb::kDxfNormalX, plineNormal);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbPolyline::dxfInFields(AcDbDxfFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbCurve::dxfInFields(filer); es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(kSubclassName))
        return Acad::eDxfSubclassMissing;
    vertices.clear();
    constantWidth = 0.0;
    plineElevation = 0.0;
    plineNormal = AcGeVector3d::kZAxis;
    Adesk::Int32 announced = 0;
    bool valid = true;
    const Acad::ErrorStatus es = db::readGroups(filer, [&](const resbuf& item) {
        switch (item.restype) {
        case kDxfVertexCount:
            announced = item.resval.rlong;
            // Room for the vertices at once, up to a bound, so that a
            // damaged count costs no more memory than the vertices read.
            if (vertices.empty() && announced > 0)
                vertices.reserve(
                    std::min<size_t>(static_cast<size_t>(announced), kVerticesReserved));
            return true;
        case AcDb::kDxfInt16:
            closed = (item.resval.rint & kClosedBit) != 0;
            return true;
        case kDxfConstantWidth:
            constantWidth = item.resval.rreal;
            return true;
        case AcDb::kDxfElevation:
            plineElevation = item.resval.rreal;
            return true;
        case AcDb::kDxfXCoord:
            vertices.push_back({AcGePoint2d(item.resval.rpoint[0], item.resval.rpoint[1])});
            return true;
        case kDxfStartWidth:
        case kDxfEndWidth:
        case kDxfBulge:
            // A vertex group before the first vertex belongs to none.
            valid = valid && !vertices.empty();
            if (vertices.empty())
                return true;
            if (item.restype == kDxfBulge)
                vertices.back().bulge = item.resval.rreal;
            else if (item.restype == kDxfStartWidth)
                vertices.back().startWidth = item.resval.rreal;
            else
                vertices.back().endWidth = item.resval.rreal;
            return true;
        case AcDb::kDxfNormalX:
            plineNormal = db::usableNormal(db::vectorOf(item));
            return true;
        default:
            return false;
        }
    });
    if (es != Acad::eOk)
        return es;
    // A vertex written with the constant width has no width of its own.
    for (Vertex& vertex : vertices) {
        if (vertex.startWidth == constantWidth)
            vertex.startWidth = -1.0;
        if (vertex.endWidth == constantWidth)
            vertex.endWidth = -1.0;
    }
    for (const Vertex& vertex : vertices)
        valid = valid && ge::isFinite(vertex.point) && std::isfinite(vertex.bulge);
    valid = valid && announced == static_cast<Adesk::Int32>(vertices.size()) &&
            constantWidth >= 0.0 && std::isfinite(constantWidth) && std::isfinite(plineElevation);
    return valid ? Acad::eOk : Acad::eInvalidInput;
}
