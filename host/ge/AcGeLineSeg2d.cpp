// Construction of the bounded plane segment.
#include "host/ge/AcGeLineSeg2d.h"

// Stores a plane segment as its start and the full vector to its end, which lets the parameter
// range stay fixed at [0, 1].
AcGeLineSeg2d::AcGeLineSeg2d() : AcGeLinearEnt2d(AcGePoint2d::kOrigin, AcGeVector2d::kXAxis) {}

AcGeLineSeg2d::AcGeLineSeg2d(const AcGePoint2d& start, const AcGePoint2d& end)
    : AcGeLinearEnt2d(start, end - start) {}

AcGeLineSeg2d::AcGeLineSeg2d(const AcGePoint2d& start, const AcGeVector2d& vector)
    : AcGeLinearEnt2d(start, vector) {}

AcGeLineSeg2d& AcGeLineSeg2d::set(const AcGePoint2d& start, const AcGePoint2d& end) {
    return set(start, end - start);
}

// The vector must span the whole segment, since its length is the segment's length.
AcGeLineSeg2d& AcGeLineSeg2d::set(const AcGePoint2d& start, const AcGeVector2d& vector) {
    mPoint = start;
    mVector = vector;
    return *this;
}

void AcGeLineSeg2d::getInterval(AcGeInterval& interval) const {
    interval.set(0.0, 1.0);
}
