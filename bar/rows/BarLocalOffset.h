// How far back from its place on the path a row's bar is drawn from, before
// the bar's turning: shared by the drawing, the proxy graphics and the
// explode.
#pragma once

#include "bar/rows/OmRcBarRowReference.h"

/// The shape centre `centre` (drawing units) in the modes that put it on the
/// position (all but as placed and radial), less offset `index` of `offsets`
/// times `sizeFactor` when the row has one for that bar.
inline AcGeVector3d barLocalOffset(Adesk::UInt8 mode, const AcGeVector3d& centre,
                                   const AcGeVector3dArray* offsets, int index, double sizeFactor) {
    AcGeVector3d local;
    if (mode != OmRcBarRowReference::kAsPlaced && mode != OmRcBarRowReference::kRadial)
        local = centre;
    if (offsets != nullptr && index >= 0 && index < offsets->length())
        local -= (*offsets)[index] * sizeFactor;
    return local;
}
