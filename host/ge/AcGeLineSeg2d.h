// A bounded straight segment in the plane.
#pragma once

#include "host/ge/AcGeLinearEnt2d.h"

/// The segment from a start point to an end point; the parameter runs over
/// [0, 1] from start to end. The default segment runs from the origin to
/// (1, 0).
class AcGeLineSeg2d : public AcGeLinearEnt2d {
public:
    AcGeLineSeg2d();
    AcGeLineSeg2d(const AcGePoint2d& start, const AcGePoint2d& end);
    AcGeLineSeg2d(const AcGePoint2d& start, const AcGeVector2d& vector);

    AcGeLineSeg2d& set(const AcGePoint2d& start, const AcGePoint2d& end);
    AcGeLineSeg2d& set(const AcGePoint2d& start, const AcGeVector2d& vector);

    AcGePoint2d startPoint() const { return mPoint; }
    AcGePoint2d endPoint() const { return mPoint + mVector; }
    AcGePoint2d midPoint() const { return mPoint + mVector * 0.5; }
    double length() const { return mVector.length(); }

    void getInterval(AcGeInterval& interval) const override;
};
