// Operations of the space vector.
#include "host/ge/AcGeVector3d.h"

#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/GeMath.h"

#include <cmath>

// Works out the space vector's arithmetic, rotation, projection and direction tests. As in the
// plane, tests between two directions pass through one pair of lengths, cross length and dot
// product. Some methods treat a vector as zero within the tolerance, while perpVector, rotateBy
// and orthoProject step aside only for an exactly zero length, enough to avoid dividing by zero.
constinit const AcGeVector3d AcGeVector3d::kIdentity(0.0, 0.0, 0.0);
constinit const AcGeVector3d AcGeVector3d::kXAxis(1.0, 0.0, 0.0);
constinit const AcGeVector3d AcGeVector3d::kYAxis(0.0, 1.0, 0.0);
constinit const AcGeVector3d AcGeVector3d::kZAxis(0.0, 0.0, 1.0);

namespace {

// The cross product's length has no sign, so an angle from this pair tells no turning sense; the
// angleTo with a reference adds it.
ge::DirectionPair pairOf(const AcGeVector3d& a, const AcGeVector3d& b) {
    return {a.length(), b.length(), a.crossProduct(b).length(), a.dotProduct(b)};
}

} // namespace

AcGeVector3d& AcGeVector3d::set(double xx, double yy, double zz) {
    x = xx;
    y = yy;
    z = zz;
    return *this;
}

AcGeVector3d& AcGeVector3d::operator+=(const AcGeVector3d& v) {
    return *this = *this + v;
}

AcGeVector3d& AcGeVector3d::operator-=(const AcGeVector3d& v) {
    return *this = *this - v;
}

AcGeVector3d& AcGeVector3d::operator*=(double s) {
    return *this = *this * s;
}

AcGeVector3d& AcGeVector3d::operator/=(double s) {
    return *this = *this / s;
}

AcGeVector3d& AcGeVector3d::negate() {
    return *this = -*this;
}

double AcGeVector3d::length() const {
    return std::hypot(x, y, z);
}

AcGeVector3d AcGeVector3d::crossProduct(const AcGeVector3d& v) const {
    return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
}

AcGeVector3d AcGeVector3d::normal(const AcGeTol& tol) const {
    if (isZeroLength(tol))
        return *this;
    return *this / length();
}

AcGeVector3d& AcGeVector3d::normalize(const AcGeTol& tol) {
    return *this = normal(tol);
}

AcGeVector3d AcGeVector3d::perpVector() const {
    const double len = length();
    if (len == 0.0)
        return kIdentity;
    const AcGeVector3d n = *this / len;
    // The cap is tested on the unit vector, so the input's length does not sway the choice. (0, 0,
    // 5) falls inside and gives Y × Z = (1, 0, 0); (3, 0, 0) falls outside and gives Z × X = (0,
    // 1, 0).
    constexpr double kPolarCap = 1.0 / 64.0;
    const AcGeVector3d& world =
        std::fabs(n.x) < kPolarCap && std::fabs(n.y) < kPolarCap ? kYAxis : kZAxis;
    // The chosen world axis is never parallel to n: outside the cap n.x or n.y is at least 1/64 in
    // size, so the length divided by below stays clear of zero.
    const AcGeVector3d ax = world.crossProduct(n);
    return ax / ax.length();
}

AcGeVector3d& AcGeVector3d::rotateBy(double angle, const AcGeVector3d& axis) {
    const double axisLength = axis.length();
    if (axisLength == 0.0)
        return *this;
    const AcGeVector3d k = axis / axisLength;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // Rodrigues' formula, which needs the unit axis k. Turning (1, 0, 0) a quarter turn about Z
    // leaves only the middle term, k × this = (0, 1, 0). The sum is complete before the
    // assignment, so each term reads the old vector.
    return *this = *this * c + k.crossProduct(*this) * s + k * (k.dotProduct(*this) * (1.0 - c));
}

AcGeVector3d& AcGeVector3d::transformBy(const AcGeMatrix3d& matrix) {
    const double(&m)[4][4] = matrix.entry;
    return set(m[0][0] * x + m[0][1] * y + m[0][2] * z, m[1][0] * x + m[1][1] * y + m[1][2] * z,
               m[2][0] * x + m[2][1] * y + m[2][2] * z);
}

// Dividing by the squared length lets the normal have any length: (1, 2, 3) with normal (0, 0, 2)
// has dot product 6 over 4, so (0, 0, 3) is taken off and (1, 2, 0) remains.
AcGeVector3d AcGeVector3d::orthoProject(const AcGeVector3d& planeNormal) const {
    const double nn = planeNormal.lengthSqrd();
    if (nn == 0.0)
        return *this;
    return *this - planeNormal * (dotProduct(planeNormal) / nn);
}

double AcGeVector3d::angleTo(const AcGeVector3d& v) const {
    return pairOf(*this, v).angle();
}

double AcGeVector3d::angleTo(const AcGeVector3d& v, const AcGeVector3d& reference) const {
    const double unsignedAngle = angleTo(v);
    if (crossProduct(v).dotProduct(reference) >= 0.0)
        return unsignedAngle;
    // From X to -Y about Z the cross product is (0, 0, -1), so π/2 becomes 3π/2. Normalizing keeps
    // a vanishing angle from rounding to a full 2π, which lies outside the promised range.
    return ge::normalizedAngle(ge::kTwoPi - unsignedAngle);
}

bool AcGeVector3d::isZeroLength(const AcGeTol& tol) const {
    return length() <= tol.equalVector();
}

bool AcGeVector3d::isUnitLength(const AcGeTol& tol) const {
    return std::fabs(length() - 1.0) <= tol.equalVector();
}

bool AcGeVector3d::isEqualTo(const AcGeVector3d& v, const AcGeTol& tol) const {
    return (*this - v).length() <= tol.equalVector();
}

bool AcGeVector3d::isParallelTo(const AcGeVector3d& v, const AcGeTol& tol) const {
    return pairOf(*this, v).parallel(tol);
}

bool AcGeVector3d::isCodirectionalTo(const AcGeVector3d& v, const AcGeTol& tol) const {
    return pairOf(*this, v).codirectional(tol);
}

bool AcGeVector3d::isPerpendicularTo(const AcGeVector3d& v, const AcGeTol& tol) const {
    return pairOf(*this, v).perpendicular(tol);
}
