// Construction of the bounded space segment.
#include "host/ge/AcGeLineSeg3d.h"

// Stores a space segment as its start and the full vector to its end, which lets the parameter
// range stay fixed at [0, 1].
AcGeLineSeg3d::AcGeLineSeg3d() : AcGeLinearEnt3d(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis) {}

AcGeLineSeg3d::AcGeLineSeg3d(const AcGePoint3d& start, const AcGePoint3d& end)
    : AcGeLinearEnt3d(start, end - start) {}

AcGeLineSeg3d::AcGeLineSeg3d(const AcGePoint3d& start, const AcGeVector3d& vector)
    : AcGeLinearEnt3d(start, vector) {}

AcGeLineSeg3d& AcGeLineSeg3d::set(const AcGePoint3d& start, const AcGePoint3d& end) {
    return set(start, end - start);
}

// The vector must span the whole segment, since its length is the segment's length.
AcGeLineSeg3d& AcGeLineSeg3d::set(const AcGePoint3d& start, const AcGeVector3d& vector) {
    mPoint = start;
    mVector = vector;
    return *this;
}

void AcGeLineSeg3d::getInterval(AcGeInterval& interval) const {
    interval.set(0.0, 1.0);
}
