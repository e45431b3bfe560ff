// The section mark's class, registration and the members the cut view calls.
#include "cutview/MiradexMark.h"

#include "core/BoundedText.h"
#include "core/ClassRegistration.h"

OMRC_DEFINE_MEMBERS(MiradexMark)
// Proxy flags 0x7D: a proxy may be erased and change colour, layer,
// linetype, linetype scale and visibility, but not be transformed or cloned.
OMRC_DEFINE_REGISTRATION(MiradexMark, L"OmRcEntity", 23, 1, 0x7D, createObject, L"MIRADEXMARK",
                         L"MiradexMark")

AcRxObject* MiradexMark::createObject() {
    return new MiradexMark();
}

Adesk::Boolean MiradexMark::subWorldDraw(AcGiWorldDraw*) {
    return Adesk::kFalse;
}

void MiradexMark::subViewportDraw(AcGiViewportDraw*) {}

Acad::ErrorStatus MiradexMark::dwgInFields(AcDbDwgFiler* filer) {
    return OmRcEntity::dwgInFields(filer);
}

Acad::ErrorStatus MiradexMark::dwgOutFields(AcDbDwgFiler* filer) const {
    return OmRcEntity::dwgOutFields(filer);
}

Acad::ErrorStatus MiradexMark::dxfInFields(AcDbDxfFiler* filer) {
    return OmRcEntity::dxfInFields(filer);
}

Acad::ErrorStatus MiradexMark::dxfOutFields(AcDbDxfFiler* filer) const {
    return OmRcEntity::dxfOutFields(filer);
}

Adesk::Int32 MiradexMark::capabilityA(void*) {
    return 1;
}

Adesk::Int32 MiradexMark::capabilityB(void*) {
    return 1;
}

void MiradexMark::relatedObjectModified(const AcDbObject*, AcDbVoidPtrArray*) {}

void MiradexMark::relatedObjectErased(const AcDbObject*, Adesk::Boolean) {}

Acad::ErrorStatus MiradexMark::transformGeometry(const AcGeMatrix3d&, bool) {
    return Acad::eOk;
}

void MiradexMark::applySettings(const CutViewSettings*) {}

void MiradexMark::setSectionName(const ACHAR* text) {
    copyBounded(text == nullptr ? std::wstring_view() : std::wstring_view(text), labelText);
}

bool MiradexMark::getDisplayFlags(bool* endMarksShownOut, bool* labelsShownOut) const {
    if (endMarksShownOut != nullptr)
        *endMarksShownOut = endMarksShown;
    if (labelsShownOut != nullptr)
        *labelsShownOut = labelsShown;
    return shown;
}

Acad::ErrorStatus MiradexMark::subClose() {
    return AcDbEntity::subClose();
}

Acad::ErrorStatus MiradexMark::subErase(Adesk::Boolean erasing) {
    return AcDbEntity::subErase(erasing);
}

void MiradexMark::setDisplayFlags(bool shownValue, bool endMarksShownValue, bool labelsShownValue) {
    shown = shownValue;
    endMarksShown = endMarksShownValue;
    labelsShown = labelsShownValue;
}
