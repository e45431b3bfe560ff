// The per-document change record's operations.
#include "modules/korvane/SummaryChangeRecord.h"

#include "bar/placement/OmRcBarReference.h"

int appendOnce(AcDbObjectIdArray& ids, AcDbObjectId id) {
    if (!id.isValid() || ids.contains(id))
        return -1;
    return ids.append(id);
}

int SummaryChangeRecord::addModifiedDefinition(AcDbObjectId id) {
    return appendOnce(modifiedDefinitions, id);
}
int SummaryChangeRecord::addModifiedReference(AcDbObjectId id) {
    return appendOnce(modifiedReferences, id);
}
int SummaryChangeRecord::addModifiedFormwork(AcDbObjectId id) {
    return appendOnce(modifiedFormworks, id);
}
int SummaryChangeRecord::addErasedDefinition(AcDbObjectId id) {
    return appendOnce(erasedDefinitions, id);
}
int SummaryChangeRecord::addErasedReference(AcDbObjectId id) {
    return appendOnce(erasedReferences, id);
}
int SummaryChangeRecord::addErasedSummary(AcDbObjectId id) {
    return appendOnce(erasedSummaries, id);
}
int SummaryChangeRecord::addModelSpaceFormwork(AcDbObjectId id) {
    return appendOnce(modelSpaceFormworks, id);
}

int SummaryChangeRecord::markReferenceErased(const AcDbObject* placement) {
    if (placement == nullptr || !placement->objectId().isValid())
        return -1;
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
    return appendOnce(replacements[source].derivedReferences, reference->objectId());
}

int SummaryChangeRecord::addExplodedReferences(AcDbObjectId placementId,
                                               const AcDbObjectIdArray* parts) {
    if (!placementId.isValid())
        return -1;
    AcDbObjectIdArray& listed = replacements[placementId].newReferences;
    int last = -1;
    if (parts != nullptr)
        for (const AcDbObjectId& part : *parts)
            if (const int index = appendOnce(listed, part); index >= 0)
                last = index;
    return last;
}

void SummaryChangeRecord::clearChanges() {
    for (AcDbObjectIdArray* list : {&modifiedDefinitions, &modifiedReferences, &modifiedFormworks,
                                    &erasedDefinitions, &erasedReferences, &erasedSummaries})
        list->removeAll();
    replacements.clear();
}

bool SummaryChangeRecord::needsPass() const {
    return !modelSpaceScanned || modelSpaceChanged || !modifiedDefinitions.isEmpty() ||
           !modifiedReferences.isEmpty() || !modifiedFormworks.isEmpty() ||
           !erasedDefinitions.isEmpty() || !erasedReferences.isEmpty() ||
           !erasedSummaries.isEmpty() || !replacements.empty();
}
