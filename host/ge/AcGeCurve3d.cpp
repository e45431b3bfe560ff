// Distance and membership, common to all space curves.
#include "host/ge/AcGeCurve3d.h"

double AcGeCurve3d::distanceTo(const AcGePoint3d& point, const AcGeTol& tol) const {
    return point.distanceTo(closestPointTo(point, tol));
}

bool AcGeCurve3d::isOn(const AcGePoint3d& point, const AcGeTol& tol) const {
    return distanceTo(point, tol) <= tol.equalPoint();
}
