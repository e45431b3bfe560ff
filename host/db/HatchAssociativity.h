// What the host does for an associative hatch whose boundary moves
// (host-internal). The host keeps a hatch read from a file whole, so it
// cannot follow a boundary's change: the hatch lets go of its boundaries
// instead, as a host does that cannot follow, so that no file claims an
// association the hatch's own outline no longer keeps.
#pragma once

#include <vector>

class AcDbEntity;
struct OwnedDxfItem;

/// Each hatch kept whole that `boundary` (open for write, just moved or
/// reshaped) lists as a persistent reactor drops its associativity: its
/// flag (71) becomes 0, each path's count of boundary objects (97) 0 and the
/// handles after it go, and its boundaries no longer list it. A hatch that
/// cannot be opened for write is left as it is.
void dropAssociativityOfHatchesOn(AcDbEntity& boundary);

/// The same on a hatch record's items: answers the handles of the
/// boundary objects it named, in order; none (and no change) for items
/// that are no associative hatch's.
std::vector<OwnedDxfItem> dropHatchAssociativity(std::vector<OwnedDxfItem>& items);
