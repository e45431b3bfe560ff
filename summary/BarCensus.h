// The bars of every definition placed in a formwork, read once for many
// summaries: a schedule of N items counts N summaries over the same
// placements, and each count alone reads them all.
#pragma once

#include "host/db/AcDbObjectId.h"

#include <map>
#include <vector>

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

private:
    using ByDefinition = std::map<AcDbObjectId, std::vector<Placed>>;
    std::map<AcDbObjectId, ByDefinition> formworks;
    bool isOuter = false;
};

/// The placements the formwork's cuts list, each once, in the cuts' order.
AcDbObjectIdArray placementsOfCuts(const OmRcFormwork& formwork);
