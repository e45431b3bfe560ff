// Intersections of host polylines with lines and planes, the tangent of a
// polyline at a point on it, the normal of a point chain, and axes for a
// plane through the origin. The functions only read their inputs; results go
// to the out-parameters, and the boolean result says whether something was
// found.
//
// The segments of a planar polyline are visited in index order from 0 (a
// closed polyline's last segment closes it); each is taken as a line or an
// arc by its segment type, and segments of any other type are passed over.
// The host's global tolerance applies unless another is named.
#pragma once

#include "host/ge/AcGeContext.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcArray.h"
#include "host/rx/AcadErrorStatus.h"

class AcDb3dPolyline;
class AcDbCurve;
class AcDbPolyline;
class AcGeLinearEnt3d;
class AcGePlanarEnt;

/// The first segment that meets `line` decides: a straight one gives its
/// intersection in *point (*count is not touched); an arc gives one or two
/// points in *point and *secondPoint and, when `count` is given, their
/// number. False when no segment meets the line.
bool intersectLinePolyline(const AcGeLinearEnt3d& line, const AcDbPolyline& polyline,
                           AcGePoint3d* point, AcGePoint3d* secondPoint, int* count);

/// Appends the intersections of `line` with every segment; the two points of
/// an arc nearer its start vertex first (on equal distances the one the host
/// gives second). True when `points` is not empty afterwards.
bool intersectLinePolylineAll(const AcGeLinearEnt3d& line, const AcDbPolyline& polyline,
                              AcGePoint3dArray* points);

/// The first point of `line` that lies over the polyline seen along the
/// polyline's normal.
bool projectedIntersectLinePolyline(const AcGeLinearEnt3d& line, const AcDbPolyline& polyline,
                                    AcGePoint3d* point);

/// Where a polyline or 3D polyline first meets `plane`. A 3D polyline is
/// handed to intersect3dPolylinePlane (first segment, `nearEnds` as its
/// extend flag). For a polyline the first segment that meets the plane
/// decides, as in intersectLinePolyline. When none does and `nearEnds` is
/// set, the foot on the plane of the first vertex, else of the last vertex,
/// is taken when that vertex lies closer than 0.1 to the plane. False for
/// null or any other curve.
bool intersectCurvePlane(const AcDbCurve* curve, const AcGePlanarEnt& plane, AcGePoint3d* point,
                         AcGePoint3d* secondPoint, int* count, bool nearEnds);

/// Where the segments of the 3D polyline's points (get3dPolylinePoints)
/// first meet `plane`, in order. With `extend`, the first segment (with
/// `firstSegment`) or the last one (without) counts as an infinite line.
/// False for null.
bool intersect3dPolylinePlane(const AcDb3dPolyline* polyline, const AcGePlanarEnt& plane,
                              AcGePoint3d* point, bool firstSegment, bool extend);

/// Appends, in order, where each segment between consecutive points of
/// `chain` meets `plane`. False for fewer than two points.
bool intersectPointChainPlane(const AcGePoint3dArray& chain, const AcGePlanarEnt& plane,
                              AcGePoint3dArray* points);

/// The direction of the polyline at `point`, taken on the first segment the
/// point lies on: a straight segment's vector from start to end (not
/// normalised); for an arc, the reverse of its tangent there.
/// eNoMatchingSegment (155) when the point lies on no segment; the status of
/// a failing segment query.
Acad::ErrorStatus polylineTangentAt(const AcDbPolyline& polyline, const AcGePoint3d& point,
                                    AcGeVector3d* direction);

/// The normal of the plane of `chain`. Two points: the active viewport's view
/// direction (with `useView`) or p1 − p2, crossed with last − first. More
/// points: the plane through the first point and the first interior point
/// off the line from the last to the first point; false when a later point
/// leaves that plane; a straight chain gives (p1 − p2) × (last − first).
/// The tests of points on the line and on the plane use `tol`. False for
/// fewer than two points.
bool pointChainNormal(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3dArray& chain,
                      bool useView, AcGeVector3d* normal, const AcGeTol& tol = AcGeContext::gTol);

/// Axes for the plane through the origin with normal *normal. When that
/// plane meets the world XY plane in a line, a normal with a positive Y part
/// is turned round first; X runs along that line and Y = X × normal. A
/// normal along the Z axis gives the world axes and becomes (0, 0, 1).
void planeAxes(AcGeVector3d* xAxis, AcGeVector3d* yAxis, AcGeVector3d* normal);
