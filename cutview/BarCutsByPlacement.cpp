// The views' bar cuts by placement: reading a changed list against the one
// read before, filing the cuts that joined or left it, and following the
// drawing's notifications of cuts and placements.
#include "cutview/BarCutsByPlacement.h"

#include "bar/placement/OmRcBarReference.h"
#include "core/IdListHeads.h"
#include "cuts/OmRcBarCut.h"
#include "cutview/Miradex.h"

#include "host/db/AcDbDatabase.h"

#include <algorithm>

// Groups each view's bar cuts by placement, so that the cuts of a changed placement are found
// without walking the view's list. bringUp compares the list with the copy read last, and compare
// files the cuts that joined and unfiles those that left. A listed cut carries a key that rises
// along the list, which keeps a placement's cuts and the result of takeCutsToVisit in list order.
// Database notifications refile cuts and collect placements in toVisit until they are taken.
// Neither cutsOf nor takeCutsToVisit reads the view's list, so bringUp has to run first.
BarCutsByPlacement::~BarCutsByPlacement() {
    for (AcDbDatabase* database : watched)
        database->removeReactor(this);
}

BarCutsByPlacement& BarCutsByPlacement::instance() {
    static BarCutsByPlacement index;
    return index;
}

// Finds or creates the view's record. A null database marks a record just created, so the caller
// must have checked that the view lies in a database. The reactor is added once per database,
// however many of its views are recorded.
BarCutsByPlacement::View& BarCutsByPlacement::viewOf(const Miradex& view) {
    View& known = views[view.objectId()];
    if (known.database == nullptr) {
        known.database = view.objectId().database();
        if (watched.insert(known.database).second)
            known.database->addReactor(this);
    }
    return known;
}

// Answers true once the record matches the view's list. False means the view has no database, a
// cut is listed twice or a placement could not be had; no record of the list is then kept.
bool BarCutsByPlacement::bringUp(const Miradex& view, const PlacementOf& placementOf) {
    if (view.objectId().database() == nullptr)
        return false;
    View& known = viewOf(view);
    const RecordedArray<AcDbObjectId>& list = view.barCutIds;
    // An unchanged list is recognised by its change count and length alone, without reading an id.
    if (known.listChanges == list.changeCount() &&
        known.listed.size() == static_cast<std::size_t>(list.length()))
        return true;
    if (!compare(known, view, placementOf, view.objectId() != updatingView)) {
        // compare may stop halfway, with cuts unfiled or still marked as joining, so the whole
        // record goes and the next call starts from an empty one. The marks in toVisit and the
        // followed flag go with it.
        views.erase(view.objectId());
        return false;
    }
    known.listChanges = list.changeCount();
    known.listReshapes = list.reshapeCount();
    return true;
}

// Turns the recorded list into the view's present one. From A B C D to A C D E, the shared head is
// A, B leaves when C is met further on, C and D keep their keys, and E joins. A cut moved within
// the list may count as left and joined again. On false the record is half changed and must be
// dropped.
bool BarCutsByPlacement::compare(View& known, const Miradex& view, const PlacementOf& placementOf,
                                 bool visitJoined) {
    const RecordedArray<AcDbObjectId>& list = view.barCutIds;
    const auto length = static_cast<std::size_t>(list.length());
    const std::size_t before = known.listed.size();
    // A list only appended to since keeps what was read, and grows in
    // place; any other change is found by walking the lists side by side,
    // which compares ids alone where they agree.
    const bool reshaped = list.reshapeCount() != known.listReshapes || length < before;
    // What changed lies between the head and the tail both lists share:
    // from `start` to `oldEnd` in the list read, to `newEnd` in the list
    // now. Only that part is walked and replaced, in place.
    std::size_t start = before;
    std::size_t oldEnd = before;
    std::size_t newEnd = length;
    if (reshaped) {
        start = commonHead(known.listed.data(), before, list.begin(), length);
        // The tail may cover only what the head left over; otherwise a short list could count the
        // same entries in both and the ends would fall before `start`.
        const std::size_t tail = commonTail(known.listed.data(), before, list.begin(), length,
                                            std::min(before, length) - start);
        oldEnd = before - tail;
        newEnd = length - tail;
    }
    std::vector<AcDbObjectId> listed;
    std::vector<std::uint64_t> keys;
    // The cuts that joined, by their place in the new list; keyed once the
    // walk has met the cut after them.
    std::vector<std::size_t> joined;
    std::size_t i = start;
    for (std::size_t j = start; j < newEnd;) {
        // A run on which both lists agree is taken over in one step with its keys, so its cuts
        // stay filed as they are.
        if (i < oldEnd && known.listed[i] == list[static_cast<int>(j)]) {
            const std::size_t agree =
                commonHead(known.listed.data() + i, oldEnd - i, list.begin() + j, newEnd - j);
            listed.insert(listed.end(), list.begin() + j, list.begin() + j + agree);
            keys.insert(keys.end(), known.keys.begin() + std::ptrdiff_t(i),
                        known.keys.begin() + std::ptrdiff_t(i + agree));
            i += agree;
            j += agree;
            continue;
        }
        const AcDbObjectId id = list[static_cast<int>(j)];
        auto found = known.cuts.find(id);
        if (found != known.cuts.end() && found->second.key != kUnlisted) {
            // Listed before: further on, and the cut met in the old list
            // left it; or met already, and the list holds it twice.
            if (found->second.key == kJoining || i >= oldEnd || found->second.key < known.keys[i])
                return false;
            leave(known, known.listed[i]);
            ++i;
            continue;
        }
        // The placement is asked for only when the cut was never met. A cut that left keeps its
        // entry in `cuts`, so one that rejoins is filed from there.
        if (found == known.cuts.end()) {
            AcDbObjectId placementId;
            if (!placementOf(id, placementId))
                return false;
            found = known.cuts.emplace(id, Cut{placementId, kUnlisted}).first;
        }
        // Marked until keyed: met again, it is listed twice.
        found->second.key = kJoining;
        if (known.keepsLeftOrJoined)
            known.leftOrJoined.push_back(id);
        joined.push_back(j);
        listed.push_back(id);
        keys.push_back(0);
        ++j;
    }
    // Old entries the walk did not reach have no counterpart in the new list.
    for (; i < oldEnd && reshaped; ++i)
        leave(known, known.listed[i]);
    if (known.listed.empty()) {
        // A list read whole keeps the room it grew, for the cuts that join
        // it next.
        known.listed = std::move(listed);
        known.keys = std::move(keys);
        listed.clear();
        keys.clear();
    }
    known.listed.erase(known.listed.begin() + std::ptrdiff_t(start),
                       known.listed.begin() + std::ptrdiff_t(oldEnd));
    known.listed.insert(known.listed.begin() + std::ptrdiff_t(start), listed.begin(), listed.end());
    known.keys.erase(known.keys.begin() + std::ptrdiff_t(start),
                     known.keys.begin() + std::ptrdiff_t(oldEnd));
    known.keys.insert(known.keys.begin() + std::ptrdiff_t(start), keys.begin(), keys.end());

    // The cuts that joined take keys between their neighbours'; where there
    // is no room between them, every listed cut is keyed afresh.
    bool rekey = false;
    // Each pass keys one run of adjacent joined cuts, spaced evenly between its neighbours. Two
    // cuts between keys 1000 and 1300 have room 300 and step 100, and take 1100 and 1200. A run at
    // the end of the list is spaced by kKeyStep.
    for (std::size_t n = 0; n < joined.size() && !rekey;) {
        const std::size_t at = joined[n];
        std::size_t end = at;
        while (n < joined.size() && joined[n] == end) {
            ++n;
            ++end;
        }
        const std::uint64_t low = at > 0 ? known.keys[at - 1] : 0;
        const std::uint64_t room = end < length ? known.keys[end] - low : kKeyStep * (end - at + 1);
        const std::uint64_t step = room / (end - at + 1);
        // Three cuts between keys 10 and 13 give 3 / 4 = 0, which would repeat a key. At the end
        // of the list, keys must stay below kJoining; the test subtracts so that the sum cannot
        // overflow.
        rekey = step == 0 || (end == length && low > kJoining - 1 - room);
        for (std::size_t k = at; k < end && !rekey; ++k)
            known.keys[k] = low + step * (k - at + 1);
    }
    if (rekey)
        for (std::size_t k = 0; k < length; ++k) {
            known.keys[k] = kKeyStep * (k + 1);
            // Joined cuts keep their mark here and get their key in the next loop. The others
            // change key but not order, so the lists they are filed in stay sorted.
            if (Cut& cut = known.cuts.at(known.listed[k]); cut.key != kJoining)
                cut.key = known.keys[k];
        }
    // Filing waits until the keys are final, because file places a cut by comparing keys.
    for (const std::size_t k : joined) {
        Cut& cut = known.cuts.at(known.listed[k]);
        cut.key = known.keys[k];
        file(known, known.listed[k], cut);
        // Cuts that were merely appended are not marked for a visit, nor are those that join while
        // this view is the one updating.
        if (reshaped && visitJoined)
            known.toVisit.insert(cut.placementId);
    }
    // Changes nobody takes are let go of once they outgrow the list: the
    // next taker reads the list whole.
    if (known.leftOrJoined.size() > known.listed.size() + kChangesKept) {
        known.keepsLeftOrJoined = false;
        std::vector<AcDbObjectId>().swap(known.leftOrJoined);
    }
    return true;
}

// Takes a cut off the list but leaves its entry in `cuts`, with its placement, for a later return.
void BarCutsByPlacement::leave(View& known, AcDbObjectId barCutId) {
    unfile(known, barCutId, known.cuts.at(barCutId));
    if (known.keepsLeftOrJoined)
        known.leftOrJoined.push_back(barCutId);
}

// Inserts the cut before the first one with a higher key, so a placement's cuts stay in list
// order. The cut's key must be set beforehand.
void BarCutsByPlacement::file(View& known, AcDbObjectId barCutId, Cut& cut) {
    std::vector<AcDbObjectId>& own = known.byPlacement[cut.placementId];
    const auto at = std::ranges::find_if(
        own, [&](AcDbObjectId listed) { return known.cuts.at(listed).key > cut.key; });
    own.insert(at, barCutId);
}

void BarCutsByPlacement::unfile(View& known, AcDbObjectId barCutId, Cut& cut) {
    if (const auto found = known.byPlacement.find(cut.placementId);
        found != known.byPlacement.end()) {
        std::erase(found->second, barCutId);
        // A placement without cuts is removed, so that objectErased can tell from its presence
        // alone that the view lists a cut of it.
        if (found->second.empty())
            known.byPlacement.erase(found);
    }
    cut.key = kUnlisted;
}

// The reference points into the index, so it must not be held across a call that files or unfiles
// cuts.
const std::vector<AcDbObjectId>& BarCutsByPlacement::cutsOf(AcDbObjectId viewId,
                                                            AcDbObjectId placementId) const {
    const auto view = views.find(viewId);
    if (view == views.end())
        return kNone;
    const auto found = view->second.byPlacement.find(placementId);
    return found != view->second.byPlacement.end() ? found->second : kNone;
}

// Gathers the cuts of the given placements and of those marked since the last call, then clears
// the marks. With P1 given and P1 and P2 marked, P1's cuts are taken once. Sorting by key puts
// them in the order of the view's list.
std::vector<AcDbObjectId>
BarCutsByPlacement::takeCutsToVisit(AcDbObjectId viewId,
                                    const std::set<AcDbObjectId>& placementIds) {
    std::vector<AcDbObjectId> visited;
    const auto view = views.find(viewId);
    if (view == views.end())
        return visited;
    View& known = view->second;
    const auto take = [&](AcDbObjectId placementId) {
        const std::vector<AcDbObjectId>& own = cutsOf(viewId, placementId);
        visited.insert(visited.end(), own.begin(), own.end());
    };
    for (const AcDbObjectId placementId : placementIds)
        take(placementId);
    for (const AcDbObjectId placementId : known.toVisit)
        if (!placementIds.contains(placementId))
            take(placementId);
    known.toVisit.clear();
    std::ranges::sort(visited, [&](AcDbObjectId a, AcDbObjectId b) {
        return known.cuts.at(a).key < known.cuts.at(b).key;
    });
    return visited;
}

// Hands out what left and joined since the last call. The first call answers false with both lists
// empty but starts the recording; the caller then has to read the whole list, as it must whenever
// false is returned.
bool BarCutsByPlacement::takeListChanges(const Miradex& view, const PlacementOf& placementOf,
                                         std::vector<AcDbObjectId>* left,
                                         std::vector<AcDbObjectId>* joined) {
    left->clear();
    joined->clear();
    if (!bringUp(view, placementOf))
        return false;
    View& known = views.at(view.objectId());
    const bool kept = known.keepsLeftOrJoined;
    known.keepsLeftOrJoined = true;
    std::vector<AcDbObjectId> changed;
    changed.swap(known.leftOrJoined);
    if (!kept)
        return false;
    // A cut that left and rejoined was recorded twice. It is reported once, on the side its
    // present key shows: joined when it is listed now, left when it is not.
    std::ranges::sort(changed);
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    for (const AcDbObjectId id : changed)
        (known.cuts.at(id).key != kUnlisted ? joined : left)->push_back(id);
    return true;
}

bool BarCutsByPlacement::isFollowed(AcDbObjectId viewId) const {
    const auto found = views.find(viewId);
    return found != views.end() && found->second.followed;
}

// With all cuts met, the outstanding marks are void. A view without a record is not marked as
// followed.
void BarCutsByPlacement::noteAllMet(AcDbObjectId viewId) {
    if (const auto found = views.find(viewId); found != views.end()) {
        found->second.followed = true;
        found->second.toVisit.clear();
    }
}

// Records a cut's placement ahead of its listing, so that compare need not ask for it. For a cut
// already known, the new placement replaces the old one.
void BarCutsByPlacement::learn(const Miradex& view, AcDbObjectId barCutId,
                               AcDbObjectId placementId) {
    if (view.objectId().database() == nullptr)
        return;
    View& known = viewOf(view);
    const auto [found, isNew] = known.cuts.try_emplace(barCutId, Cut{placementId, kUnlisted});
    if (!isNew)
        refile(known, barCutId, found->second, placementId);
}

// Answers true only when a listed cut moved to another placement. A cut that is unlisted or still
// joining is filed nowhere yet, so changing its placement is enough.
bool BarCutsByPlacement::refile(View& known, AcDbObjectId barCutId, Cut& cut,
                                AcDbObjectId placementId) {
    if (cut.placementId == placementId)
        return false;
    if (cut.key == kUnlisted || cut.key == kJoining) {
        cut.placementId = placementId;
        return false;
    }
    // unfile resets the key, so it is saved and put back; the cut's place in the list has not
    // changed.
    const std::uint64_t key = cut.key;
    unfile(known, barCutId, cut);
    cut.placementId = placementId;
    cut.key = key;
    file(known, barCutId, cut);
    return true;
}

template <class Each> void BarCutsByPlacement::eachViewOf(const AcDbDatabase* database, Each each) {
    for (auto& [viewId, known] : views)
        if (known.database == database)
            each(viewId, known);
}

// A cut that changed placement is refiled in every view of the database that knows it. The new
// placement is marked for a visit, except in the view now updating.
void BarCutsByPlacement::objectModified(const AcDbDatabase* database, const AcDbObject* object) {
    const auto* barCut = OmRcBarCut::cast(object);
    if (barCut == nullptr)
        return;
    const AcDbObjectId id = object->objectId();
    const AcDbObjectId placementId = barCut->getPlacementId();
    eachViewOf(database, [&](AcDbObjectId viewId, View& known) {
        const auto found = known.cuts.find(id);
        if (found != known.cuts.end() && refile(known, id, found->second, placementId) &&
            viewId != updatingView)
            known.toVisit.insert(placementId);
    });
}

// The flag is ignored, so erasing and unerasing mark alike. Only visits are noted; the filing
// changes when the view's list does.
void BarCutsByPlacement::objectErased(const AcDbDatabase* database, const AcDbObject* object,
                                      Adesk::Boolean) {
    const AcDbObjectId id = object->objectId();
    if (OmRcBarCut::cast(object) != nullptr) {
        eachViewOf(database, [&](AcDbObjectId viewId, View& known) {
            const auto found = known.cuts.find(id);
            if (viewId != updatingView && found != known.cuts.end() &&
                found->second.key != kUnlisted)
                known.toVisit.insert(found->second.placementId);
        });
    } else if (OmRcBarReference::cast(object) != nullptr) {
        eachViewOf(database, [&](AcDbObjectId viewId, View& known) {
            if (viewId != updatingView && known.byPlacement.contains(id))
                known.toVisit.insert(id);
        });
    }
}

// Forgetting the database here also keeps the destructor from calling removeReactor on one that is
// gone.
void BarCutsByPlacement::goodbye(const AcDbDatabase* database) {
    std::erase_if(views, [&](const auto& entry) { return entry.second.database == database; });
    watched.erase(const_cast<AcDbDatabase*>(database));
}
