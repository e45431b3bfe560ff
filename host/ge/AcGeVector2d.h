// A vector in the plane, with the host's operations. The data layout (x, y as
// doubles) is fixed.
#pragma once

#include "host/ge/AcGeContext.h"

/// A displacement or direction in the plane. Tests that ask for a direction
/// (parallel, codirectional, perpendicular) answer false when either vector
/// is of zero length under the tolerance: a zero vector has no direction.
class AcGeVector2d {
public:
    static const AcGeVector2d kIdentity; ///< the zero vector
    static const AcGeVector2d kXAxis;
    static const AcGeVector2d kYAxis;

    constexpr AcGeVector2d() = default;
    constexpr AcGeVector2d(double x, double y) : x(x), y(y) {}

    AcGeVector2d& set(double xx, double yy);

    AcGeVector2d operator+(const AcGeVector2d& v) const { return {x + v.x, y + v.y}; }
    AcGeVector2d operator-(const AcGeVector2d& v) const { return {x - v.x, y - v.y}; }
    AcGeVector2d operator-() const { return {-x, -y}; }
    AcGeVector2d operator*(double s) const { return {x * s, y * s}; }
    AcGeVector2d operator/(double s) const { return {x / s, y / s}; }
    AcGeVector2d& operator+=(const AcGeVector2d& v);
    AcGeVector2d& operator-=(const AcGeVector2d& v);
    AcGeVector2d& operator*=(double s);
    AcGeVector2d& operator/=(double s);
    /// Equality under the global tolerance.
    bool operator==(const AcGeVector2d& v) const { return isEqualTo(v); }
    bool operator!=(const AcGeVector2d& v) const { return !isEqualTo(v); }

    AcGeVector2d& negate();
    double length() const;
    double lengthSqrd() const { return x * x + y * y; }
    double dotProduct(const AcGeVector2d& v) const { return x * v.x + y * v.y; }
    /// The z component of the 3D cross product: positive when `v` lies
    /// counter-clockwise of this vector.
    double crossProduct(const AcGeVector2d& v) const { return x * v.y - y * v.x; }

    /// The unit vector of this direction; a zero-length vector comes back
    /// unchanged.
    AcGeVector2d normal(const AcGeTol& tol = AcGeContext::gTol) const;
    AcGeVector2d& normalize(const AcGeTol& tol = AcGeContext::gTol);
    /// This vector turned a quarter turn counter-clockwise.
    AcGeVector2d perpVector() const { return {-y, x}; }
    AcGeVector2d& rotateBy(double angle);

    /// The angle from the X axis counter-clockwise, in [0, 2π).
    double angle() const;
    /// The unsigned angle between the two vectors, in [0, π].
    double angleTo(const AcGeVector2d& v) const;

    bool isZeroLength(const AcGeTol& tol = AcGeContext::gTol) const;
    bool isEqualTo(const AcGeVector2d& v, const AcGeTol& tol = AcGeContext::gTol) const;
    bool isParallelTo(const AcGeVector2d& v, const AcGeTol& tol = AcGeContext::gTol) const;
    bool isCodirectionalTo(const AcGeVector2d& v, const AcGeTol& tol = AcGeContext::gTol) const;
    bool isPerpendicularTo(const AcGeVector2d& v, const AcGeTol& tol = AcGeContext::gTol) const;

    double x = 0.0;
    double y = 0.0;
};

inline AcGeVector2d operator*(double s, const AcGeVector2d& v) {
    return v * s;
}
