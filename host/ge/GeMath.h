// Small numeric rules shared by the geometry classes of both dimensions, so
// that the 2D and 3D answers come from one formula.
#pragma once

#include "host/ge/AcGeInterval.h"
#include "host/ge/AcGeTol.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ge {

inline constexpr double kTwoPi = 2.0 * std::numbers::pi;
/// The bound of an empty box: every real coordinate lies inside it.
inline constexpr double kHuge = std::numeric_limits<double>::max();

/// Brings an angle into [0, 2π).
inline double normalizedAngle(double angle) {
    double a = std::fmod(angle, kTwoPi);
    if (a < 0.0)
        a += kTwoPi;
    return a < kTwoPi ? a : 0.0;
}

/// Whether every coordinate of a point or vector of either dimension is
/// finite.
template <class Coordinates> bool isFinite(const Coordinates& c) {
    if constexpr (requires { c.z; })
        return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z);
    else
        return std::isfinite(c.x) && std::isfinite(c.y);
}

/// The unit vector of `v`; the zero vector when `v` has no length.
template <class Vector> Vector unitOrZero(const Vector& v) {
    const double len = v.length();
    return len == 0.0 ? Vector() : v / len;
}

/// The parameter of the foot of `point` on the line origin + t·vector; 0
/// when the vector has no length.
template <class Point, class Vector>
double footParam(const Point& origin, const Vector& vector, const Point& point) {
    const double vv = vector.lengthSqrd();
    return vv == 0.0 ? 0.0 : (point - origin).dotProduct(vector) / vv;
}

/// `param` kept within the bounded sides of the curve's interval.
template <class Curve> double clampedToInterval(const Curve& curve, double param) {
    AcGeInterval interval;
    curve.getInterval(interval);
    if (interval.isBoundedBelow())
        param = std::max(param, interval.lowerBound());
    if (interval.isBoundedAbove())
        param = std::min(param, interval.upperBound());
    return param;
}

/// True when `param` lies within the curve's interval, or beyond a bounded
/// side by no more than the point tolerance, measured along `vector`, the
/// curve's move for a unit of parameter. A straight entity tells its
/// crossings by their parameters, which keep their precision far from the
/// origin where a distance to the crossing point found would not.
template <class Curve, class Vector>
bool isWithinInterval(const Curve& curve, double param, const Vector& vector, const AcGeTol& tol) {
    const double slack = tol.equalPoint() / vector.length();
    AcGeInterval interval;
    curve.getInterval(interval);
    return (!interval.isBoundedBelow() || param >= interval.lowerBound() - slack) &&
           (!interval.isBoundedAbove() || param <= interval.upperBound() + slack);
}

/// Two straight entities are colinear when they are parallel and the other
/// one's point lies on this one's infinite line.
template <class Linear> bool colinear(const Linear& a, const Linear& b, const AcGeTol& tol) {
    if (!a.isParallelTo(b, tol))
        return false;
    const auto point = b.pointOnLine();
    return a.evalPoint(a.paramOf(point, tol)).isEqualTo(point, tol);
}

/// Widens [low, high] to take in `value`.
inline void widen(double& low, double& high, double value) {
    low = std::min(low, value);
    high = std::max(high, value);
}

inline bool within(double low, double high, double value, double tol) {
    return value >= low - tol && value <= high + tol;
}

/// The direction tests of two vectors from their lengths, the length of their
/// cross product and their dot product. A vector not longer than the vector
/// tolerance has no direction, so every test is false for it.
struct DirectionPair {
    double lengthA;
    double lengthB;
    double crossLength;
    double dot;

    bool hasDirections(const AcGeTol& tol) const {
        return lengthA > tol.equalVector() && lengthB > tol.equalVector();
    }
    bool parallel(const AcGeTol& tol) const {
        return hasDirections(tol) && crossLength <= tol.equalVector() * lengthA * lengthB;
    }
    bool codirectional(const AcGeTol& tol) const { return parallel(tol) && dot > 0.0; }
    bool perpendicular(const AcGeTol& tol) const {
        return hasDirections(tol) && std::fabs(dot) <= tol.equalVector() * lengthA * lengthB;
    }
    /// The unsigned angle, in [0, π]; 0 without directions.
    double angle() const { return std::atan2(crossLength, dot); }
};

} // namespace ge
