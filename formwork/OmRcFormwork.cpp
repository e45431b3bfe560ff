// The formwork's class, its bar counts per element and its base-level filing.
#include "formwork/OmRcFormwork.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/placement/OmRcBarReference.h"
#include "core/ClassRegistration.h"
#include "formwork/OmRcFormworkCut.h"

#include "host/db/AcDbObjectPointer.h"

#include <new>

OMRC_DEFINE_MEMBERS(OmRcFormwork)
OMRC_DEFINE_REGISTRATION(OmRcFormwork, L"OmRcEntity", 23, 2, 125, createObject, L"OMRCFORMWORK",
                         L"OmRcFormwork")

AcRxObject* OmRcFormwork::createObject() {
    return new OmRcFormwork();
}

Adesk::Boolean OmRcFormwork::subWorldDraw(AcGiWorldDraw*) {
    return Adesk::kTrue;
}

void OmRcFormwork::subViewportDraw(AcGiViewportDraw*) {}

Acad::ErrorStatus OmRcFormwork::dwgInFields(AcDbDwgFiler* filer) {
    return OmRcEntity::dwgInFields(filer);
}

Acad::ErrorStatus OmRcFormwork::dwgOutFields(AcDbDwgFiler* filer) const {
    return OmRcEntity::dwgOutFields(filer);
}

Acad::ErrorStatus OmRcFormwork::dxfInFields(AcDbDxfFiler* filer) {
    return OmRcEntity::dxfInFields(filer);
}

Acad::ErrorStatus OmRcFormwork::dxfOutFields(AcDbDxfFiler* filer) const {
    return OmRcEntity::dxfOutFields(filer);
}

Adesk::Int32 OmRcFormwork::capabilityA(void*) {
    return 1;
}

Adesk::Int32 OmRcFormwork::capabilityB(void*) {
    return 1;
}

void OmRcFormwork::relatedObjectModified(const AcDbObject*, AcDbVoidPtrArray*) {}

void OmRcFormwork::relatedObjectErased(const AcDbObject*, Adesk::Boolean) {}

Acad::ErrorStatus OmRcFormwork::getFormworkId(AcDbObjectId* formworkId) {
    *formworkId = objectId();
    return Acad::eOk;
}

void OmRcFormwork::getCutViews(AcDbObjectIdArray* ids) const {
    assertReadEnabled();
    *ids = cutViewIds;
}

double OmRcFormwork::elementCount() const {
    assertReadEnabled();
    return elementCountValue;
}

Acad::ErrorStatus OmRcFormwork::setBarCount(AcDbObjectId definitionId, int count) {
    assertWriteEnabled();
    if (barDefinitionIds == nullptr)
        barDefinitionIds.reset(new (std::nothrow) AcDbObjectIdArray(0, 8));
    if (barCountsPerElement == nullptr)
        barCountsPerElement.reset(new (std::nothrow) AcArray<Adesk::Int32>(0, 8));
    if (barDefinitionIds == nullptr || barCountsPerElement == nullptr)
        return Acad::eCountListsFailed;
    if (barDefinitionIds->length() != barCountsPerElement->length())
        return Acad::eChainMismatch;
    if (const int index = countIndexOf(definitionId); index >= 0) {
        (*barCountsPerElement)[index] = count;
        return Acad::eOk;
    }
    barDefinitionIds->append(definitionId);
    barCountsPerElement->append(count);
    return Acad::eOk;
}

int OmRcFormwork::barCount(AcDbObjectId definitionId) const {
    assertReadEnabled();
    const int index = countIndexOf(definitionId);
    return index >= 0 ? (*barCountsPerElement)[index] : 0;
}

double OmRcFormwork::totalBarCount(AcDbObjectId id) const {
    assertReadEnabled();
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk)
        return -2.0;
    const OmRcBarReference* placement = OmRcBarReference::cast(object);
    const bool isDefinition = object->isKindOf(OmRcBarDefinition::desc());
    const AcDbObjectId definitionId = placement != nullptr ? placement->getDefinitionId() : id;
    object->close();
    if (placement == nullptr && !isDefinition)
        return -1.0;
    return elementCountValue * barCount(definitionId);
}

Acad::ErrorStatus OmRcFormwork::subClose() {
    return AcDbEntity::subClose();
}

Acad::ErrorStatus OmRcFormwork::subErase(Adesk::Boolean erasing) {
    return AcDbEntity::subErase(erasing);
}

int OmRcFormwork::countIndexOf(AcDbObjectId definitionId) const {
    if (barDefinitionIds == nullptr || barCountsPerElement == nullptr)
        return -1;
    // A lookup past the shorter list would read beyond it.
    if (barDefinitionIds->length() != barCountsPerElement->length())
        return -1;
    int index = -1;
    return barDefinitionIds->find(definitionId, index) ? index : -1;
}

void OmRcFormwork::getBarReferences(AcDbObjectIdArray* ids) const {
    ids->setLogicalLength(0);
    for (const AcDbObjectId cutId : cutIds) {
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForRead);
        if (cut.openStatus() != Acad::eOk)
            cut.open(cutId, AcDb::kForNotify);
        if (cut.openStatus() != Acad::eOk)
            continue;
        AcDbObjectIdArray placements;
        cut->getBarReferences(&placements);
        ids->append(placements);
    }
}

AcDbObjectId OmRcFormwork::actualCutId() const {
    return actualCut;
}
