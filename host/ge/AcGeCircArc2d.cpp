// The plane arc, answered by the space arc in the XY plane.
#include "host/ge/AcGeCircArc2d.h"

#include "host/ge/AcGeLine2d.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeLineSeg3d.h"
#include "host/ge/AcGeLinearEnt2d.h"
#include "host/ge/GeMath.h"

#include <cmath>

namespace {

// The plane arc's space twin lies at z = 0 with its normal along Z, so every point handed to it
// must be lifted to that height.
AcGePoint3d lift(const AcGePoint2d& p) {
    return {p.x, p.y, 0.0};
}

// Dropping z loses nothing for points of the arc, which all have z = 0.
AcGePoint2d flatten(const AcGePoint3d& p) {
    return {p.x, p.y};
}

} // namespace

AcGeCircArc2d::AcGeCircArc2d() = default;

AcGeCircArc2d::AcGeCircArc2d(const AcGePoint2d& center, double radius) {
    set(center, radius);
}

AcGeCircArc2d::AcGeCircArc2d(const AcGePoint2d& center, double radius, double startAngle,
                             double endAngle, const AcGeVector2d& refVec, bool isClockWise) {
    set(center, radius, startAngle, endAngle, refVec, isClockWise);
}

AcGeCircArc2d::AcGeCircArc2d(const AcGePoint2d& startPoint, const AcGePoint2d& point,
                             const AcGePoint2d& endPoint) {
    set(startPoint, point, endPoint);
}

AcGeCircArc2d::AcGeCircArc2d(const AcGePoint2d& startPoint, const AcGePoint2d& endPoint,
                             double value, bool isBulge) {
    set(startPoint, endPoint, value, isBulge);
}

AcGeCircArc2d& AcGeCircArc2d::set(const AcGePoint2d& center, double radius) {
    // The angles 0 to 2π make a full circle, and the default arguments make it counter-clockwise
    // from the X axis.
    return set(center, radius, 0.0, ge::kTwoPi);
}

AcGeCircArc2d& AcGeCircArc2d::set(const AcGePoint2d& center, double radius, double startAngle,
                                  double endAngle, const AcGeVector2d& refVec, bool isClockWise) {
    // Angles are measured about the normal, so flipping it to −Z reverses the travel: with the X
    // axis as reference and the centre at the origin, the angle π/2 gives (0, r) counter-clockwise
    // and (0, −r) clockwise.
    const AcGeVector3d normal = isClockWise ? -AcGeVector3d::kZAxis : AcGeVector3d::kZAxis;
    mArc.set(lift(center), normal, AcGeVector3d(refVec.x, refVec.y, 0.0), radius, startAngle,
             endAngle);
    return *this;
}

AcGeCircArc2d& AcGeCircArc2d::set(const AcGePoint2d& startPoint, const AcGePoint2d& point,
                                  const AcGePoint2d& endPoint) {
    mArc.set(lift(startPoint), lift(point), lift(endPoint));
    // The three-point form leaves the reference vector pointing at the start point with a start
    // angle of 0. This turns it to the X axis, as the class promises for such arcs.
    referToXAxis();
    return *this;
}

AcGeCircArc2d& AcGeCircArc2d::set(const AcGePoint2d& startPoint, const AcGePoint2d& endPoint,
                                  double value, bool isBulge) {
    const AcGeVector2d chord = endPoint - startPoint;
    const double halfChord = chord.length() / 2.0;
    double bulge = value;
    if (!isBulge) {
        const double radius = std::fabs(value);
        // Half the sweep is asin(halfChord / radius), so the tangent of half of that is the bulge.
        // A half chord of 1 with radius 1 gives tan(π/4) = 1, a semicircle. Since asin stops at
        // π/2, the sweep never passes π, which picks the shorter arc. The zero test keeps two
        // equal points with a zero radius from dividing 0 by 0.
        bulge = radius < halfChord || radius == 0.0
                    ? 0.0
                    : std::copysign(std::tan(std::asin(halfChord / radius) / 2.0), value);
    }
    // The arc's middle lies the sagitta (bulge × half chord) to the right of
    // the chord for a counter-clockwise arc; the three-point form does the
    // rest, and a zero bulge makes three collinear points, a degenerate arc.
    const AcGeVector2d right = chord.perpVector().normal() * -1.0;
    // From (0, 0) to (2, 0) with bulge 1 the middle is (1, −1), the bottom of a counter-clockwise
    // semicircle about (1, 0). A negative bulge moves the middle to the other side, which makes
    // the arc clockwise.
    const AcGePoint2d middle = startPoint + chord * 0.5 + right * (bulge * halfChord);
    return set(startPoint, middle, endPoint);
}

void AcGeCircArc2d::referToXAxis() {
    const AcGeVector3d normal = mArc.normal();
    // The angle from the X axis to the old reference vector, measured about the arc's own normal,
    // so that it is right for clockwise arcs too.
    const double shift = AcGeVector3d::kXAxis.angleTo(mArc.refVec(), normal);
    // Adding the same shift to both angles keeps the sweep. An arc with its old reference along +Y
    // and angles 0 to π/2 becomes π/2 to π. The sums are not wrapped, so the end angle may pass
    // 2π.
    mArc.set(mArc.center(), normal, AcGeVector3d::kXAxis, mArc.radius(), mArc.startAng() + shift,
             mArc.endAng() + shift);
}

AcGePoint2d AcGeCircArc2d::center() const {
    return flatten(mArc.center());
}

AcGeVector2d AcGeCircArc2d::refVec() const {
    const AcGeVector3d ref = mArc.refVec();
    return {ref.x, ref.y};
}

bool AcGeCircArc2d::isDegenerate(const AcGeTol& tol) const {
    return mArc.isDegenerate(tol);
}

void AcGeCircArc2d::getInterval(AcGeInterval& interval) const {
    mArc.getInterval(interval);
}

AcGePoint2d AcGeCircArc2d::evalPoint(double param) const {
    return flatten(mArc.evalPoint(param));
}

double AcGeCircArc2d::paramOf(const AcGePoint2d& point, const AcGeTol& tol) const {
    return mArc.paramOf(lift(point), tol);
}

AcGePoint2d AcGeCircArc2d::closestPointTo(const AcGePoint2d& point, const AcGeTol& tol) const {
    return flatten(mArc.closestPointTo(lift(point), tol));
}

double AcGeCircArc2d::length(double fromParam, double toParam, double tol) const {
    return mArc.length(fromParam, toParam, tol);
}

void AcGeCircArc2d::getSamplePoints(int count, AcGePoint2dArray& points) const {
    // The space arc fills its own array first. When it gives no points, as for a zero radius or a
    // count of 0, the caller's array still ends up empty.
    AcGePoint3dArray spacePoints;
    mArc.getSamplePoints(count, spacePoints);
    points.removeAll();
    for (const AcGePoint3d& p : spacePoints)
        points.append(flatten(p));
}

bool AcGeCircArc2d::tangent(const AcGePoint2d& point, AcGeLine2d& line, const AcGeTol& tol) const {
    AcGeLine3d spaceLine;
    if (!mArc.tangent(lift(point), spaceLine, tol))
        return false;
    const AcGeVector3d d = spaceLine.direction();
    // The line passes through the caller's point as given, not through the nearest arc point. On
    // false the line is left untouched.
    line.set(point, AcGeVector2d(d.x, d.y));
    return true;
}

bool AcGeCircArc2d::intersectWith(const AcGeLinearEnt2d& line, int& count, AcGePoint2d& point1,
                                  AcGePoint2d& point2, const AcGeTol& tol) const {
    AcGeInterval interval;
    line.getInterval(interval);
    const AcGePoint3d start = lift(line.pointOnLine());
    const AcGeVector2d d = line.evalPoint(1.0) - line.pointOnLine();
    AcGePoint3d p1;
    AcGePoint3d p2;
    bool found = false;
    if (interval.isBounded()) {
        // A bounded entity becomes a segment between its interval's ends, so that meetings beyond
        // them are dropped. Anything else is taken as a full line.
        const AcGeLineSeg3d segment(lift(line.evalPoint(interval.lowerBound())),
                                    lift(line.evalPoint(interval.upperBound())));
        found = mArc.intersectWith(segment, count, p1, p2, tol);
    } else {
        found =
            mArc.intersectWith(AcGeLine3d(start, AcGeVector3d(d.x, d.y, 0.0)), count, p1, p2, tol);
    }
    // The space arc sets the count even when nothing is found, so it can be read here; a point
    // without a meeting keeps the caller's value.
    if (count > 0)
        point1 = flatten(p1);
    if (count > 1)
        point2 = flatten(p2);
    return found;
}

AcGeExtents2d AcGeCircArc2d::orthoBoundBlock() const {
    AcGeExtents2d box;
    box.addPoint(startPoint()).addPoint(endPoint());
    // The arc reaches further only where it crosses an axis direction from
    // its centre.
    const AcGePoint2d c = center();
    const double r = radius();
    const AcGePoint2d extremes[4] = {
        {c.x + r, c.y}, {c.x, c.y + r}, {c.x - r, c.y}, {c.x, c.y - r}};
    // Testing points rather than angles works for both directions of travel. A unit arc from π/4
    // to 3π/4 has both ends at y ≈ 0.707, and only the extreme (0, 1) lifts the box to y = 1. A
    // full circle starts and ends at one point, so its box comes from these four.
    for (const AcGePoint2d& p : extremes)
        if (isOn(p))
            box.addPoint(p);
    return box;
}
