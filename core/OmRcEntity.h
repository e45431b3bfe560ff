// The base of the concrete-detailing entities.
#pragma once

#include "core/OmVxEntity.h"

/// The direct base of the detailing entities (placements, rows, cuts, cut
/// views, formworks, summaries). It holds no data; below OmVxEntity's header
/// words it adds its own level's two, and every subclass must handle its own
/// close and erase besides the host operations OmVxEntity leaves pure. Its two
/// own virtual operations follow OmVxEntity's.
class OmRcEntity : public OmVxEntity {
    ACRX_DECLARE_MEMBERS(OmRcEntity);

    OmRcEntity() = default;
    ~OmRcEntity() override = default;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override = 0;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override = 0;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override = 0;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override = 0;

    // Own virtual operations, in slot order after OmVxEntity's.

    /// The formwork the entity belongs to. By default none: sets the null id
    /// and answers eOk.
    virtual Acad::ErrorStatus getFormworkId(AcDbObjectId* formworkId);
    /// Appends the ids of the cut views the entity belongs to; by default none.
    virtual void getCutViewIds(AcDbObjectIdArray* cutViewIds);

protected:
    Acad::ErrorStatus subClose() override = 0;
    Acad::ErrorStatus subErase(Adesk::Boolean erasing) override = 0;
};
