// Proxies of objects: the common part of an object, then the kept data.
#include "host/db/AcDbProxyObject.h"

#include "host/rx/AcRxClass.h"

namespace {

AcRxObject* makeProxyObject() {
    return new AcDbProxyObject();
}

} // namespace

ACRX_DEFINE_HOST_MEMBERS(AcDbProxyObject, AcDbObject, L"ACAD_PROXY_OBJECT", &makeProxyObject);

Acad::ErrorStatus AcDbProxyObject::dwgOutFields(AcDbDwgFiler* filer) const {
    // The base class's dwgOutFields is not called here: content receives the proxy as an argument
    // and files the common part of the object before the kept data, so a base call as well would
    // file that part twice.
    return content.dwgOutFields(*this, filer);
}
Acad::ErrorStatus AcDbProxyObject::dwgInFields(AcDbDwgFiler* filer) {
    return content.dwgInFields(*this, filer);
}
Acad::ErrorStatus AcDbProxyObject::dxfOutFields(AcDbDxfFiler* filer) const {
    return content.dxfOutFields(*this, filer);
}
Acad::ErrorStatus AcDbProxyObject::dxfInFields(AcDbDxfFiler* filer) {
    return content.dxfInFields(*this, filer);
}
