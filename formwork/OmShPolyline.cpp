// The shared polyline's class, its DWG fields, and the conversion of a host
// polyline into one.
#include "formwork/OmShPolyline.h"

#include "core/ClassRegistration.h"
#include "core/MyAcDbDeepCloneFiler.h"

#include "host/db/AcDbDwgFiler.h"

#include <memory>

OMRC_DEFINE_MEMBERS(OmShPolyline)
OMRC_DEFINE_REGISTRATION(OmShPolyline, L"AcDbPolyline", 1, 0, 125, createObject, L"OMSHPOLYLINE",
                         L"OmShPolyline")

OmShPolyline::OmShPolyline(bool skipNextRead) : skipNextRead(skipNextRead) {}

AcRxObject* OmShPolyline::createObject() {
    return new OmShPolyline();
}

Acad::ErrorStatus OmShPolyline::dwgInFields(AcDbDwgFiler* filer) {
    if (Acad::ErrorStatus es = AcDbPolyline::dwgInFields(filer); es != Acad::eOk)
        return es;
    if (skipNextRead)
        skipNextRead = false;
    else if (filer->filerType() != AcDb::kFileFiler)
        filer->readInt32(&baseGripCount);
    return filer->filerStatus();
}

Acad::ErrorStatus OmShPolyline::dwgOutFields(AcDbDwgFiler* filer) const {
    if (Acad::ErrorStatus es = AcDbPolyline::dwgOutFields(filer); es != Acad::eOk)
        return es;
    if (filer->filerType() != AcDb::kFileFiler)
        filer->writeInt32(baseGripCount);
    return filer->filerStatus();
}

Acad::ErrorStatus convertToShPolyline(const AcDbPolyline* polyline, OmShPolyline** shared) {
    if (polyline == nullptr)
        return Acad::eProductRefused;
    auto converted = std::make_unique<OmShPolyline>(true);
    MyAcDbDeepCloneFiler filer(AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent);
    polyline->dwgOut(&filer);
    filer.seek(0, AcDb::kSeekFromStart);
    const Acad::ErrorStatus es = converted->dwgIn(&filer);
    *shared = es == Acad::eOk ? converted.release() : nullptr;
    return es;
}
