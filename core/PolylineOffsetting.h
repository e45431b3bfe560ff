// Parallels of bar-library polylines: the plain offset by a signed distance,
// the choice of the side from the first segment, the joining of the offset's
// ends to the normals of the base polyline, and the parallel through a
// picked point that a row takes when it is moved sideways.
//
// Every polyline handed out is a new object outside any database that
// belongs to the caller; after a failure an out-parameter holds nothing the
// caller must free. Points are world points.
#pragma once

#include "host/ge/AcGePoint3d.h"
#include "host/rx/AcadErrorStatus.h"

class AcDbPolyline;

/// The host's offset of a copy of `polyline` at `distance`: the first
/// polyline among the offset curves (given the source's elevation) that is
/// acceptable: any, or with `sameCount` only one with the source's vertex
/// count. eProductRefused (20092) for a null polyline or when the host gives
/// no curve; eInvalidInput when none is acceptable; the status of the copy
/// or of the host's offset otherwise.
Acad::ErrorStatus offsetPolyline(const AcDbPolyline* polyline, double distance,
                                 AcDbPolyline** offset, bool sameCount);

/// Gives *distance the sign whose offset of the first segment of `polyline`
/// (carried on past its ends) passes through `target`, within a tenth of the
/// distance; the base point is not used. The sign given is tried first.
/// eInvalidInput when neither side passes there or the first segment cannot
/// be built; the status of a failing offset other than eProductRefused.
Acad::ErrorStatus offsetDistanceToPoint(const AcDbPolyline* polyline, const AcGePoint3d& base,
                                        const AcGePoint3d& target, double* distance,
                                        bool sameCount);

/// Makes the ends of `offset` meet the normals of `polyline` at its first
/// and last vertex: each end segment of the offset (a line, or an arc's
/// circle, the crossing nearer the vertex) is cut by the normal line and the
/// offset extended or shortened to the crossing. A closed offset is opened
/// first (its first point repeated at the end). eInvalidInput when a normal
/// meets no end segment; eProductRefused for a null argument; the host's
/// status of a failing extend.
Acad::ErrorStatus joinOffsetEnds(const AcDbPolyline* polyline, AcDbPolyline* offset);

/// The parallel of `polyline` through `target` seen in the plane through
/// `base` with the polyline's normal, lifted to the target's level, open,
/// and its length when `length` is given. A target within 0.01 of the base
/// point gives an open copy of the polyline, neither lifted nor measured.
/// eProductRefused for a null polyline or when no parallel can be made;
/// eInvalidInput when the ends cannot be joined or, with `sameCount`, an
/// open parallel lost or gained vertices; eOutOfMemory (6) with the error
/// box when no copy can be made; the status of offsetDistanceToPoint.
Acad::ErrorStatus offsetPolylineToPoint(const AcDbPolyline* polyline, const AcGePoint3d& base,
                                        const AcGePoint3d& target, AcDbPolyline** result,
                                        double* length, bool sameCount);
