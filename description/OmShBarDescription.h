// The bar description: an entity whose reference lines run to the bar cuts
// it describes.
#pragma once

#include "core/HostEntityDefaults.h"
#include "core/OmShEntity.h"

#include "host/rx/AcRxClass.h"

class OmRcBarCut;

/// So far the class a bar cut recognises by its name and tells of its
/// changes. The description's text, reference lines, drawing, filing and
/// its answers to changes come with the description subsystem; until then
/// it files only its base level and follows nothing.
class OmShBarDescription : public HostEntityDefaults<OmShEntity> {
    ACRX_DECLARE_MEMBERS(OmShBarDescription);

    OmShBarDescription() = default;
    ~OmShBarDescription() override = default;

    /// Registers the class below "OmShEntity" ("OMSHBARDESCRIPTION") unless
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
    /// Following a changed bar cut, row dimension or summary comes with the
    /// description subsystem; nothing happens yet.
    void relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) override;
    void relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) override;

    /// A linked bar cut (open for read) changed in the command that ended.
    /// Revising the reference lines comes with the description subsystem;
    /// nothing happens yet.
    void barCutChanged(const OmRcBarCut* barCut);
};
