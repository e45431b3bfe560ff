// Projection, intersection and relations of straight space curves.
#include "host/ge/AcGeLinearEnt3d.h"

#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePlane.h"
#include "host/ge/GeMath.h"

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
    // Nearest points of the two infinite lines; they meet when those coincide.
    const AcGeVector3d w = mPoint - other.mPoint;
    const double a = mVector.dotProduct(mVector);
    const double b = mVector.dotProduct(other.mVector);
    const double c = other.mVector.dotProduct(other.mVector);
    const double d = mVector.dotProduct(w);
    const double e = other.mVector.dotProduct(w);
    const double denom = a * c - b * b;
    const AcGePoint3d onThis = evalPoint((b * e - c * d) / denom);
    const AcGePoint3d onOther = other.evalPoint((a * e - b * d) / denom);
    if (!onThis.isEqualTo(onOther, tol) || !isOn(onThis, tol) || !other.isOn(onOther, tol))
        return false;
    point = onThis;
    return true;
}

bool AcGeLinearEnt3d::intersectWith(const AcGePlanarEnt& plane, AcGePoint3d& point,
                                    const AcGeTol& tol) const {
    const AcGeVector3d n = plane.normal();
    if (mVector.isZeroLength(tol) || mVector.isPerpendicularTo(n, tol))
        return false;
    const AcGePoint3d crossing = evalPoint(-plane.signedDistanceTo(mPoint) / mVector.dotProduct(n));
    if (!isOn(crossing, tol))
        return false;
    point = crossing;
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
