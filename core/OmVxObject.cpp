// The non-entity root: class lookup, defaults and the base level's filing.
#include "core/OmVxObject.h"

#include "core/OmVxEntity.h"
#include "core/RegisteredClass.h"
#include "core/SavingHeader.h"
#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"

namespace {

constexpr Adesk::UInt32 kLevelVersion = 0;

} // namespace

OMRC_DEFINE_MEMBERS(OmVxObject)

Adesk::Int32 OmVxObject::capabilityC(void*, void*) {
    return 1;
}

Acad::ErrorStatus OmVxObject::dwgOutFields(AcDbDwgFiler* filer) const {
    // The version is given on writing only; dwgInFields passes none to its base-level call.
    return dwgOutBaseLevel<AcDbObject>(this, filer, kLevelVersion);
}

Acad::ErrorStatus OmVxObject::dwgInFields(AcDbDwgFiler* filer) {
    // Every filer except the id translation one must find the object open for writing. The check
    // comes before the first read, so no field changes ahead of it.
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    return dwgInBaseLevel<AcDbObject>(this, filer);
}

Acad::ErrorStatus OmVxObject::dxfOutFields(AcDbDxfFiler* filer) const {
    // DXF gets nothing from this level: the call goes straight to the host's base, so the header
    // words exist in the DWG stream only.
    return AcDbObject::dxfOutFields(filer);
}

Acad::ErrorStatus OmVxObject::dxfInFields(AcDbDxfFiler* filer) {
    return AcDbObject::dxfInFields(filer);
}

Acad::ErrorStatus OmVxObject::dwgOutIdArray(const AcDbObjectIdArray* ids, AcDbDwgFiler* filer,
                                            int kind) {
    // The four id array operations forward to OmVxEntity, so entities and non-entities share one
    // stored form, and a change there alters the files of both.
    return OmVxEntity::dwgOutIdArray(ids, filer, kind);
}

Acad::ErrorStatus OmVxObject::dwgInIdArray(AcDbObjectIdArray** ids, AcDbDwgFiler* filer, int kind) {
    return OmVxEntity::dwgInIdArray(ids, filer, kind);
}

Acad::ErrorStatus OmVxObject::dxfOutIdArray(const AcDbObjectIdArray* ids, AcDbDxfFiler* filer,
                                            int kind) {
    return OmVxEntity::dxfOutIdArray(ids, filer, kind);
}

Acad::ErrorStatus OmVxObject::dxfInIdArray(AcDbObjectIdArray** ids, AcDbDxfFiler* filer, int kind) {
    return OmVxEntity::dxfInIdArray(ids, filer, kind);
}
