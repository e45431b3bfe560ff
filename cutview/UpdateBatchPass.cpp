// The end-of-command pass: what a command recorded in the batch is carried
// to the bar definitions, the cut views, the bar placements and everything
// that refers to the bar cuts, through one registry of open objects.
#include "cutview/UpdateBatch.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/placement/OmRcBarReference.h"
#include "core/DatabaseUtilities.h"
#include "cuts/OmRcBarCut.h"
#include "cutview/BarCutsByPlacement.h"
#include "cutview/FrameCorners.h"
#include "cutview/Miradex.h"
#include "description/OmShBarDescription.h"
#include "description/OmShBarRowDimension.h"

#include "host/db/AcDbObject.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcutPrintf.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_set>

namespace {

constexpr const ACHAR* kEraseCommand = L"ERASE";

/// Adds a description link to `targetId` for every id of `barCutIds` that has
/// a bar-cut change.
void linkChangedBarCuts(ChangeSet& changes, AcDbObjectId targetId,
                        const AcDbObjectIdArray& barCutIds) {
    for (int i = 0; i < barCutIds.length(); ++i)
        if (const BarCutChange* change = changes.findBarCutChange(barCutIds[i]))
            changes.addDescriptionLink(targetId, barCutIds[i], change->erased);
}

void applyAll(const AcArray<LinkChange>& links, ObjectOpenRegistry& registry) {
    for (int i = 0; i < links.length(); ++i)
        links[i].apply(&registry);
}

/// Bar definitions learn the formwork cuts their placements lie in.
void addFormworkCutsToDefinitions(ObjectOpenRegistry& registry,
                                  const AcArray<ReferenceChange>& referenceChanges) {
    for (int i = 0; i < referenceChanges.length(); ++i) {
        AcDbObjectId definitionId;
        AcDbObjectId formworkCutId;
        if (!useRegistered(registry, &ObjectOpenRegistry::getBarReference,
                           referenceChanges[i].referenceId, AcDb::kForRead, /*openErased=*/false,
                           [&](OmRcBarReference& reference) {
                               definitionId = reference.getDefinitionId();
                               formworkCutId = reference.getOwnerId();
                           }))
            continue;
        if (!definitionId.isValid() || !formworkCutId.isValid())
            continue;
        useRegistered(registry, &ObjectOpenRegistry::getBarDefinition, definitionId, AcDb::kForRead,
                      /*openErased=*/false, [&](OmRcBarDefinition& definition) {
                          AcDbObjectIdArray ownerIds;
                          definition.getOwnerIds(ownerIds);
                          if (ownerIds.contains(formworkCutId))
                              return;
                          const Acad::ErrorStatus upgraded = definition.upgradeOpen();
                          if (upgraded == Acad::eOk || upgraded == Acad::eWasOpenForWrite)
                              definition.addOwnerId(formworkCutId);
                      });
    }
}

/// A bar cut erased with ERASE from a view that stays takes its placement
/// with it; any other change is reported to the placement.
void sortBarCutChanges(ObjectOpenRegistry& registry, ChangeSet& changes) {
    for (int i = 0; i < changes.barCutChanges.length(); ++i) {
        BarCutChange& change = changes.barCutChanges[i];
        AcDbObjectId placementId;
        if (!useRegistered(registry, &ObjectOpenRegistry::getBarCut, change.barCutId,
                           AcDb::kForRead, /*openErased=*/true, [&](OmRcBarCut& barCut) {
                               placementId = barCut.getPlacementId();
                               change.cutViewId = barCut.cutViewId;
                           }))
            continue;
        if (changes.erasedCutViews.contains(change.cutViewId) ||
            change.compareName(kEraseCommand) != 0)
            changes.addReferenceLink(placementId, change.barCutId, change.erased);
        else
            changes.addReferenceToErase(placementId);
    }
}

/// The other cuts of a placement about to go are erased with it.
void eraseCutsOfErasedPlacements(ObjectOpenRegistry& registry, ChangeSet& changes) {
    for (int i = 0; i < changes.referencesToErase.length(); ++i) {
        AcDbObjectIdArray cutIds;
        if (!useRegistered(registry, &ObjectOpenRegistry::getBarReference,
                           changes.referencesToErase[i], AcDb::kForRead, /*openErased=*/false,
                           [&](OmRcBarReference& reference) {
                               if (const AcDbObjectIdArray* listed = reference.getCutIds())
                                   cutIds = *listed;
                           }))
            continue;
        for (int cut = 0; cut < cutIds.length(); ++cut) {
            if (!cutIds[cut].isValid())
                continue;
            BarCutChange erased;
            erased.barCutId = cutIds[cut];
            erased.erased = 1;
            changes.addBarCutChange(erased);
        }
    }
}

/// Links each description of `descriptionIds` to its referenced bar cuts
/// that changed.
void linkDescriptions(ObjectOpenRegistry& registry, ChangeSet& changes,
                      const AcDbObjectIdArray& descriptionIds) {
    for (int i = 0; i < descriptionIds.length(); ++i) {
        AcDbObjectIdArray referencedIds;
        if (useRegistered(registry, &ObjectOpenRegistry::getBarDescription, descriptionIds[i],
                          AcDb::kForRead, /*openErased=*/false,
                          [&](OmShBarDescription& description) {
                              description.getReferencedIds(referencedIds, /*expand=*/false);
                          }))
            linkChangedBarCuts(changes, descriptionIds[i], referencedIds);
    }
}

/// Links each row dimension of `dimensionIds` to its bar cuts that changed.
void linkRowDimensions(ObjectOpenRegistry& registry, ChangeSet& changes,
                       const AcDbObjectIdArray& dimensionIds) {
    for (int i = 0; i < dimensionIds.length(); ++i) {
        AcDbObjectIdArray barCutIds;
        if (useRegistered(
                registry, &ObjectOpenRegistry::getBarRowDimension, dimensionIds[i], AcDb::kForRead,
                /*openErased=*/false,
                [&](OmShBarRowDimension& dimension) { dimension.getBarCutIds(&barCutIds); }))
            linkChangedBarCuts(changes, dimensionIds[i], barCutIds);
    }
}

/// Descriptions, row dimensions and views learn of their changed cuts.
void linkAnnotationsOfChangedCuts(ObjectOpenRegistry& registry, ChangeSet& changes) {
    for (int i = 0; i < changes.barCutChanges.length(); ++i) {
        const AcDbObjectId barCutId = changes.barCutChanges[i].barCutId;
        AcDbObjectIdArray annotationIds;
        AcDbObjectIdArray rowDimensionIds;
        if (!useRegistered(registry, &ObjectOpenRegistry::getBarCut, barCutId, AcDb::kForRead,
                           /*openErased=*/true, [&](OmRcBarCut& barCut) {
                               changes.barCutChanges[i].cutViewId = barCut.cutViewId;
                               if (barCut.annotationIds != nullptr)
                                   annotationIds = *barCut.annotationIds;
                               changes.addTouchedDescriptions(annotationIds);
                               if (const AcDbObjectIdArray* listed = barCut.getRowDimensionIds())
                                   rowDimensionIds = *listed;
                           }))
            continue;
        linkDescriptions(registry, changes, annotationIds);
        linkRowDimensions(registry, changes, rowDimensionIds);
        const BarCutChange& change = changes.barCutChanges[i];
        if (!changes.erasedCutViews.contains(change.cutViewId))
            changes.addCutViewLink(change.cutViewId, barCutId, change.erased);
    }
}

/// Erases the placements of `referenceIds`.
void erasePlacements(ObjectOpenRegistry& registry, const AcDbObjectIdArray& referenceIds) {
    for (int i = 0; i < referenceIds.length(); ++i)
        useRegistered(registry, &ObjectOpenRegistry::getBarReference, referenceIds[i],
                      AcDb::kForWrite, /*openErased=*/false,
                      [](OmRcBarReference& reference) { reference.erase(); });
}

/// Lists to refit each view of the drawing whose title or scale is a text
/// of `textIds`: a view's frame takes its texts in.
void addViewsShowingTexts(UpdateBatch& batch, const AcDbObjectIdArray& textIds) {
    if (textIds.isEmpty())
        return;
    for (const AcDbObjectId& viewId :
         modelSpaceEntitiesOfClass(textIds.first().database(), Miradex::desc()))
        useRegistered(batch.registry, &ObjectOpenRegistry::getCutView, viewId, AcDb::kForRead,
                      /*openErased=*/false, [&](Miradex& view) {
                          if (textIds.contains(view.titleTextId) ||
                              textIds.contains(view.scaleTextId))
                              batch.addCutViewToRefit(viewId);
                      });
}

/// The extents of the bar cut `id` as its next draw builds its image: none
/// (empty) for a cut that does not open or gives none.
/// Null while the pass holds the cut open for write, so that it is measured
/// at the next fit.
std::optional<AcDbExtents> measureBarCut(AcDbObjectId id) {
    AcDbObjectPointer<OmRcBarCut> cut(id, AcDb::kForRead);
    AcDbExtents extents;
    if (cut.openStatus() == Acad::eWasOpenForWrite)
        return std::nullopt;
    if (cut.openStatus() != Acad::eOk)
        return extents;
    // A change carried to the cut may have left an image that stands a last
    // bit apart from the one a draw builds.
    cut->rebuildGeometry();
    if (cut->getGeomExtents(extents) != Acad::eOk)
        return AcDbExtents();
    return extents;
}

} // namespace

namespace {

/// The six bounds of `extents`: the minimum's x, y, z, the maximum's.
void boundsOf(const AcDbExtents& extents, double bounds[6]) {
    const AcGePoint3d& low = extents.minPoint();
    const AcGePoint3d& high = extents.maxPoint();
    const double all[6] = {low.x, low.y, low.z, high.x, high.y, high.z};
    std::copy(all, all + 6, bounds);
}

} // namespace

void BarCutExtentsUnion::add(const AcDbExtents& cut) {
    if (cut.isEmpty())
        return;
    double before[6];
    boundsOf(box, before);
    const bool wasEmpty = box.isEmpty();
    box.addExt(cut);
    double after[6];
    double own[6];
    boundsOf(box, after);
    boundsOf(cut, own);
    for (int i = 0; i < 6; ++i) {
        if (wasEmpty || after[i] != before[i])
            reaching[i] = 1;
        else if (own[i] == after[i])
            ++reaching[i];
    }
}

bool BarCutExtentsUnion::remove(const AcDbExtents& cut) {
    if (cut.isEmpty())
        return true;
    double bounds[6];
    double own[6];
    boundsOf(box, bounds);
    boundsOf(cut, own);
    bool kept = true;
    for (int i = 0; i < 6; ++i)
        if (own[i] == bounds[i] && --reaching[i] <= 0)
            kept = false;
    return kept;
}

void UpdateBatch::noteBarCutChanged(AcDbObjectId id) {
    for (auto& [viewId, kept] : keptExtents)
        if (kept.cuts.contains(id))
            kept.changed.insert(id);
}

bool UpdateBatch::fitFrame(Miradex& view) {
    KeptBarCutExtents& kept = keptExtents[view.objectId()];
    if (kept.database != view.database() || !sameCorners(view.limits, kept.fittedLimits)) {
        kept.cuts.clear();
        kept.changed.clear();
        kept.listRead = false;
        kept.database = view.database();
    }
    const RecordedArray<AcDbObjectId>& list = view.barCutIds;
    // Measures the kept cut again and adds it to the union.
    std::unordered_set<AcDbObjectId, ObjectIdHash> unmeasured;
    const auto measure = [&](AcDbObjectId id, KeptBarCutExtents::Cut& cut) {
        const std::optional<AcDbExtents> measured = measureBarCut(id);
        cut.extents = measured.value_or(AcDbExtents());
        if (!measured)
            unmeasured.insert(id);
        kept.barCuts.add(cut.extents);
    };
    // The cuts that left or joined the list since the last fit, as the index
    // of the view's cuts found them, wherever in the list.
    std::vector<AcDbObjectId> left;
    std::vector<AcDbObjectId> joined;
    const bool listChangesKnown = BarCutsByPlacement::instance().takeListChanges(
        view,
        [this](AcDbObjectId barCutId, AcDbObjectId& placementId) {
            return useRegistered(registry, &ObjectOpenRegistry::getBarCut, barCutId, AcDb::kForRead,
                                 /*openErased=*/false, [&](OmRcBarCut& barCut) {
                                     placementId = barCut.getPlacementId();
                                 });
        },
        &left, &joined);
    bool unionKept = true;
    const bool appendedOnly = kept.listRead && list.reshapeCount() == kept.listReshapes &&
                              list.length() >= kept.listLength;
    if (appendedOnly || (kept.listRead && listChangesKnown)) {
        // The list as the last fit read it, and cuts appended since, or the
        // cuts that left and joined it: the changed cuts and those that
        // joined are measured, those that left taken out. What the cuts
        // measured now add goes into the union before what they and the
        // cuts that left gave is taken out: a cut made anew where an erased
        // one was keeps the bound that one reached, and the union stands.
        std::vector<AcDbExtents> takenOut;
        for (const AcDbObjectId id : left)
            if (const auto found = kept.cuts.find(id); found != kept.cuts.end()) {
                takenOut.push_back(found->second.extents);
                kept.cuts.erase(found);
            }
        for (const AcDbObjectId id : kept.changed)
            if (const auto found = kept.cuts.find(id); found != kept.cuts.end()) {
                takenOut.push_back(found->second.extents);
                measure(id, found->second);
            }
        const auto measureJoined = [&](AcDbObjectId id) {
            auto [entry, isNew] = kept.cuts.try_emplace(id);
            if (isNew)
                measure(id, entry->second);
        };
        if (appendedOnly)
            for (int i = kept.listLength; i < list.length(); ++i)
                measureJoined(list[i]);
        else
            std::ranges::for_each(joined, measureJoined);
        for (const AcDbExtents& extents : takenOut)
            unionKept = kept.barCuts.remove(extents) && unionKept;
    } else {
        const unsigned fit = ++kept.fits;
        size_t listed = 0;
        for (const AcDbObjectId id : list) {
            auto [entry, isNew] = kept.cuts.try_emplace(id);
            KeptBarCutExtents::Cut& cut = entry->second;
            if (cut.listedIn == fit)
                continue;
            cut.listedIn = fit;
            ++listed;
            if (isNew || kept.changed.contains(id))
                measure(id, cut);
        }
        if (listed != kept.cuts.size())
            std::erase_if(kept.cuts,
                          [&](const auto& entry) { return entry.second.listedIn != fit; });
        unionKept = false;
    }
    kept.changed = std::move(unmeasured);
    kept.listRead = true;
    kept.listReshapes = list.reshapeCount();
    kept.listLength = list.length();
    // A cut that shrank or left may have been the one that reached
    // farthest: the union again from each cut's extents.
    if (!unionKept) {
        kept.barCuts.clear();
        for (const auto& [id, cut] : kept.cuts)
            kept.barCuts.add(cut.extents);
    }
    AcDbExtents extents;
    view.getExtentsWithBarCuts(kept.barCuts.extents(), &extents);
    const bool changed = view.fitLimitsTo(extents);
    kept.fittedLimits = view.limits != nullptr ? *view.limits : AcGePoint3dArray();
    return changed;
}

namespace {

/// Fits the frame of each view of `viewIds` to what it shows now; the views
/// left showing nothing, which a REGEN would erase.
AcDbObjectIdArray refitCutViews(UpdateBatch& batch, const AcDbObjectIdArray& viewIds) {
    AcDbObjectIdArray empty;
    for (int i = 0; i < viewIds.length(); ++i)
        useRegistered(batch.registry, &ObjectOpenRegistry::getCutView, viewIds[i], AcDb::kForRead,
                      /*openErased=*/false, [&](Miradex& view) {
                          batch.fitFrame(view);
                          if (view.showsNothing())
                              empty.append(viewIds[i]);
                      });
    return empty;
}

/// Erases each view of `viewIds`, as a REGEN erases a view that shows
/// nothing, and says so.
void eraseEmptyViews(const AcDbObjectIdArray& viewIds) {
    for (const AcDbObjectId id : viewIds) {
        AcDbObjectPointer<Miradex> view(id, AcDb::kForWrite);
        if (view.openStatus() == Acad::eOk && view->erase() == Acad::eOk)
            acutPrintf(L"\nThe cut view h:%s is erased: it shows nothing\n",
                       id.handle().asText().c_str());
    }
}

} // namespace

void UpdateBatch::processChanges() {
    suspendRecording();

    addFormworkCutsToDefinitions(registry, referenceChanges);

    // The views whose element changed cut again.
    for (int i = 0; i < cutViewsToUpdate.length(); ++i) {
        useRegistered(registry, &ObjectOpenRegistry::getCutView, cutViewsToUpdate[i],
                      AcDb::kForWrite, /*openErased=*/false,
                      [this](Miradex& view) { view.updateFromBatch(this); });
        addCutViewToRefit(cutViewsToUpdate[i]);
    }
    cutViewToUpdateIndex.empty(cutViewsToUpdate);
    emptyReferenceChanges();

    sortBarCutChanges(registry, changes);
    eraseCutsOfErasedPlacements(registry, changes);
    linkAnnotationsOfChangedCuts(registry, changes);
    applyAll(changes.descriptionLinks, registry);
    erasePlacements(registry, changes.referencesToErase);
    applyAll(changes.referenceLinks, registry);
    applyAll(changes.cutViewLinks, registry);
    for (int i = 0; i < changes.barCutChanges.length(); ++i)
        addCutViewToRefit(changes.barCutChanges[i].cutViewId);
    addViewsShowingTexts(*this, modifiedTexts);
    // A frame follows what its view shows at every command's end, not only
    // at a regeneration: a save in between writes what a regeneration makes.
    const AcDbObjectIdArray emptyViews = refitCutViews(*this, cutViewsToRefit);

    dropChanges();
    resumeRecording();
    if (emptyViews.isEmpty())
        return;
    // What the views' erase takes along (their 2D cuts, bar cuts, marks and
    // texts) is recorded and carried out as a command's erase of them is.
    eraseEmptyViews(emptyViews);
    processChanges();
}

void UpdateBatch::dropChanges() {
    // Each list with its index: the next command finds both empty rather
    // than reading the list again and freeing the index then.
    cutViewToUpdateIndex.empty(cutViewsToUpdate);
    cutViewToRefitIndex.empty(cutViewsToRefit);
    modifiedTextIndex.empty(modifiedTexts);
    emptyReferenceChanges();
    changes.clear();
    registry.closeAll();
}
