// Projection, intersection and relations of straight space curves.
#include "host/ge/AcGeLinearEnt3d.h"

#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePlane.h"
#include "host/ge/GeMath.h"

#include <cmath>

AcGeVector3d AcGeLinearEnt3d::direction() const {
    return ge::unitOrZero(mVector);
}

AcGePoint3d AcGeLinearEnt3d::evalPoint(double param) const {
    return mPoint + mVector * param;
}

double AcGeLinearEnt3d::paramOf(const AcGePoint3d& point, const AcGeTol&) const {
    return ge::footParam(mPoint, mVector, point);
}

AcGePoint3d AcGeLinearEnt3d::closestPointTo(const AcGePoint3d& point, const AcGeTol& tol) const {
    return evalPoint(ge::clampedToInterval(*this, paramOf(point, tol)));
}

AcGeLinearEnt3d& AcGeLinearEnt3d::transformBy(const AcGeMatrix3d& matrix) {
    mPoint.transformBy(matrix);
    mVector.transformBy(matrix);
    return *this;
}

bool AcGeLinearEnt3d::intersectWith(const AcGeLinearEnt3d& other, AcGePoint3d& point,
                                    const AcGeTol& tol) const {
    if (mVector.isZeroLength(tol) || other.mVector.isZeroLength(tol) ||
        mVector.isParallelTo(other.mVector, tol))
        return false;
    // The lines meet when they are no farther apart along their common
    // normal than the tolerance. Both that distance and the parameters of
    // the crossing are taken from the offset of the base points, so they
    // hold their precision far from the origin, where the two nearest
    // points found apart differ by their rounding.
    const AcGeVector3d normal = mVector.crossProduct(other.mVector);
    const double normalSqrd = normal.lengthSqrd();
    const AcGeVector3d offset = other.mPoint - mPoint;
    if (std::fabs(offset.dotProduct(normal)) > tol.equalPoint() * std::sqrt(normalSqrd))
        return false;
    const double onThis = offset.crossProduct(other.mVector).dotProduct(normal) / normalSqrd;
    const double onOther = offset.crossProduct(mVector).dotProduct(normal) / normalSqrd;
    if (!ge::isWithinInterval(*this, onThis, mVector, tol) ||
        !ge::isWithinInterval(other, onOther, other.mVector, tol))
        return false;
    point = evalPoint(onThis);
    return true;
}

bool AcGeLinearEnt3d::intersectWith(const AcGePlanarEnt& plane, AcGePoint3d& point,
                                    const AcGeTol& tol) const {
    const AcGeVector3d n = plane.normal();
    if (mVector.isZeroLength(tol) || mVector.isPerpendicularTo(n, tol))
        return false;
    const double param = -plane.signedDistanceTo(mPoint) / mVector.dotProduct(n);
    if (!ge::isWithinInterval(*this, param, mVector, tol))
        return false;
    point = evalPoint(param);
    return true;
}

bool AcGeLinearEnt3d::isParallelTo(const AcGeLinearEnt3d& other, const AcGeTol& tol) const {
    return mVector.isParallelTo(other.mVector, tol);
}

bool AcGeLinearEnt3d::isColinearTo(const AcGeLinearEnt3d& other, const AcGeTol& tol) const {
    return ge::colinear(*this, other, tol);
}

void AcGeLinearEnt3d::getPerpPlane(const AcGePoint3d& point, AcGePlane& plane) const {
    plane.set(point, mVector);
}

bool AcGeLinearEnt3d::isDegenerate(const AcGeTol& tol) const {
    return mVector.length() <= tol.equalPoint();
}
