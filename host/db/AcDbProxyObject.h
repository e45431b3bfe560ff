// The host's proxy for an object whose class was not registered, or could not
// make objects, when its drawing was read. Callers can rely on: isAProxy()
// answers true; the proxy keeps the object's data and the class it was saved
// with, and a save writes both back unchanged; it draws nothing.
#pragma once

#include "host/db/AcDbObject.h"
#include "host/db/ProxyContent.h"

class AcDbProxyObject : public AcDbObject {
    ACRX_DECLARE_MEMBERS(AcDbProxyObject);

    AcDbProxyObject() = default;

    bool isAProxy() const override { return true; }

    /// The class the object was saved with.
    const ACHAR* originalClassName() const { return content.savedClass.name.c_str(); }
    const ACHAR* originalDxfName() const { return content.savedClass.dxfName.c_str(); }
    const ACHAR* applicationDescription() const { return content.savedClass.appName.c_str(); }
    int proxyFlags() const { return content.savedClass.proxyFlags; }

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

private:
    friend class ProxyContent;
    ProxyContent content;
};
