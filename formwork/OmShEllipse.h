// The shared ellipse: an ellipse or elliptical arc kept by two axis vectors.
#pragma once

#include "core/HostEntityDefaults.h"
#include "formwork/OmShFamilyPiece.h"
#include "formwork/SharedShapes.h"

#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcRxClass.h"

class AcDbEllipse;

/// An ellipse with centre, unit normal, two free semi-axis vectors A and B
/// (either may be the longer) and, from class version 2, start and end
/// angles and the last tessellation step. The point at parameter t is
/// centre + cos t A + sin t B.
///
/// DWG: the host entity's fields, UInt32 23, the class version, then the
/// members; angles and step only from version 2. DXF: 10 centre, 11 normal,
/// 12 A, 13 B, and 40 and 41 the angles unless they meet.
///
/// It is drawn per viewport as a polyline whose segments follow its size on
/// screen (at most 10,000, 500 while dragging). A full ellipse (start and end
/// within 1e-8) has five grips, the axis points; a partial one three: start,
/// end and centre.
class OmShEllipse : public HostEntityDefaults<OmShFamilyPiece<0>> {
    ACRX_DECLARE_MEMBERS(OmShEllipse);

    /// An empty ellipse, for a reader to fill.
    OmShEllipse() = default;
    /// The host ellipse's centre, normal, major axis as A, minor axis as B
    /// and angles, with its properties (without sub-entities).
    explicit OmShEllipse(const AcDbEllipse* ellipse);
    ~OmShEllipse() override = default;

    /// Registers the class below "OmShEntity" (23/0, proxy flags 125,
    /// "OMSHELLIPSE") unless the kept class is still the one listed.
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    AcGePoint3d center() const;
    /// B when it is longer than A, else A.
    AcGeVector3d majorAxis() const;
    /// The other of the two.
    AcGeVector3d minorAxis() const;
    /// A new host ellipse with the piece's properties; the caller owns it.
    AcDbEllipse* toHostEllipse() const;
    /// Draws `n` steps from the start to the end angle as one polyline; the
    /// angles above a full turn are reduced in the members and the step is
    /// kept.
    void drawTessellated(AcGiViewportDraw* viewportDraw, int n);

    /// Draws nothing: false, so the viewport draw follows, unless the
    /// regeneration is aborted.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;
    void subViewportDraw(AcGiViewportDraw* viewportDraw) override;
    /// 20 steps of a twentieth turn.
    void saveAs(AcGiWorldDraw* mode, AcDb::SaveType saveType) override;
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    /// A version this code reads; a centre within the drawing's reach; a
    /// normal and two axes of length within it; and angles and a
    /// tessellation step within it.
    std::wstring heldValueFault() const override;

    // Own virtual operations, in slot order.

    virtual Acad::ErrorStatus startAngle(double& angle) const;
    virtual Acad::ErrorStatus endAngle(double& angle) const;
    virtual Acad::ErrorStatus startPoint(AcGePoint3d& point) const;
    virtual Acad::ErrorStatus endPoint(AcGePoint3d& point) const;
    /// centre + cos t A + sin t B.
    virtual Acad::ErrorStatus pointAtAngle(double angle, AcGePoint3d& point) const;
    /// The angle of the point's direction from A about the normal, in
    /// [0, 2 pi); not the parameter.
    virtual Acad::ErrorStatus angleAtPoint(const AcGePoint3d& point, double& angle) const;
    /// Appends centre + B, centre - B, centre - A, centre + A and the centre.
    virtual Acad::ErrorStatus getAxisPoints(AcGePoint3dArray& points) const;

    AcGePoint3d centerPoint;
    AcGeVector3d normalVector{0.0, 0.0, 1.0};
    AcGeVector3d axisA;
    AcGeVector3d axisB;
    double startAngleValue = 0.0;
    double endAngleValue = 0.0;
    double tessellationStep = 0.0;
    Adesk::UInt32 classVersion = 2;

protected:
    void subList() const override;
    /// Centre, Quadrant, Nearest (through the line from the centre) and End.
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus subGetTransformedCopy(const AcGeMatrix3d& xform,
                                            AcDbEntity*& entity) const override;
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;

    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                       AcDbIntArray& geomIds) const override;
    /// A full ellipse: the first index only (an empty list moves nothing); a
    /// partial one: every index in order.
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                          const AcGeVector3d& offset) override;
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const override;
    /// Through moveGripPointsAt.
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices,
                                             const AcGeVector3d& offset) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;

    using OmShFamilyPiece::subIntersectWith;
    /// The full ellipse against a line's segment; anything else through
    /// toHostEllipse, the family's pieces as their host entities.
    Acad::ErrorStatus subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                       AcGePoint3dArray& points, Adesk::LongPtr thisGsMarker,
                                       Adesk::LongPtr otherGsMarker) const override;

private:
    shape::EllipseShape asShape() const;
};
