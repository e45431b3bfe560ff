// A point in space, with the host's operations. The data layout (x, y, z as
// doubles) is fixed.
#pragma once

#include "host/ge/AcGeContext.h"
#include "host/ge/AcGePoint2d.h"
#include "host/ge/AcGeVector3d.h"

class AcGeMatrix3d;
class AcGePlanarEnt;

/// A position in space. Points compare equal when their distance is at most
/// the point tolerance.
class AcGePoint3d {
public:
    static const AcGePoint3d kOrigin;

    constexpr AcGePoint3d() = default;
    constexpr AcGePoint3d(double x, double y, double z) : x(x), y(y), z(z) {}
    /// The point with coordinates `uv` in the plane's own frame.
    AcGePoint3d(const AcGePlanarEnt& plane, const AcGePoint2d& uv);

    AcGePoint3d& set(double xx, double yy, double zz);

    AcGePoint3d operator+(const AcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    AcGePoint3d operator-(const AcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
    AcGeVector3d operator-(const AcGePoint3d& p) const { return {x - p.x, y - p.y, z - p.z}; }
    AcGePoint3d& operator+=(const AcGeVector3d& v);
    AcGePoint3d& operator-=(const AcGeVector3d& v);
    /// Equality under the global tolerance.
    bool operator==(const AcGePoint3d& p) const { return isEqualTo(p); }
    bool operator!=(const AcGePoint3d& p) const { return !isEqualTo(p); }

    double distanceTo(const AcGePoint3d& p) const;
    bool isEqualTo(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const;
    AcGeVector3d asVector() const { return {x, y, z}; }

    AcGePoint3d& transformBy(const AcGeMatrix3d& matrix);
    /// Turns this point by `angle` counter-clockwise about the axis through
    /// `centre`.
    AcGePoint3d& rotateBy(double angle, const AcGeVector3d& axis,
                          const AcGePoint3d& centre = kOrigin);
    /// The foot of this point on the plane.
    AcGePoint3d orthoProject(const AcGePlanarEnt& plane) const;
    /// Where the line through this point along `direction` meets the plane;
    /// this point itself when the direction runs parallel to the plane.
    AcGePoint3d project(const AcGePlanarEnt& plane, const AcGeVector3d& direction) const;
    /// The coordinates of the foot of this point in the plane's own frame.
    AcGePoint2d convert2d(const AcGePlanarEnt& plane) const;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};
