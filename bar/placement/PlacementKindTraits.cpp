// The lookup of a placement's kind in the table of kinds.
#include "bar/placement/PlacementKindTraits.h"

#include "bar/placement/OmRcBarReference.h"
#include "core/ClassKindTable.h"

const PlacementKindTraits& placementKindTraits(const OmRcBarReference& placement) {
    static const PlacementKindTraits single;
    const PlacementKind* kind = nearestKindRow(placementKinds(), placement.isA());
    return kind != nullptr ? kind->traits : single;
}
