// The host's arc: part of a circle from a start angle counter-clockwise to
// an end angle about its normal. Callers can rely on: the angles are
// measured from the X axis of the normal's object coordinate system and kept
// as given; the arc sweeps from the start angle to the end angle, one full
// turn when they are equal; the parameter is the angle, from the start angle
// to the start angle plus the sweep.
#pragma once

#include "host/db/AcDbCurve.h"

#include <numbers>

class AcGeCircArc3d;

class AcDbArc : public AcDbCurve {
    ACRX_DECLARE_MEMBERS(AcDbArc);

    /// Radius 1 about the origin in the XY plane, a half turn from angle 0.
    AcDbArc() = default;
    AcDbArc(const AcGePoint3d& center, double radius, double startAngle, double endAngle);
    AcDbArc(const AcGePoint3d& center, const AcGeVector3d& normal, double radius, double startAngle,
            double endAngle);

    AcGePoint3d center() const;
    Acad::ErrorStatus setCenter(const AcGePoint3d& point);
    double radius() const;
    /// eInvalidInput unless above 0.
    Acad::ErrorStatus setRadius(double value);
    AcGeVector3d normal() const;
    /// eInvalidInput for a vector without length; kept as a unit vector.
    Acad::ErrorStatus setNormal(const AcGeVector3d& value);
    double startAngle() const;
    Acad::ErrorStatus setStartAngle(double angle);
    double endAngle() const;
    Acad::ErrorStatus setEndAngle(double angle);

    Acad::ErrorStatus getStartParam(double& param) const override;
    Acad::ErrorStatus getEndParam(double& param) const override;
    Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
    Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
    Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
    Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& point, double& param) const override;
    Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
    Acad::ErrorStatus getParamAtDist(double dist, double& param) const override;
    Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                        Adesk::Boolean extend = Adesk::kFalse) const override;
    Acad::ErrorStatus getPlane(AcGePlane& plane, AcDb::Planarity& planarity) const override;

    /// One arc primitive (simple arc type).
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;

    /// DWG: centre (point), radius (double), normal (vector), start and end
    /// angle (doubles). DXF: the circle's groups (100 "AcDbCircle", 10
    /// centre in object coordinates, 40 radius, 210 normal), then 100
    /// "AcDbArc", 50 start and 51 end angle in degrees.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    /// Transforms that keep circles; others give eNotApplicable.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    /// Grips start, middle, end and centre; extents; snaps to the ends, the
    /// middle and the centre (AcDbArcGrips.cpp).
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                       AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                          const AcGeVector3d& offset) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;

private:
    AcGeCircArc3d geometry() const;

    AcGePoint3d arcCenter;
    double arcRadius = 1.0;
    AcGeVector3d arcNormal = AcGeVector3d::kZAxis;
    double start = 0.0;
    double end = std::numbers::pi;
};
