// Proxies of entities: the common part of an object, then the kept data,
// which holds the entity's own properties as they were saved.
#include "host/db/AcDbProxyEntity.h"

#include "host/rx/AcRxClass.h"

namespace {

AcRxObject* makeProxyEntity() {
    return new AcDbProxyEntity();
}

} // namespace

ACRX_DEFINE_HOST_MEMBERS(AcDbProxyEntity, AcDbEntity, L"ACAD_PROXY_ENTITY", &makeProxyEntity);

Adesk::Boolean AcDbProxyEntity::subWorldDraw(AcGiWorldDraw*) {
    return Adesk::kTrue;
}

Acad::ErrorStatus AcDbProxyEntity::dwgOutFields(AcDbDwgFiler* filer) const {
    return content.dwgOutFields(*this, filer);
}
Acad::ErrorStatus AcDbProxyEntity::dwgInFields(AcDbDwgFiler* filer) {
    return content.dwgInFields(*this, filer);
}
Acad::ErrorStatus AcDbProxyEntity::dxfOutFields(AcDbDxfFiler* filer) const {
    return content.dxfOutFields(*this, filer);
}
Acad::ErrorStatus AcDbProxyEntity::dxfInFields(AcDbDxfFiler* filer) {
    return content.dxfInFields(*this, filer);
}
