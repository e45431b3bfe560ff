// The formwork cut: a planar section of a formwork, drawn by its outline
// pieces, that owns the bar placements lying in it.
#pragma once

#include "core/RecordedArray.h"
#include "formwork/OmRcOwner.h"

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcRxClass.h"

#include <string>

class OmRcFormworkCut2d;

/// One cut of a formwork: its outline as owner pieces, its own coordinate
/// system (the Z axis is its normal), a name, a type, an area reinforcement
/// value, a depth, its formwork and the list of the bar placements that lie
/// in it. A cut named "OMRCTMPCUT" is temporary.
class OmRcFormworkCut : public OmRcOwner {
    ACRX_DECLARE_MEMBERS(OmRcFormworkCut);

    /// The bits of changeFlags: what the cut's current edit did.
    static constexpr Adesk::Int32 kTransformed = 1; // translated
    static constexpr Adesk::Int32 kPiecesGripped = 2;
    static constexpr Adesk::Int32 kPiecesStretched = 4;
    static constexpr Adesk::Int32 kOtherChange = 8; // transformed otherwise

    /// The name that marks a temporary cut.
    static constexpr const ACHAR* kTemporaryName = L"OMRCTMPCUT";

    /// The cut's type: which of the world planes its plane lies in, by the
    /// axes of its coordinate system (X, Y, Z in the world's order).
    enum CutType : Adesk::Int32 {
        /// Axes X, Y, Z: a plan, seen from above.
        kPlanCut = 0,
        /// Axes X, Z, Y: a section along the world's X axis.
        kSectionAlongX = 1,
        /// Axes Y, Z, X: a section along the world's Y axis.
        kSectionAlongY = 2,
        /// Any other plane.
        kObliqueCut = 3,
    };

    /// A cut named `name` (none for null) of type `type`.
    explicit OmRcFormworkCut(const ACHAR* name = nullptr, Adesk::Int32 type = kObliqueCut);
    ~OmRcFormworkCut() override;

    /// Registers the class below "OmRcOwner" (23/0, proxy flags 125,
    /// "OMRCFORMWORKCUT") unless the kept class is still the one listed;
    /// another class under the name stops the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    /// A cut without a name, of type kObliqueCut.
    static AcRxObject* createObject();

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    /// The owner's values; a version this code reads; a reference point
    /// within the drawing's reach and three axes of length within it; a
    /// type from kPlanCut to kObliqueCut; an area reinforcement within reach
    /// and a depth within it unless none was ever given (the largest real).
    std::wstring heldValueFault() const override;
    /// Puts back a change of the placement list.
    Acad::ErrorStatus applyPartialUndo(AcDbDwgFiler* undoFiler, AcRxClass* classObj) override;
    /// With doSubents 1 every placement first (its layer unlocked for the
    /// change when locked, and locked again after), then the cut itself.
    Acad::ErrorStatus setVisibility(AcDb::Visibility visible, Adesk::Boolean doSubents) override;

    // Own virtual operations, in slot order.

    /// A placement's erasure removes it from the list and its unerasure puts
    /// it back when it is absent; a bar definition's is passed on to every
    /// placement of the list that opens for read. A cut open for read
    /// upgrades itself for the call (its layer unlocked meanwhile when
    /// locked) and downgrades again; it does nothing when it cannot.
    void relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) override;
    /// The cut's formwork.
    Acad::ErrorStatus getFormworkId(AcDbObjectId* formworkId) override;

    /// The reference point and axes, as given (not normalised).
    virtual void setCoordSystem(const AcGePoint3d& point, const AcGeVector3d& xAxis,
                                const AcGeVector3d& yAxis, const AcGeVector3d& zAxis);
    virtual void getCoordSystem(AcGePoint3d* point, AcGeVector3d* xAxis, AcGeVector3d* yAxis,
                                AcGeVector3d* zAxis) const;
    /// A copy of `name`; null leaves the cut without a name.
    virtual void setName(const ACHAR* name);
    virtual void setType(Adesk::Int32 type);
    /// True for the name "OMRCTMPCUT" exactly; false without a name.
    virtual bool isTemporary() const;
    virtual void setAreaReinforcement(double value);
    /// Asks for write access.
    virtual void setFormworkId(AcDbObjectId id);
    virtual AcDbObjectId formworkId() const;
    /// eInvalidInput (3), changing nothing, for a vector not parallel to the
    /// Z axis (0.001); otherwise the depth is its length, negative when it
    /// points along the Z axis.
    virtual Acad::ErrorStatus setDepthVector(const AcGeVector3d& vector);
    virtual void setDepth(double value);
    /// Minus the unit Z axis times the depth.
    virtual AcGeVector3d getDepthVector() const;
    virtual double depth() const;
    /// Makes the cut's system the current UCS; the host's status.
    virtual Acad::ErrorStatus setUcs();
    /// Turns the current view to look along the Z axis at the cut's
    /// pieces; unless `force`, nothing when it already looks that way.
    virtual void setViewToCut(Adesk::Boolean force);
    /// The owner's addEntities.
    virtual Acad::ErrorStatus addEntities(const AcDbObjectIdArray& ids,
                                          Adesk::Boolean eraseSources);
    /// The number of outline pieces.
    virtual int entityCount() const;
    /// Outline piece `index`, still owned by the cut: never close or delete
    /// it. Null outside the list.
    virtual AcDbEntity* entityAt(int index);
    virtual const AcDbEntity* entityAt(int index) const;
    /// The number of placement ids; 0 without a list.
    virtual int barReferenceCount() const;
    /// The placement id at `index`; null outside the list.
    virtual void barReferenceAt(int index, AcDbObjectId* id) const;
    virtual AcDbObjectId barReferenceAt(int index) const;
    /// A copy of the cut's placement ids.
    virtual void getBarReferences(AcDbObjectIdArray* ids) const;
    /// Appends each id not yet listed (made invisible with an invisible cut,
    /// queued for notification). eInvalidInput without a list or ids.
    virtual Acad::ErrorStatus appendBarReferences(const AcDbObjectIdArray& ids);
    /// Appends one id as appendBarReferences does. eInvalidInput for a null
    /// id, without a list, or for an id listed already.
    virtual Acad::ErrorStatus appendBarReferenceId(AcDbObjectId id);
    /// Lists a placement in the cut: its id appended (even when listed
    /// already), its visibility made the cut's when the cut is invisible,
    /// and its id queued for notification. The entity is closed for the
    /// queueing and reopened in its former mode. eInvalidInput for a null
    /// entity or without a list.
    virtual Acad::ErrorStatus appendBarReference(AcDbEntity* entity);
    /// Adds a new placement to model space and lists it, as
    /// appendBarReference does; the entity is left closed and its id given.
    /// eInvalidInput for a null entity, the status of adding it to model
    /// space, or eNullObjectId (16) when the cut itself has no id.
    virtual Acad::ErrorStatus addNewBarReference(AcDbEntity* entity, AcDbObjectId* id);
    /// Removes the first listing of `id`; eInvalidInput when there is none.
    virtual Acad::ErrorStatus removeBarReference(AcDbObjectId id);
    /// Appends, in the cut's order, every placement of the cut that opens
    /// for read and draws `definitionId`; the others are passed over.
    virtual void getBarReferencesOfDefinition(AcDbObjectId definitionId,
                                              AcDbObjectIdArray* ids) const;
    /// The bits of the current edit (kTransformed ... kOtherChange).
    virtual Adesk::Int32 changeFlags() const;
    /// The matrix of the last transform, as the placements follow it.
    virtual void lastTransform(AcGeMatrix3d* xform) const;
    /// The host's explode of the cut.
    virtual Acad::ErrorStatus explodeEntity(AcDbVoidPtrArray& entities) const;
    /// The host's transform of the cut.
    virtual Acad::ErrorStatus transformEntity(const AcGeMatrix3d& xform);
    /// A new 2D image of the cut (scale 1, this cut as its source), outside
    /// the database; the caller owns it.
    virtual OmRcFormworkCut2d* createCut2d() const;

    // Other operations.

    /// The name, or null.
    const ACHAR* getName() const;
    /// Appends `id` to the ids told when the cut closes unless it is queued
    /// already; with `flush` they are told at once.
    void queueNotification(AcDbObjectId id, Adesk::Boolean flush);
    /// Tells every queued entity of a change of the cut (without old
    /// pieces) and empties the queue.
    void flushNotifications();
    /// Adds change flags (kPiecesGripped, kPiecesStretched) for an edit of
    /// the pieces made from outside, as a 2D image of the cut makes it.
    void addChangeFlags(Adesk::Int32 bits) { flags |= bits; }
    /// Marks the cut as carried along by its formwork's move.
    void setMovedWithFormwork(bool moved) { movedWithFormwork = moved ? 1 : 0; }
    bool isMovedWithFormwork() const { return movedWithFormwork != 0; }
    /// The ids queued for notification, in order.
    const AcDbObjectIdArray& queuedBarReferences() const { return pendingNotifications; }
    /// How many placements the file the cut was read from named and lacked:
    /// the reader leaves them out of the list, as an erase of each would.
    int lostPlacementCount() const { return lostPlacements; }
    /// Forgets the lost placements once they were followed; the list and
    /// the file stay as they are.
    void forgetLostPlacements() { lostPlacements = 0; }
    /// The box of the pieces in the cut's axes: its corner (world) and its
    /// three edges along the axes; the cut's own system without pieces.
    void extentsInCutSystem(AcGePoint3d* corner, AcGeVector3d* xEdge, AcGeVector3d* yEdge,
                            AcGeVector3d* zEdge) const;
    /// The angle of the X axis about world Z, for a cut lying in a plane
    /// parallel to world XY (negative when the cut looks down); else 0.
    double xAxisAngle() const;
    /// The matrix carrying world coordinates into the cut's system.
    AcGeMatrix3d worldToCut() const;
    /// Transforms by `xform` the element's other shown cuts that lie across
    /// this one (not in a parallel plane, their boxes meeting), unless
    /// `selected` holds them: the sections made across it. Nothing for a
    /// cut of no element, or a copy being placed.
    void moveSectionsAcross(const AcGeMatrix3d& xform, const AcDbObjectIdArray& selected) const;

    /// The placements lying in the cut. The cut's undo stream leaves them
    /// out: the list records its own changes.
    RecordedArray<AcDbObjectId> barReferences{this, &OmRcFormworkCut::desc};
    /// The cut's type number.
    Adesk::Int32 type = kObliqueCut;

protected:
    void subList() const override;
    /// Opening for write takes a copy of the pieces as they are: the
    /// placements compare the moved outline with it.
    Acad::ErrorStatus subOpen(AcDb::OpenMode mode) override;
    /// Drops the copy of the pieces.
    Acad::ErrorStatus subCancel() override;
    /// A modified cut tells its formwork, and the placements that the
    /// running command does not move itself, of its edit; every close tells
    /// the queued placements. A close inside the notices returns at once.
    Acad::ErrorStatus subClose() override;
    /// Tells the placements (unless the cut is temporary or unnamed) and the
    /// formwork. A placement on a locked layer makes it answer
    /// eOnLockedLayer (87) before anything is told or erased.
    Acad::ErrorStatus subErase(Adesk::Boolean erasing) override;
    /// A copy made without its formwork joins the formwork's cuts (except in
    /// an explode, insert or wblock) and keeps only the placements copied
    /// with it.
    Acad::ErrorStatus subDeepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                   Adesk::Boolean isPrimary) const override;
    /// eNotApplicable (2) while the cut holds placements.
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    /// Moves the pieces' grips by the offset's part in the cut's plane.
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                          const AcGeVector3d& offset) override;
    /// Stretches the pieces by the offset's part in the cut's plane.
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices,
                                             const AcGeVector3d& offset) override;
    /// Transforms the system and the pieces and records the transform for
    /// the placements: a translation of the cut alone only in its plane.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;

private:
    /// The offset without its part along the Z axis.
    AcGeVector3d inPlane(const AcGeVector3d& offset) const;
    /// Tells the formwork and the placements of a modified cut's edit.
    void notifyOfEdit();
    /// The placements the close tells: those the command does not move.
    AcDbObjectIdArray placementsToTell() const;
    /// True when a placement of the list lies on a locked layer.
    bool holdsPlacementOnLockedLayer() const;
    void dropSnapshot();

    /// Makes the placement invisible with its sub-entities.
    static void hidePlacement(AcDbEntity* entity);
    void hidePlacement(AcDbObjectId id) const;

    AcGePoint3d referencePoint;
    AcGeVector3d xAxis = AcGeVector3d::kXAxis;
    AcGeVector3d yAxis = AcGeVector3d::kYAxis;
    AcGeVector3d zAxis = AcGeVector3d::kZAxis;
    std::wstring name;
    bool hasName = false;
    double areaReinforcement = 0.0;
    double cutDepth;
    AcDbObjectId formwork;
    /// False after a read that failed before the list: every list
    /// operation then answers as for a missing list.
    bool hasBarReferenceList = true;
    AcArray<AcDbEntity*>* pieceSnapshot = nullptr;
    Adesk::Int32 flags = 0;
    AcGeMatrix3d transform;
    Adesk::UInt8 freshCopy = 0;
    Adesk::UInt8 movedWithFormwork = 0;
    /// Counted by the file readers; never filed.
    int lostPlacements = 0;
    AcDbObjectIdArray pendingNotifications{0, 8};
    Adesk::UInt32 cutVersion = 0;
    Adesk::UInt8 closing = 0;
};

/// For each formwork cut of `cutIds` that opens, in order, the placements of
/// `definitionId` it holds are moved to the end of `targetIds`: an id held
/// already is taken out first, so every id is listed once, in the order met
/// last.
void collectLinkedIds(AcDbObjectId definitionId, const AcDbObjectIdArray& cutIds,
                      AcDbObjectIdArray* targetIds);
