// The shared arc: a circular piece of a formwork outline.
#pragma once

#include "formwork/OmShFamilyPiece.h"

#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcRxClass.h"

class AcDbArc;
class AcGeCircArc3d;

/// A circular arc whose angles run counter-clockwise about its normal from a
/// reference vector it keeps itself (only its direction counts). The angles
/// keep start <= end, end - start <= one turn, end >= 0 and start <= one turn
/// (normalizeAngles).
///
/// DWG: the host entity's fields, UInt32 23, the class version, centre,
/// normal, reference vector, radius, start and end angle. DXF: 100
/// "OmShArc", 10 centre, 11 normal, 12 reference vector, 140 radius, 141 and
/// 142 the angles.
class OmShArc : public OmShFamilyPiece<0> {
    ACRX_DECLARE_MEMBERS(OmShArc);

    /// An empty arc, for a reader to fill.
    OmShArc() = default;
    /// The arc of `arc`, its angles measured from its start point (start 0,
    /// end its sweep), with its properties (without sub-entities).
    explicit OmShArc(const AcDbArc* arc);
    ~OmShArc() override = default;

    /// Registers the class below "OmShEntity" (23/0, proxy flags 125,
    /// "OMSHARC") unless the kept class is still the one listed.
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    AcGePoint3d center() const;
    AcGeVector3d normal() const;
    AcGeVector3d refVector() const;
    double radius() const;
    double startAngle() const;
    double endAngle() const;

    AcGePoint3d startPoint() const;
    /// The point halfway between the angles.
    AcGePoint3d midPoint() const;
    AcGePoint3d endPoint() const;

    /// Measures the angles from `vector` instead, keeping the arc where it
    /// is; eInvalidInput (3) for a zero vector, nothing changed.
    Acad::ErrorStatus setRefVector(const AcGeVector3d& vector);
    /// Brings the angles back within the invariant by whole turns.
    void normalizeAngles();
    /// A new host arc equal to this one, with its properties; the caller
    /// owns it.
    AcDbArc* toHostArc() const;

    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;
    void subViewportDraw(AcGiViewportDraw* viewportDraw) override;

    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    /// The host's groups and the marker (the filer's status when either
    /// fails), then up to eight items; the first of another group is pushed
    /// back and ends the arc's data (0). eUnexpectedDxfGroupPushedBack (51)
    /// when none came.
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    /// A version this code reads; a centre within the drawing's reach; a
    /// normal and a reference direction of length within it; a radius above
    /// 0 within it; and angles within it.
    std::wstring heldValueFault() const override;
    void saveAs(AcGiWorldDraw* mode, AcDb::SaveType saveType) override;

    // Own virtual operations, in slot order.

    /// Appends the start, middle and end point.
    virtual Acad::ErrorStatus getThreePoints(AcGePoint3dArray& points) const;
    /// The point of the arc's circle at `angle` from the reference vector.
    virtual AcGePoint3d pointAtAngle(double angle) const;

    AcGePoint3d centerPoint;
    AcGeVector3d normalVector;
    double radiusValue = 0.0;
    double startAngleValue = 0.0;
    double endAngleValue = 0.0;
    AcGeVector3d referenceVector;
    Adesk::UInt32 classVersion = 1;

protected:
    void subList() const override;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;
    /// Through the three transformed points: the start angle becomes 0 and
    /// the reference vector runs to the start point.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus subGetTransformedCopy(const AcGeMatrix3d& xform,
                                            AcDbEntity*& entity) const override;
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;

    /// Start (0), middle (1) and end (2).
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                       AcDbIntArray& geomIds) const override;
    /// Only the first index counts; an empty list moves nothing.
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                          const AcGeVector3d& offset) override;
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const override;
    /// All three points go to the host's default (a translation); fewer to
    /// moveGripPointsAt.
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices,
                                             const AcGeVector3d& offset) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;

    using OmShFamilyPiece::subIntersectWith;
    /// The arc itself (the type is not used) against a line's segment, a
    /// full circle or another arc; anything else through toHostArc.
    Acad::ErrorStatus subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                       AcGePoint3dArray& points, Adesk::LongPtr thisGsMarker,
                                       Adesk::LongPtr otherGsMarker) const override;

private:
    /// The arc as the host's geometry, from the members.
    AcGeCircArc3d geometry() const;
};
