// The census of a formwork's placements.
#include "summary/BarCensus.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/placement/OmRcBarReference.h"
#include "core/ArrayGrowth.h"
#include "core/DrawingWatch.h"
#include "core/IdListHeads.h"
#include "core/ObjectIdSet.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"

#include "host/db/AcDbObjectPointer.h"

#include <algorithm>
#include <set>

namespace {

BarCensus* currentCensus = nullptr;

const std::vector<BarCensus::Placed> kNone;

/// The census a drawing keeps, told of every change of what it reads: the
/// cuts' lists, each placement's definition, layer and bar count (a row's
/// count comes from its definition), and the formworks' cuts.
class KeptCensus : public DrawingWatch {
public:
    explicit KeptCensus(AcDbDatabase* database)
        : DrawingWatch(database), census(BarCensus::Detached{}) {}

    BarCensus census;

protected:
    void touched(const AcDbObject& object) override {
        const auto is = [&object](AcRxClass* read) {
            return read != nullptr && object.isKindOf(read);
        };
        if (is(OmRcBarReference::desc()))
            census.placementChanged(object.objectId());
        else if (is(OmRcBarDefinition::desc()))
            census.definitionChanged(object.objectId());
        else if (is(OmRcFormworkCut::desc()))
            census.cutChanged(object.objectId());
        else if (is(OmRcFormwork::desc()))
            census.formworkChanged(object.objectId());
    }
};

/// Counts `id` listed by one cut more in `listedTimes`; listed by none
/// before, it joins `moved` (when given).
template <class Times>
void countListed(AcDbObjectId id, Times& listedTimes, std::set<AcDbObjectId>* moved) {
    if (id.isValid() && ++listedTimes[id] == 1 && moved != nullptr)
        moved->insert(id);
}

/// Takes the list `now` (`nowLength` ids) as a cut's list in place of
/// `before`. `listedTimes` counts the cuts that list each placement; a
/// placement that a cut lists now and none did, or that none lists any
/// more, joins `moved` (when given).
template <class Times>
void takeList(AcDbObjectIdArray& before, const AcDbObjectId* now, int nowLength, Times& listedTimes,
              std::set<AcDbObjectId>* moved) {
    // A command adds or takes out a few placements: the lists are compared
    // past their common start and end alone, and what lies between is
    // replaced in place.
    const auto beforeCount = static_cast<std::size_t>(before.length());
    const auto nowCount = static_cast<std::size_t>(nowLength);
    const std::size_t head = commonHead(before.asArrayPtr(), beforeCount, now, nowCount);
    const std::size_t tail = commonTail(before.asArrayPtr(), beforeCount, now, nowCount,
                                        std::min(beforeCount, nowCount) - head);
    const int first = static_cast<int>(head);
    const int beforeEnd = static_cast<int>(beforeCount - tail);
    const int nowEnd = static_cast<int>(nowCount - tail);
    for (int i = first; i < nowEnd; ++i)
        countListed(now[i], listedTimes, moved);
    for (int i = first; i < beforeEnd; ++i) {
        const auto times = before[i].isValid() ? listedTimes.find(before[i]) : listedTimes.end();
        if (times != listedTimes.end() && --times->second == 0) {
            listedTimes.erase(times);
            if (moved != nullptr)
                moved->insert(before[i]);
        }
    }
    const int length = before.length();
    const int shift = nowEnd - beforeEnd;
    if (shift > 0) {
        // A list read whole keeps room for as many again, so that the
        // placements appended after its first reading do not move it.
        makeRoomFor(before, length == 0 ? 2 * shift : shift);
        before.setLogicalLength(length + shift);
    }
    AcDbObjectId* items = before.asArrayPtr();
    if (shift > 0)
        std::copy_backward(items + beforeEnd, items + length, items + length + shift);
    else if (shift < 0)
        std::copy(items + beforeEnd, items + length, items + beforeEnd + shift);
    std::copy(now + first, now + nowEnd, items + first);
    if (shift < 0)
        before.setLogicalLength(length + shift);
}

} // namespace

BarCensus::BarCensus() : isOuter(currentCensus == nullptr) {
    if (isOuter)
        currentCensus = this;
}

BarCensus::~BarCensus() {
    if (isOuter)
        currentCensus = nullptr;
}

BarCensus* BarCensus::current() {
    return currentCensus;
}

BarCensus* BarCensus::keptOf(AcDbDatabase* database) {
    KeptCensus* kept = watchOf<KeptCensus>(database);
    return kept != nullptr ? &kept->census : nullptr;
}

const std::vector<BarCensus::Placed>& BarCensus::placementsOf(const OmRcFormwork& formwork,
                                                              AcDbObjectId definitionId) {
    if (followsChanges)
        followChanges();
    auto [entry, isNew] = formworks.try_emplace(formwork.objectId());
    Formwork& read = entry->second;
    // A cut or placement open for write elsewhere is left out, as a count
    // without a census leaves it out; since it may close unchanged, unheard,
    // a formwork read without it is read again by the next count.
    if (isNew || read.isPartly)
        readWhole(formwork, read);
    const auto found = read.placed.find(definitionId);
    return found != read.placed.end() ? found->second : kNone;
}

void BarCensus::readWhole(const OmRcFormwork& formwork, Formwork& read) const {
    read = Formwork();
    bool isWhole = true;
    AcDbObjectIdArray placements;
    if (followsChanges) {
        // Each cut's list is kept, so that a change of one is read alone.
        ObjectIdSet seen;
        for (int i = 0; i < formwork.formworkCutCount(); ++i) {
            const AcDbObjectId cutId = formwork.formworkCutAt(i);
            if (!followCut(cutId, read, nullptr))
                isWhole = false;
            const AcDbObjectIdArray& listed = read.cutLists[cutId].ids;
            makeRoomFor(placements, listed.length());
            for (const AcDbObjectId& id : listed)
                if (id.isValid() && seen.insert(id))
                    placements.append(id);
        }
    } else {
        placements = placementsOfCuts(formwork, &isWhole);
    }
    for (const AcDbObjectId& placementId : placements) {
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
        if (placement.openStatus() == Acad::eOk) {
            const AcDbObjectId definitionId = placement->getDefinitionId();
            read.placed[definitionId].push_back(
                {placement->layerId(), placement->getBarCount(false), placementId});
            if (followsChanges)
                read.countedUnder.emplace(placementId, definitionId);
        } else if (placement.openStatus() != Acad::eWasErased) {
            isWhole = false;
        }
    }
    read.isPartly = !isWhole;
}

bool BarCensus::followCutsOf(AcDbObjectId formworkId, Formwork& read,
                             std::set<AcDbObjectId>* moved) const {
    AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForNotify);
    if (formwork.openStatus() != Acad::eOk)
        return formwork.openStatus() == Acad::eWasErased;
    std::set<AcDbObjectId> cuts;
    bool opens = true;
    for (int i = 0; i < formwork->formworkCutCount(); ++i) {
        const AcDbObjectId cutId = formwork->formworkCutAt(i);
        if (cuts.insert(cutId).second && !read.cutLists.contains(cutId) &&
            !followCut(cutId, read, moved))
            opens = false;
    }
    for (auto cut = read.cutLists.begin(); cut != read.cutLists.end();)
        if (cuts.contains(cut->first)) {
            ++cut;
        } else {
            takeList(cut->second.ids, nullptr, 0, read.listedTimes, moved);
            cut = read.cutLists.erase(cut);
        }
    return opens;
}

bool BarCensus::followCut(AcDbObjectId cutId, Formwork& read, std::set<AcDbObjectId>* moved) const {
    CutList& kept = read.cutLists[cutId];
    AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForNotify);
    if (cut.openStatus() == Acad::eOk) {
        const std::uint64_t reshapes = cut->barReferences.reshapeCount();
        const int count = cut->barReferenceCount();
        if (kept.reshapes == reshapes && kept.ids.length() <= count) {
            // A placement placed in the cut is appended: the list is
            // read past what was read of it, not copied and compared.
            makeRoomFor(kept.ids, count - kept.ids.length());
            for (int i = kept.ids.length(); i < count; ++i) {
                const AcDbObjectId id = cut->barReferenceAt(i);
                kept.ids.append(id);
                countListed(id, read.listedTimes, moved);
            }
            return true;
        }
        // Read where it lies; a cut without a list counts none.
        takeList(kept.ids, cut->barReferences.begin(), count, read.listedTimes, moved);
        kept.reshapes = reshapes;
        return true;
    }
    kept.reshapes.reset();
    takeList(kept.ids, nullptr, 0, read.listedTimes, moved);
    return cut.openStatus() == Acad::eWasErased;
}

void BarCensus::readPlacement(AcDbObjectId placementId, Formwork& read) const {
    if (const auto counted = read.countedUnder.find(placementId);
        counted != read.countedUnder.end()) {
        const auto under = read.placed.find(counted->second);
        if (under != read.placed.end()) {
            std::vector<Placed>& list = under->second;
            const auto it = std::ranges::find(list, placementId, &Placed::placementId);
            if (it != list.end()) {
                *it = list.back();
                list.pop_back();
            }
            if (list.empty())
                read.placed.erase(under);
        }
        read.countedUnder.erase(counted);
    }
    if (!read.listedTimes.contains(placementId))
        return;
    AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
    if (placement.openStatus() == Acad::eOk) {
        const AcDbObjectId definitionId = placement->getDefinitionId();
        read.placed[definitionId].push_back(
            {placement->layerId(), placement->getBarCount(false), placementId});
        read.countedUnder.emplace(placementId, definitionId);
    } else if (placement.openStatus() != Acad::eWasErased) {
        read.isPartly = true;
    }
}

void BarCensus::followChanges() {
    if (changedPlacements.empty() && changedDefinitions.empty() && changedCuts.empty() &&
        changedFormworks.empty())
        return;
    for (auto& [formworkId, read] : formworks) {
        if (read.isPartly)
            continue;
        std::set<AcDbObjectId> again = changedPlacements;
        if (changedFormworks.contains(formworkId) && !followCutsOf(formworkId, read, &again))
            read.isPartly = true;
        for (const AcDbObjectId& cutId : changedCuts)
            if (read.cutLists.contains(cutId) && !followCut(cutId, read, &again))
                read.isPartly = true;
        for (const AcDbObjectId& definitionId : changedDefinitions)
            if (const auto under = read.placed.find(definitionId); under != read.placed.end())
                for (const Placed& placed : under->second)
                    again.insert(placed.placementId);
        for (const AcDbObjectId& placementId : again)
            readPlacement(placementId, read);
    }
    changedPlacements.clear();
    changedDefinitions.clear();
    changedCuts.clear();
    changedFormworks.clear();
}

AcDbObjectIdArray placementsOfCuts(const OmRcFormwork& formwork, bool* isWhole) {
    AcDbObjectIdArray collected;
    std::set<AcDbObjectId> seen;
    for (int i = 0; i < formwork.formworkCutCount(); ++i) {
        AcDbObjectPointer<OmRcFormworkCut> cut(formwork.formworkCutAt(i), AcDb::kForNotify);
        if (cut.openStatus() != Acad::eOk) {
            if (isWhole != nullptr && cut.openStatus() != Acad::eWasErased)
                *isWhole = false;
            continue;
        }
        AcDbObjectIdArray placements;
        cut->getBarReferences(&placements);
        makeRoomFor(collected, placements.length());
        for (const AcDbObjectId& id : placements)
            if (id.isValid() && seen.insert(id).second)
                collected.append(id);
    }
    return collected;
}
