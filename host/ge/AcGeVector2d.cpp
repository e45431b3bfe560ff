// Operations of the plane vector.
#include "host/ge/AcGeVector2d.h"

#include "host/ge/GeMath.h"

#include <cmath>

// Works out the plane vector's arithmetic, angles and direction tests. Tests between two
// directions first gather lengths, cross and dot product into one pair, whose methods then decide.
// Length and equality are compared with the vector tolerance here.
constinit const AcGeVector2d AcGeVector2d::kIdentity(0.0, 0.0);
constinit const AcGeVector2d AcGeVector2d::kXAxis(1.0, 0.0);
constinit const AcGeVector2d AcGeVector2d::kYAxis(0.0, 1.0);

namespace {

// The cross product is signed in the plane, so its sign is dropped: for (1, 0) and (0, -1) it is
// -1, yet the angle is π/2 in either order.
ge::DirectionPair pairOf(const AcGeVector2d& a, const AcGeVector2d& b) {
    return {a.length(), b.length(), std::fabs(a.crossProduct(b)), a.dotProduct(b)};
}

} // namespace

AcGeVector2d& AcGeVector2d::set(double xx, double yy) {
    x = xx;
    y = yy;
    return *this;
}

AcGeVector2d& AcGeVector2d::operator+=(const AcGeVector2d& v) {
    return *this = *this + v;
}

AcGeVector2d& AcGeVector2d::operator-=(const AcGeVector2d& v) {
    return *this = *this - v;
}

AcGeVector2d& AcGeVector2d::operator*=(double s) {
    return *this = *this * s;
}

AcGeVector2d& AcGeVector2d::operator/=(double s) {
    return *this = *this / s;
}

AcGeVector2d& AcGeVector2d::negate() {
    return *this = -*this;
}

double AcGeVector2d::length() const {
    return std::hypot(x, y);
}

// A vector within the tolerance keeps its own short length, so callers cannot count on a unit
// result.
AcGeVector2d AcGeVector2d::normal(const AcGeTol& tol) const {
    if (isZeroLength(tol))
        return *this;
    return *this / length();
}

AcGeVector2d& AcGeVector2d::normalize(const AcGeTol& tol) {
    return *this = normal(tol);
}

AcGeVector2d& AcGeVector2d::rotateBy(double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // Both arguments are computed from the old x and y before set stores either.
    return set(c * x - s * y, s * x + c * y);
}

// atan2 answers from -π to π, so (0, -1) gives -π/2, which is brought to 3π/2.
double AcGeVector2d::angle() const {
    return ge::normalizedAngle(std::atan2(y, x));
}

double AcGeVector2d::angleTo(const AcGeVector2d& v) const {
    return pairOf(*this, v).angle();
}

bool AcGeVector2d::isZeroLength(const AcGeTol& tol) const {
    return length() <= tol.equalVector();
}

bool AcGeVector2d::isEqualTo(const AcGeVector2d& v, const AcGeTol& tol) const {
    return (*this - v).length() <= tol.equalVector();
}

bool AcGeVector2d::isParallelTo(const AcGeVector2d& v, const AcGeTol& tol) const {
    return pairOf(*this, v).parallel(tol);
}

bool AcGeVector2d::isCodirectionalTo(const AcGeVector2d& v, const AcGeTol& tol) const {
    return pairOf(*this, v).codirectional(tol);
}

bool AcGeVector2d::isPerpendicularTo(const AcGeVector2d& v, const AcGeTol& tol) const {
    return pairOf(*this, v).perpendicular(tol);
}
