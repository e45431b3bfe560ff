// End points of a bar cut's image and the join of its bends.
#include "cuts/CutEndMarks.h"

#include "bar/definition/OmRcBarVertexArray.h"
#include "core/ArcGeometry.h"

#include "host/ge/AcGeContext.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGePlane.h"

#include <cmath>

namespace {

/// A first or last segment no longer than this in the drawing plane ends in
/// no mark of its own.
constexpr double kShortestMarkedSegment = 0.01;
/// Two cut points this close are one point.
constexpr double kSamePoint = 1e-5;
/// Legs whose directions differ by less than this make a U-turn.
constexpr double kParallelLegs = 0.001;
/// Tangent lengths closer than this are equal.
constexpr double kEqualTangents = 1e-6;

AcGePoint3d flat(AcGePoint3d point) {
    point.z = 0.0;
    return point;
}

AcGePoint3d atHeight(AcGePoint3d point, double z) {
    point.z = z;
    return point;
}

bool isDirected(const OmRcBarEnd& end) {
    return end.type == 1 || end.type == 6;
}

AcGeVector3d endDirection(const OmRcBarEnd& end, const AcGeMatrix3d& matrix) {
    AcGeVector3d direction = end.isPlain() ? AcGeVector3d() : end.direction;
    return direction.transformBy(matrix);
}

/// A point of the cut is listed when it is the start (or end) of the chain
/// and that end has a direction.
bool isDirectedEnd(const AcGePoint3d& q, const AcGePoint3d& start, const AcGePoint3d& end,
                   const AcGeVector3d& startDirection, const AcGeVector3d& endDirection) {
    return (q.isEqualTo(start) && !startDirection.isZeroLength()) ||
           (q.isEqualTo(end) && !endDirection.isZeroLength());
}

/// The half circle that joins two parallel legs: `middle` is the arc's
/// middle on the side the incoming leg runs to, `along` the direction from
/// the centre towards it. The chord p1 p2 keeps its middle line and length.
void joinUTurn(const AcGePoint3d& middle, const AcGeVector3d& along, AcGePoint3d* p1,
               AcGePoint3d* p2, double* bulge) {
    const double length = p1->distanceTo(*p2);
    const AcGeVector3d chord = (*p2 - *p1).normal();
    const AcGePoint3d centre = middle - along * (length / 2.0);
    *p1 = centre - chord * (length / 2.0);
    *p2 = centre + chord * (length / 2.0);
    *bulge = bulgeOfThreePoints(*p1, middle, *p2, AcGeVector3d::kZAxis);
}

} // namespace

AcGePoint3dArray plainEndPoints(const OmRcBarVertexArray& vertices, const OmRcBarEnd& startEnd,
                                const OmRcBarEnd& endEnd) {
    AcGePoint3dArray points;
    const int n = vertices.length();
    if (n < 2)
        return points;
    const AcGePoint3d start = flat(vertices.at(0)->drawnPoint);
    const AcGePoint3d afterStart = flat(vertices.at(1)->drawnPoint);
    const AcGePoint3d end = flat(vertices.at(n - 1)->drawnPoint);
    const AcGePoint3d beforeEnd = flat(vertices.at(n - 2)->drawnPoint);
    if (startEnd.isPlain() && start.distanceTo(afterStart) > kShortestMarkedSegment)
        points.append(start);
    if (endEnd.isPlain() && end.distanceTo(beforeEnd) > kShortestMarkedSegment)
        points.append(end);
    return points;
}

AcGePoint3dArray directedEndPoints(const OmRcBarVertexArray& vertices, const AcGePoint3d& q0,
                                   const AcGePoint3d& q1, const OmRcBarEnd& startEnd,
                                   const OmRcBarEnd& endEnd, const AcGeMatrix3d& matrix) {
    AcGePoint3dArray points;
    AcGeTol samePoint;
    samePoint.setEqualPoint(kSamePoint);
    if (vertices.length() < 2 || q0.isEqualTo(q1, samePoint) ||
        !(isDirected(startEnd) || isDirected(endEnd)))
        return points;
    const AcGeVector3d startDirection = endDirection(startEnd, matrix);
    const AcGeVector3d endDirectionV = endDirection(endEnd, matrix);
    if (startDirection.isParallelTo(AcGeVector3d::kZAxis) &&
        endDirectionV.isParallelTo(AcGeVector3d::kZAxis))
        return points;
    const AcGePoint3d start = vertices.firstVertex()->drawnPoint;
    const AcGePoint3d end = vertices.lastVertex()->drawnPoint;
    for (const AcGePoint3d& q : {q0, q1})
        if (isDirectedEnd(q, atHeight(start, q.z), atHeight(end, q.z), startDirection,
                          endDirectionV))
            points.append(q);
    return points;
}

int removeEndPoint(const AcGePoint3d& point, AcGePoint3dArray* points) {
    for (int i = 0; i < points->length() && i < 2; ++i) {
        if ((*points)[i].isEqualTo(point)) {
            points->removeAt(i);
            return 0;
        }
    }
    return 1;
}

int joinBend(const AcGePoint3d& p0, AcGePoint3d* p1, AcGePoint3d* p2, const AcGePoint3d& p3,
             double* bulge, int* kind, AcGePoint3d* point) {
    *kind = kJoinedEvenly;
    const AcGeVector3d in = (*p1 - p0).normal();
    const AcGeVector3d out = (*p2 - p3).normal();
    AcGeTol legTolerance;
    legTolerance.setEqualVector(kParallelLegs);
    if (in.isParallelTo(out, legTolerance)) {
        AcGeCircArc3d arc;
        AcGePoint3d middle;
        if (arcFromBulge(*p1, *p2, *bulge, &arc) != Acad::eOk || !arcMidPoint(arc, &middle))
            return 0;
        AcGeVector3d outwards = (middle - arc.center()).normal();
        // An arc that bulges against the incoming leg is mirrored across its
        // chord, so the half circle always continues the way the leg runs.
        if (!in.isCodirectionalTo(outwards, legTolerance)) {
            const AcGePoint3d chordMiddle = *p1 + (*p2 - *p1) / 2.0;
            middle = chordMiddle + (chordMiddle - middle);
            outwards = in;
        }
        joinUTurn(middle, outwards, p1, p2, bulge);
        *kind = kJoinedUTurn;
        return 1;
    }
    AcGePoint3d corner;
    if (!AcGeLine3d(p0, *p1).intersectWith(AcGeLine3d(*p2, p3), corner))
        return 0;
    const double inLength = p1->distanceTo(corner);
    const double outLength = p2->distanceTo(corner);
    AcGePoint3d a = *p1;
    AcGePoint3d b = *p2;
    int joinKind = kJoinedEvenly;
    if (std::fabs(inLength - outLength) > kEqualTangents) {
        if (inLength > outLength) {
            joinKind = kJoinShortenedIn;
            a = corner + (*p1 - corner).normal() * outLength;
        } else {
            joinKind = kJoinShortenedOut;
            b = corner + (*p2 - corner).normal() * inLength;
        }
    }
    const AcGeVector3d normal = AcGePlane(p0, corner, p3).normal();
    AcGePoint3d centre;
    const AcGeLine3d fromA(a, (*p1 - p0).crossProduct(normal));
    const AcGeLine3d fromB(b, (p3 - *p2).crossProduct(normal));
    if (!fromA.intersectWith(fromB, centre)) {
        if (!fromA.isParallelTo(fromB))
            return 0;
        centre = a + (b - a) / 2.0;
    }
    const AcGePoint3d middle = centre + (corner - centre).normal() * centre.distanceTo(a);
    *bulge = bulgeFromTangentCorners(a, middle, b);
    *kind = joinKind;
    if (joinKind == kJoinShortenedIn)
        *point = a;
    else if (joinKind == kJoinShortenedOut)
        *point = b;
    return 1;
}
