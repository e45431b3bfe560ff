// The stand-in dimension class: its name, registration and base filing.
#include "description/OmShDimension.h"

#include "core/ClassRegistration.h"

// The macros supply the runtime class and its registration under the parent named "OmShEntity",
// with createObject as the factory the host calls to make an empty instance.
OMRC_DEFINE_MEMBERS(OmShDimension)
OMRC_DEFINE_REGISTRATION(OmShDimension, L"OmShEntity", 23, 0, 125, createObject, L"OMSHDIMENSION",
                         L"OmShDimension")

AcRxObject* OmShDimension::createObject() {
    return new OmShDimension();
}

// Answering kTrue tells the host that the drawing is complete without a pass for each viewport.
Adesk::Boolean OmShDimension::subWorldDraw(AcGiWorldDraw*) {
    return Adesk::kTrue;
}

void OmShDimension::subViewportDraw(AcGiViewportDraw*) {}

// The four filing functions add no data of their own. A field added to one has to be matched in
// its counterpart, at the same place in the record.
Acad::ErrorStatus OmShDimension::dwgInFields(AcDbDwgFiler* filer) {
    return OmShEntity::dwgInFields(filer);
}

Acad::ErrorStatus OmShDimension::dwgOutFields(AcDbDwgFiler* filer) const {
    return OmShEntity::dwgOutFields(filer);
}

Acad::ErrorStatus OmShDimension::dxfInFields(AcDbDxfFiler* filer) {
    return OmShEntity::dxfInFields(filer);
}

Acad::ErrorStatus OmShDimension::dxfOutFields(AcDbDxfFiler* filer) const {
    return OmShEntity::dxfOutFields(filer);
}

Adesk::Int32 OmShDimension::capabilityA(void*) {
    return 1;
}

Adesk::Int32 OmShDimension::capabilityB(void*) {
    return 1;
}

void OmShDimension::relatedObjectModified(const AcDbObject*, AcDbVoidPtrArray*) {}

void OmShDimension::relatedObjectErased(const AcDbObject*, Adesk::Boolean) {}
