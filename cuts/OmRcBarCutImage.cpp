// Queries on the bar cut's drawn image: where other entities cross it, and
// the nearest point of the image to a given one.
#include "cuts/OmRcBarCut.h"

#include "bar/definition/OmRcBarVertexArray.h"
#include "cuts/OmRcBarCutRing.h"

#include "host/db/AcDbCircle.h"
#include "host/db/AcDbPolyline.h"
#include "host/ge/AcGeCircArc3d.h"

#include <limits>

namespace {

/// How one temporary curve is intersected: with or without a projection
/// plane, and the two selection markers.
struct IntersectionCall {
    const AcDbEntity* other;
    AcDb::Intersect type;
    // Null picks the intersectWith overload that takes no projection plane.
    const AcGePlane* plane;
    Adesk::LongPtr thisMarker;
    Adesk::LongPtr otherMarker;

    /// The status of the intersection; its points are appended to `points`
    /// only when it succeeds.
    Acad::ErrorStatus run(const AcDbEntity& curve, Adesk::LongPtr curveMarker,
                          Adesk::LongPtr curveOtherMarker, AcGePoint3dArray* points) const {
        AcGePoint3dArray found;
        const Acad::ErrorStatus es =
            plane != nullptr
                ? curve.intersectWith(other, type, *plane, found, curveMarker, curveOtherMarker)
                : curve.intersectWith(other, type, found, curveMarker, curveOtherMarker);
        if (es == Acad::eOk)
            points->append(found);
        return es;
    }
};

AcGePoint2d flat(const AcGePoint3d& point) {
    return {point.x, point.y};
}

AcGePoint3d onDrawing(AcGePoint3d point) {
    point.z = 0.0;
    return point;
}

} // namespace

Acad::ErrorStatus OmRcBarCut::subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                               const AcGePlane& projPlane, AcGePoint3dArray& points,
                                               Adesk::LongPtr thisGsMarker,
                                               Adesk::LongPtr otherGsMarker) const {
    return intersectImage(entity, intType, &projPlane, points, thisGsMarker, otherGsMarker);
}

Acad::ErrorStatus OmRcBarCut::subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                               AcGePoint3dArray& points,
                                               Adesk::LongPtr thisGsMarker,
                                               Adesk::LongPtr otherGsMarker) const {
    return intersectImage(entity, intType, /*plane=*/nullptr, points, thisGsMarker, otherGsMarker);
}

Acad::ErrorStatus OmRcBarCut::intersectImage(const AcDbEntity* entity, AcDb::Intersect intType,
                                             const AcGePlane* plane, AcGePoint3dArray& points,
                                             Adesk::LongPtr thisGsMarker,
                                             Adesk::LongPtr otherGsMarker) const {
    assertReadEnabled();
    // Refused before the array is emptied, so the caller's earlier points survive this return.
    if (drawVertices == nullptr || drawVertices->isEmpty())
        return Acad::eProductRefused;
    points.setLogicalLength(0);
    const IntersectionCall call{entity, intType, plane, thisGsMarker, otherGsMarker};
    // Without a plane the polyline takes the markers only from a picked
    // piece of the cut; the ring's circle always takes them.
    const bool markers = plane != nullptr || thisGsMarker >= 1;
    // Both markers go or stay together: without a plane, markers 0 and 5 reach the polyline as 0
    // and 0; with a plane they arrive as 0 and 5.
    const Adesk::LongPtr lineMarker = markers ? thisGsMarker : 0;
    const Adesk::LongPtr lineOtherMarker = markers ? otherGsMarker : 0;
    // Stays the answer when nothing can be intersected: no piece is delivered, a ring has too few
    // vertices, or the polyline has a single one.
    Acad::ErrorStatus result = Acad::eProductRefused;
    const int count = drawVertices->length();

    if (crossing != 0) {
        // One temporary polyline per drawn piece, so no piece is reported
        // twice and no line joins two pieces.
        double bulges[2] = {0.0, 0.0};
        // bendRadius is passed on as the polyline's bulge. The first two drawn vertices supply the
        // bulges for every piece; an absent second vertex leaves 0.0, a straight segment.
        for (int i = 0; i < 2 && i < count; ++i)
            bulges[i] = drawVertices->at(i)->bendRadius;
        AcGePoint3d ends[2];
        AcGeVector3d halfWidth;
        int cursor = 0;
        // The cursor carries the position from one call to the next, so nothing else in the loop
        // may change it. Only eProductRefused ends the walk; a single-point piece is still tried.
        while (nextCutSegment(ends, &halfWidth, &cursor, /*whole=*/false) !=
               Acad::eProductRefused) {
            AcDbPolyline piece;
            piece.addVertexAt(/*index=*/0, flat(ends[0]), bulges[0], /*startWidth=*/-1.0,
                              /*endWidth=*/-1.0);
            piece.addVertexAt(/*index=*/1, flat(ends[1]), bulges[1], /*startWidth=*/-1.0,
                              /*endWidth=*/-1.0);
            // The status is replaced on every turn, so the caller gets that of the last piece
            // tried, while points of earlier pieces stay in the array.
            result = call.run(piece, lineMarker, lineOtherMarker, &points);
            if (styleMode == 2 && hasSegmentPoints)
                break;
        }
        return result;
    }

    if (OmRcBarCutRing::cast(this) != nullptr) {
        // Three different vertices are needed to fix a circle. Five vertices give the indices 0, 2
        // and 4; two give a middle of 1, which is also the last, and are refused.
        const int middle = count / 2;
        if (middle <= 0 || middle >= count - 1)
            return result;
        // All three points are flattened so that the arc lies in the drawing plane, matching the Z
        // normal given to the circle.
        const AcGePoint3d first = onDrawing(drawVertices->at(0)->drawnPoint);
        const AcGeCircArc3d arc(first, onDrawing(drawVertices->at(middle)->drawnPoint),
                                onDrawing(drawVertices->at(count - 1)->drawnPoint));
        const AcDbCircle circle(arc.center(), AcGeVector3d::kZAxis, first.distanceTo(arc.center()));
        return call.run(circle, thisGsMarker, otherGsMarker, &points);
    }

    AcDbPolyline image;
    // The polyline is left open: no segment runs from the last vertex back to the first.
    for (int i = 0; i < count; ++i) {
        const OmRcBarVertex* vertex = drawVertices->at(i);
        image.addVertexAt(static_cast<unsigned int>(i), flat(vertex->drawnPoint),
                          vertex->bendRadius, /*startWidth=*/-1.0, /*endWidth=*/-1.0);
    }
    if (image.numVerts() > 1)
        result = call.run(image, lineMarker, lineOtherMarker, &points);
    return result;
}

// Gathers candidates, then replaces `point` with the nearest one. Candidates are single points,
// never places along a line between them. When the cut has no image, the given point is left
// unchanged.
Acad::ErrorStatus OmRcBarCut::snapToCut(AcGePoint3d* point) const {
    AcGePoint3dArray candidates;
    if (crossing != 0 && styleMode == 2 && hasSegmentPoints) {
        candidates.append(segmentPoints[0]);
        candidates.append(segmentPoints[1]);
    } else if (crossing != 0) {
        AcGePoint3d ends[2];
        AcGeVector3d halfWidth;
        int cursor = 0;
        Acad::ErrorStatus es = Acad::eOk;
        // A single-point piece still gives its ends but is the last one read, because the loop
        // goes on only after eOk.
        while (es == Acad::eOk) {
            es = nextCutSegment(ends, &halfWidth, &cursor, /*whole=*/false);
            if (es == Acad::eOk || es == Acad::eSinglePointPiece) {
                candidates.append(onDrawing(ends[0]));
                candidates.append(onDrawing(ends[1]));
            }
        }
    } else if (drawVertices != nullptr && !drawVertices->isEmpty()) {
        // Flattened before the distances are taken, so the height of the given point does not sway
        // the choice.
        point->z = 0.0;
        for (const OmRcBarVertex* vertex : *drawVertices)
            candidates.append(vertex->drawnPoint);
    } else {
        return Acad::eProductRefused;
    }
    // The first of equally near candidates stays.
    double nearest = std::numeric_limits<double>::infinity();
    // With no candidates the loop below does nothing, and the given point comes back with eOk.
    AcGePoint3d best = *point;
    for (const AcGePoint3d& candidate : candidates) {
        const double distance = candidate.distanceTo(*point);
        if (distance < nearest) {
            nearest = distance;
            best = candidate;
        }
    }
    *point = best;
    return Acad::eOk;
}
