#include "formwork/CutPlacementIndex.h"

#include "bar/placement/OmRcBarReference.h"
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
    for (AcDbDatabase* database : watched)
        database->removeReactor(this);
}

std::vector<int> CutPlacementIndex::candidates(const OmRcFormworkCut& cut,
                                               AcDbObjectId definitionId) {
    AcDbDatabase* database = cut.objectId().database();
    const RecordedArray<AcDbObjectId>& list = cut.barReferences;
    if (database == nullptr) {
        std::vector<int> every(static_cast<std::size_t>(list.length()));
        for (int i = 0; i < list.length(); ++i)
            every[static_cast<std::size_t>(i)] = i;
        return every;
    }
    if (watched.insert(database).second)
        database->addReactor(this);
    Cut& known = cuts[cut.objectId()];
    if (known.database == nullptr) {
        known.database = database;
        known.listReshapes = list.reshapeCount();
    } else if (known.listReshapes != list.reshapeCount() || known.read > list.length()) {
        followReshape(cut, known);
        known.listReshapes = list.reshapeCount();
    }
    readFrom(cut, known);
    std::vector<int> found;
    const auto drawn = known.byDefinition.find(definitionId);
    if (drawn == known.byDefinition.end())
        return known.unread;
    std::merge(drawn->second.begin(), drawn->second.end(), known.unread.begin(), known.unread.end(),
               std::back_inserter(found));
    return found;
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
    const std::vector<AcDbObjectId>& before = known.listed;
    const int oldLength = static_cast<int>(before.size());
    const int newLength = list.length();
    // What the list shares with the one read, from its start and from its
    // end: an undo, an erase or a relaying changes a few entries between.
    int head = 0;
    while (head < oldLength && head < newLength && before[head] == list[head])
        ++head;
    int tail = 0;
    while (tail < oldLength - head && tail < newLength - head &&
           before[oldLength - 1 - tail] == list[newLength - 1 - tail])
        ++tail;
    const int goneEnd = oldLength - tail;
    const int newEnd = newLength - tail;
    for (int position = head; position < goneEnd; ++position) {
        const AcDbObjectId placementId = before[position];
        const auto placed = known.placed.find(placementId);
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
        forgetPlacement(placementId, cut.objectId());
    }
    if (const int shift = newEnd - goneEnd; shift != 0) {
        for (auto& [definitionId, positions] : known.byDefinition)
            shiftFrom(positions, goneEnd, shift);
        shiftFrom(known.unread, goneEnd, shift);
        for (auto& [placementId, placed] : known.placed)
            if (placed.second >= goneEnd)
                placed.second += shift;
    }
    for (int position = head; position < newEnd; ++position)
        readAt(cut, known, position);
    known.listed.erase(known.listed.begin() + head, known.listed.begin() + goneEnd);
    known.listed.insert(known.listed.begin() + head, list.begin() + head, list.begin() + newEnd);
    known.read = newLength;
}

void CutPlacementIndex::readAt(const OmRcFormworkCut& cut, Cut& known, int position) {
    const AcDbObjectId placementId = cut.barReferences[position];
    AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
    // Read in the list's order, a position goes last.
    const auto insert = [position](std::vector<int>& positions) {
        if (positions.empty() || positions.back() < position)
            positions.push_back(position);
        else
            positions.insert(std::lower_bound(positions.begin(), positions.end(), position),
                             position);
    };
    // A placement listed twice, or one that does not open now, is a
    // candidate for every definition.
    if (placement.openStatus() != Acad::eOk || known.placed.contains(placementId)) {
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
        std::vector<int>& before = byDefinition[definitionId];
        before.erase(std::lower_bound(before.begin(), before.end(), position));
        if (before.empty())
            byDefinition.erase(definitionId);
        std::vector<int>& after = byDefinition[now];
        after.insert(std::lower_bound(after.begin(), after.end(), position), position);
        definitionId = now;
    }
}

void CutPlacementIndex::goodbye(const AcDbDatabase* database) {
    std::erase_if(cuts, [&](const auto& entry) {
        if (entry.second.database != database)
            return false;
        forget(entry.first, entry.second);
        return true;
    });
    watched.erase(const_cast<AcDbDatabase*>(database));
}
