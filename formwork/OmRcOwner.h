// The owner entity: an entity that draws, edits and files a list of plain
// drawing entities it owns outside the database.
#pragma once

#include "core/OmRcEntity.h"
#include "core/OmRcOwnerDeepCloneFiler.h"
#include "core/VxViewportDraw.h"

#include "host/gi/AcGiSubEntityTraits.h"
#include "host/rx/AcArray.h"
#include "host/rx/AcRxClass.h"

/// Carries its drawing as pieces: drawing entities that are in no database,
/// belong to the owner and are filed inside it. The owner draws them with
/// their own properties, and their grips, stretch points, snaps and
/// intersections are the owner's. The index of a piece in the list is its
/// identity for selection markers and grip numbering.
///
/// A piece is a heap object owned by its owner: whoever reaches one
/// (entityAt of a subclass) must never close or delete it, since the host
/// deletes an object outside a database when it is closed.
class OmRcOwner : public OmRcEntity {
    ACRX_DECLARE_MEMBERS(OmRcOwner);

    /// Owners nested in each other's piece streams deeper than this are
    /// refused when read, so a damaged file cannot exhaust the stack.
    static constexpr int kMaxNestedOwners = 16;

    OmRcOwner();
    ~OmRcOwner() override;

    /// Registers the class below "OmRcEntity" (23/0, proxy flags 125,
    /// "OMRCOWNER") unless the kept class is still the one listed; another
    /// class under the name stops the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    // Host operations.

    /// Draws nothing, so the host asks for the viewport drawing.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;
    /// Draws every piece through pieceDraw: its colour (0 drawn as 256),
    /// layer, linetype, linetype scale and lineweight, and marker index + 1
    /// unless it is a polyline, which sets its own.
    void subViewportDraw(AcGiViewportDraw* viewportDraw) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    /// A version this code reads, and every piece holding what its own class
    /// states it can: the pieces are filed inside the owner, so no reader
    /// asks them.
    std::wstring heldValueFault() const override;
    /// Audits every piece; answers eOk.
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    /// Each piece that does not draw itself in `mode` saves itself.
    void saveAs(AcGiWorldDraw* mode, AcDb::SaveType saveType) override;

    /// The piece setters: with doSubents 1 every piece first, then the
    /// owner; the owner's answer.
    Acad::ErrorStatus setColor(const AcCmColor& color, Adesk::Boolean doSubents) override;
    Acad::ErrorStatus setColorIndex(Adesk::UInt16 color, Adesk::Boolean doSubents) override;
    Acad::ErrorStatus setLinetype(AcDbObjectId linetype, Adesk::Boolean doSubents) override;
    Acad::ErrorStatus setLinetype(const ACHAR* linetypeName, Adesk::Boolean doSubents) override;
    Acad::ErrorStatus setLinetypeScale(double scale, Adesk::Boolean doSubents) override;
    /// The owner only; its pieces keep their own visibility.
    Acad::ErrorStatus setVisibility(AcDb::Visibility visible, Adesk::Boolean doSubents) override;

    // Own virtual operations, in slot order after OmRcEntity's.

    Adesk::Int32 capabilityA(void* argument) override;
    Adesk::Int32 capabilityB(void* argument) override;
    /// Nothing to do.
    void relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) override;
    /// Nothing to do.
    void relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) override;

    /// With doSubents 1 every piece first (the host's setLayer, hidden
    /// layers refused), then the owner through the host's setLayer; the
    /// owner's answer. Two parameters, so that a two-argument call always
    /// means these.
    virtual Acad::ErrorStatus setLayer(AcDbObjectId layer, Adesk::Boolean doSubents);
    virtual Acad::ErrorStatus setLayer(const ACHAR* layerName, Adesk::Boolean doSubents);
    using AcDbEntity::setLayer;

    // Pieces.

    /// Takes the entities of `ids` as pieces, in order: lines, arcs,
    /// circles, ellipses and polylines become the shared entities (their
    /// sources lose their extended data), anything else is copied as it is.
    /// Pieces keep no extended data and no reactors. With `eraseSources`
    /// each source is erased. eNotApplicable (2) and nothing taken when the
    /// owner has no id; eInvalidInput (3) when some id does not open for
    /// read (the others are still taken).
    Acad::ErrorStatus addEntities(const AcDbObjectIdArray& ids, Adesk::Boolean eraseSources);
    /// Deletes every piece.
    void clearPieces();
    /// Appends a new copy of every piece, in order; the caller owns them.
    void clonePieces(AcArray<AcDbEntity*>* copies) const;

    /// A new copy of `piece` (an object of its class filled from its
    /// stream), outside any database; null when none can be made.
    static AcDbEntity* copyPiece(const AcDbEntity* piece);
    /// A new entity of the class registered as `name`, for a piece read
    /// from a stream; null for a name that is not registered or names no
    /// entity class.
    static AcDbEntity* createPiece(const ACHAR* name);
    /// Sets the properties `piece` is drawn with on `traits`: its colour
    /// (0, by block, drawn as 256, by layer), layer, linetype, linetype
    /// scale and lineweight.
    static void setPieceTraits(AcGiSubEntityTraits& traits, const AcDbEntity* piece);

    /// The piece of `pieces` that host marker `marker` names through
    /// `traits`, with the piece's own marker; null for a marker that names
    /// none.
    static const AcDbEntity* pieceOfMarker(const VxSubEntityTraits& traits,
                                           const AcArray<AcDbEntity*>& pieces,
                                           Adesk::LongPtr marker, Adesk::LongPtr* pieceMarker);
    /// Two pieces of one owner meet without a projection plane; a polyline
    /// meets the other piece in a plane of its own normal.
    static void intersectPieces(const AcDbEntity* piece, const AcDbEntity* other,
                                AcDb::Intersect intType, AcGePoint3dArray& points,
                                Adesk::LongPtr pieceMarker, Adesk::LongPtr otherMarker);
    /// Per piece, where its points start in the list of the last grip or
    /// stretch-point query (counted from that list's length at the start).
    const AcDbIntArray& pieceGripStarts() const { return gripStarts; }

protected:
    Acad::ErrorStatus subClose() override;
    /// The host's erase of the owner, then every piece.
    Acad::ErrorStatus subErase(Adesk::Boolean erasing) override;
    void subList() const override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    /// The pieces' extents; the world origin when none has any.
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                       AcDbIntArray& geomIds) const override;
    /// Every piece gets all indices, shifted by its grip start.
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                          const AcGeVector3d& offset) override;
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const override;
    /// Each piece gets the indices of its own range, shifted to its
    /// numbering; a piece without a grip start gets none.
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
    /// eNotApplicable (2): the owner names no subentities.
    Acad::ErrorStatus subGetSubentPathsAtGsMarker(AcDb::SubentType type, Adesk::LongPtr gsMark,
                                                  const AcGePoint3d& pickPoint,
                                                  const AcGeMatrix3d& viewXform, int& numPaths,
                                                  AcDbFullSubentPath*& subentPaths, int numInserts,
                                                  AcDbObjectId* entAndInsertStack) const override;
    /// A copy of the object of the path's first id; null without one.
    AcDbEntity* subSubentPtr(const AcDbFullSubentPath& path) const override;
    /// A visible copy of every piece.
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;

    /// The pieces, in drawing, grip and filing order.
    AcArray<AcDbEntity*> pieces{/*physicalLength=*/0, /*growLength=*/8};
    /// Draws the pieces and maps the host's markers back to them.
    mutable VxViewportDraw pieceDraw;

private:
    /// The piece that a host marker names, with the piece's own marker;
    /// null for a marker that names none.
    const AcDbEntity* pieceOfMarker(Adesk::LongPtr marker, Adesk::LongPtr* pieceMarker) const;
    /// Reads `count` pieces from `stream`, appending each, and gives each
    /// its layer and linetype from `nextProperties` (a layer and a linetype
    /// id, null when there are none). eNewerDataVersion (301) for a class
    /// that is no entity class, a piece that does not read, or owners
    /// nested too deep; the pieces read so far stay.
    template <class NextProperties>
    Acad::ErrorStatus readPieces(OmRcOwnerDeepCloneFiler& stream, Adesk::UInt32 count,
                                 NextProperties nextProperties);
    /// The piece stream: UInt32 m, then each piece's class name and stream.
    Acad::ErrorStatus writePieces(OmRcOwnerDeepCloneFiler& stream) const;

    /// Appends the pieces' grip points, modes and ids, and answers where
    /// each piece's points start (counted from the list's length at the
    /// start); changes nothing of the owner.
    AcDbIntArray collectGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                   AcDbIntArray& geomIds) const;

    // Changed by the const grip and stretch-point queries; not saved as it
    // is (dwgOutFields saves the starts of a grip query made then).
    mutable AcDbIntArray gripStarts{/*physicalLength=*/0, /*growLength=*/8};
    Adesk::UInt32 ownerVersion = 0;
};
