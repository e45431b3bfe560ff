// The end-of-command pass: after each command the definitions' summary lists
// and main summaries are put in order and the summaries whose figure or label
// must be rebuilt are flagged; they rebuild when next drawn. Every object is
// opened and closed within the step that needs it, and one that does not
// open is skipped. What the pass finds of model space and the definitions'
// lists is kept in the record for the next pass, which reads again only what
// changed meanwhile, unless model space itself may have changed.
#include "modules/korvane/ModelSpaceFormworks.h"
#include "modules/korvane/SummaryReactors.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarDefinitionFunctions.h"
#include "bar/placement/OmRcBarReference.h"
#include "bar/subclasses/OmRcBarYardDefinition.h"
#include "core/DatabaseUtilities.h"
#include "core/ObjectIdHash.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"
#include "summary/Korvane.h"
#include "summary/KorvaneCut.h"

#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbDictionaryIterator.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/AcutPrintf.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

/// The place in model space's order of a summary found among those that
/// appeared, until a pass needs it.
constexpr int kUnnumbered = -1;

/// The update flags of a rebuild of figure and label, and of the label.
constexpr Adesk::UInt32 kRebuildAll = 11;
constexpr Adesk::UInt32 kRebuildLabel = 1;

/// Only kind 1 summaries take part in the main role.
bool isKindOne(const Korvane* summary) {
    return summary->madeFrom() == Korvane::kMadeFromParameters;
}

/// A copy of the definition's summary list; empty when it does not open or
/// has none.
AcDbObjectIdArray summaryListOf(AcDbObjectId definitionId, bool openErased = false) {
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead, openErased);
    if (definition.openStatus() != Acad::eOk || definition->getSummaryIds() == nullptr)
        return {};
    return *definition->getSummaryIds();
}

void appendAll(AcDbObjectIdArray& ids, const AcDbObjectIdArray& more) {
    for (const AcDbObjectId& id : more)
        ids.append(id);
}

/// The summaries of model space the gathered listing holds.
AcDbObjectIdArray modelSpaceSummaryIds(const GatheredSummaries& gathered) {
    AcDbObjectIdArray ids;
    for (const auto& [id, index] : gathered.modelSpaceSummaries)
        ids.append(id);
    return ids;
}

/// ORs `bits` into the update flags of each summary of `ids` that opens.
void flagSummaries(const AcDbObjectIdArray& ids, Adesk::UInt32 bits) {
    for (const AcDbObjectId& id : ids) {
        AcDbObjectPointer<Korvane> summary(id, AcDb::kForWrite);
        if (summary.openStatus() == Acad::eOk)
            summary->setUpdateFlags(bits);
    }
}

/// The summaries (cut summaries left out) of model space in its order,
/// each noted in the gathered summaries; its formworks join the record's
/// list and the module's. Model space answers them from its entities
/// grouped by class, so the scan costs what its summaries and formworks
/// cost, not what the drawing holds; an entity whose object is not loaded,
/// of no class yet, counts as a change, as does one that does not open.
AcDbObjectIdArray scanModelSpace(AcDbDatabase* database, SummaryChangeRecord& record) {
    AcDbObjectIdArray summaries;
    const AcDbObjectId spaceId =
        AcDbSymbolTable::lookUpRecord(database->blockTableId(), L"*Model_Space");
    if (!spaceId.isValid())
        return summaries;
    record.modelSpaceScanned = true;
    markModelSpaceFormworksComplete();
    AcDbObjectPointer<AcDbBlockTableRecord> space(spaceId, AcDb::kForRead);
    if (space.openStatus() != Acad::eOk) {
        record.modelSpaceChanged = true;
        return summaries;
    }
    if (space->hasEntitiesNotLoaded())
        record.modelSpaceChanged = true;
    const auto opens = [&record](AcDbObjectId id) {
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
        if (entity.openStatus() == Acad::eOk)
            return true;
        record.modelSpaceChanged = true;
        return false;
    };
    AcRxClass* const formworkClass = OmRcFormwork::desc();
    AcDbObjectIdArray found;
    if (formworkClass != nullptr) {
        space->getEntityIdsOfClass(formworkClass, found);
        for (const AcDbObjectId& id : found)
            if (opens(id)) {
                record.addModelSpaceFormwork(id);
                addModelSpaceFormwork(id);
            }
    }
    space->getEntityIdsOfClass(Korvane::desc(), found);
    // Room for all at once: a drawing's summaries run to thousands.
    summaries.setPhysicalLength(found.length());
    for (const AcDbObjectId& id : found) {
        const AcRxClass* const entityClass = id.objectClass();
        if (entityClass != nullptr &&
            (entityClass == KorvaneCut::desc() ||
             (formworkClass != nullptr && entityClass->isDerivedFrom(formworkClass))))
            continue;
        if (opens(id) &&
            record.gathered.modelSpaceSummaries.try_emplace(id, summaries.length()).second)
            summaries.append(id);
    }
    return summaries;
}

/// The drawing's bar dictionary, open for read; null when it has none.
std::unique_ptr<AcDbDictionary, void (*)(AcDbDictionary*)>
openBarDictionary(AcDbDatabase* database) {
    const auto close = [](AcDbDictionary* dictionary) {
        if (dictionary != nullptr)
            dictionary->close();
    };
    std::unique_ptr<AcDbDictionary, void (*)(AcDbDictionary*)> bars(nullptr, close);
    AcDbObject* entry = nullptr;
    {
        AcDbObjectPointer<AcDbDictionary> named(database->namedObjectsDictionaryId(),
                                                AcDb::kForRead);
        if (named.openStatus() != Acad::eOk ||
            named->getAt(L"OMRC_BAR_DICT", entry, AcDb::kForRead) != Acad::eOk)
            return bars;
    }
    bars.reset(AcDbDictionary::cast(entry));
    if (bars == nullptr)
        entry->close();
    return bars;
}

/// Notes the summary list of the filed definition `id` in the gathered
/// summaries; false when it does not open (an object of another class is
/// passed over).
bool readListing(AcDbObjectId id, GatheredSummaries& gathered) {
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk)
        return false;
    const OmRcBarDefinition* definition =
        OmRcBarDefinition::desc() != nullptr ? OmRcBarDefinition::cast(object) : nullptr;
    if (definition != nullptr && definition->getSummaryIds() != nullptr) {
        GatheredSummaries::Listing& listing = gathered.listings[id];
        listing.summaries = *definition->getSummaryIds();
        listing.byFormwork = definition->isCountedByFormwork();
        for (const AcDbObjectId& summaryId : listing.summaries)
            ++gathered.listedTimes[summaryId];
    }
    object->close();
    return true;
}

/// Takes the definition's list out of the gathered summaries; the summaries
/// no list holds any more are appended to `unlisted`.
void forgetListing(AcDbObjectId id, GatheredSummaries& gathered, AcDbObjectIdArray* unlisted) {
    const auto listing = gathered.listings.find(id);
    if (listing == gathered.listings.end())
        return;
    for (const AcDbObjectId& summaryId : listing->second.summaries)
        if (const auto times = gathered.listedTimes.find(summaryId);
            times != gathered.listedTimes.end() && --times->second == 0) {
            gathered.listedTimes.erase(times);
            unlisted->append(summaryId);
        }
    gathered.listings.erase(listing);
}

/// Gathers model space and the list of every filed definition afresh; the
/// model-space summaries, each to be checked for a list.
AcDbObjectIdArray gatherAll(AcDbDatabase* database, SummaryChangeRecord& record) {
    GatheredSummaries& gathered = record.gathered;
    gathered = GatheredSummaries();
    const AcDbObjectIdArray summaries = scanModelSpace(database, record);
    if (const auto bars = openBarDictionary(database)) {
        const std::unique_ptr<AcDbDictionaryIterator> entries(bars->newIterator());
        for (; !entries->done(); entries->next())
            if (!readListing(entries->objectId(), gathered))
                record.modelSpaceChanged = true;
    }
    gathered.isGathered = true;
    return summaries;
}

/// Numbers the model-space summaries of the gathered summaries in model
/// space's order, as scanModelSpace numbers them.
void numberModelSpaceSummaries(AcDbDatabase* database, GatheredSummaries& gathered) {
    const AcDbObjectId spaceId =
        AcDbSymbolTable::lookUpRecord(database->blockTableId(), L"*Model_Space");
    AcDbObjectPointer<AcDbBlockTableRecord> space(spaceId, AcDb::kForRead);
    if (space.openStatus() != Acad::eOk)
        return;
    AcDbObjectIdArray found;
    space->getEntityIdsOfClass(Korvane::desc(), found);
    int place = 0;
    for (const AcDbObjectId& id : found)
        if (const auto listed = gathered.modelSpaceSummaries.find(id);
            listed != gathered.modelSpaceSummaries.end())
            listed->second = place++;
}

/// Finds in model space the summaries and formworks that appeared since the
/// last pass; a summary is numbered when its place is needed. False when one
/// does not open: model space is gathered afresh.
bool gatherAppeared(AcDbDatabase* database, SummaryChangeRecord& record) {
    const AcDbObjectId spaceId =
        AcDbSymbolTable::lookUpRecord(database->blockTableId(), L"*Model_Space");
    AcRxClass* const formworkClass = OmRcFormwork::desc();
    for (const AcDbObjectId& id : record.appeared) {
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
        if (entity.openStatus() == Acad::eWasErased)
            continue;
        if (entity.openStatus() != Acad::eOk)
            return false;
        if (entity->ownerId() != spaceId)
            continue;
        if (formworkClass != nullptr && entity->isKindOf(formworkClass)) {
            record.addModelSpaceFormwork(id);
            addModelSpaceFormwork(id);
        } else if (entity->isA() != KorvaneCut::desc()) {
            record.gathered.modelSpaceSummaries.try_emplace(id, kUnnumbered);
        }
    }
    return true;
}

/// Reads again the lists of the definitions changed since the last pass,
/// and forgets the summaries erased since; the model-space summaries that no
/// list holds any more, those appeared among them, in model space's order.
AcDbObjectIdArray gatherChanges(AcDbDatabase* database, SummaryChangeRecord& record) {
    GatheredSummaries& gathered = record.gathered;
    for (const AcDbObjectId& id : record.erasedSummaries)
        gathered.modelSpaceSummaries.erase(id);
    const std::set<AcDbObjectId> changed = std::move(gathered.changedDefinitions);
    gathered.changedDefinitions.clear();
    AcDbObjectIdArray unlisted;
    const auto bars = openBarDictionary(database);
    for (const AcDbObjectId& id : changed) {
        forgetListing(id, gathered, &unlisted);
        if (bars != nullptr && bars->has(id) && !readListing(id, gathered))
            record.modelSpaceChanged = true;
    }
    for (const AcDbObjectId& id : record.appeared)
        if (!gathered.listedTimes.contains(id))
            unlisted.append(id);
    const auto placesOf = [&gathered, &unlisted] {
        std::vector<std::pair<int, AcDbObjectId>> placed;
        for (const AcDbObjectId& id : unlisted)
            if (const auto place = gathered.modelSpaceSummaries.find(id);
                place != gathered.modelSpaceSummaries.end())
                placed.emplace_back(place->second, id);
        return placed;
    };
    // One summary needs no place among others: an edit that made one new
    // summary does not number model space for it.
    std::vector<std::pair<int, AcDbObjectId>> placed = placesOf();
    if (placed.size() > 1 &&
        std::ranges::any_of(placed, [](const auto& place) { return place.first == kUnnumbered; })) {
        numberModelSpaceSummaries(database, gathered);
        placed = placesOf();
    }
    std::ranges::sort(placed);
    AcDbObjectIdArray ordered;
    for (const auto& [place, id] : placed)
        ordered.append(id);
    return ordered;
}

/// The summaries listed by definitions counted by formwork.
AcDbObjectIdArray formworkCountedSummaries(const GatheredSummaries& gathered) {
    AcDbObjectIdArray summaries;
    for (const auto& [id, listing] : gathered.listings)
        if (listing.byFormwork)
            appendAll(summaries, listing.summaries);
    return summaries;
}

/// A model-space summary of `summaries` that no definition lists joins the
/// list of its definition. The list is changed while the definition is open
/// for read, so that the definition does not count as modified (and UNDO does
/// not see it): the pass itself repairs the list after an undo. A summary
/// left unlisted has the next pass run again.
void registerUnlistedSummaries(SummaryChangeRecord& record, const AcDbObjectIdArray& summaries) {
    GatheredSummaries& gathered = record.gathered;
    for (const AcDbObjectId& id : summaries) {
        if (gathered.listedTimes.contains(id))
            continue;
        AcDbObjectPointer<Korvane> summary(id, AcDb::kForRead);
        if (summary.openStatus() != Acad::eOk) {
            record.modelSpaceChanged = true;
            continue;
        }
        AcDbObjectPointer<OmRcBarDefinition> definition(summary->definitionId, AcDb::kForRead);
        if (definition.openStatus() != Acad::eOk || definition->getSummaryIds() == nullptr) {
            record.modelSpaceChanged = true;
            continue;
        }
        // A summary that appeared in this command may be listed already
        // by a definition whose change was not heard.
        if (!definition->getSummaryIds()->contains(id))
            definition->getSummaryIds()->append(id);
        if (const auto listing = gathered.listings.find(summary->definitionId);
            listing != gathered.listings.end()) {
            listing->second.summaries.append(id);
            ++gathered.listedTimes[id];
        }
    }
}

/// Erased summaries leave their definition's list; an erased main
/// summary of kind 1 hands its role to the first kind 1 summary left.
void handleErasedSummaries(SummaryChangeRecord& record) {
    const AcDbObjectIdArray erased = record.erasedSummaries;
    for (const AcDbObjectId& id : erased) {
        AcDbObjectPointer<Korvane> summary(id, AcDb::kForRead, /*openErased=*/true);
        if (summary.openStatus() != Acad::eOk)
            continue;
        AcDbObjectIdArray candidates;
        {
            AcDbObjectPointer<OmRcBarDefinition> definition(summary->definitionId, AcDb::kForWrite);
            if (definition.openStatus() != Acad::eOk)
                continue;
            definition->removeSummaryId(id);
            if (AcDbObjectIdArray* listed = definition->getSummaryIds()) {
                while (listed->remove(id)) {
                }
                while (listed->remove(AcDbObjectId())) {
                }
                if (isKindOne(summary.object()) && !summary->secondary)
                    candidates = *listed;
            }
        }
        for (const AcDbObjectId& candidateId : candidates) {
            AcDbObjectPointer<Korvane> candidate(candidateId, AcDb::kForWrite);
            if (candidate.openStatus() != Acad::eOk ||
                candidate->definitionId != summary->definitionId || !isKindOne(candidate.object()))
                continue;
            candidate->setSecondary(0);
            candidate->setUpdateFlags(kRebuildLabel);
            break;
        }
    }
    record.erasedSummaries.removeAll();
}

/// The main summaries of each definition, by definition, that count no
/// placement any more.
using EmptiedMains = std::map<AcDbObjectId, AcDbObjectIdArray>;

/// Each definition of `emptiedMains` makes the first summary of its list
/// that is valid, not one of them and of kind 1 its main summary, and then
/// those secondary; a definition without such a summary keeps them main.
/// Answers the summaries that became main.
AcDbObjectIdArray handOnMainRoles(const EmptiedMains& emptiedMains) {
    AcDbObjectIdArray newMains;
    for (const auto& [definitionId, emptied] : emptiedMains) {
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForWrite);
        if (definition.openStatus() != Acad::eOk)
            continue;
        const AcDbObjectIdArray summaries = definition->getSummaryIds() != nullptr
                                                ? *definition->getSummaryIds()
                                                : AcDbObjectIdArray();
        bool foundMain = false;
        for (const AcDbObjectId& summaryId : summaries) {
            if (!summaryId.isValid() || emptied.contains(summaryId))
                continue;
            AcDbObjectPointer<Korvane> summary(summaryId, AcDb::kForWrite);
            if (summary.openStatus() != Acad::eOk || !isKindOne(summary.object()))
                continue;
            summary->setSecondary(0);
            newMains.append(summaryId);
            foundMain = true;
            break;
        }
        if (!foundMain)
            continue;
        for (const AcDbObjectId& summaryId : emptied) {
            AcDbObjectPointer<Korvane> summary(summaryId, AcDb::kForWrite);
            if (summary.openStatus() == Acad::eOk && isKindOne(summary.object()))
                summary->setSecondary(1);
        }
    }
    return newMains;
}

/// The summaries of erased placements follow their replacements; a
/// main summary left without placements hands its role on.
void handleReplacements(SummaryChangeRecord& record) {
    const std::map<AcDbObjectId, PlacementReplacement> replacements = record.replacements;
    EmptiedMains emptiedMains;
    for (const auto& [placementId, replacement] : replacements) {
        if (!replacement.erased)
            continue;
        AcDbObjectId definitionId;
        {
            AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead,
                                                          /*openErased=*/true);
            if (placement.openStatus() != Acad::eOk)
                continue;
            definitionId = placement->getDefinitionId();
        }
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        if (definition.openStatus() != Acad::eOk)
            continue;
        const AcDbObjectIdArray summaries = definition->getSummaryIds() != nullptr
                                                ? *definition->getSummaryIds()
                                                : AcDbObjectIdArray();
        definition.close();
        for (const AcDbObjectId& summaryId : summaries) {
            AcDbObjectPointer<Korvane> summary(summaryId, AcDb::kForWrite);
            if (summary.openStatus() != Acad::eOk || !isKindOne(summary.object()))
                continue;
            if (summary->followReferenceChanges(placementId, replacement.newReferences,
                                                replacement.derivedReferences) == 1)
                emptiedMains[definitionId].append(summaryId);
        }
    }
    handOnMainRoles(emptiedMains);
    record.replacements.clear();
}

/// The summaries of erased definitions relink to a definition of
/// the same item number.
void handleErasedDefinitions(SummaryChangeRecord& record) {
    const AcDbObjectIdArray erased = record.erasedDefinitions;
    for (const AcDbObjectId& id : erased) {
        AcDbObjectPointer<OmRcBarDefinition> definition(id, AcDb::kForRead, /*openErased=*/true);
        if (definition.openStatus() != Acad::eOk || definition->getSummaryIds() == nullptr)
            continue;
        const AcDbObjectIdArray summaries = *definition->getSummaryIds();
        for (const AcDbObjectId& summaryId : summaries) {
            AcDbObjectPointer<Korvane> summary(summaryId, AcDb::kForWrite);
            if (summary.openStatus() == Acad::eOk)
                summary->relinkToSameNumberedDefinition(definition.object());
        }
    }
    record.erasedDefinitions.removeAll();
}

/// The summaries of modified definitions (a yard definition's base
/// for it) rebuild; a summary listed by a definition it does not link leaves
/// that list.
void handleModifiedDefinitions(SummaryChangeRecord& record) {
    AcDbObjectIdArray modified = record.modifiedDefinitions;
    for (AcDbObjectId& id : modified) {
        AcDbObjectPointer<OmRcBarYardDefinition> yard(id, AcDb::kForRead);
        if (yard.openStatus() == Acad::eOk)
            id = yard->getBaseDefinition();
    }
    for (const AcDbObjectId& id : modified) {
        AcDbObjectPointer<OmRcBarDefinition> definition(id, AcDb::kForRead);
        if (definition.openStatus() != Acad::eOk || definition->getSummaryIds() == nullptr)
            continue;
        const AcDbObjectIdArray summaries = *definition->getSummaryIds();
        AcDbObjectIdArray foreign;
        for (const AcDbObjectId& summaryId : summaries) {
            AcDbObjectPointer<Korvane> summary(summaryId, AcDb::kForWrite);
            if (summary.openStatus() != Acad::eOk)
                continue;
            if (summary->definitionId == id)
                summary->setUpdateFlags(kRebuildAll);
            else
                foreign.append(summaryId);
        }
        if (!foreign.isEmpty() && definition->upgradeOpen() == Acad::eOk)
            for (const AcDbObjectId& summaryId : foreign)
                definition->removeSummaryId(summaryId);
    }
    record.modifiedDefinitions.removeAll();
}

/// Says so when the placement's definition has no summary while the one it
/// had before a swap has: the bar left the schedule that counted it.
void reportLeavingSchedule(SummaryChangeRecord& record, AcDbObjectId placementId,
                           AcDbObjectId current, AcDbObjectId previous) {
    if (!previous.isValid() || previous == current || summaryListOf(previous).isEmpty() ||
        !summaryListOf(current).isEmpty())
        return;
    const auto told = record.leftSchedule.find(placementId);
    if (told != record.leftSchedule.end() && told->second == current)
        return;
    record.leftSchedule[placementId] = current;
    acutPrintf(L"\nThe bar h:%s left the schedule of item %d: it is item %d now, which has no "
               L"summary\n",
               placementId.handle().asText().c_str(), itemOfDefinition(previous),
               itemOfDefinition(current));
}

/// The summaries of a modified placement's definition, and of the
/// one it had before a swap, rebuild their label.
void handleModifiedPlacements(SummaryChangeRecord& record) {
    const AcDbObjectIdArray modified = record.modifiedReferences;
    AcDbObjectIdArray summaries;
    for (const AcDbObjectId& id : modified) {
        AcDbObjectPointer<OmRcBarReference> placement(id, AcDb::kForRead);
        if (placement.openStatus() != Acad::eOk)
            continue;
        const AcDbObjectId current = placement->getDefinitionId();
        const AcDbObjectId previous = placement->getPreviousDefinitionId();
        placement.close();
        reportLeavingSchedule(record, id, current, previous);
        appendAll(summaries, summaryListOf(current));
        appendAll(summaries, summaryListOf(previous));
    }
    flagSummaries(summaries, kRebuildLabel);
    record.modifiedReferences.removeAll();
}

/// After a formwork changed, the summaries of the definitions it
/// places and every summary counted by formwork rebuild their label.
void handleModifiedFormworks(SummaryChangeRecord& record) {
    const AcDbObjectIdArray modified = record.modifiedFormworks;
    UniqueIdList definitions;
    for (const AcDbObjectId& id : modified) {
        AcDbObjectIdArray placements;
        {
            AcDbObjectPointer<OmRcFormwork> formwork(id, AcDb::kForRead);
            if (formwork.openStatus() != Acad::eOk)
                continue;
            formwork->getBarReferences(&placements);
        }
        for (const AcDbObjectId& placementId : placements) {
            AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
            if (placement.openStatus() == Acad::eOk)
                definitions.append(placement->getDefinitionId());
        }
    }
    AcDbObjectIdArray summaries;
    for (const AcDbObjectId& id : definitions)
        appendAll(summaries, summaryListOf(id));
    flagSummaries(summaries, kRebuildLabel);
    flagSummaries(formworkCountedSummaries(record.gathered), kRebuildLabel);
    record.modifiedFormworks.removeAll();
}

} // namespace

namespace {

/// The formworks of the cuts that were read without placements their file
/// lacked; each cut says so and forgets them.
AcDbObjectIdArray formworksOfLostPlacements(AcDbDatabase* database) {
    AcDbObjectIdArray formworks;
    for (const AcDbObjectId& cutId : modelSpaceEntitiesOfClass(database, OmRcFormworkCut::desc())) {
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForRead);
        if (cut.openStatus() != Acad::eOk || cut->lostPlacementCount() == 0)
            continue;
        acutPrintf(L"\nThe formwork cut h:%s lost %d of its bars, which the file lacks\n",
                   cutId.handle().asText().c_str(), cut->lostPlacementCount());
        cut->forgetLostPlacements();
        if (const AcDbObjectId formworkId = cut->formworkId();
            formworkId.isValid() && !formworks.contains(formworkId))
            formworks.append(formworkId);
    }
    return formworks;
}

/// Whether `summary` counts the bars of any of `formworks`: it names one of
/// them, or it names none and counts every formwork.
bool countsIn(const Korvane& summary, const AcDbObjectIdArray& formworks) {
    if (summary.formworkIds.isEmpty())
        return !formworks.isEmpty();
    return std::ranges::any_of(formworks,
                               [&](AcDbObjectId id) { return summary.formworkIds.contains(id); });
}

/// Each definition that lost summaries its file lacked and kept no main
/// one of kind 1 makes the first kind 1 summary of its list its main
/// summary, as an ERASE of its main summary hands the role on.
void handOnRolesOfLostSummaries(const AcDbObjectIdArray& summaries) {
    // Each definition once, in the order of its first summary, through the
    // set beside the list: every OPEN passes here with all the summaries.
    UniqueIdList definitions;
    for (const AcDbObjectId& id : summaries) {
        AcDbObjectPointer<Korvane> summary(id, AcDb::kForRead);
        if (summary.openStatus() == Acad::eOk)
            definitions.append(summary->definitionId);
    }
    for (const AcDbObjectId& definitionId : definitions) {
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        if (definition.openStatus() != Acad::eOk || definition->lostSummaryCount() == 0)
            continue;
        definition->forgetLostSummaries();
        definition.close();
        AcDbObjectId firstKindOne;
        bool hasMain = false;
        for (const AcDbObjectId& summaryId : summaryListOf(definitionId)) {
            AcDbObjectPointer<Korvane> summary(summaryId, AcDb::kForRead);
            if (summary.openStatus() != Acad::eOk || !isKindOne(summary.object()))
                continue;
            hasMain = hasMain || !summary->secondary;
            if (firstKindOne.isNull())
                firstKindOne = summaryId;
        }
        if (hasMain || firstKindOne.isNull())
            continue;
        AcDbObjectPointer<Korvane> summary(firstKindOne, AcDb::kForWrite);
        if (summary.openStatus() != Acad::eOk)
            continue;
        summary->setSecondary(0);
        summary->setUpdateFlags(kRebuildLabel);
        acutPrintf(L"\nThe summary h:%s counts its item now in place of one that is not in the "
                   L"drawing\n",
                   firstKindOne.handle().asText().c_str());
    }
}

} // namespace

void dropLostPlacements(AcDbDatabase* database) {
    // A file read without a placement leaves a null id in the summaries'
    // lists that named it, and a formwork cut that listed it counts it as
    // lost: each follows as it would follow an erase of the placement.
    AcDbObjectIdArray lost;
    lost.append(AcDbObjectId::kNull);
    const AcDbObjectIdArray summaries = modelSpaceEntitiesOfClass(database, Korvane::desc());
    handOnRolesOfLostSummaries(summaries);
    AcDbObjectIdArray followed;
    EmptiedMains emptiedMains;
    for (const AcDbObjectId& id : summaries) {
        AcDbObjectPointer<Korvane> summary(id, AcDb::kForWrite);
        if (summary.openStatus() != Acad::eOk)
            continue;
        // A summary of a definition the file lacked counts placements that
        // leave the drawing at their first draw, their definition gone: it
        // counts none of them now, as it would after their erase.
        const bool definitionLost = summary->definitionId.isNull() &&
                                    summary->isA() != KorvaneCut::desc() &&
                                    !summary->referenceIds.isEmpty();
        if (definitionLost)
            summary->referenceIds.removeAll();
        else if (!summary->referenceIds.contains(lost[0]))
            continue;
        if (summary->followReferenceChanges(AcDbObjectId::kNull, lost, AcDbObjectIdArray()) == 1 &&
            isKindOne(summary.object()) && !definitionLost)
            emptiedMains[summary->definitionId].append(id);
        summary->setUpdateFlags(kRebuildAll);
        followed.append(id);
        acutPrintf(L"\nThe summary h:%s no longer counts a bar that is not in the drawing\n",
                   id.handle().asText().c_str());
    }
    const AcDbObjectIdArray newMains = handOnMainRoles(emptiedMains);
    flagSummaries(newMains, kRebuildLabel);
    for (const AcDbObjectId& id : newMains)
        acutPrintf(L"\nThe summary h:%s counts its item now in place of one that lost all its "
                   L"bars\n",
                   id.handle().asText().c_str());
    // A summary left without a bar to count erases itself, as it does when
    // it is next drawn.
    for (const AcDbObjectId& id : followed) {
        AcDbObjectPointer<Korvane> summary(id, AcDb::kForWrite);
        bool incomplete = false;
        if (summary.openStatus() == Acad::eOk && summary->isObsolete(&incomplete) && !incomplete &&
            summary->erase() == Acad::eOk)
            acutPrintf(L"\nThe summary h:%s is erased: it counts no bar that is in the drawing\n",
                       id.handle().asText().c_str());
    }
    const AcDbObjectIdArray formworks = formworksOfLostPlacements(database);
    std::unordered_set<AcDbObjectId, ObjectIdHash> handled(followed.begin(), followed.end());
    handled.insert(newMains.begin(), newMains.end());
    for (const AcDbObjectId& id : summaries) {
        if (handled.contains(id))
            continue;
        AcDbObjectPointer<Korvane> summary(id, AcDb::kForWrite);
        if (summary.openStatus() != Acad::eOk || summary->isA() == KorvaneCut::desc() ||
            !countsIn(*summary.object(), formworks))
            continue;
        summary->setUpdateFlags(kRebuildLabel);
        acutPrintf(L"\nThe summary h:%s counts again: a bar of its element is not in the "
                   L"drawing\n",
                   id.handle().asText().c_str());
    }
}

namespace {

/// What a cut summary shows that the drawing no longer holds.
enum class CutSummaryLoss { none, bar, barCut };

/// Whether `summary`'s bar cut, or a bar it counts, is not in the drawing:
/// erased, or lacked by the file it was read from.
CutSummaryLoss lossOf(const KorvaneCut& summary) {
    const auto gone = [](AcDbObjectId id) { return id.isNull() || id.isErased(); };
    if (gone(summary.sourceId))
        return CutSummaryLoss::barCut;
    if (std::ranges::any_of(summary.referenceIds, gone))
        return CutSummaryLoss::bar;
    return CutSummaryLoss::none;
}

/// When the drawing learns that what a cut summary shows is gone.
enum class LossSeen { whenRead, whenErased };

/// Erases each cut summary of model space that shows a bar or a bar cut
/// the drawing no longer holds: it follows its bar cut, and a drawing read
/// without them holds it no more. Read without its bar, it takes its bar
/// cut along; at a command's end only a summary whose bar cut is erased
/// goes, so that a bar cut left to follow another bar stays. Each erase is
/// said, and each bar cut it takes.
void eraseCutSummariesShowingLosses(AcDbDatabase* database, LossSeen seen) {
    for (const AcDbObjectId& id : modelSpaceEntitiesOfClass(database, KorvaneCut::desc())) {
        AcDbObjectPointer<KorvaneCut> summary(id, AcDb::kForWrite);
        if (summary.openStatus() != Acad::eOk)
            continue;
        const CutSummaryLoss loss = lossOf(*summary.object());
        const AcDbObjectId cutId = summary->sourceId;
        const bool cutLeft = loss == CutSummaryLoss::bar && !cutId.isErased();
        if (loss == CutSummaryLoss::none || (seen == LossSeen::whenErased && cutLeft) ||
            summary->erase() != Acad::eOk)
            continue;
        const ACHAR* const what = loss == CutSummaryLoss::barCut ? L" cut" : L"";
        if (seen == LossSeen::whenRead)
            acutPrintf(L"\nThe cut summary h:%s is erased: its bar%s is not in the drawing\n",
                       id.handle().asText().c_str(), what);
        else
            acutPrintf(L"\nThe cut summary h:%s is erased with the bar%s it shows\n",
                       id.handle().asText().c_str(), what);
        if (cutLeft && cutId.isErased())
            acutPrintf(L"\nThe bar cut h:%s is erased with its cut summary\n",
                       cutId.handle().asText().c_str());
    }
}

} // namespace

void eraseCutSummariesOfLostBars(AcDbDatabase* database) {
    eraseCutSummariesShowingLosses(database, LossSeen::whenRead);
}

void eraseCutSummariesOfErasedCuts(AcDbDatabase* database) {
    eraseCutSummariesShowingLosses(database, LossSeen::whenErased);
}

void runSummaryUpdatePass(AcDbDatabase* database, SummaryChangeRecord& record) {
    const bool afresh = !record.gathered.isGathered || record.modelSpaceChanged ||
                        !gatherAppeared(database, record);
    record.modelSpaceChanged = false;
    registerUnlistedSummaries(record, afresh ? gatherAll(database, record)
                                             : gatherChanges(database, record));
    if (record.sizeFactorChanged)
        flagSummaries(modelSpaceSummaryIds(record.gathered), kRebuildAll);
    if (record.barCutsErased)
        eraseCutSummariesOfErasedCuts(database);
    if (!record.erasedSummaries.isEmpty())
        handleErasedSummaries(record);
    record.erasedReferences.removeAll();
    if (!record.replacements.empty())
        handleReplacements(record);
    if (!record.erasedDefinitions.isEmpty())
        handleErasedDefinitions(record);
    if (!record.modifiedDefinitions.isEmpty())
        handleModifiedDefinitions(record);
    if (!record.modifiedReferences.isEmpty())
        handleModifiedPlacements(record);
    if (!record.modifiedFormworks.isEmpty())
        handleModifiedFormworks(record);
    record.clearChanges();
}
