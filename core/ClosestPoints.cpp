// Nearest points on plane segments and arcs.
#include "core/ClosestPoints.h"

#include "host/ge/AcGeLine2d.h"

namespace {

/// The unit tangent of the arc at one of its points, along the arc's run.
AcGeVector2d runDirectionAt(const AcGeCircArc2d& arc, const AcGePoint2d& point) {
    AcGeLine2d tangent;
    arc.tangent(point, tangent);
    return tangent.direction();
}

/// Where the ray from the arc's centre through `point` crosses the arc. The
/// line through the centre also crosses the circle behind the centre; that
/// point is the farthest from `point`, never the nearest, so it is not taken.
bool radialPointOnArc(const AcGeCircArc2d& arc, const AcGePoint2d& point, AcGePoint2d* found) {
    const AcGePoint2d centre = arc.center();
    int count = 0;
    AcGePoint2d crossings[2];
    arc.intersectWith(AcGeLine2d(centre, point), count, crossings[0], crossings[1]);
    for (int i = 0; i < count; ++i) {
        if ((crossings[i] - centre).dotProduct(point - centre) > 0.0) {
            *found = crossings[i];
            return true;
        }
    }
    return false;
}

} // namespace

int closestPointOnLine2d(const AcGeLineSeg2d& segment, const AcGePoint2d& point,
                         AcGePoint2d* closest, AcGeVector2d* direction) {
    if (segment.isDegenerate())
        return 0;
    *closest = segment.closestPointTo(point);
    *direction = segment.direction();
    if (closest->distanceTo(segment.startPoint()) < closest->distanceTo(segment.endPoint()))
        direction->negate();
    return 1;
}

int closestPointOnArc2d(const AcGeCircArc2d& arc, const AcGePoint2d& point, AcGePoint2d* closest,
                        AcGeVector2d* direction) {
    if (arc.isDegenerate())
        return 0;
    const AcGePoint2d centre = arc.center();
    if (point == centre) {
        *closest = arc.startPoint();
        *direction = runDirectionAt(arc, *closest);
        return 1;
    }

    const AcGeVector2d toPoint = point - centre;
    const double fromStart = (arc.startPoint() - centre).angleTo(toPoint);
    const double fromEnd = (arc.endPoint() - centre).angleTo(toPoint);
    const bool nearerStart = fromEnd > fromStart;
    AcGePoint2d onArc;
    if (radialPointOnArc(arc, point, &onArc)) {
        *closest = onArc;
        *direction = runDirectionAt(arc, onArc);
        if (!nearerStart)
            direction->negate();
        return 1;
    }

    // Beyond the arc's ends: the foot on the tangent line of the nearer end.
    const AcGePoint2d end = nearerStart ? arc.startPoint() : arc.endPoint();
    const AcGeLine2d tangent(end, runDirectionAt(arc, end));
    *closest = tangent.closestPointTo(point);
    *direction = tangent.direction();
    if (!nearerStart)
        direction->negate();
    return 1;
}
