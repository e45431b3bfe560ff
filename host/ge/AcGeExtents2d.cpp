// Growing and testing the axis-aligned box in the plane.
#include "host/ge/AcGeExtents2d.h"

#include "host/ge/GeMath.h"

// Grows a box point by point from an inverted state at ±`kHuge`, so that the first point added
// sets both corners.
AcGeExtents2d::AcGeExtents2d() : mMin(ge::kHuge, ge::kHuge), mMax(-ge::kHuge, -ge::kHuge) {}

// Adding the corners as points lets them come in any order.
AcGeExtents2d::AcGeExtents2d(const AcGePoint2d& minPoint, const AcGePoint2d& maxPoint)
    : AcGeExtents2d() {
    addPoint(minPoint);
    addPoint(maxPoint);
}

AcGeExtents2d& AcGeExtents2d::addPoint(const AcGePoint2d& point) {
    ge::widen(mMin.x, mMax.x, point.x);
    ge::widen(mMin.y, mMax.y, point.y);
    return *this;
}

AcGeExtents2d& AcGeExtents2d::addExt(const AcGeExtents2d& other) {
    // An empty box is skipped, since its inverted corners would stretch this one to ±`kHuge`.
    if (other.isValidExtents())
        addPoint(other.mMin).addPoint(other.mMax);
    return *this;
}

bool AcGeExtents2d::contains(const AcGePoint2d& point, const AcGeTol& tol) const {
    const double t = tol.equalPoint();
    return ge::within(mMin.x, mMax.x, point.x, t) && ge::within(mMin.y, mMax.y, point.y, t);
}
