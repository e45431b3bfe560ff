// The bar cut's extents and object snap points, answered from the image the
// drawing shows: the drawn points of its vertex list, its segment points and
// the pieces of its segment iterator, all in the drawing plane.
#include "cuts/OmRcBarCut.h"

#include "bar/definition/OmRcBarVertexArray.h"
#include "core/ArcGeometry.h"
#include "cuts/OmRcBarCutRing.h"

#include "host/db/AcDbExtents.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeLineSeg3d.h"

#include <algorithm>
#include <cfloat>
#include <functional>
#include <optional>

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
    const int n = list.length();
    const int g = static_cast<int>(std::max<Adesk::LongPtr>(gsSelectionMark - 1, 0));
    AcGePoint3d p1 = AcGePoint3d::kOrigin;
    AcGePoint3d p2(DBL_MAX, DBL_MAX, DBL_MAX);
    if (g < n)
        p1 = list.at(g)->drawnPoint;
    else if (temporary == 0)
        return Acad::eOk;
    const bool withSegmentPoints = isFormWithSegmentPoints();
    if (withSegmentPoints) {
        p1 = segmentPoints[0];
        p2 = segmentPoints[1];
    } else if (g + 1 < n) {
        p2 = list.at(g + 1)->drawnPoint;
    }
    p1.z = 0.0;
    p2.z = 0.0;

    const bool ring = OmRcBarCutRing::cast(this) != nullptr;
    const std::optional<RingCircle> circle = ringCircle(list);
    const bool arcAtG = g < n && list.at(g)->isArcStart();
    AcGeCircArc3d arc;
    const bool hasArc = arcAtG && arcFromBulge(p1, p2, list.at(g)->bendRadius, &arc) == Acad::eOk;
    const bool walkCut = crossing != 0 && styleMode != 2;

    switch (osnapMode) {
    case AcDb::kOsModeEnd:
        if (walkCut) {
            walkPieces(
                [&](Acad::ErrorStatus status, const AcGePoint3d(&points)[2], const AcGeVector3d&) {
                    if (status != Acad::eOk)
                        snapPoints.append(points[0]);
                    else
                        snapPoints.append(points[0].distanceTo(pickPoint) <
                                                  points[1].distanceTo(pickPoint)
                                              ? points[0]
                                              : points[1]);
                });
        } else if (ring) {
            const AcGePoint3d first = list.at(0)->drawnPoint;
            const AcGePoint3d last = list.at(n - 1)->drawnPoint;
            snapPoints.append(first.distanceTo(pickPoint) < last.distanceTo(pickPoint) ? first
                                                                                       : last);
        } else if (g + 1 < n) {
            snapPoints.append(p1.distanceTo(pickPoint) > p2.distanceTo(pickPoint) ? p2 : p1);
        } else {
            snapPoints.append(p1);
        }
        return Acad::eOk;
    case AcDb::kOsModeMid:
        if (ring)
            return Acad::eOk;
        if (g + 1 >= n || walkCut) {
            walkPieces([&](Acad::ErrorStatus status, const AcGePoint3d(&points)[2],
                           const AcGeVector3d&) {
                snapPoints.append(status != Acad::eOk ? points[0]
                                                      : points[0] + (points[1] - points[0]) / 2.0);
            });
        } else if (hasArc) {
            AcGePoint3d middle;
            if (arcMidPoint(arc, &middle))
                snapPoints.append(middle);
        } else {
            snapPoints.append(p1 + (p2 - p1) / 2.0);
        }
        return Acad::eOk;
    case AcDb::kOsModeCen:
        if (g + 1 >= n || crossing != 0 || temporary != 0)
            return Acad::eOk;
        if (ring && circle)
            snapPoints.append(circle->centre);
        if (hasArc)
            snapPoints.append(arc.center());
        return Acad::eOk;
    case AcDb::kOsModeQuad:
        if (!ring || crossing != 0 || !circle)
            return Acad::eOk;
        snapPoints.append(circle->centre + AcGeVector3d::kXAxis * circle->radius);
        snapPoints.append(circle->centre - AcGeVector3d::kXAxis * circle->radius);
        snapPoints.append(circle->centre + AcGeVector3d::kYAxis * circle->radius);
        snapPoints.append(circle->centre - AcGeVector3d::kYAxis * circle->radius);
        return Acad::eOk;
    case AcDb::kOsModePerp: {
        const auto foot = [&](const AcGePoint3d& a, const AcGePoint3d& b) {
            AcGePoint3d point;
            const AcGeLine3d through(a, b);
            const AcGeLine3d fromLast(lastPoint, AcGeVector3d::kZAxis.crossProduct(b - a));
            if (through.intersectWith(fromLast, point))
                snapPoints.append(point);
        };
        if (crossing != 0) {
            walkPieces(
                [&](Acad::ErrorStatus status, const AcGePoint3d(&points)[2], const AcGeVector3d&) {
                    if (status == Acad::eOk)
                        foot(points[0], points[1]);
                });
        } else if (!ring) {
            if (g < n && !arcAtG && (g + 1 < n || withSegmentPoints))
                foot(p1, p2);
        } else if (circle) {
            const AcGeVector3d towards = (lastPoint - circle->centre).normal();
            snapPoints.append(circle->centre + towards * circle->radius);
            snapPoints.append(circle->centre - towards * circle->radius);
        }
        return Acad::eOk;
    }
    case AcDb::kOsModeNear:
        if (walkCut || g >= n) {
            walkPieces(
                [&](Acad::ErrorStatus status, const AcGePoint3d(&points)[2], const AcGeVector3d&) {
                    snapPoints.append(
                        status != Acad::eOk
                            ? points[0]
                            : AcGeLineSeg3d(points[0], points[1]).closestPointTo(pickPoint));
                });
        } else if (!ring) {
            if (arcAtG) {
                if (g + 1 < n && hasArc)
                    snapPoints.append(arc.closestPointTo(pickPoint));
            } else if (g + 1 < n) {
                snapPoints.append(AcGeLineSeg3d(p1, p2).closestPointTo(pickPoint));
            } else {
                snapPoints.append(p1);
            }
        } else if (circle) {
            snapPoints.append(circle->centre +
                              (pickPoint - circle->centre).normal() * circle->radius);
        }
        return Acad::eOk;
    default:
        return Acad::eOk;
    }
}
