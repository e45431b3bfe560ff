// The bar placement: one bar of a definition placed in the drawing.
//
// One class spread over several sources by concern: construction and the
// simple operations (OmRcBarReference.cpp), filing (OmRcBarReferenceFiling.cpp),
// drawing, extents and the transform (OmRcBarReferenceDraw.cpp), snaps and
// vertex queries (OmRcBarReferenceSnaps.cpp), properties, close, erase and
// notifications (OmRcBarReferenceNotifications.cpp), the copy into another
// owner (OmRcBarReferenceClone.cpp), grip and stretch points
// (OmRcBarReferenceGrips.cpp), the grip edit (OmRcBarReferenceGripEdit.cpp),
// the stretch edit (OmRcBarReferenceStretch.cpp), the shape solvers of both
// (OmRcBarReferenceSolvers.cpp, OmRcBarReferenceSpatialSolvers.cpp), the
// covers (OmRcBarReferenceCovers.cpp) and following the owner cut's outline
// (OmRcBarReferenceFollow.cpp).
#pragma once

#include "core/OmRcEntity.h"

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcArray.h"
#include "host/rx/AcRxClass.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class AcDbExtents;
class AcDbPolyline;
class AcGePlane;
class OmRcBarDefinition;
class OmRcBarVertexArray;
class OmRcFormworkCut;

/// A placement of a bar definition, owned by a formwork cut. It has no
/// geometry of its own: the definition's shape is placed by `origin` and
/// three unit axes, scaled by `scale` about the origin. The placement
/// keeps the ids of its definition, its owner cut and the bar cuts made
/// from it, and the covers of its bar to the owner's outline.
///
/// The order of the own virtual operations is fixed: the row overrides many
/// of them and other modules call them by slot. Slots whose behaviour comes
/// with the covers, grips and stretch editing answer as a placement without
/// those would (noted at each).
/// A placement that follows a moved outline edge, with its moved points.
struct FollowedShape {
    AcDbObjectId placementId;
    AcGePoint3dArray points;
};

class OmRcBarReference : public OmRcEntity {
    ACRX_DECLARE_MEMBERS(OmRcBarReference);

    /// The record version this code writes; a later one is refused.
    static constexpr Adesk::Int32 kVersion = 1;
    /// The version from which the record holds `text2`.
    static constexpr Adesk::Int32 kVersionWithText2 = 1;

    /// World axes, rotation about world Z, a null owner and definition.
    OmRcBarReference();
    /// A new placement: the axes normalised, Z the normalised X x Y unless the
    /// Z given is codirectional with it. Registers with the definition when
    /// the owner is given. `covers` may be null.
    OmRcBarReference(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                     const AcGeVector3d& yAxis, const AcGeVector3d& zAxis, AcDbObjectId ownerId,
                     AcDbObjectId definitionId, const AcGeDoubleArray* covers, double scale);
    /// A copy through the filer (every filed member, no bar cuts) at `scale`.
    OmRcBarReference(const OmRcBarReference& source, double scale);
    /// A member copy at a new origin and axes (the full constructor's rule).
    OmRcBarReference(const OmRcBarReference& source, const AcGePoint3d& origin,
                     const AcGeVector3d& xAxis, const AcGeVector3d& yAxis,
                     const AcGeVector3d& zAxis);
    /// A copy through the filer at a new origin.
    OmRcBarReference(const OmRcBarReference& source, const AcGePoint3d& origin);
    /// A copy through the filer at a new origin, placing another definition.
    OmRcBarReference(const OmRcBarReference& source, const AcGePoint3d& origin,
                     AcDbObjectId definitionId);
    /// A member copy at a new origin with other covers.
    OmRcBarReference(const OmRcBarReference& source, const AcGePoint3d& origin,
                     const AcGeDoubleArray& covers);
    OmRcBarReference(const OmRcBarReference&) = delete;
    OmRcBarReference& operator=(const OmRcBarReference&) = delete;
    ~OmRcBarReference() override;

    /// Registers the class below "OmRcEntity" (23/1, proxy flags 125,
    /// "OMRCBARREFERENCE") unless the kept class is still the one listed;
    /// another class under the name stops the host ("Class mismatch").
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
    /// A version this code reads, an origin within the drawing's reach,
    /// three axes of length within it, and covers within it.
    std::wstring heldValueFault() const override;
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    void saveAs(AcGiWorldDraw* mode, AcDb::SaveType saveType) override;
    Acad::ErrorStatus setColor(const AcCmColor& color,
                               Adesk::Boolean doSubents = Adesk::kTrue) override;
    Acad::ErrorStatus setColorIndex(Adesk::UInt16 color,
                                    Adesk::Boolean doSubents = Adesk::kTrue) override;
    Acad::ErrorStatus setLinetype(AcDbObjectId linetype,
                                  Adesk::Boolean doSubents = Adesk::kTrue) override;
    Acad::ErrorStatus setLinetype(const ACHAR* linetypeName,
                                  Adesk::Boolean doSubents = Adesk::kTrue) override;
    Acad::ErrorStatus setLinetypeScale(double scale,
                                       Adesk::Boolean doSubents = Adesk::kTrue) override;
    Acad::ErrorStatus setVisibility(AcDb::Visibility visible,
                                    Adesk::Boolean doSubents = Adesk::kTrue) override;

    // The family's operations.

    /// Answer 1.
    Adesk::Int32 capabilityA(void* argument) override;
    Adesk::Int32 capabilityB(void* argument) override;
    /// Follows a changed owner cut (its transform) or takes a bar cut's
    /// properties; an owner cut without a change list tells the definition.
    void relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) override;
    /// A bar cut leaves or rejoins the cut list; the definition or the owner
    /// cut erases or unerases the placement.
    void relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) override;
    /// The definition's value text of the code. Answers 0 with a new text in
    /// *text, the definition's answer (3 for a code it does not serve) or
    /// the status of opening it.
    Adesk::Int32 getPlaceholderValue(unsigned int valueCode, ACHAR** text) override;
    /// The formwork of the owner cut.
    Acad::ErrorStatus getFormworkId(AcDbObjectId* formworkId) override;

    // Own virtual operations, in slot order.

    virtual void getPlane(AcGePlane* plane) const;
    /// Replace the text with a copy; a null text changes nothing.
    virtual void setText1(const ACHAR* text);
    virtual void setText2(const ACHAR* text);
    /// The text, "" when absent.
    virtual const ACHAR* getText1() const;
    virtual const ACHAR* getText2() const;
    virtual void setOrigin(const AcGePoint3d& point);
    virtual void getOrigin(AcGePoint3d* point, int barIndex) const;
    /// Z of bar `barIndex` crossed with `vector`.
    virtual void getPerpendicular(AcGeVector3d* out, const AcGeVector3d& vector,
                                  int barIndex) const;
    virtual int getVariantIndex(int barIndex) const;
    /// Turns the axes about `rotationAxis` now when the placement is in a
    /// drawing and `apply` is set; otherwise keeps the angle pending for the
    /// next viewport drawing.
    virtual void rotateAxes(double angle, bool apply);
    virtual void reverseXAxis();
    virtual void reverseYAxis();
    /// `xAxis` for world X, `yAxis` for world Y, `zAxis` otherwise.
    virtual void getAxis(AcGeVector3d* axis, const AcGeVector3d& name) const;
    virtual void getAxes(AcGeVector3d* xAxis, AcGeVector3d* yAxis, AcGeVector3d* zAxis,
                         int barIndex) const;
    /// The owner cut's axes and 1 when its Z is parallel to `zAxis`;
    /// otherwise the bar's own axes and 0 (a row: its bar's placement status).
    virtual int getOwnerAxes(AcGeVector3d* xAxis, AcGeVector3d* yAxis, AcGeVector3d* zAxis,
                             int* fromOwner, int barIndex) const;
    /// X and Y normalised; Z = X x Y, or the Z given when it is codirectional
    /// with that or the definition is spatial. `reset` drops a pending angle.
    virtual void setAxes(const AcGeVector3d& xAxis, const AcGeVector3d& yAxis,
                         const AcGeVector3d& zAxis, bool reset);
    /// The bar definition the placement draws.
    virtual AcDbObjectId getDefinitionId() const;
    /// The definition used before the last definition swap; null when none.
    AcDbObjectId getPreviousDefinitionId() const { return previousDefinitionId; }
    /// Switches to another definition, registers with it and tells the bar
    /// table module: its answer, 0 when it is not loaded.
    virtual int setDefinitionId(AcDbObjectId id, int unused);
    /// Goes back to the definition before the last switch.
    virtual Acad::ErrorStatus restoreDefinitionId();
    /// Enters the owner cut in the definition's owner list; 20092 for a null
    /// id, else the status of opening the definition.
    virtual Acad::ErrorStatus registerWithDefinition(AcDbObjectId definitionId,
                                                     AcDbObjectId ownerId);
    /// The formwork cut that owns the placement.
    virtual AcDbObjectId getOwnerId() const;
    /// Sets the owner cut. Named apart from the host's setOwnerId, which sets
    /// the block that owns the entity and which the host calls itself.
    virtual void setOwnerCutId(AcDbObjectId id);
    virtual Acad::ErrorStatus removeCutId(AcDbObjectId cutId);
    virtual Acad::ErrorStatus addCutIdAt(const AcDbObjectIdArray& cutIds, int index);
    /// Attaches a bar cut and points it back at this placement.
    virtual Acad::ErrorStatus addCutId(AcDbObjectId cutId);
    /// Appends a valid id not yet listed without opening the cut: 1, else 0.
    virtual int appendCutId(AcDbObjectId cutId);
    virtual AcDbObjectIdArray* getCutIds();
    /// How many bar cuts the file the placement was read from named and
    /// lacked: the reader leaves them out of the list.
    int lostCutCount() const { return lostCuts; }
    /// Forgets the lost cuts once they were followed.
    void forgetLostCuts() { lostCuts = 0; }
    /// Hands an entity to the owner cut's placement list.
    virtual Acad::ErrorStatus appendToOwner(AcDbEntity* entity);
    /// Hands a new entity to the owner cut, which adds it to model space.
    virtual Acad::ErrorStatus addNewToOwner(AcDbEntity* entity, AcDbObjectId* id);
    virtual void rotateAboutPoint(double angle, const AcGeVector3d& axis, const AcGePoint3d& point,
                                  const AcGePoint3d& centre, bool apply);
    virtual void rotateBy(double angle, const AcGeVector3d& axis, const AcGePoint3d& point);
    /// The cover list, made with n + 2 zeros for a definition of n segments
    /// when absent; null when the definition cannot be opened.
    virtual AcGeDoubleArray* getCovers();
    virtual void setCovers(const AcGeDoubleArray& covers);
    virtual void setCoverAt(int index, double value);
    virtual void appendCover(double value);
    virtual void appendCovers(const AcGeDoubleArray& values);
    /// Cuts a list of n + 2 or more values to n + 2, with 0 last (`atEnd` 1)
    /// or first.
    virtual Acad::ErrorStatus fitCovers(int atEnd);
    virtual void clearCovers();
    virtual int getCoverCount() const;
    /// Cover value `index`; 0 without a list or outside it.
    virtual double getListValueAt(Adesk::UInt16 index) const;
    virtual double listValueAt(Adesk::UInt16 index) const;
    /// 1: a placement places one bar.
    virtual int getBarCount(bool countHidden) const;
    /// The cover at the bar end at `point`; 0 without two covers.
    virtual double getEndCover(const AcGePoint3d& point) const;
    virtual void setScale(double value);
    /// Moves the followers of an outline edge (`shapes`, with one shift in
    /// definition coordinates each) so their bars stay where the new shape
    /// puts them, switching each to `newDefinitionId` when it is not null;
    /// another placement's path moves by `half`. The open status of the
    /// first follower that does not open, else the number of entries (two
    /// per follower).
    virtual Acad::ErrorStatus moveByLocalOffsets(const std::vector<FollowedShape>& shapes,
                                                 const AcGeVector3dArray& shifts,
                                                 const AcGeVector3d& half,
                                                 AcDbObjectId newDefinitionId);
    /// Makes the placement frame the current UCS.
    virtual Acad::ErrorStatus setUcsToPlacement(int unused);
    /// Appends the polyline's points and bulges, the first point once more
    /// (bulge 0) when it is closed.
    virtual void getPolylinePoints(const AcDbPolyline* polyline, AcGePoint3dArray* points,
                                   AcGeDoubleArray* bulges) const;
    /// After a change: the cut views and the owner, or (`toCuts`) the bar cuts.
    virtual void notifyModified(AcDbEntity* source, bool toCuts);
    virtual Acad::ErrorStatus notifyOwner(AcDbEntity* source);
    virtual void notifyCutsErased(bool erasing);
    /// 1 when vertex `index` starts an arc; 0 otherwise or outside the shape.
    virtual int isBendVertex(int index) const;
    /// The grip linked to grip `index` on `side` for the view: for a generic
    /// bar `index` + `side` (false outside the vertices); for the spatial
    /// shapes their view's table (side 1 or any other); a spring or ring
    /// leaves `*linkedIndex` as it is. False when the shape cannot be read.
    virtual bool getLinkedVertexIndex(int index, int side, int* linkedIndex) const;
    /// The cover list measured again from the owner cut's outline: k + 1
    /// places, each the nearest edge within `maximum` along its direction,
    /// else the old value (or the definition's when the old list does not
    /// fit), 0 where the direction has no length.
    virtual Acad::ErrorStatus recomputeCovers(double maximum);
    /// Follows every straight segment of a polyline piece that moved and
    /// kept its vertex count; the status of the last edge followed, else 0.
    virtual Acad::ErrorStatus followPolylineEdges(AcDbEntity* cut, AcDbEntity* present,
                                                  AcDbEntity* previous);
    /// Follows one moved outline edge (world points): every placement of
    /// the definition in the cut whose end or segment lay at its cover from
    /// the old edge moves with it. 20092 when the edge did not move or
    /// nothing follows, eNotDone for a shape with arcs, else the definition's
    /// answer to the new shape.
    virtual Acad::ErrorStatus followMovedEdge(AcDbEntity* cut, const AcGePoint3d& start,
                                              const AcGePoint3d& end,
                                              const AcGePoint3d& previousStart,
                                              const AcGePoint3d& previousEnd);
    /// 0 when an outline edge (moved by `xform`) lies at `*cover` from the
    /// point or segment along the direction, else 3; the owner cut's open
    /// status, after the consistency error box, when it does not open.
    virtual Acad::ErrorStatus testCoverAtPoint(const AcGePoint3d& point,
                                               const AcGeVector3d& direction,
                                               const AcGeMatrix3d& xform, double* cover) const;
    virtual Acad::ErrorStatus testCoverAtSegment(const AcGePoint3d& start, const AcGePoint3d& end,
                                                 const AcGeVector3d& direction,
                                                 const AcGeMatrix3d& xform, double* cover) const;
    /// The nearest edge within the maximum `*cover`: 0 with its distance,
    /// or 20092 with the maximum kept. A segment finds only edges parallel
    /// to it, on either side.
    virtual Acad::ErrorStatus findCoverAtPoint(const AcGePoint3d& point,
                                               const AcGeVector3d& direction,
                                               const AcGeMatrix3d& xform, double* cover) const;
    virtual Acad::ErrorStatus findCoverAtSegment(const AcGePoint3d& start, const AcGePoint3d& end,
                                                 const AcGeVector3d& direction,
                                                 const AcGeMatrix3d& xform, double* cover) const;
    /// Points, drawn points, values and vectors of the definition's shape in
    /// drawing units: the values and vectors hold start, one per vertex but
    /// the last, and end. `step` receives the total-length rounding step.
    virtual Acad::ErrorStatus getVertexData(AcGePoint3dArray* points, AcGePoint3dArray* drawnPoints,
                                            AcGeDoubleArray* values, AcGeVector3dArray* vectors,
                                            double* step) const;
    /// The placement of the marker's bar and its segment's points in drawing
    /// units and definition coordinates.
    virtual Acad::ErrorStatus getSegmentAtGsMarker(int marker, AcGeMatrix3d* placement,
                                                   AcGePoint3dArray* points) const;
    virtual Acad::ErrorStatus getEndSnapPoints(const AcGeMatrix3d& placement,
                                               const AcGePoint3dArray& points,
                                               AcGePoint3dArray& snapPoints) const;
    virtual Acad::ErrorStatus getMidSnapPoints(const AcGeMatrix3d& placement,
                                               const AcGePoint3dArray& points,
                                               AcGePoint3dArray& snapPoints) const;
    virtual Acad::ErrorStatus getCenterSnapPoints(const AcGeMatrix3d& placement,
                                                  const AcGePoint3dArray& points,
                                                  AcGePoint3dArray& snapPoints) const;
    virtual Acad::ErrorStatus getPerpendicularSnapPoints(const AcGeMatrix3d& placement,
                                                         const AcGePoint3dArray& points,
                                                         const AcGePoint3d& pickPoint,
                                                         const AcGePoint3d& lastPoint,
                                                         const AcGeMatrix3d& viewXform, int marker,
                                                         AcGePoint3dArray& snapPoints) const;
    virtual Acad::ErrorStatus getQuadrantSnapPoints(const AcGeMatrix3d& placement,
                                                    const AcGePoint3dArray& points,
                                                    const AcGePoint3d& pickPoint,
                                                    const AcGePoint3d& lastPoint,
                                                    const AcGeMatrix3d& viewXform, int marker,
                                                    AcGePoint3dArray& snapPoints) const;
    virtual Acad::ErrorStatus getNearSnapPoints(const AcGeMatrix3d& placement,
                                                const AcGePoint3dArray& points,
                                                const AcGePoint3d& pickPoint,
                                                const AcGeMatrix3d& viewXform, int marker,
                                                AcGePoint3dArray& snapPoints) const;
    /// Every segment end once, placed; drawn points when `drawn` is 1.
    virtual Acad::ErrorStatus getVertexPoints(AcGePoint3dArray* points, int drawn,
                                              int unused) const;
    virtual Acad::ErrorStatus getSegmentMidPoints(AcGePoint3dArray* points, int unused) const;
    /// 1 for an arc, 0 for a straight segment, in segment order.
    virtual Acad::ErrorStatus getSegmentKinds(AcArray<int>* kinds) const;
    virtual Acad::ErrorStatus getExtentsCenter(AcGePoint3d* centre, int barIndex) const;
    /// The placement matrix (the frame, pre-multiplied by the scaling about
    /// the origin when `scale` is not exactly 1) and the unscaled frame.
    virtual Acad::ErrorStatus getPlacement(OmRcBarDefinition* definition, int barIndex,
                                           AcGeMatrix3d* matrix, AcGePoint3d* origin = nullptr,
                                           AcGeVector3d* xAxis = nullptr,
                                           AcGeVector3d* yAxis = nullptr,
                                           AcGeVector3d* zAxis = nullptr) const;
    virtual Acad::ErrorStatus getBarPlacement(int barIndex, AcGeMatrix3d* matrix,
                                              AcGePoint3d* origin = nullptr,
                                              AcGeVector3d* xAxis = nullptr,
                                              AcGeVector3d* yAxis = nullptr,
                                              AcGeVector3d* zAxis = nullptr) const;
    /// Extents of the shape in definition coordinates, drawing units.
    virtual Acad::ErrorStatus getShapeExtents(AcDbExtents* extents) const;
    /// Moves end vertex `vertex` of `points` (definition coordinates) with
    /// the edge when it lay at its cover from the old edge along
    /// `direction` and no longer does from the new one; `moved` is set then.
    /// Answers 0.
    virtual Acad::ErrorStatus
    moveEndVertexToEdge(int vertex, AcGePoint3dArray& points, const AcGeDoubleArray& covers,
                        const AcGeVector3d& direction, const AcGePoint3d& newStart,
                        const AcGePoint3d& newEnd, const AcGePoint3d& oldStart,
                        const AcGePoint3d& oldEnd, bool& moved);
    /// The same for segment `segment`, which moves across with the edge when
    /// it stays parallel to it; its neighbours keep their lines.
    virtual Acad::ErrorStatus
    moveSegmentToEdge(int segment, AcGePoint3dArray& points, const AcGeDoubleArray& covers,
                      const AcGeVector3d& direction, const AcGePoint3d& newStart,
                      const AcGePoint3d& newEnd, const AcGePoint3d& oldStart,
                      const AcGePoint3d& oldEnd, bool& moved);
    /// Transforms the frame (and sets `scale` when not 0) without notifying.
    virtual Acad::ErrorStatus transformPlacement(const AcGeMatrix3d& xform, double scale);
    /// Sets the visibility when the formwork opens.
    virtual Acad::ErrorStatus syncVisibility(AcDb::Visibility visible, bool doSubents);
    virtual Acad::ErrorStatus getShapeCenter(AcGePoint3d* centre) const;
    virtual Acad::ErrorStatus getCenterOffset(OmRcBarDefinition* definition, AcGeVector3d* offset,
                                              int fromOrigin) const;
    virtual Acad::ErrorStatus getCenterVector(AcGeVector3d* offset, int barIndex) const;
    /// The first direction of the bar off the view direction, in the view plane.
    virtual Acad::ErrorStatus getProjectedDirection(const AcGeVector3d& viewDirection,
                                                    AcGeVector3d* direction, int barIndex) const;
    virtual Acad::ErrorStatus getBarCenter(OmRcBarDefinition* definition, AcGePoint3d* centre,
                                           int barIndex) const;
    /// New axes from the definition's placement matrix after a reshape, and
    /// a move by the change matrix's translation when one is given.
    virtual Acad::ErrorStatus placeByMatrix(const AcGeMatrix3d& previousDefinitionMatrix,
                                            OmRcBarDefinition* definition,
                                            const AcGeMatrix3d* change);
    /// Prints each cover with its place and marks it with an arrow (drawn
    /// through `display`): a double arrow where the outline lies at the
    /// cover, else a single one; waits for Enter, then erases the arrows.
    virtual Acad::ErrorStatus showCovers(const AcGeMatrix3d& display);
    /// Answers 0.
    virtual int reservedHook(void* first, void* second);
    /// Answers 0: a row transforms its path here.
    virtual Acad::ErrorStatus transformPath(const AcGeMatrix3d& xform, int flag);
    /// Takes the entity's properties, and gives them to the bar cuts unless
    /// the entity is one.
    virtual Acad::ErrorStatus setPropertiesFromEntity(const AcDbEntity* entity, bool doSubents);
    virtual Acad::ErrorStatus setLayerIdWithCuts(AcDbObjectId layerId, bool doSubents);
    virtual Acad::ErrorStatus setLayerWithCuts(const ACHAR* layerName, bool doSubents);
    virtual void setAuxiliaryId(AcDbObjectId id);
    virtual AcDbObjectId getAuxiliaryId() const;
    /// Whether the point, projected onto the bar's plane (written back),
    /// lies within the bar's extents.
    virtual bool containsPoint(AcGePoint3d* point, const AcDbExtents* extents) const;
    virtual Acad::ErrorStatus getViewExtents(const AcGeVector3d& viewDirection,
                                             AcGePoint3d* minPoint, AcGePoint3d* maxPoint,
                                             int barIndex) const;
    /// Moves the stretch points `indices` by the world offset: a reshape
    /// of the definition, committed as 0 (in place), 25, 26 or 110, or a
    /// whole move when every point is selected.
    virtual Acad::ErrorStatus stretchVertices(const AcDbIntArray& indices,
                                              const AcGeVector3d& offset);
    virtual void getCurrentViewDirection(AcGeVector3d* direction) const;
    /// Makes the cut views of the formwork (or `cutViewId` alone) re-cut the
    /// placement through its definition.
    virtual void notifyDefinitionUsers(AcDbObjectId cutViewId);

    // Operations the editing code shares.

    static bool isEqualWithin(double a, double b, double tolerance);
    /// The centre of a shape copy of `definition` in drawing units; the world
    /// origin without vertices.
    static void getShapeCenterOf(OmRcBarDefinition* definition, AcGePoint3d* centre);
    /// Adds the drawn points carried by `placement`, leaving out each arc's
    /// middle vertex but always taking the last vertex.
    static void addDrawnBoxPoints(const OmRcBarVertexArray& vertices, const AcGeMatrix3d& placement,
                                  AcDbExtents* extents);
    /// The middle of the rectangle bounding the drawn points, arcs sampled.
    static void centerOfVertices(const OmRcBarVertexArray& vertices, AcGePoint3d* centre);
    /// The defining shape in drawing units (also of an erased definition).
    Acad::ErrorStatus getDefinitionVertices(OmRcBarVertexArray* vertices) const;
    /// The shape, unscaled, of `definition` or of the placement's own.
    Acad::ErrorStatus getShapeVertices(OmRcBarDefinition* definition, OmRcBarVertexArray* vertices,
                                       int* segmentCount = nullptr) const;
    void getViewDirection(AcGeVector3d* direction) const;
    /// The stored view direction, zero for none. A bar cut sets it around
    /// one grip or stretch call, also on a placement open for read: it is a
    /// passing setting, not an edit.
    void setStoredViewDirection(const AcGeVector3d& direction) { viewDirection = direction; }
    /// The scale passed to the definition's drawing.
    double getScale() const { return scale; }
    /// True while a stretch of the placement is being applied.
    bool isStretching() const { return stretching != 0; }
    /// The distance along `direction` from the point (or from both ends of
    /// the segment) to the edge: in test mode 0 when it equals `distance`,
    /// in search mode 0 with `distance` set; 3 when the edge is not met
    /// (behind a point, or not parallel to a searched segment).
    static Acad::ErrorStatus edgeDistanceFromPoint(const AcGePoint3d& point,
                                                   const AcGeVector3d& direction,
                                                   const AcGePoint3d& edgeStart,
                                                   const AcGePoint3d& edgeEnd, double& distance,
                                                   bool test);
    static Acad::ErrorStatus
    edgeDistanceFromSegment(const AcGePoint3d& start, const AcGePoint3d& end,
                            const AcGeVector3d& direction, const AcGePoint3d& edgeStart,
                            const AcGePoint3d& edgeEnd, double& distance, bool test);

    // Grip and stretch points (OmRcBarReferenceGrips.cpp). The lists are in
    // world coordinates and their order is what the edits read: a builder
    // appends its family's grips for the view `view` and answers 0 (nothing
    // when no view case holds), or 3 when the defining shape has another
    // vertex count. A count answers the length of the list the host gets for
    // that view, centre included, without checking the vertex count.

    /// The chord of definition segment `segment` placed by `placement`
    /// (start to middle for an arc) while the test direction runs along it,
    /// else the zero vector. The test direction is the current view's
    /// direction, or the placement's own `viewDirection` while the current
    /// view looks along world Z.
    AcGeVector3d getViewedSegmentDirection(OmRcBarDefinition* definition,
                                           const AcGeMatrix3d& placement, int segment) const;
    /// chord(a) x chord(b) of the two placed segments (first to last point)
    /// while the test direction runs along it, else the zero vector.
    AcGeVector3d getViewedPlaneNormal(OmRcBarDefinition* definition, const AcGeMatrix3d& placement,
                                      int first, int second) const;

    Acad::ErrorStatus getShape37GripPoints(OmRcBarDefinition* definition,
                                           const AcGeMatrix3d& placement,
                                           const OmRcBarVertexArray& vertices,
                                           const AcGeVector3d& view,
                                           AcGePoint3dArray& points) const;
    Acad::ErrorStatus getShape42GripPoints(OmRcBarDefinition* definition,
                                           const AcGeMatrix3d& placement,
                                           const OmRcBarVertexArray& vertices,
                                           const AcGeVector3d& view,
                                           AcGePoint3dArray& points) const;
    Acad::ErrorStatus getShape45GripPoints(OmRcBarDefinition* definition,
                                           const AcGeMatrix3d& placement,
                                           const OmRcBarVertexArray& vertices,
                                           const AcGeVector3d& view,
                                           AcGePoint3dArray& points) const;
    /// Types 48 and 51.
    Acad::ErrorStatus getShape48GripPoints(OmRcBarDefinition* definition,
                                           const AcGeMatrix3d& placement,
                                           const OmRcBarVertexArray& vertices,
                                           const AcGeVector3d& view, AcGePoint3dArray& points,
                                           int shapeType) const;
    /// Types 54 and 57.
    Acad::ErrorStatus getShape54GripPoints(OmRcBarDefinition* definition,
                                           const AcGeMatrix3d& placement,
                                           const OmRcBarVertexArray& vertices,
                                           const AcGeVector3d& view, AcGePoint3dArray& points,
                                           int shapeType) const;
    /// Along the axis V0 (and V1 with `secondPoint`); from the side V1, V2.
    Acad::ErrorStatus getSpringGripPoints(OmRcBarDefinition* definition,
                                          const AcGeMatrix3d& placement,
                                          const OmRcBarVertexArray& vertices,
                                          const AcGeVector3d& view, AcGePoint3dArray& points,
                                          bool secondPoint) const;
    /// Facing the viewer V0 (and the centre with `secondPoint`); edge-on the
    /// two edges across the view.
    Acad::ErrorStatus getRingGripPoints(OmRcBarDefinition* definition,
                                        const AcGeMatrix3d& placement,
                                        const OmRcBarVertexArray& vertices,
                                        const AcGeVector3d& view, AcGePoint3dArray& points,
                                        bool secondPoint) const;
    int countShape37Grips(OmRcBarDefinition* definition, const AcGeMatrix3d& placement,
                          const AcGeVector3d& view) const;
    int countShape42Grips(OmRcBarDefinition* definition, const AcGeMatrix3d& placement,
                          const AcGeVector3d& view) const;
    int countShape45Grips(OmRcBarDefinition* definition, const AcGeMatrix3d& placement,
                          const AcGeVector3d& view) const;
    int countShape48Grips(OmRcBarDefinition* definition, const AcGeMatrix3d& placement,
                          const AcGeVector3d& view, int shapeType) const;
    int countShape54Grips(OmRcBarDefinition* definition, const AcGeMatrix3d& placement,
                          const AcGeVector3d& view) const;
    int countSpringGrips(OmRcBarDefinition* definition, const AcGeMatrix3d& placement,
                         const AcGeVector3d& view) const;
    int countRingGrips(OmRcBarDefinition* definition, const AcGeMatrix3d& placement,
                       const AcGeVector3d& view) const;

    // Shape solvers (OmRcBarReferenceSolvers.cpp, OmRcBarReferenceSpatialSolvers.cpp).
    // Each reads the indices as grips of the family's list for the current
    // view, reshapes the definition (open for write, or the drag copy) and
    // commits the new points itself: origin, a switch to the definition the
    // commit answers with, and the axes. The caller releases the definition
    // and notifies. `shared` asks for a new item rather than a change in
    // place. `toDefinition` and `toWorld` are the placement of bar 0 and its
    // inverse.

    Acad::ErrorStatus moveSpringGrips(OmRcBarDefinition* definition, const AcDbIntArray& indices,
                                      const AcGeVector3d& offset, const AcGeMatrix3d& toDefinition,
                                      const AcGeMatrix3d& toWorld, int shared);
    Acad::ErrorStatus moveRingGrips(OmRcBarDefinition* definition, const AcDbIntArray& indices,
                                    const AcGeVector3d& offset, const AcGeMatrix3d& toDefinition,
                                    const AcGeMatrix3d& toWorld, int shared);
    /// Hands over by the definition's shape number (16 when its name has
    /// none); 3 for an empty shape.
    Acad::ErrorStatus moveSpatialGrips(OmRcBarDefinition* definition, const AcDbIntArray& indices,
                                       const AcGeVector3d& offset, const AcGeMatrix3d& toDefinition,
                                       const AcGeMatrix3d& toWorld, int shared);
    Acad::ErrorStatus moveShape37Grips(OmRcBarDefinition* definition, const AcDbIntArray& indices,
                                       const AcGeVector3d& offset, const AcGeVector3d& view,
                                       const AcGeMatrix3d& toDefinition,
                                       const AcGeMatrix3d& toWorld, AcGePoint3dArray& points,
                                       int shared);
    Acad::ErrorStatus moveShape42Grips(OmRcBarDefinition* definition, const AcDbIntArray& indices,
                                       const AcGeVector3d& offset, const AcGeVector3d& view,
                                       const AcGeMatrix3d& toDefinition,
                                       const AcGeMatrix3d& toWorld, AcGePoint3dArray& points,
                                       int shared);
    Acad::ErrorStatus moveShape45Grips(OmRcBarDefinition* definition, const AcDbIntArray& indices,
                                       const AcGeVector3d& offset, const AcGeVector3d& view,
                                       const AcGeMatrix3d& toDefinition,
                                       const AcGeMatrix3d& toWorld, AcGePoint3dArray& points,
                                       int shared);
    /// Types 48 and 51.
    Acad::ErrorStatus moveShape48Grips(OmRcBarDefinition* definition, const AcDbIntArray& indices,
                                       const AcGeVector3d& offset, const AcGeVector3d& view,
                                       const AcGeMatrix3d& toDefinition,
                                       const AcGeMatrix3d& toWorld, AcGePoint3dArray& points,
                                       int shared, int shapeType);
    /// Types 54 and 57.
    Acad::ErrorStatus moveShape54Grips(OmRcBarDefinition* definition, const AcDbIntArray& indices,
                                       const AcGeVector3d& offset, const AcGeVector3d& view,
                                       const AcGeMatrix3d& toDefinition,
                                       const AcGeMatrix3d& toWorld, AcGePoint3dArray& points,
                                       int shared, int shapeType);
    /// The two forms of shape 17 (11 or 9 points, in definition coordinates
    /// and drawing units); `localOffset` and `placedOffset` are the drag in
    /// definition and world coordinates. 3 for another point count.
    Acad::ErrorStatus moveShape17Grips(OmRcBarDefinition* definition, int& gripVertexCount,
                                       const AcGeMatrix3d& toWorld, AcGePoint3dArray& points,
                                       const AcGePoint3dArray& gripVertices,
                                       const AcDbIntArray& indices, const AcGeVector3d& localOffset,
                                       const AcGeVector3d& placedOffset, int shared);
    /// Shape 22: 3 when its second and last legs do not meet, 20092 with
    /// nothing committed when a move leaves the last leg no longer than the
    /// distance from its end to the second leg's line.
    Acad::ErrorStatus moveShape22Grips(OmRcBarDefinition* definition, int& gripVertexCount,
                                       const AcGeMatrix3d& toWorld, AcGePoint3dArray& points,
                                       const AcGePoint3dArray& gripVertices,
                                       const AcDbIntArray& indices, const AcGeVector3d& localOffset,
                                       const AcGeVector3d& placedOffset, int shared);

    /// The index into the defining points of every point the last grip edit
    /// moved, once each; emptied by every grip edit. The row reads it.
    static inline AcDbIntArray movedPointIndices;
    /// The number of arcs (kind 1) among the first `count` segment kinds.
    static int countArcsBefore(const AcArray<Adesk::Int32>& kinds, int count);
    /// 1 when another grip vertex lies on grip vertex `vertex` (global
    /// tolerance), the first such one in order: `*index` takes its index
    /// into the defining points; else 0 with -1.
    static int findCoincidentVertex(const AcGePoint3dArray& gripVertices,
                                    const AcArray<Adesk::Int32>& kinds, int vertex, int* index);
    /// 1 when p and q both lie on the unbounded line through a and b.
    static int pointsOnLine(const AcGePoint3d& p, const AcGePoint3d& q, const AcGePoint3d& a,
                            const AcGePoint3d& b);
    /// Appends, per position, the position when the points differ, else -1.
    static void listMovedPoints(const AcGePoint3dArray& before, const AcGePoint3dArray& after,
                                AcDbIntArray* moved);

    /// True when the matrix scales uniformly: an equal diagonal other than 1
    /// or 0, entry (3,3) 1 and no other entry of the 3 x 3 part.
    static bool isUniformScaling(const AcGeMatrix3d& xform);

protected:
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
    Acad::ErrorStatus
    subGetSubentPathsAtGsMarker(AcDb::SubentType type, Adesk::LongPtr gsMark,
                                const AcGePoint3d& pickPoint, const AcGeMatrix3d& viewXform,
                                int& numPaths, AcDbFullSubentPath*& subentPaths, int numInserts,
                                AcDbObjectId* entityAndInsertStack) const override;
    Acad::ErrorStatus
    subGetGsMarkersAtSubentPath(const AcDbFullSubentPath& subPath,
                                AcArray<Adesk::LongPtr>& gsMarkers) const override;
    /// Repairs the cut list after a change, then closes.
    Acad::ErrorStatus subClose() override;
    /// Tells the owner cut first and the definition second, each opened for
    /// write, then the bar cuts, then runs the host's erase. The definition
    /// relies on this order: when it hears of the erase, the cut has already
    /// dropped the placement from its list, so the cut's count is the one
    /// after it.
    Acad::ErrorStatus subErase(Adesk::Boolean erasing) override;
    /// Copies the placement into `owner`. The copy starts without bar cuts
    /// (an explode or insert keeps them) and joins the source's owner cut
    /// unless that cut is selected too; a failure to join is printed and
    /// answered, the copy staying where it was put.
    Acad::ErrorStatus subDeepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                   Adesk::Boolean isPrimary) const override;
    /// The host's wblock clone.
    Acad::ErrorStatus subWblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                     Adesk::Boolean isPrimary) const override;

    /// Sets the placement's colour (or another property) on every attached
    /// cut that opens for write.
    template <class Setter> void forEachCutForWrite(Setter setter);
    /// The shape copy in drawing units (eInvalidInput when empty) or the
    /// status of opening the definition; `defining` takes the defining shape.
    Acad::ErrorStatus getScaledShape(OmRcBarVertexArray* vertices, bool defining) const;
    /// The scaled shape (also of an erased definition) and bar's placement.
    Acad::ErrorStatus getPlacedShape(int barIndex, OmRcBarVertexArray* vertices,
                                     AcGeMatrix3d* placement) const;
    /// As getScaledShape, showing the consistency error box on a failure.
    Acad::ErrorStatus getScaledShapeOrReport(OmRcBarVertexArray* vertices, bool defining) const;
    /// True when the placement's definition opens as a ring.
    bool placesRing() const;
    /// The ring's circle (centre placed, radius in drawing units, normal Z).
    Acad::ErrorStatus getRingCircle(const AcGeMatrix3d& placement, AcGePoint3d* centre,
                                    double* radius) const;
    /// The host's circle snap of the ring's circle in one mode.
    Acad::ErrorStatus ringCircleSnap(AcDb::OsnapMode mode, const AcGeMatrix3d& placement,
                                     const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                     const AcGeMatrix3d& viewXform, int marker,
                                     AcGePoint3dArray& snapPoints) const;
    /// The generic grips of a shape: one vertex grip per drawn vertex (an
    /// arc's middle left out) and one segment grip per segment (an arc's
    /// middle vertex, else the middle of the straight segment, moved onto
    /// the outline by its cover while "POINTSONCUT" is T), carried by
    /// `placement`.
    void getVertexAndSegmentGrips(const OmRcBarVertexArray& vertices, const AcGeMatrix3d& placement,
                                  AcGePoint3dArray* vertexGrips,
                                  AcGePoint3dArray* segmentGrips) const;
    /// The grips (`stretch` false) or stretch points of the placement.
    Acad::ErrorStatus collectEditPoints(AcGePoint3dArray& points, bool stretch) const;
    /// A special family's points for the view; false for a generic bar.
    bool getFamilyGripPoints(OmRcBarDefinition* definition, const AcGeMatrix3d& placement,
                             const OmRcBarVertexArray& vertices, const AcGeVector3d& view,
                             AcGePoint3dArray& points, Acad::ErrorStatus* status) const;
    /// The edited points (definition coordinates, drawing units) to the
    /// definition, first at its origin and in definition units: a change
    /// of the definition outside a drawing, else of the item or, when
    /// `shared`, a new one. The definition's answer.
    Acad::ErrorStatus submitShapePoints(OmRcBarDefinition* definition, AcGePoint3dArray& points,
                                        int shared, AcDbObjectId* newId, AcGeMatrix3d* change);
    /// The common end of the solvers: the points back to the definition
    /// (first at its origin, in definition units), `newOrigin`, a switch to
    /// the definition answered, the axes; the commit's status.
    Acad::ErrorStatus commitShapePoints(OmRcBarDefinition* definition, AcGePoint3dArray& points,
                                        const AcGePoint3d& newOrigin, int shared);
    /// The definition into `dragDefinition` for one edit: opened for write
    /// in a drawing, else a private copy made once through the deep-clone
    /// filer. A failed open shows the consistency error box.
    Acad::ErrorStatus holdDefinitionForEdit();
    /// A private copy of the definition through the deep-clone filer; null
    /// when its class makes none.
    static std::unique_ptr<OmRcBarDefinition> privateCopyOf(const OmRcBarDefinition& source);
    /// Closes the definition held open in a drawing; a private copy stays.
    void releaseEditedDefinition();
    /// The shared flag of an edit (a second owner cut, or another placement
    /// in the own cut) and the other placements found in the owner cuts.
    int findOtherPlacements(OmRcBarDefinition* definition, AcDbObjectIdArray* others) const;
    /// The end of a generic edit after the definition answered `committed`:
    /// the origin, the switch to the answered definition (an equal item
    /// nobody else placed replaces the old one, taking its lower number and,
    /// with `moveCounts`, its formwork counts), the axes, the yard and the
    /// notification. A failed commit is answered with nothing changed.
    Acad::ErrorStatus adoptCommittedDefinition(Acad::ErrorStatus committed, AcDbObjectId oldId,
                                               AcDbObjectId newId, const AcGePoint3d& newOrigin,
                                               const AcGeMatrix3d& previousMatrix,
                                               const AcGeMatrix3d& change,
                                               const std::wstring& savedItem, bool othersFound,
                                               bool moveCounts);
    /// After the owner cut's pieces moved: each line or polyline piece whose
    /// old form `previous` holds at its place is followed.
    void followOutline(OmRcFormworkCut* cut, const AcDbVoidPtrArray& previous);
    /// The cover tests and searches over the owner cut's edges; a point
    /// when `end` is null.
    Acad::ErrorStatus measureCover(const AcGePoint3d& start, const AcGePoint3d* end,
                                   const AcGeVector3d& direction, const AcGeMatrix3d& xform,
                                   double* cover, bool test) const;
    /// The spatial shapes edited through their tables (all but type 45).
    Acad::ErrorStatus moveTabledSpatialGrips(int type, int gripCount, OmRcBarDefinition* definition,
                                             const AcDbIntArray& indices,
                                             const AcGeVector3d& offset, const AcGeVector3d& view,
                                             const AcGeMatrix3d& toDefinition,
                                             const AcGeMatrix3d& toWorld, AcGePoint3dArray& points,
                                             int shared);
    /// What a grip or stretch edit starts from: the bar's placement both
    /// ways, the drag in definition and in world coordinates, the held
    /// definition, its item text and the shared test's answers.
    struct EditFrame {
        AcGeMatrix3d toWorld;
        AcGeMatrix3d toDefinition;
        AcGeVector3d localOffset;
        AcGeVector3d placedOffset;
        OmRcBarDefinition* definition = nullptr;
        std::wstring savedItem;
        AcDbObjectIdArray others;
        int shared = 0;
    };
    /// Starts a grip or stretch edit: the frame, with the definition held.
    /// False when the edit is over already, with `*status` its answer: the
    /// definition did not open, or the spatial, spring or ring solver took
    /// the edit (the definition then released and users told).
    bool beginEdit(const AcDbIntArray& indices, const AcGeVector3d& offset, EditFrame* frame,
                   Acad::ErrorStatus* status);
    /// The generic grip edit on the working lists (steps of the grip loop);
    /// answers the new origin. Defined beside subMoveGripPointsAt.
    struct GripLists;
    AcGePoint3d moveGenericGrips(GripLists& lists, const AcDbIntArray& indices,
                                 const AcGeMatrix3d& toWorld, AcGeVector3d localOffset,
                                 AcGeVector3d placedOffset, bool stretched, bool* refused);
    /// The placement moved by the whole offset through the host's transform
    /// (which notifies as any transform does); answers 0.
    Acad::ErrorStatus moveWhole(const AcGeVector3d& offset);
    /// Frees the owned members, before a load and on destruction.
    void releaseOwned();
    /// Copies every filed member of `source` through the deep-clone filer.
    void copyFiledFrom(const OmRcBarReference& source);
    /// The axes rule of the constructors: Z = X x Y unless Z is codirectional.
    void setAxesByRule(const AcGeVector3d& xAxis, const AcGeVector3d& yAxis,
                       const AcGeVector3d& zAxis);

    /// Takes the null ids a reader left in the cut list; those a file
    /// filer read count as lost.
    void noteLostCuts(AcDb::FilerType filerType);

    Adesk::Int32 version = kVersion;
    AcGePoint3d origin;
    Adesk::Int16 value71 = 1;
    Adesk::Int16 value72 = 1;
    AcGeVector3d xAxis = AcGeVector3d::kXAxis;
    AcGeVector3d yAxis = AcGeVector3d::kYAxis;
    AcGeVector3d zAxis = AcGeVector3d::kZAxis;
    AcDbObjectId definitionId;
    AcDbObjectId ownerId;
    std::unique_ptr<AcGeDoubleArray> covers;
    std::unique_ptr<AcDbObjectIdArray> cutIds = std::make_unique<AcDbObjectIdArray>(0, 8);
    /// Counted by the file readers; never filed.
    int lostCuts = 0;
    std::optional<std::wstring> text1;
    std::optional<std::wstring> text2;
    double scale = 1.0;
    Adesk::Int32 stretching = 0;
    /// The one-shot skip mark: when set, the next transform of a row only
    /// clears it instead of notifying. Nothing in the system sets it.
    Adesk::UInt8 skipNextTransform = 0;
    AcGeVector3d viewDirection;
    AcGeVector3d rotationAxis = AcGeVector3d::kZAxis;
    double pendingAngle = 0.0;
    bool pendingRotation = false;
    AcDbObjectId previousDefinitionId;
    /// Outside a drawing an owned copy of the definition, else the
    /// definition itself while an edit holds it open.
    OmRcBarDefinition* dragDefinition = nullptr;
    AcDbObjectId auxiliaryId;
    /// Set while the placement takes another entity's properties itself.
    bool takingProperties = false;
};

/// Appends the centre of the box bounding the points already in the list;
/// an empty list stays empty.
void appendCenterOfPoints(AcGePoint3dArray& points);
