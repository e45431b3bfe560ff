// The base of the concrete-detailing objects that are not entities.
#pragma once

#include "core/OmVxObject.h"

/// The direct base of the system's non-entity classes (bar definitions, item
/// registers, VxStringArray). It holds no data and adds no operations; below
/// OmVxObject's header words it adds its own level's two.
class OmRcObject : public OmVxObject {
    ACRX_DECLARE_MEMBERS(OmRcObject);

    OmRcObject() = default;
    ~OmRcObject() override = default;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override = 0;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override = 0;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override = 0;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override = 0;
};
