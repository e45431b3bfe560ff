// An axis-aligned box in the plane.
#pragma once

#include "host/ge/AcGePoint2d.h"

/// The smallest axis-aligned box around the points added to it. A new box
/// is empty (its minimum lies above its maximum) until a point is added.
class AcGeExtents2d {
public:
    AcGeExtents2d();
    AcGeExtents2d(const AcGePoint2d& minPoint, const AcGePoint2d& maxPoint);

    const AcGePoint2d& minPoint() const { return mMin; }
    const AcGePoint2d& maxPoint() const { return mMax; }
    bool isValidExtents() const { return mMin.x <= mMax.x && mMin.y <= mMax.y; }
    AcGeExtents2d& addPoint(const AcGePoint2d& point);
    AcGeExtents2d& addExt(const AcGeExtents2d& other);
    bool contains(const AcGePoint2d& point, const AcGeTol& tol = AcGeContext::gTol) const;

private:
    AcGePoint2d mMin;
    AcGePoint2d mMax;
};
