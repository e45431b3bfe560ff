// Conversions of points and displacements between the world (WCS), an
// entity's plane (ECS: the arbitrary-axis system of its normal) and the
// current UCS of the working database. Callers can rely on: the ECS of a
// normal is AcGeMatrix3d::worldToPlane(normal), whose Z value is the height
// above the plane through the origin (an entity's elevation); with `vec`
// true the value is a displacement, so no origin is applied. Results are
// written to `to`, which may be the same array as `from`.
#pragma once

#include "host/rx/AdsDefs.h"

/// World to the ECS of `normal`: RTNORM; RTERROR for null arguments or a
/// normal without length.
int acdbWcs2Ecs(const ads_point from, ads_point to, const ads_point normal, bool vec);

/// World to the current UCS of the working database: RTNORM; RTERROR for
/// null arguments or when there is no working database.
int acdbWcs2Ucs(const ads_point from, ads_point to, bool vec);

/// The current UCS of the working database back to the world: RTNORM;
/// RTERROR for null arguments or when there is no working database.
int acdbUcs2Wcs(const ads_point from, ads_point to, bool vec);
