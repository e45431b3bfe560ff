// Frames, distances and intersections of planar surfaces.
#include "host/ge/AcGePlanarEnt.h"

#include "host/ge/AcGeLinearEnt3d.h"
#include "host/ge/AcGeMatrix3d.h"

#include <cmath>

AcGePlanarEnt::AcGePlanarEnt() : mUAxis(AcGeVector3d::kXAxis), mVAxis(AcGeVector3d::kYAxis) {}

AcGePlanarEnt::AcGePlanarEnt(const AcGePoint3d& origin, const AcGeVector3d& uAxis,
                             const AcGeVector3d& vAxis) {
    setFrame(origin, uAxis, vAxis);
}

void AcGePlanarEnt::setFrame(const AcGePoint3d& origin, const AcGeVector3d& uAxis,
                             const AcGeVector3d& vAxis) {
    mOrigin = origin;
    // Non-zero axes are never parallel to a zero vector, so this also
    // requires both axes to have a direction.
    if (!uAxis.isParallelTo(vAxis) && !uAxis.isZeroLength() && !vAxis.isZeroLength()) {
        const AcGeVector3d n = uAxis.crossProduct(vAxis);
        mUAxis = uAxis / uAxis.length();
        const AcGeVector3d v = n.crossProduct(mUAxis);
        mVAxis = v / v.length();
        return;
    }
    const AcGeVector3d& given = uAxis.length() > 0.0 ? uAxis : vAxis;
    if (given.length() == 0.0) {
        mUAxis = AcGeVector3d::kXAxis;
        mVAxis = AcGeVector3d::kYAxis;
        return;
    }
    mUAxis = given / given.length();
    mVAxis = mUAxis.perpVector();
}

void AcGePlanarEnt::setFrame(const AcGePoint3d& origin, const AcGeVector3d& normal) {
    const double len = normal.length();
    const AcGeVector3d n = len > 0.0 ? normal / len : AcGeVector3d::kZAxis;
    const AcGeVector3d u = n.perpVector();
    setFrame(origin, u, n.crossProduct(u));
}

void AcGePlanarEnt::getCoordSystem(AcGePoint3d& origin, AcGeVector3d& axis1,
                                   AcGeVector3d& axis2) const {
    origin = mOrigin;
    axis1 = mUAxis;
    axis2 = mVAxis;
}

AcGePoint3d AcGePlanarEnt::evalPoint(const AcGePoint2d& uv) const {
    return mOrigin + mUAxis * uv.x + mVAxis * uv.y;
}

AcGePoint2d AcGePlanarEnt::paramOf(const AcGePoint3d& point) const {
    const AcGeVector3d d = point - mOrigin;
    return {d.dotProduct(mUAxis), d.dotProduct(mVAxis)};
}

double AcGePlanarEnt::signedDistanceTo(const AcGePoint3d& point) const {
    return (point - mOrigin).dotProduct(normal());
}

double AcGePlanarEnt::distanceTo(const AcGePoint3d& point) const {
    return std::fabs(signedDistanceTo(point));
}

bool AcGePlanarEnt::isOn(const AcGePoint3d& point, const AcGeTol& tol) const {
    return distanceTo(point) <= tol.equalPoint();
}

AcGePoint3d AcGePlanarEnt::closestPointTo(const AcGePoint3d& point) const {
    return point - normal() * signedDistanceTo(point);
}

bool AcGePlanarEnt::isParallelTo(const AcGePlanarEnt& other, const AcGeTol& tol) const {
    return normal().isParallelTo(other.normal(), tol);
}

bool AcGePlanarEnt::isParallelTo(const AcGeLinearEnt3d& line, const AcGeTol& tol) const {
    return line.direction().isPerpendicularTo(normal(), tol);
}

bool AcGePlanarEnt::intersectWith(const AcGeLinearEnt3d& line, AcGePoint3d& point,
                                  const AcGeTol& tol) const {
    return line.intersectWith(*this, point, tol);
}

bool AcGePlanarEnt::isEqualTo(const AcGePlanarEnt& other, const AcGeTol& tol) const {
    return normal().isCodirectionalTo(other.normal(), tol) && isOn(other.mOrigin, tol);
}

AcGePlanarEnt& AcGePlanarEnt::transformBy(const AcGeMatrix3d& matrix) {
    const AcGeVector3d u = matrix * mUAxis;
    AcGeVector3d v = matrix * mVAxis;
    if (matrix.det() < 0.0)
        v.negate();
    setFrame(matrix * mOrigin, u, v);
    return *this;
}
