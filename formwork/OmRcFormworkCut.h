// The formwork cut: a planar section of a formwork that owns the bar
// placements lying in it.
#pragma once

#include "core/HostEntityDefaults.h"
#include "core/OmRcEntity.h"

#include "host/db/AcDbObjectId.h"
#include "host/rx/AcRxClass.h"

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

    /// The placements lying in the cut.
    AcDbObjectIdArray barReferences{0, 8};

protected:
    Acad::ErrorStatus subClose() override;
    Acad::ErrorStatus subErase(Adesk::Boolean erasing) override;

private:
    AcDbObjectId formwork;
};

/// For each formwork cut of `cutIds` that opens, in order, the placements of
/// `definitionId` it holds are moved to the end of `targetIds`: an id held
/// already is taken out first, so every id is listed once, in the order met
/// last.
void collectLinkedIds(AcDbObjectId definitionId, const AcDbObjectIdArray& cutIds,
                      AcDbObjectIdArray* targetIds);
