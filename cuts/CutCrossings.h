// Where a bar's centre line meets a plane of a cut: the crossings of an arc
// or a segment with a plane, and the splitting of an arc at its crossings
// into pieces given by their middle points. The slab marking of spatial bars
// uses them; points are compared with the host's global tolerance unless a
// function says otherwise.
#pragma once

#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGePlane.h"
#include "host/ge/AcGePoint3d.h"
#include "host/rx/AcArray.h"

/// Where `arc`, lying in `arcPlane`, meets `plane`: their number (0, 1 or
/// 2), the points in `first` and `second`. 0 when the planes do not meet.
int arcCrossingsWithPlane(const AcGeCircArc3d& arc, const AcGePlane& arcPlane,
                          const AcGePlane& plane, AcGePoint3d* first, AcGePoint3d* second);

/// The crossings of the arc from p0 through p1 to p2 with the plane: their
/// number (0, 1 or 2), the points put in `out` after emptying it. An arc
/// whose own plane is parallel to the plane answers -1 when it lies within
/// 0.001 of it, else 0, and leaves `out` alone.
int arcPlaneCrossings(const AcGePlane& plane, const AcGePoint3d& p0, const AcGePoint3d& p1,
                      const AcGePoint3d& p2, AcGePoint3dArray* out);

/// The crossing of the segment p0 p1 with the plane, appended to `out`: 1.
/// -1 when both points lie below the plane or less than 0.001 above it; 0
/// when the segment does not reach the plane or meets it at one of its ends.
int segmentPlaneCrossing(const AcGePlane& plane, const AcGePoint3d& p0, const AcGePoint3d& p1,
                         AcGePoint3dArray* out);

/// Splits the arc from p0 through p1 to p2 at one or two crossings, which
/// `out` receives (after emptying) in the order from p0 to p2 with the
/// middle point of every piece between them: 3 points for one crossing, 5
/// for two. A crossing at an end of the arc does not split it; 0 when no
/// crossing is left.
int splitArcAtCrossings(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2,
                        const AcGePoint3dArray& crossings, AcGePoint3dArray* out);

/// Appends the first crossing to `out`: 1, or 0 when there is none. The
/// segment's points are not read.
int firstCrossing(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3dArray& crossings,
                  AcGePoint3dArray* out);

/// The middle of the piece of `arc` from `from` to `to`: the point of the
/// circle (centre, radius) in the direction of the chord's midpoint, or the
/// opposite one when that is not on the piece. A piece of half a circle,
/// whose chord passes through the centre, takes the point at its middle
/// parameter.
AcGePoint3d arcPieceMiddle(const AcGeCircArc3d& arc, const AcGePoint3d& from, const AcGePoint3d& to,
                           const AcGePoint3d& centre, double radius);
