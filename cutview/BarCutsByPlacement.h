// The bar cuts of each cut view by their placement, kept across commands:
// a placement that changes asks for its own cuts in the view it crosses,
// and the end-of-command update visits the cuts of the changed placements
// alone, where opening every cut of the view would make each edit cost as
// much as the view holds.
#pragma once

#include "host/db/AcDbDatabaseReactor.h"
#include "host/db/AcDbObjectId.h"

#include "core/ObjectIdHash.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

class Miradex;

/// What is known of each view's list of bar cuts: the list as it was last
/// read, the placement of each cut, and the listed cuts of each placement
/// in the list's order.
///
/// It follows the list itself and the drawing's notifications. A list
/// changed since it was read is compared with it, and the cuts that left
/// or joined it, anywhere in it, are filed again alone (an erase, an undo
/// or redo that puts a cut back, a list replaced whole). A known cut given
/// another placement is filed under it. A cut or placement erased or
/// brought back, a cut given another placement, and a cut that joined the
/// list elsewhere than at its end leave their placement to be visited by
/// the next update although the command did not record it: the update then
/// does what a walk of the whole view would do to those cuts.
class BarCutsByPlacement : public AcDbDatabaseReactor {
public:
    /// Reads the placement of a cut not known yet into its second argument;
    /// false when the cut does not tell.
    using PlacementOf = std::function<bool(AcDbObjectId, AcDbObjectId&)>;

    BarCutsByPlacement() = default;
    BarCutsByPlacement(const BarCutsByPlacement&) = delete;
    BarCutsByPlacement& operator=(const BarCutsByPlacement&) = delete;
    ~BarCutsByPlacement() override;

    /// The one index of the running program.
    static BarCutsByPlacement& instance();

    /// Brings what is known of `view` up to its list, asking `placementOf`
    /// for the cuts never met; false, knowing nothing of the view, when one
    /// does not tell or the list holds a cut twice.
    bool bringUp(const Miradex& view, const PlacementOf& placementOf);

    /// The cuts of `placementId` listed in the view `viewId`, in the list's
    /// order, erased ones too, as the last bringUp found them.
    const std::vector<AcDbObjectId>& cutsOf(AcDbObjectId viewId, AcDbObjectId placementId) const;

    /// The listed cuts of `placementIds` and of the placements left to be
    /// visited, in the list's order, as the last bringUp found them; the
    /// placements left to be visited are taken.
    std::vector<AcDbObjectId> takeCutsToVisit(AcDbObjectId viewId,
                                              const std::set<AcDbObjectId>& placementIds);

    /// Brings what is known of `view` up to its list and hands the cuts
    /// that joined it since the last call into `joined`, those that left it
    /// into `left`, each once; false when it cannot tell them: at the first
    /// call for the view, after the index forgot it, or when it cannot read
    /// the list.
    bool takeListChanges(const Miradex& view, const PlacementOf& placementOf,
                         std::vector<AcDbObjectId>* left, std::vector<AcDbObjectId>* joined);

    /// Notes the placement of a cut of `view`, one its update makes.
    void learn(const Miradex& view, AcDbObjectId barCutId, AcDbObjectId placementId);

    /// Whether the index has followed `viewId` since an update of the view
    /// last met all its cuts, so that the cuts of the placements the
    /// update is told of and of those left to be visited are all it needs.
    bool isFollowed(AcDbObjectId viewId) const;
    /// An update of the known view `viewId` has met all its cuts.
    void noteAllMet(AcDbObjectId viewId);

    /// Forgets `view`: the next bringUp reads its list whole.
    void forget(AcDbObjectId viewId) { views.erase(viewId); }

    /// While the update of a view runs, the cuts it erases and brings back
    /// are its own doing: they leave nothing to be visited.
    class Updating {
    public:
        Updating(BarCutsByPlacement& index, AcDbObjectId viewId) : index(index) {
            index.updatingView = viewId;
        }
        Updating(const Updating&) = delete;
        Updating& operator=(const Updating&) = delete;
        ~Updating() { index.updatingView = AcDbObjectId(); }

    private:
        BarCutsByPlacement& index;
    };

    void objectModified(const AcDbDatabase* database, const AcDbObject* object) override;
    void objectErased(const AcDbDatabase* database, const AcDbObject* object,
                      Adesk::Boolean erased) override;
    void goodbye(const AcDbDatabase* database) override;

private:
    struct Cut {
        AcDbObjectId placementId;
        /// Orders the listed cuts as the list does; kUnlisted for a cut the
        /// list no longer holds.
        std::uint64_t key = 0;
    };
    struct View {
        AcDbDatabase* database = nullptr;
        /// The list as last read: its change counts, its cuts in order and
        /// their keys.
        std::uint64_t listChanges = 0;
        std::uint64_t listReshapes = 0;
        std::vector<AcDbObjectId> listed;
        std::vector<std::uint64_t> keys;
        /// Every cut the view has listed, by id; one that left the list
        /// keeps its placement for an undo that puts it back.
        std::unordered_map<AcDbObjectId, Cut, ObjectIdHash> cuts;
        std::unordered_map<AcDbObjectId, std::vector<AcDbObjectId>, ObjectIdHash> byPlacement;
        /// The placements whose cuts the next update visits unrecorded.
        std::set<AcDbObjectId> toVisit;
        bool followed = false;
        /// The cuts that left or joined the list since takeListChanges last
        /// took them, kept once it has been called.
        std::vector<AcDbObjectId> leftOrJoined;
        bool keepsLeftOrJoined = false;
    };

    static constexpr std::uint64_t kUnlisted = 0;
    /// A cut met in the list being read, not keyed yet.
    static constexpr std::uint64_t kJoining = ~std::uint64_t(0);
    static constexpr std::uint64_t kKeyStep = std::uint64_t(1) << 32;
    static constexpr std::size_t kChangesKept = 1024;

    View& viewOf(const Miradex& view);
    static void file(View& known, AcDbObjectId barCutId, Cut& cut);
    static void unfile(View& known, AcDbObjectId barCutId, Cut& cut);
    /// Unfiles the listed cut `barCutId`, which left the list.
    static void leave(View& known, AcDbObjectId barCutId);
    /// Gives the known cut `barCutId` the placement `placementId`; whether
    /// it was listed under another one.
    static bool refile(View& known, AcDbObjectId barCutId, Cut& cut, AcDbObjectId placementId);
    /// Reads the list against what was listed; false when a cut does not
    /// tell its placement or is listed twice. The placements of the cuts
    /// that joined the list elsewhere than at its end are left to be
    /// visited when `visitJoined`.
    static bool compare(View& known, const Miradex& view, const PlacementOf& placementOf,
                        bool visitJoined);
    template <class Each> void eachViewOf(const AcDbDatabase* database, Each each);

    std::map<AcDbObjectId, View> views;
    std::set<AcDbDatabase*> watched;
    AcDbObjectId updatingView;
    inline static const std::vector<AcDbObjectId> kNone;
};
