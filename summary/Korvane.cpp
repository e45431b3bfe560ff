// The summary's class, its answer to its definition's changes and its
// base-level filing.
#include "summary/Korvane.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "core/ClassRegistration.h"

#include "host/ge/AcGeVector3d.h"

OMRC_DEFINE_MEMBERS(Korvane)
OMRC_DEFINE_REGISTRATION(Korvane, L"OmRcEntity", 23, 0, 1, createObject, L"KORVANE", L"Korvane")

namespace {

constexpr Adesk::Int32 kTransformed = 1;
constexpr Adesk::Int32 kShifted = 2;

} // namespace

AcRxObject* Korvane::createObject() {
    return new Korvane();
}

Adesk::Boolean Korvane::subWorldDraw(AcGiWorldDraw*) {
    return Adesk::kTrue;
}

void Korvane::subViewportDraw(AcGiViewportDraw*) {}

Acad::ErrorStatus Korvane::dwgInFields(AcDbDwgFiler* filer) {
    return OmRcEntity::dwgInFields(filer);
}

Acad::ErrorStatus Korvane::dwgOutFields(AcDbDwgFiler* filer) const {
    return OmRcEntity::dwgOutFields(filer);
}

Acad::ErrorStatus Korvane::dxfInFields(AcDbDxfFiler* filer) {
    return OmRcEntity::dxfInFields(filer);
}

Acad::ErrorStatus Korvane::dxfOutFields(AcDbDxfFiler* filer) const {
    return OmRcEntity::dxfOutFields(filer);
}

Adesk::Int32 Korvane::capabilityA(void*) {
    return 1;
}

Adesk::Int32 Korvane::capabilityB(void*) {
    return 1;
}

void Korvane::relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) {
    if (!isWriteEnabled() && upgradeOpen() != Acad::eOk)
        return;
    if (source != nullptr && !source->isKindOf(OmRcBarDefinition::desc()))
        return;
    if (changes == nullptr || changes->length() < 2 || (*changes)[0] == nullptr)
        return;
    const Adesk::Int32 kind = *static_cast<const Adesk::Int32*>((*changes)[0]);
    const void* data = (*changes)[1];
    switch (kind) {
    case kTransformed:
        updateFlags |= kUpdateGeometry | kUpdateText;
        // TODO: the summary follows its references here once they exist;
        // until then the flags make the next drawing rebuild the figure.
        if (data != nullptr)
            sourceTransform =
                std::make_unique<AcGeMatrix3d>(*static_cast<const AcGeMatrix3d*>(data));
        return;
    case kShifted:
        updateFlags |= kUpdateGeometry | kUpdateText;
        if (data != nullptr) {
            const AcGeVector3d& shift = *static_cast<const AcGeVector3d*>(data);
            placement =
                placement * AcGeMatrix3d::translation(AcGeVector3d(-shift.x, -shift.y, 0.0));
        }
        return;
    default:
        return;
    }
}

void Korvane::relatedObjectErased(const AcDbObject*, Adesk::Boolean) {}

Acad::ErrorStatus Korvane::subClose() {
    return AcDbEntity::subClose();
}

Acad::ErrorStatus Korvane::subErase(Adesk::Boolean erasing) {
    return AcDbEntity::subErase(erasing);
}

// The summary's own slots; the figure comes with the summary's own work.

Korvane* Korvane::moveBy(const AcGeVector3d&) {
    return this;
}

Acad::ErrorStatus Korvane::rebuildGeometry() {
    return Acad::eInvalidInput;
}

Acad::ErrorStatus Korvane::rebuildOutline() {
    return Acad::eInvalidInput;
}

AcGePoint3d& Korvane::centre(AcGePoint3d& point) const {
    point = AcGePoint3d::kOrigin;
    return point;
}

bool Korvane::getEndPoint(AcGePoint3d*, bool) const {
    return false;
}

void Korvane::getOrientedSize(const AcGeVector3d&, const AcGeVector3d&, double[2], AcGePoint3d*,
                              AcGePoint3d*, bool) const {}

bool Korvane::onReferenceExploded(const AcDbObjectId&, const AcDbObjectIdArray&) {
    return false;
}
