// The common interface of the space curves: parameters, evaluation and
// nearest points.
#pragma once

#include "host/ge/AcGeContext.h"
#include "host/ge/AcGeInterval.h"
#include "host/ge/AcGePoint3d.h"

class AcGeMatrix3d;

/// A parametric curve in space. Each curve defines its parameter: lines run
/// along their vector, arcs by angle. A point lies on a curve when its
/// distance to the curve's nearest point is at most the point tolerance.
class AcGeCurve3d {
public:
    virtual ~AcGeCurve3d() = default;

    /// The curve's parameter range; unbounded sides for infinite lines.
    virtual void getInterval(AcGeInterval& interval) const = 0;
    virtual AcGePoint3d evalPoint(double param) const = 0;
    /// The parameter of a point on the curve; each curve says what it gives
    /// for a point off it.
    virtual double paramOf(const AcGePoint3d& point,
                           const AcGeTol& tol = AcGeContext::gTol) const = 0;
    virtual AcGePoint3d closestPointTo(const AcGePoint3d& point,
                                       const AcGeTol& tol = AcGeContext::gTol) const = 0;
    virtual AcGeCurve3d& transformBy(const AcGeMatrix3d& matrix) = 0;

    double distanceTo(const AcGePoint3d& point, const AcGeTol& tol = AcGeContext::gTol) const;
    /// The shortest distance between this curve and `curve`, within their
    /// bounds (infinite lines unbounded); 0 where they cross.
    double distanceTo(const AcGeCurve3d& curve, const AcGeTol& tol = AcGeContext::gTol) const;
    /// The point of this curve nearest to `curve`, with the matching point of
    /// `curve` in `pntOnOtherCrv`; the places that distanceTo measures.
    /// Where several places are equally near, the first found is given.
    AcGePoint3d closestPointTo(const AcGeCurve3d& curve, AcGePoint3d& pntOnOtherCrv,
                               const AcGeTol& tol = AcGeContext::gTol) const;
    bool isOn(const AcGePoint3d& point, const AcGeTol& tol = AcGeContext::gTol) const;

protected:
    AcGeCurve3d() = default;
    AcGeCurve3d(const AcGeCurve3d&) = default;
    AcGeCurve3d& operator=(const AcGeCurve3d&) = default;
};
