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
    if (known.database == nullptr || known.listReshapes != list.reshapeCount() ||
        known.read > list.length()) {
        forget(cut.objectId(), known);
        known = Cut();
        known.database = database;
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
    for (; known.read < list.length(); ++known.read) {
        const AcDbObjectId placementId = list[known.read];
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
        // A placement listed twice, or one that does not open now, is a
        // candidate for every definition.
        if (placement.openStatus() != Acad::eOk || known.placed.contains(placementId)) {
            known.unread.push_back(known.read);
            continue;
        }
        const AcDbObjectId definitionId = placement->getDefinitionId();
        known.byDefinition[definitionId].push_back(known.read);
        known.placed.emplace(placementId, std::make_pair(definitionId, known.read));
        cutsOf.emplace(placementId, cut.objectId());
    }
}

void CutPlacementIndex::forget(AcDbObjectId cutId, const Cut& known) {
    for (const auto& [placementId, placed] : known.placed) {
        const auto [first, last] = cutsOf.equal_range(placementId);
        for (auto it = first; it != last; ++it)
            if (it->second == cutId) {
                cutsOf.erase(it);
                break;
            }
    }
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
