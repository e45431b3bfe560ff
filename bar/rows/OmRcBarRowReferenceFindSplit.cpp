// Finding where a row is cut: the distance along the path where a cutting
// line, an entity or points near the row divide its bars, found on traces
// that a point of the bars follows along the row.
#include "bar/definition/OmRcBarDefinition.h"
#include "bar/rows/OmRcBarRowReference.h"
#include "core/AngleUtilities.h"
#include "core/PolylineIntersections.h"
#include "core/PolylineOffsetting.h"
#include "core/PolylineUtilities.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeLineSeg3d.h"
#include "host/ge/AcGePlane.h"
#include "host/ge/AcGePoint2d.h"

#include <cfloat>
#include <cmath>
#include <memory>

namespace {

/// Distances at the path's ends, or equal to zero.
constexpr double kEndTolerance = 1e-6;

/// The crossing of `line` with `polyline` nearer to `near` when it meets an
/// arc twice; false without a crossing.
bool crossingNearer(const AcGeLine3d& line, const AcDbPolyline& polyline, const AcGePoint3d& near,
                    AcGePoint3d* crossing) {
    // The second point has meaning only when the count comes back as 2, which is why it is not
    // looked at otherwise. On equal distances the first crossing stays.
    AcGePoint3d second;
    int count = 1;
    if (!intersectLinePolyline(line, polyline, crossing, &second, &count))
        return false;
    if (count == 2 && second.distanceTo(near) < crossing->distanceTo(near))
        *crossing = second;
    return true;
}

// Both ends count within the tolerance on either side: on a path 3000 long, 0.0000005 and
// 2999.9999995 are ends, 2999.99 is not.
bool atPathEnd(double distance, double pathLength) {
    return std::fabs(distance) <= kEndTolerance ||
           std::fabs(distance - pathLength) <= kEndTolerance;
}

/// The answer of a search whose best distance is `best`: 3 when it found
/// none or the path has no point there, 20092 at an end of the path when
/// `endsRefused`, else 0 with the point and the distance.
Acad::ErrorStatus answerCut(const AcDbPolyline& path, double pathLength, double best,
                            bool endsRefused, AcGePoint3d* cutPoint, double* distance) {
    // The searches start from DBL_MAX and only lower it or replace it by a found distance, so a
    // value still there means that no trace or segment gave a cut. Neighbouring doubles at that
    // size lie far more than the tolerance apart, so only DBL_MAX itself passes.
    if (std::fabs(best - DBL_MAX) <= kEndTolerance)
        return Acad::eInvalidInput;
    // The point goes into a local first: the caller's cut point and distance are written together
    // on success and stay as they were on each failure.
    AcGePoint3d point;
    if (path.getPointAtDist(best, point) != Acad::eOk)
        return Acad::eInvalidInput;
    // Asked after the path has given its point, so a distance the path does not reach is reported
    // as invalid input, not as a refused end.
    if (endsRefused && atPathEnd(best, pathLength))
        return Acad::eProductRefused;
    *cutPoint = point;
    *distance = best;
    return Acad::eOk;
}

/// A trace of `path` through `point`: the path moved there (its closest
/// point, the path carried on past its ends, goes to the point), or its
/// parallel through the point seen from `pathStart`.
Acad::ErrorStatus traceThrough(const AcDbPolyline* path, const AcGePoint3d& pathStart,
                               const AcGePoint3d& point, bool moved, bool sameCount,
                               AcDbPolyline** trace) {
    // The start point and the vertex count request matter only for a parallel; a moved copy uses
    // neither.
    if (!moved)
        return offsetPolylineToPoint(path, pathStart, point, trace, /*length=*/nullptr, sameCount);
    AcGePoint3d closest;
    if (Acad::ErrorStatus es = path->getClosestPointTo(point, closest, Adesk::kTrue);
        es != Acad::eOk)
        return es;
    // The copy is shifted as a whole. With the closest point at (3, 0, 0) and the point at (3, 5,
    // 0) it moves by (0, 5, 0), and a distance of 3 along the copy is still a distance of 3 along
    // the path.
    return copyPolylineMoved(path, closest, point, trace, /*length=*/nullptr);
}

} // namespace

// The trace of a row is a polyline a point of its bars follows along it.

Acad::ErrorStatus OmRcBarRowReference::findSplitBetweenPoints(
    const AcGePoint3d& first, const AcGePoint3d& second, const AcGeVector3d& viewDirection,
    const AcGePoint3d& pathStart, const AcGePoint3dArray& tracePoints, AcGePoint3d* cutPoint,
    double* distance) {
    if (path == nullptr)
        return Acad::eInvalidInput;
    // In these two cases the trace is a moved copy of the path, so a distance measured on it holds
    // on the path unchanged. A parallel of a path with bends has other lengths, and its distances
    // must be carried back through pathDistanceOfCurvePoint.
    const bool sameLength =
        classify(kAngleRule) == kFixedAngle || classify(kPathShape) == kStraightPath;
    // The comparison rests on the order of the definition kinds: each kind from
    // kVariableDefinition upwards is traced through its bars' vertices.
    const bool variable = classify(kDefinitionKind) >= kVariableDefinition;
    const AcGePlane viewPlane(first, viewDirection);
    double best = DBL_MAX;
    for (int i = 0; i < tracePoints.length(); ++i) {
        const AcGePoint3d& point = tracePoints[i];
        AcDbPolyline* trace = nullptr;
        // For a variable definition the index selects the vertex and the point itself is not used:
        // entry 2 of the list follows vertex 2 of each bar's shape. The order of the trace points
        // therefore has to match the shape's vertices.
        const Acad::ErrorStatus made = variable
                                           ? makeVertexTrace(viewPlane, i, viewDirection, &trace)
                                           : traceThrough(path.get(), pathStart, point, sameLength,
                                                          /*sameCount=*/true, &trace);
        // Ownership is taken before the status is looked at, so a trace handed back along with an
        // error is freed too. A trace that cannot be made is passed over, and the other points can
        // still give a cut.
        const std::unique_ptr<AcDbPolyline> owned(trace);
        if (made != Acad::eOk || trace == nullptr)
            continue;
        // A trace through the bars' vertices starts at the first bar, not
        // at the path's start: its distances are carried onto the path.
        crossingOnTraceCurve(trace, first, second, viewDirection, sameLength && !variable, &best);
    }
    return answerCut(*path, getPathLength(), best, /*endsRefused=*/true, cutPoint, distance);
}

// Spans a plane by the cutting line and the view direction, intersects it with the trace's plane,
// and looks for that line's crossing with the trace. A step that fails leaves the best distance as
// it was, so one unusable trace does not end the search.
void OmRcBarRowReference::crossingOnTraceCurve(const AcDbPolyline* trace, const AcGePoint3d& first,
                                               const AcGePoint3d& second,
                                               const AcGeVector3d& viewDirection, bool sameLength,
                                               double* best) {
    // For a cut from (0, 0, 0) to (0, 10, 0) seen along (0, 0, 1) this gives (-10, 0, 0), the
    // plane x = 0. It is zero when the two points coincide or the cut runs along the view; no
    // plane is defined then.
    const AcGeVector3d cutNormal = (first - second).crossProduct(viewDirection);
    if (cutNormal.isZeroLength())
        return;
    AcGePlane tracePlane;
    AcDb::Planarity planarity = AcDb::kNonPlanar;
    if (trace->getPlane(tracePlane, planarity) != Acad::eOk)
        return;
    AcGeLine3d line;
    // Parallel planes share no line, and the trace gives no cut.
    if (!AcGePlane(first, cutNormal).intersectWith(tracePlane, line))
        return;
    AcGePoint3d crossing;
    // The line is unbounded, so a crossing past the second point counts as well; of two on one
    // arc, the one nearer to the first point is taken.
    if (!crossingNearer(line, *trace, first, &crossing))
        return;
    double along = 0.0;
    if (trace->getDistAtPoint(crossing, along) != Acad::eOk)
        return;
    double traceLength = 0.0;
    polylineLength(trace, &traceLength);
    double candidate = along;
    // The ends are judged below by the distance on the trace, while the value stored is the one on
    // the path, so both are kept apart here.
    if (!sameLength && pathDistanceOfCurvePoint(trace, along, &candidate) != Acad::eOk)
        return;
    // A crossing at an end of the trace stands, smaller or not: the cut then
    // lies at an end of the row.
    if (along == 0.0 || along == traceLength)
        *best = candidate;
    else if (candidate < *best)
        *best = candidate;
}

// Intersects the entity with the two traces from getBarTraceCurves, takes the nearest crossing on
// each, carries it onto the path and keeps the smaller distance. Rows of a variable definition are
// turned away; findSplitBetweenPoints serves them through their vertices.
Acad::ErrorStatus OmRcBarRowReference::findSplitAtEntity(const AcDbEntity* entity,
                                                         const AcGeVector3d& viewDirection,
                                                         const AcGePoint3d&, AcGePoint3d* cutPoint,
                                                         double* distance) {
    if (classify(kDefinitionKind) >= kVariableDefinition || path == nullptr)
        return Acad::eInvalidInput;
    const AcDbCurve* curve = AcDbCurve::cast(entity);
    if (curve == nullptr)
        return Acad::eInvalidInput;
    AcGePlane plane;
    AcDb::Planarity planarity = AcDb::kNonPlanar;
    // The entity's own plane is also the one in which the crossings are sought below, so a curve
    // that yields no plane cannot cut the row.
    if (curve->getPlane(plane, planarity) != Acad::eOk)
        return Acad::eInvalidInput;
    AcArray<AcDbCurve*> traces;
    if (Acad::ErrorStatus es = getBarTraceCurves(plane, viewDirection, &traces); es != Acad::eOk)
        return es;
    double best = DBL_MAX;
    for (AcDbCurve* trace : traces) {
        // The list holds bare pointers that this method owns, and each is freed as its turn ends.
        // A return from inside this loop would leak the traces not yet reached.
        const std::unique_ptr<AcDbCurve> owned(trace);
        AcGePoint3dArray crossings;
        if (trace->intersectWith(entity, AcDb::kOnBothOperands, plane, crossings) != Acad::eOk)
            continue;
        double nearest = DBL_MAX;
        // A crossing at the trace's start is passed over, so that it does not hide a real one
        // further on: of crossings at 0, 420 and 900, 420 is taken.
        for (const AcGePoint3d& crossing : crossings) {
            double along = 0.0;
            if (trace->getDistAtPoint(crossing, along) == Acad::eOk &&
                std::fabs(along) > kEndTolerance && along < nearest)
                nearest = along;
        }
        double candidate = 0.0;
        // The test against DBL_MAX comes first, since a trace without a usable crossing has no
        // distance to carry over.
        if (nearest != DBL_MAX &&
            pathDistanceOfCurvePoint(trace, nearest, &candidate) == Acad::eOk && candidate < best)
            best = candidate;
    }
    return answerCut(*path, getPathLength(), best, /*endsRefused=*/true, cutPoint, distance);
}

// Makes one trace through each of the two corners of the row's extents in the view. On success the
// caller owns the polylines added to the list. Pass an empty list: on a failed trace everything in
// it is deleted and the list is emptied.
Acad::ErrorStatus OmRcBarRowReference::getBarTraceCurves(const AcGePlane&,
                                                         const AcGeVector3d& viewDirection,
                                                         AcArray<AcDbCurve*>* traces) {
    if (path == nullptr)
        return Acad::eInvalidInput;
    AcGePoint3d corners[2];
    if (Acad::ErrorStatus es =
            getViewExtents(viewDirection, &corners[0], &corners[1], /*barIndex=*/-1);
        es != Acad::eOk)
        return es;
    AcGePoint3d pathStart;
    path->getPointAt(/*index=*/0, pathStart);
    // The same choice as in findSplitBetweenPoints: a moved copy where the bars keep one direction
    // or the path is straight, else a parallel.
    const bool moved = classify(kAngleRule) == kFixedAngle || classify(kPathShape) == kStraightPath;
    for (const AcGePoint3d& corner : corners) {
        AcDbPolyline* trace = nullptr;
        Acad::ErrorStatus es =
            traceThrough(path.get(), pathStart, corner, moved, /*sameCount=*/false, &trace);
        // Success without a polyline is turned into an error, so the list never receives a null
        // from here.
        if (es == Acad::eOk && trace == nullptr)
            es = Acad::eInvalidInput;
        if (es != Acad::eOk) {
            delete trace;
            for (AcDbCurve* made : *traces)
                delete made;
            traces->setLogicalLength(0);
            return es;
        }
        traces->append(trace);
    }
    return Acad::eOk;
}

// Collects one point for each bar, the chosen vertex placed in the row and projected onto the
// plane, and joins them in bar order. No bulges are passed, so the trace runs straight from bar to
// bar even where the path is an arc. The caller owns the result.
Acad::ErrorStatus OmRcBarRowReference::makeVertexTrace(const AcGePlane& plane, int vertexIndex,
                                                       const AcGeVector3d& viewDirection,
                                                       AcDbPolyline** trace) {
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead, true);
    if (definition.openStatus() != Acad::eOk)
        return definition.openStatus();
    if (vertexIndex < 0)
        return Acad::eInvalidInput;
    // Hidden bars are counted too, so the trace keeps a point for each of them.
    const int bars = countBars(definition.object(), /*countHidden=*/true);
    AcGePoint3dArray points;
    for (int j = 0; j < bars; ++j) {
        // A bar beyond a short index list shows the plain shape.
        const int variant = j < variantIndices.length() ? variantIndices[j] : -1;
        AcGePoint3dArray shape;
        definition->getPoints(shape, variant, /*drawn=*/true);
        // A vertex the bar's shape does not have gives no trace.
        if (vertexIndex >= shape.length())
            return Acad::eInvalidInput;
        AcGeMatrix3d placement;
        if (Acad::ErrorStatus es = getPlacement(definition.object(), j, &placement);
            es != Acad::eOk)
            return es;
        points.append(AcGePoint3d(shape[vertexIndex]).transformBy(placement).orthoProject(plane));
    }
    definition.close();
    if (points.isEmpty())
        return Acad::eInvalidInput;
    return pointArrayToPolyline(points, /*bulges=*/nullptr, viewDirection, trace);
}

// Leads a distance on a trace back to the path: a plane through the trace's point, holding the
// bar's direction there, is intersected with the path's plane, and the resulting line is crossed
// with the path.
Acad::ErrorStatus OmRcBarRowReference::pathDistanceOfCurvePoint(const AcDbCurve* trace,
                                                                double distance,
                                                                double* pathDistance) {
    const AcDbPolyline* polyline = AcDbPolyline::cast(trace);
    if (polyline == nullptr || polyline->numVerts() < 2 || path == nullptr)
        return Acad::eInvalidInput;
    AcGePoint3d point;
    if (Acad::ErrorStatus es = polyline->getPointAtDist(distance, point); es != Acad::eOk)
        return es;
    AcGeVector3d direction;
    if (classify(kAngleRule) == kFixedAngle) {
        AcGePoint3d start;
        polyline->getPointAt(/*index=*/0, start);
        if (getTangentOnPolyline(polyline, start, /*distance=*/0.0, &direction, /*passOn=*/0) !=
            Acad::eOk)
            return Acad::eInvalidInput;
        // The plane below is square to this direction, so it must be the bar's direction less a
        // quarter turn. With a trace starting along x and a fixed angle of 60 degrees it points to
        // -30 degrees, and the plane holds the 60 degree direction. It is the same at each point
        // of the trace, bends or not.
        direction.rotateBy(fixedAngle - kHalfPi, normal);
    } else if (getTangentOnPolyline(polyline, point, distance, &direction, /*passOn=*/0) !=
               Acad::eOk) {
        return Acad::eInvalidInput;
    }
    if (direction.isZeroLength())
        return Acad::eInvalidInput;
    direction.normalize();
    AcGePlane pathPlane;
    if (getPathPlane(&pathPlane) != Acad::eOk)
        return Acad::eInvalidInput;
    AcGeLine3d line;
    if (!AcGePlane(point, direction).intersectWith(pathPlane, line))
        return Acad::eInvalidInput;
    AcGePoint3d crossing;
    // A line can meet an arc of the path twice; the crossing nearer to the trace's point is the
    // one on its side.
    if (!crossingNearer(line, *path, point, &crossing))
        return Acad::eInvalidInput;
    if (path->getDistAtPoint(crossing, *pathDistance) != Acad::eOk)
        return Acad::eInvalidInput;
    return Acad::eOk;
}

// Tries each point against each segment and keeps the smallest distance found. The bar direction
// depends on the segment, so a point can give a different crossing for each.
Acad::ErrorStatus OmRcBarRowReference::findSplitNearPoints(const AcGePoint3dArray& points,
                                                           const AcGeVector3d& viewDirection,
                                                           const AcGePoint3d&,
                                                           AcGePoint3d* cutPoint,
                                                           double* distance) {
    if (path == nullptr || path->numVerts() < 2)
        return Acad::eInvalidInput;
    const double pathLength = getPathLength();
    AcGePlane pathPlane;
    if (getPathPlane(&pathPlane) != Acad::eOk)
        return Acad::eInvalidInput;
    double best = DBL_MAX;
    for (unsigned int i = 0; i + 1 < path->numVerts(); ++i)
        for (const AcGePoint3d& point : points)
            crossingOnPathSegment(i, point, viewDirection, pathPlane, pathLength, &best);
    // A crossing at an end of the path never counts here.
    return answerCut(*path, pathLength, best, /*endsRefused=*/false, cutPoint, distance);
}

// Takes the bar direction that belongs to this segment, lays a plane through the point along that
// direction and the view, and finds where it meets the path. The result counts only if it lies on
// this same segment, inside the path's ends and before the best so far.
void OmRcBarRowReference::crossingOnPathSegment(unsigned int segment, const AcGePoint3d& point,
                                                const AcGeVector3d& viewDirection,
                                                const AcGePlane& pathPlane, double pathLength,
                                                double* best) {
    const bool alongNormal = viewDirection.isParallelTo(normal);
    const auto firstBarDirection = [&](AcGeVector3d* direction) {
        getProjectedDirection(viewDirection, direction, /*barIndex=*/0);
    };
    AcGeVector3d direction;
    switch (path->segType(segment)) {
    case AcDbPolyline::kLine:
        // Seen along the normal, bars that do not follow the path share the first bar's direction.
        // Otherwise a bar is taken as square to the segment within the view.
        if (alongNormal && classify(kAngleRule) != kFollowingAngle) {
            firstBarDirection(&direction);
        } else {
            AcGeLineSeg3d line;
            if (path->getLineSegAt(segment, line) != Acad::eOk)
                return;
            direction = (line.endPoint() - line.startPoint()).rotateBy(kHalfPi, viewDirection);
        }
        break;
    case AcDbPolyline::kArc: {
        AcGeCircArc3d arc;
        if (path->getArcSegAt(segment, arc) != Acad::eOk)
            return;
        if (!alongNormal) {
            AcGePoint3d start;
            AcGePoint3d end;
            path->getPointAt(segment, start);
            path->getPointAt((segment + 1) % path->numVerts(), end);
            // Seen from another side, the arc's chord stands in for it, treated like a straight
            // segment.
            direction = (end - start).rotateBy(kHalfPi, viewDirection);
        } else if (classify(kAngleRule) == kFollowingAngle) {
            // A bar that follows the arc lies on a radius, so its line runs through the centre and
            // the point. Which way it points does not matter, as only the plane it spans is used.
            direction = point - arc.center();
        } else {
            firstBarDirection(&direction);
        }
        break;
    }
    default:
        return;
    }
    // For a bar along (0, 1, 0) seen along (0, 0, 1) this gives (-1, 0, 0); through a point at x =
    // 250 the plane is x = 250, and a path running along x from 0 is met at distance 250. The
    // length falls to zero when the view looks along the bar or no direction was found.
    const AcGeVector3d barNormal = (-direction).crossProduct(viewDirection);
    if (barNormal.length() <= kEndTolerance)
        return;
    AcGeLine3d line;
    if (!AcGePlane(point, barNormal).intersectWith(pathPlane, line))
        return;
    AcGePoint3d crossing;
    AcGePoint3d unused;
    if (!intersectLinePolyline(line, *path, &crossing, &unused, /*count=*/nullptr))
        return;
    // The segment test works in the path's own plane coordinates, so the world point is
    // transformed first and its height dropped. Without the test, a crossing on another segment
    // would count with this segment's bar direction.
    const AcGePoint3d local = AcGeMatrix3d::worldToPlane(path->normal()) * crossing;
    double param = 0.0;
    if (!path->onSegAt(segment, AcGePoint2d(local.x, local.y), param))
        return;
    double along = 0.0;
    if (path->getDistAtPoint(crossing, along) != Acad::eOk || atPathEnd(along, pathLength))
        return;
    if (along < *best)
        *best = along;
}
