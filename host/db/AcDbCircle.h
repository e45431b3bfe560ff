// The host's circle: a centre (world), a radius and a normal. Callers can
// rely on: the parameter is the angle from the X axis of the normal's
// object coordinate system, counter-clockwise about the normal, from 0 to
// 2π, so the start and end point are the point at angle 0; the radius is
// above 0 and the normal a unit vector.
#pragma once

#include "host/db/AcDbCurve.h"

class AcGeCircArc3d;

class AcDbCircle : public AcDbCurve {
    ACRX_DECLARE_MEMBERS(AcDbCircle);

    /// Radius 1 about the origin in the XY plane.
    AcDbCircle() = default;
    AcDbCircle(const AcGePoint3d& center, const AcGeVector3d& normal, double radius);

    AcGePoint3d center() const;
    Acad::ErrorStatus setCenter(const AcGePoint3d& point);
    double radius() const;
    /// eInvalidInput unless above 0.
    Acad::ErrorStatus setRadius(double value);
    AcGeVector3d normal() const;
    /// eInvalidInput for a vector without length; kept as a unit vector.
    Acad::ErrorStatus setNormal(const AcGeVector3d& value);

    Adesk::Boolean isClosed() const override;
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

    /// One circle primitive.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;

    /// DWG: centre (point), radius (double), normal (vector). DXF: 100
    /// "AcDbCircle", 10 centre (object coordinates), 40 radius, 210 normal.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    /// Transforms that keep circles; others give eNotApplicable.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    /// Grips centre and the four quadrants; extents; snaps to the centre, the
    /// quadrants, the foot from the last point and the nearest point
    /// (AcDbCircleGrips.cpp).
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

    AcGePoint3d circleCenter;
    double circleRadius = 1.0;
    AcGeVector3d circleNormal = AcGeVector3d::kZAxis;
};
