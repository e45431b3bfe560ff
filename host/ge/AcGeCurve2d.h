// The common interface of the plane curves: parameters, evaluation and
// nearest points.
#pragma once

#include "host/ge/AcGeContext.h"
#include "host/ge/AcGeInterval.h"
#include "host/ge/AcGePoint2d.h"

/// A parametric curve in the plane. Each curve defines its parameter: lines
/// run along their vector, arcs by angle. A point lies on a curve when its
/// distance to the curve's nearest point is at most the point tolerance.
class AcGeCurve2d {
public:
    virtual ~AcGeCurve2d() = default;

    /// The curve's parameter range; unbounded sides for infinite lines.
    virtual void getInterval(AcGeInterval& interval) const = 0;
    virtual AcGePoint2d evalPoint(double param) const = 0;
    /// The parameter of a point on the curve; each curve says what it gives
    /// for a point off it.
    virtual double paramOf(const AcGePoint2d& point,
                           const AcGeTol& tol = AcGeContext::gTol) const = 0;
    virtual AcGePoint2d closestPointTo(const AcGePoint2d& point,
                                       const AcGeTol& tol = AcGeContext::gTol) const = 0;

    double distanceTo(const AcGePoint2d& point, const AcGeTol& tol = AcGeContext::gTol) const;
    bool isOn(const AcGePoint2d& point, const AcGeTol& tol = AcGeContext::gTol) const;

protected:
    AcGeCurve2d() = default;
    AcGeCurve2d(const AcGeCurve2d&) = default;
    AcGeCurve2d& operator=(const AcGeCurve2d&) = default;
};
