// The change records, the update batch and the bridge to the cut-view
// module's registry.
#include "cutview/UpdateBatch.h"

#include "bar/placement/OmRcBarReference.h"
#include "core/ArrayGrowth.h"
#include "core/OmVxEntity.h"
#include "cuts/OmRcBarCut.h"
#include "description/OmShBarDescription.h"

#include "host/db/AcDbObject.h"
#include "host/win/WinModule.h"

#include <cwchar>

namespace {

constexpr const ACHAR* kInsertBarsToPlane = L"OMRCINSERTBARSTOPLANE";

// The match is exact and case-sensitive; a null name matches nothing.
bool isInsertBarsToPlane(const ACHAR* commandName) {
    return commandName != nullptr && std::wcscmp(commandName, kInsertBarsToPlane) == 0;
}

/// Appends `id` when it is valid and not yet listed; its index, or -1.
int appendNewValid(AcDbObjectIdArray& ids, AcDbObjectId id) {
    // contains scans the whole list, which suits the id lists inside a single record; the
    // batch-wide lists use the indexed overload below.
    if (!id.isValid() || ids.contains(id))
        return -1;
    return ids.append(id);
}

// The key function for lists whose items are the ids themselves; barCutOf and targetOf do the same
// for lists of records.
AcDbObjectId idOf(AcDbObjectId id) {
    return id;
}

/// Appends `id` to `list` when it is not listed yet; its index, or -1.
int appendOnce(AcDbObjectIdArray& list, IdListIndex& index, AcDbObjectId id) {
    // Validity is not tested here. Callers that need it test first or go through appendNewValid.
    if (index.find(list, id, idOf) >= 0)
        return -1;
    return index.append(list, id, id);
}

/// appendOnce for a valid id.
int appendNewValid(AcDbObjectIdArray& list, IdListIndex& index, AcDbObjectId id) {
    return id.isValid() ? appendOnce(list, index, id) : -1;
}

AcDbObjectId barCutOf(const BarCutChange& change) {
    return change.barCutId;
}

AcDbObjectId targetOf(const LinkChange& link) {
    return link.targetId;
}

/// Adds one link to the record of a valid target in `links`, made at the end
/// when missing; the record's index, or -1.
int addLinkTo(AcArray<LinkChange>& links, IdListIndex& index, AcDbObjectId targetId,
              AcDbObjectId linkedId, Adesk::Int32 erasedFlag) {
    // Links are grouped by target. Adding (T, A, 1) and then (T, B, 0) leaves one record for T
    // with linked ids A, B and flags 1, 0. Adding (T, A, 0) afterwards only turns A's flag to 0.
    // The index returned is that of T's record, not of the link.
    if (!targetId.isValid())
        return -1;
    if (const int listed = index.find(links, targetId, targetOf); listed >= 0) {
        links[listed].addLink(linkedId, erasedFlag);
        return listed;
    }
    LinkChange wanted;
    wanted.targetId = targetId;
    wanted.addLink(linkedId, erasedFlag);
    return index.append(links, wanted, targetId);
}

/// Both null, or both valid and the same.
bool sameOptionalId(AcDbObjectId a, AcDbObjectId b) {
    if (a.isNull() && b.isNull())
        return true;
    // An id that is neither null nor valid equals nothing, not even itself.
    return a.isValid() && b.isValid() && a == b;
}

} // namespace

void CommandRecord::setName(const ACHAR* name) {
    // A null name clears the stored one, which compareName tells apart from an empty name.
    if (name == nullptr)
        commandName.reset();
    else
        commandName = name;
}

int CommandRecord::compareName(const ACHAR* name) const {
    // Only 0 means a match: -1 stands for no stored name as well as for one that sorts earlier.
    // `name` must not be null, as wcscmp reads it.
    if (!commandName)
        return -1;
    return std::wcscmp(commandName->c_str(), name);
}

int ReferenceChange::addDefinitionId(AcDbObjectId id) {
    return appendNewValid(definitionIds, id);
}

int ReferenceChange::addFormworkCutId(AcDbObjectId id) {
    return appendNewValid(formworkCutIds, id);
}

// Looks at the reference id alone and takes the first match, whatever its wholeFormworkSelected.
// *index is written only when the answer is true.
bool findReferenceChange(const AcArray<ReferenceChange>& changes, AcDbObjectId referenceId,
                         int* index) {
    for (int i = 0; i < changes.length(); ++i)
        if (changes[i].referenceId == referenceId) {
            *index = i;
            return true;
        }
    return false;
}

// The erased flag is left out, so two changes to the same bar cut are equal even when one erases
// it.
bool BarCutChange::operator==(const BarCutChange& other) const {
    return sameOptionalId(barCutId, other.barCutId);
}

bool LinkChange::operator==(const LinkChange& other) const {
    return sameOptionalId(targetId, other.targetId);
}

// linkedIds and erasedFlags run in parallel: the flag at position i belongs to the id at position
// i. A link that is already listed gets the new flag, so the last call wins.
int LinkChange::addLink(AcDbObjectId linkedId, Adesk::Int32 erasedFlag) {
    if (!linkedId.isValid())
        return -1;
    if (const int index = linkedIndex.find(linkedIds, linkedId, idOf); index >= 0) {
        if (index < erasedFlags.length())
            erasedFlags[index] = erasedFlag;
        return index;
    }
    // Id and flag are appended together to keep the two lists the same length; the flag's index is
    // then the link's index too.
    linkedIndex.append(linkedIds, linkedId, linkedId);
    makeRoomFor(erasedFlags, 1);
    return erasedFlags.append(erasedFlag);
}

// Tells the target about each linked object. Both are borrowed from the registry and given back
// with the state they came with, so an object that an outer caller holds stays open.
Acad::ErrorStatus LinkChange::apply(ObjectOpenRegistry* registry) const {
    OmVxEntity* target = nullptr;
    Adesk::Int32 targetState = 0;
    // An erased target is not opened, and then none of its links are reported.
    if (const Acad::ErrorStatus status = registry->getEntity(target, targetId, AcDb::kForWrite,
                                                             targetState, /*openErased=*/false);
        status != Acad::eOk)
        return status;
    // Bounded by both lists, so an id without a flag is not reported.
    for (int i = 0; i < linkedIds.length() && i < erasedFlags.length(); ++i) {
        AcDbObject* linked = nullptr;
        Adesk::Int32 linkedState = 0;
        // Erased objects are let in because a linked object may be the very one whose erasure is
        // reported. One that cannot be opened is skipped and the remaining links still go through.
        if (registry->getAcDbObject(linked, linkedIds[i], AcDb::kForRead, linkedState,
                                    /*openErased=*/true) != Acad::eOk)
            continue;
        target->relatedObjectErased(linked, erasedFlags[i] != 0 ? Adesk::kTrue : Adesk::kFalse);
        registry->ungetObject(linkedIds[i], linkedState);
    }
    // The result is the status of giving the target back; skipped links do not show in it.
    return registry->ungetObject(targetId, targetState);
}

int ChangeSet::addErasedCutView(AcDbObjectId id) {
    return appendNewValid(erasedCutViews, erasedCutViewIndex, id);
}

int ChangeSet::addReferenceToErase(AcDbObjectId id) {
    return appendNewValid(referencesToErase, referenceToEraseIndex, id);
}

void ChangeSet::addTouchedDescriptions(const AcDbObjectIdArray& ids) {
    for (const AcDbObjectId id : ids)
        appendNewValid(touchedDescriptions, touchedDescriptionIndex, id);
}

int ChangeSet::addBarCutChange(const BarCutChange& change) {
    // A bar cut has one record. If it is listed as erased and then reported as not erased, the
    // record stays in place with its flag cleared; nothing else is copied from the later change.
    if (const int index = barCutChangeIndex.find(barCutChanges, change.barCutId, barCutOf);
        index >= 0) {
        barCutChanges[index].erased = change.erased;
        return index;
    }
    return barCutChangeIndex.append(barCutChanges, change, change.barCutId);
}

void ChangeSet::clear() {
    // Each list is emptied through its index, so that the two stay in step.
    erasedCutViewIndex.empty(erasedCutViews);
    barCutChangeIndex.empty(barCutChanges);
    descriptionLinkIndex.empty(descriptionLinks);
    touchedDescriptionIndex.empty(touchedDescriptions);
    referenceToEraseIndex.empty(referencesToErase);
    referenceLinkIndex.empty(referenceLinks);
    cutViewLinkIndex.empty(cutViewLinks);
}

// The pointer leads into the list, so it must not be kept across a call that adds or removes
// records.
BarCutChange* ChangeSet::findBarCutChange(AcDbObjectId barCutId) {
    const int index = barCutChangeIndex.find(barCutChanges, barCutId, barCutOf);
    return index >= 0 ? &barCutChanges[index] : nullptr;
}

int ChangeSet::addDescriptionLink(AcDbObjectId targetId, AcDbObjectId linkedId,
                                  Adesk::Int32 erasedFlag) {
    return addLinkTo(descriptionLinks, descriptionLinkIndex, targetId, linkedId, erasedFlag);
}

int ChangeSet::addReferenceLink(AcDbObjectId targetId, AcDbObjectId linkedId,
                                Adesk::Int32 erasedFlag) {
    return addLinkTo(referenceLinks, referenceLinkIndex, targetId, linkedId, erasedFlag);
}

int ChangeSet::addCutViewLink(AcDbObjectId targetId, AcDbObjectId linkedId,
                              Adesk::Int32 erasedFlag) {
    return addLinkTo(cutViewLinks, cutViewLinkIndex, targetId, linkedId, erasedFlag);
}

void UpdateBatch::resumeRecording() {
    // The count lets suspensions nest: at 2, one call leaves 1 and recording stays off until the
    // next. A call at 0 changes nothing, so the count cannot go negative.
    if (recordingSuspended > 0)
        --recordingSuspended;
}

int UpdateBatch::addCollectedReference(AcDbObjectId id) {
    return appendOnce(collectedReferences, collectedReferenceIndex, id);
}

int UpdateBatch::addModifiedBarCut(AcDbObjectId id) {
    return appendOnce(modifiedBarCuts, modifiedBarCutIndex, id);
}

void UpdateBatch::emptyModifiedBarCuts() {
    modifiedBarCutIndex.empty(modifiedBarCuts);
}

void UpdateBatch::emptyReferenceChanges() {
    referenceChanges.setLogicalLength(0);
    // List, index and count are reset together. With both lengths at 0, the next lookup sees an
    // index that is up to date and does not rebuild it.
    decltype(referenceChangeIndex)().swap(referenceChangeIndex);
    indexedChanges = 0;
}

// A reference can have two records, one for each value of wholeFormworkSelected, so both parts
// form the key. The pointer returned leads into the list and lasts only until the list changes.
ReferenceChange* UpdateBatch::findReferenceChange(AcDbObjectId referenceId,
                                                  bool wholeFormworkSelected) {
    const auto key = std::make_pair(referenceId, wholeFormworkSelected);
    // The first pass trusts the index when its count equals the list's length. If the record it
    // finds does not carry the key, the list was altered at equal length, and the second pass
    // rebuilds the index and looks again.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1 || indexedChanges != referenceChanges.length()) {
            // A new index rather than a cleared one: clearing empties every
            // bucket the largest command made, at every command after it.
            decltype(referenceChangeIndex)().swap(referenceChangeIndex);
            // try_emplace keeps the first index stored for a key, so among duplicates the earliest
            // record is found, as a scan from the front would do.
            for (int i = 0; i < referenceChanges.length(); ++i)
                referenceChangeIndex.try_emplace(
                    std::make_pair(referenceChanges[i].referenceId,
                                   referenceChanges[i].wholeFormworkSelected),
                    i);
            indexedChanges = referenceChanges.length();
        }
        const auto found = referenceChangeIndex.find(key);
        if (found == referenceChangeIndex.end())
            return nullptr;
        ReferenceChange& listed = referenceChanges[found->second];
        if (listed.referenceId == referenceId &&
            listed.wholeFormworkSelected == wholeFormworkSelected)
            return &listed;
    }
    return nullptr;
}

void UpdateBatch::appendReferenceChange(const ReferenceChange& change) {
    // Called for its side effect: it rebuilds an index that is behind the list. If five records
    // were indexed and forgetSince cut the list to three, the index is remade for three before the
    // new record goes in at 3 and the count becomes 4. Without it, the count set below would pass
    // off old entries as current.
    findReferenceChange(change.referenceId, change.wholeFormworkSelected);
    // A MOVE of thousands of placements records each: the list's room
    // doubles, where a fixed step copied every record at each step.
    makeRoomFor(referenceChanges, 1);
    const int index = referenceChanges.append(change);
    referenceChangeIndex.try_emplace(
        std::make_pair(change.referenceId, change.wholeFormworkSelected), index);
    indexedChanges = referenceChanges.length();
}

void UpdateBatch::addCutViewsToUpdate(const AcDbObjectIdArray& ids) {
    for (const AcDbObjectId id : ids)
        if (id.isValid())
            appendOnce(cutViewsToUpdate, cutViewToUpdateIndex, id);
}

void UpdateBatch::addCutViewToRefit(AcDbObjectId id) {
    appendNewValid(cutViewsToRefit, cutViewToRefitIndex, id);
}

void UpdateBatch::addModifiedText(AcDbObjectId id) {
    appendNewValid(modifiedTexts, modifiedTextIndex, id);
}

void UpdateBatch::commandWillStart(const ACHAR* commandName) {
    if (!isInsertBarsToPlane(commandName))
        return;
    // The list is emptied at the start as well as at the end, so references left from a run that
    // never reached commandEnded are not carried over.
    startCollectingReferences();
    collectedReferenceIndex.empty(collectedReferences);
}

void UpdateBatch::commandEnded(const ACHAR* commandName) {
    if (!isInsertBarsToPlane(commandName))
        return;
    // Collecting stops and recording is suspended before the loop, so that the batch does not take
    // its own opens below for changes by the user.
    stopCollectingReferences();
    suspendRecording();
    for (int i = 0; i < collectedReferences.length(); ++i) {
        OmRcBarReference* reference = nullptr;
        // Opening for write and closing again is all that is done to a reference here; one that
        // cannot be opened is passed over.
        if (acdbOpenObject(reference, collectedReferences[i], AcDb::kForWrite) == Acad::eOk)
            reference->close();
    }
    collectedReferenceIndex.empty(collectedReferences);
    resumeRecording();
}

// A mark holds lengths, not copies. forgetSince can therefore drop records appended later, but it
// does not restore a record that was listed before the mark and changed in place.
UpdateBatch::Mark UpdateBatch::mark() const {
    return {.referenceChanges = referenceChanges.length(),
            .cutViewsToUpdate = cutViewsToUpdate.length(),
            .cutViewsToRefit = cutViewsToRefit.length(),
            .modifiedTexts = modifiedTexts.length(),
            .modifiedBarCuts = modifiedBarCuts.length(),
            .erasedCutViews = changes.erasedCutViews.length(),
            .barCutChanges = changes.barCutChanges.length()};
}

void UpdateBatch::forgetSince(const Mark& mark) {
    // Records are appended while the command runs: the step's stand past
    // the mark. The lists' indexes read a shortened list again.
    const auto cut = [](auto& list, int length) {
        // Only shortens. With a mark of 4, a list of 7 is cut to 4, while a list emptied since
        // then stays at 0 instead of being stretched to 4.
        if (list.length() > length)
            list.setLogicalLength(length);
    };
    // indexedChanges is left as it was; its difference from the shorter length is what makes
    // findReferenceChange rebuild its index.
    cut(referenceChanges, mark.referenceChanges);
    cut(cutViewsToUpdate, mark.cutViewsToUpdate);
    cut(cutViewsToRefit, mark.cutViewsToRefit);
    cut(modifiedTexts, mark.modifiedTexts);
    cut(modifiedBarCuts, mark.modifiedBarCuts);
    cut(changes.erasedCutViews, mark.erasedCutViews);
    cut(changes.barCutChanges, mark.barCutChanges);
}

void UpdateBatch::updateBarCutDescriptions() {
    // Recording is off while the descriptions are written, so these follow-up changes are not
    // taken for new ones.
    suspendRecording();
    for (int i = 0; i < modifiedBarCuts.length(); ++i) {
        OmRcBarCut* barCut = nullptr;
        if (acdbOpenObject(barCut, modifiedBarCuts[i], AcDb::kForRead) != Acad::eOk)
            continue;
        // Invalid and repeated ids are dropped here, so many cuts of one view queue it once.
        addCutViewToRefit(barCut->cutViewId);
        if (barCut->annotationIds != nullptr) {
            // The loop runs over a copy, so it is not upset if barCutChanged leads to a change in
            // the cut's own list.
            const AcDbObjectIdArray descriptionIds = *barCut->annotationIds;
            for (int k = 0; k < descriptionIds.length(); ++k) {
                OmShBarDescription* description = nullptr;
                if (acdbOpenObject(description, descriptionIds[k], AcDb::kForWrite) != Acad::eOk)
                    continue;
                // The description is handed the open bar cut, which is why the cut is closed only
                // after its last description.
                description->barCutChanged(barCut);
                description->close();
            }
        }
        barCut->close();
    }
    // Emptied even when some cuts could not be opened, so those are not tried again.
    emptyModifiedBarCuts();
    resumeRecording();
}

// Reaches the other module through its exported function at run time, with no link-time dependency
// on it.
Acad::ErrorStatus ungetObjectDocData(AcDbObjectId id, Adesk::Int32 state) {
    using UngetFunction = Acad::ErrorStatus (*)(AcDbObjectId, Adesk::Int32*);
    // GetModuleHandleW finds the module only if it is already loaded and does not add to its
    // reference count, so there is nothing to free.
    const HMODULE module = GetModuleHandleW(L"Miradex.arx");
    if (module == nullptr)
        return Acad::eModuleOrExportMissing;
    // The cast is not checked by the compiler: UngetFunction must be kept identical to the
    // exported function's signature.
    const auto unget =
        reinterpret_cast<UngetFunction>(GetProcAddress(module, "omrcUngetObjectDocData"));
    if (unget == nullptr)
        return Acad::eModuleOrExportMissing;
    // The address is that of the local parameter, so anything the function writes to the state
    // does not reach the caller.
    return unget(id, &state);
}
