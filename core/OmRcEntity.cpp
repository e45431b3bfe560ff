// The detailing entities' base: class lookup, defaults and the base level's
// filing.
#include "core/OmRcEntity.h"

#include "core/RegisteredClass.h"
#include "core/SavingHeader.h"
#include "host/db/AcDbDwgFiler.h"

namespace {

// Files a class level that holds no data of its own. The DWG pair goes through the base-level
// helpers with OmVxEntity as the next level up, while the DXF pair passes straight to OmVxEntity,
// so nothing of this level appears in DXF.
constexpr Adesk::UInt32 kLevelVersion = 1;

} // namespace

OMRC_DEFINE_MEMBERS(OmRcEntity)

Acad::ErrorStatus OmRcEntity::getFormworkId(AcDbObjectId* formworkId) {
    formworkId->setNull();
    return Acad::eOk;
}

void OmRcEntity::getCutViewIds(AcDbObjectIdArray*) {}

Acad::ErrorStatus OmRcEntity::dwgOutFields(AcDbDwgFiler* filer) const {
    return dwgOutBaseLevel<OmVxEntity>(this, filer, kLevelVersion);
}

Acad::ErrorStatus OmRcEntity::dwgInFields(AcDbDwgFiler* filer) {
    // An id-translation pass is let through without write access; the DXF reader below makes no
    // such exception.
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    return dwgInBaseLevel<OmVxEntity>(this, filer);
}

Acad::ErrorStatus OmRcEntity::dxfOutFields(AcDbDxfFiler* filer) const {
    return OmVxEntity::dxfOutFields(filer);
}

Acad::ErrorStatus OmRcEntity::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    return OmVxEntity::dxfInFields(filer);
}
