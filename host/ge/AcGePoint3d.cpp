// Operations of the space point.
#include "host/ge/AcGePoint3d.h"

#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePlanarEnt.h"

// Moves and measures points in space through the by-value operators, and leaves questions of a
// plane's frame to the plane. The oblique projection alone is worked out here, from the plane's
// normal and signed distance.
constinit const AcGePoint3d AcGePoint3d::kOrigin(0.0, 0.0, 0.0);

AcGePoint3d::AcGePoint3d(const AcGePlanarEnt& plane, const AcGePoint2d& uv)
    : AcGePoint3d(plane.evalPoint(uv)) {}

AcGePoint3d& AcGePoint3d::set(double xx, double yy, double zz) {
    x = xx;
    y = yy;
    z = zz;
    return *this;
}

AcGePoint3d& AcGePoint3d::operator+=(const AcGeVector3d& v) {
    return *this = *this + v;
}

AcGePoint3d& AcGePoint3d::operator-=(const AcGeVector3d& v) {
    return *this = *this - v;
}

double AcGePoint3d::distanceTo(const AcGePoint3d& p) const {
    return (*this - p).length();
}

bool AcGePoint3d::isEqualTo(const AcGePoint3d& p, const AcGeTol& tol) const {
    return distanceTo(p) <= tol.equalPoint();
}

AcGePoint3d& AcGePoint3d::transformBy(const AcGeMatrix3d& matrix) {
    return *this = matrix * *this;
}

AcGePoint3d& AcGePoint3d::rotateBy(double angle, const AcGeVector3d& axis,
                                   const AcGePoint3d& centre) {
    return *this = centre + (*this - centre).rotateBy(angle, axis);
}

AcGePoint3d AcGePoint3d::orthoProject(const AcGePlanarEnt& plane) const {
    return plane.closestPointTo(*this);
}

// Solves signed distance + t·along = 0 for t, so the direction need not be a unit vector. From (0,
// 0, 5) along (0, 0, -2) to the world XY plane, along is -2, t is 2.5 and the result is the
// origin.
AcGePoint3d AcGePoint3d::project(const AcGePlanarEnt& plane, const AcGeVector3d& direction) const {
    const AcGeVector3d n = plane.normal();
    const double along = direction.dotProduct(n);
    // Zero length is tested apart because isPerpendicularTo answers false for it, and the division
    // by along would then go ahead with zero.
    if (direction.isZeroLength() || direction.isPerpendicularTo(n))
        return *this;
    return *this + direction * (-plane.signedDistanceTo(*this) / along);
}

AcGePoint2d AcGePoint3d::convert2d(const AcGePlanarEnt& plane) const {
    return plane.paramOf(*this);
}
