// What the placement asks about its kinds, answered by one table row per kind
// instead of by the placement naming its subclasses. As with the bar
// definition's kinds (bar/definition/BarKindTraits.h), the rows are one
// constant table beside the registration of the kinds that differ, found by
// class name.
#pragma once

#include "host/rx/Adesk.h"

#include <span>

class OmRcBarReference;

/// The answers of one kind of placement. A single placement, and a class
/// with no row of its own or of a registered parent, has the defaults.
struct PlacementKindTraits {
    /// A grip or stretch edit of its bar moves its origin with the bar's
    /// first point, and a grip that stands for the whole bar moves it whole;
    /// else the origin stays where the kind's own edits put it (a row's is
    /// its path's).
    bool barEditsMoveOrigin = true;
    /// Its transform tells its dependants at once; else the kind tells them
    /// itself, after its own part of the transform.
    bool transformNotifies = true;
    /// Each of its bars has axes of its own (getBarPlacement); else the
    /// placement's axes are every bar's.
    bool axesPerBar = false;
};

/// One row: the class it answers for.
struct PlacementKind {
    const ACHAR* className;
    PlacementKindTraits traits;
};

/// The table's rows, defined beside the registration of the kinds that
/// differ from a single placement.
std::span<const PlacementKind> placementKinds();

/// The traits of `placement`'s registered class or of its nearest parent
/// that has a row, or the single placement's.
const PlacementKindTraits& placementKindTraits(const OmRcBarReference& placement);
