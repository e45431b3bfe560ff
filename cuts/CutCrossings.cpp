// Crossings of arcs and segments with the planes of a cut.
#include "cuts/CutCrossings.h"

#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeLineSeg3d.h"

#include <algorithm>
#include <cmath>

namespace {

/// How near a plane counts as lying in it for the crossing searches.
constexpr double kOnPlane = 0.001;

bool isArcEnd(const AcGePoint3d& point, const AcGeCircArc3d& arc) {
    return point.isEqualTo(arc.startPoint()) || point.isEqualTo(arc.endPoint());
}

/// The angle of `point` about the arc's normal, from its reference vector.
double angleOnArc(const AcGeCircArc3d& arc, const AcGePoint3d& point) {
    return arc.refVec().angleTo(point - arc.center(), arc.normal());
}

} // namespace

int arcCrossingsWithPlane(const AcGeCircArc3d& arc, const AcGePlane& arcPlane,
                          const AcGePlane& plane, AcGePoint3d* first, AcGePoint3d* second) {
    AcGeLine3d line;
    int count = 0;
    // The planes' common line is found first and the arc is then met with that line alone. A
    // caller may read only as many of the two points as the returned count says.
    if (!arcPlane.intersectWith(plane, line) || !arc.intersectWith(line, count, *first, *second))
        return 0;
    return count;
}

int arcPlaneCrossings(const AcGePlane& plane, const AcGePoint3d& p0, const AcGePoint3d& p1,
                      const AcGePoint3d& p2, AcGePoint3dArray* out) {
    const AcGeCircArc3d arc(p0, p1, p2);
    AcGePlane arcPlane;
    arc.getPlane(arcPlane);
    // Parallel planes keep one distance over the whole arc, so p0 speaks for all its points. The
    // distance counts on both sides: 0.0005 above or below gives -1, 0.5 gives 0.
    if (arcPlane.isParallelTo(plane))
        return std::fabs(plane.signedDistanceTo(p0)) <= kOnPlane ? -1 : 0;
    out->setLogicalLength(0);
    AcGePoint3d first;
    AcGePoint3d second;
    const int count = arcCrossingsWithPlane(arc, arcPlane, plane, &first, &second);
    if (count >= 1)
        out->append(first);
    if (count >= 2)
        out->append(second);
    return count;
}

int segmentPlaneCrossing(const AcGePlane& plane, const AcGePoint3d& p0, const AcGePoint3d& p1,
                         AcGePoint3dArray* out) {
    // The distances are signed, unlike in arcPlaneCrossings: heights -5 and 0.0005 give -1, while
    // -5 and 2 go on to the intersection.
    if (plane.signedDistanceTo(p0) < kOnPlane && plane.signedDistanceTo(p1) < kOnPlane)
        return -1;
    AcGePoint3d crossing;
    if (!AcGeLineSeg3d(p0, p1).intersectWith(plane, crossing))
        return 0;
    if (crossing.isEqualTo(p0) || crossing.isEqualTo(p1))
        return 0;
    // The array is not emptied first, so one array can gather the crossings of several segments.
    out->append(crossing);
    return 1;
}

int splitArcAtCrossings(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2,
                        const AcGePoint3dArray& crossings, AcGePoint3dArray* out) {
    // Emptied before the crossings are read, so `out` and `crossings` must be different arrays.
    out->setLogicalLength(0);
    const AcGeCircArc3d arc(p0, p1, p2);
    AcGePoint3dArray inner;
    // Works on a copy of at most two crossings, as those at the arc's ends are removed below.
    for (int i = 0; i < crossings.length() && i < 2; ++i)
        inner.append(crossings[i]);
    if (inner.isEmpty())
        return 0;
    if (inner.length() == 1 && isArcEnd(inner[0], arc))
        return 0;
    if (inner.length() == 2) {
        if (isArcEnd(inner[0], arc) && isArcEnd(inner[1], arc))
            return 0;
        // Dropping the crossing at an end leaves one, which the single-crossing branch below then
        // handles.
        if (isArcEnd(inner[0], arc))
            inner.removeAt(0);
        else if (isArcEnd(inner[1], arc))
            inner.removeAt(1);
    }
    const AcGePoint3d centre = arc.center();
    const double radius = arc.radius();
    if (inner.length() == 1) {
        out->append(arcPieceMiddle(arc, p0, inner[0], centre, radius));
        out->append(inner[0]);
        out->append(arcPieceMiddle(arc, inner[0], p2, centre, radius));
        return 3;
    }
    // B is the crossing nearer to p0 along the arc, whichever way the arc
    // runs between p0 and p2.
    const bool forward = p0.isEqualTo(arc.startPoint());
    const bool firstLower = angleOnArc(arc, inner[0]) <= angleOnArc(arc, inner[1]);
    const bool firstIsB = firstLower == forward;
    const AcGePoint3d b = firstIsB ? inner[0] : inner[1];
    const AcGePoint3d c = firstIsB ? inner[1] : inner[0];
    // Middles land at indexes 0, 2 and 4 and crossings at 1 and 3, so with p0 in front and p2
    // behind, every piece has its start, middle and end in sequence.
    out->append(arcPieceMiddle(arc, p0, b, centre, radius));
    out->append(b);
    out->append(arcPieceMiddle(arc, b, c, centre, radius));
    out->append(c);
    out->append(arcPieceMiddle(arc, c, p2, centre, radius));
    return 5;
}

int firstCrossing(const AcGePoint3d&, const AcGePoint3d&, const AcGePoint3dArray& crossings,
                  AcGePoint3dArray* out) {
    if (crossings.isEmpty())
        return 0;
    // Appends without emptying `out`, unlike splitArcAtCrossings, and ignores any further
    // crossings.
    out->append(crossings[0]);
    return 1;
}

AcGePoint3d arcPieceMiddle(const AcGeCircArc3d& arc, const AcGePoint3d& from, const AcGePoint3d& to,
                           const AcGePoint3d& centre, double radius) {
    const AcGePoint3d chordMiddle = from + (to - from) / 2.0;
    const double fromParam = arc.paramOf(from);
    const double toParam = arc.paramOf(to);
    const AcGeVector3d towards = chordMiddle - centre;
    // Here the chord's midpoint is the centre and gives no direction to normalise.
    if (towards.isZeroLength())
        return arc.evalPoint((fromParam + toParam) / 2.0);
    const AcGeVector3d direction = towards.normal();
    const AcGePoint3d candidate = centre + direction * radius;
    // The piece may run against the arc's parameter, so its two ends are sorted before the range
    // test.
    const double low = std::min(fromParam, toParam);
    const double high = std::max(fromParam, toParam);
    // On a piece longer than half a circle the chord's midpoint points away from it. With radius
    // 10 and a piece from 0 to 270 degrees, the midpoint (5, -5) points to 315 degrees, off the
    // piece, so the opposite point at 135 degrees is its middle.
    const bool onPiece =
        arc.isOn(candidate) && arc.paramOf(candidate) >= low && arc.paramOf(candidate) <= high;
    return onPiece ? candidate : centre - direction * radius;
}
