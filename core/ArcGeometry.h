// Arcs of bar shapes and polylines: middle points, tangent corners and
// tangent directions, arcs from polyline bulges and bulges from three points.
//
// A bar shape keeps an arc as three points (start, a point on the arc, end)
// and a polyline as a bulge per vertex; these functions convert between the
// two. Arcs taken by value are worked on as copies.
#pragma once

#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcadErrorStatus.h"

/// The arc's point at half its parameter range: the middle one of its three
/// sample points. False for an arc without sample points (radius 0); the
/// point is then not written.
bool arcMidPoint(AcGeCircArc3d arc, AcGePoint3d* midPoint);

/// The corner where the tangent at the end point `endPoint` meets the line
/// from the centre through the arc's middle. For half a circle or more those
/// two lines do not meet on the arc's side, so the corner is then the end
/// point moved by one radius along the tangent. eNoMatchingSegment when the
/// point is not on the arc or no corner exists; the corner is then not
/// written.
Acad::ErrorStatus arcTangentCorner(AcGeCircArc3d arc, const AcGePoint3d& endPoint,
                                   AcGePoint3d* corner);

/// The unit tangent at `point`, pointing away from the arc's middle: against
/// the arc's run in its first half, along it in its second half (a point at
/// the very middle keeps the run's direction). eNoMatchingSegment when the
/// point is not on the arc.
Acad::ErrorStatus arcTangentAt(const AcGeCircArc3d& arc, const AcGePoint3d& point,
                               AcGeVector3d* direction);

/// The arc from `start` to `end` with a polyline bulge taken in the XY plane
/// (tan of a quarter of the sweep, positive counter-clockwise); its middle
/// point lies at the mean height of the two ends. eInvalidInput for a bulge
/// that spans no arc (0, or two ends at one XY position); *arc then keeps its
/// value.
Acad::ErrorStatus arcFromBulge(const AcGePoint3d& start, const AcGePoint3d& end, double bulge,
                               AcGeCircArc3d* arc);

/// The bulge of the arc from p1 through p2 to p3, its sign taken about
/// `normal`: positive when the arc runs counter-clockwise seen from the
/// normal's tip. 0 for two equal points or three points on one line (within
/// 1e-4 of the longer of the chords p1 p3 and p1 p2).
double bulgeOfThreePoints(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3,
                          const AcGeVector3d& normal);

/// The bulge of the arc from p1 through p2 to p3 in the XY plane (positive
/// counter-clockwise), measured about the centre where the radii at p1 and p3
/// meet, as found from the arc's tangent corners. A centre that is not at one
/// distance from p1 and p3 (relative to how far p1 lies from the origin)
/// gives way to the middle of p1 p3. 0 for three points on one line.
double bulgeFromTangentCorners(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3);
