// The outline of a bar's section at a joint of its centre line, which both the
// wire drawing at a placement and the spatial wire model draw.
#pragma once

#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"

#include <array>

class OmRcBarVertex;

/// The nine points of a joint outline; the last repeats the first.
using JointOutline = std::array<AcGePoint3d, 9>;

/// The bar's section at the vertex, seen along `incoming`: the circle of
/// radius diameter / 2 about the drawn point, square to `incoming`, projected
/// along `incoming` onto the vertex's section plane (through the drawn point,
/// square to its axis vector), drawn as an eight-chord polygon in the frame
/// of its side and binormal vectors. The points are in the definition's
/// coordinates. False, with the outline untouched, when `incoming` is zero
/// or lies in the section plane, when the diameter is no more than the point
/// tolerance, or when a frame vector is zero or leaves the section plane.
bool jointSectionOutline(const OmRcBarVertex& vertex, const AcGeVector3d& incoming, double diameter,
                         JointOutline* outline);
