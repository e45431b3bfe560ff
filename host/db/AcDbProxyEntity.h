// The host's proxy for an entity whose class was not registered, or could not
// make objects, when its drawing was read. Callers can rely on: isAProxy()
// answers true; it stays in its block and draws nothing; its data, including
// the entity properties saved with it, is kept as read and written back
// unchanged, so its own layer, colour and linetype read as the defaults.
#pragma once

#include "host/db/AcDbEntity.h"
#include "host/db/ProxyContent.h"

class AcDbProxyEntity : public AcDbEntity {
    ACRX_DECLARE_MEMBERS(AcDbProxyEntity);

    AcDbProxyEntity() = default;

    bool isAProxy() const override { return true; }

    /// The class the entity was saved with.
    const ACHAR* originalClassName() const { return content.savedClass.name.c_str(); }
    const ACHAR* originalDxfName() const { return content.savedClass.dxfName.c_str(); }
    const ACHAR* applicationDescription() const { return content.savedClass.appName.c_str(); }
    int proxyFlags() const { return content.savedClass.proxyFlags; }

    /// Draws nothing, in every view.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;

    /// The entity's properties are part of the kept data, so only the
    /// common part of every object is filed as the proxy's own.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

private:
    friend class ProxyContent;
    ProxyContent content;
};
