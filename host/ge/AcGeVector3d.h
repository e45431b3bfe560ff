// A vector in space, with the host's operations. The data layout (x, y, z as
// doubles) is fixed.
#pragma once

#include "host/ge/AcGeContext.h"

class AcGeMatrix3d;

/// A displacement or direction in space. Tests that ask for a direction
/// (parallel, codirectional, perpendicular) answer false when either vector
/// is of zero length under the tolerance: a zero vector has no direction, so
/// two zero vectors are not codirectional either.
class AcGeVector3d {
public:
    static const AcGeVector3d kIdentity; ///< the zero vector
    static const AcGeVector3d kXAxis;
    static const AcGeVector3d kYAxis;
    static const AcGeVector3d kZAxis;

    constexpr AcGeVector3d() = default;
    constexpr AcGeVector3d(double x, double y, double z) : x(x), y(y), z(z) {}

    AcGeVector3d& set(double xx, double yy, double zz);
    double operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }

    AcGeVector3d operator+(const AcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    AcGeVector3d operator-(const AcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
    AcGeVector3d operator-() const { return {-x, -y, -z}; }
    AcGeVector3d operator*(double s) const { return {x * s, y * s, z * s}; }
    AcGeVector3d operator/(double s) const { return {x / s, y / s, z / s}; }
    AcGeVector3d& operator+=(const AcGeVector3d& v);
    AcGeVector3d& operator-=(const AcGeVector3d& v);
    AcGeVector3d& operator*=(double s);
    AcGeVector3d& operator/=(double s);
    /// Equality under the global tolerance.
    bool operator==(const AcGeVector3d& v) const { return isEqualTo(v); }
    bool operator!=(const AcGeVector3d& v) const { return !isEqualTo(v); }

    AcGeVector3d& negate();
    double length() const;
    double lengthSqrd() const { return x * x + y * y + z * z; }
    double dotProduct(const AcGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
    AcGeVector3d crossProduct(const AcGeVector3d& v) const;

    /// The unit vector of this direction; a zero-length vector comes back
    /// unchanged.
    AcGeVector3d normal(const AcGeTol& tol = AcGeContext::gTol) const;
    AcGeVector3d& normalize(const AcGeTol& tol = AcGeContext::gTol);

    /// A unit vector perpendicular to this one: the X axis that the arbitrary
    /// axis rule of the drawing format gives for this vector as a normal
    /// (world Y × this when this lies within 1/64 of the Z axis, else world
    /// Z × this). The same rule gives the plane-to-world matrix, so the two
    /// always agree. A zero vector gives the zero vector.
    AcGeVector3d perpVector() const;

    /// Turns this vector by `angle` counter-clockwise about `axis` (right
    /// hand). A zero axis leaves the vector as it is.
    AcGeVector3d& rotateBy(double angle, const AcGeVector3d& axis);
    /// Applies the linear part of `matrix`; vectors do not translate.
    AcGeVector3d& transformBy(const AcGeMatrix3d& matrix);
    /// The component of this vector in the plane with the given normal. A
    /// zero normal gives this vector unchanged.
    AcGeVector3d orthoProject(const AcGeVector3d& planeNormal) const;

    /// The unsigned angle between the two vectors, in [0, π]; 0 when either
    /// is zero.
    double angleTo(const AcGeVector3d& v) const;
    /// The angle from this vector to `v` counter-clockwise about `reference`,
    /// in [0, 2π): the unsigned angle when (this × v) · reference is not
    /// negative, else 2π minus it.
    double angleTo(const AcGeVector3d& v, const AcGeVector3d& reference) const;

    bool isZeroLength(const AcGeTol& tol = AcGeContext::gTol) const;
    bool isUnitLength(const AcGeTol& tol = AcGeContext::gTol) const;
    bool isEqualTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const;
    /// The sine of the angle between the two directions is at most the
    /// vector tolerance.
    bool isParallelTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const;
    /// Parallel and pointing the same way.
    bool isCodirectionalTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const;
    /// The cosine of the angle between the two directions is at most the
    /// vector tolerance.
    bool isPerpendicularTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

inline AcGeVector3d operator*(double s, const AcGeVector3d& v) {
    return v * s;
}
