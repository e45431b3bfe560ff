// What happened during the running command to the objects summaries depend
// on, per document: the database reactor fills it, the end-of-command pass
// reads and empties it.
#pragma once

#include "core/ObjectIdSet.h"
#include "host/db/AcDbObjectId.h"

#include <map>
#include <set>

class AcDbDatabase;
class AcDbObject;

/// Ids in the order first added, each valid id once. The set beside the
/// list finds a repeated id without a walk of the list, so that filling it
/// grows with the ids added; it keeps them in one table, so that a list of
/// thousands costs the heap no block for each id.
class UniqueIdList {
public:
    /// Appends `id` when valid and not listed; its index, or -1.
    int append(AcDbObjectId id);
    void removeAll();

    bool isEmpty() const { return ids.isEmpty(); }
    int length() const { return ids.length(); }
    operator const AcDbObjectIdArray&() const { return ids; }
    const AcDbObjectId* begin() const { return ids.begin(); }
    const AcDbObjectId* end() const { return ids.end(); }

private:
    AcDbObjectIdArray ids;
    ObjectIdSet listed;
};

/// What replaces a placement that was erased, exploded or derived from.
struct PlacementReplacement {
    bool erased = false;
    /// The parts of the exploded placement, as the summary reported them.
    UniqueIdList newReferences;
    /// Modified placements whose auxiliary id is the placement.
    UniqueIdList derivedReferences;
};

/// What the end-of-command pass found in the drawing, kept from one pass to
/// the next: a pass gathers it afresh when model space may have changed, and
/// otherwise reads again only the definitions added, changed, erased or
/// unerased since, so that its work grows with what changed.
struct GatheredSummaries {
    /// The summary list of a definition filed in the bar dictionary.
    struct Listing {
        AcDbObjectIdArray summaries;
        bool byFormwork = false;
    };
    bool isGathered = false;
    /// The summaries of model space (cut summaries left out), each with its
    /// place in model space's order.
    std::map<AcDbObjectId, int> modelSpaceSummaries;
    std::map<AcDbObjectId, Listing> listings;
    /// How many of the lists hold each summary.
    std::map<AcDbObjectId, int> listedTimes;
    /// The definitions to read again at the next pass.
    std::set<AcDbObjectId> changedDefinitions;
};

/// The changes of one document. Every list keeps insertion order and holds
/// each valid id once; the add operations answer the index appended, or -1
/// (nothing appended) for an invalid or repeated id.
struct SummaryChangeRecord {
    UniqueIdList modifiedDefinitions;
    UniqueIdList modifiedReferences;
    UniqueIdList modifiedFormworks;
    UniqueIdList erasedDefinitions;
    UniqueIdList erasedReferences;
    UniqueIdList erasedSummaries;
    /// True once a pass found the document's model space.
    bool modelSpaceScanned = false;
    /// Every formwork a pass found in model space; only grows.
    UniqueIdList modelSpaceFormworks;
    /// By placement id, in ascending id order.
    std::map<AcDbObjectId, PlacementReplacement> replacements;
    /// The summaries and formworks appended or unerased since the last pass,
    /// an undo's or a redo's among them: the pass finds them in model space.
    UniqueIdList appeared;
    /// True when model space may hold a summary or formwork the last pass
    /// did not see and will not find among those appeared: that pass could
    /// not open one, or left a summary off its definition's list.
    bool modelSpaceChanged = false;
    /// True when an undo or a redo changed a definition since the last pass:
    /// its summary list is read again.
    bool definitionsUndone = false;
    /// True when a bar cut was erased since the last pass: its cut
    /// summaries go with it.
    bool barCutsErased = false;
    /// The drawing unit's size factor at the end of the last command, with
    /// the drawing it was read in (null before the first command): a command
    /// that changes it in the same drawing redraws every summary, whose
    /// figure is drawn at that unit.
    double sizeFactorSeen = 0.0;
    const AcDbDatabase* sizeFactorDrawing = nullptr;
    /// True when the command ending changed the size factor.
    bool sizeFactorChanged = false;
    GatheredSummaries gathered;
    /// The placements said to have left the schedule, each with the
    /// definition it had then: said once, not again at its next change.
    std::map<AcDbObjectId, AcDbObjectId> leftSchedule;

    int addModifiedDefinition(AcDbObjectId id);
    int addModifiedReference(AcDbObjectId id);
    int addModifiedFormwork(AcDbObjectId id);
    int addErasedDefinition(AcDbObjectId id);
    int addErasedReference(AcDbObjectId id);
    int addErasedSummary(AcDbObjectId id);
    int addModelSpaceFormwork(AcDbObjectId id);

    /// Sets `erased` of the placement's entry (made when missing); 0, or -1
    /// for a null object or one without a valid id.
    int markReferenceErased(const AcDbObject* placement);
    /// Lists the placement among the derived ones of the entry of its
    /// auxiliary id; -1 for a null object, an invalid own or auxiliary id, or
    /// one listed there already.
    int addSourceModification(const AcDbObject* placement);
    /// Appends each valid id of `parts` not yet listed to the new references
    /// of the placement's entry; the index of the last appended, -1 when
    /// none was (no entry is made for an invalid placement id).
    int addExplodedReferences(AcDbObjectId placementId, const AcDbObjectIdArray* parts);

    /// Empties the six change lists, the appeared and the replacements, and
    /// forgets the erased bar cuts.
    void clearChanges();

    /// True when the end-of-command pass has something to do: model space
    /// not walked yet or changed since, or a change listed.
    bool needsPass() const;
};
