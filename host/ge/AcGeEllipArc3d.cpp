// Construction, projection, evaluation, nearest points and line intersections
// of the space ellipse.
#include "host/ge/AcGeEllipArc3d.h"

#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeLinearEnt3d.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePlane.h"
#include "host/ge/GeMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace {

// Represents an ellipse or part of one by centre, perpendicular unit axes, radii and an angle
// range, and answers position, nearest-point and intersection queries on it. Construction,
// projection and transformation all end in `set`, which establishes the axis, radius and angle
// rules the queries depend on. Queries run through `evalPoint`, which accepts angles outside the
// arc, and `paramOf`, which answers within it. Intersections first gather candidates on the whole
// ellipse, then drop those outside either shape's bounds and sort the rest from the arc's start.
constexpr double kHalfPi = std::numbers::pi / 2.0;
/// Samples of the coarse search for the nearest point; the search then
/// narrows down between the neighbours of the best sample.
constexpr int kNearestSamples = 64;
// Shared cap for three loops: the golden-section search in `paramOf`, and the halving and thirding
// loops of the ellipse-ellipse search. Lowering it loosens all three results at once.
constexpr int kNarrowingSteps = 80;
/// Samples of the search for the points where two ellipses meet: enough
/// that between two neighbours the ellipses cross at most once, for any
/// pair that is not nearly tangent over a long stretch.
constexpr int kMeetingSamples = 2048;

} // namespace

AcGeEllipArc3d::AcGeEllipArc3d() {
    set(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 1.0, 1.0, 0.0,
        ge::kTwoPi);
}

AcGeEllipArc3d::AcGeEllipArc3d(const AcGePoint3d& center, const AcGeVector3d& majorAxis,
                               const AcGeVector3d& minorAxis, double majorRadius,
                               double minorRadius, double startAngle, double endAngle) {
    set(center, majorAxis, minorAxis, majorRadius, minorRadius, startAngle, endAngle);
}

// Every change of shape passes through here, so this is where the axes become unit and
// perpendicular, the major radius becomes the larger one, and the sweep is brought into [0, 2π].
AcGeEllipArc3d& AcGeEllipArc3d::set(const AcGePoint3d& center, const AcGeVector3d& majorAxis,
                                    const AcGeVector3d& minorAxis, double majorRadius,
                                    double minorRadius, double startAngle, double endAngle) {
    AcGeVector3d major = ge::unitOrZero(majorAxis);
    // A zero major axis falls back to X, so the projection of the minor axis below has a unit
    // vector to work with.
    if (major.isZeroLength())
        major = AcGeVector3d::kXAxis;
    // Removes the part of the minor axis that lies along the major one. Nothing remains when the
    // two are parallel or the minor is zero, and a perpendicular is then picked instead.
    AcGeVector3d minor = ge::unitOrZero(minorAxis - major * minorAxis.dotProduct(major));
    if (minor.isZeroLength())
        minor = major.perpVector();
    double a = std::fabs(majorRadius);
    double b = std::fabs(minorRadius);
    double sweep = endAngle - startAngle;
    // Start 3π/2 and end π/2 give a sweep of -π; one whole turn is added and the sweep becomes π.
    // A sweep of exactly -2π becomes 0, not a full turn.
    if (sweep < 0.0)
        sweep += std::ceil(-sweep / ge::kTwoPi) * ge::kTwoPi;
    // Anything beyond one turn is cut to a full ellipse that still begins at the start angle.
    sweep = std::min(sweep, ge::kTwoPi);
    if (b > a) {
        // The longer axis leads; the same points keep their place by
        // measuring the angle a quarter turn later.
        std::swap(a, b);
        const AcGeVector3d formerMajor = major;
        major = minor;
        // The sign flip keeps the normal, since minor × (-major) equals major × minor. With the
        // angle a quarter turn less, b·cos(t - π/2) on the old minor axis is b·sin t, the same
        // point as before.
        minor = -formerMajor;
        startAngle -= kHalfPi;
    }
    mCenter = center;
    mMajorAxis = major;
    mMinorAxis = minor;
    mMajorRadius = a;
    mMinorRadius = b;
    mStartAng = startAngle;
    // The end is rebuilt from the possibly shifted start, so it moves along with the swap above.
    mEndAng = startAngle + sweep;
    return *this;
}

bool AcGeEllipArc3d::setFromConjugates(const AcGePoint3d& center, const AcGeVector3d& u,
                                       const AcGeVector3d& v, double startAngle, double endAngle,
                                       const AcGeTol& tol) {
    const double uu = u.lengthSqrd();
    const double vv = v.lengthSqrd();
    const double uv = u.dotProduct(v);
    // Rotating the parameter by t0 turns the conjugate pair into the
    // principal axes.
    const double t0 = 0.5 * std::atan2(2.0 * uv, uu - vv);
    const AcGeVector3d a1 = u * std::cos(t0) + v * std::sin(t0);
    const AcGeVector3d a2 = v * std::cos(t0) - u * std::sin(t0);
    const double r1 = a1.length();
    const double r2 = a2.length();
    // Rejected before `set` runs, so a flattened image leaves this ellipse untouched.
    if (std::min(r1, r2) <= tol.equalPoint())
        return false;
    set(center, a1, a2, r1, r2, startAngle - t0, endAngle - t0);
    return true;
}

bool AcGeEllipArc3d::setToProjection(const AcGeCircArc3d& arc, const AcGePlane& plane,
                                     const AcGeVector3d& direction, const AcGeTol& tol) {
    const AcGeVector3d n = plane.normal();
    // A direction parallel to the plane would make `along` zero or nearly so, and the projections
    // below divide by it.
    if (direction.isZeroLength(tol) || direction.isPerpendicularTo(n, tol) || arc.radius() <= 0.0)
        return false;
    const double along = direction.dotProduct(n);
    // Slides a vector along the direction until it has no component along the plane's normal. This
    // is linear, so two perpendicular radii of the circle become conjugate semi-diameters of its
    // image.
    auto projectVector = [&](const AcGeVector3d& w) {
        return w - direction * (w.dotProduct(n) / along);
    };
    const AcGePoint3d center =
        arc.center() - direction * ((arc.center() - plane.pointOnPlane()).dotProduct(n) / along);
    const AcGeVector3d ref = arc.refVec();
    const AcGeVector3d perp = arc.normal().crossProduct(ref);
    return setFromConjugates(center, projectVector(ref) * arc.radius(),
                             projectVector(perp) * arc.radius(), arc.startAng(), arc.endAng(), tol);
}

void AcGeEllipArc3d::getInterval(AcGeInterval& interval) const {
    interval.set(mStartAng, mEndAng);
}

AcGePoint3d AcGeEllipArc3d::evalPoint(double param) const {
    return mCenter + mMajorAxis * (mMajorRadius * std::cos(param)) +
           mMinorAxis * (mMinorRadius * std::sin(param));
}

// Compares angles modulo a whole turn, so a parameter need not lie between the stored start and
// end. The last test admits one that falls just before the start by rounding and wraps to nearly
// 2π.
bool AcGeEllipArc3d::isOnArcRange(double param) const {
    const double sweep = mEndAng - mStartAng;
    if (sweep >= ge::kTwoPi - 1e-12)
        return true;
    const double offset = ge::normalizedAngle(param - mStartAng);
    return offset <= sweep + 1e-12 || offset >= ge::kTwoPi - 1e-12;
}

bool AcGeEllipArc3d::paramOfPointOn(const AcGePoint3d& point, const AcGeTol& tol,
                                    double* param) const {
    // Both radii are divisors below; the major one is at least as large, so testing the minor
    // covers both. The negated form also turns away NaN.
    if (!(mMinorRadius > 0.0))
        return false;
    // On the ellipse, the point's coordinates along the axes over the radii
    // are the cosine and sine of its parameter.
    const AcGeVector3d offset = point - mCenter;
    const double t = std::atan2(offset.dotProduct(mMinorAxis) / mMinorRadius,
                                offset.dotProduct(mMajorAxis) / mMajorRadius);
    // The angle comes out for points off the ellipse too, so it is checked by evaluating it. With
    // radii 2 and 1, the point (2, 1) gives π/4, whose point is about 0.66 away, and is refused.
    if (!(evalPoint(t).distanceTo(point) <= tol.equalPoint()))
        return false;
    const double sweep = mEndAng - mStartAng;
    // Moves the angle from atan2's range into the arc's own. On an arc from 3π/2 to 5π/2, the
    // major axis end has t = 0, lies π/2 past the start, and is reported as 2π.
    double along = ge::normalizedAngle(t - mStartAng);
    if (along > sweep) {
        // Past the end by rounding, or short of the start by rounding; any
        // other point of the ellipse lies off the arc.
        if (along <= sweep + 1e-12)
            along = sweep;
        else if (along >= ge::kTwoPi - 1e-12)
            along = 0.0;
        else
            return false;
    }
    *param = mStartAng + along;
    return true;
}

double AcGeEllipArc3d::paramOf(const AcGePoint3d& point, const AcGeTol& tol) const {
    if (double onArc = 0.0; paramOfPointOn(point, tol, &onArc))
        return onArc;
    // Off the arc: a search for the nearest point.
    auto distance = [&](double t) { return evalPoint(t).distanceTo(point); };
    const double sweep = mEndAng - mStartAng;
    // Step and loop together cover both ends of the arc. An arc without sweep has step 0, and the
    // search then returns its start.
    const double step = sweep / kNearestSamples;
    double best = mStartAng;
    for (int i = 1; i <= kNearestSamples; ++i)
        if (const double t = mStartAng + step * i; distance(t) < distance(best))
            best = t;
    // Golden-section search between the best sample's neighbours.
    double low = std::max(mStartAng, best - step);
    double high = std::min(mEndAng, best + step);
    const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
    for (int i = 0; i < kNarrowingSteps && high - low > 1e-15; ++i) {
        const double left = high - ratio * (high - low);
        const double right = low + ratio * (high - low);
        if (distance(left) < distance(right))
            high = right;
        else
            low = left;
    }
    return (low + high) / 2.0;
}

AcGePoint3d AcGeEllipArc3d::closestPointTo(const AcGePoint3d& point, const AcGeTol& tol) const {
    return evalPoint(paramOf(point, tol));
}

AcGeEllipArc3d& AcGeEllipArc3d::transformBy(const AcGeMatrix3d& matrix) {
    // The scaled axes are mapped as conjugate semi-diameters because a shear or uneven scale need
    // not keep them perpendicular. Parameters can shift: doubling Y on the unit circle moves the
    // major axis to Y and lowers both angles by π/2.
    setFromConjugates(matrix * mCenter, matrix * (mMajorAxis * mMajorRadius),
                      matrix * (mMinorAxis * mMinorRadius), mStartAng, mEndAng, AcGeContext::gTol);
    return *this;
}

bool AcGeEllipArc3d::intersectWith(const AcGeLinearEnt3d& line, int& count, AcGePoint3d& point1,
                                   AcGePoint3d& point2, const AcGeTol& tol) const {
    count = 0;
    const AcGeVector3d w = line.direction();
    if (w.isZeroLength())
        return false;
    const AcGePoint3d p = line.pointOnLine();
    const AcGeVector3d n = normal();

    AcGePoint3d candidates[2];
    int found = 0;
    // A line piercing the plane has one candidate, found by solving the plane's equation for the
    // line's parameter.
    if (!w.isPerpendicularTo(n, tol)) {
        candidates[found++] = p + w * ((mCenter - p).dotProduct(n) / w.dotProduct(n));
    } else if (std::fabs((p - mCenter).dotProduct(n)) <= tol.equalPoint()) {
        // In the ellipse's plane: scaled to the unit circle, the line meets
        // it where a quadratic in the line's parameter vanishes.
        const double px = (p - mCenter).dotProduct(mMajorAxis) / mMajorRadius;
        const double py = (p - mCenter).dotProduct(mMinorAxis) / mMinorRadius;
        const double wx = w.dotProduct(mMajorAxis) / mMajorRadius;
        const double wy = w.dotProduct(mMinorAxis) / mMinorRadius;
        const double a = wx * wx + wy * wy;
        const double b = 2.0 * (px * wx + py * wy);
        const double c = px * px + py * py - 1.0;
        const double disc = b * b - 4.0 * a * c;
        // A negative discriminant is treated as 0, so a line that misses by rounding still yields
        // its tangent point. A clear miss is filtered out later: for the unit circle and the line
        // y = 2, the candidate (0, 2) lies 1 away.
        const double root = std::sqrt(std::max(disc, 0.0));
        candidates[found++] = p + w * ((-b - root) / (2.0 * a));
        if (candidates[0].distanceTo(p + w * ((-b + root) / (2.0 * a))) > tol.equalPoint())
            candidates[found++] = p + w * ((-b + root) / (2.0 * a));
    }

    std::pair<double, AcGePoint3d> meetings[2];
    for (int i = 0; i < found; ++i) {
        const AcGePoint3d& q = candidates[i];
        const double t = paramOf(q, tol);
        // Candidates come from the unbounded line and the whole ellipse; here they must lie on the
        // arc and within the line's own bounds.
        if (evalPoint(t).distanceTo(q) > tol.equalPoint() || !isOnArcRange(t) || !line.isOn(q, tol))
            continue;
        meetings[count++] = {t - mStartAng, q};
    }
    if (count == 2 && meetings[1].first < meetings[0].first)
        std::swap(meetings[0], meetings[1]);
    // The output points are written only as far as `count` reaches; the others keep the caller's
    // values.
    if (count > 0)
        point1 = meetings[0].second;
    if (count > 1)
        point2 = meetings[1].second;
    return count > 0;
}

int AcGeEllipArc3d::intersectWith(const AcGeEllipArc3d& other, AcGePoint3d points[4],
                                  const AcGeTol& tol) const {
    // Along this full ellipse, the other's equation in its own axes: 0 on
    // it (or on the cylinder it spans along its normal), below 0 inside.
    const auto level = [&](double t) {
        const AcGeVector3d d = evalPoint(t) - other.mCenter;
        const double x = d.dotProduct(other.mMajorAxis) / other.mMajorRadius;
        const double y = d.dotProduct(other.mMinorAxis) / other.mMinorRadius;
        return x * x + y * y - 1.0;
    };
    if (!(mMajorRadius > 0.0) || !(other.mMinorRadius > 0.0))
        return 0;
    const double step = ge::kTwoPi / kMeetingSamples;
    std::vector<double> found;
    // Accepts a parameter only if its point lies on the other arc itself, not merely on the
    // cylinder `level` describes, and has not been kept already.
    const auto keep = [&](double t) {
        const AcGePoint3d point = evalPoint(t);
        if (other.closestPointTo(point).distanceTo(point) > tol.equalPoint() || !isOnArcRange(t) ||
            !other.isOnArcRange(other.paramOf(point)))
            return;
        for (double known : found)
            if (evalPoint(known).distanceTo(point) <= tol.equalPoint())
                return;
        found.push_back(t);
    };
    double previous = level(0.0);
    // The sample before 0 lets the touching test examine angle 0 as a smallest sample too.
    double beforePrevious = level(-step);
    for (int i = 1; i <= kMeetingSamples; ++i) {
        const double t = i * step;
        const double current = level(t);
        if (previous == 0.0) {
            keep(t - step);
        } else if ((previous < 0.0) != (current < 0.0) && current != 0.0) {
            // A crossing: halve the interval down to the last bits.
            double low = t - step, high = t;
            const bool lowInside = previous < 0.0;
            for (int k = 0; k < kNarrowingSteps; ++k) {
                const double middle = (low + high) / 2.0;
                ((level(middle) < 0.0) == lowInside ? low : high) = middle;
            }
            keep((low + high) / 2.0);
        } else if (std::fabs(previous) < std::fabs(beforePrevious) &&
                   std::fabs(previous) <= std::fabs(current) &&
                   (previous < 0.0) == (beforePrevious < 0.0) &&
                   (previous < 0.0) == (current < 0.0)) {
            // A touching point between the neighbours of the smallest
            // sample: narrow down on the smallest |level|.
            double low = t - 2.0 * step, high = t;
            for (int k = 0; k < kNarrowingSteps; ++k) {
                const double third = (high - low) / 3.0;
                if (std::fabs(level(low + third)) < std::fabs(level(high - third)))
                    high -= third;
                else
                    low += third;
            }
            keep((low + high) / 2.0);
        }
        beforePrevious = previous;
        previous = current;
    }
    // The search starts at angle 0, not at the arc's start. For a start of 3π/2, t = 5 comes
    // before t = 0.1.
    std::sort(found.begin(), found.end(), [&](double a, double b) {
        return ge::normalizedAngle(a - mStartAng) < ge::normalizedAngle(b - mStartAng);
    });
    // The cap keeps writes within the caller's four slots however many points were kept.
    const int count = std::min<int>(4, static_cast<int>(found.size()));
    for (int i = 0; i < count; ++i)
        points[i] = evalPoint(found[static_cast<size_t>(i)]);
    return count;
}
