// The bar cut's extents and object snap points, answered from the image the
// drawing shows: the drawn points of its vertex list, its segment points and
// the pieces of its segment iterator, all in the drawing plane.
#include "cuts/OmRcBarCut.h"

#include "bar/definition/OmRcBarVertexArray.h"
#include "core/ArcGeometry.h"
#include "core/UnitsAndInputs.h"
#include "cuts/OmRcBarCutRing.h"

#include "host/db/AcDbExtents.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeLineSeg3d.h"

#include <algorithm>
#include <cfloat>
#include <functional>
#include <optional>
#include <vector>

namespace {

AcGePoint3d flat(AcGePoint3d point) {
    point.z = 0.0;
    return point;
}

/// The circle of a ring cut: through its first, middle and last drawn
/// points, its radius the first point's distance from the centre.
struct RingCircle {
    AcGePoint3d centre;
    double radius = 0.0;
};

std::optional<RingCircle> ringCircle(const OmRcBarVertexArray& list) {
    const int n = list.length();
    const int m = n / 2;
    if (n <= 2 || m <= 0 || m >= n - 1)
        return std::nullopt;
    const AcGePoint3d first = flat(list.at(0)->drawnPoint);
    const AcGeCircArc3d arc(first, flat(list.at(m)->drawnPoint), flat(list.at(n - 1)->drawnPoint));
    if (arc.isDegenerate())
        return std::nullopt;
    return RingCircle{arc.center(), first.distanceTo(arc.center())};
}

/// One piece the cut's segment iterator hands out: its two points, or for
/// a single point (a status other than eOk) the point first.
struct CutPiece {
    bool singlePoint = false;
    AcGePoint3d points[2];
};

/// What a bar cut's object snaps look at: the drawn segment the pick names
/// (by the selection marker, counted from 1), its ends in the drawing
/// plane, its arc, the ring's circle, and the iterator's pieces.
struct SnapScene {
    int vertexCount = 0;
    /// The drawn segment picked; from the list's length on, none.
    int picked = 0;
    AcGePoint3d segmentStart = AcGePoint3d::kOrigin;
    /// The far end, or where none is the point far out.
    AcGePoint3d segmentEnd{DBL_MAX, DBL_MAX, DBL_MAX};
    AcGePoint3d firstVertex;
    AcGePoint3d lastVertex;
    bool ring = false;
    std::optional<RingCircle> circle;
    bool arcPicked = false;
    bool hasArc = false;
    AcGeCircArc3d arc;
    bool crossing = false;
    /// Whether the crossing's pieces are what the end, middle and nearest
    /// snaps walk (not in the style that draws the shape as it runs).
    bool walkCut = false;
    bool temporary = false;
    bool withSegmentPoints = false;
    std::vector<CutPiece> pieces;

    bool pickedInList() const { return picked < vertexCount; }
    bool hasNextVertex() const { return picked + 1 < vertexCount; }
};

void snapEnd(const SnapScene& scene, const AcGePoint3d& pickPoint, AcGePoint3dArray& snaps) {
    const auto nearer = [&](const AcGePoint3d& a, const AcGePoint3d& b) {
        return a.distanceTo(pickPoint) < b.distanceTo(pickPoint) ? a : b;
    };
    if (scene.walkCut) {
        for (const CutPiece& piece : scene.pieces)
            snaps.append(piece.singlePoint ? piece.points[0]
                                           : nearer(piece.points[0], piece.points[1]));
    } else if (scene.ring) {
        snaps.append(nearer(scene.firstVertex, scene.lastVertex));
    } else if (scene.hasNextVertex()) {
        snaps.append(scene.segmentStart.distanceTo(pickPoint) >
                             scene.segmentEnd.distanceTo(pickPoint)
                         ? scene.segmentEnd
                         : scene.segmentStart);
    } else {
        snaps.append(scene.segmentStart);
    }
}

void snapMiddle(const SnapScene& scene, AcGePoint3dArray& snaps) {
    if (scene.ring)
        return;
    if (!scene.hasNextVertex() || scene.walkCut) {
        for (const CutPiece& piece : scene.pieces)
            snaps.append(piece.singlePoint
                             ? piece.points[0]
                             : piece.points[0] + (piece.points[1] - piece.points[0]) / 2.0);
    } else if (scene.hasArc) {
        AcGePoint3d middle;
        if (arcMidPoint(scene.arc, &middle))
            snaps.append(middle);
    } else {
        snaps.append(scene.segmentStart + (scene.segmentEnd - scene.segmentStart) / 2.0);
    }
}

void snapCentre(const SnapScene& scene, AcGePoint3dArray& snaps) {
    if (!scene.hasNextVertex() || scene.crossing || scene.temporary)
        return;
    if (scene.ring && scene.circle)
        snaps.append(scene.circle->centre);
    if (scene.hasArc)
        snaps.append(scene.arc.center());
}

void snapQuadrants(const SnapScene& scene, AcGePoint3dArray& snaps) {
    if (!scene.ring || scene.crossing || !scene.circle)
        return;
    const RingCircle& circle = *scene.circle;
    snaps.append(circle.centre + AcGeVector3d::kXAxis * circle.radius);
    snaps.append(circle.centre - AcGeVector3d::kXAxis * circle.radius);
    snaps.append(circle.centre + AcGeVector3d::kYAxis * circle.radius);
    snaps.append(circle.centre - AcGeVector3d::kYAxis * circle.radius);
}

void snapPerpendicular(const SnapScene& scene, const AcGePoint3d& lastPoint,
                       AcGePoint3dArray& snaps) {
    const auto foot = [&](const AcGePoint3d& a, const AcGePoint3d& b) {
        AcGePoint3d point;
        const AcGeLine3d through(a, b);
        const AcGeLine3d fromLast(lastPoint, AcGeVector3d::kZAxis.crossProduct(b - a));
        if (through.intersectWith(fromLast, point))
            snaps.append(point);
    };
    if (scene.crossing) {
        for (const CutPiece& piece : scene.pieces)
            if (!piece.singlePoint)
                foot(piece.points[0], piece.points[1]);
    } else if (!scene.ring) {
        if (scene.pickedInList() && !scene.arcPicked &&
            (scene.hasNextVertex() || scene.withSegmentPoints))
            foot(scene.segmentStart, scene.segmentEnd);
    } else if (scene.circle) {
        const AcGeVector3d towards = (lastPoint - scene.circle->centre).normal();
        snaps.append(scene.circle->centre + towards * scene.circle->radius);
        snaps.append(scene.circle->centre - towards * scene.circle->radius);
    }
}

void snapNearest(const SnapScene& scene, const AcGePoint3d& pickPoint, AcGePoint3dArray& snaps) {
    if (scene.walkCut || !scene.pickedInList()) {
        for (const CutPiece& piece : scene.pieces)
            snaps.append(
                piece.singlePoint
                    ? piece.points[0]
                    : AcGeLineSeg3d(piece.points[0], piece.points[1]).closestPointTo(pickPoint));
    } else if (!scene.ring) {
        if (scene.arcPicked) {
            if (scene.hasNextVertex() && scene.hasArc)
                snaps.append(scene.arc.closestPointTo(pickPoint));
        } else if (scene.hasNextVertex()) {
            snaps.append(
                AcGeLineSeg3d(scene.segmentStart, scene.segmentEnd).closestPointTo(pickPoint));
        } else {
            snaps.append(scene.segmentStart);
        }
    } else if (scene.circle) {
        snaps.append(scene.circle->centre +
                     (pickPoint - scene.circle->centre).normal() * scene.circle->radius);
    }
}

} // namespace

void OmRcBarCut::walkPieces(const PieceVisit& visit, SinglePoints singlePoints) const {
    AcGePoint3d points[2];
    AcGeVector3d halfWidth;
    int cursor = 0;
    for (;;) {
        const Acad::ErrorStatus status =
            nextCutSegment(points, &halfWidth, &cursor, /*whole=*/false);
        if (status != Acad::eOk && status != Acad::eSinglePointPiece)
            return;
        const bool single = status == Acad::eSinglePointPiece;
        if (!(single && singlePoints == kSkipSinglePoints))
            visit(status, points, halfWidth);
        if (single && singlePoints == kEndAtSinglePoint)
            return;
        // The segment points of form 2 are the one piece there is, however
        // often the iterator hands them out.
        if (isFormWithSegmentPoints())
            return;
    }
}

Acad::ErrorStatus OmRcBarCut::subGetGeomExtents(AcDbExtents& extents) const {
    // A cut in the drawing built at another drawing unit than the one set
    // now (OMRCUNITS since its last draw) measures its bar as its next draw
    // builds it. The image itself stays as last drawn, for the grips and
    // snaps, and so does the module's note of the kind of the definition
    // drawn last. Every other change of the bar the cut follows when it is
    // made, so that its last image holds: a REGEN measures each cut more
    // than once, and building each again every time would triple it.
    if (objectId().isNull() || sizeFactor == UnitsAndInputs().sizeFactor())
        return measureImage(extents);
    const bool spatialDrawnLast = lastCutSpatial;
    OmRcBarCut current(*this);
    current.rebuildGeometry();
    lastCutSpatial = spatialDrawnLast;
    return current.measureImage(extents);
}

Acad::ErrorStatus OmRcBarCut::measureImage(AcDbExtents& extents) const {
    AcGePoint3d low(DBL_MAX, DBL_MAX, 0.0);
    AcGePoint3d high(-DBL_MAX, -DBL_MAX, 0.0);
    bool taken = false;
    const auto take = [&](const AcGePoint3d& point) {
        low.x = std::min(low.x, point.x);
        low.y = std::min(low.y, point.y);
        high.x = std::max(high.x, point.x);
        high.y = std::max(high.y, point.y);
        taken = true;
    };
    if (crossing != 0 && isFormWithSegmentPoints()) {
        take(segmentPoints[0]);
        take(segmentPoints[1]);
    } else if (crossing != 0) {
        // Every piece, single points included: a cut drawn as dots holds
        // all of them.
        walkPieces(
            [&](Acad::ErrorStatus, const AcGePoint3d(&points)[2], const AcGeVector3d&) {
                take(points[0]);
                take(points[1]);
            },
            kPassSinglePoints);
    } else if (drawVertices != nullptr) {
        for (const OmRcBarVertex* vertex : *drawVertices)
            take(vertex->drawnPoint);
    }
    // A cut with nothing to measure has no extents, and says so.
    if (!taken)
        return Acad::eDegenerateGeometry;
    extents.set(low, high);
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarCut::subGetOsnapPoints(AcDb::OsnapMode osnapMode,
                                                Adesk::LongPtr gsSelectionMark,
                                                const AcGePoint3d& pickPoint,
                                                const AcGePoint3d& lastPoint, const AcGeMatrix3d&,
                                                AcGePoint3dArray& snapPoints, AcDbIntArray&) const {
    if (drawVertices == nullptr || drawVertices->isEmpty())
        return Acad::eOk;
    const OmRcBarVertexArray& list = *drawVertices;
    SnapScene scene;
    scene.vertexCount = list.length();
    scene.picked = static_cast<int>(std::max<Adesk::LongPtr>(gsSelectionMark - 1, 0));
    if (scene.pickedInList())
        scene.segmentStart = list.at(scene.picked)->drawnPoint;
    else if (temporary == 0)
        return Acad::eOk;
    scene.withSegmentPoints = isFormWithSegmentPoints();
    if (scene.withSegmentPoints) {
        scene.segmentStart = segmentPoints[0];
        scene.segmentEnd = segmentPoints[1];
    } else if (scene.hasNextVertex()) {
        scene.segmentEnd = list.at(scene.picked + 1)->drawnPoint;
    }
    scene.segmentStart.z = 0.0;
    scene.segmentEnd.z = 0.0;
    scene.firstVertex = list.at(0)->drawnPoint;
    scene.lastVertex = list.at(scene.vertexCount - 1)->drawnPoint;

    scene.ring = OmRcBarCutRing::cast(this) != nullptr;
    scene.circle = ringCircle(list);
    scene.arcPicked = scene.pickedInList() && list.at(scene.picked)->isArcStart();
    scene.hasArc =
        scene.arcPicked && arcFromBulge(scene.segmentStart, scene.segmentEnd,
                                        list.at(scene.picked)->bendRadius, &scene.arc) == Acad::eOk;
    scene.crossing = crossing != 0;
    scene.walkCut = crossing != 0 && styleMode != 2;
    scene.temporary = temporary != 0;
    // The centre and quadrant snaps look at the shape only.
    if (osnapMode != AcDb::kOsModeCen && osnapMode != AcDb::kOsModeQuad)
        walkPieces(
            [&](Acad::ErrorStatus status, const AcGePoint3d(&points)[2], const AcGeVector3d&) {
                scene.pieces.push_back({status != Acad::eOk, {points[0], points[1]}});
            });

    switch (osnapMode) {
    case AcDb::kOsModeEnd:
        snapEnd(scene, pickPoint, snapPoints);
        break;
    case AcDb::kOsModeMid:
        snapMiddle(scene, snapPoints);
        break;
    case AcDb::kOsModeCen:
        snapCentre(scene, snapPoints);
        break;
    case AcDb::kOsModeQuad:
        snapQuadrants(scene, snapPoints);
        break;
    case AcDb::kOsModePerp:
        snapPerpendicular(scene, lastPoint, snapPoints);
        break;
    case AcDb::kOsModeNear:
        snapNearest(scene, pickPoint, snapPoints);
        break;
    default:
        break;
    }
    return Acad::eOk;
}
