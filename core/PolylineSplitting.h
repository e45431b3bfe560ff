// Splitting and trimming of bar-library polylines, and the small arc
// functions they need: the tangent at an end of a bulged segment, the bulge
// of an arc from its start tangent or centre, and angle normalising.
//
// Angles are counter-clockwise from the X axis of the polyline's plane, in
// radians; the full turn used for normalising is 6.28318530717958 and the
// half turn 3.14159265358979, the product's own values to 14 decimals, so
// that angles near a turn fall on the product's side. Plane points are
// AcGePoint3d whose x and y are used. Every polyline handed out is a new
// object outside any database that belongs to the caller; after a failure
// the out-parameters hold nothing the caller must free.
#pragma once

#include "core/AngleUtilities.h"
#include "host/ge/AcGePoint3d.h"
#include "host/rx/AcadErrorStatus.h"

class AcDb3dPolyline;
class AcDbCurve;
class AcDbPolyline;
class AcGeVector3d;

/// Brings `*angle` towards [0, 6.28318530717958) by one step only: one turn
/// less when it is a turn or more, one turn more when it is below 0.
void normalizeAngle(double* angle);

/// The direction angle of travel from `start` to `end` along the segment of
/// `bulge`, at its start (`whichEnd` 1) or its end (any other value). A
/// straight segment gives the chord's angle and leaves `centre` alone; an arc
/// puts its centre there.
double tangentAngleOfBulge(const AcGePoint3d& start, const AcGePoint3d& end, double bulge,
                           int whichEnd, AcGePoint3d* centre);

/// The bulge of the arc from `start` to `end` that leaves `start` at the
/// angle `startTangent`. A tangent along the chord gives 0 (straight).
void bulgeFromTangent(const AcGePoint3d& start, const AcGePoint3d& end, double startTangent,
                      double* bulge);

/// The bulge of the arc about `centre` from `start` to `end` that leaves
/// `start` at the angle `startTangent`, the three points first taken into the
/// current UCS when `worldToUcs` is set.
void bulgeFromCentre(const AcGePoint3d& start, const AcGePoint3d& end, const AcGePoint3d& centre,
                     double startTangent, double* bulge, bool worldToUcs);

/// Cuts `polyline` at the world point `point` into a part up to it and a part
/// from it, built in the plane of `normal`; with `reverseFirst` the first part
/// runs from the point back to the start. A cut arc keeps its circle. A part
/// without points or without length stays null. The scan stops at the first
/// vertex equal to the point or the first segment the point lies on: a cut
/// at vertex 0 gives only the second part, a point on no segment of an open
/// polyline only the first (the whole polyline). A closed polyline's second
/// part ends at its last vertex. eInvalidInput for the last vertex of an open
/// polyline or a point off a closed one; eProductRefused for null; the status
/// of a part that cannot be built.
Acad::ErrorStatus splitPolylineAtPoint(const AcGePoint3d& point, const AcDbPolyline* polyline,
                                       AcDbPolyline** first, AcDbPolyline** second,
                                       const AcGeVector3d& normal, bool reverseFirst);

/// Keeps the part of *polyline up to `point` (`keepFirst`) or from it, found
/// as by splitPolylineAtPoint in the polyline's own plane. The kept part
/// replaces *polyline (which is deleted) when it has a length; otherwise
/// eProductRefused and *polyline stays. eInvalidInput as for the split.
Acad::ErrorStatus trimPolylineAtPoint(const AcGePoint3d& point, AcDbPolyline** polyline,
                                      bool keepFirst);

/// Cuts a 3D polyline at `point` into two simple 3D polylines; a part of
/// fewer than two points or without length stays null. A point on no
/// segment leaves the whole polyline as the first part. eProductRefused for
/// null.
Acad::ErrorStatus split3dPolylineAtPoint(const AcGePoint3d& point, const AcDb3dPolyline* polyline,
                                         AcDb3dPolyline** first, AcDb3dPolyline** second,
                                         bool reverseFirst);

/// Splits *curve at `splitPoint` through the host and keeps the piece on
/// which `keptPoint` lies (the first such piece), deleting *curve and the
/// other pieces. A split that gives one piece leaves *curve as it is. When
/// `keptPoint` lies on no piece, *curve becomes null and the status is that
/// of the last test. The host's status when the split point is off the curve
/// or the split fails; eProductRefused for a null curve.
Acad::ErrorStatus keepPieceWithPoint(const AcGePoint3d& splitPoint, const AcGePoint3d& keptPoint,
                                     AcDbCurve** curve);
