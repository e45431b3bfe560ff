// A bounded straight segment in space.
#pragma once

#include "host/ge/AcGeLinearEnt3d.h"

/// The segment from a start point to an end point; the parameter runs over
/// [0, 1] from start to end. The default segment runs from the origin to
/// (1, 0, 0).
class AcGeLineSeg3d : public AcGeLinearEnt3d {
public:
    AcGeLineSeg3d();
    AcGeLineSeg3d(const AcGePoint3d& start, const AcGePoint3d& end);
    AcGeLineSeg3d(const AcGePoint3d& start, const AcGeVector3d& vector);

    AcGeLineSeg3d& set(const AcGePoint3d& start, const AcGePoint3d& end);
    AcGeLineSeg3d& set(const AcGePoint3d& start, const AcGeVector3d& vector);

    AcGePoint3d startPoint() const { return mPoint; }
    AcGePoint3d endPoint() const { return mPoint + mVector; }
    AcGePoint3d midPoint() const { return mPoint + mVector * 0.5; }
    double length() const { return mVector.length(); }

    void getInterval(AcGeInterval& interval) const override;
};
