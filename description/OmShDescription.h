// The base of the system's labels: template text at an insertion point,
// turned along a text direction, with reference lines to what it describes.
#pragma once

#include "core/OmShEntity.h"
#include "description/DescString.h"
#include "description/OmShRefLineNode.h"
#include "description/StoreGeomAndText.h"

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/gi/AcGiTextStyle.h"
#include "host/rx/AcArray.h"
#include "host/rx/AcRxClass.h"

class AcDbIdMapping;
class VxDataIteming;

/// An abstract description. It keeps the template lines, the text style and
/// size, the insertion point and directions, the reference lines and the
/// layout of its last layout; it decides how its lines follow the host's
/// transform commands, copies and id remapping.
///
/// In DWG a description writes no saving header of its own levels: its data
/// follows the host entity's directly, opening with the template lines and
/// then the mark 23 and the class version.
class OmShDescription : public OmShEntity {
    ACRX_DECLARE_MEMBERS(OmShDescription);

    static constexpr Adesk::Int32 kVersion = 4;
    /// The first version that files verticalLeader.
    static constexpr Adesk::Int32 kVerticalLeaderVersion = 4;

    OmShDescription();
    ~OmShDescription() override = default;

    /// Registers the class below "OmShEntity" ("OMSHDESCRIPTION"), without a
    /// constructor: the class is abstract.
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    /// A version this code reads, whichever form brought it; a position, a
    /// base direction, a line gap and the layout's segments within the
    /// drawing's reach; a text direction and a height vector of length
    /// (its length the text height) within it; a width factor above 0 whose
    /// product with the height stays within it; and what its template lines
    /// and reference lines can hold.
    std::wstring heldValueFault() const override;
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;

    // Own virtual operations, in slot order after the entity family's.

    /// Empties the list, then the cut views of the first referenced object
    /// (a null id when that does not open or is no system entity).
    virtual void getCutViewIds(AcDbObjectIdArray& ids);
    virtual AcGePoint3d getTextPosition(int index) const = 0;
    /// Where a line coming from `from` meets the item marker.
    virtual AcGePoint3d getAttachPoint(const AcGePoint3d& from) const = 0;
    /// The insertion point, kept in the world XY plane.
    virtual void setPosition(const AcGePoint3d& point);
    /// Turns the text direction to the angle, kept readable: an angle above
    /// the turn threshold is turned by a half turn more.
    virtual void setAngle(double angle);
    /// The description end of reference line `index` coming from `from`.
    virtual AcGePoint3d getLineEndPoint(const AcGePoint3d& from, int index) const = 0;
    /// The template text into a buffer of `length`; the base has none (2).
    virtual Acad::ErrorStatus getTemplateText(ACHAR* buffer, int length) const;
    virtual void getReferencedIds(AcDbObjectIdArray& ids, bool expand) const = 0;
    /// The bar index of every reference line.
    virtual void getReferenceKinds(AcArray<int>& kinds) const = 0;
    /// Lines to cloned objects take the clones' ids.
    virtual void remapReferences(AcDbIdMapping& mapping);
    /// Rebuilds the text style from its record, width factor and height.
    virtual void updateTextStyle();
    virtual void setDefaults();
    /// The id of the first line of the first node with lines; null without.
    virtual AcDbObjectId getFirstReferencedId() const;

    // Operations that are not virtual.

    void addTemplateLine(const DescString& line);
    bool insertTemplateLine(int index, const DescString& line);
    double getLeaderExtension() const { return leaderExtension; }
    bool hasSeparateStyles() const { return referenceLines.hasSeparateStyles(); }
    void setSeparateStyles(bool value) { referenceLines.setSeparateStyles(value); }
    int getCommonEndMark() const { return referenceLines.getCommonEndMark(); }
    void setCommonEndMark(int code) { referenceLines.setCommonEndMark(code); }
    int getFreeEndMark() const { return referenceLines.getFreeEndMark(); }
    void setFreeEndMark(int code) { referenceLines.setFreeEndMark(code); }
    int getAssignedEndMark() const { return referenceLines.getAssignedEndMark(); }
    void setAssignedEndMark(int code) { referenceLines.setAssignedEndMark(code); }
    double getMarkSize() const { return referenceLines.getMarkSize(); }
    void setMarkSize(double size) { referenceLines.setMarkSize(size); }
    /// Takes the text and reference-line part of item settings.
    void applyDescriptionSettings(const VxDataIteming& settings);
    /// True when a row dimension of one of the referenced bar cuts lists
    /// this description.
    bool isGroupedByRowDimension() const;

    /// The angle of the text direction from world X, turned readable.
    static double readableTextAngle(const OmShDescription& description);
    /// Whether the matrix turns the description's text upside down.
    static bool isTextFlippedByTransform(const OmShDescription& description,
                                         const AcGeMatrix3d& matrix);
    /// 120.5 degrees, computed once when the module loads.
    static const double kTextTurnThreshold;

    DescStringArray templateLines;
    AcDbObjectId textStyleId;
    AcDbObjectId reservedId;
    AcGePoint3d position;
    AcGeVector3d baseDirection;
    AcGeVector3d textDirection;
    AcGeVector3d heightVector;
    /// 1 until settings give one: no drawing holds text of no width.
    double widthFactor = 1.0;
    double lineGap = 0.0;
    OmShRefLineNodeArray referenceLines;
    AcGiTextStyle textStyle;
    StoreGeomAndText layout;
    bool leaderMode = false;
    bool verticalLeader = false;
    double leaderExtension = 0.0;
    Adesk::UInt8 cloneMark = 0;
    Adesk::UInt8 updateGuard = 0;
    Adesk::Int16 loadedMark = 0;
    Adesk::Int16 loadedVersion = 0;

protected:
    void subList() const override;
    Acad::ErrorStatus subDeepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                   Adesk::Boolean isPrimary) const override;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
};
