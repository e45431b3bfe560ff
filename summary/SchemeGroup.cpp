// Scheme groups and the lookups the summary commands group bars with.
#include "summary/SchemeGroup.h"

#include "summary/SchemeLookupTestHook.h"

#include "core/ArrayGrowth.h"

#include <algorithm>
#include <new>

namespace {

/// The count of a living ScopedSchemeLookupCount, or null.
long long* gEntriesRead = nullptr;

// Costs one test when no ScopedSchemeLookupCount is alive, and then records nothing.
void noteRead(long long entries) {
    if (gEntriesRead != nullptr)
        *gEntriesRead += entries;
}

/// A list up to this long is scanned; a longer one is searched through its
/// index.
constexpr int kScannedIds = 8;

/// Whether `list` holds `id`; a long list brings `index` up to its end first.
bool holds(const AcDbObjectIdArray& list, IdListIndex* index, AcDbObjectId id) {
    if (list.length() > kScannedIds) {
        try {
            // The index covers the first `covered` entries of the list. Covering more than the
            // list holds means the list has shrunk, so the index is rebuilt from the start.
            if (index->covered > list.length()) {
                index->ids.clear();
                index->covered = 0;
            }
            // Counts the entries still to be indexed plus one for the lookup: a list of nine costs
            // 10 on its first search and 1 when searched again unchanged.
            noteRead(list.length() - index->covered + 1);
            for (; index->covered < list.length(); ++index->covered)
                index->ids.insert(list[index->covered]);
            return index->ids.contains(id);
        } catch (const std::bad_alloc&) {
            // Set and counter are reset together, so a later call starts indexing afresh. This
            // call falls through to the plain scan, which needs no index memory and gives the same
            // answer.
            index->ids.clear();
            index->covered = 0;
        }
    }
    noteRead(list.length());
    return list.contains(id);
}

// The index is not told about the new id; the next search of a long list picks it up as part of
// the uncovered tail.
void appendMissing(AcDbObjectIdArray* list, IdListIndex* index, AcDbObjectId id) {
    if (holds(*list, index, id))
        return;
    makeRoomFor(*list, 1);
    list->append(id);
}

void appendMissingNonNull(AcDbObjectIdArray* list, IdListIndex* index, AcDbObjectId id) {
    if (!id.isNull())
        appendMissing(list, index, id);
}

// Works on a copy, so the caller's matrix keeps its height.
AcGeMatrix3d withoutZTranslation(AcGeMatrix3d matrix) {
    matrix(2, 3) = 0.0;
    return matrix;
}

} // namespace

// Remembers the counter that was active, which lets scopes nest. Reads go to the innermost scope
// only and are not added to the outer one afterwards, and scopes must end in reverse order of
// creation.
ScopedSchemeLookupCount::ScopedSchemeLookupCount() : outer(gEntriesRead) {
    gEntriesRead = &count;
}

ScopedSchemeLookupCount::~ScopedSchemeLookupCount() {
    gEntriesRead = outer;
}

// The set decides whether an id is new, while the list keeps the ids in the order they first
// arrived. Returns false for a duplicate.
bool DistinctIdList::append(AcDbObjectId id) {
    noteRead(1);
    if (!members.insert(id).second)
        return false;
    makeRoomFor(list, 1);
    list.append(id);
    return true;
}

SchemeGroup::SchemeGroup(Adesk::Int32 number, AcDbObjectId definition)
    : positionNumber(number), definitionId(definition) {}

// Each pointer may be null, which leaves that part at its default. Null and repeated ids are
// dropped while copying, and the placement is stored without its height.
SchemeGroup::SchemeGroup(Adesk::Int32 number, AcDbObjectId definition, AcDbObjectId second,
                         const AcDbObjectIdArray* references, const AcDbObjectIdArray* counted,
                         const AcGeMatrix3d* placement)
    : positionNumber(number), definitionId(definition), secondId(second) {
    if (references != nullptr)
        for (AcDbObjectId id : *references)
            appendMissingNonNull(&referenceIds, &referenceIndex, id);
    if (counted != nullptr)
        for (AcDbObjectId id : *counted)
            appendMissingNonNull(&countedIds, &countedIndex, id);
    if (placement != nullptr)
        setMatrix(*placement);
}

// Dropping the Z translation makes placements that differ only in height equal for
// findByNumberAndMatrix, which treats its argument the same way.
void SchemeGroup::setMatrix(const AcGeMatrix3d& placement) {
    matrix = withoutZTranslation(placement);
}

void SchemeGroup::addIds(AcDbObjectId reference, const AcDbObjectId* counted) {
    appendMissingNonNull(&referenceIds, &referenceIndex, reference);
    if (counted != nullptr)
        appendMissingNonNull(&countedIds, &countedIndex, *counted);
}

// Unlike addIds, this keeps a null id, though at most once per list because of the duplicate test.
void SchemeGroup::addIdArrays(const AcDbObjectIdArray& references,
                              const AcDbObjectIdArray* counted) {
    for (AcDbObjectId id : references)
        appendMissing(&referenceIds, &referenceIndex, id);
    if (counted != nullptr)
        for (AcDbObjectId id : *counted)
            appendMissing(&countedIds, &countedIndex, id);
}

void SchemeGroupArray::append(std::unique_ptr<SchemeGroup> group) {
    // Taken before the move, since the group is still needed to update the indexes. A null group
    // occupies a slot but is never indexed.
    const SchemeGroup* added = group.get();
    groups.push_back(std::move(group));
    if (added == nullptr)
        return;
    try {
        // Only an index that already exists is extended; one not yet built will find the group
        // when it is. The new position is the highest, so each number's list stays in ascending
        // order.
        if (byNumberBuilt)
            byNumber[added->positionNumber].push_back(length() - 1);
        if (byDefinitionBuilt)
            byDefinition.try_emplace(added->definitionId, length() - 1);
    } catch (const std::bad_alloc&) {
        // The group is already stored, so running out of memory here costs only the indexes, which
        // are rebuilt at the next lookup.
        forgetIndexes();
    }
}

// Must follow any change that moves groups to other positions, because both maps store positions.
// The maps are emptied later, when they are rebuilt.
void SchemeGroupArray::forgetIndexes() {
    byNumberBuilt = false;
    byDefinitionBuilt = false;
}

// Built at the first lookup that needs it. try_emplace keeps the lowest position for a repeated
// definition, matching what a scan from the front finds. On false the caller has to scan.
bool SchemeGroupArray::buildDefinitionIndex() const {
    if (byDefinitionBuilt)
        return true;
    byDefinition.clear();
    try {
        for (int i = 0; i < length(); ++i)
            if (const SchemeGroup* group = at(i); group != nullptr)
                byDefinition.try_emplace(group->definitionId, i);
    } catch (const std::bad_alloc&) {
        byDefinition.clear();
        return false;
    }
    byDefinitionBuilt = true;
    return true;
}

// Keeps every position for a number, in ascending order, because groups may share a number and
// differ in matrix.
bool SchemeGroupArray::buildNumberIndex() const {
    if (byNumberBuilt)
        return true;
    byNumber.clear();
    try {
        for (int i = 0; i < length(); ++i)
            if (const SchemeGroup* group = at(i); group != nullptr)
                byNumber[group->positionNumber].push_back(i);
    } catch (const std::bad_alloc&) {
        byNumber.clear();
        return false;
    }
    byNumberBuilt = true;
    return true;
}

// Passes position and group to the predicate, skipping empty slots, and returns -1 when nothing
// matches.
template <class Predicate> int SchemeGroupArray::findFirst(Predicate matches) const {
    for (int i = 0; i < length(); ++i) {
        noteRead(1);
        if (at(i) != nullptr && matches(i, *at(i)))
            return i;
    }
    return -1;
}

// Calls visit for the groups with this number in array order until it returns true. The fallback
// scan gives the same sequence, since visit is reached only after the number matches and its
// result ends the scan.
template <class Visit> void SchemeGroupArray::visitNumber(Adesk::Int32 number, Visit visit) const {
    if (!buildNumberIndex()) {
        findFirst([&](int i, const SchemeGroup& group) {
            return group.positionNumber == number && visit(i, group);
        });
        return;
    }
    noteRead(1);
    const auto found = byNumber.find(number);
    if (found == byNumber.end())
        return;
    // Empty slots never enter the index, so the group can be dereferenced without a null test.
    for (int i : found->second) {
        noteRead(1);
        if (visit(i, *at(i)))
            return;
    }
}

// Returns 2 for a group with the same number and matrix, 1 if only the number matches, and 0 if
// neither does, leaving *index untouched. If groups 0 and 1 both have number 5 and only group 1
// has the wanted matrix, the visit first records 0 with answer 1, then replaces it by 1 with
// answer 2.
Adesk::Int32 SchemeGroupArray::findByNumberAndMatrix(Adesk::Int32 number,
                                                     const AcGeMatrix3d& placement,
                                                     Adesk::Int32* index) const {
    const AcGeMatrix3d wanted = withoutZTranslation(placement);
    Adesk::Int32 answer = 0;
    visitNumber(number, [&](int i, const SchemeGroup& group) {
        if (group.matrix == wanted) {
            *index = i;
            answer = 2;
            return true;
        }
        if (answer == 0) {
            *index = i;
            answer = 1;
        }
        return false;
    });
    return answer;
}

// Gives the first group in array order when several share the number; *index is written only on
// success.
bool SchemeGroupArray::findByNumber(Adesk::Int32 number, Adesk::Int32* index) const {
    bool found = false;
    visitNumber(number, [&](int i, const SchemeGroup&) {
        *index = i;
        found = true;
        return true;
    });
    return found;
}

bool SchemeGroupArray::findByDefinition(AcDbObjectId definition, Adesk::Int32* index) const {
    int found = -1;
    if (buildDefinitionIndex()) {
        noteRead(1);
        const auto entry = byDefinition.find(definition);
        found = entry != byDefinition.end() ? entry->second : -1;
    } else {
        // Used when the index could not be built; slower, but it returns the same first match.
        found = findFirst([definition](int, const SchemeGroup& group) {
            return group.definitionId == definition;
        });
    }
    if (found < 0)
        return false;
    *index = found;
    return true;
}

// Hands ownership to the caller, or returns null if the number is absent. Later groups move down
// one position, so positions obtained earlier must be looked up again.
std::unique_ptr<SchemeGroup> SchemeGroupArray::takeByNumber(Adesk::Int32 number) {
    Adesk::Int32 index = 0;
    if (!findByNumber(number, &index))
        return nullptr;
    std::unique_ptr<SchemeGroup> taken = std::move(groups[static_cast<size_t>(index)]);
    groups.erase(groups.begin() + index);
    forgetIndexes();
    return taken;
}

// Does not look for an existing group with the same number. False means memory ran out and the
// list is unchanged.
bool SchemeGroupArray::addGroup(Adesk::Int32 number, AcDbObjectId definition, AcDbObjectId second,
                                const AcDbObjectIdArray& references,
                                const AcGeMatrix3d& placement) {
    try {
        append(std::make_unique<SchemeGroup>(number, definition, second, &references,
                                             /*counted=*/nullptr, &placement));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool SchemeGroupArray::mergeAt(Adesk::Int32 number, Adesk::Int32 index,
                               const AcDbObjectIdArray& references,
                               const AcDbObjectIdArray* counted) {
    if (index < 0 || index >= length())
        return false;
    SchemeGroup* group = at(index);
    // Checking the number as well as the range rejects a position that has gone stale since it was
    // looked up.
    if (group == nullptr || group->positionNumber != number)
        return false;
    // Changes only the id lists, not the number or definition, so both indexes remain valid.
    group->addIdArrays(references, counted);
    return true;
}

// compare returns a negative value when its first argument goes first. Groups it treats as equal
// keep their relative order.
void SchemeGroupArray::sort(Adesk::Int32 (*compare)(const SchemeGroup*, const SchemeGroup*)) {
    forgetIndexes();
    std::stable_sort(
        groups.begin(), groups.end(),
        [compare](const std::unique_ptr<SchemeGroup>& a, const std::unique_ptr<SchemeGroup>& b) {
            // Empty slots go to the end and compare is never given a null. Two empty slots count
            // as equal, which the sort requires of a consistent ordering.
            if (a == nullptr || b == nullptr)
                return a != nullptr && b == nullptr;
            return compare(a.get(), b.get()) < 0;
        });
}
