// The bar row's registration, and its row of the placement's kinds.
#include "bar/rows/BarRowClasses.h"

#include "bar/placement/PlacementKindTraits.h"
#include "bar/rows/OmRcBarRowReference.h"
#include "bar/rows/OmRcBarRowVarReference.h"

namespace {

// A row places its bars along its path: their grips and stretches keep the
// row's origin, it notifies after its own transform, and each bar has its
// own axes. The variable row answers as its parent.
constexpr PlacementKind kPlacementKinds[] = {
    {L"OmRcBarRowReference",
     {.barEditsMoveOrigin = false, .transformNotifies = false, .axesPerBar = true}},
};

} // namespace

std::span<const PlacementKind> placementKinds() {
    return kPlacementKinds;
}

void registerBarRowClasses() {
    OmRcBarRowReference::rxInit();
    OmRcBarRowVarReference::rxInit();
}
