// The entity root: class lookup, defaults and the base level's filing.
//
// The id arrays and byte blocks are in OmVxEntityIdArrays.cpp and
// OmVxEntityBinary.cpp.
#include "core/OmVxEntity.h"

#include "core/RegisteredClass.h"
#include "core/SavingHeader.h"
#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"

namespace {

constexpr Adesk::UInt32 kLevelVersion = 1;

/// Entities copied through a deep-clone filer before they join a database can
/// come from streams that carry one more pair of header words; such a stream
/// shows itself by a first word other than the mark.
bool carriesExtraHeader(const AcDbEntity& entity, AcDbDwgFiler* filer, Adesk::UInt32 markRead) {
    return filer->filerType() == AcDb::kDeepCloneFiler && entity.database() == nullptr &&
           markRead != kSavingHeaderMark;
}

} // namespace

OMRC_DEFINE_MEMBERS(OmVxEntity)

Adesk::Int32 OmVxEntity::getPlaceholderValue(unsigned int, ACHAR**) {
    return 1;
}

Adesk::Int32 OmVxEntity::capabilityC(void*, void*) {
    return 1;
}

Acad::ErrorStatus OmVxEntity::dwgOutFields(AcDbDwgFiler* filer) const {
    return dwgOutBaseLevel<AcDbEntity>(this, filer, kLevelVersion);
}

Acad::ErrorStatus OmVxEntity::dwgInFields(AcDbDwgFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer); es != Acad::eOk)
        return es;
    if (carriesExtraHeader(*this, filer, dwgInSavingHeader(filer)))
        dwgInSavingHeader(filer);
    return filer->filerStatus();
}

Acad::ErrorStatus OmVxEntity::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    return AcDbEntity::dxfOutFields(filer);
}

Acad::ErrorStatus OmVxEntity::dxfInFields(AcDbDxfFiler* filer) {
    return AcDbEntity::dxfInFields(filer);
}
