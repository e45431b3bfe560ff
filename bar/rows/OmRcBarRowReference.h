// The bar row: one definition placed many times along a path.
//
// One class spread over several sources by concern, each named
// OmRcBarRowReference<Concern>.cpp: construction, copies, the path's length
// and the listing (no concern), Filing, the spacing groups and offsets
// (Groups), positions and orientation (Positions), placement matrices
// (Placement), drawing and extents (Draw), the path (Path) and its ends
// (Ends), grips and their edits (Grips), transforms (Transforms), following
// the formwork cut (Following), finding a cut and splitting (FindSplit,
// Split, SplitPath), explode (Explode), the definition its bars show
// (DefinitionSwaps), per-bar variants (Variants), single-bar queries
// (Queries), description values (Values), row dimensions (RowDimensions)
// and proxy graphics (ProxyGraphics); the spacing check of a rescale is
// OmRcBarRowSpacingCheck.cpp.
#pragma once

#include "bar/placement/OmRcBarReference.h"

#include "host/db/AcDbDeepCloneFiler.h"
#include "host/db/AcDbPolyline.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcArray.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class AcDb3dPolyline;
class AcDbCurve;
class AcGePlane;

/// What a row is built from beside its placement: the fields the product's
/// row commands fill, in this order.
struct OmRcBarRowSettings {
    /// Bit kFixedAngleGiven: `fixedAngle` is in use.
    Adesk::Int32 flags = 0;
    double startOffset = 0.0;
    double endOffset = 0.0;
    double rowLength = 0.0;
    /// Radians.
    double fixedAngle = 0.0;
    Adesk::Int32 hiding = 0;
    /// The full outline width of the overlap test.
    double outlineWidth = 0.0;

    static constexpr Adesk::Int32 kFixedAngleGiven = 2;
};

/// A placement that stands for many bars of its definition along a path the
/// row owns: the first bar at the start offset, then one bar per spacing of
/// its (count, spacing) groups, held as one flat list of doubles. A row holds
/// at most 65535 bars and 65535 groups.
///
/// The order of the own virtual operations is fixed (other modules call them
/// by slot).
class OmRcBarRowReference : public OmRcBarReference {
    ACRX_DECLARE_MEMBERS(OmRcBarRowReference);

    /// The record version this code writes; a later one is refused.
    static constexpr Adesk::Int32 kVersion = 2;
    /// The most bars and groups a row holds.
    static constexpr int kMostBars = 65535;

    /// Orientation modes.
    enum Mode : Adesk::UInt8 {
        kAlongPath = 0,
        kAsPlaced = 1,
        kAlongPathOwnGrips = 2,
        kRadial = 3,
        kAlongPathWithOffsets = 4,
    };

    /// The questions classify answers, each followed by its answers; -1 when
    /// the row lacks what the question is about.
    enum Classify : int {
        /// The path: bent, or straight (two vertices without a bulge, or
        /// three in a line without one).
        kPathShape = 0,
        kBentPath = 1,
        kStraightPath = 2,
        /// How the row explodes: into shorter rows, one a group; or into
        /// single bars, when a group holds one bar or the path is bent.
        kExplodeForm = 3,
        kExplodesToRows = 4,
        kExplodesToBars = 5,
        /// How the bars are turned: as placed or radially, or along the path.
        kBarOrientation = 6,
        kOrientedByMode = 7,
        kOrientedAlongPath = 8,
        /// The bars' angle: following the path, or fixed.
        kAngleRule = 9,
        kFollowingAngle = 10,
        kFixedAngle = 11,
        /// The definition: constant, variable, or variable along 3D guide
        /// curves (an unopened definition answers constant).
        kDefinitionKind = 12,
        kConstantDefinition = 13,
        kVariableDefinition = 14,
        kVariableOn3dGuides = 15,
        /// The bars' directions: all parallel, or turning along the path.
        kBarDirections = 16,
        kParallelBars = 17,
        kTurningBars = 18,
        /// The mode, answered as kModeAnswer + the Mode (-2 for another).
        kModeQuestion = 19,
        kModeAnswer = 20,
    };
    /// classify's answer to kModeQuestion for a mode.
    static constexpr int modeAnswer(int modeValue) { return kModeAnswer + modeValue; }

    /// No path, no groups, follow mode off (fixed angle 0), normal Z and
    /// reference direction X.
    OmRcBarRowReference();
    /// A row of `placement`'s bar, its saved state copied (a plain placement
    /// gives the base fields only), with no bar cuts, the settings' offsets,
    /// length, hiding and fixed angle, and `mode`. A `xMultiplier` other than
    /// 0 multiplies the X axis; a non-null `ownerId` becomes the owner cut.
    OmRcBarRowReference(const OmRcBarReference& placement, const OmRcBarRowSettings& settings,
                        Adesk::Int16 xMultiplier, AcDbObjectId ownerId, Adesk::UInt8 mode);
    /// A copy of every saved member of `row`; `dropCuts` 1 leaves it without
    /// bar cuts. A `scale` other than 1 scales the origin about the path's
    /// first vertex and rescales the spacings (unchecked).
    OmRcBarRowReference(const OmRcBarRowReference& row, Adesk::Int8 dropCuts, double scale);
    OmRcBarRowReference(const OmRcBarRowReference&) = delete;
    OmRcBarRowReference& operator=(const OmRcBarRowReference&) = delete;
    ~OmRcBarRowReference() override;

    /// Registers the class below "OmRcBarReference" (23/2, proxy flags 125,
    /// "OMRCBARROWREFERENCE") unless the kept class is still the one listed;
    /// another class under the name stops the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    /// Set while a row computes its stretch points from its grip points;
    /// valid within one host call. Every constructor clears it.
    static bool stretchQuery;

    // Host operations.

    /// False: a row draws only per viewport.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;
    /// Each bar once, its markers continuing from bar to bar; bars that
    /// overlap the last one drawn are left out when hiding is on. A row whose
    /// positions answer 5, or whose definition is gone (16), erases itself.
    void subViewportDraw(AcGiViewportDraw* viewportDraw) override;
    /// Version 2 after the placement's fields, the path as an embedded block.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    /// The row's groups after the placement's, then the path's own groups
    /// as an embedded object.
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    /// The placement's values and a row version this code reads; groups of
    /// a count from 1 to 65535 and a spacing above 0, at most 65534 gaps in
    /// all (a row holds at most 65535 bars), whose length with both offsets
    /// lies within the drawing's reach; offsets, the row length and the
    /// outline width of 0 or more; an orientation mode from 0 to 4; a
    /// normal and a reference direction of length; a path whose points and
    /// arcs lie within reach; the angle, remainders, centre and bar offsets
    /// within reach.
    std::wstring heldValueFault() const override;
    /// The placement's transform, then the centre, path, normal and
    /// reference direction; a mirror turns a fixed angle a into 2pi - a and
    /// reverses a radial row's reference direction. A row moved without its
    /// formwork hands the transform to its row dimensions.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    /// Proxy graphics: every bar through the world draw, unscaled, markers
    /// continuing from bar to bar; with hiding on, a bar that overlaps the
    /// last one drawn is left out. Nothing without an owner cut; a row
    /// whose positions answer 5 erases itself.
    void saveAs(AcGiWorldDraw* mode, AcDb::SaveType saveType) override;

    // Overrides of the placement's slots.

    /// Answer 1.
    Adesk::Int32 capabilityA(void* argument) override;
    Adesk::Int32 capabilityB(void* argument) override;
    /// Follows a change of its formwork cut (its transform, or the pieces
    /// that moved, the pieces' old forms in `changes`) or takes a bar cut's
    /// properties. A notice without a change list is not answered.
    void relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) override;
    /// Codes 2 (the number of bars), 3 (the smallest and largest spacing)
    /// and 4 (bars per unit length) are the row's, codes 1, 5 to 8, 10 and 11
    /// the definition's; 3 for any other code or when the row has no value.
    Adesk::Int32 getPlaceholderValue(unsigned int valueCode, ACHAR** text) override;
    /// The row's origin for -1, else the origin of bar `barIndex`'s placement.
    void getOrigin(AcGePoint3d* point, int barIndex) const override;
    /// -1 without a variant list or beyond it.
    int getVariantIndex(int barIndex) const override;
    /// The axes of bar `barIndex` (-1: the row's own).
    void getAxes(AcGeVector3d* xAxis, AcGeVector3d* yAxis, AcGeVector3d* zAxis,
                 int barIndex) const override;
    /// Value `index` of the spacing list; 0 beyond it.
    double getListValueAt(Adesk::UInt16 index) const override;
    double listValueAt(Adesk::UInt16 index) const override;
    /// The bars along the path; with hiding on, the hidden ones count only
    /// when `countHidden` is set. 0 when the definition cannot be opened or
    /// the positions fail.
    int getBarCount(bool countHidden) const override;
    /// Makes bar `barIndex`'s placement the current UCS (world on failure).
    Acad::ErrorStatus setUcsToPlacement(int barIndex) override;
    /// Lets the bars follow a moved outline edge, seen edge-on or face-on
    /// (else 0 and nothing moves), then moves the row so its bars stay on
    /// their path; the placement's status when it is not a success.
    Acad::ErrorStatus followMovedEdge(AcDbEntity* cut, const AcGePoint3d& start,
                                      const AcGePoint3d& end, const AcGePoint3d& previousStart,
                                      const AcGePoint3d& previousEnd) override;
    /// Bar `barIndex`'s points placed, scaled by the drawing-units factor; a
    /// negative index answers as the placement. 20092 when the definition
    /// gives no points.
    Acad::ErrorStatus getVertexPoints(AcGePoint3dArray* points, int drawn,
                                      int barIndex) const override;
    /// Segment mid points (an arc's middle vertex) of bar `barIndex`, or of
    /// every bar for -1.
    Acad::ErrorStatus getSegmentMidPoints(AcGePoint3dArray* points, int barIndex) const override;
    /// The centre of the row's extents (-1) or of bar `barIndex`'s box.
    Acad::ErrorStatus getExtentsCenter(AcGePoint3d* centre, int barIndex) const override;
    /// The matrix that carries the definition onto bar `barIndex` (-1: the
    /// row at its path's start point).
    Acad::ErrorStatus getPlacement(OmRcBarDefinition* definition, int barIndex,
                                   AcGeMatrix3d* matrix, AcGePoint3d* origin = nullptr,
                                   AcGeVector3d* xAxis = nullptr, AcGeVector3d* yAxis = nullptr,
                                   AcGeVector3d* zAxis = nullptr) const override;
    /// getPlacement with the definition opened here.
    Acad::ErrorStatus getBarPlacement(int barIndex, AcGeMatrix3d* matrix,
                                      AcGePoint3d* origin = nullptr, AcGeVector3d* xAxis = nullptr,
                                      AcGeVector3d* yAxis = nullptr,
                                      AcGeVector3d* zAxis = nullptr) const override;
    /// Carries the axes, origin, path, centre, normal and reference
    /// direction; a `factor` other than 0 rescales the spacings (unchecked)
    /// and resets the scale to 1.
    Acad::ErrorStatus transformPlacement(const AcGeMatrix3d& xform, double factor) override;
    /// The shape centre carried by bar `barIndex`'s placement, as a vector.
    Acad::ErrorStatus getCenterVector(AcGeVector3d* offset, int barIndex) const override;
    /// The centre of bar `barIndex`'s box (arc middles left out).
    Acad::ErrorStatus getBarCenter(OmRcBarDefinition* definition, AcGePoint3d* centre,
                                   int barIndex) const override;
    /// Transforms the path; 20092 without one.
    Acad::ErrorStatus transformPath(const AcGeMatrix3d& xform, int notify) override;

    // Own virtual operations, in slot order.

    /// The row's own path (neither kept nor deleted by the caller).
    virtual AcDbPolyline* getPath() const;
    /// Takes the other row's offsets, length, groups and a copy of its path.
    virtual void assignRow(OmRcBarRowReference* row);
    /// Joins the other row's bars, variants and path after this row's.
    virtual void appendRow(OmRcBarRowReference* row);
    /// Runs the row the other way; the status of the path's reversal.
    virtual Acad::ErrorStatus reverseRow();
    /// Sets the row's origin; the bars stay. 1, or the definition's open
    /// status.
    virtual int moveOrigin(const AcGePoint3d& point);
    virtual void setOverlapHiding(const int* flag, const double* width);
    /// One flag per bar, 1 where hiding leaves the bar out; `spacings`, when
    /// given, stand in for the groups during the call.
    virtual Acad::ErrorStatus getHiddenBars(AcArray<int>* flags,
                                            const AcGeDoubleArray* spacings = nullptr);
    /// The hiding flag and the full outline width.
    virtual void getOverlapHiding(int* flag, double* width) const;
    /// Negative: the bars follow the path; otherwise one fixed direction.
    virtual void setFixedAngle(const double* angle);
    virtual double getFixedAngle() const;
    virtual double getRowLength() const;
    /// The offset in use, or (`measured` 1) measured square to the bars.
    virtual double getStartOffset(int measured);
    virtual double getEndOffset(int measured);
    /// The per-bar spacings, and the same measured square to the bars.
    virtual void getMeasuredSpacings(AcGeDoubleArray* spacings, AcGeDoubleArray* measured);
    /// Appends one spacing per gap (`scaled` 1: square to the bars); the
    /// number of groups.
    virtual int getSpacingList(AcGeDoubleArray* spacings, int scaled);
    virtual void getVariantIndices(AcArray<int>& indices) const;
    virtual void setVariantIndices(const AcArray<int>& indices);
    virtual void appendVariantIndices(const AcArray<int>& indices);
    virtual void reverseVariantIndices();
    virtual void clearVariantIndices();
    virtual void clearBarOffsets();
    /// Lets the definition drop the variants no bar uses and renumber the
    /// rest, and renumbers the bars' indices to match: 0, 20092 when the
    /// definition is left without variants (the row then has no indices), or
    /// the definition's failure. 0 for a definition that is not variable.
    virtual Acad::ErrorStatus updateVariantIndices();
    /// Both offsets as their absolute values, then recalcLength.
    virtual void setOffsets(const double* start, const double* end);
    /// Drops the bars the path cannot hold and recomputes the row length.
    virtual void recalcLength();
    /// `atStart` 1: the start offsets; otherwise the end offsets.
    virtual void setOffset(const double* value, int atStart);
    virtual void scaleOffsets(const double* factor);
    virtual void clearSpacings();
    /// Appends the values as they are.
    virtual void appendSpacingPairs(const AcGeDoubleArray& values);
    /// Appends a group, merged into the last one when its spacing is equal;
    /// a count or spacing not above 0 adds nothing.
    virtual void addSpacing(const double* count, const double* spacing);
    /// Reverses the groups and swaps the offsets in use.
    virtual void reverseSpacings();
    /// Distances square to the bars as distances along the path; 3 when a
    /// cutting plane misses the path.
    virtual Acad::ErrorStatus toPathDistances(const AcGeDoubleArray& distances,
                                              AcGeDoubleArray* pathDistances, double* rest);
    /// Moves the path's last vertex to its first plus `vector`.
    virtual void setPathEndFromStart(const AcGeVector3d& vector);
    /// Hands each bar from `firstBar` on, with the guide curves and their
    /// states, to the definition, which makes or updates the bar's variant;
    /// the bar keeps the index it answers. A bar's matrix is that of its
    /// placement in `ids` when given and it opens, else the row's. The index
    /// list is first padded to the bar count with -1 (and zero offsets).
    virtual void applyBarShapes(const AcArray<AcDbCurve*>& guideCurves,
                                const AcArray<int>& guideFlags, const AcDbObjectIdArray* ids,
                                int firstBar, int extraCount, bool unused);
    /// The same for every bar, each turned by the angle from the row's start
    /// direction to that of its placement in `ids`.
    virtual void applyBarShapesFromReferences(const AcArray<AcDbCurve*>& guideCurves,
                                              const AcArray<int>& guideFlags,
                                              const AcDbObjectIdArray* ids);
    /// A new path from the old last vertex along the points.
    virtual Acad::ErrorStatus setPathPoints(const AcGePoint3dArray& points);
    /// The path through the world points with their bulges, flat in the
    /// plane of `normal` through the first point.
    virtual Acad::ErrorStatus buildPath(const AcGePoint3dArray& points,
                                        const AcGeDoubleArray& bulges,
                                        const AcGeVector3d& referenceDirection,
                                        const AcGeVector3d& normal);
    /// 15 for a null polyline.
    virtual Acad::ErrorStatus setPathFromPolyline(const AcDbPolyline* polyline,
                                                  const AcGeVector3d* referenceDirection = nullptr,
                                                  const AcGeVector3d* normal = nullptr);
    /// A copy of the path for the caller; 15 without one.
    virtual Acad::ErrorStatus copyPath(AcDbPolyline** copy) const;
    virtual Acad::ErrorStatus appendPath(const AcDbPolyline* polyline);
    /// The path's last vertex replaced by the points.
    virtual Acad::ErrorStatus extendPathPoints(const AcGePoint3dArray& points);
    virtual Acad::ErrorStatus reversePath();
    virtual Acad::ErrorStatus trimPathStart();
    virtual Acad::ErrorStatus trimPathEnd();
    /// Bar `barIndex`'s drawn points in the definition's coordinates.
    virtual Acad::ErrorStatus getBarShapePoints(int barIndex, AcGePoint3dArray* points,
                                                OmRcBarDefinition* definition) const;
    /// 15 without a path, 4 when it is not planar.
    virtual Acad::ErrorStatus getPathPlane(AcGePlane* plane) const;
    /// Refits a straight row between two new points (`carryEnds` 1: the
    /// path's ends carried onto the line through them; otherwise they are the
    /// first and last bar), rescaling the spacings with the check. 20092 on a
    /// path that is not straight, 3 when the row has no length to rescale.
    virtual Acad::ErrorStatus fitStraightRow(const AcGePoint3d& first, const AcGePoint3d& second,
                                             const AcGeVector3d& offset, const AcGeVector3d& normal,
                                             int carryEnds);
    /// Cuts the row where it runs into the entity (orientation mode 2 becomes
    /// 0) and appends the new row's and the single bars' ids, null ones
    /// included, each once. 1 when the list then holds an id, or when the cut
    /// lies at an end of the path (nothing is split); 0 otherwise.
    virtual int splitAtEntity(AcDbEntity* entity, const AcGeVector3d& viewDirection,
                              AcDbObjectIdArray* ids, int keepSingle);
    /// Cuts the row where the line through the two points, seen along the
    /// view direction, crosses its traces: 1 after the split, or with `id`
    /// the row's own when the cut lies at an end of the path; 0 otherwise.
    virtual int splitAtPoints(const AcGePoint3d& first, const AcGePoint3d& second,
                              const AcGeVector3d& viewDirection, const AcGePoint3dArray& trace,
                              AcDbObjectId* id, AcDbObjectId* firstBarId, AcDbObjectId* secondBarId,
                              int keepSingle);
    /// Cuts the row nearest the points (orientation mode 2 becomes 0): 1,
    /// or 0 when no cut is found or the split fails.
    virtual int splitNearPoints(const AcGePoint3dArray& points, const AcGeVector3d& viewDirection,
                                AcDbObjectId* id, AcDbObjectId* firstBarId,
                                AcDbObjectId* secondBarId, int keepSingle);
    /// Answers a question about the row by code (-2 for an unknown code).
    /// The questions and their answers are the Classify codes.
    virtual int classify(int question);
    /// Moves the path's first vertex by the offset: on a curved path the
    /// vertex follows the drag in the path's plane and the groups absorb the
    /// change (3, with the vertex back, when they cannot); on a straight path
    /// the start moves along the path as the bars and offsets allow. 3 for
    /// any other path.
    virtual Acad::ErrorStatus movePathStart(const AcGeVector3d& offset);
    /// The same at the last vertex (extendPathEnd on a straight path).
    virtual Acad::ErrorStatus movePathEnd(const AcGeVector3d& offset);
    /// Moves the last vertex along the last segment by the part of the
    /// offset along it, as the bars and offsets allow; 0.
    virtual Acad::ErrorStatus extendPathEnd(const AcGeVector3d& offset);
    virtual void setExplodeStartItem(const double* item);
    /// The length of the path, its closing segment included; 0 without one.
    virtual void getPathLength(double* length) const;
    /// Divides each group's count by `divisor` (rounded up), keeping the
    /// group's length.
    virtual void divideBarCounts(double divisor);
    /// Puts the row's origin on its first bar.
    virtual void updateOrigin();
    /// Sets the centre and the orientation mode; nothing is recomputed.
    virtual void setOrientation(const AcGePoint3d& centre, Adesk::UInt8 mode);
    /// Folds a row whose bars all show one variant back onto a plain shape
    /// and places the definition's users again, the row first; 20092 when
    /// there is nothing to merge, 26 when the users moved to an equal
    /// definition. A refused shape leaves the definition's variants as they
    /// were.
    virtual Acad::ErrorStatus mergeBarData(AcDbObjectId* unused);
    /// A bar placed at any point by the rule of getPlacement.
    virtual Acad::ErrorStatus getPlacementAtPoint(const AcGePoint3d& point, AcGeMatrix3d* matrix,
                                                  AcGeVector3d* zAxis = nullptr) const;
    /// A bar put at `distance` along the path, placed by the rule of
    /// getPlacement without a bar offset.
    virtual Acad::ErrorStatus
    getBarPlacementAt(OmRcBarDefinition* definition, const double* distance, AcGeMatrix3d* matrix,
                      AcGePoint3d* origin = nullptr, AcGeVector3d* xAxis = nullptr,
                      AcGeVector3d* yAxis = nullptr, AcGeVector3d* zAxis = nullptr) const;
    /// The status of the directions of every bar.
    virtual Acad::ErrorStatus checkDirections(int passOn) const;
    /// Moves the path by `vector`; 0 for a zero vector.
    virtual Acad::ErrorStatus translate(const AcGeVector3d& vector, int notify, int unused);
    /// The unit direction of the path at `point`; 155 off its lines and arcs.
    virtual Acad::ErrorStatus getPathTangentAt(const AcGePoint3d& point,
                                               AcGeVector3d* direction) const;
    /// Every bar's position and direction (`firstOnly`: the path's start).
    virtual Acad::ErrorStatus getBarPositions(AcGePoint3dArray* points,
                                              AcGeVector3dArray* directions, int firstOnly) const;
    /// The vertex points (arc middles left out) of a bar put at `distance`;
    /// none for a variable definition.
    virtual Acad::ErrorStatus getBarVertexPoints(const double* distance, AcGePoint3dArray* points,
                                                 bool drawn) const;
    /// Adds bar `barIndex`'s shape points to the extents and carries them by
    /// its placement; unchanged for an index beyond the shown bars.
    virtual Acad::ErrorStatus getBarExtents(AcDbExtents* extents, AcGeVector3d* zAxis,
                                            int barIndex) const;
    /// Moves the row onto the definition whose shape is the old one carried
    /// by `xform`, keeping every bar where it was; 0, or the status of
    /// positions that fail or the refusal of a new spacing beyond the bar's
    /// limits (checkCarriedSpacing), and nothing changes then.
    virtual Acad::ErrorStatus replaceDefinition(AcDbObjectId definitionId,
                                                const AcGeMatrix3d& xform);
    /// The two halves of replaceDefinition, for a caller that moves several
    /// placements and must know every answer before it moves one. The
    /// check asks about each new spacing beyond the bar's limits, as the
    /// carry would give them, and leaves the row as it was: 0, or the
    /// refusal. The carry then moves the row without asking again.
    Acad::ErrorStatus checkCarriedSpacing(AcDbObjectId definitionId, const AcGeMatrix3d& xform);
    Acad::ErrorStatus carryOntoDefinition(AcDbObjectId definitionId, const AcGeMatrix3d& xform);
    virtual void reverseReferenceDirection();
    /// A single placement of bar `barIndex` at the origin and axes, with the
    /// row's properties (a variable definition's bar gets a definition of
    /// its own), handed to the owner cut: the status of the hand-over.
    virtual Acad::ErrorStatus createBarReference(const AcGePoint3d& origin,
                                                 const AcGeVector3d& xAxis,
                                                 const AcGeVector3d& yAxis,
                                                 const AcGeVector3d& zAxis, int barIndex,
                                                 AcDbObjectId* id);
    /// The direction of the 3D polyline's segment through `point`; 3 when
    /// none holds it.
    virtual Acad::ErrorStatus getTangentOn3dPolyline(const AcDb3dPolyline* polyline,
                                                     const AcGePoint3d& point, double distance,
                                                     AcGeVector3d* tangent) const;
    /// The direction of the polyline's segment at `distance` (an arc's
    /// tangent at `point`); 3 past its end or on a segment of no length.
    virtual Acad::ErrorStatus getTangentOnPolyline(const AcDbPolyline* polyline,
                                                   const AcGePoint3d& point, double distance,
                                                   AcGeVector3d* tangent, int passOn) const;
    /// One 3D curve per selector (-1 none, 0 start side, 1 end side) through
    /// where that segment of every shown bar crosses `outline`, lengthened to
    /// the planes of bars at the path's ends; null for an arc or a segment
    /// outside the shape.
    virtual Acad::ErrorStatus buildSegmentCurves(const AcDbPolyline* outline,
                                                 const AcArray<int>& selectors,
                                                 AcArray<AcDbEntity*>* curves) const;
    /// 1 when the row's shapes (each bar's variant) equal the other
    /// definition's, also when either definition does not open; else 0.
    virtual int matchesDefinition(AcDbObjectId* definitionId) const;
    /// Moves the row's start by `vector`; on a curved path the bars keep
    /// their planes and the groups are rebuilt.
    virtual Acad::ErrorStatus moveStartAlongPath(const AcGeVector3d& vector, int notify,
                                                 int unused);

    /// Books bar `barIndex`'s shape as a plain definition of its own under
    /// the item counter (0: the next free item; -1 after success) with the
    /// three booking answers. 20092 when the booking is refused or
    /// cancelled, 3 when the bar's variant gives no points or the booking
    /// fails; else the status of finding the booked definition.
    Acad::ErrorStatus makeVariantDefinition(int* itemCounter, int barIndex,
                                            AcDbObjectId* definitionId, int* answer1, int* answer2,
                                            int* answer3, AcGeMatrix3d* matrix, AcGeVector3d* shift,
                                            OmRcBarReference* newPlacement);
    /// Cuts `remaining` at `length` along it: the part up to there becomes
    /// `newRow`'s path, the part after it (when there is one) the remaining
    /// path. The status of finding or cutting at the point; a cut that
    /// leaves no first part keeps `newRow`'s path.
    Acad::ErrorStatus splitPathAtLength(OmRcBarRowReference* newRow,
                                        std::unique_ptr<AcDbPolyline>& remaining,
                                        double length) const;
    /// Tells every summary of the definition (of the class registered as
    /// "Korvane", when one is) that `newIds` replace the row; 0, or the
    /// status of opening the definition.
    Acad::ErrorStatus notifySummariesOfExplode(const AcDbObjectIdArray& newIds) const;

    // Finding where the row is cut and splitting it. Searches answer 0 with
    // the cut point and its distance along the path, 3 when they find
    // nothing, 20092 for a cut at an end of the path.

    /// The cut where the line through `first` and `second`, seen along the
    /// view direction, crosses the traces through the trace points (a
    /// variable definition's traces run through vertex i of every bar).
    Acad::ErrorStatus findSplitBetweenPoints(const AcGePoint3d& first, const AcGePoint3d& second,
                                             const AcGeVector3d& viewDirection,
                                             const AcGePoint3d& pathStart,
                                             const AcGePoint3dArray& tracePoints,
                                             AcGePoint3d* cutPoint, double* distance);
    /// The nearest cut where the traces of the row's view extents run into
    /// the curve `entity`; 3 for a variable definition.
    Acad::ErrorStatus findSplitAtEntity(const AcDbEntity* entity, const AcGeVector3d& viewDirection,
                                        const AcGePoint3d& pathStart, AcGePoint3d* cutPoint,
                                        double* distance);
    /// The cut nearest the path's start where a bar through one of the
    /// points crosses the path; never at an end of the path.
    Acad::ErrorStatus findSplitNearPoints(const AcGePoint3dArray& points,
                                          const AcGeVector3d& viewDirection,
                                          const AcGePoint3d& pathStart, AcGePoint3d* cutPoint,
                                          double* distance);
    /// Lowers `best` to the path distance where the cutting line crosses the
    /// trace; a crossing at an end of the trace replaces it.
    void crossingOnTraceCurve(const AcDbPolyline* trace, const AcGePoint3d& first,
                              const AcGePoint3d& second, const AcGeVector3d& viewDirection,
                              bool sameLength, double* best);
    /// Lowers `best` to the distance where the bar through `point` crosses
    /// path segment `segment`, off the path's ends.
    void crossingOnPathSegment(unsigned int segment, const AcGePoint3d& point,
                               const AcGeVector3d& viewDirection, const AcGePlane& pathPlane,
                               double pathLength, double* best);
    /// The path distance of the bar through the point at `distance` along
    /// the trace; 3 for a trace that is no polyline of two vertices or more.
    Acad::ErrorStatus pathDistanceOfCurvePoint(const AcDbCurve* trace, double distance,
                                               double* pathDistance);
    /// The polyline, in the plane of the view direction, through vertex
    /// `vertexIndex` of every bar projected onto `plane`; 3 when a bar's
    /// shape has no such vertex.
    Acad::ErrorStatus makeVertexTrace(const AcGePlane& plane, int vertexIndex,
                                      const AcGeVector3d& viewDirection, AcDbPolyline** trace);
    /// Two traces of the path through the corners of the row's extents seen
    /// along the view direction; the caller deletes them.
    Acad::ErrorStatus getBarTraceCurves(const AcGePlane& plane, const AcGeVector3d& viewDirection,
                                        AcArray<AcDbCurve*>* traces);
    /// Divides the row at `distance` along its path (`cutPoint`): the row
    /// keeps the bars before it, a new row or a single placement takes the
    /// bars after it. 1, or 0 with the row as it was and nothing new left
    /// in the drawing. Write access required.
    int splitAtDistance(const AcGeVector3d& viewDirection, const AcGePoint3d& pathStart,
                        const AcGePoint3d& cutPoint, double distance, AcDbObjectId* id,
                        AcDbObjectId* firstBarId, AcDbObjectId* secondBarId, int keepSingle);
    /// The row's path (and a variable row's guide curves) kept up to `point`;
    /// the part after it goes to the caller. 3 at the path's last vertex.
    Acad::ErrorStatus splitPathAtPoint(const AcGePoint3d& point, AcDbPolyline** second,
                                       AcArray<AcDbCurve*>* firstCurves,
                                       AcArray<AcDbCurve*>* secondCurves, AcArray<int>* firstStates,
                                       AcArray<int>* secondStates);

    // Operations the row's code shares.

    /// Half the number of spacing-list values.
    int getGroupCount() const;
    Acad::ErrorStatus appendBarVariant(const int* index);
    Acad::ErrorStatus appendBarOffset(const AcGeVector3d* offset);
    void appendListValue(const double* value);
    void insertSpacingPair(int index, const double* count, const double* spacing);
    void removeSpacingPair(int index);
    void removeFirstSpacingPair();
    void removeLastSpacingPair();
    /// Replaces the groups and offsets; b < a runs them the other way.
    Acad::ErrorStatus setSpacingGroups(const double* start, const AcGeDoubleArray& counts,
                                       const AcGeDoubleArray& spacings, const double* end, int a,
                                       int b);
    /// The positions of the bars the path carries (`firstOnly`: its start).
    Acad::ErrorStatus getPositions(AcGePoint3dArray* points, int firstOnly) const;
    /// The unit direction of every bar; stops with the status at the first
    /// position past the path's end.
    Acad::ErrorStatus getDirections(AcGeVector3dArray* directions, int firstOnly, int passOn) const;
    Acad::ErrorStatus getBarPosition(int barIndex, AcGePoint3d* point,
                                     AcGeVector3d* direction) const;
    /// The distance along the path of bar `barIndex`: the start offset and
    /// the gaps before it added one by one (the last bar's past the end).
    /// Read from the distances of every bar, walked once for the start
    /// offset and groups they were walked with.
    double barDistance(int barIndex) const;
    /// The segment in which the distance along the polyline falls; only
    /// lines and arcs take up distance.
    Acad::ErrorStatus getSegmentAtDist(const AcDbPolyline* polyline, const double* distance,
                                       unsigned int* index) const;
    /// The reversed tangent line of the arc segment through `point`; 155
    /// when no segment holds it.
    Acad::ErrorStatus getArcTangentAt(const AcDbPolyline* polyline, const AcGePoint3d& point,
                                      AcGeVector3d* tangent) const;
    /// The angle about `normal` from `reference` to `direction`, in [0, 2pi);
    /// pi for a zero reference, and no half turn while a fixed angle is set.
    double angleToPath(const AcGeVector3d& reference, const AcGeVector3d& direction,
                       const AcGeVector3d& normal) const;
    /// The direction in the plane of `normal` that a bar of axes `x` and `z`
    /// runs along, the reference direction of a row made of it: a bar lying
    /// in that plane runs along its X axis, a bar standing out of it (a
    /// stirrup placed in a section across its path) along its own normal.
    /// A row whose bars turn by the angle from it to the path's direction
    /// keeps each bar lying along its path or standing across it, and a bar
    /// on a path along it stands as placed.
    static AcGeVector3d referenceDirectionOf(const AcGeVector3d& x, const AcGeVector3d& z,
                                             const AcGeVector3d& normal);
    /// The path's length, 0 without one.
    double getPathLength() const;
    /// A line's or arc's length; 0 for any other segment.
    double getPathSegmentLength(unsigned int index) const;
    /// The length of segment `index` of `polyline` from `point` to the
    /// segment's end, or from its start to `point`: straight, or along the
    /// arc through the point and the segment's middle; 0 for any other kind.
    double getPartialSegmentLength(const AcDbPolyline* polyline, unsigned int index,
                                   const AcGePoint3d& point, bool fromPointToEnd) const;

    // Fitting the groups to a moved path end (OmRcBarRowReferenceEnds.cpp).
    // A positive distance is a longer path at that end.

    /// Absorbs the change of length `d` at the start (`atEnd` 0) or the end
    /// into the end group: whole spacings become bars, the rest a one-bar
    /// remainder group; the remainder group of the last move is taken back
    /// first. 3 with the groups unchanged when it would remove every group,
    /// on a row without groups, or on a spacing that is not above 0.
    Acad::ErrorStatus adjustGroupsAtEnd(int atEnd, double d);
    /// Fits the bars and offsets in use to a straight path whose start moves
    /// out by `d`; `*move` is how far the start is to move (inward only as
    /// far as bars and offsets give way).
    Acad::ErrorStatus fitStartMove(double d, double* move);
    /// The same at the path end.
    Acad::ErrorStatus fitEndMove(double d, double* move);
    /// Refits every group to the path length by the group share list,
    /// walking from the first group; 3 on a negative group length, and 3
    /// with nothing changed when the list does not hold one share per group.
    Acad::ErrorStatus fitGroupsFromStart(double length);
    /// The same walking from the last group.
    Acad::ErrorStatus fitGroupsFromEnd(double length);
    /// Fills the group share list from this row: each group's length (the
    /// first with the start offset in use, the last with the end offset) over
    /// the path length.
    void fillGroupShares() const;
    /// Each group's share of the path length when the row's grips were last
    /// asked for; shared by every row of the module.
    static inline AcGeDoubleArray groupShares;

    // Grips and stretch (OmRcBarRowReferenceGrips.cpp).

    /// How the row is seen: 1 edge-on (the view lies in the bars' plane), 2
    /// face-on (it looks along a bar's normal), -1 obliquely or when the
    /// positions fail. `unused` is not written.
    int getViewFacing(Adesk::Int32* unused) const;
    /// The row's own grips: a circular row's centre and path start, else
    /// the path's start, end and the point at half its length.
    Acad::ErrorStatus getPathGripPoints(AcGePoint3dArray* points) const;
    /// Bar `*barIndex`'s vertex grips and, with `allKinds`, its segment
    /// grips and the centre of all of them (at 2v - 1 for v vertex grips);
    /// a ring's own grips. The error box when the shape cannot be had.
    Acad::ErrorStatus getBarGripPoints(AcGePoint3dArray* points, const int* barIndex,
                                       bool allKinds) const;
    /// The stretch points: the grips without the middle (a circular row's
    /// centre only), then edge-on the vertices of bar ceil(n / 2) of a plain
    /// row; face-on the placement's stretch points.
    Acad::ErrorStatus collectStretchPoints(AcGePoint3dArray* points) const;
    /// The centre of the arc of path segment 0; 3 without a path or arc.
    Acad::ErrorStatus getCircleCentre(AcGePoint3d* point) const;
    /// The two points (a half width of 0) or four corners of the bar's
    /// outline for the overlap test, flat in the plane of the normal.
    Acad::ErrorStatus getBarOutline(AcGePoint3dArray* points, const AcGePoint3d& position,
                                    const AcGeMatrix3d& turning) const;
    /// Recomputes the groups from where the bars' planes cross `polyline`.
    Acad::ErrorStatus respaceAlongPolyline(const AcDbPolyline* polyline, const AcGeVector3d& move);

    /// The body of rescaleSpacing.
    Acad::ErrorStatus rescale(double factor, bool check);

    /// The rotation part of every bar's placement, one matrix per position;
    /// the status of the positions when they fail.
    Acad::ErrorStatus getBarRotations(AcArray<AcGeMatrix3d>* rotations) const;
    /// The definition's shape centre (drawing units) times the scale, in the
    /// modes that put it on the position; zero otherwise or without a
    /// definition.
    AcGeVector3d getShapeCenterOffset() const;
    /// Hands `xform`, expressed in each attached bar cut's view placement, to
    /// that cut's row dimensions.
    void transformRowDimensions(const AcGeMatrix3d* xform) const;
    void moveRowDimensionsBy(const AcGeVector3d& vector) const;
    /// The path's point at `distance` and the bars' direction there (a fixed
    /// angle turns the tangent at that distance).
    Acad::ErrorStatus getPathPointAt(const double* distance, AcGePoint3d* point,
                                     AcGeVector3d* direction) const;
    /// The corners of bar `barIndex`'s box, each carried by its placement;
    /// unchanged for an index beyond the shown bars.
    Acad::ErrorStatus getBarBoxCorners(AcGePoint3d* first, AcGePoint3d* second, int barIndex) const;
    /// The first crossing of the infinite line through the points with the
    /// outline, seen along the outline's normal.
    static bool intersectSegmentWithPolyline(const AcGePoint3d& start, const AcGePoint3d& end,
                                             const AcDbPolyline& outline, AcGePoint3d* crossing);

    /// The orientation mode.
    Adesk::UInt8 getMode() const { return mode; }
    void setMode(Adesk::UInt8 value) { mode = value; }
    const AcGeVector3d& getNormal() const { return normal; }
    const AcGeVector3d& getReferenceDirection() const { return referenceDirection; }
    /// What a path or guide curve of the row holds that no drawing can, in
    /// the words of a statement (`name` names it): every point, arc and
    /// width within the drawing's reach and a normal of length; "" when it
    /// holds it all.
    static std::wstring planarCurveFault(std::wstring_view name, const AcDbPolyline& curve);

protected:
    void subList() const override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    /// One placement per bar, or one shorter row per group of a straight
    /// row of several groups, in model space and the owner cut; the row
    /// leaves its owner's list. A failure puts the row back in that list
    /// and erases what this explode made.
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    /// Edge-on the row's grips, face-on the first bar's; none obliquely
    /// (1). Asking for them fills the group share list.
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                       AcDbIntArray& geomIds) const override;
    /// Edge-on the path ends move, the circle is resized or the row moves;
    /// face-on the bar is reshaped and the row's start follows its centre.
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                          const AcGeVector3d& offset) override;
    /// collectStretchPoints.
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const override;
    /// Every point selected moves the row whole; otherwise the stretch
    /// bar's points reshape the definition and the path points move the
    /// path's ends.
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices,
                                             const AcGeVector3d& offset) override;

    /// The number of bars with the definition already open.
    int countBars(OmRcBarDefinition* definition, bool countHidden) const;
    /// The rest of getPlacement once the shape centre and the bar's position
    /// and direction are known.
    void placeBar(const AcGePoint3d& shapeCentre, int barIndex, const AcGePoint3d& position,
                  const AcGeVector3d& direction, AcGeMatrix3d* matrix, AcGePoint3d* outOrigin,
                  AcGeVector3d* outX, AcGeVector3d* outY, AcGeVector3d* outZ) const;
    /// The width of the definition's shape and its centre, for outlines.
    Acad::ErrorStatus getOutlineShape(double* width, AcGePoint3d* shapeCentre) const;
    /// getBarOutline with the shape's width and centre known.
    void placeOutline(AcGePoint3dArray* points, const AcGePoint3d& position,
                      const AcGeMatrix3d& turning, double width,
                      const AcGePoint3d& shapeCentre) const;
    /// The rotation that takes the world axes to the bar's axes (the base
    /// axes turned by the mode's rule), and the axes when asked.
    AcGeMatrix3d getBarTurning(const AcGePoint3d& position, const AcGeVector3d& direction,
                               AcGeVector3d* x = nullptr, AcGeVector3d* y = nullptr,
                               AcGeVector3d* z = nullptr) const;
    /// True when the outline crosses the last one shown, seen along the
    /// normal.
    bool overlaps(const AcGePoint3dArray& outline, const AcGePoint3dArray& lastShown) const;
    /// Turns the three axes about the normal.
    void turnAxes(double angle, AcGeVector3d* x, AcGeVector3d* y, AcGeVector3d* z) const;
    /// The rotation that takes the world axes to the given ones.
    static AcGeMatrix3d turningOf(const AcGeVector3d& x, const AcGeVector3d& y,
                                  const AcGeVector3d& z);
    /// The base axes with the pending rotation applied.
    void getBaseAxes(AcGeVector3d* x, AcGeVector3d* y, AcGeVector3d* z) const;
    /// The angle by which bar `index` at `position` with `direction` turns.
    double turningAngle(const AcGePoint3d& position, const AcGeVector3d& direction) const;
    /// Calls `gap(spacing)` for each gap between bars in group order, at most
    /// 65534 gaps over at most 65535 groups, until it answers false.
    template <class Gap> void forEachGap(Gap gap) const {
        if (spacings == nullptr)
            return;
        int gaps = 0;
        for (int k = 0; 2 * k + 1 < spacings->length() && k < kMostBars; ++k) {
            const double count = (*spacings)[2 * k];
            for (int b = 0; b < count; ++b) {
                if (gaps++ == kMostBars - 1 || !gap((*spacings)[2 * k + 1]))
                    return;
            }
        }
    }
    /// The number of bars the groups stand for (the path not asked), at
    /// most 65535.
    int countGroupBars() const {
        int bars = 1;
        forEachGap([&](double) {
            ++bars;
            return true;
        });
        return bars;
    }
    /// Makes room for one more entry per bar in `list`, so a long row's lists
    /// grow once.
    template <class List> void reserveForBars(List* list) const {
        const int wanted = list->length() + countGroupBars();
        if (list->physicalLength() < wanted)
            list->setPhysicalLength(wanted);
    }
    /// Whether bar `barIndex` is among the shown ones and, when it is, adds
    /// its shape points in drawing units to `box` and gives its placement;
    /// the error box when the points cannot be had.
    Acad::ErrorStatus getShownBarBox(int barIndex, AcDbExtents* box, AcGeMatrix3d* placement,
                                     AcGeVector3d* zAxis, bool* shown) const;
    /// The error box of the row's source with the line it names; `es`.
    Acad::ErrorStatus reportRowError(Acad::ErrorStatus es, int line) const;
    /// The definition into the edit member for one step: opened for write
    /// in a drawing, else a fresh private copy; the error box with
    /// `copyLine` or `openLine` when it cannot be had.
    Acad::ErrorStatus holdRowDefinition(int copyLine, int openLine);
    /// The placement's bar centre with the held definition, which is then
    /// released. In a drawing the definition is opened for read for it (the
    /// error box with `reopenLine` when it does not open): the placement's
    /// own reading of it cannot open a definition held open for write.
    Acad::ErrorStatus barCentreWithHeldDefinition(AcGePoint3d* point, int reopenLine);
    /// A variable row's guide curves at the indices carried by `xform`, and
    /// its variants rebuilt; nothing for a plain row.
    void followVariantsAt(const AcGeMatrix3d& xform, const AcArray<int>& indices);
    /// The row and its origin (and centre) moved, with notification.
    void moveRowWithOrigin(const AcGeVector3d& vector, bool withCentre);
    /// A circular row's radius made the dragged start's distance from the
    /// centre; 3 with the path as it was when the groups cannot take it.
    Acad::ErrorStatus resizeCircle(const AcGeVector3d& offset);
    /// What a grip or stretch point moves the row with: the offset in the
    /// view's plane, the definition's kind and the bar's vertex grips.
    struct GripMove {
        AcGeVector3d inView;
        bool ring = false;
        bool variable = false;
        int vertexGrips = 0;
    };
    /// The shift of the bar's centre across a placement edit from `before`,
    /// the centre read again as barCentreWithHeldDefinition does with
    /// `reopenLine`; no shift when the centre stayed.
    Acad::ErrorStatus barCentreShift(const AcGePoint3d& before, int reopenLine,
                                     std::optional<AcGeVector3d>* shift);
    /// The face-on grip drag: the placement's own edit reshapes the bar, the
    /// row's start follows the shift of the bar's centre and the variants
    /// follow; counts the bar's vertex grips into `*vertexGrips`.
    Acad::ErrorStatus reshapeBarByGrips(const AcDbIntArray& indices, const AcGeVector3d& offset,
                                        int* vertexGrips);
    /// What dragging `grip` seen as `facing` does to the row: its path's
    /// start, end or circle, or the whole row moved.
    Acad::ErrorStatus moveRowGrip(int grip, int facing, const AcGeVector3d& offset,
                                  const GripMove& move);
    /// The stretch of the bar's own points `selection` through the
    /// placement's edit, the row following the shift of the bar's centre
    /// (half the offset on a straight path stretched at both ends); a
    /// refused stretch leaves the bar as it is.
    Acad::ErrorStatus stretchBar(const AcDbIntArray& selection, const AcGeVector3d& offset,
                                 int facing, int stretchPointCount);
    /// What stretching row point `point` (of `pathPoints` path points seen
    /// as `facing`) does: the path's start or end, the circle or the whole
    /// row moved; `barStretched` moves the row dimensions with the start.
    Acad::ErrorStatus moveRowStretchPoint(int point, int facing, int pathPoints,
                                          const AcGeVector3d& offset, const GripMove& move,
                                          bool barStretched);
    /// fitStartMove and fitEndMove.
    Acad::ErrorStatus fitEndsMove(bool atStart, double d, double* move);
    /// fitGroupsFromStart and fitGroupsFromEnd.
    Acad::ErrorStatus fitGroupsToLength(double length, bool fromStart);
    /// The groups refitted: each group's length and spacing in walk order.
    using FittedGroups = std::vector<std::pair<double, double>>;
    /// The length group `i` takes of its share of `length` plus `*carry`,
    /// in whole spacings (an end group's entered offset first): rounded
    /// down where its spacing passes the next group's in walk order, else
    /// up; `*carry` keeps what the group left over or took beyond its share.
    double fittedGroupLength(int i, bool fromStart, double length, double* carry) const;
    /// The fitted groups taken as the row's spacings: what the walk left of
    /// `length` goes to the last group walked, the entered offsets come off
    /// the end groups and half the rest goes to each offset; 3 for a group
    /// left with a negative length.
    Acad::ErrorStatus takeFittedGroups(FittedGroups& fitted, double length, double total,
                                       double carry, bool fromStart);
    /// movePathStart and movePathEnd.
    Acad::ErrorStatus movePathEnds(bool atStart, const AcGeVector3d& offset);
    /// Sets path vertex `index` to the world point, its part in the path's
    /// plane.
    void setPathVertex(unsigned int index, const AcGePoint3d& point);
    /// Deletes the owned path, spacing list and bar offsets.
    void releaseRowOwned();
    /// Copies every saved member of `source` through a deep-clone filer.
    void copyRowFrom(const OmRcBarReference& source, bool asRow);
    /// Writes `source`'s fields into a deep-clone filer, drops what the read
    /// fills (covers, bar cuts, path, spacings, offsets) and reads them back
    /// through `read(filer)`.
    template <class Read> void copyFieldsFrom(const OmRcBarReference& source, Read read) {
        AcDbDeepCloneFiler filer;
        source.dwgOutFields(&filer);
        filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
        covers.reset();
        cutIds.reset();
        releaseRowOwned();
        read(&filer);
    }
    /// The start of both apply operations: the bar count, the index list
    /// padded to it, and the definition opened for write; null when the
    /// positions fail or the definition does not open.
    OmRcBarDefinition* openForBarShapes(int* count);
    /// How far carry() goes: a trial works out the spacing factor only and
    /// changes nothing outside the row; the whole carry moves the row.
    enum class CarryStep { trial, whole };
    /// The steps of replaceDefinition, with the spacing factor of the
    /// carry in `*factor`; the status of positions that fail.
    Acad::ErrorStatus carry(AcDbObjectId newId, const AcGeMatrix3d& xform, CarryStep step,
                            double* factor);
    /// The steps of mergeBarData. The one variant every bar shows; false
    /// when they show several or none, or the row is radial.
    bool sharedVariant(int* variant) const;
    /// Bar offsets that are all equal are dropped and the row moved by
    /// them; unequal ones make the mode kAlongPathWithOffsets.
    void foldEqualBarOffsets();
    /// What the users of a merged definition follow: the definition's
    /// answer, its new id, its placement and bar centre before, and the
    /// first point of the shown variant.
    struct MergedShape;
    /// Each user (the row first, reopened) moved onto the merged shape: the
    /// new definition when an equal one exists, the variant indices
    /// cleared, placed by the previous matrix and shifted by half the first
    /// point; a row also by the move of its bar centre.
    void placeUsersOnMergedShape(const AcDbObjectIdArray& users, AcDbObjectId rowId,
                                 const MergedShape& merged);
    /// The rest of a converted copy once the members are copied: `dropCuts`
    /// 1 empties the bar cuts; the base scale becomes `scale`, and a scale
    /// other than 1 scales the origin about the path's first vertex and
    /// rescales the spacings (unchecked); the explode start item becomes 0.
    void convertCopy(int dropCuts, double scale);

    Adesk::Int32 rowVersion = kVersion;
    double fixedAngle = 0.0;
    double rowLength = 0.0;
    double startOffsetEntered = 0.0;
    double endOffsetEntered = 0.0;
    double startOffset = 0.0;
    double endOffset = 0.0;
    double startRemainder = 0.0;
    double endRemainder = 0.0;
    Adesk::Int32 hiding = 0;
    double halfOutlineWidth = 0.0;
    std::unique_ptr<AcDbPolyline> path;
    AcGeVector3d normal = AcGeVector3d::kZAxis;
    AcGeVector3d referenceDirection = AcGeVector3d::kXAxis;
    std::unique_ptr<AcGeDoubleArray> spacings;
    AcArray<int> variantIndices{0, 8};
    Adesk::UInt8 mode = kAlongPath;
    AcGePoint3d centre;
    std::unique_ptr<AcGeVector3dArray> barOffsets;
    double explodeStartItem = 0.0;

    /// Every bar's distance from one walk, kept with the start offset and
    /// groups it was walked with; walked again once they differ.
    struct BarDistances {
        bool walked = false;
        double startOffset = 0.0;
        bool hasSpacings = false;
        std::vector<double> spacings;
        std::vector<double> distances;
    };
    mutable BarDistances barDistances;
};
