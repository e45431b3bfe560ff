// The shared drawing entities' base: class lookup and the base level's filing.
#include "core/OmShEntity.h"

#include "core/RegisteredClass.h"
#include "core/SavingHeader.h"
#include "host/db/AcDbDwgFiler.h"

namespace {

constexpr Adesk::UInt32 kLevelVersion = 0;

} // namespace

OMRC_DEFINE_MEMBERS(OmShEntity)

Acad::ErrorStatus OmShEntity::dwgOutFields(AcDbDwgFiler* filer) const {
    return dwgOutBaseLevel<OmVxEntity>(this, filer, kLevelVersion);
}

// Unlike the other entity levels, this one asserts write access for the
// id-translation filer too.
Acad::ErrorStatus OmShEntity::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    return dwgInBaseLevel<OmVxEntity>(this, filer);
}

Acad::ErrorStatus OmShEntity::dxfOutFields(AcDbDxfFiler* filer) const {
    return OmVxEntity::dxfOutFields(filer);
}

Acad::ErrorStatus OmShEntity::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    return OmVxEntity::dxfInFields(filer);
}
