// The bar row dimension: a dimension that groups several bar cuts.
#pragma once

#include "core/HostEntityDefaults.h"
#include "core/OmShEntity.h"

#include "host/db/AcDbObjectId.h"
#include "host/rx/AcArray.h"
#include "host/rx/AcRxClass.h"

/// The product's row dimension, as far as this system relies on it: its
/// class name, the bar cuts it groups with a shown flag for each, whether
/// it shows them all, a second id list, and the notice of a changed bar cut.
/// Its drawing and its own work belong to another module of the product;
/// here it draws nothing, files its lists and records the changes it is
/// told of.
class OmShBarRowDimension : public HostEntityDefaults<OmShEntity> {
    ACRX_DECLARE_MEMBERS(OmShBarRowDimension);

    OmShBarRowDimension() = default;
    ~OmShBarRowDimension() override = default;

    /// Registers the class below "OmShEntity" ("OMSHBARROWDIMENSION") unless
    /// the kept class is still the one listed.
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
    /// Records the changed object's id in `notifiedBy`.
    void relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) override;
    void relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) override;

    void getBarCutIds(AcDbObjectIdArray* ids) const;
    void getSecondIdList(AcDbObjectIdArray* ids) const;
    /// Parallel to the bar cut ids: 0 at k hides bar cut k.
    void getCutShownFlags(AcArray<Adesk::Int32>* flags) const;
    /// True: the shown flags are not consulted.
    bool showsAllCuts() const;
    /// Asks for write access and replaces the bar cut list.
    void setBarCutIds(AcDbObjectIdArray ids);

    AcDbObjectIdArray barCutIds;
    AcArray<Adesk::Int32> cutShownFlags;
    bool allCutsShown = true;
    AcDbObjectIdArray secondIds;
    /// The objects whose changes the dimension was told of, in order; not
    /// filed.
    AcDbObjectIdArray notifiedBy;
};
