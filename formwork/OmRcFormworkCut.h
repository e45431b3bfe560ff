// The formwork cut: a planar section of a formwork that owns the bar
// placements lying in it.
#pragma once

#include "core/HostEntityDefaults.h"
#include "core/OmRcEntity.h"

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcRxClass.h"

#include <string>

/// So far what the bar definitions and the utilities ask of a cut: its
/// formwork, its placements and its answer to a placement's or a
/// definition's erasure. Registered below "OmRcOwner", the owner of drawing
/// entities it will derive from once that class exists.
///
/// TODO: the cut's outline, drawing, editing and own record are not built
/// yet; it files only its base level and answers the host's editing
/// operations as the host's base entity does. Nothing makes cuts until the
/// formwork commands exist, so no saved drawing holds one whose data would
/// be lost.
class OmRcFormworkCut : public HostEntityDefaults<OmRcEntity> {
    ACRX_DECLARE_MEMBERS(OmRcFormworkCut);

    /// The bits of changeFlags: what the cut's last change was.
    static constexpr Adesk::Int32 kTransformed = 1;
    static constexpr Adesk::Int32 kPiecesGripped = 2;
    static constexpr Adesk::Int32 kPiecesStretched = 4;
    static constexpr Adesk::Int32 kOtherChange = 8;

    OmRcFormworkCut() = default;
    ~OmRcFormworkCut() override = default;

    /// Registers the class below "OmRcOwner" (23/0, proxy flags 125,
    /// "OMRCFORMWORKCUT") unless the kept class is still the one listed;
    /// another class under the name stops the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;
    void subViewportDraw(AcGiViewportDraw* viewportDraw) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    Adesk::Int32 capabilityA(void* argument) override;
    Adesk::Int32 capabilityB(void* argument) override;
    /// Nothing to do.
    void relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) override;
    /// A placement's erasure removes it from the list and its unerasure puts
    /// it back when it is absent; a bar definition's is passed on to every
    /// placement of the list that opens for write. The cut upgrades itself
    /// to write first and does nothing when it cannot.
    void relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) override;

    /// The formwork the cut belongs to.
    AcDbObjectId formworkId() const;
    /// Asks for write access.
    void setFormworkId(AcDbObjectId id);
    /// The number of placement ids the cut holds.
    int barReferenceCount() const;
    /// The placement id at `index` (possibly null); nothing outside the list.
    void barReferenceAt(int index, AcDbObjectId* id) const;
    /// A copy of the cut's placement ids.
    void getBarReferences(AcDbObjectIdArray* ids) const;
    /// Appends, in the cut's order, every placement of the cut that opens
    /// for read and draws `definitionId`; the others are passed over.
    void getBarReferencesOfDefinition(AcDbObjectId definitionId, AcDbObjectIdArray* ids) const;

    /// Lists a placement in the cut: its id appended, its visibility made
    /// the cut's when the cut is invisible, and its id queued for the cut's
    /// notification. The entity is closed for the queueing and reopened in
    /// its former mode. eInvalidInput for a null entity.
    Acad::ErrorStatus appendBarReference(AcDbEntity* entity);
    /// Adds a new placement to model space and lists it, as
    /// appendBarReference does; the entity is left closed and its id given.
    /// eInvalidInput for a null entity, eNullObjectId when the cut has no id,
    /// or the status of adding it to model space.
    Acad::ErrorStatus addNewBarReference(AcDbEntity* entity, AcDbObjectId* id);
    /// The placement ids queued for the cut's notification, in order.
    const AcDbObjectIdArray& queuedBarReferences() const { return queuedNotices; }

    /// The cut's reference point and axes (in memory until the cut's record
    /// exists).
    void getCoordSystem(AcGePoint3d* point, AcGeVector3d* xAxis, AcGeVector3d* yAxis,
                        AcGeVector3d* zAxis) const;
    void setCoordSystem(const AcGePoint3d& point, const AcGeVector3d& xAxis,
                        const AcGeVector3d& yAxis, const AcGeVector3d& zAxis);

    // What the cut's last change was, for its placements to follow. Until
    // the cut holds outline pieces it reports no change and no pieces.

    /// The bits of the last change (kTransformed ... kOtherChange).
    virtual Adesk::Int32 changeFlags() const;
    /// The matrix of the last transform.
    virtual void lastTransform(AcGeMatrix3d* xform) const;
    /// The number of outline pieces.
    virtual int entityCount() const;
    /// Outline piece `index`; it stays owned by the cut, the caller only
    /// reads it.
    virtual AcDbEntity* entityAt(int index) const;

    /// The placements lying in the cut.
    AcDbObjectIdArray barReferences{0, 8};
    /// The cut's name (in memory until the cut's record exists).
    std::wstring name;

protected:
    Acad::ErrorStatus subClose() override;
    Acad::ErrorStatus subErase(Adesk::Boolean erasing) override;

private:
    /// The queueing half of the two list operations.
    void queueNotice(AcDbEntity* entity);

    AcDbObjectId formwork;
    AcDbObjectIdArray queuedNotices{0, 8};
    AcGePoint3d coordOrigin;
    AcGeVector3d coordXAxis = AcGeVector3d::kXAxis;
    AcGeVector3d coordYAxis = AcGeVector3d::kYAxis;
    AcGeVector3d coordZAxis = AcGeVector3d::kZAxis;
};

/// For each formwork cut of `cutIds` that opens, in order, the placements of
/// `definitionId` it holds are moved to the end of `targetIds`: an id held
/// already is taken out first, so every id is listed once, in the order met
/// last.
void collectLinkedIds(AcDbObjectId definitionId, const AcDbObjectIdArray& cutIds,
                      AcDbObjectIdArray* targetIds);
