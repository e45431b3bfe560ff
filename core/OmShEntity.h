// The base of the shared drawing entities.
#pragma once

#include "core/OmVxEntity.h"

/// The direct base of the drawing entities shared between the product's
/// modules (descriptions and the other shared drawing pieces). It holds no
/// data and adds no operations; below OmVxEntity's header words it adds its
/// own level's two.
class OmShEntity : public OmVxEntity {
    ACRX_DECLARE_MEMBERS(OmShEntity);

    OmShEntity() = default;
    ~OmShEntity() override = default;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override = 0;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override = 0;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override = 0;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override = 0;
};
