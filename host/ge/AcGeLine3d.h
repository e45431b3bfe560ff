// An infinite straight line in space.
#pragma once

#include "host/ge/AcGeLinearEnt3d.h"

/// An unbounded line through a point along a vector; the parameter counts in
/// multiples of that vector. The default line is the X axis.
class AcGeLine3d : public AcGeLinearEnt3d {
public:
    AcGeLine3d();
    AcGeLine3d(const AcGePoint3d& point, const AcGeVector3d& vector);
    AcGeLine3d(const AcGePoint3d& point1, const AcGePoint3d& point2);

    AcGeLine3d& set(const AcGePoint3d& point, const AcGeVector3d& vector);
    AcGeLine3d& set(const AcGePoint3d& point1, const AcGePoint3d& point2);

    void getInterval(AcGeInterval& interval) const override;
};
