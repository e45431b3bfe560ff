// The editing operations every curve offers: the defaults of those a class
// does not support, and the split at points, which every class answers
// through its parameters.
#include "host/db/AcDbCurve.h"

Acad::ErrorStatus AcDbCurve::getOffsetCurves(double, AcDbVoidPtrArray&) const {
    return Acad::eNotImplemented;
}

Acad::ErrorStatus AcDbCurve::getSplitCurves(const AcGeDoubleArray&, AcDbVoidPtrArray&) const {
    return Acad::eNotImplemented;
}

Acad::ErrorStatus AcDbCurve::getSplitCurves(const AcGePoint3dArray& points,
                                            AcDbVoidPtrArray& curveSegments) const {
    AcGeDoubleArray params(points.length());
    for (const AcGePoint3d& point : points) {
        double param = 0.0;
        if (Acad::ErrorStatus es = getParamAtPoint(point, param); es != Acad::eOk)
            return es;
        params.append(param);
    }
    return getSplitCurves(params, curveSegments);
}

Acad::ErrorStatus AcDbCurve::extend(Adesk::Boolean, const AcGePoint3d&) {
    return Acad::eNotImplemented;
}
