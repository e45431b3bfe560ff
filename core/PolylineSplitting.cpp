// Polyline splitting and trimming.
//
// A planar polyline is scanned in its ECS and its parts are handed on as
// world points with bulges, so that pointArrayToPolyline builds them in the
// plane the caller names. A cut arc is rebuilt from its start tangent: the
// first sub-arc keeps the arc's tangent at its start, the second starts with
// the first one's tangent at the cut, so both stay on the arc's circle.
#include "core/PolylineSplitting.h"

#include "core/AngleUtilities.h"
#include "core/PolylineUtilities.h"

#include "host/db/AcDb3dPolyline.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/CoordinateConversions.h"
#include "host/ge/AcGeLineSeg3d.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGeVector2d.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

/// The host's quarter turn: the angle from the X axis to the Y axis.
double quarterTurn() {
    return AcGeVector2d::kXAxis.angleTo(AcGeVector2d::kYAxis);
}

/// The plane vector from `from` to `to` (x and y only).
AcGeVector2d planar(const AcGePoint3d& from, const AcGePoint3d& to) {
    return {to.x - from.x, to.y - from.y};
}

/// The angle of the plane vector from `from` to `to`, in [0, 2π).
double angleFrom(const AcGePoint3d& from, const AcGePoint3d& to) {
    return planar(from, to).angle();
}

AcGePoint3d planePoint(const AcGePoint2d& point) {
    return {point.x, point.y, 0.0};
}

/// Points and bulges of one part, as pointArrayToPolyline takes them.
struct Part {
    AcGePoint3dArray points;
    AcGeDoubleArray bulges;

    void add(const AcGePoint3d& point, double bulge) {
        points.append(point);
        bulges.append(bulge);
    }

    /// The same path from its end back to its start, bending the same way.
    void reverse() {
        points.reverse();
        bulges.reverse();
        bulges.removeFirst();
        bulges.append(0.0);
        for (double& bulge : bulges)
            bulge = -bulge;
    }
};

/// The two parts of a scanned polyline.
struct Scan {
    Part first;
    Part second;
};

/// Scans `polyline` for `point`: the parts up to and from the first vertex
/// equal to it or the first segment it lies on. eInvalidInput for the last
/// vertex of an open polyline or a point on no segment of a closed one.
Acad::ErrorStatus scanForPoint(const AcGePoint3d& point, const AcDbPolyline& polyline, Scan* scan) {
    const AcGeVector3d normal = polyline.normal();
    AcGePoint3d ecs;
    if (!worldToEcs(point, normal, &ecs))
        return Acad::eInvalidInput;
    const AcGePoint2d cut(ecs.x, ecs.y);
    const AcGePoint3d cutWorld =
        AcGeMatrix3d::planeToWorld(normal) * AcGePoint3d(cut.x, cut.y, polyline.elevation());
    const unsigned int count = polyline.numVerts();
    const bool closed = polyline.isClosed();

    // Cutting an open polyline at its end leaves nothing to cut off; the
    // segment that ends there would otherwise take the point first.
    AcGePoint2d lastVertex;
    if (!closed && polyline.getPointAt(count - 1, lastVertex) == Acad::eOk &&
        lastVertex.isEqualTo(cut))
        return Acad::eInvalidInput;

    bool stopped = false;
    unsigned int stop = 0;
    for (unsigned int i = 0; i < count && !stopped; ++i) {
        AcGePoint2d vertex;
        AcGePoint3d vertexWorld;
        double bulge = 0.0;
        polyline.getPointAt(i, vertex);
        polyline.getPointAt(i, vertexWorld);
        polyline.getBulgeAt(i, bulge);
        if (vertex.isEqualTo(cut)) {
            scan->second.add(vertexWorld, bulge);
            stopped = true;
            stop = i;
            break;
        }
        scan->first.add(vertexWorld, bulge);
        double param = 0.0;
        if (!polyline.onSegAt(i, cut, param))
            continue;
        stopped = true;
        stop = i;
        AcGePoint2d next;
        polyline.getPointAt((i + 1) % count, next);
        // A cut at the segment's end vertex leaves that vertex, with its own
        // bulge, to start the second part.
        if (next.isEqualTo(cut)) {
            scan->first.add(cutWorld, /*bulge=*/0.0);
            break;
        }
        if (polyline.segType(i) != AcDbPolyline::kArc) {
            scan->first.add(cutWorld, /*bulge=*/0.0);
            scan->second.add(cutWorld, /*bulge=*/0.0);
            break;
        }
        const AcGePoint3d a = planePoint(vertex);
        const AcGePoint3d b = planePoint(next);
        const AcGePoint3d x = planePoint(cut);
        AcGePoint3d centre;
        double firstBulge = 0.0;
        bulgeFromTangent(a, x, tangentAngleOfBulge(a, b, bulge, /*whichEnd=*/1, &centre),
                         &firstBulge);
        scan->first.bulges.last() = firstBulge;
        scan->first.add(cutWorld, /*bulge=*/0.0);
        double atCut = tangentAngleOfBulge(x, a, -firstBulge, /*whichEnd=*/1, &centre) + kHalfTurn;
        normalizeAngle(&atCut);
        double secondBulge = 0.0;
        bulgeFromTangent(x, b, atCut, &secondBulge);
        scan->second.add(cutWorld, secondBulge);
    }
    if (closed && !stopped)
        return Acad::eInvalidInput;
    if (stopped) {
        for (unsigned int j = stop + 1; j < count; ++j) {
            AcGePoint3d vertexWorld;
            double bulge = 0.0;
            polyline.getPointAt(j, vertexWorld);
            polyline.getBulgeAt(j, bulge);
            scan->second.add(vertexWorld, bulge);
        }
    }
    return Acad::eOk;
}

/// A new polyline of the part in the plane of `normal`, or null when it has
/// no length.
Acad::ErrorStatus buildPart(const Part& part, const AcGeVector3d& normal,
                            std::unique_ptr<AcDbPolyline>* built) {
    AcDbPolyline* made = nullptr;
    if (Acad::ErrorStatus es = pointArrayToPolyline(part.points, &part.bulges, normal, &made);
        es != Acad::eOk)
        return es;
    built->reset(made);
    double length = 0.0;
    polylineLength(made, &length);
    if (length == 0.0)
        built->reset();
    return Acad::eOk;
}

/// A new simple 3D polyline through the points, or null for fewer than two
/// points or no length.
std::unique_ptr<AcDb3dPolyline> polyline3dOf(const AcGePoint3dArray& points) {
    if (points.length() < 2)
        return nullptr;
    auto polyline = std::make_unique<AcDb3dPolyline>(AcDb::k3dSimplePoly, points, Adesk::kFalse);
    double length = 0.0;
    polyline3dLength(polyline.get(), &length);
    return length == 0.0 ? nullptr : std::move(polyline);
}

} // namespace

void normalizeAngle(double* angle) {
    if (*angle >= kFullTurn14Places)
        *angle -= kFullTurn14Places;
    else if (*angle < 0.0)
        *angle += kFullTurn14Places;
}

double tangentAngleOfBulge(const AcGePoint3d& start, const AcGePoint3d& end, double bulge,
                           int whichEnd, AcGePoint3d* centre) {
    if (bulge == 0.0)
        return angleFrom(start, end);
    const double half = planar(start, end).length() / 2.0;
    const double radius = (half * bulge + half / bulge) / 2.0;
    const AcGeVector2d across = planar(end, start).normal().perpVector();
    const AcGeVector2d toCentre = across * (half * bulge - radius);
    *centre = AcGePoint3d((start.x + end.x) / 2.0 + toCentre.x,
                          (start.y + end.y) / 2.0 + toCentre.y, start.z);
    double angle = angleFrom(*centre, whichEnd == 1 ? start : end);
    if (bulge > 0.0) {
        angle += quarterTurn();
        if (angle > kFullTurn14Places)
            angle -= kFullTurn14Places;
    } else {
        angle -= quarterTurn();
        if (angle < 0.0)
            angle += kFullTurn14Places;
    }
    return angle;
}

void bulgeFromTangent(const AcGePoint3d& start, const AcGePoint3d& end, double startTangent,
                      double* bulge) {
    const AcGePoint3d middle((start.x + end.x) / 2.0, (start.y + end.y) / 2.0, start.z);
    const AcGeVector2d bisector = planar(start, end).perpVector();
    const double towardsCentre = startTangent + quarterTurn();
    const AcGeVector2d radial(std::cos(towardsCentre), std::sin(towardsCentre));
    const double cross = bisector.crossProduct(radial);
    // A tangent along the chord belongs to no circle through both points:
    // the segment is straight.
    if (std::fabs(cross) <= 1e-12 * bisector.length()) {
        *bulge = 0.0;
        return;
    }
    const double along = planar(middle, start).crossProduct(radial) / cross;
    const AcGePoint3d centre(middle.x + bisector.x * along, middle.y + bisector.y * along, start.z);
    bulgeFromCentre(start, end, centre, startTangent, bulge, /*worldToUcs=*/false);
}

void bulgeFromCentre(const AcGePoint3d& start, const AcGePoint3d& end, const AcGePoint3d& centre,
                     double startTangent, double* bulge, bool worldToUcs) {
    AcGePoint3d a = start, e = end, c = centre;
    if (worldToUcs) {
        for (AcGePoint3d* point : {&a, &e, &c}) {
            const ads_point world = {point->x, point->y, point->z};
            ads_point ucs = {};
            if (acdbWcs2Ucs(world, ucs, false) == RTNORM)
                *point = AcGePoint3d(ucs[0], ucs[1], ucs[2]);
        }
    }
    const double difference = angleFrom(c, e) - angleFrom(c, a);
    double turn = startTangent - angleFrom(a, c);
    normalizeAngle(&turn);
    double sweep = 0.0;
    if (turn < kHalfTurn)
        sweep = difference < 0.0 ? difference : -(kFullTurn14Places - std::fabs(difference));
    else
        sweep = difference > 0.0 ? difference : kFullTurn14Places - std::fabs(difference);
    *bulge = std::sin(sweep / 4.0) / std::cos(sweep / 4.0);
}

Acad::ErrorStatus splitPolylineAtPoint(const AcGePoint3d& point, const AcDbPolyline* polyline,
                                       AcDbPolyline** first, AcDbPolyline** second,
                                       const AcGeVector3d& normal, bool reverseFirst) {
    *first = nullptr;
    *second = nullptr;
    if (polyline == nullptr)
        return Acad::eProductRefused;
    Scan scan;
    if (Acad::ErrorStatus es = scanForPoint(point, *polyline, &scan); es != Acad::eOk)
        return es;
    std::unique_ptr<AcDbPolyline> firstPart;
    std::unique_ptr<AcDbPolyline> secondPart;
    if (scan.first.points.length() > 0) {
        if (reverseFirst)
            scan.first.reverse();
        if (Acad::ErrorStatus es = buildPart(scan.first, normal, &firstPart); es != Acad::eOk)
            return es;
    }
    if (scan.second.points.length() > 0) {
        if (Acad::ErrorStatus es = buildPart(scan.second, normal, &secondPart); es != Acad::eOk)
            return es;
    }
    *first = firstPart.release();
    *second = secondPart.release();
    return Acad::eOk;
}

Acad::ErrorStatus trimPolylineAtPoint(const AcGePoint3d& point, AcDbPolyline** polyline,
                                      bool keepFirst) {
    if (polyline == nullptr || *polyline == nullptr)
        return Acad::eProductRefused;
    Scan scan;
    if (Acad::ErrorStatus es = scanForPoint(point, **polyline, &scan); es != Acad::eOk)
        return es;
    const Part& kept = keepFirst ? scan.first : scan.second;
    if (kept.points.length() < 2)
        return Acad::eProductRefused;
    std::unique_ptr<AcDbPolyline> built;
    if (Acad::ErrorStatus es = buildPart(kept, (*polyline)->normal(), &built); es != Acad::eOk)
        return es;
    if (built == nullptr)
        return Acad::eProductRefused;
    delete *polyline;
    *polyline = built.release();
    return Acad::eOk;
}

Acad::ErrorStatus split3dPolylineAtPoint(const AcGePoint3d& point, const AcDb3dPolyline* polyline,
                                         AcDb3dPolyline** first, AcDb3dPolyline** second,
                                         bool reverseFirst) {
    *first = nullptr;
    *second = nullptr;
    if (polyline == nullptr)
        return Acad::eProductRefused;
    AcGePoint3dArray points;
    get3dPolylinePoints(polyline, &points);
    const int count = points.length();

    AcGePoint3dArray firstPoints;
    AcGePoint3dArray secondPoints;
    int stop = -1;
    for (int i = 0; i + 1 < count && stop < 0; ++i) {
        if (points[i].isEqualTo(point)) {
            secondPoints.append(point);
            stop = i;
            break;
        }
        firstPoints.append(points[i]);
        if (!AcGeLineSeg3d(points[i], points[i + 1]).isOn(point))
            continue;
        firstPoints.append(point);
        // At the segment's end the next point itself starts the second part.
        if (!points[i + 1].isEqualTo(point))
            secondPoints.append(point);
        stop = i;
    }
    if (stop >= 0) {
        for (int j = stop + 1; j < count; ++j)
            secondPoints.append(points[j]);
    } else if (count > 0) {
        // A point on no segment leaves the whole polyline, last point included.
        firstPoints.append(points.last());
    }
    if (reverseFirst)
        firstPoints.reverse();
    *first = polyline3dOf(firstPoints).release();
    *second = polyline3dOf(secondPoints).release();
    return Acad::eOk;
}

Acad::ErrorStatus keepPieceWithPoint(const AcGePoint3d& splitPoint, const AcGePoint3d& keptPoint,
                                     AcDbCurve** curve) {
    if (curve == nullptr || *curve == nullptr)
        return Acad::eProductRefused;
    double param = 0.0;
    if (Acad::ErrorStatus es = (*curve)->getParamAtPoint(splitPoint, param); es != Acad::eOk)
        return es;
    AcGePoint3dArray at;
    at.append(splitPoint);
    AcDbVoidPtrArray found;
    const Acad::ErrorStatus split = (*curve)->getSplitCurves(at, found);
    std::vector<std::unique_ptr<AcDbCurve>> pieces;
    for (void* piece : found)
        pieces.emplace_back(static_cast<AcDbCurve*>(piece));
    if (split != Acad::eOk)
        return split;
    if (pieces.size() <= 1)
        return Acad::eOk;

    delete *curve;
    *curve = nullptr;
    Acad::ErrorStatus status = Acad::eOk;
    for (std::unique_ptr<AcDbCurve>& piece : pieces) {
        status = piece->getParamAtPoint(keptPoint, param);
        if (status == Acad::eOk) {
            *curve = piece.release();
            break;
        }
    }
    return status;
}
