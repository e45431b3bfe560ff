// Per-edge data of a mesh or shell: colours and visibility.
#pragma once

#include "host/gi/AcCmEntityColor.h"

/// Pointers to arrays with one entry per edge, or null for none; the arrays
/// belong to the caller. A mesh of r rows and c columns has first the
/// r x (c - 1) edges along its rows, then the (r - 1) x c edges along its
/// columns; a shell has one edge per face-list index, face by face.
/// Visibility 0 hides an edge.
class AcGiEdgeData {
public:
    void setColors(const short* colors) { edgeColors = colors; }
    const short* colors() const { return edgeColors; }
    void setTrueColors(const AcCmEntityColor* colors) { edgeTrueColors = colors; }
    const AcCmEntityColor* trueColors() const { return edgeTrueColors; }
    void setVisibility(const Adesk::UInt8* visibility) { edgeVisibility = visibility; }
    const Adesk::UInt8* visibility() const { return edgeVisibility; }

private:
    const short* edgeColors = nullptr;
    const AcCmEntityColor* edgeTrueColors = nullptr;
    const Adesk::UInt8* edgeVisibility = nullptr;
};
