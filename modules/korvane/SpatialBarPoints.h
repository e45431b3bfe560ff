// The centre line of a spatial bar as 2D points in one of three orthogonal
// views, handed to another module for a preview; mirrored when the bar is
// the mirror image in space of a reference bar.
#pragma once

#include "host/rx/Adesk.h"
#include "host/win/WinTypes.h"

class AcGeMatrix3d;

/// Receives one point (x, y, 0) of a preview, valid only during the call;
/// `isVertex` is false for the points sampled along an arc.
using SpatialPointCallback = void (*)(const double* point, bool isVertex);

/// Passes the centre line of the spatial definition filed under the item
/// number `item` to `callback`: every vertex, and between an arc's ends the
/// points sampled along it, scaled by the size factor, placed by the
/// definition and seen in view `*viewKind` (1 plan x/y, 2 front x/z, 3 side
/// z/y). When the bar has the opposite handedness to `referenceItem`'s, the
/// view is mirrored and `*viewKind` grows by 3. False, with no call and the
/// view kind unchanged, when the item is no spatial definition.
OM_EXPORT bool GetBarPointsSpatial(int item, int referenceItem, int* viewKind,
                                   SpatialPointCallback callback);

/// False only when both items are spatial definitions whose shapes span
/// space with opposite handedness, the item's seen through `view`; true
/// otherwise, also when either cannot be found or measured.
bool sameOrientation(const ACHAR* referenceItemText, const ACHAR* itemText,
                     const AcGeMatrix3d& view);

/// Export signature, shared with the modules that call it by name.
using GetBarPointsSpatialFunction = bool (*)(int, int, int*, SpatialPointCallback);
