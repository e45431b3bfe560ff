// Saving and loading of the data every database object has: its owner.
//
// The object-level entries (dwgOut, dxfOut and their readers) file the whole
// object through the virtual field functions, so a subclass only writes its
// own fields after calling its base.
#include "host/db/AcDbObject.h"

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/DirectDwgFiler.h"
#include "host/db/DrawingFileAccess.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/db/HostFiling.h"

Acad::ErrorStatus AcDbObject::dwgOut(AcDbDwgFiler* filer) const {
    if (Acad::ErrorStatus es = dwgOutFields(filer); es != Acad::eOk)
        return es;
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbObject::dwgIn(AcDbDwgFiler* filer) {
    if (Acad::ErrorStatus es = dwgInFields(filer); es != Acad::eOk)
        return es;
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbObject::dxfOut(AcDbDxfFiler* filer) const {
    if (Acad::ErrorStatus es = dxfOutFields(filer); es != Acad::eOk)
        return es;
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbObject::dxfIn(AcDbDxfFiler* filer) {
    if (Acad::ErrorStatus es = dxfInFields(filer); es != Acad::eOk)
        return es;
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbObject::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    return db::fileDwgFields(
        filer, [this](auto& out) { DrawingFileAccess::writeObjectFields(*this, out); });
}

Acad::ErrorStatus AcDbObject::dwgInFields(AcDbDwgFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    return db::fileDwgFields(filer,
                             [this](auto& in) { DrawingFileAccess::readObjectFields(*this, in); });
}

Acad::ErrorStatus AcDbObject::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    filer->writeHandle(AcDb::kDxfHandle, objectId().handle());
    filer->writeObjectId(AcDb::kDxfSoftPointerId, owner);
    return filer->filerStatus();
}

std::wstring AcDbObject::heldValueFault() const {
    return {};
}

Acad::ErrorStatus AcDbObject::dxfInFields(AcDbDxfFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    // The handle belongs to the object already and is skipped; the groups
    // stop at the first one that is not the handle or the owner.
    return db::readGroups(filer, [this](const resbuf& item) {
        if (item.restype == AcDb::kDxfHandle)
            return true;
        if (item.restype != AcDb::kDxfSoftPointerId)
            return false;
        acdbGetObjectId(owner, item.resval.rlname);
        return true;
    });
}

Acad::ErrorStatus AcDbObject::copyFrom(const AcRxObject* other) {
    const AcDbObject* source = AcDbObject::cast(other);
    if (source == nullptr || source->isA() != isA())
        return Acad::eNotThatKindOfClass;
    DwgMemoryFiler copy(source->database(), AcDb::kCopyFiler);
    if (Acad::ErrorStatus es = source->dwgOut(&copy); es != Acad::eOk)
        return es;
    copy.seek(0, AcDb::kSeekFromStart);
    return dwgIn(&copy);
}
