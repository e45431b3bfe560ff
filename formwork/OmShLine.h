// The shared line: a straight piece of a formwork outline.
#pragma once

#include "formwork/OmShFamilyPiece.h"

#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcRxClass.h"

class AcDbLine;

/// A segment from a start to an end point, drawn with a normal that is not
/// kept at unit length. Owner entities hold lines as pieces; bar placements
/// and rows read their formwork cut's outline through startPoint and
/// endPoint.
///
/// DWG: the host entity's fields, the header words of both bases (23, 1,
/// 23, 0), then UInt32 23, the class version, start, end and normal. DXF:
/// 100 "OmShLine", 10 start, 11 end, 210 normal.
class OmShLine : public OmShFamilyPiece<1> {
    ACRX_DECLARE_MEMBERS(OmShLine);

    /// An empty line, for a reader to fill.
    OmShLine() = default;
    /// Start, end and normal of `line`, and its properties (without
    /// sub-entities).
    explicit OmShLine(const AcDbLine* line);
    /// A line between two points, with a zero normal and default properties.
    OmShLine(const AcGePoint3d& start, const AcGePoint3d& end);
    ~OmShLine() override = default;

    /// Registers the class below "OmShEntity" (23/0, proxy flags 125,
    /// "OMSHLINE") unless the kept class is still the one listed.
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    const AcGePoint3d& startPoint() const { return start; }
    const AcGePoint3d& endPoint() const { return end; }

    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;
    void subViewportDraw(AcGiViewportDraw* viewportDraw) override;

    /// A start equal to the end is moved 10 away on every axis when fixing
    /// (120; 122 otherwise). A zero normal becomes Z whether fixing or not,
    /// silently.
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    /// The host's groups, the marker (missing: eDxfSubclassMissing, 52), then
    /// three items: 10, 11 and 210; an item of another group is dropped.
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    /// A version this code reads, and its ends and normal within the
    /// drawing's reach; a line of no length, or one without a normal (the
    /// audit gives it Z), still draws.
    std::wstring heldValueFault() const override;
    void saveAs(AcGiWorldDraw* mode, AcDb::SaveType saveType) override;

    AcGePoint3d start;
    AcGePoint3d end;
    AcGeVector3d normal;
    Adesk::UInt32 classVersion = 1;

protected:
    void subList() const override;
    /// End gives both ends, Mid the midpoint, Perpendicular the foot from
    /// the last point (eNotApplicable, 2, without a single one), Nearest the
    /// nearest point of the segment; other modes eInvalidInput (3).
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;

    /// Start (0), midpoint (1, moves the whole line), end (2).
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                       AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                          const AcGeVector3d& offset) override;
    /// Start (0) and end (1).
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const override;
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices,
                                             const AcGeVector3d& offset) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;

    using OmShFamilyPiece::subIntersectWith;
    /// The segment, or its infinite line when the type extends this entity,
    /// against another line, a circle, an arc or an ellipse of the family or
    /// the host; anything else through a host line. Points in ascending
    /// parameter along the other curve's intersection.
    Acad::ErrorStatus subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                       AcGePoint3dArray& points, Adesk::LongPtr thisGsMarker,
                                       Adesk::LongPtr otherGsMarker) const override;
};
