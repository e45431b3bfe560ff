// A point in the plane, with the host's operations. The data layout (x, y as
// doubles) is fixed.
#pragma once

#include "host/ge/AcGeContext.h"
#include "host/ge/AcGeVector2d.h"

/// A position in the plane. Points compare equal when their distance is at
/// most the point tolerance.
class AcGePoint2d {
public:
    static const AcGePoint2d kOrigin;

    constexpr AcGePoint2d() = default;
    constexpr AcGePoint2d(double x, double y) : x(x), y(y) {}

    AcGePoint2d& set(double xx, double yy);

    AcGePoint2d operator+(const AcGeVector2d& v) const { return {x + v.x, y + v.y}; }
    AcGePoint2d operator-(const AcGeVector2d& v) const { return {x - v.x, y - v.y}; }
    AcGeVector2d operator-(const AcGePoint2d& p) const { return {x - p.x, y - p.y}; }
    AcGePoint2d& operator+=(const AcGeVector2d& v);
    AcGePoint2d& operator-=(const AcGeVector2d& v);
    /// Equality under the global tolerance.
    bool operator==(const AcGePoint2d& p) const { return isEqualTo(p); }
    bool operator!=(const AcGePoint2d& p) const { return !isEqualTo(p); }

    double distanceTo(const AcGePoint2d& p) const;
    bool isEqualTo(const AcGePoint2d& p, const AcGeTol& tol = AcGeContext::gTol) const;
    AcGeVector2d asVector() const { return {x, y}; }
    /// Turns this point by `angle` counter-clockwise about `centre`.
    AcGePoint2d& rotateBy(double angle, const AcGePoint2d& centre = kOrigin);

    double x = 0.0;
    double y = 0.0;
};
