// An infinite straight line in the plane.
#pragma once

#include "host/ge/AcGeLinearEnt2d.h"

/// An unbounded line through a point along a vector; the parameter counts in
/// multiples of that vector. The default line is the X axis.
class AcGeLine2d : public AcGeLinearEnt2d {
public:
    AcGeLine2d();
    AcGeLine2d(const AcGePoint2d& point, const AcGeVector2d& vector);
    AcGeLine2d(const AcGePoint2d& point1, const AcGePoint2d& point2);

    AcGeLine2d& set(const AcGePoint2d& point, const AcGeVector2d& vector);
    AcGeLine2d& set(const AcGePoint2d& point1, const AcGePoint2d& point2);

    void getInterval(AcGeInterval& interval) const override;
};
