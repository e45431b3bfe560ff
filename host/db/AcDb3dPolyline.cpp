// The 3D polyline's vertices, curve queries, transform and drawing.
#include "host/db/AcDb3dPolyline.h"

#include "host/db/AcDb3dPolylineVertex.h"
#include "host/db/AcDbObjectIterator.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/gi/AcGiSubEntityTraits.h"
#include "host/gi/AcGiWorldDraw.h"
#include "host/gi/AcGiWorldGeometry.h"
#include "host/rx/AcRxClass.h"

#include <algorithm>
#include <cmath>

namespace {

// Keeps an ordered list of owned vertices and answers the curve queries from it by straight
// interpolation. The parameter runs from 0 to numSegments(), and taking the next index modulo the
// vertex count leads the last segment of a closed polyline back to the first vertex. Vertices come
// in through appendVertex, which adopts a caller's object, or through setPositions, which rebuilds
// the list from bare points. Both set the vertex's back pointer, on which appendVertex relies to
// refuse a vertex that already has an owner.
AcRxObject* make3dPolyline() {
    return new AcDb3dPolyline();
}

} // namespace

ACRX_DEFINE_HOST_MEMBERS(AcDb3dPolyline, AcDbCurve, L"POLYLINE", &make3dPolyline);

// Takes an int so that a raw number from a stream can be tested before it is cast to the enum.
bool AcDb3dPolyline::isPolyType(int value) {
    return value == AcDb::k3dSimplePoly || value == AcDb::k3dQuadSplinePoly ||
           value == AcDb::k3dCubicSplinePoly;
}

AcDb3dPolyline::AcDb3dPolyline() = default;

// A constructor has no status to return, so a value that is no kind becomes k3dSimplePoly.
AcDb3dPolyline::AcDb3dPolyline(AcDb::Poly3dType polyType, const AcGePoint3dArray& points,
                               Adesk::Boolean isClosed)
    : type(isPolyType(polyType) ? polyType : AcDb::k3dSimplePoly), closed(isClosed != 0) {
    std::vector<AcGePoint3d> corners;
    for (int i = 0; i < points.length(); ++i)
        corners.push_back(points.at(i));
    setPositions(corners);
}

// Defined here because the header only declares AcDb3dPolylineVertex, and the unique_ptr members
// need the complete type to delete it.
AcDb3dPolyline::~AcDb3dPolyline() = default;

AcDb::Poly3dType AcDb3dPolyline::polyType() const {
    assertReadEnabled();
    return type;
}

Acad::ErrorStatus AcDb3dPolyline::setPolyType(AcDb::Poly3dType newType) {
    if (!isPolyType(newType))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    type = newType;
    return Acad::eOk;
}

Adesk::Boolean AcDb3dPolyline::isClosed() const {
    assertReadEnabled();
    return closed ? Adesk::kTrue : Adesk::kFalse;
}

Acad::ErrorStatus AcDb3dPolyline::makeClosed() {
    assertWriteEnabled();
    closed = true;
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::makeOpen() {
    assertWriteEnabled();
    closed = false;
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::appendVertex(AcDb3dPolylineVertex* vertex) {
    if (vertex == nullptr)
        return Acad::eInvalidInput;
    // Without this check two unique_ptrs could own one vertex and delete it twice. On a refusal
    // the caller still owns the vertex.
    if (vertex->database() != nullptr || vertex->polyline != nullptr)
        return Acad::eAlreadyInDb;
    assertWriteEnabled();
    vertex->polyline = this;
    vertices.emplace_back(vertex);
    return Acad::eOk;
}

AcDbObjectIterator* AcDb3dPolyline::vertexIterator() const {
    assertReadEnabled();
    std::vector<AcDbEntity*> entities;
    // The iterator gets the raw pointers of this moment, so a vertex appended later is not in its
    // walk.
    for (const auto& vertex : vertices)
        entities.push_back(vertex.get());
    return new AcDbObjectIterator(std::move(entities));
}

std::vector<AcGePoint3d> AcDb3dPolyline::positions() const {
    std::vector<AcGePoint3d> points;
    points.reserve(vertices.size());
    for (const auto& vertex : vertices)
        points.push_back(vertex->position());
    return points;
}

void AcDb3dPolyline::setPositions(const std::vector<AcGePoint3d>& points) {
    // Destroys the present vertices, so pointers to them taken from an earlier iterator must not
    // be used afterwards.
    vertices.clear();
    for (const AcGePoint3d& point : points) {
        vertices.push_back(std::make_unique<AcDb3dPolylineVertex>(point));
        vertices.back()->polyline = this;
    }
}

unsigned int AcDb3dPolyline::numSegments() const {
    const auto count = static_cast<unsigned int>(vertices.size());
    // A single vertex has no segment even when closed. Four vertices give 3 segments open and 4
    // closed.
    if (count < 2)
        return 0;
    return closed ? count : count - 1;
}

Acad::ErrorStatus AcDb3dPolyline::getStartParam(double& param) const {
    assertReadEnabled();
    if (vertices.empty())
        return Acad::eDegenerateGeometry;
    param = 0.0;
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::getEndParam(double& param) const {
    assertReadEnabled();
    if (vertices.empty())
        return Acad::eDegenerateGeometry;
    param = static_cast<double>(numSegments());
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::getStartPoint(AcGePoint3d& point) const {
    return getPointAtParam(0.0, point);
}

Acad::ErrorStatus AcDb3dPolyline::getEndPoint(AcGePoint3d& point) const {
    double end = 0.0;
    if (Acad::ErrorStatus es = getEndParam(end); es != Acad::eOk)
        return es;
    return getPointAtParam(end, point);
}

Acad::ErrorStatus AcDb3dPolyline::getPointAtParam(double param, AcGePoint3d& point) const {
    assertReadEnabled();
    if (vertices.empty())
        return Acad::eDegenerateGeometry;
    const double end = static_cast<double>(numSegments());
    // The answer for an empty polyline comes first, since the index below needs at least one
    // vertex.
    if (!isWithin(param, 0.0, end))
        return Acad::eInvalidInput;
    // Clamping keeps the index in range whatever margin isWithin allows; a negative value must not
    // reach the unsigned cast.
    const double clamped = std::min(std::max(param, 0.0), end);
    // The end parameter belongs to the last segment, not to one after it. With four vertices,
    // closed, 3.25 gives index 3 and a point a quarter of the way from vertex 3 to vertex 0; 4.0
    // is capped to index 3 with fraction 1, which is vertex 0.
    const auto index =
        static_cast<unsigned int>(std::min(std::floor(clamped), std::max(end - 1.0, 0.0)));
    const AcGePoint3d from = vertices[index]->position();
    if (numSegments() == 0) {
        point = from;
        return Acad::eOk;
    }
    const AcGePoint3d to = vertices[(index + 1) % vertices.size()]->position();
    point = from + (to - from) * (clamped - index);
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::subTransformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    for (const auto& vertex : vertices)
        vertex->transformBy(xform);
    return Acad::eOk;
}

Adesk::Boolean AcDb3dPolyline::subWorldDraw(AcGiWorldDraw* worldDraw) {
    assertReadEnabled();
    const std::vector<AcGePoint3d> points = positions();
    for (unsigned int i = 0; i < numSegments(); ++i) {
        // Set before the geometry call because traits apply to what is drawn after them; drawing
        // all segments in one call would give them one marker.
        worldDraw->subEntityTraits().setSelectionMarker(static_cast<Adesk::LongPtr>(i) + 1);
        const AcGePoint3d ends[2] = {points[i], points[(i + 1) % points.size()]};
        worldDraw->geometry().polyline(2, ends);
    }
    return Adesk::kTrue;
}
