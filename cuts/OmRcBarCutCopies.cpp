// The bar cut copied: the deep clone with the annotations that go along,
// the write-block clone that never takes a cut, and the links of a copy:
// each copy is listed by the placement it names and by its view.
//
// A door up to cutview/ (LAYERS.md): a copied bar cut is added to its view's list.
#include "cuts/OmRcBarCut.h"

#include "bar/placement/OmRcBarReference.h"
#include "cutview/Miradex.h"
#include "formwork/OmRcFormworkCut.h"

#include "host/db/AcDbIdMapping.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ed/SelectionSets.h"

Acad::ErrorStatus OmRcBarCut::subDeepClone(AcDbObject* owner, AcDbObject*& clone,
                                           AcDbIdMapping& idMap, Adesk::Boolean isPrimary) const {
    assertReadEnabled();
    clone = nullptr;
    AcDbIdPair pair(objectId(), AcDbObjectId::kNull, /*isCloned=*/false, isPrimary,
                    /*isOwnerXlated=*/true);
    if (idMap.compute(pair) && !pair.value().isNull())
        return Acad::eOk;
    // The host's copy: a new cut put into the owner and filled through the
    // deep-clone filer. An owner that cannot take a primary copy leaves no
    // object behind.
    if (Acad::ErrorStatus es = AcDbEntity::subDeepClone(owner, clone, idMap, isPrimary);
        es != Acad::eOk)
        return es;
    auto* copy = OmRcBarCut::cast(clone);
    copy->cloned = 1;
    const AcDb::DeepCloneType context = idMap.deepCloneContext();
    if (context == AcDb::kDcExplode || context == AcDb::kDcInsert)
        copy->insertClone = 1;

    // The row dimensions and annotations that were not selected go along.
    AcDbObjectIdArray selected;
    acedGetCurrentSelectionSet(selected);
    for (const AcDbObjectIdArray* ids : {rowDimensionIds, annotationIds}) {
        for (int i = 0; ids != nullptr && i < ids->length(); ++i) {
            const AcDbObjectId id = ids->at(i);
            if (selected.contains(id))
                continue;
            AcDbIdPair annotationPair(id, AcDbObjectId::kNull, /*isCloned=*/false);
            if (idMap.compute(annotationPair) && !annotationPair.value().isNull())
                continue;
            AcDbObjectPointer<AcDbObject> annotation(id, AcDb::kForRead);
            if (annotation.openStatus() != Acad::eOk)
                continue;
            AcDbObject* annotationClone = nullptr;
            annotation->deepClone(owner, annotationClone, idMap, isPrimary);
            if (annotationClone != nullptr)
                annotationClone->close();
        }
    }
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarCut::subWblockClone(AcRxObject*, AcDbObject*& clone, AcDbIdMapping&,
                                             Adesk::Boolean) const {
    clone = nullptr;
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarCut::cloneLinks(AcDbObject* owner, AcDbIdMapping& idMap,
                                         Adesk::Boolean isPrimary) {
    // A hit means the object takes part in the same clone; its copy may
    // still be null.
    const auto inClone = [&idMap](AcDbObjectId id, AcDbObjectId* copyId = nullptr) {
        AcDbIdPair pair(id, AcDbObjectId::kNull, /*isCloned=*/false);
        const bool hit = idMap.compute(pair);
        if (copyId != nullptr)
            *copyId = hit ? pair.value() : AcDbObjectId::kNull;
        return hit;
    };
    // Each copy is listed both ways: by the placement it names once the ids
    // are translated, and by its view.
    AcDbObjectId placementCopyId;
    inClone(placementId, &placementCopyId);
    AcDbObjectId formworkCutCopyId;
    const bool formworkCutCloned = inClone(formworkCutId, &formworkCutCopyId);
    if (inClone(cutViewId)) {
        // The view's copy lists the copy; the placement's copy, or the
        // placement itself when the bar is not copied, lists it too.
        AcDbObjectPointer<OmRcBarReference> placement(
            placementCopyId.isNull() ? placementId : placementCopyId, AcDb::kForWrite);
        if (placement.openStatus() == Acad::eOk)
            placement->appendCutId(objectId());
        return Acad::eOk;
    }
    // The copy joins its source's view and shows a bar of its own: the copy
    // of its bar when the bar is copied with it, else a copy made now, which
    // goes where a bar copied with its cut goes: into its formwork cut, or
    // into the copy of that cut when the cut is copied too.
    if (placementCopyId.isNull()) {
        AcDbObject* placementClone = nullptr;
        {
            AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
            if (placement.openStatus() == Acad::eOk)
                placement->deepClone(owner, placementClone, idMap, isPrimary);
        }
        if (auto* copy = OmRcBarReference::cast(placementClone)) {
            copy->getBarPlacement(/*barIndex=*/-1, &clonePlacement);
            copy->appendCutId(objectId());
            // The copy of the bar's formwork cut lists only the bars
            // selected with it: it takes this one too.
            if (formworkCutCloned && !formworkCutCopyId.isNull()) {
                AcDbObjectPointer<OmRcFormworkCut> cutCopy(formworkCutCopyId, AcDb::kForWrite);
                if (cutCopy.openStatus() == Acad::eOk)
                    cutCopy->appendBarReferenceId(copy->objectId());
            }
        }
        if (placementClone != nullptr)
            placementClone->close();
    } else {
        AcDbObjectPointer<OmRcBarReference> placementCopy(placementCopyId, AcDb::kForWrite);
        if (placementCopy.openStatus() == Acad::eOk)
            placementCopy->appendCutId(objectId());
    }
    AcDbObjectPointer<Miradex> view(cutViewId, AcDb::kForWrite);
    if (view.openStatus() == Acad::eOk)
        view->addBarCut(objectId());
    return Acad::eOk;
}
