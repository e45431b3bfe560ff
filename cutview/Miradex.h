// The cut view: a drawing of the bar cuts of a formwork between two planes.
#pragma once

#include "core/HostEntityDefaults.h"
#include "core/OmRcEntity.h"

#include "host/db/AcDbObjectId.h"
#include "host/rx/AcRxClass.h"

/// So far what the utilities and the bar definitions ask of a cut view: its
/// class, the formwork it was made through and its bar cuts.
///
/// TODO: the view's regeneration, drawing, editing and own record are not
/// built yet; it files only its base level and answers the host's editing
/// operations as the host's base entity does. Nothing makes cut views until
/// the cut view commands exist, so no saved drawing holds one whose data
/// would be lost.
class Miradex : public HostEntityDefaults<OmRcEntity> {
    ACRX_DECLARE_MEMBERS(Miradex);

    Miradex() = default;
    ~Miradex() override = default;

    /// Registers the class below "OmRcEntity" (23/5, proxy flags 0x7D,
    /// "MIRADEX") unless the kept class is still the one listed; another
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
    void relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) override;
    /// An erased bar cut or 2D formwork image leaves its list (its first
    /// listing), an unerased one is appended unless listed; anything else
    /// changes nothing. The caller holds the view open for write.
    void relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) override;

    /// The formwork the view was made through (formworkId).
    Acad::ErrorStatus getFormworkId(AcDbObjectId* viewFormworkId) override;

    /// Copies the view's bar cut ids into `ids`.
    void getBarCutIds(AcDbObjectIdArray* ids) const;

    /// The formwork (element) the view was made through.
    AcDbObjectId formworkId;
    /// The bar cuts the view shows.
    AcDbObjectIdArray barCutIds{0, 8};
    /// The 2D formwork images the view shows.
    AcDbObjectIdArray cut2dIds{0, 8};

protected:
    Acad::ErrorStatus subClose() override;
    Acad::ErrorStatus subErase(Adesk::Boolean erasing) override;
};
