// Growing and testing the axis-aligned box in space.
#include "host/ge/AcGeExtents3d.h"

#include "host/ge/GeMath.h"

// Grows a box in space point by point from an inverted state at ±`kHuge`, so that the first point
// added sets both corners on all three axes.
AcGeExtents3d::AcGeExtents3d()
    : mMin(ge::kHuge, ge::kHuge, ge::kHuge), mMax(-ge::kHuge, -ge::kHuge, -ge::kHuge) {}

// Adding the corners as points lets them come in any order.
AcGeExtents3d::AcGeExtents3d(const AcGePoint3d& minPoint, const AcGePoint3d& maxPoint)
    : AcGeExtents3d() {
    addPoint(minPoint);
    addPoint(maxPoint);
}

AcGeExtents3d& AcGeExtents3d::addPoint(const AcGePoint3d& point) {
    ge::widen(mMin.x, mMax.x, point.x);
    ge::widen(mMin.y, mMax.y, point.y);
    ge::widen(mMin.z, mMax.z, point.z);
    return *this;
}

AcGeExtents3d& AcGeExtents3d::addExt(const AcGeExtents3d& other) {
    // An empty box is skipped, since its inverted corners would stretch this one to ±`kHuge`.
    if (other.isValidExtents())
        addPoint(other.mMin).addPoint(other.mMax);
    return *this;
}

bool AcGeExtents3d::contains(const AcGePoint3d& point, const AcGeTol& tol) const {
    const double t = tol.equalPoint();
    return ge::within(mMin.x, mMax.x, point.x, t) && ge::within(mMin.y, mMax.y, point.y, t) &&
           ge::within(mMin.z, mMax.z, point.z, t);
}
