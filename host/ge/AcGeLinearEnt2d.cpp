// Projection, intersection and relations of straight plane curves.
#include "host/ge/AcGeLinearEnt2d.h"

#include "host/ge/GeMath.h"

AcGeVector2d AcGeLinearEnt2d::direction() const {
    return ge::unitOrZero(mVector);
}

AcGePoint2d AcGeLinearEnt2d::evalPoint(double param) const {
    return mPoint + mVector * param;
}

double AcGeLinearEnt2d::paramOf(const AcGePoint2d& point, const AcGeTol&) const {
    return ge::footParam(mPoint, mVector, point);
}

AcGePoint2d AcGeLinearEnt2d::closestPointTo(const AcGePoint2d& point, const AcGeTol& tol) const {
    return evalPoint(ge::clampedToInterval(*this, paramOf(point, tol)));
}

bool AcGeLinearEnt2d::intersectWith(const AcGeLinearEnt2d& other, AcGePoint2d& point,
                                    const AcGeTol& tol) const {
    if (mVector.isZeroLength(tol) || other.mVector.isZeroLength(tol) ||
        mVector.isParallelTo(other.mVector, tol))
        return false;
    // The crossing's parameters, from the offset of the base points, tell
    // whether it lies on both: a distance to the point found would carry
    // its rounding far from the origin.
    const AcGeVector2d w = other.mPoint - mPoint;
    const double denom = mVector.crossProduct(other.mVector);
    const double onThis = w.crossProduct(other.mVector) / denom;
    const double onOther = w.crossProduct(mVector) / denom;
    if (!ge::isWithinInterval(*this, onThis, mVector, tol) ||
        !ge::isWithinInterval(other, onOther, other.mVector, tol))
        return false;
    point = evalPoint(onThis);
    return true;
}

bool AcGeLinearEnt2d::isParallelTo(const AcGeLinearEnt2d& other, const AcGeTol& tol) const {
    return mVector.isParallelTo(other.mVector, tol);
}

bool AcGeLinearEnt2d::isColinearTo(const AcGeLinearEnt2d& other, const AcGeTol& tol) const {
    return ge::colinear(*this, other, tol);
}

bool AcGeLinearEnt2d::isDegenerate(const AcGeTol& tol) const {
    return mVector.length() <= tol.equalPoint();
}
