// Distance and membership, common to all plane curves.
#include "host/ge/AcGeCurve2d.h"

double AcGeCurve2d::distanceTo(const AcGePoint2d& point, const AcGeTol& tol) const {
    return point.distanceTo(closestPointTo(point, tol));
}

bool AcGeCurve2d::isOn(const AcGePoint2d& point, const AcGeTol& tol) const {
    return distanceTo(point, tol) <= tol.equalPoint();
}
