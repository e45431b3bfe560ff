// Deep clone and wblock clone of a single object: the host's copy of an
// object into an owner, through the deep-clone filer.
#include "host/db/AcDbObject.h"

#include "host/db/AcDbBlockTable.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDeepCloneFiler.h"
#include "host/db/AcDbEntity.h"
#include "host/db/AcDbIdMapping.h"
#include "host/rx/AcRxClass.h"

namespace {

/// The wblock-clone filer: the deep-clone filer's stream under its own type.
class WblockCloneFiler : public AcDbDeepCloneFiler {
public:
    AcDb::FilerType filerType() const override { return AcDb::kWblockCloneFiler; }
};

/// Puts `copy` (new, in no database) into `owner`, in `destination`: a
/// block table record appends it, the block table or the database itself
/// adds it, any other object of the database takes it as its own unless it
/// is a primary clone. On failure `copy` is deleted.
Acad::ErrorStatus putIntoOwner(AcRxObject* owner, AcDbDatabase* destination, AcDbObject* copy,
                               bool isPrimary) {
    Acad::ErrorStatus es = Acad::eOk;
    auto* ownerObject = AcDbObject::cast(owner);
    if (auto* block = AcDbBlockTableRecord::cast(owner)) {
        auto* entity = AcDbEntity::cast(copy);
        es = entity == nullptr ? Acad::eNotAnEntity : block->appendAcDbEntity(entity);
    } else if (AcDbBlockTable::cast(owner) != nullptr || AcDbDatabase::cast(owner) != nullptr) {
        es = destination->addAcDbObject(copy);
    } else if (isPrimary || ownerObject == nullptr) {
        es = Acad::eIllegalCloneOwner;
    } else if (es = destination->addAcDbObject(copy); es == Acad::eOk) {
        copy->setOwnerId(ownerObject->objectId());
    }
    if (es != Acad::eOk)
        delete copy;
    return es;
}

} // namespace

Acad::ErrorStatus AcDbObject::deepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                        Adesk::Boolean isPrimary) const {
    clone = nullptr;
    return subDeepClone(owner, clone, idMap, isPrimary);
}

Acad::ErrorStatus AcDbObject::wblockClone(AcRxObject* owner, AcDbObject*& clone,
                                          AcDbIdMapping& idMap, Adesk::Boolean isPrimary) const {
    clone = nullptr;
    return subWblockClone(owner, clone, idMap, isPrimary);
}

Acad::ErrorStatus AcDbObject::cloneInto(AcRxObject* owner, AcDbDatabase* destination,
                                        AcDbObject*& clone, AcDbIdMapping& idMap, bool isPrimary,
                                        bool isWblock) const {
    clone = nullptr;
    assertReadEnabled();
    AcDbIdPair pair(objectId(), AcDbObjectId::kNull, /*isCloned=*/false, isPrimary,
                    /*isOwnerXlated=*/true);
    if (idMap.compute(pair) && !pair.value().isNull())
        return Acad::eOk;
    if (owner == nullptr || destination == nullptr)
        return Acad::eInvalidInput;
    AcDbObject* copy = AcDbObject::cast(isA()->create());
    if (copy == nullptr)
        return Acad::eOutOfMemory;
    if (Acad::ErrorStatus es = putIntoOwner(owner, destination, copy, isPrimary); es != Acad::eOk)
        return es;
    clone = copy;
    WblockCloneFiler wblockFiler;
    AcDbDeepCloneFiler deepCloneFiler;
    AcDbDeepCloneFiler& filer = isWblock ? wblockFiler : deepCloneFiler;
    // The copy keeps the owner it was put into, not the source's.
    const AcDbObjectId cloneOwner = copy->owner;
    Acad::ErrorStatus es = dwgOut(&filer);
    if (es == Acad::eOk) {
        filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
        es = copy->dwgIn(&filer);
    }
    copy->owner = cloneOwner;
    copy->setAcDbObjectIdsInFlux();
    pair.setValue(copy->objectId());
    pair.setIsCloned(true);
    idMap.assign(pair);
    if (es != Acad::eOk)
        return es;
    // What the data owns is cloned into the copy, each copy closed at once.
    AcDbObjectId ownedId;
    while (filer.getNextOwnedObject(ownedId)) {
        AcDbObject* owned = nullptr;
        if (acdbOpenObject(owned, ownedId, AcDb::kForRead) != Acad::eOk)
            continue;
        AcDbObject* ownedClone = nullptr;
        es = isWblock ? owned->wblockClone(copy, ownedClone, idMap, /*isPrimary=*/false)
                      : owned->deepClone(copy, ownedClone, idMap, /*isPrimary=*/false);
        owned->close();
        if (ownedClone != nullptr)
            ownedClone->close();
        if (es != Acad::eOk)
            return es;
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::subDeepClone(AcDbObject* owner, AcDbObject*& clone,
                                           AcDbIdMapping& idMap, Adesk::Boolean isPrimary) const {
    return cloneInto(owner, owner != nullptr ? owner->database() : nullptr, clone, idMap, isPrimary,
                     /*isWblock=*/false);
}

Acad::ErrorStatus AcDbObject::subWblockClone(AcRxObject* owner, AcDbObject*& clone,
                                             AcDbIdMapping& idMap, Adesk::Boolean isPrimary) const {
    clone = nullptr;
    AcDbDatabase* destination = idMap.destDb();
    if (destination == nullptr)
        return Acad::eNoDatabase;
    const auto* ownerObject = AcDbObject::cast(owner);
    if (ownerObject != nullptr && ownerObject->database() != destination)
        return Acad::eWrongDatabase;
    return cloneInto(owner, destination, clone, idMap, isPrimary, /*isWblock=*/true);
}
