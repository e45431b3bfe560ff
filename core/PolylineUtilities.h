// Polylines of the bar library: building a planar polyline from world
// points, copying and converting polylines, moving and projecting 3D
// polylines, reading their vertices and measuring lengths.
//
// Every polyline these functions create is a new object outside any database
// that belongs to the caller. A function that replaces the polyline behind
// an in/out pointer deletes the old one. After a failure an out-parameter
// holds nothing the caller must free. Points are world points unless said
// otherwise.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcArray.h"
#include "host/rx/AcadErrorStatus.h"

class AcDb3dPolyline;
class AcDbEntity;
class AcDbPolyline;
class AcGePlane;

/// `point` in the coordinate system (ECS) of `normal`; false, with *ecsPoint
/// left alone, when the host refuses the normal.
bool worldToEcs(const AcGePoint3d& point, const AcGeVector3d& normal, AcGePoint3d* ecsPoint);

/// The unit Z direction of the working database's current UCS: its X
/// direction crossed with its Y direction. The world Z axis without a
/// working database.
void ucsZAxis(AcGeVector3d* zAxis);

/// Replaces *polyline (deleting what it held) by a new polyline through
/// `points` in the plane of `normal`, at the height of the first point in the
/// normal's coordinate system. A point at the 2D position of the previous
/// kept one is dropped with its bulge (the first point is always kept); a
/// kept point keeps the bulge of its index in `bulges` (0 without one, or
/// past the end of a shorter list). eInvalidInput for no points or a normal
/// without length; the host's status when a vertex cannot be added.
Acad::ErrorStatus pointArrayToPolyline(const AcGePoint3dArray& points,
                                       const AcGeDoubleArray* bulges, const AcGeVector3d& normal,
                                       AcDbPolyline** polyline);

/// Replaces *polyline by the same path run backwards in the plane of
/// `normal`; the new polyline is open whatever the old one was. Nothing for
/// a null polyline (eOk); otherwise the status of pointArrayToPolyline.
Acad::ErrorStatus reversePolyline(AcDbPolyline** polyline, const AcGeVector3d& normal);

/// A copy of `source` made through the host's copy filer: the status of the
/// copy's loading.
Acad::ErrorStatus copyPolyline(const AcDbPolyline& source, AcDbPolyline** copy);

/// A copy of `source` moved by `to` − `from`, and its length when `length`
/// is given. A null source gives eOk and leaves *copy alone. When no copy
/// can be made the error box is shown and eOutOfMemory (6) answered.
Acad::ErrorStatus copyPolylineMoved(const AcDbPolyline* source, const AcGePoint3d& from,
                                    const AcGePoint3d& to, AcDbPolyline** copy, double* length);

/// A simple open 3D polyline through the vertices of `polyline` (arcs become
/// chords, the closed flag is not carried). eProductRefused (20092) for null.
Acad::ErrorStatus polylineTo3dPolyline(const AcDbPolyline* polyline, AcDb3dPolyline** result);

/// Appends the vertex positions of `polyline`, in order, and for a closed
/// polyline its first vertex again. False for null. The polyline must be
/// held in memory: its vertices are read through its vertex iterator.
bool get3dPolylinePoints(const AcDb3dPolyline* polyline, AcGePoint3dArray* points);

/// A simple open 3D polyline through the points of get3dPolylinePoints,
/// moved by `to` − `from`. eProductRefused (20092) for null.
Acad::ErrorStatus copy3dPolylineMoved(const AcDb3dPolyline* polyline, const AcGePoint3d& from,
                                      const AcGePoint3d& to, AcDb3dPolyline** copy);

/// A simple open 3D polyline through the points of get3dPolylinePoints, each
/// projected orthogonally onto `plane`. eProductRefused (20092) for null.
Acad::ErrorStatus project3dPolylineToPlane(const AcDb3dPolyline* polyline, const AcGePlane& plane,
                                           AcDb3dPolyline** result);

/// Moves the write-open entity by `to` − `from`; nothing for null. Always eOk.
Acad::ErrorStatus moveEntity(AcDbEntity* entity, const AcGePoint3d& from, const AcGePoint3d& to);

/// Appends a copy of a polyline or 3D polyline to the working database's
/// model space with the colour index and answers its id; the null id for any
/// other entity or when the copy or the append fails.
AcDbObjectId copyEntityToModelSpace(const AcDbEntity* entity, Adesk::UInt16 colorIndex);

/// The same for a polyline.
AcDbObjectId copyPolylineToModelSpace(const AcDbPolyline* polyline, Adesk::UInt16 colorIndex);

/// The number of segments: one per vertex for a closed polyline, one fewer
/// for an open one, none without vertices.
unsigned int segmentCount(const AcDbPolyline& polyline);

/// The length of segment `index`: a line's length, an arc's radius times its
/// sweep; 0 for any other segment or a failing segment query.
double segmentLength(const AcDbPolyline& polyline, unsigned int index);

/// The sum of the segment lengths (the closing segment included for a closed
/// polyline); 0 for null.
void polylineLength(const AcDbPolyline* polyline, double* length);

/// The sum of the distances between the points of get3dPolylinePoints (the
/// closing segment included for a closed polyline); 0 for null.
void polyline3dLength(const AcDb3dPolyline* polyline, double* length);
