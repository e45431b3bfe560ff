// Construction, evaluation, nearest points and intersections of the space arc.
#include "host/ge/AcGeCircArc3d.h"

#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeLinearEnt3d.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePlane.h"
#include "host/ge/GeMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

// One intersection found: the point on the arc, the matching point on the
// other entity (the same point except for projected intersections) and its
// arc parameter, by which the answers are ordered.
struct Meeting {
    AcGePoint3d onArc;
    AcGePoint3d onOther;
    double param = 0.0;
};

// Writes up to two meetings out in ascending arc parameter.
bool report(Meeting* found, int foundCount, int& count, AcGePoint3d& point1, AcGePoint3d& point2,
            AcGePoint3d* other1 = nullptr, AcGePoint3d* other2 = nullptr) {
    // Candidates arrive in order along a line, which says nothing of their order along the arc, so
    // two of them may need swapping.
    if (foundCount == 2 && found[1].param < found[0].param)
        std::swap(found[0], found[1]);
    // The count is written even when it is 0, while output points beyond it keep the caller's
    // values.
    count = foundCount;
    if (foundCount > 0) {
        point1 = found[0].onArc;
        if (other1 != nullptr)
            *other1 = found[0].onOther;
    }
    if (foundCount > 1) {
        point2 = found[1].onArc;
        if (other2 != nullptr)
            *other2 = found[1].onOther;
    }
    return foundCount > 0;
}

} // namespace

AcGeCircArc3d::AcGeCircArc3d() {
    set(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 1.0);
}

AcGeCircArc3d::AcGeCircArc3d(const AcGePoint3d& center, const AcGeVector3d& normal, double radius) {
    set(center, normal, radius);
}

AcGeCircArc3d::AcGeCircArc3d(const AcGePoint3d& center, const AcGeVector3d& normal,
                             const AcGeVector3d& refVec, double radius, double startAngle,
                             double endAngle) {
    set(center, normal, refVec, radius, startAngle, endAngle);
}

AcGeCircArc3d::AcGeCircArc3d(const AcGePoint3d& startPoint, const AcGePoint3d& point,
                             const AcGePoint3d& endPoint) {
    set(startPoint, point, endPoint);
}

AcGeCircArc3d& AcGeCircArc3d::set(const AcGePoint3d& center, const AcGeVector3d& normal,
                                  double radius) {
    const double len = normal.length();
    // A zero normal cannot be normalised, so it falls back to +Z; the reference vector is then
    // some perpendicular of the normal, since the caller gave none.
    const AcGeVector3d n = len > 0.0 ? normal / len : AcGeVector3d::kZAxis;
    return set(center, n, n.perpVector(), radius, 0.0, ge::kTwoPi);
}

AcGeCircArc3d& AcGeCircArc3d::set(const AcGePoint3d& center, const AcGeVector3d& normal,
                                  const AcGeVector3d& refVec, double radius, double startAngle,
                                  double endAngle) {
    const double len = normal.length();
    mNormal = len > 0.0 ? normal / len : AcGeVector3d::kZAxis;
    // Only the part of the reference vector that lies in the arc's plane counts. A zero vector, or
    // one along the normal, leaves nothing, and a perpendicular of the normal stands in. Both
    // stored axes are unit length, which evalPoint relies on to place points at the radius.
    const AcGeVector3d inPlane = refVec.orthoProject(mNormal);
    mRefVec = inPlane.isZeroLength() ? mNormal.perpVector() : inPlane / inPlane.length();
    mCenter = center;
    mRadius = std::fabs(radius);
    double sweepAngle = endAngle - startAngle;
    // An end angle below the start is moved on by whole turns: 3π/2 to π/2 has a sweep of −π,
    // which becomes π, so the end is stored as 5π/2. The end is thus never below the start.
    if (sweepAngle < 0.0)
        sweepAngle = std::fmod(sweepAngle, ge::kTwoPi) + ge::kTwoPi;
    mStartAng = startAngle;
    // More than a full turn is cut to one, so 0 to 5π is stored as 0 to 2π. The start angle is
    // kept as given, not wrapped.
    mEndAng = startAngle + std::min(sweepAngle, ge::kTwoPi);
    return *this;
}

AcGeCircArc3d& AcGeCircArc3d::set(const AcGePoint3d& startPoint, const AcGePoint3d& point,
                                  const AcGePoint3d& endPoint) {
    const AcGeTol& tol = AcGeContext::gTol;
    const bool coincident = startPoint.isEqualTo(point, tol) || point.isEqualTo(endPoint, tol) ||
                            startPoint.isEqualTo(endPoint, tol);
    // Coincidence is tested first because a line needs two distinct points. Past this test the
    // three points span a triangle, so the cross product below is not zero and can be divided by.
    // The degenerate arc has radius 0 and sits at the start point.
    if (coincident || AcGeLine3d(startPoint, endPoint).isOn(point, tol)) {
        set(startPoint, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 0.0, 0.0, 0.0);
        return *this;
    }
    // Circumcentre of the triangle, from the first point.
    const AcGeVector3d u = point - startPoint;
    const AcGeVector3d w = endPoint - startPoint;
    const AcGeVector3d n = u.crossProduct(w);
    // For (1, 0), (0, 1) and (−1, 0) in the XY plane, u = (−1, 1), w = (−2, 0) and n = (0, 0, 2).
    // The sum is (−8, −8) + (0, 8) = (−8, 0), and dividing by 8 gives (−1, 0), which leads from
    // the first point to the centre at the origin.
    const AcGeVector3d offset =
        (n.crossProduct(u) * w.lengthSqrd() + w.crossProduct(n) * u.lengthSqrd()) /
        (2.0 * n.lengthSqrd());
    const AcGePoint3d c = startPoint + offset;
    const AcGeVector3d ref = startPoint - c;
    const AcGeVector3d normal = n / n.length();
    // The reference vector points at the start, so the start angle is 0 and the end angle is the
    // whole sweep. Taking the normal from u × w makes the travel pass through the middle point
    // before the end.
    return set(c, normal, ref, ref.length(), 0.0, ref.angleTo(endPoint - c, normal));
}

void AcGeCircArc3d::getPlane(AcGePlane& plane) const {
    // Using the arc's own axes makes an angle in this plane the same as the arc's parameter.
    plane.set(mCenter, mRefVec, perpAxis());
}

bool AcGeCircArc3d::isDegenerate(const AcGeTol& tol) const {
    // The sagitta r(1 − cos(sweep/2)) equals 2r·sin²(sweep/4), a form that keeps its precision for
    // tiny sweeps, where 1 − cos would cancel. A semicircle of radius 1 gives 2 · 0.5 = 1, and a
    // full circle gives its diameter, so it does not count as degenerate.
    const double s = std::sin(sweep() / 4.0);
    const double sagitta = 2.0 * mRadius * s * s;
    return mRadius <= tol.equalPoint() || sagitta <= tol.equalPoint();
}

void AcGeCircArc3d::getInterval(AcGeInterval& interval) const {
    interval = AcGeInterval(mStartAng, mEndAng, 1e-12);
}

AcGePoint3d AcGeCircArc3d::evalPoint(double param) const {
    // The parameter is an angle from the reference vector, not from the arc's start, and it is not
    // clamped: a value outside the interval gives a point of the full circle.
    return mCenter + (mRefVec * std::cos(param) + perpAxis() * std::sin(param)) * mRadius;
}

AcGePoint3d AcGeCircArc3d::evalPoint(double param, int numDeriv,
                                     AcGeVector3dArray& derivatives) const {
    derivatives.removeAll();
    // Each derivative of (cos t, sin t) turns it a quarter turn further.
    for (int k = 1; k <= numDeriv; ++k) {
        // The first derivative uses t + π/2, which turns (cos t, sin t) into (−sin t, cos t).
        // Derivative k lands at index k − 1, and the centre, being constant, drops out.
        const double t = param + k * std::numbers::pi / 2.0;
        derivatives.append((mRefVec * std::cos(t) + perpAxis() * std::sin(t)) * mRadius);
    }
    return evalPoint(param);
}

double AcGeCircArc3d::clampedParam(double angle) const {
    // The angle past the start, taken within one turn. Adding it back to the start angle keeps the
    // result inside the interval even when that interval lies beyond 2π. For an arc from 0 to π/2,
    // the angle π is π/2 past the end but π short of the start, so it goes to the end; 7π/4 is
    // only π/4 short of the start and goes there.
    const double rel = ge::normalizedAngle(angle - mStartAng);
    if (rel <= sweep())
        return mStartAng + rel;
    // Past the end: the nearer end by angle is the nearer end in space.
    return rel - sweep() <= ge::kTwoPi - rel ? mEndAng : mStartAng;
}

double AcGeCircArc3d::paramOf(const AcGePoint3d& point, const AcGeTol& tol) const {
    const AcGeVector3d inPlane = (point - mCenter).orthoProject(mNormal);
    // A point on the arc's axis is equally far from the whole arc and has no angle, so the start
    // serves as its nearest parameter.
    if (inPlane.isZeroLength(tol))
        return mStartAng;
    return clampedParam(mRefVec.angleTo(inPlane, mNormal));
}

AcGePoint3d AcGeCircArc3d::closestPointTo(const AcGePoint3d& point, const AcGeTol& tol) const {
    return evalPoint(paramOf(point, tol));
}

double AcGeCircArc3d::length(double fromParam, double toParam, double) const {
    // The formula is exact, so the tolerance goes unused. The parameters may come in either order
    // and are not clamped to the arc.
    return mRadius * std::fabs(toParam - fromParam);
}

void AcGeCircArc3d::getSamplePoints(int count, AcGePoint3dArray& points) const {
    points.removeAll();
    if (mRadius == 0.0 || count <= 0)
        return;
    // One point is handled apart because the spacing below divides by count − 1.
    if (count == 1) {
        points.append(startPoint());
        return;
    }
    // Room for every point at once: a pick measures an arc by a thousand.
    if (points.physicalLength() < count)
        points.setPhysicalLength(count);
    // With a sweep of π and a count of 5 the step is π/4. The product starts with the sweep, a
    // double, so the division is not an integer one. The last point is taken from the end angle
    // itself, so rounding cannot move it.
    for (int i = 0; i < count - 1; ++i)
        points.append(evalPoint(mStartAng + sweep() * i / (count - 1)));
    points.append(endPoint());
}

bool AcGeCircArc3d::tangent(const AcGePoint3d& point, AcGeLine3d& line, const AcGeTol& tol) const {
    if (mRadius == 0.0 || !isOn(point, tol))
        return false;
    const double t = paramOf(point, tol);
    // This is the derivative's direction without the radius, so it has unit length and follows the
    // growing parameter.
    line.set(point, mRefVec * -std::sin(t) + perpAxis() * std::cos(t));
    return true;
}

int AcGeCircArc3d::circleMeetsLine(const AcGePoint3d& linePoint, const AcGeVector3d& lineDir,
                                   AcGePoint3d found[2], const AcGeTol& tol) const {
    // The line is flattened into the arc's plane, so callers pass one that already lies there. The
    // whole circle is met, whatever the sweep; callers must drop the points that are off the arc.
    // A line along the normal flattens to nothing and meets none.
    const AcGeVector3d dir = lineDir.orthoProject(mNormal);
    if (dir.isZeroLength(tol))
        return 0;
    const AcGeVector3d d = dir / dir.length();
    const AcGeVector3d toPoint = (linePoint - mCenter).orthoProject(mNormal);
    // The foot of the centre on the line, and its distance from the centre.
    const AcGeVector3d foot = toPoint - d * toPoint.dotProduct(d);
    const double distance = foot.length();
    if (distance > mRadius + tol.equalPoint())
        return 0;
    // Within the tolerance of touching, the two near-equal meetings become one, and the foot is
    // scaled to lie exactly on the circle. A zero distance can get here only when the radius is
    // itself within the tolerance, and it must not be divided by.
    if (std::fabs(distance - mRadius) <= tol.equalPoint()) {
        found[0] = distance > 0.0 ? mCenter + foot * (mRadius / distance) : mCenter + foot;
        return 1;
    }
    // The distance is now below the radius by more than the tolerance, so the root is real: radius
    // 5 and distance 3 give a half chord of 4.
    const double half = std::sqrt(mRadius * mRadius - distance * distance);
    found[0] = mCenter + foot - d * half;
    found[1] = mCenter + foot + d * half;
    return 2;
}

bool AcGeCircArc3d::intersectWith(const AcGeLinearEnt3d& line, int& count, AcGePoint3d& point1,
                                  AcGePoint3d& point2, const AcGeTol& tol) const {
    count = 0;
    AcGePlane plane;
    getPlane(plane);
    AcGePoint3d candidates[2];
    int candidateCount = 0;
    // A parallel line meets the circle only when it lies in the plane, and then up to twice. Any
    // other line crosses the plane once. Both cases work on the unbounded line, so the isOn tests
    // below remove points outside the arc or beyond the entity's ends.
    if (plane.isParallelTo(line, tol)) {
        if (plane.isOn(line.pointOnLine(), tol))
            candidateCount = circleMeetsLine(line.pointOnLine(), line.direction(), candidates, tol);
    } else if (AcGeLine3d(line.pointOnLine(), line.direction())
                   .intersectWith(plane, candidates[0], tol)) {
        candidateCount = 1;
    }
    Meeting found[2];
    int foundCount = 0;
    for (int i = 0; i < candidateCount; ++i)
        if (isOn(candidates[i], tol) && line.isOn(candidates[i], tol))
            found[foundCount++] = {candidates[i], candidates[i], paramOf(candidates[i], tol)};
    return report(found, foundCount, count, point1, point2);
}

bool AcGeCircArc3d::intersectWith(const AcGeCircArc3d& other, int& count, AcGePoint3d& point1,
                                  AcGePoint3d& point2, const AcGeTol& tol) const {
    count = 0;
    if (mRadius == 0.0 || other.mRadius == 0.0)
        return false;
    AcGePlane plane;
    AcGePlane otherPlane;
    getPlane(plane);
    other.getPlane(otherPlane);
    AcGePoint3d candidates[2];
    int candidateCount = 0;
    // Points shared by circles in crossing planes must lie on the line common to both planes, so
    // that line is met with this circle and the other arc's isOn decides the rest.
    if (!plane.isParallelTo(otherPlane, tol)) {
        AcGeLine3d meet;
        plane.intersectWith(otherPlane, meet, tol);
        candidateCount = circleMeetsLine(meet.pointOnLine(), meet.direction(), candidates, tol);
    } else if (plane.isOn(other.mCenter, tol)) {
        // Coplanar circles: the common chord lies across the line of centres
        // at distance a from this centre.
        const AcGeVector3d between = (other.mCenter - mCenter).orthoProject(mNormal);
        const double d = between.length();
        // Circles with one centre either never meet or coincide throughout. Neither case has
        // separate points to report, and the division by d below needs a centre distance.
        if (d <= tol.equalPoint())
            return false;
        // Radii 3 and 4 with centres 5 apart give a = (9 − 16 + 25) / 10 = 1.8, and a half chord
        // of 2.4. Circles too far apart, or one inside the other, put the chord's line beyond the
        // radius, so no candidate comes back: radii 1 and 1 at distance 4 give a = 2.
        const double a = (mRadius * mRadius - other.mRadius * other.mRadius + d * d) / (2.0 * d);
        const AcGeVector3d u = between / d;
        candidateCount = circleMeetsLine(mCenter + u * a, mNormal.crossProduct(u), candidates, tol);
    }
    Meeting found[2];
    int foundCount = 0;
    for (int i = 0; i < candidateCount; ++i)
        if (isOn(candidates[i], tol) && other.isOn(candidates[i], tol))
            found[foundCount++] = {candidates[i], candidates[i], paramOf(candidates[i], tol)};
    return report(found, foundCount, count, point1, point2);
}

bool AcGeCircArc3d::intersectWith(const AcGePlanarEnt& plane, int& count, AcGePoint3d& point1,
                                  AcGePoint3d& point2, const AcGeTol& tol) const {
    count = 0;
    AcGePlane own;
    getPlane(own);
    AcGePoint3d origin;
    AcGeVector3d axis1;
    AcGeVector3d axis2;
    plane.getCoordSystem(origin, axis1, axis2);
    AcGeLine3d meet;
    // Parallel planes share no single line, so they give false with a count of 0, even when the
    // arc lies in the plane.
    if (!own.intersectWith(AcGePlane(origin, axis1, axis2), meet, tol))
        return false;
    AcGePoint3d candidates[2];
    const int candidateCount =
        circleMeetsLine(meet.pointOnLine(), meet.direction(), candidates, tol);
    Meeting found[2];
    int foundCount = 0;
    for (int i = 0; i < candidateCount; ++i)
        if (isOn(candidates[i], tol))
            found[foundCount++] = {candidates[i], candidates[i], paramOf(candidates[i], tol)};
    return report(found, foundCount, count, point1, point2);
}

bool AcGeCircArc3d::projIntersectWith(const AcGeLinearEnt3d& line, const AcGeVector3d& projDir,
                                      int& count, AcGePoint3d& pntOnArc1, AcGePoint3d& pntOnArc2,
                                      AcGePoint3d& pntOnLine1, AcGePoint3d& pntOnLine2,
                                      const AcGeTol& tol) const {
    count = 0;
    // A direction lying in the arc's plane never reaches that plane, and the division by its
    // component along the normal would fail.
    if (projDir.isZeroLength(tol) || projDir.isPerpendicularTo(mNormal, tol))
        return false;
    // Projecting along projDir onto the arc's plane maps the line point
    // p + s·v to q0 + s·w, with q0 and w below.
    const double along = projDir.dotProduct(mNormal);
    const AcGePoint3d p = line.pointOnLine();
    const AcGeVector3d v = line.direction();
    const AcGePoint3d q0 = p - projDir * ((p - mCenter).dotProduct(mNormal) / along);
    const AcGeVector3d w = v - projDir * (v.dotProduct(mNormal) / along);
    // A line along the projection direction shrinks to a single point, which leaves no direction
    // to intersect with.
    if (w.isZeroLength(tol))
        return false;
    AcGePoint3d candidates[2];
    const int candidateCount = circleMeetsLine(q0, w, candidates, tol);
    Meeting found[2];
    int foundCount = 0;
    for (int i = 0; i < candidateCount; ++i) {
        // The line parameter s is recovered in the projection and applied to the original line.
        // For a projection along Z, p = (0, 0, 5) and v = (1, 0, 0), the candidate (1, 0, 0) gives
        // s = 1 and the line point (1, 0, 5). It is this point, not its projection, that must lie
        // within the line's ends.
        const AcGePoint3d onLine = p + v * ((candidates[i] - q0).dotProduct(w) / w.lengthSqrd());
        if (isOn(candidates[i], tol) && line.isOn(onLine, tol))
            found[foundCount++] = {candidates[i], onLine, paramOf(candidates[i], tol)};
    }
    return report(found, foundCount, count, pntOnArc1, pntOnArc2, &pntOnLine1, &pntOnLine2);
}

AcGeCircArc3d& AcGeCircArc3d::transformBy(const AcGeMatrix3d& matrix) {
    const AcGeVector3d ref = matrix * mRefVec;
    const AcGeVector3d perp = matrix * perpAxis();
    // The normal is rebuilt from the two transformed axes so that a mirror reverses the travel.
    // Mirroring x takes the axes X and Y to −X and Y, whose cross product is −Z, and the unchanged
    // angles then still give the mirrored points.
    const AcGeVector3d n = ref.crossProduct(perp);
    // A transform that collapses the arc's plane leaves no circle to keep.
    if (ref.isZeroLength() || n.isZeroLength()) {
        // The old axes and angles stay, so they remain valid unit vectors; a radius of 0 marks the
        // arc as degenerate.
        mCenter.transformBy(matrix);
        mRadius = 0.0;
        return *this;
    }
    mCenter.transformBy(matrix);
    // The scale is read from the reference vector alone, which fits transforms that scale the
    // arc's plane equally in all directions.
    mRadius *= ref.length();
    mNormal = n / n.length();
    mRefVec = ref / ref.length();
    return *this;
}
