// The cut view: a drawing of the bar cuts of a formwork between two planes.
#pragma once

#include "core/OmRcEntity.h"
#include "core/RecordedArray.h"

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePlane.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcArray.h"
#include "host/rx/AcRxClass.h"

#include <memory>
#include <vector>

class AcDbExtents;
class OmRcBarDefinition;
class OmRcDrawContext;
class OmRcFormworkCut;
class OmRcFormworkCut2d;
class UpdateBatch;
template <class T> class AcDbObjectPointer;
struct CutViewSettings;

/// One entry per bar of a tested placement (one for a single placement, the
/// drawn bar count for a row): that bar's placement matrix (definition space
/// to world) where the bar crosses the view's slab, null where it does not.
using CrossingMatrices = std::vector<std::unique_ptr<AcGeMatrix3d>>;

/// One section through one formwork element, drawn elsewhere in the drawing
/// at a scale. It keeps the section (cut plane, depth plane, viewing
/// direction), where and how the section is drawn (origin, axes, scale), the
/// display options its bar cuts follow, the title data and the ids of all
/// that makes up the drawn section: bar cuts, 2D formwork cuts, texts and
/// section marks. Almost nothing it shows is its own geometry.
///
/// The record keeps the version it was read with and is written back in it,
/// unless the view now holds a value that version cannot keep: then it is
/// written as the current version.
///
/// Its only own geometry is the frame, a rectangle on a layer that does not
/// plot; moving or erasing the view carries along what it shows.
class MiradexMark;

class Miradex : public OmRcEntity {
    ACRX_DECLARE_MEMBERS(Miradex);

    /// The record's version; older records (0 to 4) are read and kept.
    static constexpr Adesk::UInt32 kVersion = 5;

    /// An empty view on the limits layer of the working database (made when
    /// missing), with the display options of the current bar drawing
    /// settings. The class factory makes these, so every view read from a
    /// file starts so.
    Miradex();
    /// As the default, then the three ids, a copy of `sectionName` (null
    /// stays null), the anchor index and the scale.
    Miradex(AcDbObjectId formworkId, AcDbObjectId definingCutId, AcDbObjectId ownedCutId,
            const ACHAR* sectionName, Adesk::Int32 anchorIndex, double scale);
    /// Copies every filed field; the rest starts as in the default.
    Miradex(const Miradex& source);
    Miradex& operator=(const Miradex&) = delete;
    ~Miradex() override;

    /// Registers the class below "OmRcEntity" (23/5, proxy flags 0x7D,
    /// "MIRADEX") unless the kept class is still the one listed; another
    /// class under the name stops the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    /// The frame (the limits) or, while a new view has none, its transient
    /// 2D cuts; see drawView.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;
    void subViewportDraw(AcGiViewportDraw* viewportDraw) override;
    void saveAs(AcGiWorldDraw* mode, AcDb::SaveType saveType) override;
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    /// Puts back a change of `barCutIds`, which records its own changes.
    Acad::ErrorStatus applyPartialUndo(AcDbDwgFiler* undoFiler, AcRxClass* classObj) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    /// A version this code reads, whichever form brought it (the DXF record
    /// keeps the one it read, so that the binary save does not write one
    /// no reader takes); a scale the drawing draws with and divides by; the
    /// view's origin, axes, frame, anchor and offsets within the drawing's
    /// reach; the cut plane and the depth as cuts/HeldParts.h states them;
    /// and its title as a drawing file writes it, where the dialog's width
    /// factor and rotation compose with its height and the degrees of the
    /// file.
    std::wstring heldValueFault() const override;

    // Operations of the entity family, in slot order.

    Adesk::Int32 capabilityA(void* argument) override;
    Adesk::Int32 capabilityB(void* argument) override;
    /// The view follows a changed placement (told with its bar definition,
    /// the list holding the placement's open formwork cut and a pointer to
    /// its id), a moved or reshaped formwork cut, or its moved section mark
    /// (the list holding the new cut plane and viewing direction). Nothing
    /// while ids are in flux or under "OMRCCOPYALL"; only the modified
    /// state while the view updates itself.
    void relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) override;
    /// An erased bar cut or 2D formwork image leaves its list (its first
    /// listing), an unerased one is appended unless listed; anything else
    /// changes nothing. The caller holds the view open for write.
    void relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) override;
    /// The formwork the view was made through (formworkId).
    Acad::ErrorStatus getFormworkId(AcDbObjectId* viewFormworkId) override;
    /// Appends the view's own id: a cut view is its own cut view.
    void getCutViewIds(AcDbObjectIdArray* cutViewIds) override;

    // Own virtual operations, in slot order.

    virtual Acad::ErrorStatus transformPlacement(const AcGeMatrix3d& matrix, bool thisViewOnly,
                                                 bool keepOrigin);
    /// Follows what the command recorded in `batch` (records of
    /// "OMRCCOPYALL" are dropped from it): bar cuts relinked, told of their
    /// placement's change, made for changed placements that now cross the
    /// view, and erased with their placement (reported to the batch). Every
    /// object is taken through the batch's registry.
    virtual void updateFromBatch(UpdateBatch* batch);
    /// Places the drawn view at `position`, turned by `angle` (radians) and
    /// mirrored when asked: the anchor (`anchorIndex` of the nine points
    /// over the shown cuts' extents; index 0 outside 0 to 8) comes to the
    /// position. Gives the new anchor offset.
    virtual AcGeVector3d placeView(const AcGePoint3d& position, double angle, bool mirror);
    /// Takes the section (the direction's length is the depth), shows the
    /// formwork cuts in the slab, makes the bar cuts of the bars that cross
    /// it and erases those of placements that no longer cross. 20101 for a
    /// direction not parallel to the plane's normal; without a shown cut
    /// 20102 (nothing at all), or the user's choice of keeping the bar cuts
    /// (0, else 20103). The view is open for write.
    virtual Acad::ErrorStatus regenerate(AcGePlane cutPlane, const AcGeVector3d& viewDirection,
                                         bool keepCutOrder);
    /// `viewMatrix` := the alignment of the view's placement system with
    /// the defining cut's system (drawn view to model). `definingCut` is
    /// the defining cut when the caller has it open; else `definingCutId`
    /// is opened for read, and false with nothing changed when it does not
    /// open.
    virtual bool updateViewMatrix(OmRcFormworkCut* definingCut);
    /// As regenerate, rebuilding the shown cuts and every bar cut from
    /// scratch (temporary cuts included). Without a shown cut nothing is
    /// erased or made and the view keeps its bar cuts.
    virtual Acad::ErrorStatus regenerateAll(AcGePlane cutPlane, const AcGeVector3d& viewDirection);
    /// Stores the placement system; no open-mode check.
    virtual void setCoordSystem(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                const AcGeVector3d& yAxis, const AcGeVector3d& zAxis);
    virtual void getCoordSystem(AcGePoint3d* origin, AcGeVector3d* xAxis, AcGeVector3d* yAxis,
                                AcGeVector3d* zAxis) const;
    /// Empties `barCutIds`. A view open for read is upgraded for the change
    /// and downgraded afterwards.
    virtual void clearBarCuts();
    /// Appends `id` to `barCutIds` (a null id is ignored, repeats are not
    /// looked for); upgrades and downgrades as clearBarCuts.
    virtual void addBarCut(AcDbObjectId id);
    virtual bool getModelToViewMatrix(AcDbObjectId formworkCutId, AcGeMatrix3d* matrix,
                                      bool projectOrigin);
    /// The view's section mark from the current settings, drawn in the
    /// settings' source view, which lists it; nothing when model space
    /// refuses it.
    virtual void createSectionMark();
    /// Whether the bar definition (or a placement's definition) crosses the
    /// slab, with the section carried by `matrix` into the definition's
    /// space; whether its shape is parallel to the cut plane. 0 for other
    /// objects.
    virtual int testBarCrossing(AcGeMatrix3d matrix, AcDbObject* barSource,
                                Adesk::UInt8* shapeInCutPlane);
    virtual int testBarCrossingRef(const AcGeMatrix3d& matrix, AcDbObject* barSource,
                                   Adesk::UInt8* shapeInCutPlane);
    /// Drops the null ids of `cut2dIds`, then copies it.
    virtual void getFormworkCut2dIds(AcDbObjectIdArray* ids);
    virtual void setBarCutDisplay(int style1, int style2, int style3, int style4);
    /// The display options from the current bar drawing settings: the
    /// styles from its sixth, third, fourth and fifth display value,
    /// oblique cuts hidden unless the first is 1, wide when the second is
    /// 0. Without settings nothing changes.
    virtual void loadBarCutDisplayDefaults();
    /// Hands out `cutsWide` and the four styles; answers style 4.
    virtual int getBarCutDisplay(int* wide, int* style1, int* style2, int* style3,
                                 int* style4) const;
    virtual int setBarCutsShown(int shown);
    virtual void applySettings(const CutViewSettings* settings);
    virtual void getSettings(CutViewSettings* settings) const;
    /// Transforms the cut and depth planes (not the direction).
    virtual void transformPlanes(const AcGeMatrix3d& matrix);
    /// The union of the shown formwork cuts' extents, in the system of the
    /// first cut that gives extents; for a first listed cut lying parallel
    /// to world XY turned further about Z by minus its x axis' angle (the x
    /// axis reversed first when it looks down). eDegenerateGeometry when no cut
    /// gives extents.
    virtual Acad::ErrorStatus getCutExtents(AcDbExtents* extents) const;

    // Members that are not virtual.

    /// `extents` := the union of the extents of the entities of `ids`
    /// opened for read (empty when none gives extents); those that
    /// do not open or give none are passed over. `firstId`, when given,
    /// receives the first that gave extents. eOk when one did, else
    /// eDegenerateGeometry.
    static Acad::ErrorStatus gatherExtents(const AcDbObjectIdArray& ids, AcDbExtents* extents,
                                           AcDbObjectId* firstId = nullptr);

    /// The drawing of the three draw entries: the limits recomputed where
    /// the command asks for it, the frame (its edges carry the markers 0 to
    /// 3), the section mark's name and the element text kept current.
    void drawView(OmRcDrawContext& context);
    /// `limits` := the view's extents grown on every side by a tenth of
    /// their larger size, counter-clockwise from the lower left, at z = 0.
    void computeLimits();
    /// Recomputes the limits and erases the view when they collapse to a
    /// point (it shows nothing).
    void refresh();
    /// Whether the limits collapsed to a point: the view shows nothing.
    bool showsNothing() const;
    /// True when the limits are those computeLimits() makes now: a
    /// refresh() would change nothing.
    bool isFitted() const;
    /// The view's extents as getGeomExtents gives them, with `barCuts` (the
    /// union of its bar cuts' extents; empty when none gives any) taken in
    /// place of measuring each bar cut again.
    Acad::ErrorStatus getExtentsWithBarCuts(const AcDbExtents& barCuts, AcDbExtents* extents) const;
    /// Fits the limits to `extents` (the view's extents) as computeLimits
    /// fits them to what it measures; whether they changed. The view is open
    /// for read: it is upgraded only for a change.
    bool fitLimitsTo(const AcDbExtents& extents);
    /// The layer every view lies on.
    static constexpr const ACHAR* kLimitsLayerName = L"CUTVIEWLIMITS";
    /// The id of the "CUTVIEWLIMITS" layer of the working database, made
    /// when missing (red, not plotted); null when there is no database.
    static Acad::ErrorStatus createLimitsLayer(AcDbObjectId* layerId);
    /// The id of that layer, never made: null, and an error, when missing.
    static Acad::ErrorStatus findLimitsLayer(AcDbObjectId* layerId);

    /// Asserts read access; copies `barCutIds` into `ids`.
    void getBarCutIds(AcDbObjectIdArray* ids) const;
    void getFormworkCutIds(AcDbObjectIdArray* ids) const;
    AcGePlane getCutPlane() const;
    AcGeVector3d getViewDirection() const;
    double getScale() const;
    /// The section name (the view keeps it); null for none.
    const ACHAR* getSectionName() const;
    /// Takes over `name` (made with new[]) as the section name, freeing the
    /// old one; null leaves none.
    void setSectionName(ACHAR* name);
    Adesk::Int32 getTitleStyle() const;
    void setTitleStyle(Adesk::Int32 style);
    bool hasTitleText() const;
    bool hasScaleText() const;
    AcDbObjectId getTitleTextId() const;
    void setTitleTextId(AcDbObjectId id);
    void setScaleTextId(AcDbObjectId id);
    AcDbObjectId getSectionMarkId() const;
    void setSectionMarkId(AcDbObjectId id);
    void clearSectionMarkId();
    void addShownMark(AcDbObjectId id);
    /// Removes the first occurrence of `id`.
    void removeShownMark(AcDbObjectId id);
    void setExtraCutId(AcDbObjectId id);
    AcDbObjectId getDefiningCutId() const;
    /// Sets `viewDirection` and nothing else.
    void setViewDirection(const AcGeVector3d& direction);
    /// The section mark was moved or its depth dragged, and `viewDirection`
    /// holds the mark's depth vector (in the drawing of the mark's source
    /// view): the view takes the section through the mark's start point
    /// along that direction, both brought back into model space, and follows
    /// it. `mark` is the view's mark when the caller has it open, else null.
    /// Without a mark the section moves to the defining cut's origin. Nothing
    /// happens when the mark, its source view or the defining cut does not
    /// open.
    void markPlaneChanged(MiradexMark* mark);
    /// Puts `origin` at z 0 and, when asked, every 2D cut that opens for
    /// write too. The view is open for write.
    void resetElevation(bool alsoCuts2d);
    /// Keeps, in order, the ids of `cut2dIds` that open as 2D formwork cuts.
    void purgeCuts2d();
    /// How many 2D cuts the file the view was read from named and lacked:
    /// the reader leaves them out of the list.
    int lostCut2dCount() const { return lostCuts2d; }
    /// Forgets the lost 2D cuts once they were followed.
    void forgetLostCuts2d() { lostCuts2d = 0; }
    /// Replace the text by a copy of `text` (null for none).
    void setTitlePrefix(const ACHAR* text);
    void setTitleBodyText(const ACHAR* text);
    void setTitleLayerKey(const ACHAR* text);
    /// Whether the view hides bar cuts that cross it obliquely.
    bool hideObliqueCuts() const;
    void setTransformPlanesOnce(bool value);

    // Settings and texts (MiradexSettings.cpp).

    /// Re-places every bar cut of the view with the view's display options,
    /// scale and placement against its first formwork cut (the defining cut
    /// when it lists none); the status of opening that cut.
    Acad::ErrorStatus refreshBarCuts();
    /// `titleBody` := the body for `titleStyle` and `name`: 0 empty, 1 the
    /// name twice joined by " - ", 2 twice joined by "-", 3 the name; none
    /// for another style.
    void setTitleBody(const ACHAR* name);
    /// The element text's prefix into `prefix` (when given; cut to
    /// `length` - 1) and its id; eNoElementXData when the view carries no
    /// element-text data.
    Acad::ErrorStatus getElementText(ACHAR* prefix, int length, AcDbObjectId* elementTextId) const;
    /// Links the element text: its prefix and the text's handle in the
    /// view's extended data; without a prefix the application name alone.
    Acad::ErrorStatus setElementText(const ACHAR* prefix, AcDbObjectId elementTextId);
    /// `prefix`, a blank and the formwork's element count into `buffer` of
    /// `length` characters; the count only when 20 characters stay free
    /// behind the prefix. The status of opening the formwork (the count is
    /// 0 when it does not open).
    Acad::ErrorStatus formatElementText(const ACHAR* prefix, ACHAR* buffer, int length) const;

    // Regeneration (MiradexRegeneration.cpp).

    /// `depthPlane` := the plane through a point of `cutPlane` moved by
    /// `viewDirection`, with `viewDirection` as its normal.
    void setDepthPlane();
    /// Whether the plane of the formwork cut (through its origin, spanned by
    /// its X and Y axes) is parallel to `cutPlane`; that plane into `plane`
    /// when given.
    bool isCutParallel(const OmRcFormworkCut* cut, AcGePlane* plane = nullptr) const;
    /// The same by id; false when the cut does not open for read.
    bool isCutIdParallel(AcDbObjectId cutId, AcGePlane* plane = nullptr) const;
    /// Whether the formwork cut is parallel to `cutPlane` and lies on the cut
    /// plane, on the depth plane or strictly between them.
    bool isCutBetweenPlanes(const OmRcFormworkCut* cut) const;
    /// The same by id; false when the cut does not open for read.
    bool isCutIdBetweenPlanes(AcDbObjectId cutId) const;
    /// Tests every bar of the placement against the slab: one entry per bar
    /// into `matrices`; whether the placement is a row; whether the last
    /// tested bar's shape is parallel to the cut plane. True when a bar
    /// crosses; false also when the placement or its definition does not open.
    bool getCrossingMatrices(AcDbObjectId placementId, CrossingMatrices* matrices, bool* isRow,
                             Adesk::UInt8* shapeInCutPlane);
    /// Moves the shown formwork cut whose extents, in its own system, reach
    /// farthest from its origin to the front of `formworkCutIds` (ties keep
    /// the earlier cut). The first shown cut is the one the offset vectors
    /// and the bar cuts' placement refer to.
    void pickLeadingCut();
    /// New 2D images (outside the drawing) of the shown formwork cuts at the
    /// positions `indices` (null: every one), each at its offset vector, with
    /// the view's axes and scale, appended to `transientCuts2d`.
    void buildTransientCuts2d(const AcArray<int>* indices);
    /// Points every bar cut of `barCutIds` that opens for write at this view.
    void linkBarCuts();
    /// Points every 2D cut of `cut2dIds` that opens for write at this view.
    void linkFormworkCuts2d();
    /// Appends the offset vector of the formwork cut `cutId` (opened for
    /// read here): the status of opening or of closing it.
    Acad::ErrorStatus addOffsetVector(AcDbObjectId cutId);
    /// Appends the offset vector of the open formwork cut: its origin less
    /// the first shown cut's origin, in the first cut's system, with z 0.
    /// The index of the new vector, or the status of opening the first cut
    /// when it does not open (nothing appended). Needs a shown cut.
    int appendOffsetVector(const OmRcFormworkCut* cut);
    /// The drawn view's placement of the reference cut (the first shown
    /// cut, else the defining cut): its system aligned with `origin` +
    /// `anchorOffset`, `xAxis`, `yAxis` and the world Z axis, then scaled by
    /// `scale` about `origin`. The status of opening the defining cut when
    /// neither opens, with `matrix` unchanged.
    Acad::ErrorStatus getPlacementMatrix(AcGeMatrix3d* matrix) const;
    /// Opens the reference cut for read into `cut`: the first shown cut,
    /// else the defining cut. The status of opening the defining cut when
    /// neither opens.
    Acad::ErrorStatus openReferenceCut(AcDbObjectPointer<OmRcFormworkCut>& cut) const;

    /// After shown formwork cuts were dropped (invalid or erased ids): the
    /// leading cut picked again and the offset vectors rebuilt, `origin`
    /// moved by the new leading cut's old offset times `scale`. Nothing
    /// when none was dropped or none is left.
    void rebaseAfterDroppedCuts();

    // The data, in declaration order. Every id is a plain reference.

    Adesk::UInt32 version = kVersion;
    /// The formwork (element) the view was made through.
    AcDbObjectId formworkId;
    AcDbObjectId titleTextId;
    AcDbObjectId scaleTextId;
    AcDbObjectId definingCutId;
    /// A formwork cut made for this view; erased with it. Not filed.
    AcDbObjectId ownedCutId;
    /// The formwork cut of the settings the view was made with. Not filed.
    AcDbObjectId extraCutId;
    AcDbObjectIdArray shownMarkIds{0, 8};
    AcDbObjectId sectionMarkId;
    AcGePlane cutPlane;
    AcGePlane depthPlane;
    /// Its length is the section depth.
    AcGeVector3d viewDirection;
    /// The bar cuts the view shows. It records its own changes for undo:
    /// a command that adds one cut to a view of thousands records one id.
    RecordedArray<AcDbObjectId> barCutIds{this, &Miradex::desc};
    AcDbObjectIdArray formworkCutIds{0, 8};
    AcDbObjectIdArray cut2dIds{0, 8};
    /// Counted by the file readers; never filed.
    int lostCuts2d = 0;
    AcGePoint3d origin;
    double scale = 1.0;
    AcGeVector3d xAxis;
    AcGeVector3d yAxis;
    AcGeVector3d zAxis;
    /// 2D cuts built outside the database, owned by the view until the
    /// placement jig takes them into the drawing. Not filed.
    AcArray<OmRcFormworkCut2d*> transientCuts2d{0, 8};
    AcGeVector3d anchorOffset;
    /// Which of nine points of the shown cuts' extents is the anchor. Not
    /// filed.
    Adesk::Int32 anchorIndex = 0;
    AcGeVector3dArray offsetVectors;
    /// None, or exactly four corner points.
    std::unique_ptr<AcGePoint3dArray> limits;
    bool clonePending = false;
    Adesk::Int32 cutsWide = 0;
    Adesk::Int32 cutStyle1 = 0;
    Adesk::Int32 cutStyle2 = 0;
    Adesk::Int32 cutStyle3 = 0;
    Adesk::Int32 cutStyle4 = 0;
    /// Exists only during one placement transform.
    std::unique_ptr<AcDbObjectIdArray> transformedAnnotationIds;
    /// The formwork cut whose bars are being cut during a change update.
    OmRcFormworkCut* updateSource = nullptr;
    std::unique_ptr<ACHAR[]> sectionName;
    Adesk::Int32 titleStyle = 0;
    Adesk::Int32 updating = 0;
    /// Drawn view to model; recomputed after reading, not filed.
    AcGeMatrix3d viewMatrix;
    std::unique_ptr<ACHAR[]> titlePrefix;
    std::unique_ptr<ACHAR[]> titleBody;
    bool obliqueCutsHidden = false;
    std::unique_ptr<ACHAR[]> titleLayerKey;
    bool transformPlanesOnce = false;

protected:
    Acad::ErrorStatus subOpen(AcDb::OpenMode mode) override;
    Acad::ErrorStatus subClose() override;
    Acad::ErrorStatus subErase(Adesk::Boolean erasing) override;
    void subList() const override;
    /// End, middle and nearest points of the frame edge of the selection
    /// marker.
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;
    /// One grip, the frame's centre; none without limits.
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                       AcDbIntArray& geomIds) const override;
    /// Moving the grip moves this view with all it shows.
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                          const AcGeVector3d& offset) override;
    /// No stretch points.
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const override;
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices,
                                             const AcGeVector3d& offset) override;
    /// The planes and direction once when asked (transformPlanesOnce), then
    /// the placement, flattened to the drawing plane, for the selection.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    /// The frame as one closed polyline with the view's properties.
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    /// No intersections.
    Acad::ErrorStatus subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                       const AcGePlane& projPlane, AcGePoint3dArray& points,
                                       Adesk::LongPtr thisGsMarker,
                                       Adesk::LongPtr otherGsMarker) const override;
    Acad::ErrorStatus subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                       AcGePoint3dArray& points, Adesk::LongPtr thisGsMarker,
                                       Adesk::LongPtr otherGsMarker) const override;
    /// The host's copy marked `clonePending`, with copies of its bar cuts
    /// (unless under "OMRCCOPYALL") and 2D cuts listed; the formwork learns
    /// of it unless it is selected too. An owner that cannot take a primary
    /// copy leaves none behind (eIllegalCloneOwner).
    Acad::ErrorStatus subDeepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                   Adesk::Boolean isPrimary) const override;
    /// A write-block takes no view.
    Acad::ErrorStatus subWblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                     Adesk::Boolean isPrimary) const override;
    /// The union of the extents of the 2D formwork cuts, the bar cuts, the
    /// title and the scale text; the single point `origin` when none gives
    /// extents (then eDegenerateGeometry).
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;

private:
    // Change handling (MiradexChanges.cpp).

    void followPlacementChange(const OmRcBarDefinition* definition, AcDbVoidPtrArray* changes);
    /// Tells one bar cut (the view closed meanwhile) of the changed
    /// placement when it shows it; whether it counts as found: it shows the
    /// placement, is being gripped or stretched, or is open elsewhere.
    bool tellBarCutOfPlacement(AcDbObjectId barCutId, AcDbObjectId placementId,
                               AcDbVoidPtrArray* changes);
    void followFormworkCut(const OmRcFormworkCut* cut);
    void followSectionMark(const MiradexMark* mark, AcDbVoidPtrArray* changes);

    /// The display options of the current bar drawing settings: `cutsWide`
    /// and the four styles into `display`, and whether oblique cuts are
    /// hidden. False, with nothing set, without settings.
    static bool barCutDisplayDefaults(Adesk::Int32 display[5], bool* obliqueHidden);
    /// The version the record is written in: the one read, unless a field
    /// that version lacks holds a value its reader would not restore.
    Adesk::UInt32 versionToWrite() const;
    /// Runs `change` on the list with the view write-enabled, upgrading a
    /// read open for it.
    template <class Change> void changeBarCuts(Change change);

    // The steps of transformPlacement (MiradexEditing.cpp).

    /// The view's origin (unless kept), axes, scale and limits transformed.
    void transformFrame(const AcGeMatrix3d& matrix, bool keepOrigin);
    /// The bar cuts follow the view, each annotation moved once unless
    /// selected; a bar cut the selection holds follows only under MOVE.
    void transformBarCuts(const AcGeMatrix3d& matrix, const AcDbObjectIdArray& selection);
    /// The 2D cuts, title, scale and element texts and shown marks the
    /// selection does not hold, transformed with the view.
    void transformShownParts(const AcGeMatrix3d& matrix, const AcDbObjectIdArray& selection);
    /// The bar cuts' annotations (when `carry`) and row dimensions told of
    /// the move: a row dimension not carried is told only when the
    /// selection holds one of the cuts it groups.
    void tellAnnotationsOfMove(const AcGeMatrix3d& matrix, const AcDbObjectIdArray& selection,
                               bool carry);
};
