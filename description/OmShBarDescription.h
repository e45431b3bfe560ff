// The bar description: the label of one bar item, an item marker with up to
// two bubble texts, description lines beside it and reference lines to the
// bar cuts it describes.
#pragma once

#include "description/OmShDescription.h"

#include "host/db/AcDbText.h"
#include "host/db/AcDbXrecord.h"
#include "host/rx/AcRxClass.h"

#include <array>
#include <string>

class AcGiWorldDraw;
class OmRcBarCut;
class OmShBarRowDimension;
class VxDataItemingBar;
class VxDataItemingNet;

/// A bar description. It adds to the description base the marker, the owned
/// text entities of its bubble texts (never in a database), four layers, the
/// described object with further described objects, and the row dimension
/// indices it labels. Its own operations follow the base's in a fixed order,
/// since other product modules call them by position.
class OmShBarDescription : public OmShDescription {
    ACRX_DECLARE_MEMBERS(OmShBarDescription);

    OmShBarDescription();
    /// Deletes every bubble text entity, also those beyond bubbleTextCount.
    ~OmShBarDescription() override;

    /// Registers the class below "OmShDescription" ("OMSHBARDESCRIPTION")
    /// unless the kept class is still the one listed.
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    // The host's operations.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;
    void subViewportDraw(AcGiViewportDraw* viewportDraw) override;
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    /// The description's values; a version this code reads; bubble texts
    /// as a drawing file writes them, each of a height and width factor
    /// above 0; and its bubble factor, height, radius and box within the
    /// drawing's reach.
    std::wstring heldValueFault() const override;
    void saveAs(AcGiWorldDraw* mode, AcDb::SaveType saveType) override;

    // The entity family's and the description base's operations.
    /* 1 */ Adesk::Int32 capabilityA(void* argument) override;
    /* 2 */ Adesk::Int32 capabilityB(void* argument) override;
    /// Follows a changed bar cut or row dimension, and the matrix of a
    /// moved summary or row dimension unless the description is selected.
    /* 3 */ void relatedObjectModified(const AcDbObject* source,
                                       AcDbVoidPtrArray* changes) override;
    /* 4 */ void relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) override;
    /* 5 */ Adesk::Int32 getPlaceholderValue(unsigned int valueCode, ACHAR** text) override;
    /* 8 */ AcGePoint3d getTextPosition(int index) const override;
    /* 9 */ AcGePoint3d getAttachPoint(const AcGePoint3d& from) const override;
    /* 12 */ AcGePoint3d getLineEndPoint(const AcGePoint3d& from, int index) const override;
    /* 13 */ Acad::ErrorStatus getTemplateText(ACHAR* buffer, int length) const override;
    /* 14 */ void getReferencedIds(AcDbObjectIdArray& ids, bool expand) const override;
    /* 15 */ void getReferenceKinds(AcArray<int>& kinds) const override;
    /* 16 */ void remapReferences(AcDbIdMapping& mapping) override;
    /* 17 */ void updateTextStyle() override;
    /* 18 */ void setDefaults() override;
    /* 19 */ AcDbObjectId getFirstReferencedId() const override;

    // Own operations, in slot order.
    /* 20 */ virtual Acad::ErrorStatus getFormworkId(AcDbObjectId* formworkId) const;
    /* 21 */ virtual void getReferencePoints(AcGePoint3dArray& points) const;
    /* 22 */ virtual bool hasBarCountPlaceholder() const;
    /* 23 */ virtual bool setLastReferencePoint(const AcGePoint3d& point);
    /* 24 */ virtual Adesk::Int32 getUserValue() const;
    /* 25 */ virtual void setUserValue(Adesk::Int32 value);
    /* 26 */ virtual bool isTextOnLeft();
    /* 27 */ virtual void getTextSize(double* width, double* height);
    /* 28 */ virtual void setLayers(AcDbObjectId description, AcDbObjectId line,
                                    AcDbObjectId bubbleText, AcDbObjectId text);
    /* 29 */ virtual void snapReferenceLines();
    /* 30 */ virtual void setTextLines(const ACHAR* first, const ACHAR* second);
    /* 31 */ virtual bool addBubbleText(const ACHAR* text);
    /* 32 */ virtual bool addTextLine(const ACHAR* text);
    /* 33 */ virtual void clearTextLines();
    /* 34 */ virtual Acad::ErrorStatus registerWithDescribed();
    /// Each value is cut to 16 bits.
    /* 35 */ virtual void setXrecordValues(int first, int second);
    /* 36 */ virtual bool getXrecordValues(int* first, int* second) const;
    /* 37 */ virtual Acad::ErrorStatus initialize(const VxDataItemingBar* settings,
                                                  const ACHAR* text, AcDbObjectId describedId);
    /// The leading integer of "&I" of the labelled object; 2 when it expands to nothing.
    /* 38 */ virtual Acad::ErrorStatus getItemNumber(int* number);
    /* 39 */ virtual double getBubbleRadius() const;
    /* 40 */ virtual AcDbObjectId getDescribedObjectId() const;
    /* 41 */ virtual void setDescribedObjectId(AcDbObjectId id);
    /* 42 */ virtual bool isAutoSide() const;
    /* 43 */ virtual void setAutoSide(bool value);
    /* 44 */ virtual void getSettingsFor(VxDataItemingBar* settings, void* unused) const;
    /* 45 */ virtual void getSettings(VxDataItemingBar* settings) const;
    /* 46 */ virtual void applySettings(const VxDataItemingBar* settings);
    /* 47 */ virtual void getLayers(AcDbObjectId* description, AcDbObjectId* line,
                                    AcDbObjectId* bubbleText, AcDbObjectId* text) const;
    /// Answers keepDirection.
    /* 48 */ virtual bool resetStyle(bool keepDirection);
    /* 49 */ virtual void placeAt(const AcGePoint3d& point);
    /* 50 */ virtual void setHideTexts(bool value);
    /* 51 */ virtual void setCircleMode(bool value);
    /* 52 */ virtual int classifyLine(int lineNumber) const;
    /* 53 */ virtual int getReferenceLineCount() const;
    /* 54 */ virtual void applyDefaultSettings();
    /* 55 */ virtual void applyDescriptionStyle(const VxDataItemingBar* settings);
    /* 56 */ virtual void applyItemingSettings(const VxDataItemingBar* bar,
                                               const VxDataItemingNet* net);
    /// A linked bar cut (open for read) changed in the command that ended:
    /// a line to it that no longer fits the item goes, and a description
    /// left without lines erases itself.
    /* 57 */ virtual void barCutChanged(const OmRcBarCut* barCut);
    /* 58 */ virtual void removeReferenceLines(const AcDbObjectIdArray& ids);
    /* 59 */ virtual void drawDescription(AcGiWorldDraw* worldDraw, bool explode);
    /// Resizes the marker as dragging marker grip `index` (0 to 3) would.
    /* 60 */ virtual Acad::ErrorStatus moveGripPoint(int index, const AcGeVector3d& offset);
    /* 61 */ virtual void drawTexts(AcGiWorldDraw* worldDraw, int* marker);
    /* 62 */ virtual void drawReferenceLines(AcGiWorldDraw* worldDraw, int* marker);
    /* 63 */ virtual void drawBubble(AcGiWorldDraw* worldDraw, int* marker);
    /* 64 */ virtual void getDescriptionGrips(AcGePoint3dArray& grips) const;
    /* 65 */ virtual double getMarkerHalfWidth() const;
    /* 66 */ virtual double getMarkerHalfHeight() const;
    /* 67 */ virtual void getBubbleExtents(AcDbExtents& extents) const;
    /* 68 */ virtual void updateSizes(AcDbExtents& extents, double widestBubbleText);
    /* 69 */ virtual LineEndShape getBubbleShape() const;
    /* 70 */ virtual void layoutBubbleTexts(const AcGePoint3d& centre, AcGiTextStyle& style,
                                            AcDbObjectId objectId, StoreGeomAndText& cache,
                                            AcDbExtents& extents, double spacing, bool force);
    /* 71 */ virtual void computeUnderline(const AcGePoint3d& centre, StoreGeomAndText& cache,
                                           double* referenceAngle, bool forceSide);
    /* 72 */ virtual void placeTextLines(const AcGePoint3d& centre, AcGiTextStyle& style,
                                         AcDbObjectId objectId, StoreGeomAndText& cache,
                                         AcDbExtents& extents, double referenceAngle,
                                         double spacing, bool force);
    /// Replaces the output by the template's expansion for the object (a
    /// null id: the labelled object); a plain description joins the texts of
    /// all its described objects.
    /* 73 */ virtual void expandTemplate(const ACHAR* templateText, std::wstring* output,
                                         const AcDbObjectId& objectId = AcDbObjectId::kNull,
                                         bool prefixOnlyWithCounts = false);
    /* 74 */ virtual void updateLayout(StoreGeomAndText& cache, bool force);

    // The members, in their order.
    Adesk::Int32 userValue = 0;
    bool userSized = false;
    AcDbObjectId describedId;
    bool autoSide = false;
    Adesk::Int32 bubbleTextCount = 0;
    /// Owned text entities; at least bubbleTextCount of them.
    AcArray<AcDbText*> bubbleTexts{0, 8};
    bool landingOnLeft = false;
    bool textOnLeft = false;
    double bubbleFactor = 0.0;
    AcGiTextStyle bubbleStyle;
    AcDbObjectId bubbleTextStyleId;
    AcGeVector3d bubbleHeightVector;
    double bubbleWidthFactor = 0.0;
    AcDbObjectId descriptionLayerId;
    AcDbObjectId lineLayerId;
    AcDbObjectId bubbleTextLayerId;
    AcDbObjectId textLayerId;
    AcDbXrecord indexRecord;
    double bubbleRadius = 0.0;
    bool circleMode = true;
    AcDbObjectIdArray describedIds{0, 8};
    bool hideTexts = false;
    bool storedFlag6 = false;
    bool boxAutoWidth = false;
    double boxHalfWidth = 0.0;
    bool countRepeated = false;
    Adesk::Int32 barLoadedMark = 0;
    Adesk::Int32 barLoadedVersion = 0;

    // Values, text lines and settings.
    /// The first and second description line into buffers of the given
    /// sizes (in characters), each cut to fit; a missing line leaves its
    /// buffer empty.
    void getFirstTextLines(ACHAR* first, int firstSize, ACHAR* second, int secondSize) const;
    /// The number of bars of the object's item in its formwork, in *count.
    /// Answers 80 when the object was erased and has been dropped.
    Acad::ErrorStatus countDescribedBars(AcDbObjectId objectId, int* count);
    /// A bubble text entity as the description makes them: the text "1" at
    /// the point in the working database's current text style, height 0.25.
    static AcDbText* newBubbleText(const AcGePoint3d& point);
    /// Clears describedId when its object is erased; otherwise drops the
    /// lines to missing or erased objects and erases a description left
    /// without lines.
    void dropErasedDescribed();

protected:
    Acad::ErrorStatus subErase(Adesk::Boolean erasing) override;
    void subList() const override;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                       AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                          const AcGeVector3d& offset) override;
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const override;
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices,
                                             const AcGeVector3d& offset) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;

    // Values, text lines and settings.
    /// describedId, else the object of the first reference line.
    AcDbObjectId labelledObjectId() const;
    /// The marker size of a record: a given diameter, or the factor.
    void applyMarkerSize(const VxDataItemingBar& settings);

    // Links to the described objects and bar cuts.
    bool hasReferenceNodes() const;
    /// Erases the description, through an upgrade when it is open for read;
    /// a refused upgrade leaves it.
    void eraseSelf();
    /// Drops the line to `id` when the lines' bar cuts no longer share one
    /// item; lines to objects that are no bar cuts keep everything.
    void removeReferencesTo(AcDbObjectId id);
    /// Drops a line that no longer fits and moves the lines to the row
    /// dimension onto its segment for the labelled bars.
    void followRowDimension(const OmShBarRowDimension* rowDimension);

    // Filing.
    /// The members of a DXF form of version 5 on, after its version group.
    Acad::ErrorStatus dxfInMembers(AcDbDxfFiler* filer);
    /// Takes the leader extension from the first landing of the layout just
    /// read, which it laid out: neither form files the extension, and the
    /// base module's settings at the read belong to no particular drawing.
    void takeLeaderExtensionFromLanding();

    // Grips, stretch and transforms.

    /// How MOVE takes the description: rigidly with the matrix, with a
    /// replaced matrix, or sliding its first reference line along its bar.
    enum class MoveRule { kTransform, kReplaced, kSnap };
    MoveRule decideMove(const AcGeMatrix3d& xform, AcGeMatrix3d* replaced);
    /// Moves the bar end of reference `line` by `offset` to the nearest cut
    /// position of its bar, or onto its row dimension's segment, and the
    /// description by the same step. eInvalidInput without that line, or
    /// the status of opening its object.
    Acad::ErrorStatus computeLeaderToBarCuts(int line, const AcGeVector3d& offset);

    // Layout and drawing.
    /// Lays the description out around `centre` into the emptied cache for
    /// the labelled object: bubble texts, marker size, landings, description
    /// lines, and the landings again on the side the lines chose.
    void buildLayout(const AcGePoint3d& centre, AcGiTextStyle& bubbleTextStyle,
                     AcGiTextStyle& lineStyle, AcDbObjectId objectId, StoreGeomAndText& cache,
                     AcDbExtents& extents, bool force);
    /// The marker and the description lines as the last layout left them,
    /// and with `withLines` the ends of the reference lines.
    void computeExtents(AcDbExtents& extents, bool withLines) const;
    /// The colour index of the layer; 256 (by layer) when it does not open.
    static Adesk::UInt16 getLayerColorIndex(AcDbObjectId layerId);
    /// The text direction the layout works with: turned back by a half turn
    /// when it points past one.
    AcGeVector3d turnedTextDirection() const;
    /// The angle the texts are drawn at, readable, from turnedTextDirection.
    double layoutTextAngle() const;
    /// The rectangle marker's corners: P - u - v, P + u - v, P + u + v,
    /// P - u + v, u along the text by boxHalfWidth, v across it by
    /// bubbleRadius.
    std::array<AcGePoint3d, 4> markerCorners() const;
};
