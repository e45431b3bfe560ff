// The host's solid: a filled triangle or quadrilateral. Callers can rely on:
// the four corners follow the zig-zag order of the drawing format, so the
// outline runs corner 0, 1, 3, 2 (a polygon p0, p1, p2, p3 given around its
// outline is stored as p0, p1, p3, p2); a triangle repeats its third corner
// as the fourth; corners are world points, filed in the object coordinate
// system of the normal in DXF.
#pragma once

#include "host/db/AcDbEntity.h"
#include "host/ge/AcGePoint3d.h"

class AcDbSolid : public AcDbEntity {
    ACRX_DECLARE_MEMBERS(AcDbSolid);

    /// All four corners at the origin.
    AcDbSolid() = default;
    /// A triangle: the fourth corner is the third.
    AcDbSolid(const AcGePoint3d& pt0, const AcGePoint3d& pt1, const AcGePoint3d& pt2);
    AcDbSolid(const AcGePoint3d& pt0, const AcGePoint3d& pt1, const AcGePoint3d& pt2,
              const AcGePoint3d& pt3);

    /// Corner 0 to 3; eInvalidInput for another index.
    Acad::ErrorStatus getPointAt(Adesk::UInt16 index, AcGePoint3d& point) const;
    Acad::ErrorStatus setPointAt(Adesk::UInt16 index, const AcGePoint3d& point);
    double thickness() const;
    Acad::ErrorStatus setThickness(double value);
    AcGeVector3d normal() const;
    /// eInvalidInput for a vector without length; kept as a unit vector.
    Acad::ErrorStatus setNormal(const AcGeVector3d& value);

    /// One polygon along the outline (corners 0, 1, 3, 2; three corners for
    /// a triangle), always filled.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;

    /// DWG: the four corners (points), normal (vector), thickness (double).
    /// DXF: 100 "AcDbTrace", 10, 11, 12, 13 the corners in object
    /// coordinates, 39 thickness, 210 normal.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    /// Any transform that keeps a plane; others give eNotApplicable.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    /// Grips at the four corners; extents (AcDbSolidGrips.cpp).
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                       AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                          const AcGeVector3d& offset) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;

private:
    static constexpr int kCorners = 4;

    AcGePoint3d corners[kCorners];
    AcGeVector3d solidNormal = AcGeVector3d::kZAxis;
    double solidThickness = 0.0;
};
