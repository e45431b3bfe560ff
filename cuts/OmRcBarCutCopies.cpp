// The bar cut copied: the deep clone with the annotations that go along,
// the write-block clone that never takes a cut, and the links of a copy.
//
// A door up to cutview/ (LAYERS.md): a copied bar cut is added to its view's list.
#include "cuts/OmRcBarCut.h"

#include "bar/placement/OmRcBarReference.h"
#include "cutview/Miradex.h"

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
    const auto inClone = [&idMap](AcDbObjectId id) {
        AcDbIdPair pair(id, AcDbObjectId::kNull, /*isCloned=*/false);
        return idMap.compute(pair);
    };
    const bool placementCloned = inClone(placementId);
    const bool viewCloned = inClone(cutViewId);
    const bool formworkCutCloned = inClone(formworkCutId);
    if (!placementCloned && !viewCloned && !formworkCutCloned) {
        // The copy gets a placement of its own, which lists it, and joins
        // its source's view.
        AcDbObject* placementClone = nullptr;
        {
            AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
            if (placement.openStatus() == Acad::eOk)
                placement->deepClone(owner, placementClone, idMap, isPrimary);
        }
        if (auto* copy = OmRcBarReference::cast(placementClone)) {
            copy->getBarPlacement(/*barIndex=*/-1, &clonePlacement);
            copy->appendCutId(objectId());
        }
        if (placementClone != nullptr)
            placementClone->close();
        AcDbObjectPointer<Miradex> view(cutViewId, AcDb::kForWrite);
        if (view.openStatus() == Acad::eOk)
            view->addBarCut(objectId());
    } else if (viewCloned && !placementCloned && !formworkCutCloned) {
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForWrite);
        if (placement.openStatus() == Acad::eOk)
            placement->appendCutId(objectId());
    }
    return Acad::eOk;
}
