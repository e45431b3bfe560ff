// The temporary marker entities a command shows while it runs: arrows and
// crosses appended to model space, and erased again by id when the command
// is done.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcArray.h"
#include "host/rx/AcadErrorStatus.h"

/// An arrow marker at `point` at `angle` (radians) in the plane of `normal`,
/// on the layer `layerId` (a null id keeps the current layer), appended to
/// the working database's model space and closed. Its id, or the null id
/// when the append fails (the marker is then deleted).
AcDbObjectId addArrowMarker(const AcGePoint3d& point, const AcGeVector3d& normal, double angle,
                            Adesk::Int16 colorIndex, Adesk::Int32 style, AcDbObjectId layerId);

/// The same, pointing along `direction`.
AcDbObjectId addArrowMarkerAlong(const AcGePoint3d& point, const AcGeVector3d& normal,
                                 const AcGeVector3d& direction, Adesk::Int16 colorIndex,
                                 Adesk::Int32 style, AcDbObjectId layerId);

/// The same, between two points (see OmCbArrow for how the style uses them).
AcDbObjectId addArrowMarkerBetween(const AcGePoint3d& point, const AcGePoint3d& secondPoint,
                                   const AcGeVector3d& normal, double angle,
                                   Adesk::Int16 colorIndex, Adesk::Int32 style,
                                   AcDbObjectId layerId);

/// A visible cross marker, upright or diagonal, appended as addArrowMarker
/// appends an arrow.
AcDbObjectId addCrossMarker(const AcGePoint3d& point, const AcGeVector3d& normal,
                            Adesk::Int16 colorIndex, bool diagonal, AcDbObjectId layerId);

/// One upright cross per point on the current layer, point i with the colour
/// index firstColorIndex + i. When one cannot be appended, the crosses made
/// so far are erased and the list is empty.
AcDbObjectIdArray addCrossMarkers(const AcGePoint3dArray& points, const AcGeVector3d& normal,
                                  Adesk::Int16 firstColorIndex);

/// Erases the marker (or, with `erase` false, unerases it): the status of
/// the host's erase, the open's status when it cannot be opened, and
/// eNullObjectId (16) for the null id.
Acad::ErrorStatus eraseMarker(AcDbObjectId markerId, bool erase);

/// eraseMarker for each id in order; the single results are not collected.
Acad::ErrorStatus eraseMarkers(const AcDbObjectIdArray& markerIds, bool erase);
