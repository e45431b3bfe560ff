// The bar cut's class, its links and its base-level filing.
#include "cuts/OmRcBarCut.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/placement/OmRcBarReference.h"
#include "core/ClassRegistration.h"
#include "formwork/OmRcFormworkCut.h"

OMRC_DEFINE_MEMBERS(OmRcBarCut)
OMRC_DEFINE_REGISTRATION(OmRcBarCut, L"OmRcEntity", 23, 5, 125, createObject, L"OMRCBARCUT",
                         L"OmRcBarCut")

AcRxObject* OmRcBarCut::createObject() {
    return new OmRcBarCut();
}

Adesk::Boolean OmRcBarCut::subWorldDraw(AcGiWorldDraw*) {
    return Adesk::kTrue;
}

void OmRcBarCut::subViewportDraw(AcGiViewportDraw*) {}

Acad::ErrorStatus OmRcBarCut::dwgInFields(AcDbDwgFiler* filer) {
    return OmRcEntity::dwgInFields(filer);
}

Acad::ErrorStatus OmRcBarCut::dwgOutFields(AcDbDwgFiler* filer) const {
    return OmRcEntity::dwgOutFields(filer);
}

Acad::ErrorStatus OmRcBarCut::dxfInFields(AcDbDxfFiler* filer) {
    return OmRcEntity::dxfInFields(filer);
}

Acad::ErrorStatus OmRcBarCut::dxfOutFields(AcDbDxfFiler* filer) const {
    return OmRcEntity::dxfOutFields(filer);
}

Adesk::Int32 OmRcBarCut::capabilityA(void*) {
    return 1;
}

Adesk::Int32 OmRcBarCut::capabilityB(void*) {
    return 1;
}

void OmRcBarCut::relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) {
    assertWriteEnabled();
    // TODO: a null source recomputes the geometry, a changed definition
    // rebuilds the image, once the cut has either.
    const OmRcBarDefinition* definition = OmRcBarDefinition::cast(source);
    if (definition == nullptr || changes == nullptr || changes->isEmpty())
        return;
    const OmRcFormworkCut* owner =
        OmRcFormworkCut::cast(static_cast<const AcDbObject*>(changes->at(0)));
    if (owner == nullptr)
        return;
    if (!formworkCut.isValid())
        formworkCut = owner->objectId();
    definitionId = definition->objectId();
}

void OmRcBarCut::relatedObjectErased(const AcDbObject*, Adesk::Boolean) {}

AcDbObjectId OmRcBarCut::barDefinitionId() {
    OmRcBarReference* placement = nullptr;
    if (acdbOpenObject(placement, placementId, AcDb::kForRead) == Acad::eOk) {
        definitionId = placement->getDefinitionId();
        placement->close();
    }
    return definitionId;
}

AcDbObjectId OmRcBarCut::formworkCutId() const {
    return formworkCut;
}

AcDbObjectId OmRcBarCut::getPlacementId() const {
    return placementId;
}

void OmRcBarCut::setBarReferenceId(AcDbObjectId id) {
    assertWriteEnabled();
    placementId = id;
}

Acad::ErrorStatus OmRcBarCut::subClose() {
    return AcDbEntity::subClose();
}

Acad::ErrorStatus OmRcBarCut::subErase(Adesk::Boolean erasing) {
    return AcDbEntity::subErase(erasing);
}
