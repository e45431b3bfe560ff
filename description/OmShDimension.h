// The dimension class of another product module, which can own a cut
// summary; the system only looks it up by name.
#pragma once

#include "core/HostEntityDefaults.h"
#include "core/OmShEntity.h"

#include "host/rx/AcRxClass.h"

/// The project's stand-in of the product's dimension: an entity class that
/// draws nothing and files only its base levels. The system finds it by name
/// for kind tests; only the stand-in description module registers it.
class OmShDimension : public HostEntityDefaults<OmShEntity> {
    ACRX_DECLARE_MEMBERS(OmShDimension);

    OmShDimension() = default;
    ~OmShDimension() override = default;

    /// Registers the class below "OmShEntity" ("OMSHDIMENSION").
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
    void relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) override;
    void relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) override;
};
