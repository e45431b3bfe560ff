// Reshaping one arc of a bar shape when some of its three points are dragged.
#pragma once

#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"

/// Moves the arc start, middle and end by the requested offsets (a zero
/// vector for a point that stays) and rewrites all three so that they again
/// describe a circular arc with the middle point at its midpoint. The pattern
/// of moved points decides the construction:
/// - nothing moves: everything stays as given;
/// - start and end move: the arc is translated by the start offset;
/// - only the start (or only the end) moves: the other end keeps its point
///   and tangent, and the arc passes through the moved point;
/// - only the middle moves: both ends slide along their tangent lines, the
///   arc scaling about the tangents' meeting point (a half circle is
///   translated along its axis instead); the middle point stays at least
///   0.01 short of that meeting point.
/// On return the offsets hold the moves that were applied.
void stretchArcPoints(AcGePoint3d* start, AcGePoint3d* middle, AcGePoint3d* end,
                      AcGeVector3d* startOffset, AcGeVector3d* middleOffset,
                      AcGeVector3d* endOffset);
