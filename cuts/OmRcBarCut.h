// The bar cut: one bar of a placement as a cut view's section shows it.
#pragma once

#include "core/HostEntityDefaults.h"
#include "core/OmRcEntity.h"

#include "host/db/AcDbObjectId.h"
#include "host/rx/AcRxClass.h"

/// So far what the bar definitions ask of a bar cut: its class, the
/// placement it was made from, the definition of that placement and the
/// formwork cut it is shown through, which a change of the definition
/// names. The cut view that makes it and the placement both keep its id.
///
/// TODO: the cut's geometry, drawing and own record are not built yet; it
/// files only its base level. Nothing makes bar cuts until the cut views
/// regenerate, so no saved drawing holds one whose data would be lost.
class OmRcBarCut : public HostEntityDefaults<OmRcEntity> {
    ACRX_DECLARE_MEMBERS(OmRcBarCut);

    OmRcBarCut() = default;
    ~OmRcBarCut() override = default;

    /// Registers the class below "OmRcEntity" (23/5, proxy flags 125,
    /// "OMRCBARCUT") unless the kept class is still the one listed; another
    /// class under the name stops the host ("Class mismatch").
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
    /// A changed bar definition as `source`, with a list whose first entry
    /// is an open formwork cut: the cut takes that formwork cut when it has
    /// no valid one of its own, and rebuilds its image from the definition,
    /// whose id it keeps. A null source asks it to recompute its geometry.
    /// Other sources and lists change nothing. The cut must be open for
    /// write.
    void relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) override;
    /// Nothing yet: the cut keeps no links that an erase would break.
    void relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) override;

    /// The definition of the cut's placement, refreshed from the placement
    /// when it opens (the stored one otherwise). The refresh is a cached
    /// value, not an edit: it is written without asking for write access, so
    /// a cut open for read answers too.
    AcDbObjectId barDefinitionId();
    /// The placement the cut was made from.
    AcDbObjectId getPlacementId() const;
    /// Points the cut at `placementId`; asks for write access.
    void setBarReferenceId(AcDbObjectId placementId);
    /// The formwork cut whose section the cut shows; null until a change of
    /// its definition names one. Kept in memory only, like the image built
    /// from it, until the cut's own record exists.
    AcDbObjectId formworkCutId() const;

protected:
    Acad::ErrorStatus subClose() override;
    Acad::ErrorStatus subErase(Adesk::Boolean erasing) override;

private:
    AcDbObjectId definitionId;
    AcDbObjectId placementId;
    AcDbObjectId formworkCut;
};
