// The shared circle: a full circle kept by its radius vector.
#pragma once

#include "core/HostEntityDefaults.h"
#include "formwork/OmShFamilyPiece.h"

#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcRxClass.h"

class AcDbCircle;

/// A full circle: centre, unit normal and a radius vector R from the centre
/// to a quadrant point, whose length is the radius.
///
/// DWG: the host entity's fields, UInt32 23, the class version, centre,
/// normal and R.
///
/// Its grips and stretch points are the quadrant points in their order:
/// centre + w, centre - w, centre - R, centre + R and the centre.
class OmShCircle : public HostEntityDefaults<OmShFamilyPiece<0>> {
    ACRX_DECLARE_MEMBERS(OmShCircle);

    /// An empty circle, for a reader to fill.
    OmShCircle() = default;
    /// The host circle's centre and normal, R its radius along the plane's X
    /// axis, and its properties (without sub-entities).
    explicit OmShCircle(const AcDbCircle* circle);
    ~OmShCircle() override = default;

    /// Registers the class below "OmShEntity" (23/0, proxy flags 125,
    /// "OMSHCIRCLE") unless the kept class is still the one listed.
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    AcGePoint3d center() const;
    AcGeVector3d normal() const;
    /// The length of R.
    double radius() const;
    /// A new host circle with the piece's properties; the caller owns it.
    AcDbCircle* toHostCircle() const;

    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;
    void subViewportDraw(AcGiViewportDraw* viewportDraw) override;
    void saveAs(AcGiWorldDraw* mode, AcDb::SaveType saveType) override;
    /// A zero normal: normal Z and R (1, 0, 0), two faults; else a zero R: a
    /// unit R at right angles to the normal, one fault.
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    /// A version this code reads; a centre within the drawing's reach; and
    /// a normal and a radius vector of length within it.
    std::wstring heldValueFault() const override;

    // Own virtual operations, in slot order.

    /// Appends centre + w, centre - w, centre - R, centre + R and the centre,
    /// with w = normal x R.
    virtual Acad::ErrorStatus getQuadrantPoints(AcGePoint3dArray& points) const;
    /// The rotations about the centre that turn the normal onto Z.
    virtual AcGeMatrix3d getPlaneMatrix() const;
    virtual AcGeMatrix3d getInversePlaneMatrix() const;

    AcGePoint3d centerPoint;
    AcGeVector3d normalVector{0.0, 0.0, 1.0};
    AcGeVector3d radiusVector;
    Adesk::UInt32 classVersion = 1;

protected:
    void subList() const override;
    /// Centre, Quadrant (the first of equally near) and Nearest.
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;
    /// The normal stays a unit vector; R scales with the matrix.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus subGetTransformedCopy(const AcGeMatrix3d& xform,
                                            AcDbEntity*& entity) const override;
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;

    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                       AcDbIntArray& geomIds) const override;
    /// Only the first index counts; an empty list moves nothing.
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                          const AcGeVector3d& offset) override;
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const override;
    /// All five points go to the host's default (a translation); fewer to
    /// moveGripPointsAt.
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices,
                                             const AcGeVector3d& offset) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;

    using OmShFamilyPiece::subIntersectWith;
    /// The full circle (the type is not used) against a line's segment, a
    /// circle or an arc; anything else through toHostCircle.
    Acad::ErrorStatus subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                       AcGePoint3dArray& points, Adesk::LongPtr thisGsMarker,
                                       Adesk::LongPtr otherGsMarker) const override;
};
