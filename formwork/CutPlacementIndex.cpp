/*
 * Finds the entries of a cut's list that may draw a definition by keeping their positions grouped
 * by definition, so that only those need opening. A question first brings the record up to date,
 * moving what a reshape shifted and reading what was added at the end, then merges the
 * definition's group with the unread positions. Between questions, a modified placement changes
 * groups and a database that goes takes its cuts along. A position read stands either in one
 * definition's group or among the unread, and the reverse map from placement to cuts follows the
 * groups.
 */
#include "formwork/CutPlacementIndex.h"

#include "bar/placement/OmRcBarReference.h"
#include "core/IdListHeads.h"
#include "formwork/OmRcFormworkCut.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbObjectPointer.h"

#include <algorithm>
#include <iterator>

CutPlacementIndex& CutPlacementIndex::instance() {
    static CutPlacementIndex index;
    return index;
}

CutPlacementIndex::~CutPlacementIndex() {
    // goodbye() takes a database that goes out of `watched`, so no pointer to it is left for this
    // loop.
    for (AcDbDatabase* database : watched)
        database->removeReactor(this);
}

std::vector<int> CutPlacementIndex::candidates(const OmRcFormworkCut& cut,
                                               AcDbObjectId definitionId) {
    AcDbDatabase* database = cut.objectId().database();
    const RecordedArray<AcDbObjectId>& list = cut.barReferences;
    // Without a database there is nothing to watch, so nothing is recorded and each position is a
    // candidate: a list of three gives 0, 1, 2.
    if (database == nullptr) {
        std::vector<int> every(static_cast<std::size_t>(list.length()));
        for (int i = 0; i < list.length(); ++i)
            every[static_cast<std::size_t>(i)] = i;
        return every;
    }
    // Asked before follow(), which enters the cut; a cut met just now has nothing read that a
    // reshape could have upset.
    const bool followed = cuts.contains(cut.objectId());
    Cut& known = follow(cut, database);
    if (followed && (known.listReshapes != list.reshapeCount() || known.read > list.length())) {
        followReshape(cut, known);
        known.listReshapes = list.reshapeCount();
    }
    readFrom(cut, known);
    std::vector<int> found;
    const auto drawn = known.byDefinition.find(definitionId);
    if (drawn == known.byDefinition.end())
        return known.unread;
    // Both lists ascend and share no position, so the merge keeps the list's order: {1, 4} with
    // unread {2} gives 1, 2, 4.
    std::merge(drawn->second.begin(), drawn->second.end(), known.unread.begin(), known.unread.end(),
               std::back_inserter(found));
    return found;
}

CutPlacementIndex::Cut& CutPlacementIndex::follow(const OmRcFormworkCut& cut,
                                                  AcDbDatabase* database) {
    Cut& known = cuts[cut.objectId()];
    // A null database marks a record that the lookup has just made. The reactor is added only with
    // the first cut of a database.
    if (known.database == nullptr) {
        if (watched.insert(database).second)
            database->addReactor(this);
        known.database = database;
        known.listReshapes = cut.barReferences.reshapeCount();
    }
    return known;
}

void CutPlacementIndex::appended(const OmRcFormworkCut& cut, const AcDbObject* placement) {
    AcDbDatabase* database = cut.objectId().database();
    const RecordedArray<AcDbObjectId>& list = cut.barReferences;
    if (database == nullptr || list.isEmpty())
        return;
    const int position = list.length() - 1;
    // A list is followed from its first entry; one met with more is read
    // at its first question.
    if (position > 0 && !cuts.contains(cut.objectId()))
        return;
    Cut& known = follow(cut, database);
    // `read` counts an unbroken run from the start, so an entry is filed only when it is the next
    // one. With 5 read and 7 listed, position 6 waits, and readFrom() later takes 5 and 6.
    if (known.listReshapes != list.reshapeCount() || known.read != position)
        return;
    if (placement != nullptr) {
        file(cut, known, position, OmRcBarReference::cast(placement));
    } else {
        // One open for write elsewhere waits for the question.
        AcDbObjectPointer<OmRcBarReference> opened(list[position], AcDb::kForRead);
        // Leaving before `listed` and `read` change keeps the entry for another try; readAt()
        // would file it as unread.
        if (opened.openStatus() != Acad::eOk)
            return;
        file(cut, known, position, opened.object());
    }
    // `listed` and `read` grow together, because followReshape() takes the old length from
    // `listed`.
    known.listed.push_back(list[position]);
    known.read = position + 1;
}

void CutPlacementIndex::readFrom(const OmRcFormworkCut& cut, Cut& known) {
    const RecordedArray<AcDbObjectId>& list = cut.barReferences;
    const int start = known.read;
    for (; known.read < list.length(); ++known.read)
        readAt(cut, known, known.read);
    known.listed.insert(known.listed.end(), list.begin() + start, list.begin() + known.read);
}

namespace {

/// Takes `position` out of the ascending `positions`.
void dropPosition(std::vector<int>& positions, int position) {
    const auto at = std::lower_bound(positions.begin(), positions.end(), position);
    if (at != positions.end() && *at == position)
        positions.erase(at);
}

/// Moves the positions from `from` on by `shift` in the ascending `positions`.
void shiftFrom(std::vector<int>& positions, int from, int shift) {
    for (auto at = std::lower_bound(positions.begin(), positions.end(), from);
         at != positions.end(); ++at)
        *at += shift;
}

} // namespace

void CutPlacementIndex::followReshape(const OmRcFormworkCut& cut, Cut& known) {
    const RecordedArray<AcDbObjectId>& list = cut.barReferences;
    // A reference, not a copy: the loops below look up old ids through it, so `listed` is changed
    // only after them.
    const std::vector<AcDbObjectId>& before = known.listed;
    const int oldLength = static_cast<int>(before.size());
    const int newLength = list.length();
    // What the list shares with the one read, from its start and from its
    // end: an undo, an erase or a relaying changes a few entries between.
    const auto oldCount = static_cast<std::size_t>(oldLength);
    const auto newCount = static_cast<std::size_t>(newLength);
    const auto shared = commonHead(before.data(), oldCount, list.begin(), newCount);
    const int head = static_cast<int>(shared);
    // The cap keeps head and tail from overlapping. When A A becomes A A A the head is 2 and the
    // tail may be at most 0, so just position 2 is read.
    const int tail = static_cast<int>(commonTail(before.data(), oldCount, list.begin(), newCount,
                                                 std::min(oldCount, newCount) - shared));
    // When A B C D E becomes A X D E, the head is 1 and the tail 2, so goneEnd is 3 and newEnd 2:
    // B and C are dropped, D and E move down by one, and X is read at 1.
    const int goneEnd = oldLength - tail;
    const int newEnd = newLength - tail;
    for (int position = head; position < goneEnd; ++position) {
        const AcDbObjectId placementId = before[position];
        const auto placed = known.placed.find(placementId);
        // The second listing of a placement has no record of its own: `placed` names the first
        // position, and the other stands in `unread`.
        if (placed == known.placed.end() || placed->second.second != position) {
            dropPosition(known.unread, position);
            continue;
        }
        const AcDbObjectId definitionId = placed->second.first;
        std::vector<int>& positions = known.byDefinition[definitionId];
        dropPosition(positions, position);
        if (positions.empty())
            known.byDefinition.erase(definitionId);
        known.placed.erase(placed);
        // Reading the placement again below enters it anew, so the old pair must go or the cut
        // would be paired with it twice.
        forgetPlacement(placementId, cut.objectId());
    }
    // The entries of the tail move by the change's length; found through
    // the list read, so that a change near the end moves a few, each in
    // the same order as its neighbours (the last first when moving up).
    if (const int shift = newEnd - goneEnd; shift != 0) {
        for (int i = 0; i < tail; ++i) {
            // With {3, 4} moving up by one, taking 3 first would give {4, 4}, and the search for 4
            // would then hit the moved one and leave {5, 4}.
            const int position = shift > 0 ? oldLength - 1 - i : goneEnd + i;
            const auto placed = known.placed.find(before[position]);
            if (placed == known.placed.end() || placed->second.second != position)
                continue;
            std::vector<int>& positions = known.byDefinition[placed->second.first];
            *std::lower_bound(positions.begin(), positions.end(), position) += shift;
            placed->second.second += shift;
        }
        shiftFrom(known.unread, goneEnd, shift);
    }
    // Read only after the tail has moved, so that the new positions do not meet old ones in the
    // same groups. A placement that merely changed places was dropped above and is not taken for a
    // duplicate.
    for (int position = head; position < newEnd; ++position)
        readAt(cut, known, position);
    known.listed.erase(known.listed.begin() + head, known.listed.begin() + goneEnd);
    known.listed.insert(known.listed.begin() + head, list.begin() + head, list.begin() + newEnd);
    known.read = newLength;
}

void CutPlacementIndex::readAt(const OmRcFormworkCut& cut, Cut& known, int position) {
    AcDbObjectPointer<OmRcBarReference> placement(cut.barReferences[position], AcDb::kForRead);
    file(cut, known, position, placement.openStatus() == Acad::eOk ? placement.object() : nullptr);
}

void CutPlacementIndex::file(const OmRcFormworkCut& cut, Cut& known, int position,
                             const OmRcBarReference* placement) {
    const AcDbObjectId placementId = cut.barReferences[position];
    // Read in the list's order, a position goes last.
    const auto insert = [position](std::vector<int>& positions) {
        // Only a reshape reads entries ahead of ones already filed, and those need the search for
        // their place.
        if (positions.empty() || positions.back() < position)
            positions.push_back(position);
        else
            positions.insert(std::lower_bound(positions.begin(), positions.end(), position),
                             position);
    };
    // A placement listed twice, or one that does not open now, is a
    // candidate for every definition.
    if (placement == nullptr || known.placed.contains(placementId)) {
        insert(known.unread);
        return;
    }
    const AcDbObjectId definitionId = placement->getDefinitionId();
    insert(known.byDefinition[definitionId]);
    known.placed.emplace(placementId, std::make_pair(definitionId, position));
    cutsOf.emplace(placementId, cut.objectId());
}

void CutPlacementIndex::forgetPlacement(AcDbObjectId placementId, AcDbObjectId cutId) {
    const auto [first, last] = cutsOf.equal_range(placementId);
    for (auto it = first; it != last; ++it)
        if (it->second == cutId) {
            // Erasing ends the use of `it`, and file() enters a cut once at most for a placement,
            // so the search stops here.
            cutsOf.erase(it);
            return;
        }
}

void CutPlacementIndex::forget(AcDbObjectId cutId, const Cut& known) {
    for (const auto& [placementId, placed] : known.placed)
        forgetPlacement(placementId, cutId);
}

void CutPlacementIndex::objectModified(const AcDbDatabase*, const AcDbObject* object) {
    const auto* placement = OmRcBarReference::cast(object);
    if (placement == nullptr)
        return;
    const auto [first, last] = cutsOf.equal_range(object->objectId());
    for (auto owner = first; owner != last; ++owner) {
        const auto known = cuts.find(owner->second);
        if (known == cuts.end())
            continue;
        const auto placed = known->second.placed.find(object->objectId());
        if (placed == known->second.placed.end())
            continue;
        auto& [definitionId, position] = placed->second;
        const AcDbObjectId now = placement->getDefinitionId();
        if (now == definitionId)
            continue;
        auto& byDefinition = known->second.byDefinition;
        // `before` is not used once its group is erased, and `after` is looked up only then.
        // Position 4 moving from {1, 4} to {2, 7} leaves {1} and {2, 4, 7}.
        std::vector<int>& before = byDefinition[definitionId];
        before.erase(std::lower_bound(before.begin(), before.end(), position));
        if (before.empty())
            byDefinition.erase(definitionId);
        std::vector<int>& after = byDefinition[now];
        after.insert(std::lower_bound(after.begin(), after.end(), position), position);
        // Written last, through the reference into `placed`, because the steps above still need
        // the old definition.
        definitionId = now;
    }
}

void CutPlacementIndex::goodbye(const AcDbDatabase* database) {
    std::erase_if(cuts, [&](const auto& entry) {
        if (entry.second.database != database)
            return false;
        // Done while the record still exists, since its `placed` tells which pairs to take out of
        // `cutsOf`.
        forget(entry.first, entry.second);
        return true;
    });
    watched.erase(const_cast<AcDbDatabase*>(database));
}
