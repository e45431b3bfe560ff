// Construction of the infinite plane line.
#include "host/ge/AcGeLine2d.h"

// Stores an unbounded plane line as a point and a vector; two points become the first point and
// the difference to the second.
AcGeLine2d::AcGeLine2d() : AcGeLinearEnt2d(AcGePoint2d::kOrigin, AcGeVector2d::kXAxis) {}

AcGeLine2d::AcGeLine2d(const AcGePoint2d& point, const AcGeVector2d& vector)
    : AcGeLinearEnt2d(point, vector) {}

AcGeLine2d::AcGeLine2d(const AcGePoint2d& point1, const AcGePoint2d& point2)
    : AcGeLinearEnt2d(point1, point2 - point1) {}

// The vector keeps its given length, because that length is the unit of the parameter.
AcGeLine2d& AcGeLine2d::set(const AcGePoint2d& point, const AcGeVector2d& vector) {
    mPoint = point;
    mVector = vector;
    return *this;
}

AcGeLine2d& AcGeLine2d::set(const AcGePoint2d& point1, const AcGePoint2d& point2) {
    return set(point1, point2 - point1);
}

void AcGeLine2d::getInterval(AcGeInterval& interval) const {
    interval.set();
}
