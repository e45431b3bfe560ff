// The bar cut: one bar of a placement as a cut view's section shows it.
#pragma once

#include "bar/definition/OmRcBarEnd.h"
#include "core/HostEntityDefaults.h"
#include "core/OmRcEntity.h"

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePlane.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcArray.h"
#include "host/rx/AcRxClass.h"

#include <functional>

class AcDbIdMapping;
class AcDbPolyline;
class Miradex;
class ObjectOpenRegistry;
class OmRcBarReference;
class ReferenceChange;
class OmRcBarDefinition;
class OmRcBarVertexArray;
class AcGeCircArc3d;
class AcGeLineSeg3d;
class OmRcDrawContext;

/// The image of one bar of a placement in a cut view: either the bar seen
/// edge-on (dots where it crosses the cut plane, or segments), or the shape
/// of the part of the bar between the cut plane and the depth plane, drawn
/// at the view's place and scale. It lives in model space and links its bar
/// definition, placement, formwork cut and cut view by id; it keeps the ids
/// of the descriptions and row dimensions attached to it.
///
/// The geometry is derived (recomputeGeometry, then updateDrawSize) before
/// every DWG save, after every DXF load, after loading an old DWG record
/// without a working list, after every style change and when the cut draws.
///
/// The order of the own virtual operations is fixed: other modules call them
/// by position, and the row cut overrides some of them.
class OmRcBarCut : public HostEntityDefaults<OmRcEntity> {
    ACRX_DECLARE_MEMBERS(OmRcBarCut);

    /// The record's class version; older records (0 to 4) are read too.
    static constexpr Adesk::UInt32 kVersion = 5;

    /// Null ids and arrays as the full constructor leaves them, zero
    /// diameter and draw size; identity matrices, default planes, a zero
    /// direction. The class factory makes these.
    OmRcBarCut();
    /// A cut of `placementId`'s bar, not yet in a cut view (`cutViewId`
    /// stays null). `placementMatrix` may be null (identity); the planes are
    /// taken by value. The entity goes onto `layerId`.
    OmRcBarCut(AcDbObjectId definitionId, AcDbObjectId placementId, AcDbObjectId formworkCutId,
               const AcGeMatrix3d* placementMatrix, AcGePlane cutPlane, AcGePlane depthPlane,
               const AcGeVector3d& viewDirection, AcDbObjectId layerId);
    /// Copies the cut's data (deep copies of its arrays; an array the source
    /// lacks is created empty for the vertex lists and stays null for the id
    /// arrays); `shown` starts at 1, `clonePending` and `insertClone` at 0,
    /// the transient arrays empty.
    OmRcBarCut(const OmRcBarCut& source);
    OmRcBarCut& operator=(const OmRcBarCut&) = delete;
    ~OmRcBarCut() override;

    /// Registers the class below "OmRcEntity" (23/5, proxy flags 125,
    /// "OMRCBARCUT") unless the kept class is still the one listed; another
    /// class under the name stops the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    // Host operations.

    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;
    void subViewportDraw(AcGiViewportDraw* viewportDraw) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    /// A version this code reads; the bar's placement, the view's placement
    /// and its scale as coordinate systems within the drawing's reach with
    /// axes of length; the cut plane and the depth as cuts/HeldParts.h
    /// states them; and every other real it files within reach: its
    /// diameter and sizes, the chains it works and draws with (a point of
    /// the view's scale applied to a length beyond the reach is one no file
    /// holds), the crossings, the segment points and the bar's ends.
    std::wstring heldValueFault() const override;
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    void saveAs(AcGiWorldDraw* mode, AcDb::SaveType saveType) override;
    /// Hiding always goes through; showing needs the bar definition to
    /// open (one open for write elsewhere is used as it is), else 20092 and
    /// the visibility stays.
    Acad::ErrorStatus setVisibility(AcDb::Visibility visible,
                                    Adesk::Boolean doSubents = Adesk::kTrue) override;

    // Operations of the entity family, in slot order.

    Adesk::Int32 capabilityA(void* argument) override;
    Adesk::Int32 capabilityB(void* argument) override;
    /// Follows a change; the cut must be open for write. Without a source
    /// the geometry is derived afresh. A changed bar definition comes with
    /// the open object whose system the derivation uses (first entry). A
    /// placement in the drawing brings its new bar matrix; a cut view hands
    /// on a change a command recorded (a ReferenceChange, then the
    /// ObjectOpenRegistry of the running update). A whole formwork moved or
    /// turned with its bars takes the section along and the image stays; a
    /// whole formwork copied or mirrored leaves the cut as it is. The
    /// annotations hear of every followed placement change.
    void relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) override;
    /// A placement erases or unerases the cut with it; a cut view does so
    /// through eraseByView; a description or row dimension leaves (or comes
    /// back into) the annotation list.
    void relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) override;
    /// Code 2 (bar count) answers "1" for a single cut without opening
    /// anything; a row cut seen from the side answers "1" too. Every other
    /// code is the placement's answer (20092 when it does not open).
    Adesk::Int32 getPlaceholderValue(unsigned int valueCode, ACHAR** text) override;
    /// The formwork of the cut's view: null and the view's open status when
    /// it does not open (for write), else the status of closing it.
    Acad::ErrorStatus getFormworkId(AcDbObjectId* formworkId) override;
    /// Appends `cutViewId`.
    void getCutViewIds(AcDbObjectIdArray* cutViewIds) override;

    // Own virtual operations, in slot order.

    /// eOk when every compared field is equal, else 20092 at the first
    /// difference. Not compared: the version, the id arrays, `shown`,
    /// `oblique`, `clonePending`, `insertClone` and the transient arrays.
    virtual Acad::ErrorStatus compareTo(const OmRcBarCut* other) const;
    /// Erases (or unerases) the cut on behalf of its view: `erasingByView`
    /// is set for the span of the host's erase.
    virtual Acad::ErrorStatus eraseByView(Adesk::Boolean erasing);
    /// Moves the image with its view (when the view or a 2D formwork image
    /// moves too: `*movedWithView`), or the bar through its image: the
    /// placement moves by the model-space motion that moves the image by
    /// `matrix` (the cut must be in a drawing, or `force` set). A scaling
    /// of a lone cut is refused with eNotApplicable.
    virtual Acad::ErrorStatus transformByEx(const AcGeMatrix3d& matrix, bool selfOnly, bool force,
                                            bool* movedWithView);
    /// Links a copy made by a deep clone to copies of (or to) its partners;
    /// always eOk.
    virtual Acad::ErrorStatus cloneLinks(AcDbObject* owner, AcDbIdMapping& idMap,
                                         Adesk::Boolean isPrimary);
    /// Places the image in its view: derives the geometry afresh and, when
    /// that works, sets the view scale and aligns the source system (the
    /// formwork cut's) with the target system (the view's), then the draw
    /// size. A failing derivation leaves the view matrices as they were.
    virtual void placeInView(double scale, const AcGePoint3d& targetOrigin,
                             const AcGeVector3d& targetX, const AcGeVector3d& targetY,
                             const AcGeVector3d& targetZ, const AcGePoint3d& sourceOrigin,
                             const AcGeVector3d& sourceX, const AcGeVector3d& sourceY,
                             const AcGeVector3d& sourceZ);
    // The view matrices. None asks for write access or recomputes.
    /// `viewScale` := matrix.
    virtual void setViewMatrix(const AcGeMatrix3d& matrix);
    /// `viewScale` := the scaling by `factor` about `viewBasePoint`.
    virtual void setViewScale(double factor);
    /// `viewPlacement` := `viewScale` x matrix.
    virtual void setViewPlacement(const AcGeMatrix3d& matrix);
    /// `viewPlacement` := `viewScale` x the alignment of the source system
    /// with the target system.
    virtual void alignInView(const AcGePoint3d& targetOrigin, const AcGeVector3d& targetX,
                             const AcGeVector3d& targetY, const AcGeVector3d& targetZ,
                             const AcGePoint3d& sourceOrigin, const AcGeVector3d& sourceX,
                             const AcGeVector3d& sourceY, const AcGeVector3d& sourceZ);
    virtual void setPlacementMatrix(const AcGeMatrix3d& matrix);
    /// Diameters within the smallest normal double and equal drawn lists.
    virtual bool isSameShape(const OmRcBarCut* other) const;
    /// Stores the five display-style values; neither asks for write access
    /// nor recomputes: the next draw uses them.
    virtual void initDisplayStyle(int wide, int mode, int ends, int option, int dashed);
    /// Takes the display style of `view`, or of `cutViewId` opened for read
    /// when null: eOk with a given view, else the status of closing the view
    /// (of opening it when that fails, with the style unchanged).
    virtual Acad::ErrorStatus takeStyleFromView(Miradex* view);
    /// The angle between the bar's X axis and the model's X axis when the
    /// cut is crossing, else 0; answers `crossing`. A scaled placement
    /// gives the angle of its unscaled axis.
    virtual int getCrossAngle(double* angle) const;
    /// `viewPlacement` x `placementMatrix`: definition space to drawing.
    virtual AcGeMatrix3d getDrawMatrix() const;
    /// The drawn pieces one at a time from `*cursor` (0 first): eOk with a
    /// segment, 20105 with a single point, 20092 when none is left. With
    /// `whole` one call spans everything from the cursor to the end.
    virtual Acad::ErrorStatus nextCutSegment(AcGePoint3d points[2], AcGeVector3d* halfWidth,
                                             int* cursor, bool whole) const;
    // The annotation lists: 15 without the array, 20108 for an id already
    // listed, 20109 for one not listed. A cut open for read is upgraded for
    // the change and downgraded afterwards.
    virtual Acad::ErrorStatus appendAnnotation(AcDbObjectId id);
    virtual Acad::ErrorStatus removeAnnotation(AcDbObjectId id);
    virtual Acad::ErrorStatus appendRowDimension(AcDbObjectId id);
    virtual Acad::ErrorStatus removeRowDimension(AcDbObjectId id);
    /// Moves `*point` to the nearest point of the image (the first of equal
    /// ones): eOk, or 20092 with the point left when there is none.
    virtual Acad::ErrorStatus snapToCut(AcGePoint3d* point) const;
    /// Shows (value not 0) or hides the cut and tells its annotations and
    /// row dimensions.
    virtual void setShown(int value);
    /// The definition's item text as a number; -1 when it does not open.
    virtual int itemNumber() const;
    virtual void getDisplayStyle(int* mode, int* ends, int* option, int* dashed, int* wide) const;
    virtual void getCutStyle(int* mode, int* ends, int* option, int* dashed) const;
    /// Store the style and rebuild the geometry; ask for write access.
    virtual void setDisplayStyle(int mode, int ends, int option, int dashed, int wide);
    virtual void setCutStyle(int mode, int ends, int option, int dashed);
    /// Derives the cut's geometry from its placement, definition and
    /// formwork cut: 0 on success. `barIndex` -1 is the placement's own
    /// bar, 0 and up a bar of a row; `source` an already open formwork cut.
    virtual Acad::ErrorStatus recomputeGeometry(int barIndex, AcDbObject* source);
    /// Prints the item line and the diameter line of the definition.
    virtual void listItem(OmRcBarDefinition* definition, const ACHAR* typeText) const;
    /// Draws the cut through `context` with `marker` as its selection marker.
    virtual void draw(OmRcDrawContext* context, Adesk::LongPtr marker);

    // Members that are not virtual.

    /// The definition of the cut's placement, refreshed from the placement
    /// when it opens (the stored one otherwise). The refresh is a cached
    /// value, not an edit: it is written without asking for write access, so
    /// a cut open for read answers too.
    AcDbObjectId barDefinitionId();
    /// The placement the cut was made from.
    AcDbObjectId getPlacementId() const;
    /// Points the cut at `placementId`; asks for write access.
    void setBarReferenceId(AcDbObjectId placementId);
    /// Sets `cutViewId` without asking for write access (the view's
    /// regeneration sets it while the cut is being made).
    void setCutViewId(AcDbObjectId id);
    AcGeMatrix3d getViewPlacement() const;
    /// The row dimensions grouping this cut; may be null.
    AcDbObjectIdArray* getRowDimensionIds() const;
    /// The descriptions and row dimensions linked to this cut; may be null.
    AcDbObjectIdArray* getAnnotationIds() const;
    /// The cut view the cut belongs to.
    AcDbObjectId getCutViewId() const;
    /// The shown flag (setShown).
    bool isShown() const;
    void setClonePending(int value);
    /// The centre of the view scale; asks for write access.
    void setViewBasePoint(const AcGePoint3d& point);
    /// Neither asks for write access nor recomputes.
    void setCutPlane(AcGePlane plane);
    void setDepthPlane(AcGePlane plane);
    /// Whether `cutViewId` is among `viewIds`.
    bool isCutViewIn(AcDbObjectIdArray viewIds) const;

    /// The placements already stretched through a bar cut in the running
    /// stretch: another cut of one of them leaves it alone. One list for
    /// the whole module; a stretch of a cut outside a drawing (the host's
    /// drag copy, which comes first) empties it.
    static AcDbObjectIdArray& stretchedPlacementIds();
    /// `editMode` while a grip or a stretch of the cut moves its placement.
    static constexpr Adesk::Int32 kStretchEdit = 2;
    static constexpr Adesk::Int32 kGripEdit = 3;
    /// Whether a grip or a stretch of some cut is moving its placement now:
    /// while none is, no cut is in an edit mode, and a view's cuts of other
    /// placements take no part in a placement's change.
    static bool isMovingAnyPlacement();

    // Offered to the other modules of the product; nothing here calls them.

    /// Appends the bar cut ids of every row dimension of `rowDimensionIds`.
    void collectGroupedCuts(AcDbObjectIdArray* cutIds) const;
    /// Replaces every id but `definitionId` by its clone in `idMap`.
    void remapIds(AcDbIdMapping& idMap);
    /// The bar's direction in the drawing, normalised, and how it was found
    /// (1 the definition's Z axis, 2 its start direction turned).
    void getDrawDirection(AcGeVector3d* direction, int* kind) const;
    /// The point of the bar's first segment closest to `point` (drawing
    /// coordinates), with the bar's direction there.
    Acad::ErrorStatus closestPointOnBar(const AcGePoint3d& point, AcGePoint3d* closest,
                                        AcGeVector3d* direction) const;
    /// Removes the first occurrence of `point` from `start` on; false when
    /// there is none.
    static bool removePointFromArray(AcGePoint3dArray* points, const AcGePoint3d& point, int start);

    /// The formwork cut whose section the cut shows.
    AcDbObjectId getFormworkCutId() const;

    // ---- Geometry, segment points, drawing, extents and snaps ----------
    // Declared here, built in BarCutGeometry.cpp and BarCutDrawing.cpp (and
    // the files that join them).

    /// Sets the draw size and carries the derived geometry into the
    /// drawing; runs only after a recompute that answered 0.
    void updateDrawSize();
    /// recomputeGeometry(-1, null), then updateDrawSize when it answered 0.
    /// The geometry is a cached value, not an edit: a cut open for read
    /// rebuilds it too, as it does when it draws.
    void rebuildGeometry();
    /// Carries the drawn points, the crossing points and (in form 2 with
    /// segment points) the segment points by `matrix`; eOk.
    Acad::ErrorStatus transformDrawnPoints(const AcGeMatrix3d& matrix);

    // The steps of recomputeGeometry. A null list means `drawVertices`.

    /// Adds the hook of every hooked end: eOk; 20092 for no or an empty list.
    Acad::ErrorStatus addHooks(OmRcBarVertexArray* list);
    /// Three more vertices for the hook `end` at vertex `endIndex`, whose
    /// neighbour into the bar is `neighbourIndex`; the list is still in
    /// definition space.
    void addHookAtEnd(OmRcBarEnd end, int endIndex, int neighbourIndex, OmRcBarVertexArray* list);
    /// The bend arc at corner `corner` (its start, middle and end in
    /// `points`): eOk; 20092 when the corner stays sharp; 3 for corner 0.
    Acad::ErrorStatus filletCorner(OmRcBarVertexArray* list, int corner, int count,
                                   AcGePoint3d points[3]);
    /// Splits the chain at the cut and depth planes and flags the vertices
    /// in the slab between them; records the crossings with the cut plane.
    void markSlabVertices(OmRcBarVertexArray* list);
    /// Splits the piece that starts at vertex `start` at `plane`: 1 when a
    /// vertex was inserted.
    int splitPieceAtPlane(const AcGePlane& plane, int start, OmRcBarVertexArray* list, bool record);
    int splitSegmentAtPlane(const AcGePlane& plane, int start, const AcGeLineSeg3d& segment,
                            OmRcBarVertexArray* list, bool record);
    int splitArcAtPlane(const AcGePlane& plane, int start, const AcGeCircArc3d& arc,
                        const AcGePlane& arcPlane, OmRcBarVertexArray* list, bool record);
    /// The slab marking of a spatial bar: split at every crossing, flags by
    /// the side of each plane only; no crossing points.
    void splitAtPlanesSpatial(OmRcBarVertexArray* list);
    /// Looks for the one leg of an edge-on bar that crosses the slab and
    /// sets the segment points to its ends.
    void computeSegmentPoints(OmRcBarVertexArray* list);
    void findSegmentPoints(OmRcBarVertexArray* list, int last, int first);
    /// Half the draw size along the view's X axis; zero when the view does
    /// not open.
    AcGeVector3d halfSizeAlongViewX() const;

    /// Whether the definition of the cut recomputed last (or exploded last)
    /// is spatial. One value for the whole module, read by the drawing
    /// right after the recompute of the cut it draws.
    static bool lastCutSpatial;

private:
    // Helpers of the recompute and the drawing.

    /// Points `depthPlane` along the cut plane's normal when it is not; the
    /// change stays with the cut.
    void alignDepthPlane();
    /// Lists a crossing of the cut plane once, at the end of the list.
    void recordCrossing(const AcGePoint3d& point);
    /// Flags every vertex from the first flagged one to the last.
    void fillSlabRun(OmRcBarVertexArray* list);
    /// Sets `endOpen` from the ends of the first cut segment.
    void updateEndOpen();
    static bool hasVertexAt(const OmRcBarVertexArray& list, const AcGePoint3d& point, int except);
    /// On either plane, or between them.
    static bool isBetweenPlanes(double toCut, double toDepth);

    /// Whether a row dimension that groups the cut leaves it out of view.
    bool isHiddenByRowDimension() const;
    void recordDrawn(const AcGePoint3d& point, int kind);
    bool isFormWithSegmentPoints() const;
    /// The end marks of `styleEnds`, after the segments.
    void drawEndMarks(OmRcDrawContext* context, bool closed, bool longSegmentSeen);
    /// The bar running along the cut plane: its runs in the slab as one
    /// polyline, with discs at the joints when wide.
    void drawInPlane(OmRcDrawContext* context);
    void drawInPlaneRun(OmRcDrawContext* context, const AcDbPolyline& polyline, int from,
                        int segments);
    /// Fills the outside of the corner where a wide run ends on its start.
    void fillClosingJoint(OmRcDrawContext* context, const AcDbPolyline& polyline, int from,
                          int segments) const;
    static bool isRunOnePoint(const AcDbPolyline& polyline, int from, int segments);
    /// Answers whether a segment longer than the draw size was drawn.
    bool drawWideSegments(OmRcDrawContext* context);
    void drawLineSegments(OmRcDrawContext* context);
    void drawShortenedSegments(OmRcDrawContext* context, bool dashed);
    void drawDashes(OmRcDrawContext* context, AcGePoint3d from, const AcGePoint3d& to,
                    const AcGeVector3d& halfWidth) const;
    /// What the half-width vector of a single point is in an end-mark pass.
    enum SinglePointWidth { kWidthKept, kWidthAlongViewX, kWidthAcrossViewX };
    /// One piece of an end-mark pass: whether it is a single point, its
    /// points, its half-width vector and the pass's end-point list, both of
    /// which the visit may change; false ends the pass.
    using EndMarkVisit =
        std::function<bool(bool, const AcGePoint3d (&)[2], AcGeVector3d*, AcGePoint3dArray*)>;
    /// Walks the pieces for an end-mark pass, keeping its list of bar ends:
    /// `endPoints` first, each piece's directed ends once a piece was a
    /// single point or the list started empty.
    void walkEndMarkPieces(AcGePoint3dArray endPoints, SinglePointWidth singleWidth,
                           const EndMarkVisit& visit);
    void drawDots(OmRcDrawContext* context, bool filled, bool closed, bool thinWithoutDots);
    void drawArcCaps(OmRcDrawContext* context);
    void drawCrosses(OmRcDrawContext* context);
    void drawLine(OmRcDrawContext* context, const AcGePoint3d& from, const AcGePoint3d& to) const;
    void drawArrowhead(OmRcDrawContext* context, const AcGePoint3d& tip,
                       const AcGeVector3d& along) const;
    void drawDot(OmRcDrawContext* context, const AcGePoint3d& centre) const;
    /// How a walk over the iterator's pieces treats a single point.
    enum SinglePoints { kEndAtSinglePoint, kPassSinglePoints, kSkipSinglePoints };
    using PieceVisit =
        std::function<void(Acad::ErrorStatus, const AcGePoint3d (&)[2], const AcGeVector3d&)>;
    /// Hands `visit` the pieces of the segment iterator from the start, with
    /// their status, points and half-width vector, until the iterator ends.
    void walkPieces(const PieceVisit& visit, SinglePoints singlePoints = kEndAtSinglePoint) const;

public:
    // ---- end of geometry and drawing ------------------------------------

    // The data, in record order. Every link is an id; the arrays are owned.

    Adesk::UInt32 version = kVersion;
    AcDbObjectId definitionId;
    AcDbObjectId formworkCutId;
    AcDbObjectId cutViewId;
    AcDbObjectId placementId;
    AcDbObjectIdArray* annotationIds = nullptr;
    AcDbObjectIdArray* rowDimensionIds = nullptr;
    AcGeMatrix3d placementMatrix;
    AcGeMatrix3d viewPlacement;
    AcGeMatrix3d viewScale;
    /// The bar matrix of the placement copy made by cloneLinks; not saved.
    AcGeMatrix3d clonePlacement;
    AcGePlane cutPlane;
    AcGePlane depthPlane;
    AcGeVector3d viewDirection;
    OmRcBarVertexArray* drawVertices = nullptr;
    OmRcBarVertexArray* cutVertices = nullptr;
    OmRcBarEnd barEnds[2];
    double diameter = 0.0;
    double drawSize = 0.0;
    Adesk::Int32 crossing = 0;
    Adesk::Boolean hasSegmentPoints = 0;
    AcGePoint3d segmentPoints[4];
    Adesk::Boolean wideSegments = 0;
    Adesk::Int32 styleMode = 0;
    Adesk::Int32 styleEnds = 0;
    Adesk::Int32 styleOption = 0;
    Adesk::Int32 styleDashed = 0;
    Adesk::Boolean computed = 0;
    Adesk::Boolean erasingByView = 0;
    AcGePoint3dArray crossingPoints;
    /// The centre of `viewScale`; not saved.
    AcGePoint3d viewBasePoint;
    Adesk::UInt8 cloned = 0;
    Adesk::UInt8 temporary = 0;
    double sizeFactor = 1.0;
    Adesk::UInt8 visibleInView = 1;
    bool endOpen[2] = {false, false};
    Adesk::Int32 editMode = 0;
    bool shown = true;
    bool oblique = false;
    Adesk::Int32 clonePending = 0;
    Adesk::UInt8 insertClone = 0;
    /// Rebuilt by every draw.
    AcGePoint3dArray drawnPoints;
    AcArray<int> drawnKinds;

protected:
    Acad::ErrorStatus subOpen(AcDb::OpenMode mode) override;
    Acad::ErrorStatus subClose() override;
    /// Clears `computed`, then erases as the host does.
    Acad::ErrorStatus subErase(Adesk::Boolean erasing) override;
    Acad::ErrorStatus subDeepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                   Adesk::Boolean isPrimary = Adesk::kTrue) const override;
    /// A write-block never takes a bar cut along: eOk with no clone.
    Acad::ErrorStatus subWblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                     Adesk::Boolean isPrimary = Adesk::kTrue) const override;
    void subList() const override;
    Acad::ErrorStatus subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                       const AcGePlane& projPlane, AcGePoint3dArray& points,
                                       Adesk::LongPtr thisGsMarker,
                                       Adesk::LongPtr otherGsMarker) const override;
    Acad::ErrorStatus subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                       AcGePoint3dArray& points, Adesk::LongPtr thisGsMarker,
                                       Adesk::LongPtr otherGsMarker) const override;
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    /// The extents of the image as last built; for a cut in a drawing built
    /// at another drawing unit than the one set now, those of the image its
    /// next draw builds.
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    /// transformByEx, neither for the cut alone nor forced.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    /// The placement's grips (stretch points) seen along the section's
    /// direction, carried into the view and flattened; none when the
    /// placement does not open. Always eOk.
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                       AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const override;
    /// Moves the placement's first gripped point (its stretch points) by the
    /// model-space equivalent of `offset`; the cut closes while the
    /// placement changes and opens again by its id. Nothing moves for a cut
    /// outside a drawing, nor for a placement stretched already. Always eOk.
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                          const AcGeVector3d& offset) override;
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices,
                                             const AcGeVector3d& offset) override;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;

private:
    /// The body both intersection entries share; `plane` null without a
    /// projection plane.
    Acad::ErrorStatus intersectImage(const AcDbEntity* entity, AcDb::Intersect intType,
                                     const AcGePlane* plane, AcGePoint3dArray& points,
                                     Adesk::LongPtr thisGsMarker,
                                     Adesk::LongPtr otherGsMarker) const;
    /// The body of the four annotation-list operations.
    Acad::ErrorStatus changeIdList(AcDbObjectIdArray* ids, AcDbObjectId id, bool append);
    /// The extents of the image as last built: the ends of every piece of a
    /// crossing (its segment points in the form that has them), else the
    /// drawn points; eDegenerateGeometry when there is nothing to measure.
    Acad::ErrorStatus measureImage(AcDbExtents& extents) const;

    // Following and editing (BarCutFollowing.cpp, BarCutEditing.cpp).

    void followPlacement(const OmRcBarReference* placement, AcDbVoidPtrArray* changes);
    void followRecordedChange(const ReferenceChange& change, ObjectOpenRegistry* registry);
    /// Takes the placement's definition and bar matrix: the section follows
    /// the bar (`follow`), or the geometry is derived afresh against
    /// `coordinateSource` (null for none).
    void takePlacement(const OmRcBarReference* placement, bool follow,
                       AcDbObject* coordinateSource);
    /// Tells the annotations and row dimensions of a followed change,
    /// unless the cut is a clone.
    void tellAnnotationsOfChange();
    /// The bar now at `barMatrix` took the section along: the view absorbs
    /// the motion, the planes and direction follow it.
    void followWithSection(const AcGeMatrix3d& barMatrix);

protected:
    /// A bar moved from `oldMatrix` to `newMatrix` took the section along:
    /// the view placement absorbs the motion, so the image stays, and the
    /// planes and direction follow it.
    void absorbBarMotion(const AcGeMatrix3d& newMatrix, const AcGeMatrix3d& oldMatrix);
    /// Tells each annotation of `ids` that opens for write (and is not in
    /// `skipped`) of a change of the cut, with `changes` as its list.
    void tellAnnotations(const AcDbObjectIdArray* ids, AcDbVoidPtrArray* changes,
                         const AcDbObjectIdArray* skipped);
    /// The grip (`mode` kGripEdit) or stretch move of the placement; the
    /// cut steps aside meanwhile and is reopened in `reopenMode`.
    void movePlacementPoints(int mode, const AcDbIntArray& indices, const AcGeVector3d& offset,
                             AcDb::OpenMode reopenMode = AcDb::kForWrite);
    /// The stretch of the placement, unless `stretched` lists it already
    /// (then it is listed); a cut outside a drawing empties the list.
    /// Nothing while the whole formwork is selected.
    void stretchPlacementOnce(AcDbObjectIdArray& stretched, const AcDbIntArray& indices,
                              const AcGeVector3d& offset);

private:
    void movePlacementWithImage(const AcGeMatrix3d& matrix, bool force);
};
