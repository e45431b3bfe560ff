// Operations of the plane point.
#include "host/ge/AcGePoint2d.h"

#include <cmath>

// Carries out the point's compound operations through the header's by-value operators, and
// measures distance as the length of a difference vector.
constinit const AcGePoint2d AcGePoint2d::kOrigin(0.0, 0.0);

AcGePoint2d& AcGePoint2d::set(double xx, double yy) {
    x = xx;
    y = yy;
    return *this;
}

AcGePoint2d& AcGePoint2d::operator+=(const AcGeVector2d& v) {
    return *this = *this + v;
}

AcGePoint2d& AcGePoint2d::operator-=(const AcGeVector2d& v) {
    return *this = *this - v;
}

double AcGePoint2d::distanceTo(const AcGePoint2d& p) const {
    return (*this - p).length();
}

bool AcGePoint2d::isEqualTo(const AcGePoint2d& p, const AcGeTol& tol) const {
    return distanceTo(p) <= tol.equalPoint();
}

// The offset is turned as a temporary, so passing this very point as the centre leaves it in
// place.
AcGePoint2d& AcGePoint2d::rotateBy(double angle, const AcGePoint2d& centre) {
    return *this = centre + (*this - centre).rotateBy(angle);
}
