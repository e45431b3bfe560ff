// The bars of every definition placed in a formwork, read once for many
// summaries: a schedule of N items counts N summaries over the same
// placements, and each count alone reads them all. Drawing N summaries counts
// them N times as well: besides the census a schedule opens around its work,
// each drawing keeps one from count to count, told of every change to what
// it read, and reads again only what changed: a command that changes one
// placement costs the next count that placement, not the formwork's.
#pragma once

#include "core/ObjectIdHash.h"

#include "host/db/AcDbObjectId.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

class AcDbDatabase;
class OmRcFormwork;

/// While one is alive it is the current census: `Korvane::countBars` takes
/// each formwork's placements from it, read on the first count that needs
/// them. The placements must not change while it lives; it is opened around
/// work that only reads them (building a schedule). A census opened inside
/// another leaves the outer one current.
class BarCensus {
public:
    BarCensus();
    ~BarCensus();
    /// A census that is never the current one (see keptOf).
    struct Detached {};
    explicit BarCensus(Detached) : followsChanges(true) {}
    BarCensus(const BarCensus&) = delete;
    BarCensus& operator=(const BarCensus&) = delete;

    /// The placements of one definition: the layer and the bar count of each.
    struct Placed {
        AcDbObjectId layerId;
        int bars = 0;
        AcDbObjectId placementId;
    };

    /// The definition's placements in the formwork's cuts, each once; read
    /// with the formwork's others on the formwork's first call.
    const std::vector<Placed>& placementsOf(const OmRcFormwork& formwork,
                                            AcDbObjectId definitionId);

    /// The census alive, or null.
    static BarCensus* current();

    /// The census `database` keeps from one count to the next, made on the
    /// first call: a placement, bar definition, formwork cut or formwork of
    /// the drawing that is added, opened for write, changed, erased or
    /// unerased is read again by the next count, and only it: a placement
    /// alone, the placements counted under a definition, a cut's list of
    /// placements, a formwork's every cut. Null without a database.
    static BarCensus* keptOf(AcDbDatabase* database);

    /// Forgets every formwork's placements read so far.
    void clear() {
        formworks.clear();
        changedPlacements.clear();
        changedDefinitions.clear();
        changedCuts.clear();
        changedFormworks.clear();
    }

    /// What a census kept between counts hears: the object `id` of class
    /// placement, definition, cut or formwork changed.
    void placementChanged(AcDbObjectId id) { changedPlacements.insert(id); }
    void definitionChanged(AcDbObjectId id) { changedDefinitions.insert(id); }
    void cutChanged(AcDbObjectId id) { changedCuts.insert(id); }
    void formworkChanged(AcDbObjectId id) { changedFormworks.insert(id); }

private:
    using ByDefinition = std::map<AcDbObjectId, std::vector<Placed>>;
    /// A cut's placements as read, and the reshapes of its list then (none
    /// when the cut did not open): a list reshaped as often since, and no
    /// shorter, holds them still, followed by the placements appended.
    struct CutList {
        AcDbObjectIdArray ids;
        std::optional<std::uint64_t> reshapes;
    };
    /// What the census read of one formwork.
    struct Formwork {
        ByDefinition placed;
        /// Whether a cut or placement of the formwork did not open: the
        /// formwork is read whole again by the next count.
        bool isPartly = false;
        // Kept only by a census kept between counts, to follow changes:
        /// Each cut's placements as read.
        std::map<AcDbObjectId, CutList> cutLists;
        /// How many of the cuts list each placement.
        std::unordered_map<AcDbObjectId, int, ObjectIdHash> listedTimes;
        /// The definition each placement counted is counted under.
        std::unordered_map<AcDbObjectId, AcDbObjectId, ObjectIdHash> countedUnder;
    };

    void readWhole(const OmRcFormwork& formwork, Formwork& read) const;
    /// Reads the placement again, when a cut of the formwork lists it.
    void readPlacement(AcDbObjectId placementId, Formwork& read) const;
    /// Takes what the formworks read hold of the changes heard since.
    void followChanges();
    /// Reads the changed cut's list again, past what it read when the list
    /// only grew at its end since; false when the cut did not open. The
    /// placements it lists now and did not, or no more, join `moved`.
    bool followCut(AcDbObjectId cutId, Formwork& read, std::set<AcDbObjectId>* moved) const;
    /// Follows the cuts the changed formwork lists now; false when it did
    /// not open.
    bool followCutsOf(AcDbObjectId formworkId, Formwork& read, std::set<AcDbObjectId>* moved) const;

    std::map<AcDbObjectId, Formwork> formworks;
    bool followsChanges = false;
    std::set<AcDbObjectId> changedPlacements;
    std::set<AcDbObjectId> changedDefinitions;
    std::set<AcDbObjectId> changedCuts;
    std::set<AcDbObjectId> changedFormworks;
    bool isOuter = false;
};

/// The placements the formwork's cuts list, each once, in the cuts' order.
/// `isWhole`, when given, is set false when a cut that is not erased does
/// not open (its placements are left out).
AcDbObjectIdArray placementsOfCuts(const OmRcFormwork& formwork, bool* isWhole = nullptr);
