// The 2D image of a formwork cut in a cut view.
#pragma once

#include "core/HostEntityDefaults.h"
#include "core/OmRcEntity.h"
#include "core/VxViewportDraw.h"

#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcArray.h"
#include "host/rx/AcRxClass.h"

/// The flat image of one formwork cut inside a cut view. It has no geometry
/// of its own: it keeps its source cut (soft pointer), the cut view showing
/// it (hard pointer) and its placement (origin, axes, a scale vector whose
/// length is the scale), and draws copies of the source cut's pieces mapped
/// from the cut's system into that placement. The copies are a cache,
/// rebuilt at each draw of an image in the drawing.
///
/// Grips and stretch points are the pieces' points, piece after piece; a
/// resident image moves them on its source cut. Transforming or copying an
/// image alone moves or copies its cut view along, and erasing it tells
/// the cut view.
class OmRcFormworkCut2d : public HostEntityDefaults<OmRcEntity> {
    ACRX_DECLARE_MEMBERS(OmRcFormworkCut2d);

    /// An image of `sourceCutId` at the world origin and axes, of scale
    /// `scale`.
    OmRcFormworkCut2d(AcDbObjectId sourceCutId, double scale);
    ~OmRcFormworkCut2d() override;

    /// Registers the class below "OmRcEntity" (23/0, proxy flags 125,
    /// "OMRCFORMWORKCUT2D") unless the kept class is still the one listed;
    /// another class under the name stops the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    /// An image without a source, of scale 1.
    static AcRxObject* createObject();

    /// Draws only proxy graphics for a save; otherwise asks for the
    /// viewport drawing.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;
    /// An image outside the drawing that holds pieces draws them directly,
    /// without markers; any other rebuilds its pieces and draws them
    /// through its wrapper, each but a polyline under marker index + 1.
    void subViewportDraw(AcGiViewportDraw* viewportDraw) override;
    /// The pieces only for a copy filer; a piece of a class that is not a
    /// registered entity class, or that does not read, ends the read with
    /// eNewerDataVersion (301) and leaves the image without pieces.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    /// A version this code reads; an origin within the drawing's reach;
    /// three axes of length within it; and a scaling of length within it,
    /// its length the scale the image is drawn at.
    std::wstring heldValueFault() const override;
    /// eOk, without a check.
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    /// Each piece that does not draw itself in `mode` saves itself.
    void saveAs(AcGiWorldDraw* mode, AcDb::SaveType saveType) override;
    /// With doSubents 1 the source cut's same setter first (an open that
    /// fails is passed over), then the host's setter of the image; the
    /// image's answer.
    Acad::ErrorStatus setColor(const AcCmColor& color, Adesk::Boolean doSubents) override;
    Acad::ErrorStatus setColorIndex(Adesk::UInt16 color, Adesk::Boolean doSubents) override;
    Acad::ErrorStatus setLinetype(AcDbObjectId linetype, Adesk::Boolean doSubents) override;
    Acad::ErrorStatus setLinetype(const ACHAR* linetypeName, Adesk::Boolean doSubents) override;
    Acad::ErrorStatus setLinetypeScale(double scale, Adesk::Boolean doSubents) override;

    // Own virtual operations, in slot order.

    Adesk::Int32 capabilityA(void* argument) override;
    Adesk::Int32 capabilityB(void* argument) override;
    /// Asks for write access; nothing else.
    void relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) override;
    /// A notifier of the class named exactly "Miradex" (the cut view)
    /// erases or unerases the image with it.
    void relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) override;
    /// The source cut's formwork; null when the source is no cut. The
    /// status of a failed open or of the close.
    Acad::ErrorStatus getFormworkId(AcDbObjectId* formworkId) override;
    /// Appends the cut view.
    void getCutViewIds(AcDbObjectIdArray* cutViewIds) override;
    /// With doSubents 1 the source cut's own setLayer of the same kind
    /// first (an open that fails is passed over), then the host's setLayer
    /// of the image, hidden layers refused; the image's answer.
    virtual Acad::ErrorStatus setLayer(const ACHAR* layerName, Adesk::Boolean doSubents);
    virtual Acad::ErrorStatus setLayer(AcDbObjectId layer, Adesk::Boolean doSubents);
    using AcDbEntity::setLayer;
    virtual AcDbObjectId cutViewId() const;
    virtual void setSourceCut(AcDbObjectId id);
    virtual AcDbObjectId sourceCut() const;
    /// Keeps the scale vector's direction and gives it the length `scale`.
    virtual void setScale(double scale);
    /// The origin and axes, as given.
    virtual void setCoordSystem(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                const AcGeVector3d& yAxis, const AcGeVector3d& zAxis);
    virtual void getCoordSystem(AcGePoint3d* origin, AcGeVector3d* xAxis, AcGeVector3d* yAxis,
                                AcGeVector3d* zAxis) const;
    virtual void setCutViewId(AcDbObjectId id);
    /// Makes the image's system the current UCS; unless `force` leaves the
    /// view when it already looks along the image's Z axis, then turns the
    /// view to look at the image.
    virtual void setViewToCut(Adesk::Boolean force);
    /// Normalises the axes and makes the image's system the current UCS;
    /// the host's status.
    virtual Acad::ErrorStatus setUcs();

    // Other operations.

    /// Sets the Z of the image's origin to 0.
    static void resetElevation(OmRcFormworkCut2d* image);
    /// Deletes the pieces, last first; the next draw rebuilds them.
    void clearPieces();
    /// The pieces of the last build, in the image's placement.
    const AcArray<AcDbEntity*>& pieceList() const { return pieces; }
    /// The scale vector.
    const AcGeVector3d& scaleVector() const { return scaling; }

    /// Splits flat grip or stretch indices by the piece point counts of the
    /// last query: the piece of each index and its index within the piece.
    /// An index beyond the last piece's points is left out of both lists.
    static void splitPieceIndices(const AcDbIntArray& counts, const AcDbIntArray& indices,
                                  AcDbIntArray* pieceIndices, AcDbIntArray* localIndices);

protected:
    Acad::ErrorStatus subClose() override;
    /// Tells the cut view (unless the image was just cloned), then the
    /// host's erase.
    Acad::ErrorStatus subErase(Adesk::Boolean erasing) override;
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                       AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const override;
    /// A transient image moves its own pieces; a resident one moves the
    /// source cut's, by the offset turned into the cut's axes at the
    /// cut's scale, and only for the first index that reaches a piece.
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                          const AcGeVector3d& offset) override;
    /// As the grip move, for every index; nothing while a whole formwork is
    /// selected, and a resident image stretches its source once until a
    /// transient image is stretched.
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices,
                                             const AcGeVector3d& offset) override;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                       const AcGePlane& projPlane, AcGePoint3dArray& points,
                                       Adesk::LongPtr thisGsMarker,
                                       Adesk::LongPtr otherGsMarker) const override;
    Acad::ErrorStatus subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                       AcGePoint3dArray& points, Adesk::LongPtr thisGsMarker,
                                       Adesk::LongPtr otherGsMarker) const override;
    /// The shared entities explode into their own results, any other piece
    /// is copied; everything made visible.
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    /// Clears the pieces, moves the placement and, for an image that was
    /// not just cloned and whose view is not selected, the cut view.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    /// Copies the image and, unless it is selected, its cut view.
    Acad::ErrorStatus subDeepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                   Adesk::Boolean isPrimary) const override;
    /// No copy: images do not travel in a block write.
    Acad::ErrorStatus subWblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                     Adesk::Boolean isPrimary) const override;
    void subList() const override;
    /// The pieces' extents: a resident image's built again from its source
    /// cut as it stands, a transient one's own (built when there are none);
    /// the origin when they give none.
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;

private:
    /// Copies the source cut's pieces into the image's placement.
    void buildPieces() const;
    /// The piece that a host marker names, with the piece's own marker;
    /// null for a marker that names none.
    const AcDbEntity* pieceOfMarker(Adesk::LongPtr marker, Adesk::LongPtr* pieceMarker) const;
    /// The offset of the image turned into the source cut's axes, at the
    /// source's scale.
    AcGeVector3d offsetOnSource(const AcGeVector3d& offset, const AcGePoint3d& cutOrigin,
                                const AcGeVector3d& cutX, const AcGeVector3d& cutY,
                                const AcGeVector3d& cutZ) const;
    /// Opens the source cut for write and hands piece `pieceIndex` with the
    /// offset on the source to `move`, which answers the change flag it
    /// sets on the cut; false when the cut or the piece cannot be reached.
    template <class Move>
    bool onSourcePiece(int pieceIndex, const AcGeVector3d& offset, Move move) const;
    /// The intersection with another entity, the same in both forms but for
    /// `meet`, which intersects one piece (given the other's marker); false
    /// for the image itself.
    template <class Meet>
    bool intersectOther(const AcDbEntity* entity, AcDb::Intersect intType, AcGePoint3dArray& points,
                        Adesk::LongPtr thisGsMarker, Adesk::LongPtr otherGsMarker, Meet meet) const;
    /// Records each piece's point count in the list the query filled.
    template <class Ask> void countPiecePoints(AcGePoint3dArray& points, Ask ask) const;
    /// Piece `index` of the last build; null outside the list.
    AcDbEntity* ownPiece(int index) const;

    AcDbObjectId source;
    AcGePoint3d origin;
    AcGeVector3d xAxis = AcGeVector3d::kXAxis;
    AcGeVector3d yAxis = AcGeVector3d::kYAxis;
    AcGeVector3d zAxis = AcGeVector3d::kZAxis;
    AcGeVector3d scaling;
    AcDbObjectId cutView;
    mutable VxViewportDraw pieceDraw;
    // A cache: rebuilt by the const drawing and extents queries.
    mutable AcArray<AcDbEntity*> pieces{0, 8};
    // Set by the const grip and stretch-point queries.
    mutable AcDbIntArray piecePointCounts{0, 8};
    bool justCloned = false;
    Adesk::UInt32 version = 0;
};

/// For every id of `cutIds`, a new image (outside the drawing) of that
/// formwork cut at origins[i] with the common axes and scale, appended to
/// `images`, whose entries the caller owns. Ids that are no formwork cuts
/// give none. eInvalidInput (3), making nothing, when there are not as many
/// origins as ids.
Acad::ErrorStatus makeCuts2d(const AcDbObjectIdArray& cutIds, const AcGePoint3dArray& origins,
                             const AcGeVector3d& xAxis, const AcGeVector3d& yAxis,
                             const AcGeVector3d& zAxis, double scale, AcDbVoidPtrArray& images);

/// The same, each image appended to the working drawing's current space and
/// its id to `imageIds`. An image that cannot be appended is deleted and
/// gives no id; the others are still made, and the first failure is
/// answered.
Acad::ErrorStatus addCuts2d(const AcDbObjectIdArray& cutIds, const AcGePoint3dArray& origins,
                            const AcGeVector3d& xAxis, const AcGeVector3d& yAxis,
                            const AcGeVector3d& zAxis, double scale, AcDbObjectIdArray& imageIds);
