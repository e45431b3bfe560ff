// The detailing objects' base: class lookup and the base level's filing.
#include "core/OmRcObject.h"

#include "core/RegisteredClass.h"
#include "core/SavingHeader.h"
#include "host/db/AcDbDwgFiler.h"

namespace {

constexpr Adesk::UInt32 kLevelVersion = 1;

} // namespace

OMRC_DEFINE_MEMBERS(OmRcObject)

Acad::ErrorStatus OmRcObject::dwgOutFields(AcDbDwgFiler* filer) const {
    return dwgOutBaseLevel<OmVxObject>(this, filer, kLevelVersion);
}

Acad::ErrorStatus OmRcObject::dwgInFields(AcDbDwgFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    return dwgInBaseLevel<OmVxObject>(this, filer);
}

// The DXF form adds nothing to the host object's groups.
Acad::ErrorStatus OmRcObject::dxfOutFields(AcDbDxfFiler* filer) const {
    return AcDbObject::dxfOutFields(filer);
}

Acad::ErrorStatus OmRcObject::dxfInFields(AcDbDxfFiler* filer) {
    return AcDbObject::dxfInFields(filer);
}
