// The curve queries every curve answers the same way, and the defaults of
// those a class does not support.
#include "host/db/AcDbCurve.h"

#include "host/rx/AcRxClass.h"

// Gives each basic curve query a default of eNotImplemented, so a curve class overrides just those
// it can answer. The two queries that link points and distances are built here on the virtual
// parameter queries, and so work in any class that overrides those. The class is registered with
// neither a DXF name nor a maker, because it is abstract.
ACRX_DEFINE_HOST_MEMBERS(AcDbCurve, AcDbEntity, nullptr, nullptr);

Adesk::Boolean AcDbCurve::isClosed() const {
    return Adesk::kFalse;
}

bool AcDbCurve::isWithin(double value, double low, double high) {
    const double tol = AcGeContext::gTol.equalPoint();
    // With a tolerance of 0.001, the range [0, 5] takes in 5.0005 but not 5.002. An accepted value
    // can thus lie slightly outside the range, and NaN fails both comparisons.
    return value >= low - tol && value <= high + tol;
}

Acad::ErrorStatus AcDbCurve::getStartParam(double&) const {
    return Acad::eNotImplemented;
}
Acad::ErrorStatus AcDbCurve::getEndParam(double&) const {
    return Acad::eNotImplemented;
}
Acad::ErrorStatus AcDbCurve::getStartPoint(AcGePoint3d&) const {
    return Acad::eNotImplemented;
}
Acad::ErrorStatus AcDbCurve::getEndPoint(AcGePoint3d&) const {
    return Acad::eNotImplemented;
}
Acad::ErrorStatus AcDbCurve::getPointAtParam(double, AcGePoint3d&) const {
    return Acad::eNotImplemented;
}
Acad::ErrorStatus AcDbCurve::getParamAtPoint(const AcGePoint3d&, double&) const {
    return Acad::eNotImplemented;
}
Acad::ErrorStatus AcDbCurve::getDistAtParam(double, double&) const {
    return Acad::eNotImplemented;
}
Acad::ErrorStatus AcDbCurve::getParamAtDist(double, double&) const {
    return Acad::eNotImplemented;
}

Acad::ErrorStatus AcDbCurve::getClosestPointTo(const AcGePoint3d&, AcGePoint3d&,
                                               Adesk::Boolean) const {
    return Acad::eNotImplemented;
}

Acad::ErrorStatus AcDbCurve::getPlane(AcGePlane&, AcDb::Planarity&) const {
    return Acad::eNotImplemented;
}

Acad::ErrorStatus AcDbCurve::getDistAtPoint(const AcGePoint3d& point, double& dist) const {
    double param = 0.0;
    if (Acad::ErrorStatus es = getParamAtPoint(point, param); es != Acad::eOk)
        return es;
    // On a circle of radius 2, the point a quarter turn from the start has parameter π/2 and so
    // distance π.
    return getDistAtParam(param, dist);
}

Acad::ErrorStatus AcDbCurve::getPointAtDist(double dist, AcGePoint3d& point) const {
    double param = 0.0;
    // The status of the failed step is passed on, and `point` is left as the caller had it.
    if (Acad::ErrorStatus es = getParamAtDist(dist, param); es != Acad::eOk)
        return es;
    return getPointAtParam(param, point);
}
