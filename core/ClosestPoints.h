// The nearest point of a plane segment or arc to a given point, with the
// direction in which the curve runs there.
//
// Bar shapes ask for these on their first segment, projected to the XY plane.
#pragma once

#include "host/ge/AcGeCircArc2d.h"
#include "host/ge/AcGeLineSeg2d.h"
#include "host/ge/AcGePoint2d.h"
#include "host/ge/AcGeVector2d.h"

/// The segment's point nearest to `point`, and the segment's unit direction
/// turned to point toward the nearer of its ends (the end's side when the
/// point is in the middle). 0 for a segment without length, with nothing
/// written; else 1.
int closestPointOnLine2d(const AcGeLineSeg2d& segment, const AcGePoint2d& point,
                         AcGePoint2d* closest, AcGeVector2d* direction);

/// The arc's point on the ray from its centre toward `point`, with the unit
/// tangent there: along the arc's run when `point` lies angularly nearer the
/// start than the end, against it otherwise. When the ray misses the arc,
/// the foot of `point` on the tangent line at the nearer end. A point at the
/// centre gives the start point and the tangent there. 0 for a degenerate
/// arc, with nothing written; else 1.
int closestPointOnArc2d(const AcGeCircArc2d& arc, const AcGePoint2d& point, AcGePoint2d* closest,
                        AcGeVector2d* direction);
