// The cut view's class, its bar cut list and its base-level filing.
#include "cutview/Miradex.h"

#include "core/ClassRegistration.h"
#include "cuts/OmRcBarCut.h"
#include "formwork/OmRcFormworkCut2d.h"

OMRC_DEFINE_MEMBERS(Miradex)
// Proxy flags 0x7D: a proxy may be erased and change colour, layer,
// linetype, linetype scale and visibility, but not be transformed or cloned.
OMRC_DEFINE_REGISTRATION(Miradex, L"OmRcEntity", 23, 5, 0x7D, createObject, L"MIRADEX", L"Miradex")

AcRxObject* Miradex::createObject() {
    return new Miradex();
}

Adesk::Boolean Miradex::subWorldDraw(AcGiWorldDraw*) {
    return Adesk::kTrue;
}

void Miradex::subViewportDraw(AcGiViewportDraw*) {}

Acad::ErrorStatus Miradex::dwgInFields(AcDbDwgFiler* filer) {
    return OmRcEntity::dwgInFields(filer);
}

Acad::ErrorStatus Miradex::dwgOutFields(AcDbDwgFiler* filer) const {
    return OmRcEntity::dwgOutFields(filer);
}

Acad::ErrorStatus Miradex::dxfInFields(AcDbDxfFiler* filer) {
    return OmRcEntity::dxfInFields(filer);
}

Acad::ErrorStatus Miradex::dxfOutFields(AcDbDxfFiler* filer) const {
    return OmRcEntity::dxfOutFields(filer);
}

Adesk::Int32 Miradex::capabilityA(void*) {
    return 1;
}

Adesk::Int32 Miradex::capabilityB(void*) {
    return 1;
}

void Miradex::relatedObjectModified(const AcDbObject*, AcDbVoidPtrArray*) {}

namespace {

/// Drops the first listing of `id`, or appends it unless listed.
void keepListed(AcDbObjectIdArray& ids, AcDbObjectId id, bool erasing) {
    if (erasing)
        ids.remove(id);
    else if (!ids.contains(id))
        ids.append(id);
}

} // namespace

void Miradex::relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) {
    if (source == nullptr)
        return;
    AcDbObjectIdArray* ids = nullptr;
    if (OmRcBarCut::cast(source) != nullptr)
        ids = &barCutIds;
    else if (OmRcFormworkCut2d::cast(source) != nullptr)
        ids = &cut2dIds;
    if (ids == nullptr)
        return;
    assertWriteEnabled();
    keepListed(*ids, source->objectId(), erasing != 0);
}

Acad::ErrorStatus Miradex::getFormworkId(AcDbObjectId* viewFormworkId) {
    assertReadEnabled();
    *viewFormworkId = formworkId;
    return Acad::eOk;
}

void Miradex::getBarCutIds(AcDbObjectIdArray* ids) const {
    assertReadEnabled();
    *ids = barCutIds;
}

Acad::ErrorStatus Miradex::subClose() {
    return AcDbEntity::subClose();
}

Acad::ErrorStatus Miradex::subErase(Adesk::Boolean erasing) {
    return AcDbEntity::subErase(erasing);
}
