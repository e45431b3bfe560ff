// Fitting the boundary vertices of a definition to the boundary lines of a
// formwork. Each vertex marked onBoundary slides along the line from the
// vertex before it until it meets its boundary line, and every vertex after
// it moves with it; the meeting is found in the drawing's XY plane (z is
// ignored), so the chain is taken into the drawing by the placement matrix
// and back again afterwards.
//
// Boundary vertices take the boundary lines in order; one line serves them
// all. A mark on vertex 0 has no vertex before it and is ignored, and
// boundary vertices beyond the last of several lines stay where they are.
#include "bar/definition/OmRcBarDefinition.h"

#include "core/PointsAndBulges.h"

#include "host/db/AcDb2dPolyline.h"
#include "host/db/AcDbPolyline.h"
#include "host/ge/AcGeLine2d.h"
#include "host/ge/AcGeLineSeg2d.h"
#include "host/ge/AcGeLineSeg3d.h"

#include <functional>
#include <optional>
#include <vector>

namespace {

AcGePoint2d inPlan(const AcGePoint3d& point) {
    return AcGePoint2d(point.x, point.y);
}

/// The straight pieces between consecutive points, in plan.
void appendPlanSegments(const AcGePoint3dArray& points, std::vector<AcGeLineSeg2d>* segments) {
    for (int i = 0; i + 1 < points.length(); ++i)
        segments->emplace_back(inPlan(points[i]), inPlan(points[i + 1]));
}

/// Where the unbounded line from `from` through `to` meets the segments,
/// in plan: the meeting nearest to `to`, the first found on equal distances.
std::optional<AcGePoint2d> nearestMeeting(const AcGePoint3d& from, const AcGePoint3d& to,
                                          const std::vector<AcGeLineSeg2d>& segments) {
    const AcGeLine2d line(inPlan(from), inPlan(to));
    std::optional<AcGePoint2d> nearest;
    double nearestDistance = 0.0;
    for (const AcGeLineSeg2d& segment : segments) {
        AcGePoint2d meeting;
        if (!line.intersectWith(segment, meeting))
            continue;
        const double distance = meeting.distanceTo(inPlan(to));
        if (!nearest.has_value() || distance < nearestDistance) {
            nearest = meeting;
            nearestDistance = distance;
        }
    }
    return nearest;
}

/// The boundary segments of line `index`, in plan; a status ends the fitting.
using BoundaryLines = std::function<Acad::ErrorStatus(int index, std::vector<AcGeLineSeg2d>*)>;

/// The fitting both operations share, over `lineCount` boundary lines. A
/// failure of `linesOf` leaves every vertex where it was and answers its
/// status; so does a placement that has no inverse (eInvalidInput), which
/// could not bring the chain back.
Acad::ErrorStatus fitBoundaryVertices(OmRcBarDefinition& definition, const AcGePoint3d& origin,
                                      const AcGeVector3d& xAxis, const AcGeVector3d& yAxis,
                                      const AcGeVector3d& zAxis, double scale, int lineCount,
                                      const BoundaryLines& linesOf) {
    if (lineCount == 0 || definition.vertices == nullptr || definition.vertices->isEmpty())
        return Acad::eOk;
    AcGeMatrix3d toDrawing;
    definition.buildPlacementMatrix(origin, xAxis, yAxis, zAxis, scale, &toDrawing);
    AcGeMatrix3d fromDrawing;
    if (!toDrawing.inverse(fromDrawing, 0.0))
        return Acad::eInvalidInput;

    OmRcBarVertexArray& chain = *definition.vertices;
    const int count = chain.length();
    std::vector<AcGePoint3d> before;
    for (OmRcBarVertex* vertex : chain) {
        before.push_back(vertex->point);
        vertex->point.transformBy(toDrawing);
    }
    int line = 0;
    for (int j = 1; j < count && line < lineCount; ++j) {
        if (chain.at(j)->onBoundary == 0)
            continue;
        std::vector<AcGeLineSeg2d> segments;
        if (Acad::ErrorStatus es = linesOf(line, &segments); es != Acad::eOk) {
            for (int i = 0; i < count; ++i)
                chain.at(i)->point = before[static_cast<size_t>(i)];
            return es;
        }
        const AcGePoint3d boundaryVertex = chain.at(j)->point;
        if (const std::optional<AcGePoint2d> meeting =
                nearestMeeting(chain.at(j - 1)->point, boundaryVertex, segments)) {
            const AcGeVector3d shift(meeting->x - boundaryVertex.x, meeting->y - boundaryVertex.y,
                                     0.0);
            for (int k = j; k < count; ++k)
                chain.at(k)->point += shift;
        }
        if (lineCount > 1)
            ++line;
    }
    for (OmRcBarVertex* vertex : chain)
        vertex->point.transformBy(fromDrawing);
    definition.rebuildGeometry(/*check=*/true, /*lengthsOnly=*/false);
    return Acad::eOk;
}

/// The points of the boundary polyline `id`, opened for read: a lightweight
/// polyline as it is, a 2D polyline through its lightweight form. The open
/// status, or eWrongObjectType for an entity of another class.
Acad::ErrorStatus boundaryPoints(AcDbObjectId id, AcGePoint3dArray* points) {
    AcDbEntity* entity = nullptr;
    if (Acad::ErrorStatus es = acdbOpenAcDbEntity(entity, id, AcDb::kForRead); es != Acad::eOk)
        return es;
    AcGeDoubleArray bulges;
    Acad::ErrorStatus es = Acad::eOk;
    if (const AcDbPolyline* polyline = AcDbPolyline::cast(entity)) {
        polylineToPointsAndBulges(*polyline, points, &bulges);
    } else if (AcDb2dPolyline::cast(entity) != nullptr) {
        // A converted copy outside the drawing: the 2D polyline stays as it is.
        AcDbPolyline converted;
        AcDbEntity* source = entity;
        es = converted.convertFrom(source, /*transferId=*/Adesk::kFalse);
        if (es == Acad::eOk)
            polylineToPointsAndBulges(converted, points, &bulges);
    } else {
        es = Acad::eWrongObjectType;
    }
    entity->close();
    return es;
}

} // namespace

Acad::ErrorStatus OmRcBarDefinition::fitToSegments(AcGePoint3d* origin, AcGeVector3d* xAxis,
                                                   AcGeVector3d* yAxis, AcGeVector3d* zAxis,
                                                   double scale,
                                                   const AcArray<AcGeLineSeg3d*>& lines) {
    const auto linesOf = [&lines](int index, std::vector<AcGeLineSeg2d>* segments) {
        // A missing segment meets nothing: its vertex stays where it is.
        if (const AcGeLineSeg3d* line = lines[index]) {
            AcGePoint3dArray points;
            AcGeDoubleArray bulges;
            segmentToPointsAndBulges(*line, &points, &bulges);
            appendPlanSegments(points, segments);
        }
        return Acad::eOk;
    };
    return fitBoundaryVertices(*this, *origin, *xAxis, *yAxis, *zAxis, scale, lines.length(),
                               linesOf);
}

Acad::ErrorStatus OmRcBarDefinition::fitToPolylines(AcGePoint3d* origin, AcGeVector3d* xAxis,
                                                    AcGeVector3d* yAxis, AcGeVector3d* zAxis,
                                                    double scale,
                                                    const AcDbObjectIdArray& polylineIds) {
    const auto linesOf = [&polylineIds](int index, std::vector<AcGeLineSeg2d>* segments) {
        AcGePoint3dArray points;
        if (Acad::ErrorStatus es = boundaryPoints(polylineIds[index], &points); es != Acad::eOk)
            return es;
        // Arcs of the polyline count as their chords.
        appendPlanSegments(points, segments);
        return Acad::eOk;
    };
    return fitBoundaryVertices(*this, *origin, *xAxis, *yAxis, *zAxis, scale, polylineIds.length(),
                               linesOf);
}
