// The detailing objects' base: class lookup and the base level's filing.
#include "core/OmRcObject.h"

#include "core/RegisteredClass.h"
#include "core/SavingHeader.h"
#include "host/db/AcDbDwgFiler.h"

namespace {

constexpr Adesk::UInt32 kLevelVersion = 1;

}  // namespace

OMRC_DEFINE_MEMBERS(OmRcObject)

Acad::ErrorStatus OmRcObject::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = OmVxObject::dwgOutFields(filer); es != Acad::eOk)
        return es;
    return dwgOutSavingHeader(filer, kLevelVersion);
}

Acad::ErrorStatus OmRcObject::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = OmVxObject::dwgInFields(filer); es != Acad::eOk)
        return es;
    dwgInSavingHeader(filer);
    return filer->filerStatus();
}

// The DXF form adds nothing to the host object's groups.
Acad::ErrorStatus OmRcObject::dxfOutFields(AcDbDxfFiler* filer) const { return AcDbObject::dxfOutFields(filer); }

Acad::ErrorStatus OmRcObject::dxfInFields(AcDbDxfFiler* filer) { return AcDbObject::dxfInFields(filer); }
