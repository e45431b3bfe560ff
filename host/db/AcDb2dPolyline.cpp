// The 2D polyline's vertices, plane and drawing.
#include "host/db/AcDb2dPolyline.h"

#include "host/db/AcDb2dVertex.h"
#include "host/db/AcDbObjectIterator.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/HostFiling.h"
#include "host/rx/AcRxClass.h"

#include <cmath>

namespace {

// Keeps a planar polyline as a list of vertex entities it owns, with a kind, a closed flag, an
// elevation and a normal for the whole. Vertices come in singly through appendVertex or all at
// once through setVertexData, which the constructor and both filing readers use; vertexData gives
// them back as plain values. Both ways in set the vertex's back pointer, on which appendVertex and
// vertexPosition rely. Drawing goes through a temporary lightweight polyline filled by
// copyShapeTo.
AcRxObject* make2dPolyline() {
    return new AcDb2dPolyline();
}

} // namespace

ACRX_DEFINE_HOST_MEMBERS(AcDb2dPolyline, AcDbCurve, L"POLYLINE", &make2dPolyline);

// Relies on the kinds being numbered without gaps from simple to cubic spline. A new kind must
// extend this range and also the smoothing table of the DXF filing, which is indexed by kind.
bool AcDb2dPolyline::isPolyType(int value) {
    return value >= AcDb::k2dSimplePoly && value <= AcDb::k2dCubicSplinePoly;
}

AcDb2dPolyline::AcDb2dPolyline() = default;

// With no status to return, an unknown kind becomes simple and a non-finite elevation becomes 0.
// The z of the points is dropped, since only the elevation gives the height.
AcDb2dPolyline::AcDb2dPolyline(AcDb::Poly2dType polyType, const AcGePoint3dArray& points,
                               double elevation, Adesk::Boolean isClosed, double defaultStartWidth,
                               double defaultEndWidth, const AcGeDoubleArray* bulges)
    : type(isPolyType(polyType) ? polyType : AcDb::k2dSimplePoly),
      plineElevation(std::isfinite(elevation) ? elevation : 0.0), closed(isClosed != 0) {
    std::vector<VertexData> data;
    for (int i = 0; i < points.length(); ++i) {
        const double bulge = bulges != nullptr && i < bulges->length() ? bulges->at(i) : 0.0;
        data.push_back({AcGePoint2d(points.at(i).x, points.at(i).y), bulge, defaultStartWidth,
                        defaultEndWidth});
    }
    setVertexData(data);
}

AcDb2dPolyline::~AcDb2dPolyline() = default;

AcDb::Poly2dType AcDb2dPolyline::polyType() const {
    assertReadEnabled();
    return type;
}

Acad::ErrorStatus AcDb2dPolyline::setPolyType(AcDb::Poly2dType newType) {
    if (!isPolyType(newType))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    type = newType;
    return Acad::eOk;
}

Adesk::Boolean AcDb2dPolyline::isClosed() const {
    assertReadEnabled();
    return closed ? Adesk::kTrue : Adesk::kFalse;
}

Acad::ErrorStatus AcDb2dPolyline::makeClosed() {
    assertWriteEnabled();
    closed = true;
    return Acad::eOk;
}

Acad::ErrorStatus AcDb2dPolyline::makeOpen() {
    assertWriteEnabled();
    closed = false;
    return Acad::eOk;
}

double AcDb2dPolyline::elevation() const {
    assertReadEnabled();
    return plineElevation;
}

Acad::ErrorStatus AcDb2dPolyline::setElevation(double value) {
    if (!std::isfinite(value))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    plineElevation = value;
    return Acad::eOk;
}

AcGeVector3d AcDb2dPolyline::normal() const {
    assertReadEnabled();
    return plineNormal;
}

Acad::ErrorStatus AcDb2dPolyline::setNormal(const AcGeVector3d& value) {
    // Written as a negated comparison so that a NaN length is refused as well as a zero one. A
    // value of (0, 0, 5) is kept as (0, 0, 1).
    if (!(value.length() > 0.0) || !std::isfinite(value.length()))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    plineNormal = value.normal();
    return Acad::eOk;
}

// On any status but eOk the caller still owns the vertex.
Acad::ErrorStatus AcDb2dPolyline::appendVertex(AcDb2dVertex* vertex) {
    if (vertex == nullptr)
        return Acad::eInvalidInput;
    // The back pointer shows a vertex held by a polyline that is itself in no database. Taking
    // such a vertex again would give it two owners, and it would be deleted twice.
    if (vertex->database() != nullptr || vertex->polyline != nullptr)
        return Acad::eAlreadyInDb;
    assertWriteEnabled();
    vertex->polyline = this;
    vertices.emplace_back(vertex);
    return Acad::eOk;
}

AcDbObjectIterator* AcDb2dPolyline::vertexIterator() const {
    assertReadEnabled();
    // These pointers are borrowed: they dangle once setVertexData replaces the vertices or the
    // polyline is deleted.
    std::vector<AcDbEntity*> entities;
    for (const auto& vertex : vertices)
        entities.push_back(vertex.get());
    return new AcDbObjectIterator(std::move(entities));
}

AcGePoint3d AcDb2dPolyline::vertexPosition(const AcDb2dVertex& vertex) const {
    assertReadEnabled();
    if (vertex.polyline != this)
        return AcGePoint3d::kOrigin;
    const AcGePoint3d position = vertex.position();
    // The vertex's own z plays no part: with elevation 2 and the Z axis as normal, a vertex at (3,
    // 4, 9) lies at world (3, 4, 2).
    return db::ecsToWorld(AcGePoint3d(position.x, position.y, plineElevation), plineNormal);
}

std::vector<AcDb2dPolyline::VertexData> AcDb2dPolyline::vertexData() const {
    std::vector<VertexData> data;
    data.reserve(vertices.size());
    for (const auto& vertex : vertices)
        data.push_back({AcGePoint2d(vertex->point.x, vertex->point.y), vertex->bulgeValue,
                        vertex->startWidthValue, vertex->endWidthValue});
    return data;
}

void AcDb2dPolyline::setVertexData(const std::vector<VertexData>& data) {
    // Deletes the present vertices, so any pointer to one is invalid afterwards.
    vertices.clear();
    for (const VertexData& item : data) {
        vertices.push_back(
            std::make_unique<AcDb2dVertex>(AcGePoint3d(item.point.x, item.point.y, 0.0), item.bulge,
                                           item.startWidth, item.endWidth));
        vertices.back()->polyline = this;
    }
}

void AcDb2dPolyline::copyShapeTo(AcDbPolyline& target) const {
    const std::vector<VertexData> data = vertexData();
    // The reset comes first so that no vertex of the target's old shape stays among the new ones;
    // adding at numVerts() then appends each vertex in order.
    target.reset(Adesk::kFalse, static_cast<unsigned int>(data.size()));
    target.setNormal(plineNormal);
    target.setElevation(plineElevation);
    target.setClosed(closed);
    for (const VertexData& vertex : data)
        target.addVertexAt(target.numVerts(), vertex.point, vertex.bulge, vertex.startWidth,
                           vertex.endWidth);
}

Adesk::Boolean AcDb2dPolyline::subWorldDraw(AcGiWorldDraw* worldDraw) {
    assertReadEnabled();
    // The segments are the lightweight polyline's: one drawing for both forms.
    AcDbPolyline shape;
    copyShapeTo(shape);
    return shape.worldDraw(worldDraw);
}
