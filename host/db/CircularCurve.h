// What the circle and the arc share: the curve queries on their circle,
// answered by the geometry's arc, and the DXF groups of the circle part
// (an arc files itself as a circle with angles added).
#pragma once

#include "host/db/AcDbDxfFiler.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGePoint3d.h"

#include <cmath>

namespace db::circular {

/// The arc of `radius` about `center` in the plane of `normal` from
/// `startAngle` through `sweep`, the angles measured counter-clockwise about
/// the normal from the X axis of the normal's object coordinate system.
AcGeCircArc3d arcOf(const AcGePoint3d& center, const AcGeVector3d& normal, double radius,
                    double startAngle, double sweep);

/// The curve queries of AcDbCurve for a curve whose parameter is the angle
/// of `arc`. A parameter or distance outside the arc, or a point off it,
/// gives eInvalidInput.
Acad::ErrorStatus pointAtParam(const AcGeCircArc3d& arc, double param, AcGePoint3d& point);
Acad::ErrorStatus paramAtPoint(const AcGeCircArc3d& arc, const AcGePoint3d& point, double& param);
Acad::ErrorStatus distAtParam(const AcGeCircArc3d& arc, double param, double& dist);
Acad::ErrorStatus paramAtDist(const AcGeCircArc3d& arc, double dist, double& param);
/// With `extend`, on the arc's full circle.
AcGePoint3d closestPoint(const AcGeCircArc3d& arc, const AcGePoint3d& givenPoint, bool extend);

/// 100 "AcDbCircle", 10 the centre in the object coordinate system, 40 the
/// radius, 210 the normal.
Acad::ErrorStatus dxfOutCircle(AcDbDxfFiler* filer, const AcGePoint3d& center, double radius,
                               const AcGeVector3d& normal);
/// Reads those groups into world values: eDxfSubclassMissing without the
/// marker, eInvalidInput for a radius not above 0.
Acad::ErrorStatus dxfInCircle(AcDbDxfFiler* filer, AcGePoint3d& center, double& radius,
                              AcGeVector3d& normal);

/// What a radius must be: above 0 and finite. Inline: every circle and arc
/// read checks it.
inline bool isValidRadius(double radius) {
    return radius > 0.0 && std::isfinite(radius);
}

} // namespace db::circular
