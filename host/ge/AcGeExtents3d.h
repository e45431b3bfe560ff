// An axis-aligned box in space.
#pragma once

#include "host/ge/AcGePoint3d.h"

/// The smallest axis-aligned box around the points added to it. A new box
/// is empty (its minimum lies above its maximum) until a point is added.
class AcGeExtents3d {
public:
    AcGeExtents3d();
    AcGeExtents3d(const AcGePoint3d& minPoint, const AcGePoint3d& maxPoint);

    const AcGePoint3d& minPoint() const { return mMin; }
    const AcGePoint3d& maxPoint() const { return mMax; }
    bool isValidExtents() const { return mMin.x <= mMax.x && mMin.y <= mMax.y && mMin.z <= mMax.z; }
    AcGeExtents3d& addPoint(const AcGePoint3d& point);
    AcGeExtents3d& addExt(const AcGeExtents3d& other);
    bool contains(const AcGePoint3d& point, const AcGeTol& tol = AcGeContext::gTol) const;

private:
    AcGePoint3d mMin;
    AcGePoint3d mMax;
};
