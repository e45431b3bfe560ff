// The end-of-command pass: what a command recorded in the batch is carried
// to the bar definitions, the cut views, the bar placements and everything
// that refers to the bar cuts, through one registry of open objects.
#include "cutview/UpdateBatch.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/placement/OmRcBarReference.h"
#include "cuts/OmRcBarCut.h"
#include "cutview/Miradex.h"
#include "description/OmShBarDescription.h"
#include "description/OmShBarRowDimension.h"

#include "host/db/AcDbObject.h"

namespace {

constexpr const ACHAR* kEraseCommand = L"ERASE";

/// The bar-cut change of `barCutId` in `changes`; null when there is none.
const BarCutChange* changeOfBarCut(const AcArray<BarCutChange>& changes, AcDbObjectId barCutId) {
    for (int i = 0; i < changes.length(); ++i)
        if (changes[i].barCutId == barCutId)
            return &changes[i];
    return nullptr;
}

/// Adds a description link to `targetId` for every id of `barCutIds` that has
/// a bar-cut change.
void linkChangedBarCuts(ChangeSet& changes, AcDbObjectId targetId,
                        const AcDbObjectIdArray& barCutIds) {
    for (int i = 0; i < barCutIds.length(); ++i)
        if (const BarCutChange* change = changeOfBarCut(changes.barCutChanges, barCutIds[i]))
            changes.addDescriptionLink(targetId, barCutIds[i], change->erased);
}

void applyAll(const AcArray<LinkChange>& links, ObjectOpenRegistry& registry) {
    for (int i = 0; i < links.length(); ++i)
        links[i].apply(&registry);
}

} // namespace

void UpdateBatch::processChanges() {
    suspendRecording();

    // Bar definitions learn the formwork cuts their placements lie in.
    for (int i = 0; i < referenceChanges.length(); ++i) {
        OmRcBarReference* reference = nullptr;
        Adesk::Int32 referenceState = 0;
        const AcDbObjectId referenceId = referenceChanges[i].referenceId;
        if (registry.getBarReference(reference, referenceId, AcDb::kForRead, referenceState,
                                     false) != Acad::eOk)
            continue;
        const AcDbObjectId definitionId = reference->getDefinitionId();
        const AcDbObjectId formworkCutId = reference->getOwnerId();
        registry.ungetObject(referenceId, referenceState);
        if (!definitionId.isValid() || !formworkCutId.isValid())
            continue;
        OmRcBarDefinition* definition = nullptr;
        Adesk::Int32 definitionState = 0;
        if (registry.getBarDefinition(definition, definitionId, AcDb::kForRead, definitionState,
                                      false) != Acad::eOk)
            continue;
        AcDbObjectIdArray ownerIds;
        definition->getOwnerIds(ownerIds);
        if (!ownerIds.contains(formworkCutId)) {
            const Acad::ErrorStatus upgraded = definition->upgradeOpen();
            if (upgraded == Acad::eOk || upgraded == Acad::eWasOpenForWrite)
                definition->addOwnerId(formworkCutId);
        }
        registry.ungetObject(definitionId, definitionState);
    }

    // The views whose element changed cut again.
    for (int i = 0; i < cutViewsToUpdate.length(); ++i) {
        Miradex* view = nullptr;
        Adesk::Int32 viewState = 0;
        if (registry.getCutView(view, cutViewsToUpdate[i], AcDb::kForWrite, viewState, false) !=
            Acad::eOk)
            continue;
        view->updateFromBatch(this);
        registry.ungetObject(cutViewsToUpdate[i], viewState);
    }
    cutViewsToUpdate.setLogicalLength(0);
    referenceChanges.setLogicalLength(0);

    // A bar cut erased with ERASE from a view that stays takes its placement
    // with it; any other change is reported to the placement.
    for (int i = 0; i < changes.barCutChanges.length(); ++i) {
        BarCutChange& change = changes.barCutChanges[i];
        OmRcBarCut* barCut = nullptr;
        Adesk::Int32 barCutState = 0;
        if (registry.getBarCut(barCut, change.barCutId, AcDb::kForRead, barCutState, true) !=
            Acad::eOk)
            continue;
        const AcDbObjectId placementId = barCut->getPlacementId();
        change.cutViewId = barCut->cutViewId;
        registry.ungetObject(change.barCutId, barCutState);
        if (changes.erasedCutViews.contains(change.cutViewId) ||
            change.compareName(kEraseCommand) != 0)
            changes.addReferenceLink(placementId, change.barCutId, change.erased);
        else
            changes.addReferenceToErase(placementId);
    }

    // The other cuts of a placement about to go are erased with it.
    for (int i = 0; i < changes.referencesToErase.length(); ++i) {
        OmRcBarReference* reference = nullptr;
        Adesk::Int32 referenceState = 0;
        const AcDbObjectId referenceId = changes.referencesToErase[i];
        if (registry.getBarReference(reference, referenceId, AcDb::kForRead, referenceState,
                                     false) != Acad::eOk)
            continue;
        AcDbObjectIdArray cutIds;
        if (const AcDbObjectIdArray* listed = reference->getCutIds())
            cutIds = *listed;
        registry.ungetObject(referenceId, referenceState);
        for (int k = 0; k < cutIds.length(); ++k) {
            if (!cutIds[k].isValid())
                continue;
            BarCutChange erased;
            erased.barCutId = cutIds[k];
            erased.erased = 1;
            changes.addBarCutChange(erased);
        }
    }

    // Descriptions, row dimensions and views learn of their changed cuts.
    for (int i = 0; i < changes.barCutChanges.length(); ++i) {
        const AcDbObjectId barCutId = changes.barCutChanges[i].barCutId;
        OmRcBarCut* barCut = nullptr;
        Adesk::Int32 barCutState = 0;
        if (registry.getBarCut(barCut, barCutId, AcDb::kForRead, barCutState, true) != Acad::eOk)
            continue;
        changes.barCutChanges[i].cutViewId = barCut->cutViewId;
        AcDbObjectIdArray annotationIds;
        if (barCut->annotationIds != nullptr)
            annotationIds = *barCut->annotationIds;
        changes.addTouchedDescriptions(annotationIds);
        AcDbObjectIdArray rowDimensionIds;
        if (const AcDbObjectIdArray* listed = barCut->getRowDimensionIds())
            rowDimensionIds = *listed;
        registry.ungetObject(barCutId, barCutState);

        for (int k = 0; k < annotationIds.length(); ++k) {
            OmShBarDescription* description = nullptr;
            Adesk::Int32 descriptionState = 0;
            if (registry.getBarDescription(description, annotationIds[k], AcDb::kForRead,
                                           descriptionState, false) != Acad::eOk)
                continue;
            AcDbObjectIdArray referencedIds;
            description->getReferencedIds(referencedIds, false);
            registry.ungetObject(annotationIds[k], descriptionState);
            linkChangedBarCuts(changes, annotationIds[k], referencedIds);
        }
        for (int k = 0; k < rowDimensionIds.length(); ++k) {
            OmShBarRowDimension* dimension = nullptr;
            Adesk::Int32 dimensionState = 0;
            if (registry.getBarRowDimension(dimension, rowDimensionIds[k], AcDb::kForRead,
                                            dimensionState, false) != Acad::eOk)
                continue;
            AcDbObjectIdArray barCutIds;
            dimension->getBarCutIds(&barCutIds);
            registry.ungetObject(rowDimensionIds[k], dimensionState);
            linkChangedBarCuts(changes, rowDimensionIds[k], barCutIds);
        }
        const BarCutChange& change = changes.barCutChanges[i];
        if (!changes.erasedCutViews.contains(change.cutViewId))
            changes.addCutViewLink(change.cutViewId, barCutId, change.erased);
    }

    applyAll(changes.descriptionLinks, registry);

    for (int i = 0; i < changes.referencesToErase.length(); ++i) {
        OmRcBarReference* reference = nullptr;
        Adesk::Int32 referenceState = 0;
        const AcDbObjectId referenceId = changes.referencesToErase[i];
        if (registry.getBarReference(reference, referenceId, AcDb::kForWrite, referenceState,
                                     false) != Acad::eOk)
            continue;
        reference->erase();
        registry.ungetObject(referenceId, referenceState);
    }

    applyAll(changes.referenceLinks, registry);
    applyAll(changes.cutViewLinks, registry);

    dropChanges();
    resumeRecording();
}

void UpdateBatch::dropChanges() {
    cutViewsToUpdate.setLogicalLength(0);
    referenceChanges.setLogicalLength(0);
    changes.erasedCutViews.setLogicalLength(0);
    changes.barCutChanges.setLogicalLength(0);
    changes.descriptionLinks.setLogicalLength(0);
    changes.touchedDescriptions.setLogicalLength(0);
    changes.referencesToErase.setLogicalLength(0);
    changes.referenceLinks.setLogicalLength(0);
    changes.cutViewLinks.setLogicalLength(0);
    registry.closeAll();
}
