// Arc middle points, tangent corners and bulges.
//
// The tangent corner's tolerance is ten times the default: the end points
// handed in come from stored shapes and lie on the arc only to the rounding
// of their own construction.
#include "core/ArcGeometry.h"

#include "core/AngleUtilities.h"
#include "host/ge/AcGeCircArc2d.h"
#include "host/ge/AcGeInterval.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGePlane.h"
#include "host/ge/AcGeVector2d.h"

#include <algorithm>
#include <cmath>

namespace {

AcGeTol tenfoldDefaultTolerance() {
    AcGeTol tol;
    tol.setEqualPoint(tol.equalPoint() * 10.0);
    tol.setEqualVector(tol.equalVector() * 10.0);
    return tol;
}

/// The direction from `centre` to `point` in the XY plane, as an angle in
/// [0, 2π).
double planAngle(const AcGePoint3d& centre, const AcGePoint3d& point) {
    return AcGeVector2d(point.x - centre.x, point.y - centre.y).angle();
}

/// The line through `point` along `direction` turned a quarter turn about
/// `normal`: at an arc's end, the tangent line turned into the radius line.
AcGeLine3d quarterTurned(const AcGePoint3d& point, AcGeVector3d direction,
                         const AcGeVector3d& normal) {
    direction.rotateBy(kPi / 2.0, normal);
    return AcGeLine3d(point, direction);
}

/// How far two radii may differ before the found centre is distrusted. The
/// coordinates of points far from the origin carry fewer significant digits,
/// so the bound grows tenfold with every 500000 units of distance, up to six
/// times.
double centreTolerance(const AcGePoint3d& p1) {
    const double distance = p1.asVector().length();
    const int k = distance == 0.0 ? 1 : std::min(6, static_cast<int>(distance / 500000.0));
    return 1e-10 * std::pow(10.0, k);
}

} // namespace

bool arcMidPoint(AcGeCircArc3d arc, AcGePoint3d* midPoint) {
    AcGePoint3dArray samples;
    arc.getSamplePoints(3, samples);
    if (samples.length() != 3)
        return false;
    *midPoint = samples[1];
    return true;
}

Acad::ErrorStatus arcTangentCorner(AcGeCircArc3d arc, const AcGePoint3d& endPoint,
                                   AcGePoint3d* corner) {
    AcGeLine3d tangent;
    if (!arc.tangent(endPoint, tangent, tenfoldDefaultTolerance()))
        return Acad::eNoMatchingSegment;
    AcGePoint3d middle;
    if (!arcMidPoint(arc, &middle))
        return Acad::eNoMatchingSegment;

    AcGeInterval interval;
    arc.getInterval(interval);
    const double length =
        arc.length(interval.lowerBound(), interval.upperBound(), AcGeContext::gTol.equalPoint());
    if (kPi * arc.radius() <= length)
        middle = endPoint + tangent.direction() * arc.radius();

    const AcGeLine3d centreLine(arc.center(), middle - arc.center());
    AcGePoint3d found;
    if (centreLine.intersectWith(tangent, found)) {
        *corner = found;
        return Acad::eOk;
    }
    AcGePlane perpendicular;
    centreLine.getPerpPlane(middle, perpendicular);
    if (!tangent.intersectWith(perpendicular, found))
        return Acad::eNoMatchingSegment;
    *corner = found;
    return Acad::eOk;
}

Acad::ErrorStatus arcTangentAt(const AcGeCircArc3d& arc, const AcGePoint3d& point,
                               AcGeVector3d* direction) {
    AcGeLine3d tangent;
    if (!arc.tangent(point, tangent))
        return Acad::eNoMatchingSegment;
    AcGeInterval interval;
    arc.getInterval(interval);
    const double middle = (interval.lowerBound() + interval.upperBound()) / 2.0;
    *direction = tangent.direction();
    if (arc.paramOf(point) < middle)
        direction->negate();
    return Acad::eOk;
}

Acad::ErrorStatus arcFromBulge(const AcGePoint3d& start, const AcGePoint3d& end, double bulge,
                               AcGeCircArc3d* arc) {
    const AcGeCircArc2d plan(AcGePoint2d(start.x, start.y), AcGePoint2d(end.x, end.y), bulge);
    AcGePoint2dArray samples;
    plan.getSamplePoints(3, samples);
    if (samples.length() != 3)
        return Acad::eInvalidInput;
    arc->set(start, AcGePoint3d(samples[1].x, samples[1].y, (start.z + end.z) / 2.0), end);
    return Acad::eOk;
}

double bulgeOfThreePoints(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3,
                          const AcGeVector3d& normal) {
    if (p1 == p2 || p2 == p3 || p1 == p3)
        return 0.0;
    AcGeTol lineTol;
    lineTol.setEqualPoint(1e-4 * std::max(p1.distanceTo(p3), p1.distanceTo(p2)));
    if (AcGeLine3d(p1, p3 - p1).isOn(p2, lineTol))
        return 0.0;

    // The chord angles at both ends add up to half the arc's sweep.
    const double atEnd = (p1 - p3).angleTo(p2 - p3);
    const double atStart = (p2 - p1).angleTo(p3 - p1);
    const double bulge = std::fabs(std::tan((atStart + atEnd) / 2.0));
    return normal.dotProduct((p2 - p1).crossProduct(p3 - p1)) < 0.0 ? -bulge : bulge;
}

double bulgeFromTangentCorners(const AcGePoint3d& p1, const AcGePoint3d& p2,
                               const AcGePoint3d& p3) {
    if (AcGeLine3d(p1, p3 - p1).isOn(p2))
        return 0.0;
    const AcGeCircArc3d arc(p1, p2, p3);
    if (arc.isDegenerate())
        return 0.0;
    AcGePoint3d corner1;
    AcGePoint3d corner3;
    if (arcTangentCorner(arc, p1, &corner1) != Acad::eOk ||
        arcTangentCorner(arc, p3, &corner3) != Acad::eOk)
        return 0.0;

    const AcGeLine3d radius1 = quarterTurned(p1, corner1 - p1, arc.normal());
    const AcGeLine3d radius3 = quarterTurned(p3, corner3 - p3, arc.normal());
    AcGePoint3d centre;
    const bool met = radius1.intersectWith(radius3, centre);
    if (!met || std::fabs(p1.distanceTo(centre) - p3.distanceTo(centre)) > centreTolerance(p1))
        centre = p1 + (p3 - p1) / 2.0;

    double a1 = planAngle(centre, p1);
    double a2 = planAngle(centre, p2);
    double a3 = planAngle(centre, p3);
    // Unwrap the angles so that the middle one lies between the others.
    if (a3 < a1) {
        if (a1 < a2 && a3 < a2) {
            a3 += kTwoPi;
        } else if (a1 > a2 && a3 > a2) {
            a3 += kTwoPi;
            a2 += kTwoPi;
        }
    } else if (a3 > a1) {
        if (a1 < a2 && a3 < a2) {
            a1 += kTwoPi;
        } else if (a1 > a2 && a3 > a2) {
            a1 += kTwoPi;
            a2 += kTwoPi;
        }
    }
    return std::tan((a3 - a1) / 4.0);
}
