// The host's curves: entities with a parameter running from a start to an
// end. Callers can rely on: each curve class says what its parameter is
// (a distance for lines, an angle for circles and arcs, a vertex index plus
// a fraction for polylines); a point that is not on the curve (global
// tolerance) gives eInvalidInput from getParamAtPoint and getDistAtPoint; a
// parameter or distance outside the curve gives eInvalidInput; a query a
// class does not answer gives eNotImplemented.
#pragma once

#include "host/db/AcDbEntity.h"
#include "host/ge/AcGePlane.h"
#include "host/ge/AcGePoint3d.h"
#include "host/rx/AcArray.h"

namespace AcDb {

/// How an entity lies in space: in no plane, in one plane, or along one line
/// (then every plane through the line holds it, and getPlane answers one).
enum Planarity { kNonPlanar = 0, kPlanar = 1, kLinear = 2 };

} // namespace AcDb

/// An entity with a parametric shape. Abstract: each curve class answers the
/// queries it supports.
class AcDbCurve : public AcDbEntity {
    ACRX_DECLARE_MEMBERS(AcDbCurve);

    virtual Adesk::Boolean isClosed() const;

    virtual Acad::ErrorStatus getStartParam(double& param) const;
    virtual Acad::ErrorStatus getEndParam(double& param) const;
    virtual Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const;
    virtual Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const;
    virtual Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const;
    virtual Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& point, double& param) const;
    /// The length of the curve from its start to `param`.
    virtual Acad::ErrorStatus getDistAtParam(double param, double& dist) const;
    virtual Acad::ErrorStatus getParamAtDist(double dist, double& param) const;
    /// By the parameter: getParamAtPoint, then getDistAtParam.
    virtual Acad::ErrorStatus getDistAtPoint(const AcGePoint3d& point, double& dist) const;
    /// By the parameter: getParamAtDist, then getPointAtParam.
    virtual Acad::ErrorStatus getPointAtDist(double dist, AcGePoint3d& point) const;
    /// The curve point nearest to `givenPoint`; with `extend`, the nearest
    /// point of the curve carried on past its ends (a line as an infinite
    /// line, an arc as its full circle).
    virtual Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& givenPoint,
                                                AcGePoint3d& pointOnCurve,
                                                Adesk::Boolean extend = Adesk::kFalse) const;
    /// The plane the curve lies in, and how it lies there.
    virtual Acad::ErrorStatus getPlane(AcGePlane& plane, AcDb::Planarity& planarity) const;

    // Editing. The curves handed out are new objects outside any database,
    // owned by the caller.

    /// Appends the curves that run at `offsetDist` beside this one.
    virtual Acad::ErrorStatus getOffsetCurves(double offsetDist,
                                              AcDbVoidPtrArray& offsetCurves) const;
    /// Appends the pieces between the parameters in `params`, in order along
    /// the curve; eInvalidInput for no parameter or one outside the curve.
    virtual Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params,
                                             AcDbVoidPtrArray& curveSegments) const;
    /// The same at the parameters of `points`: the status of getParamAtPoint
    /// for a point off the curve.
    virtual Acad::ErrorStatus getSplitCurves(const AcGePoint3dArray& points,
                                             AcDbVoidPtrArray& curveSegments) const;
    /// Moves the start (or the end) of the curve to `toPoint`, which must lie
    /// where the curve carried on past that end would pass.
    virtual Acad::ErrorStatus extend(Adesk::Boolean extendStart, const AcGePoint3d& toPoint);

protected:
    AcDbCurve() = default;

    /// True when `value` lies in [low, high], allowing the point tolerance
    /// past either end.
    static bool isWithin(double value, double low, double high);
};
