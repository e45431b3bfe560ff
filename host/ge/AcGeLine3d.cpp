// Construction of the infinite space line.
#include "host/ge/AcGeLine3d.h"

// Stores an unbounded space line as a point and a vector; two points become the first point and
// the difference to the second.
AcGeLine3d::AcGeLine3d() : AcGeLinearEnt3d(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis) {}

AcGeLine3d::AcGeLine3d(const AcGePoint3d& point, const AcGeVector3d& vector)
    : AcGeLinearEnt3d(point, vector) {}

AcGeLine3d::AcGeLine3d(const AcGePoint3d& point1, const AcGePoint3d& point2)
    : AcGeLinearEnt3d(point1, point2 - point1) {}

// The vector keeps its given length, because that length is the unit of the parameter.
AcGeLine3d& AcGeLine3d::set(const AcGePoint3d& point, const AcGeVector3d& vector) {
    mPoint = point;
    mVector = vector;
    return *this;
}

AcGeLine3d& AcGeLine3d::set(const AcGePoint3d& point1, const AcGePoint3d& point2) {
    return set(point1, point2 - point1);
}

void AcGeLine3d::getInterval(AcGeInterval& interval) const {
    interval.set();
}
