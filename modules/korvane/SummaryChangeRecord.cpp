// The per-document change record's operations.
#include "modules/korvane/SummaryChangeRecord.h"

#include "bar/placement/OmRcBarReference.h"
#include "core/ArrayGrowth.h"

// Collects the ids of changed objects in duplicate-free lists and tells whether a pass over them
// is due. The add operations pass an id to UniqueIdList::append and hand back its index or -1,
// while three of them also file what became of a placement under that placement's id in the
// replacements map. Once filled, the record keeps needsPass true until clearChanges empties it.
int UniqueIdList::append(AcDbObjectId id) {
    // The validity test comes first, so an invalid id never enters the set; the set and the array
    // must hold the same ids.
    if (!id.isValid() || !listed.insert(id))
        return -1;
    // Grown by the array's fixed step, a command that touches thousands of
    // objects would copy the list once a step.
    makeRoomFor(ids, 1);
    return ids.append(id);
}

void UniqueIdList::removeAll() {
    ids.removeAll();
    // The set's table goes rather than being cleared: clearing empties every
    // slot the largest command made, at every command's end after it.
    listed.release();
}

int SummaryChangeRecord::addModifiedDefinition(AcDbObjectId id) {
    return modifiedDefinitions.append(id);
}
int SummaryChangeRecord::addModifiedReference(AcDbObjectId id) {
    return modifiedReferences.append(id);
}
int SummaryChangeRecord::addModifiedFormwork(AcDbObjectId id) {
    return modifiedFormworks.append(id);
}
int SummaryChangeRecord::addErasedDefinition(AcDbObjectId id) {
    return erasedDefinitions.append(id);
}
int SummaryChangeRecord::addErasedReference(AcDbObjectId id) {
    return erasedReferences.append(id);
}
int SummaryChangeRecord::addErasedSummary(AcDbObjectId id) {
    return erasedSummaries.append(id);
}
int SummaryChangeRecord::addModelSpaceFormwork(AcDbObjectId id) {
    return modelSpaceFormworks.append(id);
}

int SummaryChangeRecord::markReferenceErased(const AcDbObject* placement) {
    if (placement == nullptr || !placement->objectId().isValid())
        return -1;
    // Indexing makes a missing entry and leaves an existing one's lists alone, so the erasure and
    // the replacements may be recorded in either order.
    replacements[placement->objectId()].erased = true;
    return 0;
}

int SummaryChangeRecord::addSourceModification(const AcDbObject* placement) {
    const OmRcBarReference* reference = OmRcBarReference::cast(placement);
    if (reference == nullptr || !reference->objectId().isValid())
        return -1;
    const AcDbObjectId source = reference->getAuxiliaryId();
    if (!source.isValid())
        return -1;
    // The key is the source, not the modified placement: if B has auxiliary id A, B is listed
    // under A.
    return replacements[source].derivedReferences.append(reference->objectId());
}

int SummaryChangeRecord::addExplodedReferences(AcDbObjectId placementId,
                                               const AcDbObjectIdArray* parts) {
    if (!placementId.isValid())
        return -1;
    // The entry is made before the parts are looked at, so even a null or empty array leaves one,
    // and needsPass then answers true.
    UniqueIdList& listed = replacements[placementId].newReferences;
    int last = -1;
    // A repeated part does not reset the answer: with P listed, the parts Q, P give 1, then -1,
    // and 1 is returned.
    if (parts != nullptr)
        for (const AcDbObjectId& part : *parts)
            if (const int index = listed.append(part); index >= 0)
                last = index;
    return last;
}

void SummaryChangeRecord::clearChanges() {
    // Pointers, so that the members themselves are emptied. modelSpaceFormworks is left out
    // because it outlives the pass, and modelSpaceChanged is not reset here either.
    for (UniqueIdList* list : {&modifiedDefinitions, &modifiedReferences, &modifiedFormworks,
                               &erasedDefinitions, &erasedReferences, &erasedSummaries, &appeared})
        list->removeAll();
    replacements.clear();
    barCutsErased = false;
    definitionsUndone = false;
    sizeFactorChanged = false;
}

// A new record answers true, as modelSpaceScanned starts false. Ids waiting in
// gathered.changedDefinitions do not count by themselves.
bool SummaryChangeRecord::needsPass() const {
    return !modelSpaceScanned || modelSpaceChanged || !modifiedDefinitions.isEmpty() ||
           !modifiedReferences.isEmpty() || !modifiedFormworks.isEmpty() ||
           !erasedDefinitions.isEmpty() || !erasedReferences.isEmpty() ||
           !erasedSummaries.isEmpty() || !replacements.empty() || barCutsErased ||
           sizeFactorChanged || !appeared.isEmpty() || definitionsUndone;
}
