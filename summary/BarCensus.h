// The bars of every definition placed in a formwork, read once for many
// summaries: a schedule of N items counts N summaries over the same
// placements, and each count alone reads them all. Drawing N summaries counts
// them N times as well: besides the census a schedule opens around its work,
// each drawing keeps one from count to count until what it read changes.
#pragma once

#include "host/db/AcDbObjectId.h"

#include <map>
#include <set>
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
    explicit BarCensus(Detached) {}
    BarCensus(const BarCensus&) = delete;
    BarCensus& operator=(const BarCensus&) = delete;

    /// The placements of one definition: the layer and the bar count of each.
    struct Placed {
        AcDbObjectId layerId;
        int bars = 0;
    };

    /// The definition's placements in the formwork's cuts, each once; read
    /// with the formwork's others on the formwork's first call.
    const std::vector<Placed>& placementsOf(const OmRcFormwork& formwork,
                                            AcDbObjectId definitionId);

    /// The census alive, or null.
    static BarCensus* current();

    /// The census `database` keeps from one count to the next, made on the
    /// first call: what it read is forgotten as soon as a placement, bar
    /// definition, formwork cut or formwork of the drawing is added, opened
    /// for write, changed, erased or unerased, and read again by the next
    /// count. Null without a database.
    static BarCensus* keptOf(AcDbDatabase* database);

    /// Forgets every formwork's placements read so far.
    void clear() {
        formworks.clear();
        partlyRead.clear();
    }

private:
    using ByDefinition = std::map<AcDbObjectId, std::vector<Placed>>;
    std::map<AcDbObjectId, ByDefinition> formworks;
    /// The formworks read while a cut or placement of theirs did not open.
    std::set<AcDbObjectId> partlyRead;
    bool isOuter = false;
};

/// The placements the formwork's cuts list, each once, in the cuts' order.
/// `isWhole`, when given, is set false when a cut that is not erased does
/// not open (its placements are left out).
AcDbObjectIdArray placementsOfCuts(const OmRcFormwork& formwork, bool* isWhole = nullptr);
