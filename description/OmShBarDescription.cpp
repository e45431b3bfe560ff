// The bar description's class, so far its name and its base-level filing.
#include "description/OmShBarDescription.h"

#include "core/ClassRegistration.h"

OMRC_DEFINE_MEMBERS(OmShBarDescription)
OMRC_DEFINE_REGISTRATION(OmShBarDescription, L"OmShEntity", 23, 0, 125, createObject,
                         L"OMSHBARDESCRIPTION", L"OmShBarDescription")

AcRxObject* OmShBarDescription::createObject() {
    return new OmShBarDescription();
}

Adesk::Boolean OmShBarDescription::subWorldDraw(AcGiWorldDraw*) {
    return Adesk::kTrue;
}

void OmShBarDescription::subViewportDraw(AcGiViewportDraw*) {}

Acad::ErrorStatus OmShBarDescription::dwgInFields(AcDbDwgFiler* filer) {
    return OmShEntity::dwgInFields(filer);
}

Acad::ErrorStatus OmShBarDescription::dwgOutFields(AcDbDwgFiler* filer) const {
    return OmShEntity::dwgOutFields(filer);
}

Acad::ErrorStatus OmShBarDescription::dxfInFields(AcDbDxfFiler* filer) {
    return OmShEntity::dxfInFields(filer);
}

Acad::ErrorStatus OmShBarDescription::dxfOutFields(AcDbDxfFiler* filer) const {
    return OmShEntity::dxfOutFields(filer);
}

Adesk::Int32 OmShBarDescription::capabilityA(void*) {
    return 1;
}

Adesk::Int32 OmShBarDescription::capabilityB(void*) {
    return 1;
}

void OmShBarDescription::relatedObjectModified(const AcDbObject*, AcDbVoidPtrArray*) {}

void OmShBarDescription::barCutChanged(const OmRcBarCut*) {}

void OmShBarDescription::relatedObjectErased(const AcDbObject*, Adesk::Boolean) {}
