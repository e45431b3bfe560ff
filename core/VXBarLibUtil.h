// The bar library's utilities in one include: the geometry that bar shapes,
// rows, cuts and cut views share, and the layer unlocking around edits.
#pragma once

#include "core/ArcGeometry.h"
#include "core/ArcStretching.h"
#include "core/ClosestPoints.h"
#include "core/LayerLocking.h"
#include "core/PointPairs.h"
#include "core/PointsAndBulges.h"
