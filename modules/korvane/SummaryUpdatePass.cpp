// The end-of-command pass: after each command the definitions' summary lists
// and main summaries are put in order and the summaries whose figure or label
// must be rebuilt are flagged; they rebuild when next drawn. Every object is
// opened and closed within the step that needs it, and one that does not
// open is skipped.
#include "modules/korvane/ModelSpaceFormworks.h"
#include "modules/korvane/SummaryReactors.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/placement/OmRcBarReference.h"
#include "bar/subclasses/OmRcBarYardDefinition.h"
#include "formwork/OmRcFormwork.h"
#include "summary/Korvane.h"
#include "summary/KorvaneCut.h"

#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbBlockTableRecordIterator.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbDictionaryIterator.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbSymbolTable.h"

#include <map>
#include <memory>

namespace {

/// The update flags of a rebuild of figure and label, and of the label.
constexpr Adesk::UInt32 kRebuildAll = 11;
constexpr Adesk::UInt32 kRebuildLabel = 1;

/// Only kind 1 summaries take part in the main role.
bool isKindOne(const Korvane* summary) {
    return (summary->summaryKind & 0xF) == 1;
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

/// ORs `bits` into the update flags of each summary of `ids` that opens.
void flagSummaries(const AcDbObjectIdArray& ids, Adesk::UInt32 bits) {
    for (const AcDbObjectId& id : ids) {
        AcDbObjectPointer<Korvane> summary(id, AcDb::kForWrite);
        if (summary.openStatus() == Acad::eOk)
            summary->setUpdateFlags(bits);
    }
}

/// What the pass gathers from the drawing before it acts.
struct Gathered {
    AcDbObjectIdArray modelSpaceSummaries;
    AcDbObjectIdArray allDefinitions;
    AcDbObjectIdArray listedSummaries;
    AcDbObjectIdArray formworkCountedSummaries;
};

/// The formworks and the summaries (cut summaries left out) of
/// model space.
void scanModelSpace(AcDbDatabase* database, SummaryChangeRecord& record, Gathered& found) {
    const AcDbObjectId spaceId =
        AcDbSymbolTable::lookUpRecord(database->blockTableId(), L"*Model_Space");
    if (!spaceId.isValid())
        return;
    record.modelSpaceScanned = true;
    markModelSpaceFormworksComplete();
    AcDbObjectPointer<AcDbBlockTableRecord> space(spaceId, AcDb::kForRead);
    AcDbBlockTableRecordIterator* iterator = nullptr;
    if (space.openStatus() != Acad::eOk || space->newIterator(iterator) != Acad::eOk) {
        record.modelSpaceChanged = true;
        return;
    }
    const std::unique_ptr<AcDbBlockTableRecordIterator> entities(iterator);
    for (entities->start(); !entities->done(); entities->step()) {
        AcDbObjectId id;
        entities->getEntityId(id);
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
        if (entity.openStatus() != Acad::eOk) {
            record.modelSpaceChanged = true;
            continue;
        }
        if (OmRcFormwork::desc() != nullptr && entity->isKindOf(OmRcFormwork::desc())) {
            record.addModelSpaceFormwork(id);
            addModelSpaceFormwork(id);
        } else if (entity->isKindOf(Korvane::desc()) && entity->isA() != KorvaneCut::desc()) {
            appendOnce(found.modelSpaceSummaries, id);
        }
    }
}

/// The definitions of the bar dictionary.
void collectDefinitions(AcDbDatabase* database, SummaryChangeRecord& record, Gathered& found) {
    AcDbObject* entry = nullptr;
    {
        AcDbObjectPointer<AcDbDictionary> named(database->namedObjectsDictionaryId(),
                                                AcDb::kForRead);
        if (named.openStatus() != Acad::eOk ||
            named->getAt(L"OMRC_BAR_DICT", entry, AcDb::kForRead) != Acad::eOk)
            return;
    }
    const auto* bars = AcDbDictionary::cast(entry);
    if (bars != nullptr) {
        const std::unique_ptr<AcDbDictionaryIterator> definitions(bars->newIterator());
        for (; !definitions->done(); definitions->next()) {
            AcDbObject* definition = nullptr;
            if (definitions->getObject(definition, AcDb::kForRead) != Acad::eOk) {
                record.modelSpaceChanged = true;
                continue;
            }
            if (OmRcBarDefinition::desc() != nullptr &&
                definition->isKindOf(OmRcBarDefinition::desc()))
                found.allDefinitions.append(definition->objectId());
            definition->close();
        }
    }
    entry->close();
}

/// The summaries the definitions list, and those counted by formwork.
void collectListedSummaries(SummaryChangeRecord& record, Gathered& found) {
    for (const AcDbObjectId& id : found.allDefinitions) {
        AcDbObjectPointer<OmRcBarDefinition> definition(id, AcDb::kForRead);
        if (definition.openStatus() != Acad::eOk) {
            record.modelSpaceChanged = true;
            continue;
        }
        if (definition->getSummaryIds() == nullptr)
            continue;
        appendAll(found.listedSummaries, *definition->getSummaryIds());
        if (definition->isCountedByFormwork())
            appendAll(found.formworkCountedSummaries, *definition->getSummaryIds());
    }
}

/// A model-space summary no definition lists joins the list of its
/// definition. The list is changed while the definition is open for read, so
/// that the definition does not count as modified (and UNDO does not see
/// it): the pass itself repairs the list after an undo. A summary left
/// unlisted has the next pass run again.
void registerUnlistedSummaries(SummaryChangeRecord& record, Gathered& found) {
    for (const AcDbObjectId& id : found.modelSpaceSummaries) {
        if (found.listedSummaries.contains(id))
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
        definition->getSummaryIds()->append(id);
        if (definition->isCountedByFormwork())
            found.formworkCountedSummaries.append(id);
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

/// The summaries of erased placements follow their replacements; a
/// main summary left without placements hands its role on.
void handleReplacements(SummaryChangeRecord& record) {
    const std::map<AcDbObjectId, PlacementReplacement> replacements = record.replacements;
    std::map<AcDbObjectId, AcDbObjectIdArray> emptiedMains;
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
        appendAll(summaries, summaryListOf(current));
        appendAll(summaries, summaryListOf(previous));
    }
    flagSummaries(summaries, kRebuildLabel);
    record.modifiedReferences.removeAll();
}

/// After a formwork changed, the summaries of the definitions it
/// places and every summary counted by formwork rebuild their label.
void handleModifiedFormworks(SummaryChangeRecord& record, const Gathered& found) {
    const AcDbObjectIdArray modified = record.modifiedFormworks;
    AcDbObjectIdArray definitions;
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
                appendOnce(definitions, placement->getDefinitionId());
        }
    }
    AcDbObjectIdArray summaries;
    for (const AcDbObjectId& id : definitions)
        appendAll(summaries, summaryListOf(id));
    flagSummaries(summaries, kRebuildLabel);
    flagSummaries(found.formworkCountedSummaries, kRebuildLabel);
    record.modifiedFormworks.removeAll();
}

} // namespace

void runSummaryUpdatePass(AcDbDatabase* database, SummaryChangeRecord& record) {
    Gathered found;
    record.modelSpaceChanged = false;
    scanModelSpace(database, record, found);
    collectDefinitions(database, record, found);
    collectListedSummaries(record, found);
    registerUnlistedSummaries(record, found);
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
        handleModifiedFormworks(record, found);
    record.clearChanges();
}
