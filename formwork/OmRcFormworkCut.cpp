// The formwork cut's class, its placement list and its base-level filing, and
// the placements of a definition collected through several cuts.
#include "formwork/OmRcFormworkCut.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/placement/OmRcBarReference.h"
#include "core/ClassRegistration.h"
#include "core/DatabaseUtilities.h"

#include "host/db/AcDbObjectPointer.h"

OMRC_DEFINE_MEMBERS(OmRcFormworkCut)
OMRC_DEFINE_REGISTRATION(OmRcFormworkCut, L"OmRcOwner", 23, 0, 125, createObject,
                         L"OMRCFORMWORKCUT", L"OmRcFormworkCut")

AcRxObject* OmRcFormworkCut::createObject() {
    return new OmRcFormworkCut();
}

Adesk::Boolean OmRcFormworkCut::subWorldDraw(AcGiWorldDraw*) {
    return Adesk::kTrue;
}

void OmRcFormworkCut::subViewportDraw(AcGiViewportDraw*) {}

Acad::ErrorStatus OmRcFormworkCut::dwgInFields(AcDbDwgFiler* filer) {
    return OmRcEntity::dwgInFields(filer);
}

Acad::ErrorStatus OmRcFormworkCut::dwgOutFields(AcDbDwgFiler* filer) const {
    return OmRcEntity::dwgOutFields(filer);
}

Acad::ErrorStatus OmRcFormworkCut::dxfInFields(AcDbDxfFiler* filer) {
    return OmRcEntity::dxfInFields(filer);
}

Acad::ErrorStatus OmRcFormworkCut::dxfOutFields(AcDbDxfFiler* filer) const {
    return OmRcEntity::dxfOutFields(filer);
}

Adesk::Int32 OmRcFormworkCut::capabilityA(void*) {
    return 1;
}

Adesk::Int32 OmRcFormworkCut::capabilityB(void*) {
    return 1;
}

void OmRcFormworkCut::relatedObjectModified(const AcDbObject*, AcDbVoidPtrArray*) {}

void OmRcFormworkCut::relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) {
    if (source == nullptr)
        return;
    if (!isWriteEnabled() && upgradeOpen() != Acad::eOk)
        return;
    if (OmRcBarReference::cast(source) != nullptr) {
        const AcDbObjectId placementId = source->objectId();
        if (erasing)
            barReferences.remove(placementId);
        else if (!barReferences.contains(placementId))
            barReferences.append(placementId);
        return;
    }
    if (!source->isKindOf(OmRcBarDefinition::desc()))
        return;
    for (const AcDbObjectId placementId : barReferences) {
        OmRcBarReference* placement = nullptr;
        if (acdbOpenObject(placement, placementId, AcDb::kForWrite) != Acad::eOk)
            continue;
        placement->relatedObjectErased(source, erasing);
        placement->close();
    }
}

AcDbObjectId OmRcFormworkCut::formworkId() const {
    assertReadEnabled();
    return formwork;
}

void OmRcFormworkCut::setFormworkId(AcDbObjectId id) {
    assertWriteEnabled();
    formwork = id;
}

int OmRcFormworkCut::barReferenceCount() const {
    assertReadEnabled();
    return barReferences.length();
}

void OmRcFormworkCut::barReferenceAt(int index, AcDbObjectId* id) const {
    assertReadEnabled();
    if (index >= 0 && index < barReferences.length())
        *id = barReferences[index];
}

void OmRcFormworkCut::getBarReferences(AcDbObjectIdArray* ids) const {
    assertReadEnabled();
    *ids = barReferences;
}

void OmRcFormworkCut::getBarReferencesOfDefinition(AcDbObjectId definitionId,
                                                   AcDbObjectIdArray* ids) const {
    assertReadEnabled();
    for (const AcDbObjectId placementId : barReferences) {
        OmRcBarReference* placement = nullptr;
        if (acdbOpenObject(placement, placementId, AcDb::kForRead) != Acad::eOk)
            continue;
        const bool drawsDefinition = placement->getDefinitionId() == definitionId;
        placement->close();
        if (drawsDefinition)
            ids->append(placementId);
    }
}

Acad::ErrorStatus OmRcFormworkCut::appendBarReference(AcDbEntity* entity) {
    assertWriteEnabled();
    if (entity == nullptr)
        return Acad::eInvalidInput;
    barReferences.append(entity->objectId());
    if (visibility() == AcDb::kInvisible)
        entity->setVisibility(AcDb::kInvisible);
    // The entity is closed while its id is queued, so that the notification
    // may open it, and then given back to its holder as it was.
    const AcDbObjectId id = entity->objectId();
    const bool wasWrite = entity->isWriteEnabled();
    entity->close();
    queueNotice(entity);
    AcDbObject* reopened = nullptr;
    acdbOpenObject(reopened, id, wasWrite ? AcDb::kForWrite : AcDb::kForRead);
    return Acad::eOk;
}

Acad::ErrorStatus OmRcFormworkCut::addNewBarReference(AcDbEntity* entity, AcDbObjectId* id) {
    assertWriteEnabled();
    if (entity == nullptr)
        return Acad::eInvalidInput;
    if (objectId().isNull())
        return Acad::eNullObjectId;
    AcDbObjectId added;
    if (Acad::ErrorStatus es = appendToSpace(entity, &added, L"*Model_Space",
                                             /*closeEntity=*/false, /*reuseOpenBlock=*/false);
        es != Acad::eOk)
        return es;
    if (id != nullptr)
        *id = added;
    barReferences.append(added);
    if (visibility() == AcDb::kInvisible)
        entity->setVisibility(AcDb::kInvisible);
    entity->close();
    queueNotice(entity);
    return Acad::eOk;
}

// The queue is flushed by the cut's own notifications once its outline and
// record exist; until then it only keeps the ids in the order listed.
void OmRcFormworkCut::queueNotice(AcDbEntity* entity) {
    queuedNotices.append(entity->objectId());
}

void OmRcFormworkCut::getCoordSystem(AcGePoint3d* point, AcGeVector3d* xAxis, AcGeVector3d* yAxis,
                                     AcGeVector3d* zAxis) const {
    assertReadEnabled();
    *point = coordOrigin;
    *xAxis = coordXAxis;
    *yAxis = coordYAxis;
    *zAxis = coordZAxis;
}

void OmRcFormworkCut::setCoordSystem(const AcGePoint3d& point, const AcGeVector3d& xAxis,
                                     const AcGeVector3d& yAxis, const AcGeVector3d& zAxis) {
    assertWriteEnabled();
    coordOrigin = point;
    coordXAxis = xAxis;
    coordYAxis = yAxis;
    coordZAxis = zAxis;
}

Adesk::Int32 OmRcFormworkCut::changeFlags() const {
    return 0;
}

void OmRcFormworkCut::lastTransform(AcGeMatrix3d* xform) const {
    xform->setToIdentity();
}

int OmRcFormworkCut::entityCount() const {
    return 0;
}

AcDbEntity* OmRcFormworkCut::entityAt(int) const {
    return nullptr;
}

Acad::ErrorStatus OmRcFormworkCut::subClose() {
    return AcDbEntity::subClose();
}

Acad::ErrorStatus OmRcFormworkCut::subErase(Adesk::Boolean erasing) {
    return AcDbEntity::subErase(erasing);
}

void collectLinkedIds(AcDbObjectId definitionId, const AcDbObjectIdArray& cutIds,
                      AcDbObjectIdArray* targetIds) {
    for (const AcDbObjectId cutId : cutIds) {
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForRead);
        if (cut.openStatus() != Acad::eOk)
            continue;
        AcDbObjectIdArray placementIds;
        cut->getBarReferencesOfDefinition(definitionId, &placementIds);
        cut.close();
        for (const AcDbObjectId placementId : placementIds) {
            targetIds->remove(placementId);
            targetIds->append(placementId);
        }
    }
}
