// Polyline intersections, tangents and planes.
#include "core/PolylineIntersections.h"

#include "core/AngleUtilities.h"
#include "core/DatabaseUtilities.h"
#include "core/PolylineUtilities.h"

#include "host/db/AcDb3dPolyline.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcDbViewportTableRecord.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeLineSeg3d.h"
#include "host/ge/AcGePlane.h"

#include <memory>

namespace {

/// How far from the plane an end vertex may lie and still stand for the
/// polyline's meeting with it.
constexpr double kNearEndDistance = 0.1;

/// Visits the straight and arc segments of `polyline` in order, in world
/// coordinates, until a visitor answers true; answers whether one did.
/// Segments of other types and segments the host cannot hand out are passed
/// over.
template <class OnLine, class OnArc>
bool findInSegments(const AcDbPolyline& polyline, OnLine onLine, OnArc onArc) {
    // The index given to the visitors counts the passed-over segments too, so a visitor can use it
    // directly in the polyline's own queries.
    for (unsigned int index = 0; index < segmentCount(polyline); ++index) {
        switch (polyline.segType(index)) {
        case AcDbPolyline::kLine: {
            AcGeLineSeg3d line;
            // The visitor runs only after the query succeeded, so it never sees a segment that was
            // not filled in.
            if (polyline.getLineSegAt(index, line) == Acad::eOk && onLine(index, line))
                return true;
            break;
        }
        case AcDbPolyline::kArc: {
            AcGeCircArc3d arc;
            if (polyline.getArcSegAt(index, arc) == Acad::eOk && onArc(index, arc))
                return true;
            break;
        }
        case AcDbPolyline::kCoincident:
        case AcDbPolyline::kPoint:
        case AcDbPolyline::kEmpty:
            break;
        }
    }
    return false;
}

/// Hands out what an arc segment met: the points, and their number when
/// asked for.
bool takeArcPoints(int found, const AcGePoint3d& first, const AcGePoint3d& second,
                   AcGePoint3d* point, AcGePoint3d* secondPoint, int* count) {
    // Without a meeting no output is touched, and the walk goes on to the next segment.
    if (found == 0)
        return false;
    *point = first;
    // The second point is written only for two meetings, so the caller must pass a place for it
    // whenever an arc can be cut twice; count alone may be null.
    if (found > 1)
        *secondPoint = second;
    if (count != nullptr)
        *count = found;
    return true;
}

/// The view direction of the editor's active viewport, as the drawing's
/// "*Active" record holds it; the world Z axis when it cannot be read.
AcGeVector3d activeViewDirection() {
    auto record = std::make_unique<AcDbViewportTableRecord>();
    if (copyActiveViewport(record.get()) != Acad::eOk)
        return AcGeVector3d::kZAxis;
    return record->viewDirection();
}

} // namespace

bool intersectLinePolyline(const AcGeLinearEnt3d& line, const AcDbPolyline& polyline,
                           AcGePoint3d* point, AcGePoint3d* secondPoint, int* count) {
    // The walk ends at the first segment met in the polyline's order, which need not be the
    // meeting nearest to the line's start. Two points come back only when one arc holds both; a
    // straight segment writes the point alone.
    return findInSegments(
        polyline,
        [&](unsigned int, const AcGeLineSeg3d& segment) {
            return line.intersectWith(segment, *point);
        },
        [&](unsigned int, const AcGeCircArc3d& arc) {
            int found = 0;
            AcGePoint3d first, second;
            arc.intersectWith(line, found, first, second);
            return takeArcPoints(found, first, second, point, secondPoint, count);
        });
}

bool intersectLinePolylineAll(const AcGeLinearEnt3d& line, const AcDbPolyline& polyline,
                              AcGePoint3dArray* points) {
    // Both visitors answer false even after a meeting, so the walk reaches every segment and its
    // own answer carries nothing. A line through a vertex shared by two segments can give that
    // point twice.
    findInSegments(
        polyline,
        [&](unsigned int, const AcGeLineSeg3d& segment) {
            AcGePoint3d found;
            if (line.intersectWith(segment, found))
                points->append(found);
            return false;
        },
        [&](unsigned int index, const AcGeCircArc3d& arc) {
            int found = 0;
            AcGePoint3d first, second;
            arc.intersectWith(line, found, first, second);
            if (found == 1)
                points->append(first);
            if (found == 2) {
                // The host runs every arc counter-clockwise, so its order need
                // not be the polyline's: order by the segment's start vertex.
                AcGePoint3d start;
                polyline.getPointAt(index, start);
                // For example, with the meetings 3 and 1 away from the start vertex, the one at
                // distance 1 is appended first.
                const bool firstIsNearer = start.distanceTo(first) < start.distanceTo(second);
                points->append(firstIsNearer ? first : second);
                points->append(firstIsNearer ? second : first);
            }
            return false;
        });
    // This looks at the whole list, including points it held before the call.
    return !points->isEmpty();
}

bool projectedIntersectLinePolyline(const AcGeLinearEnt3d& line, const AcDbPolyline& polyline,
                                    AcGePoint3d* point) {
    const AcGeVector3d normal = polyline.normal();
    // The meeting is sought as seen along the polyline's normal, so the line may pass above or
    // below the polyline. The point handed out lies on the line, not on the polyline.
    return findInSegments(
        polyline,
        [&](unsigned int, const AcGeLineSeg3d& segment) {
            // The plane standing on the segment, upright to the polyline's plane.
            const AcGePlane standing(segment.startPoint(),
                                     segment.direction().crossProduct(normal));
            AcGePoint3d found;
            if (!line.intersectWith(standing, found))
                return false;
            // The standing plane has no ends, so the point is dropped onto the segment's line and
            // tested there. For a segment from (0,0,0) to (10,0,0) with normal Z, a line meeting
            // the plane at (4,0,7) has its foot at (4,0,0) and counts; one meeting it at (12,0,7)
            // does not.
            const AcGePoint3d foot =
                AcGeLine3d(segment.startPoint(), segment.endPoint()).closestPointTo(found);
            if (!segment.isOn(foot))
                return false;
            *point = found;
            return true;
        },
        [&](unsigned int, const AcGeCircArc3d& arc) {
            AcGePlane plane;
            AcDb::Planarity planarity = AcDb::kNonPlanar;
            polyline.getPlane(plane, planarity);
            int found = 0;
            AcGePoint3d onArc1, onArc2, onLine1, onLine2;
            // The projection runs along the plane's normal, as for straight segments. Of the two
            // point pairs only the first point on the line is used, even when the arc is met
            // twice.
            arc.projIntersectWith(line, plane.normal(), found, onArc1, onArc2, onLine1, onLine2);
            if (found == 0)
                return false;
            *point = onLine1;
            return true;
        });
}

bool intersectCurvePlane(const AcDbCurve* curve, const AcGePlanarEnt& plane, AcGePoint3d* point,
                         AcGePoint3d* secondPoint, int* count, bool nearEnds) {
    // For a 3D polyline, nearEnds turns into extending its first segment; secondPoint and count
    // stay as they were.
    if (const AcDb3dPolyline* polyline3d = AcDb3dPolyline::cast(curve))
        return intersect3dPolylinePlane(polyline3d, plane, point, /*firstSegment=*/true, nearEnds);
    const AcDbPolyline* polyline = AcDbPolyline::cast(curve);
    if (polyline == nullptr)
        return false;
    const bool met = findInSegments(
        *polyline,
        [&](unsigned int, const AcGeLineSeg3d& segment) {
            return segment.intersectWith(plane, *point);
        },
        [&](unsigned int, const AcGeCircArc3d& arc) {
            int found = 0;
            AcGePoint3d first, second;
            arc.intersectWith(plane, found, first, second);
            return takeArcPoints(found, first, second, point, secondPoint, count);
        });
    // The end vertices are tried only when no segment meets the plane. The vertex count is tested
    // first because numVerts() - 1 would wrap around for an empty polyline.
    if (met || !nearEnds || polyline->numVerts() == 0)
        return met;
    AcGePoint3d firstVertex, lastVertex;
    polyline->getPointAt(/*index=*/0, firstVertex);
    polyline->getPointAt(polyline->numVerts() - 1, lastVertex);
    for (const AcGePoint3d& vertex : {firstVertex, lastVertex}) {
        // The first vertex wins when both are near. One 0.05 from the plane is accepted and
        // replaced by its foot, so the result lies in the plane; one at exactly 0.1 is refused.
        if (plane.distanceTo(vertex) < kNearEndDistance) {
            *point = plane.closestPointTo(vertex);
            return true;
        }
    }
    return false;
}

bool intersect3dPolylinePlane(const AcDb3dPolyline* polyline, const AcGePlanarEnt& plane,
                              AcGePoint3d* point, bool firstSegment, bool extend) {
    AcGePoint3dArray points;
    if (!get3dPolylinePoints(polyline, &points))
        return false;
    const int lastSegment = points.length() - 2;
    // The value -1 matches no segment, so nothing is extended. With five points lastSegment is 3,
    // and the extended segment is 0 or 3. A single point gives lastSegment -1, and the loop does
    // not run.
    const int extended = !extend ? -1 : (firstSegment ? 0 : lastSegment);
    for (int i = 0; i <= lastSegment; ++i) {
        // The extended segment is tested as an endless line, in both directions. As the first
        // segment it is tested before the others, so its meeting takes precedence over a crossing
        // further along; as the last it is tested after them.
        const bool met = i == extended
                             ? AcGeLine3d(points[i], points[i + 1]).intersectWith(plane, *point)
                             : AcGeLineSeg3d(points[i], points[i + 1]).intersectWith(plane, *point);
        if (met)
            return true;
    }
    return false;
}

bool intersectPointChainPlane(const AcGePoint3dArray& chain, const AcGePlanarEnt& plane,
                              AcGePoint3dArray* points) {
    // False means only that the chain has no segment. A chain that misses the plane answers true
    // and appends nothing.
    if (chain.length() < 2)
        return false;
    for (int i = 0; i + 1 < chain.length(); ++i) {
        AcGePoint3d found;
        if (AcGeLineSeg3d(chain[i], chain[i + 1]).intersectWith(plane, found))
            points->append(found);
    }
    return true;
}

Acad::ErrorStatus polylineTangentAt(const AcDbPolyline& polyline, const AcGePoint3d& point,
                                    AcGeVector3d* direction) {
    const AcGeVector3d normal = polyline.normal();
    AcGePoint3d ecs;
    // onSegAt works with 2D points in the polyline's own coordinate system, so the world point is
    // converted before the search.
    worldToEcs(point, normal, &ecs);
    const AcGePoint2d inPlane(ecs.x, ecs.y);

    unsigned int index = 0;
    double param = 0.0;
    // The first segment holding the point wins, so a vertex shared by two segments gets the
    // direction of the earlier one.
    while (index < polyline.numVerts() && !polyline.onSegAt(index, inPlane, param))
        ++index;
    if (index >= polyline.numVerts())
        return Acad::eNoMatchingSegment;

    // A straight segment answers the vector from start to end at full length, while an arc answers
    // a line's direction; the lengths of the two results are not comparable.
    if (polyline.segType(index) != AcDbPolyline::kArc) {
        AcGeLineSeg3d line;
        if (Acad::ErrorStatus es = polyline.getLineSegAt(index, line); es != Acad::eOk)
            return es;
        *direction = line.endPoint() - line.startPoint();
        return Acad::eOk;
    }
    AcGeCircArc3d arc;
    if (Acad::ErrorStatus es = polyline.getArcSegAt(index, arc); es != Acad::eOk)
        return es;
    AcGeTol tol;
    makeTolerance(&tol, /*scale=*/1.0);
    AcGeLine3d tangent;
    // The tangent is tried at the given point, then at the closest point of the arc, and is
    // finally built by hand from the radius.
    if (!arc.tangent(point, tangent, tol)) {
        const AcGePoint3d closest = arc.closestPointTo(point, tol);
        if (!arc.tangent(closest, tangent, tol)) {
            // With centre (0,0,0), closest point (1,0,0) and normal Z, the radius turned by -90
            // degrees is (0,-1,0). The negation at the end makes it (0,1,0), the counter-clockwise
            // direction.
            AcGeVector3d along = closest - arc.center();
            along.rotateBy(-kPi / 2.0, normal);
            tangent.set(closest, along);
        }
    }
    *direction = -tangent.direction();
    return Acad::eOk;
}

bool pointChainNormal(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3dArray& chain,
                      bool useView, AcGeVector3d* normal, const AcGeTol& tol) {
    if (chain.length() < 2)
        return false;
    const AcGePoint3d& first = chain.first();
    const AcGeVector3d span = chain.last() - first;
    // Two points fix no plane, so a second direction is needed: the view's or that from p2 to p1.
    // For p1 - p2 = (0,0,1) and a span of (1,0,0) the normal is (0,1,0). It is not brought to unit
    // length, and is zero when the two directions are parallel.
    if (chain.length() == 2) {
        *normal = (useView ? activeViewDirection() : p1 - p2).crossProduct(span);
        return true;
    }
    const AcGeLine3d closing(chain.last(), first);
    std::unique_ptr<AcGePlane> plane;
    for (int i = 1; i + 1 < chain.length(); ++i) {
        const AcGePoint3d& point = chain[i];
        // A point on the closing line spans no plane with it; its cross product would be zero or
        // mere rounding.
        if (closing.isOn(point, tol))
            continue;
        // The first point off the closing line fixes the plane, and each later one must lie in it;
        // otherwise the answer is false and normal stays unwritten. If no point is off the line,
        // p1 - p2 decides, whatever useView says.
        if (plane == nullptr)
            plane =
                std::make_unique<AcGePlane>(first, closing.direction().crossProduct(point - first));
        else if (!plane->isOn(point, tol))
            return false;
    }
    *normal = plane != nullptr ? plane->normal() : (p1 - p2).crossProduct(span);
    return true;
}

void planeAxes(AcGeVector3d* xAxis, AcGeVector3d* yAxis, AcGeVector3d* normal) {
    const AcGePlane worldXy;
    AcGeLine3d meeting;
    // No meeting line means that the plane is parallel to the world XY plane. The world axes are
    // used then, and a normal of (0,0,-1) is replaced by (0,0,1).
    if (!worldXy.intersectWith(AcGePlane(AcGePoint3d::kOrigin, *normal), meeting)) {
        *xAxis = AcGeVector3d::kXAxis;
        *yAxis = AcGeVector3d::kYAxis;
        *normal = AcGeVector3d::kZAxis;
        return;
    }
    // The caller's normal is changed in place so that its y is never positive: (0,1,0) becomes
    // (0,-1,0), while (1,0,0) stays. The meeting line is computed again because the X axis is
    // taken from its direction, which can depend on the side the normal points to.
    if (normal->y > 0.0) {
        normal->negate();
        worldXy.intersectWith(AcGePlane(AcGePoint3d::kOrigin, *normal), meeting);
    }
    *xAxis = meeting.direction();
    *yAxis = xAxis->crossProduct(*normal);
}
