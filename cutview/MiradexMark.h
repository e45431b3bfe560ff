// The section mark: where another cut view cuts, shown in the drawing of a
// cut view.
#pragma once

#include "core/HostEntityDefaults.h"
#include "core/OmRcEntity.h"

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/rx/AcRxClass.h"

#include <array>
#include <utility>
#include <vector>

class OmRcDrawContext;
struct CutViewSettings;

/// A section line between two points, its end marks and a label at each
/// end, linked by id to the view whose drawing shows it (`sourceViewId`)
/// and to the view it defines (`cutViewId`). Moving the mark alone, or its
/// centre or depth grip, moves the cut plane or the depth of the defined
/// view when the mark closes.
class MiradexMark : public HostEntityDefaults<OmRcEntity> {
    ACRX_DECLARE_MEMBERS(MiradexMark);

    /// Units of the mark's text fields, terminator included.
    static constexpr int kTextUnits = 1000;

    /// The object version the writers write.
    static constexpr Adesk::UInt32 kVersion = 1;

    MiradexMark() = default;
    /// A mark on the layer of kind `layerName` from start to end, z dropped
    /// and the ends exchanged when the line would point leftwards; its
    /// labels laid out. The display flags stay off. Null texts stay empty.
    MiradexMark(const AcGePoint3d& start, const AcGePoint3d& end, double endPieceLengthValue,
                double lineWidthValue, bool wholeLineValue, const AcGeVector3d& depth,
                const ACHAR* linetype, Adesk::Int32 endMarkStyleValue, double endMarkSizeValue,
                const ACHAR* label, const ACHAR* textStyle, double textHeightValue,
                double widthFactorValue, Adesk::Int32 textDirectionModeValue,
                const ACHAR* layerName, AcDbObjectId sourceView);
    ~MiradexMark() override = default;

    /// Registers the class below "OmRcEntity" (23/1, proxy flags 0x7D,
    /// "MIRADEXMARK") unless the kept class is still the one listed;
    /// another class under the name stops the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    /// Answers false: the mark draws in the viewport draw.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;
    void subViewportDraw(AcGiViewportDraw* viewportDraw) override;
    void saveAs(AcGiWorldDraw* mode, AcDb::SaveType saveType) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    /// A version this code reads; its points and vectors within the
    /// drawing's reach and a section line of length; its widths, lengths
    /// and sizes within reach; a label text height and width factor above 0
    /// whose product stays within reach; and a linetype scale above 0.
    std::wstring heldValueFault() const override;

    Adesk::Int32 capabilityA(void* argument) override;
    Adesk::Int32 capabilityB(void* argument) override;
    void relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) override;
    void relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) override;

    // Own virtual operations, in slot order.

    virtual Acad::ErrorStatus transformGeometry(const AcGeMatrix3d& matrix, bool pushToView);
    virtual Acad::ErrorStatus setPropertiesFromEntity(const AcDbEntity* entity, bool doSubents);
    virtual Acad::ErrorStatus setLayerId(AcDbObjectId layer, bool doSubents);
    virtual Acad::ErrorStatus setLayerName(const ACHAR* layerName, bool doSubents);
    /// The layer the layer service gives for the name as a keyword.
    virtual Acad::ErrorStatus setLayerOfKind(const ACHAR* layerName, bool doSubents);
    /// Nothing unless shown: end marks, labels, the depth outline outside a
    /// database, then the line, with selection markers counting from 1.
    virtual void drawMark(OmRcDrawContext& context);
    virtual void drawSectionLine(OmRcDrawContext& context);
    virtual void drawEndMarks(OmRcDrawContext& context);
    virtual void drawLabels(OmRcDrawContext& context);
    virtual void drawDepthOutline(OmRcDrawContext& context);

    // Property setters: the host's, after the mark's own bookkeeping.

    Acad::ErrorStatus setColor(const AcCmColor& color,
                               Adesk::Boolean doSubents = Adesk::kTrue) override;
    Acad::ErrorStatus setColorIndex(Adesk::UInt16 color,
                                    Adesk::Boolean doSubents = Adesk::kTrue) override;
    /// `sectionLinetypeId` := the id; the name stays.
    Acad::ErrorStatus setLinetype(AcDbObjectId linetype,
                                  Adesk::Boolean doSubents = Adesk::kTrue) override;
    /// The name into `linetypeName`, then the linetypes resolved again.
    Acad::ErrorStatus setLinetype(const ACHAR* name,
                                  Adesk::Boolean doSubents = Adesk::kTrue) override;
    Acad::ErrorStatus setLinetypeScale(double scale,
                                       Adesk::Boolean doSubents = Adesk::kTrue) override;
    /// The mark keeps its visibility.
    Acad::ErrorStatus setVisibility(AcDb::Visibility visible,
                                    Adesk::Boolean doSubents = Adesk::kTrue) override;

    // Members that are not virtual.

    /// Takes the mark part of the settings and lays the labels out anew;
    /// points, depth and label text stay.
    void applySettings(const CutViewSettings* settings);
    /// The label becomes `text` (cut to the field; null empties it); the
    /// labels keep their places.
    void setSectionName(const ACHAR* text);
    /// `lineVector` and `textDirection` from the points; with `layoutLabels`
    /// the labels placed inside the line's ends on the side the view looks to.
    void buildGeometry(bool layoutLabels);
    /// X axis for mode 0, Y axis for mode 1, else along the line, reading
    /// left to right (not normalised).
    void updateTextDirection();
    /// Both linetype ids by name in the mark's (else the working) database;
    /// eNotInList when one is missing, whose id then stays.
    Acad::ErrorStatus resolveLinetypes();
    void setCutViewId(AcDbObjectId id);
    void getLinePoints(AcGePoint3d& start, AcGePoint3d& end) const;
    void setSkipNextTransform(bool value) { skipNextTransform = value; }
    bool skipsNextTransform() const { return skipNextTransform; }
    /// `shown`; the two other flags into the pointers that are given.
    bool getDisplayFlags(bool* endMarksShownOut, bool* labelsShownOut) const;
    void setDisplayFlags(bool shownValue, bool endMarksShownValue, bool labelsShownValue);
    /// A cut view erasing the mark with itself brackets the erase in these.
    void beginOwnerErase() { ++eraseGuard; }
    void endOwnerErase() { --eraseGuard; }

    bool isWholeLine() const { return wholeLine; }
    double getLineWidth() const { return lineWidth; }
    double getEndPieceLength() const { return endPieceLength; }
    Adesk::Int32 getEndMarkStyle() const { return endMarkStyle; }
    double getEndMarkSize() const { return endMarkSize; }
    double getTextHeight() const { return textHeight; }
    double getWidthFactor() const { return widthFactor; }
    Adesk::Int32 getTextDirectionMode() const { return textDirectionMode; }
    const ACHAR* getLinetypeName() const { return linetypeName; }
    const ACHAR* getTextStyleName() const { return textStyleName; }
    const ACHAR* getLabelText() const { return labelText; }

    Adesk::UInt32 version = kVersion;
    AcDbObjectId sourceViewId;
    AcDbObjectId cutViewId;
    bool shown = false;
    AcGePoint3d startPoint;
    AcGePoint3d endPoint;
    double lineWidth = 0.0;
    /// `endPoint` - `startPoint` as of the last buildGeometry.
    AcGeVector3d lineVector;
    double endPieceLength = 0.0;
    ACHAR linetypeName[kTextUnits] = {};
    AcDbObjectId sectionLinetypeId;
    /// "CONTINUOUS": end marks and depth outline. Not filed.
    AcDbObjectId continuousLinetypeId;
    bool wholeLine = false;
    Adesk::Int32 endMarkStyle = 0;
    double endMarkSize = 0.0;
    bool endMarksShown = false;
    ACHAR labelText[kTextUnits] = {};
    ACHAR textStyleName[kTextUnits] = {};
    /// Reading direction of the labels, not normalised.
    AcGeVector3d textDirection;
    double textHeight = 0.0;
    double widthFactor = 0.0;
    Adesk::Int32 textDirectionMode = 0;
    bool labelsShown = false;
    AcGePoint3d label1Position;
    AcGePoint3d label2Position;
    /// Viewing direction of the defined view; its length is the depth.
    AcGeVector3d depthVector;
    double linetypeScale = 1.0;
    // Not filed: a move or grip edit to hand the defined view at close.
    bool planeChangePending = false;
    AcGeMatrix3d pendingTransform;
    AcGeVector3d pendingDirectionOffset;
    bool skipNextTransform = false;
    /// Raised while a cut view erases the mark as one of its marks.
    Adesk::Int32 eraseGuard = 0;

private:
    /// The grip roles in listing order.
    enum class Grip {
        label1,
        start,
        piece1Middle,
        piece1Inner,
        centre,
        piece2Inner,
        piece2Middle,
        end,
        label2,
        depth
    };
    static constexpr std::size_t kGripRoles = 10;
    /// Which roles the grip indices select in the current list.
    std::array<bool, kGripRoles> movedRoles(const AcDbIntArray& indices) const;
    /// The roles listed for the current flags, with their points.
    std::vector<std::pair<Grip, AcGePoint3d>> grips() const;
    /// The end piece: `lineVector` normalised times `endPieceLength`.
    AcGeVector3d endPiece() const;
    /// The effect of one grip role moved by `offset`.
    void moveGrip(Grip role, const AcGeVector3d& offset);

protected:
    /// End and mid snaps on the drawn pieces of the line.
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;
    /// A MOVE of the mark alone keeps the matrix for the defined view.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    /// Labels (when shown), start, piece 1, centre, piece 2, end and depth.
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                       AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                          const AcGeVector3d& offset) override;
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const override;
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices,
                                             const AcGeVector3d& offset) override;
    /// The mark reports no extents: eDegenerateGeometry.
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    /// Hands a pending move or depth change to the defined view.
    Acad::ErrorStatus subClose() override;
    /// Refused (eInvalidInput) unless one of the views is selected or a
    /// view erases the mark; the views' links follow the erase.
    Acad::ErrorStatus subErase(Adesk::Boolean erasing) override;
    /// A mark selected without the view it defines is not copied.
    Acad::ErrorStatus subDeepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                   Adesk::Boolean isPrimary = Adesk::kTrue) const override;
};
