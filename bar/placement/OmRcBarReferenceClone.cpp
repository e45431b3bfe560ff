// The bar placement copied by a deep clone: the copy goes into the clone's
// owner like any entity, starts without bar cuts unless an explode or insert
// keeps them, and joins its source's owner cut when that cut is not copied
// with it.
#include "bar/placement/OmRcBarReference.h"

#include "host/db/AcDbBlockTable.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDeepCloneFiler.h"
#include "host/db/AcDbIdMapping.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcutPrintf.h"
#include "host/ed/SelectionSets.h"

#include <memory>

namespace {

/// Puts a new clone into its owner as the host puts any copy: a block
/// record appends it, a block table adds it to its database, another owner
/// takes it as its own unless the clone is primary.
Acad::ErrorStatus putIntoOwner(AcDbObject* owner, AcDbEntity* clone, bool isPrimary) {
    if (auto* record = AcDbBlockTableRecord::cast(owner)) {
        const Acad::ErrorStatus es = record->appendAcDbEntity(clone);
        if (es != Acad::eOk)
            acutPrintf(L"-> Failed: AcDbBlockTableRecord::appendAcDbEntity(%s).\n",
                       acadErrorStatusText(es));
        return es;
    }
    if (AcDbBlockTable::cast(owner) != nullptr)
        return owner->database()->addAcDbObject(clone);
    if (isPrimary)
        return Acad::eIllegalCloneOwner;
    if (Acad::ErrorStatus es = owner->database()->addAcDbObject(clone); es != Acad::eOk)
        return es;
    return clone->setOwnerId(owner->objectId());
}

} // namespace

Acad::ErrorStatus OmRcBarReference::subDeepClone(AcDbObject* owner, AcDbObject*& clone,
                                                 AcDbIdMapping& idMap,
                                                 Adesk::Boolean isPrimary) const {
    assertReadEnabled();
    clone = nullptr;
    const AcDb::DeepCloneType context = idMap.deepCloneContext();
    AcDbIdPair pair(objectId(), AcDbObjectId::kNull, /*isCloned=*/false, isPrimary,
                    /*isOwnerXlated=*/true);
    if (idMap.compute(pair) && !pair.value().isNull())
        return Acad::eOk;

    std::unique_ptr<OmRcBarReference> made(OmRcBarReference::cast(isA()->create()));
    if (made == nullptr)
        return Acad::eOutOfMemory;
    if (Acad::ErrorStatus es = putIntoOwner(owner, made.get(), isPrimary); es != Acad::eOk)
        return es;
    auto* copy = made.release();
    clone = copy;

    AcDbDeepCloneFiler filer;
    dwgOut(&filer);
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    copy->dwgIn(&filer);
    if (context != AcDb::kDcExplode && context != AcDb::kDcInsert)
        copy->cutIds->setLogicalLength(0);

    copy->setAcDbObjectIdsInFlux();
    pair.setValue(copy->objectId());
    pair.setIsCloned(true);
    idMap.assign(pair);

    AcDbObjectId ownedId;
    while (filer.getNextOwnedObject(ownedId)) {
        AcDbObjectPointer<AcDbObject> owned(ownedId, AcDb::kForRead);
        if (owned.openStatus() != Acad::eOk)
            continue;
        AcDbObject* ownedClone = nullptr;
        owned->deepClone(copy, ownedClone, idMap, Adesk::kFalse);
        if (ownedClone != nullptr)
            ownedClone->close();
    }

    // A copy stays with its source's owner cut unless that cut is copied
    // too (selected, or copied already with its formwork element), and then
    // takes the copy of the cut instead. A copy into another drawing stays
    // out of the cut, which lives in this one, and a copy of a bar placed
    // outside every cut joins none.
    AcDbObjectIdArray selected;
    acedGetCurrentSelectionSet(selected);
    AcDbIdPair ownerCopy(ownerId, AcDbObjectId::kNull, /*isCloned=*/false);
    const bool ownerCopied = idMap.compute(ownerCopy) && !ownerCopy.value().isNull();
    if (context != AcDb::kDcWblock && !ownerId.isNull() && !selected.contains(ownerId) &&
        !ownerCopied) {
        if (Acad::ErrorStatus es = copy->appendToOwner(copy); es != Acad::eOk) {
            acutPrintf(L"-> Failed: OmRcFormworkCut::appendBarReference(%s).\n",
                       acadErrorStatusText(es));
            return es;
        }
    }
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarReference::subWblockClone(AcRxObject* owner, AcDbObject*& clone,
                                                   AcDbIdMapping& idMap,
                                                   Adesk::Boolean isPrimary) const {
    assertReadEnabled();
    return AcDbEntity::subWblockClone(owner, clone, idMap, isPrimary);
}
