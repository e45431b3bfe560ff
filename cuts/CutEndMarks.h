// The small pieces of geometry that drawing a bar cut needs besides its
// segments: which drawn points are real ends of the bar (they get a stroke
// instead of a dot), and the join of a bend between two legs that the
// drawing shows as one arc.
#pragma once

#include "bar/definition/OmRcBarEnd.h"

#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/rx/AcArray.h"

class OmRcBarVertexArray;

/// The plain ends of the chain's drawn image, flattened to Z 0: the first
/// drawn point when the start end is plain and the first segment is longer
/// than 0.01 in the drawing plane, then the last one likewise. Empty for a
/// chain of fewer than two vertices.
AcGePoint3dArray plainEndPoints(const OmRcBarVertexArray& vertices, const OmRcBarEnd& startEnd,
                                const OmRcBarEnd& endEnd);

/// The points of the cut segment q0 q1 that are ends of the bar with a
/// directed end (type 1 or 6), tested at each point's own height: q0 first,
/// then q1. An end whose direction, carried by `matrix`, has no length does
/// not list its point; nothing is listed when both directions are parallel
/// to Z (a zero direction is parallel to nothing), when q0 equals q1, or
/// when neither end is directed.
AcGePoint3dArray directedEndPoints(const OmRcBarVertexArray& vertices, const AcGePoint3d& q0,
                                   const AcGePoint3d& q1, const OmRcBarEnd& startEnd,
                                   const OmRcBarEnd& endEnd, const AcGeMatrix3d& matrix);

/// Removes `point` from the list when it is the first entry, or else the
/// second: 0. 1 when neither is the point; later entries are not looked at.
int removeEndPoint(const AcGePoint3d& point, AcGePoint3dArray* points);

/// What joinBend did to the bend between two legs.
enum JoinBendKind : int {
    kJoinedEvenly = 0,     // p1 and p2 lie equally far from the legs' corner
    kJoinShortenedIn = 1,  // p1 lay farther: the arc starts at `point`
    kJoinShortenedOut = 2, // p2 lay farther: the arc ends at `point`
    kJoinedUTurn = 3,      // two parallel legs joined by a half circle
};

/// The arc that joins the leg p0 -> p1 to the leg p2 -> p3 of a drawn chain,
/// where p1 p2 is a bend of bulge `*bulge`. Legs at an angle: the arc that
/// touches both lines at equal distances from their corner, the nearer of
/// p1 and p2 giving the distance and the other end moved to `*point`
/// (kind 1 or 2); p1 and p2 stay. Parallel legs (a U-turn): a half circle of the chord's length,
/// bulging the way the incoming leg runs, with p1 and p2 moved to its ends
/// (kind 3). 1 with the new bulge; 0 with nothing changed (kind 0) when the
/// lines do not meet, the arc's centre cannot be found, or the U-turn's
/// stored bulge spans no arc.
int joinBend(const AcGePoint3d& p0, AcGePoint3d* p1, AcGePoint3d* p2, const AcGePoint3d& p3,
             double* bulge, int* kind, AcGePoint3d* point);
