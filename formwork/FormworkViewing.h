// The UCS and the current view set to the system of a formwork cut or of
// its 2D image.
#pragma once

#include "host/db/AcDbExtents.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcadErrorStatus.h"

/// Makes the system (origin, axes) the current UCS; the host's status.
Acad::ErrorStatus setUcsToSystem(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                 const AcGeVector3d& yAxis, const AcGeVector3d& zAxis);

/// True when the active viewport already looks along `direction`.
bool viewLooksAlong(const AcGeVector3d& direction);

/// Makes the current view look along the Z axis at the centre of `extents`
/// (world), `width` by `height`, without perspective, turned so that the
/// system's X axis runs across it.
void setViewToSystem(const AcDbExtents& extents, const AcGePoint3d& origin,
                     const AcGeVector3d& xAxis, const AcGeVector3d& yAxis,
                     const AcGeVector3d& zAxis, double width, double height);
