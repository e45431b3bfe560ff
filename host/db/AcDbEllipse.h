// The host's ellipse: a centre, a normal, a major semi-axis in the plane of
// the normal, the ratio of minor to major radius and a range of parameters.
// Callers can rely on: the point at parameter t is centre + cos t major +
// sin t minor, minor = ratio (normal x major); the full ellipse runs from 0
// to 2π. The normal is kept as a unit vector.
#pragma once

#include "host/db/AcDbCurve.h"

class AcDbEllipse : public AcDbCurve {
    ACRX_DECLARE_MEMBERS(AcDbEllipse);

    /// The unit circle about the origin in the XY plane.
    AcDbEllipse() = default;
    AcDbEllipse(const AcGePoint3d& center, const AcGeVector3d& unitNormal,
                const AcGeVector3d& majorAxis, double radiusRatio, double startAngle = 0.0,
                double endAngle = 6.283185307179586);

    AcGePoint3d center() const;
    AcGeVector3d normal() const;
    AcGeVector3d majorAxis() const;
    AcGeVector3d minorAxis() const;
    double radiusRatio() const;
    double startAngle() const;
    double endAngle() const;

    Adesk::Boolean isClosed() const override;
    Acad::ErrorStatus getStartParam(double& param) const override;
    Acad::ErrorStatus getEndParam(double& param) const override;
    Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;

    /// One polyline through points along the parameter range.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;

    /// DWG: centre, normal, major axis, ratio, start and end parameter. DXF:
    /// 100 "AcDbEllipse", 10 centre, 11 major axis, 210 normal, 40 ratio, 41
    /// start and 42 end parameter.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

private:
    AcGePoint3d ellipseCenter;
    AcGeVector3d ellipseNormal = AcGeVector3d::kZAxis;
    AcGeVector3d ellipseMajorAxis = AcGeVector3d::kXAxis;
    double ratio = 1.0;
    double startParam = 0.0;
    double endParam = 6.283185307179586;
};
