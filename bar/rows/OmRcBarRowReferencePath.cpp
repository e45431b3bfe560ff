// The row's path: built from points and bulges, replaced, extended, joined,
// reversed, trimmed, copied, transformed and moved, and its plane and
// direction at a point. Every new path goes through buildPath, which also
// sets the row's normal and reference direction.
#include "bar/rows/OmRcBarRowReference.h"

#include "core/AngleUtilities.h"
#include "core/PointsAndBulges.h"
#include "core/PolylineIntersections.h"
#include "core/PolylineOffsetting.h"
#include "core/PolylineSplitting.h"

#include "host/db/AcDbDeepCloneFiler.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeLineSeg3d.h"
#include "host/ge/AcGePlane.h"

#include <cmath>

namespace {

/// The path's vertices and bulges, the closing vertex again when closed.
void pointsAndBulgesOf(const AcDbPolyline& polyline, AcGePoint3dArray* points,
                       AcGeDoubleArray* bulges) {
    polylineToPointsAndBulges(polyline, points, bulges);
    // A closed polyline holds no end vertex for its closing segment, so the first point is
    // repeated: a closed square of 4 vertices gives 5 points. The extra bulge of 0.0 keeps both
    // lists equally long.
    if (polyline.isClosed() && !points->isEmpty()) {
        points->append(points->first());
        bulges->append(0.0);
    }
}

} // namespace

// The new polyline is finished before any member changes, so callers may pass the row's own normal
// and referenceDirection. Path, normal and reference direction are then replaced together and stay
// consistent with each other.
Acad::ErrorStatus OmRcBarRowReference::buildPath(const AcGePoint3dArray& points,
                                                 const AcGeDoubleArray& bulges,
                                                 const AcGeVector3d& reference,
                                                 const AcGeVector3d& axis) {
    auto built = std::make_unique<AcDbPolyline>(static_cast<unsigned int>(points.length()));
    const AcGeMatrix3d toPlane = AcGeMatrix3d::worldToPlane(axis);
    double elevation = 0.0;
    for (int i = 0; i < points.length(); ++i) {
        const AcGePoint3d local = toPlane * points[i];
        // The polyline stores flat points and one elevation, so the first point fixes the height
        // and the others are flattened onto it. With a Z axis, (0,0,5) and (10,0,7) give elevation
        // 5, and the second vertex ends up at (10,0,5).
        if (i == 0)
            elevation = local.z;
        built->addVertexAt(built->numVerts(), AcGePoint2d(local.x, local.y),
                           i < bulges.length() ? bulges[i] : 0.0);
    }
    built->setVisibility(AcDb::kInvisible);
    built->setLayer(layerId(), Adesk::kFalse, false);
    built->setLinetype(linetypeId(), Adesk::kFalse);
    built->setElevation(elevation);
    built->setNormal(axis);
    // The assignment destroys the previous polyline. A raw pointer taken earlier from getPath()
    // must not be used after this.
    path = std::move(built);
    normal = axis;
    referenceDirection = reference;
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarRowReference::setPathFromPolyline(const AcDbPolyline* polyline,
                                                           const AcGeVector3d* reference,
                                                           const AcGeVector3d* axis) {
    if (polyline == nullptr)
        return Acad::eNoList;
    // The vertices are copied out before buildPath replaces the path, so the polyline passed in is
    // not read again once the old path is gone.
    AcGePoint3dArray points;
    AcGeDoubleArray bulges;
    polylineToPointsAndBulges(*polyline, &points, &bulges);
    // A null reference or axis keeps the row's current one.
    const AcGeVector3d useReference = reference != nullptr ? *reference : referenceDirection;
    const AcGeVector3d useNormal = axis != nullptr ? *axis : normal;
    return buildPath(points, bulges, useReference, useNormal);
}

// The copy goes through an in-memory filer: the path writes its data out and a new polyline reads
// it back. The caller owns the new polyline, and has to delete it even when the final read reports
// an error, since it is handed over before that read.
Acad::ErrorStatus OmRcBarRowReference::copyPath(AcDbPolyline** copy) const {
    if (path == nullptr)
        return Acad::eNoList;
    AcDbDeepCloneFiler filer;
    path->dwgOut(&filer);
    // Writing leaves the filer at its end, so it is rewound before the copy reads from it.
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    *copy = new AcDbPolyline(path->numVerts());
    return (*copy)->dwgIn(&filer);
}

// Joins the polyline to the end of the path, which is expected to be where the polyline starts.
// A-B-C followed by C-D becomes A-B-C-D, and without a path the polyline alone becomes the path.
// The polyline must not be null.
Acad::ErrorStatus OmRcBarRowReference::appendPath(const AcDbPolyline* polyline) {
    AcGePoint3dArray points;
    AcGeDoubleArray bulges;
    if (path != nullptr) {
        pointsAndBulgesOf(*path, &points, &bulges);
        if (!points.isEmpty()) {
            // The shared vertex would otherwise appear twice. The bulge of the old last segment
            // sits on the vertex before it, so that segment keeps its shape.
            points.removeLast();
            bulges.removeLast();
        }
    }
    pointsAndBulgesOf(*polyline, &points, &bulges);
    return buildPath(points, bulges, referenceDirection, normal);
}

Acad::ErrorStatus OmRcBarRowReference::reversePath() {
    if (path == nullptr)
        return Acad::eNoList;
    AcGePoint3dArray points;
    AcGeDoubleArray bulges;
    pointsAndBulgesOf(*path, &points, &bulges);
    points.reverse();
    bulges.reverse();
    // A bulge belongs to the vertex where its segment starts, so after reversal each one sits one
    // place too late. For A, B, C with bulges 0.5, 0, 0 the reversed list is 0, 0, 0.5; dropping
    // the first and appending 0 gives 0, 0.5, 0, which puts the arc on the segment from B to A.
    if (!bulges.isEmpty())
        bulges.removeFirst();
    bulges.append(0.0);
    // An arc travelled the other way bends to the opposite side, so the sign changes while the
    // normal stays the same.
    for (double& bulge : bulges)
        bulge = -bulge;
    return buildPath(points, bulges, referenceDirection, normal);
}

Acad::ErrorStatus OmRcBarRowReference::getPathPlane(AcGePlane* plane) const {
    if (path == nullptr)
        return Acad::eNoList;
    AcDb::Planarity planarity = AcDb::kNonPlanar;
    const Acad::ErrorStatus es = path->getPlane(*plane, planarity);
    // A straight path is reported as linear; the plane given is still the
    // path's own, that of its normal.
    if (planarity == AcDb::kNonPlanar)
        return Acad::eNotPlanar;
    return es;
}

/// The shared part of setPathPoints and extendPathPoints: `keep` vertices
/// of the path stay, and the points follow from its old last vertex.
static Acad::ErrorStatus replacePathTail(OmRcBarRowReference* row, const AcGePoint3dArray& given,
                                         bool dropAll, AcGeVector3d* axis) {
    AcDbPolyline* path = row->getPath();
    // Two points are the minimum because the direction of the first new segment is taken from
    // them. A path must already exist, since its last vertex anchors the result.
    if (path == nullptr || given.length() < 2)
        return Acad::eInvalidInput;
    AcGePoint3dArray points;
    AcGeDoubleArray bulges;
    pointsAndBulgesOf(*path, &points, &bulges);
    if (points.isEmpty())
        return Acad::eInvalidInput;
    // Subtracting this shift puts given[0] on the old last vertex. With that vertex at (10,0) and
    // given points (12,1) and (12,6), the shift is (2,1) and the new points are (10,0) and (10,5).
    // This holds even when all the old vertices are dropped.
    const AcGeVector3d shift = given[0] - points.last();
    AcGePlane plane;
    if (Acad::ErrorStatus es = row->getPathPlane(&plane); es != Acad::eOk)
        return es;
    const AcGeVector3d step = given[1] - given[0];
    // A path of two vertices is one segment and lies in many planes, so a step that leaves the
    // current plane may choose a new one. For a path along X with a Z normal and a step along Z,
    // back is (-1,0,0), ahead is (0,0,1) and the new axis is (0,1,0). Longer paths keep their
    // axis.
    if (std::fabs(step.normal().dotProduct(plane.normal())) > 1e-10 && path->numVerts() == 2) {
        const AcGeVector3d back = (points[points.length() - 2] - points.last()).normal();
        const AcGeVector3d ahead = step.normal();
        // Parallel vectors have a zero cross product, which gives no axis, so the old one stays.
        if (!back.isParallelTo(ahead))
            *axis = back.crossProduct(ahead).normal();
    }
    if (dropAll) {
        points.setLogicalLength(0);
        bulges.setLogicalLength(0);
    } else {
        // The first given point lands on this vertex and takes its place.
        points.removeLast();
        bulges.removeLast();
    }
    for (const AcGePoint3d& point : given) {
        points.append(point - shift);
        bulges.append(0.0);
    }
    return row->buildPath(points, bulges, row->getReferenceDirection(), *axis);
}

Acad::ErrorStatus OmRcBarRowReference::setPathPoints(const AcGePoint3dArray& points) {
    assertWriteEnabled();
    // Working on a copy leaves the row's normal untouched if the points are refused; buildPath
    // stores the axis only when the new path is ready.
    AcGeVector3d axis = normal;
    return replacePathTail(this, points, /*dropAll=*/true, &axis);
}

// Keeps the existing vertices and continues from the last one, where setPathPoints discards them
// and starts anew from that same spot.
Acad::ErrorStatus OmRcBarRowReference::extendPathPoints(const AcGePoint3dArray& points) {
    assertWriteEnabled();
    AcGeVector3d axis = normal;
    return replacePathTail(this, points, /*dropAll=*/false, &axis);
}

// Turns the end offset into real geometry by cutting the path short. With a row length of 100 and
// an end offset of 15, the cut lies 85 along the path.
Acad::ErrorStatus OmRcBarRowReference::trimPathEnd() {
    assertWriteEnabled();
    if (endOffset == 0.0)
        return Acad::eOk;
    if (path == nullptr || path->numVerts() < 2)
        return Acad::eInvalidInput;
    AcGePoint3d cut;
    if (Acad::ErrorStatus es = path->getPointAtDist(rowLength - endOffset, cut); es != Acad::eOk)
        return es;
    // The trimming function takes the pointer by address and may exchange the polyline, so
    // ownership is given up for the call. It is taken back before the status is checked, which
    // keeps the path owned on failure too.
    AcDbPolyline* trimmed = path.release();
    const Acad::ErrorStatus es = trimPolylineAtPoint(cut, &trimmed, /*keepFirst=*/true);
    path.reset(trimmed);
    if (es != Acad::eOk)
        return es;
    // The offset is now part of the path and would count twice if it stayed. After a failed trim
    // it is kept.
    endOffset = 0.0;
    return Acad::eOk;
}

// The row is reversed so that its start can be trimmed as an end, then reversed back. The second
// reversal also runs after a failed trim, so the row keeps its direction.
Acad::ErrorStatus OmRcBarRowReference::trimPathStart() {
    reverseRow();
    const Acad::ErrorStatus es = trimPathEnd();
    reverseRow();
    return es;
}

void OmRcBarRowReference::setPathEndFromStart(const AcGeVector3d& vector) {
    if (path == nullptr || path->numVerts() < 1)
        return;
    AcGePoint2d first;
    path->getPointAt(/*index=*/0, first);
    // The vertices are stored in plane coordinates, so the vector is converted first. Its
    // component along the normal is dropped, and the vertices between the first and the last stay
    // where they are.
    const AcGeVector3d local = AcGeMatrix3d::worldToPlane(normal) * vector;
    path->setPointAt(path->numVerts() - 1, first + AcGeVector2d(local.x, local.y));
}

// Only the polyline is transformed; normal and referenceDirection stay as they are, which suits
// the translations passed in by translate. Notification needs both success and a nonzero notify.
Acad::ErrorStatus OmRcBarRowReference::transformPath(const AcGeMatrix3d& xform, int notify) {
    assertWriteEnabled();
    if (path == nullptr)
        return Acad::eProductRefused;
    const Acad::ErrorStatus es = path->transformBy(xform);
    if (es == Acad::eOk && notify != 0)
        notifyModified(/*source=*/nullptr, /*toCuts=*/false);
    return es;
}

Acad::ErrorStatus OmRcBarRowReference::translate(const AcGeVector3d& vector, int notify, int) {
    if (vector.length() == 0.0)
        return Acad::eOk;
    return transformPath(AcGeMatrix3d::translation(vector), notify);
}

Acad::ErrorStatus OmRcBarRowReference::getPathTangentAt(const AcGePoint3d& point,
                                                        AcGeVector3d* direction) const {
    if (path == nullptr)
        return Acad::eNoMatchingSegment;
    // onSegAt tests a point in the path's own plane coordinates, so a point above or below the
    // plane is judged by its projection.
    const AcGePoint3d local = AcGeMatrix3d::worldToPlane(path->normal()) * point;
    const AcGePoint2d flat(local.x, local.y);
    // The first segment that contains the point decides. At the corner of (0,0), (10,0), (10,10)
    // the answer is the direction of the earlier segment, (1,0,0).
    for (unsigned int i = 0; i < path->numVerts(); ++i) {
        double param = 0.0;
        if (!path->onSegAt(i, flat, param))
            continue;
        switch (path->segType(i)) {
        case AcDbPolyline::kLine: {
            AcGeLineSeg3d line;
            path->getLineSegAt(i, line);
            *direction = (line.endPoint() - line.startPoint()).normal();
            return Acad::eOk;
        }
        case AcDbPolyline::kArc: {
            AcGeCircArc3d arc;
            AcGeLine3d tangent;
            path->getArcSegAt(i, arc);
            // The given point may lie off the arc, for instance above its plane, so the tangent is
            // taken at the nearest point on it.
            arc.tangent(arc.closestPointTo(point), tangent);
            *direction = tangent.direction().rotateBy(kPi, path->normal()).normal();
            return Acad::eOk;
        }
        default:
            return Acad::eNoMatchingSegment;
        }
    }
    return Acad::eNoMatchingSegment;
}

// Splits the move in two: the part within the path's plane shifts the path to a parallel through
// the moved start and respaces the bars, and the rest translates the result. A path of two
// vertices is simply moved as a whole.
Acad::ErrorStatus OmRcBarRowReference::moveStartAlongPath(const AcGeVector3d& vector, int notify,
                                                          int flag) {
    assertWriteEnabled();
    if (vector.length() == 0.0)
        return Acad::eOk;
    if (path == nullptr)
        return Acad::eInvalidInput;
    if (path->numVerts() == 2)
        return translate(vector, notify, flag);
    AcGePoint3d first;
    path->getPointAt(/*index=*/0, first);
    AcGePlane plane;
    if (Acad::ErrorStatus es = getPathPlane(&plane); es != Acad::eOk)
        return es;
    const AcGePoint3d moved = first + vector;
    const AcGePoint3d inPlane = plane.closestPointTo(moved);
    // For a path in z = 0 that starts at the origin, a vector of (3,4,5) gives inPlane (3,4,0) and
    // outOfPlane (0,0,5), leaving (3,4,0) for the respacing.
    const AcGeVector3d outOfPlane = moved - inPlane;
    AcDbPolyline* parallel = nullptr;
    if (Acad::ErrorStatus es = offsetPolylineToPoint(path.get(), first, inPlane, &parallel,
                                                     /*length=*/nullptr, /*sameCount=*/false);
        es != Acad::eOk)
        return es;
    // The parallel polyline is owned from here on, so the early return below frees it.
    std::unique_ptr<AcDbPolyline> kept(parallel);
    // Respacing has to come before the path is replaced, because it measures where the bars of the
    // old path meet the new one. If it fails, the old path is still in place.
    if (Acad::ErrorStatus es = respaceAlongPolyline(kept.get(), vector - outOfPlane);
        es != Acad::eOk)
        return es;
    setPathFromPolyline(kept.get());
    return translate(outOfPlane, notify, flag);
}

// Finds where each bar's own plane crosses the new polyline and turns the distances between the
// crossings into spacings. A bar without a crossing is skipped, so the next spacing spans the gap
// it leaves.
Acad::ErrorStatus OmRcBarRowReference::respaceAlongPolyline(const AcDbPolyline* polyline,
                                                            const AcGeVector3d& move) {
    AcGePoint3dArray positions;
    AcGeVector3dArray directions;
    if (Acad::ErrorStatus es = getBarPositions(&positions, &directions, /*firstOnly=*/0);
        es != Acad::eOk)
        return es;
    if (positions.isEmpty())
        return Acad::eInvalidInput;
    const AcGePlane pathPlane(positions[0], normal);
    const double reach = move.length();
    AcGeDoubleArray recorded;
    double sum = 0.0;
    for (int i = 0; i < positions.length(); ++i) {
        AcGeMatrix3d placement;
        AcGeVector3d z;
        if (getBarPlacement(i, &placement, /*origin=*/nullptr, /*xAxis=*/nullptr, /*yAxis=*/nullptr,
                            &z) != Acad::eOk)
            continue;
        AcGeLine3d line;
        if (!AcGePlane(positions[i], z).intersectWith(pathPlane, line))
            continue;
        const AcGeVector3d along = line.direction().normal();
        // The new path may lie on either side of the bar, so the search line runs both ways, as
        // far as the length of the move.
        const AcGeLineSeg3d reachLine(positions[i] - along * reach, positions[i] + along * reach);
        AcGePoint3d crossing;
        AcGePoint3d second;
        if (!intersectLinePolyline(reachLine, *polyline, &crossing, &second, /*count=*/nullptr))
            continue;
        double param = 0.0;
        double distance = 0.0;
        if (polyline->getParamAtPoint(crossing, param) != Acad::eOk ||
            polyline->getDistAtParam(param, distance) != Acad::eOk)
            continue;
        // The first bar's crossing counts even at distance 0, so the value
        // dropped below is always the first bar's.
        if (distance - sum > 0.0 || recorded.isEmpty()) {
            // Distances are measured from the polyline's start and stored as differences.
            // Crossings at 0, 200 and 450 are recorded as 0, 200 and 250. A crossing no farther
            // along than the last recorded one is ignored, so no zero or negative spacing arises.
            recorded.append(distance - sum);
            sum = distance;
        }
    }
    // The old spacings are cleared only now, because the bar positions and placements above were
    // still being read from the row.
    spacings.reset();
    const double one = 1.0;
    // The first value is the distance from the path's start to the first bar, not a gap between
    // bars, so the loop begins at 1.
    for (int i = 1; i < recorded.length(); ++i)
        addSpacing(&one, &recorded[i]);
    return Acad::eOk;
}
