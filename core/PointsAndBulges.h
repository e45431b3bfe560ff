// Polylines and segments as lists of points and bulges, the form in which
// bar shapes and row paths take their vertices.
#pragma once

#include "host/ge/AcGeLineSeg3d.h"
#include "host/rx/AcArray.h"
#include "host/rx/AcadErrorStatus.h"

class AcDbPolyline;

/// Appends every vertex of the polyline (as a world point) and its bulge, in
/// order. The walk runs until the polyline's vertex query fails, so it
/// answers that query's status, the one for the index past the last vertex;
/// the vertices appended before stay.
Acad::ErrorStatus polylineToPointsAndBulges(const AcDbPolyline& polyline, AcGePoint3dArray* points,
                                            AcGeDoubleArray* bulges);

/// Appends the segment's start and end point and two bulges of 0.
void segmentToPointsAndBulges(const AcGeLineSeg3d& segment, AcGePoint3dArray* points,
                              AcGeDoubleArray* bulges);
