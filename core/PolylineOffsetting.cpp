// Polyline offsetting.
//
// The side of a parallel is found by trying the first segment alone, since
// a row's picked point lies beside its path's first segment; the whole
// polyline is offset only once the side is known.
#include "core/PolylineOffsetting.h"

#include "core/ErrorReports.h"
#include "core/PolylineUtilities.h"

#include "host/db/AcDbPolyline.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeLineSeg3d.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePlane.h"

#include <cmath>
#include <memory>

namespace {

/// The bar library's source path, the caption of its error boxes.
constexpr const ACHAR* kBarLibrarySource = L"..\\..\\..\\..\\Concrete\\Bar\\Arx\\VXBarLibUtil";
/// Where the offsetting reports a copy it could not make.
constexpr int kCloneFailedLine = 545;
/// A target nearer than this to the base point, or to an end of the
/// parallel, counts as lying on it.
constexpr double kOnPointDistance = 0.01;

/// Takes the curves of the host's offset, deleting them when dropped.
struct OwnedCurves {
    AcDbVoidPtrArray curves;
    ~OwnedCurves() {
        for (void* curve : curves)
            delete static_cast<AcDbCurve*>(curve);
    }
};

/// Removes the last vertex of a closed polyline when it repeats the first.
void dropRepeatedLastVertex(AcDbPolyline* polyline) {
    const unsigned int count = polyline->numVerts();
    if (!polyline->isClosed() || count < 2)
        return;
    AcGePoint2d first, last;
    polyline->getPointAt(/*index=*/0, first);
    polyline->getPointAt(count - 1, last);
    if (last.isEqualTo(first))
        polyline->removeVertexAt(count - 1);
}

/// Opens a closed polyline where it starts: its first point becomes a new
/// last vertex, so the closing segment is kept.
void openAtStart(AcDbPolyline* polyline) {
    if (!polyline->isClosed())
        return;
    AcGePoint2d first;
    polyline->getPointAt(/*index=*/0, first);
    polyline->addVertexAt(polyline->numVerts(), first, /*bulge=*/0.0);
    polyline->setClosed(Adesk::kFalse);
}

/// The direction of travel of segment `index` at `point` on it: a line's
/// vector, an arc's tangent. False for a segment of another kind.
bool directionAt(const AcDbPolyline& polyline, unsigned int index, const AcGePoint3d& point,
                 AcGeVector3d* direction) {
    AcGeLineSeg3d segment;
    AcGeCircArc3d arc;
    AcGeLine3d tangent;
    switch (polyline.segType(index)) {
    case AcDbPolyline::kLine:
        if (polyline.getLineSegAt(index, segment) != Acad::eOk)
            return false;
        *direction = segment.endPoint() - segment.startPoint();
        return true;
    case AcDbPolyline::kArc:
        if (polyline.getArcSegAt(index, arc) != Acad::eOk || !arc.tangent(point, tangent))
            return false;
        *direction = tangent.direction();
        return true;
    default:
        return false;
    }
}

/// Where `line` crosses the line of segment `index`, or its arc's full
/// circle (the crossing nearer `near`).
bool crossingWith(const AcDbPolyline& polyline, unsigned int index, const AcGeLine3d& line,
                  const AcGePoint3d& near, AcGePoint3d* crossing) {
    AcGeLineSeg3d segment;
    AcGeCircArc3d arc;
    switch (polyline.segType(index)) {
    case AcDbPolyline::kLine:
        return polyline.getLineSegAt(index, segment) == Acad::eOk &&
               AcGeLine3d(segment.startPoint(), segment.endPoint()).intersectWith(line, *crossing);
    case AcDbPolyline::kArc: {
        if (polyline.getArcSegAt(index, arc) != Acad::eOk)
            return false;
        const AcGeCircArc3d circle(arc.center(), arc.normal(), arc.radius());
        int count = 0;
        AcGePoint3d first, second;
        if (!circle.intersectWith(line, count, first, second) || count == 0)
            return false;
        *crossing = count == 2 && second.distanceTo(near) < first.distanceTo(near) ? second : first;
        return true;
    }
    default:
        return false;
    }
}

/// Where the normal of `polyline` at its vertex `vertex`, taken from the
/// direction of its segment `baseSegment`, crosses segment `offsetSegment`
/// of `offset`.
bool normalCrossing(const AcDbPolyline& polyline, unsigned int vertex, unsigned int baseSegment,
                    const AcDbPolyline& offset, unsigned int offsetSegment, AcGePoint3d* crossing) {
    AcGePoint3d point;
    AcGeVector3d direction;
    if (polyline.getPointAt(vertex, point) != Acad::eOk ||
        !directionAt(polyline, baseSegment, point, &direction))
        return false;
    const double quarterTurn = AcGeVector3d::kXAxis.angleTo(AcGeVector3d::kYAxis);
    direction.rotateBy(quarterTurn, polyline.normal());
    return crossingWith(offset, offsetSegment, AcGeLine3d(point, direction), point, crossing);
}

} // namespace

Acad::ErrorStatus offsetPolyline(const AcDbPolyline* polyline, double distance,
                                 AcDbPolyline** offset, bool sameCount) {
    *offset = nullptr;
    if (polyline == nullptr)
        return Acad::eProductRefused;
    AcDbPolyline* made = nullptr;
    const AcGePoint3d origin = AcGePoint3d::kOrigin;
    if (Acad::ErrorStatus es =
            copyPolylineMoved(polyline, origin, origin, &made, /*length=*/nullptr);
        es != Acad::eOk)
        return es;
    std::unique_ptr<AcDbPolyline> copy(made);
    OwnedCurves found;
    if (Acad::ErrorStatus es = copy->getOffsetCurves(distance, found.curves); es != Acad::eOk)
        return es;
    copy.reset();
    if (found.curves.length() == 0)
        return Acad::eProductRefused;
    for (void*& curve : found.curves) {
        AcDbPolyline* candidate = AcDbPolyline::cast(static_cast<AcDbCurve*>(curve));
        if (candidate == nullptr)
            continue;
        candidate->setElevation(polyline->elevation());
        if (!sameCount || candidate->numVerts() == polyline->numVerts()) {
            *offset = candidate;
            curve = nullptr;
            return Acad::eOk;
        }
    }
    return Acad::eInvalidInput;
}

Acad::ErrorStatus offsetDistanceToPoint(const AcDbPolyline* polyline, const AcGePoint3d&,
                                        const AcGePoint3d& target, double* distance,
                                        bool sameCount) {
    if (polyline == nullptr)
        return Acad::eProductRefused;
    // A tenth of the distance; its size, since the distance may come negative.
    AcGeTol tol;
    tol.setEqualPoint(0.1 * std::fabs(*distance));

    AcGePoint3dArray points;
    AcGePoint3d point;
    for (unsigned int i = 0; i < 2; ++i) {
        if (polyline->getPointAt(i, point) != Acad::eOk)
            return Acad::eInvalidInput;
        points.append(point);
    }
    AcGeDoubleArray bulges;
    double bulge = 0.0;
    polyline->getBulgeAt(/*index=*/0, bulge);
    bulges.append(bulge);
    AcDbPolyline* made = nullptr;
    if (pointArrayToPolyline(points, &bulges, polyline->normal(), &made) != Acad::eOk)
        return Acad::eInvalidInput;
    const std::unique_ptr<AcDbPolyline> firstSegment(made);

    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt == 1)
            *distance = -*distance;
        AcDbPolyline* offset = nullptr;
        const Acad::ErrorStatus es =
            offsetPolyline(firstSegment.get(), *distance, &offset, sameCount);
        if (es == Acad::eProductRefused)
            continue;
        if (es != Acad::eOk)
            return es;
        const std::unique_ptr<AcDbPolyline> parallel(offset);
        AcGePoint3d nearest;
        if (parallel->getClosestPointTo(target, nearest, Adesk::kTrue) != Acad::eOk ||
            nearest.isEqualTo(target, tol))
            return Acad::eOk;
    }
    return Acad::eInvalidInput;
}

Acad::ErrorStatus joinOffsetEnds(const AcDbPolyline* polyline, AcDbPolyline* offset) {
    if (polyline == nullptr || offset == nullptr)
        return Acad::eProductRefused;
    const unsigned int count = polyline->numVerts();
    if (count < 2)
        return Acad::eInvalidInput;

    AcGePoint3d startCrossing;
    const bool startMet = normalCrossing(*polyline, /*vertex=*/0, /*baseSegment=*/0, *offset,
                                         /*offsetSegment=*/0, &startCrossing);
    openAtStart(offset);
    if (!startMet)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus es = offset->extend(Adesk::kTrue, startCrossing); es != Acad::eOk)
        return es;

    // The end is cut on the offset's own last segment, the one extend moves,
    // even when the offset has lost or gained vertices against the polyline.
    AcGePoint3d endCrossing;
    if (offset->numVerts() < 2 || !normalCrossing(*polyline, count - 1, count - 2, *offset,
                                                  offset->numVerts() - 2, &endCrossing))
        return Acad::eInvalidInput;
    return offset->extend(Adesk::kFalse, endCrossing);
}

Acad::ErrorStatus offsetPolylineToPoint(const AcDbPolyline* polyline, const AcGePoint3d& base,
                                        const AcGePoint3d& target, AcDbPolyline** result,
                                        double* length, bool sameCount) {
    *result = nullptr;
    if (polyline == nullptr)
        return Acad::eProductRefused;
    const AcGePlane plane(base, polyline->normal());
    const AcGePoint3d inPlane = target.orthoProject(plane);
    const AcGeVector3d lift = target - inPlane;
    double distance = base.distanceTo(inPlane);

    if (distance < kOnPointDistance) {
        std::unique_ptr<AcRxObject> made(polyline->clone());
        if (AcDbPolyline::cast(made.get()) == nullptr) {
            showErrorBox(Acad::eOutOfMemory, kCloneFailedLine, kBarLibrarySource, L"" __DATE__,
                         L"" __TIME__, kBarLibrarySource);
            return Acad::eOutOfMemory;
        }
        auto* copy = static_cast<AcDbPolyline*>(made.release());
        dropRepeatedLastVertex(copy);
        openAtStart(copy);
        *result = copy;
        return Acad::eOk;
    }

    if (Acad::ErrorStatus es = offsetDistanceToPoint(polyline, base, inPlane, &distance, sameCount);
        es != Acad::eOk)
        return es;
    AcDbPolyline* made = nullptr;
    if (offsetPolyline(polyline, distance, &made, sameCount) != Acad::eOk)
        return Acad::eProductRefused;
    std::unique_ptr<AcDbPolyline> parallel(made);

    AcGeTol onPoint;
    onPoint.setEqualPoint(kOnPointDistance);
    AcGePoint3d start, end;
    parallel->getStartPoint(start);
    parallel->getEndPoint(end);
    if (!start.isEqualTo(inPlane, onPoint) && !end.isEqualTo(inPlane, onPoint) &&
        joinOffsetEnds(polyline, parallel.get()) != Acad::eOk)
        return Acad::eInvalidInput;
    dropRepeatedLastVertex(parallel.get());
    if (sameCount && !parallel->isClosed() && parallel->numVerts() != polyline->numVerts())
        return Acad::eInvalidInput;
    if (lift.length() > 0.0)
        parallel->transformBy(AcGeMatrix3d::translation(lift));
    openAtStart(parallel.get());
    if (length != nullptr)
        polylineLength(parallel.get(), length);
    *result = parallel.release();
    return Acad::eOk;
}
