// The bar library's utilities in one include: the geometry that bar shapes,
// rows, cuts and cut views share; the polylines of paths and guide curves
// (building, copying, measuring, intersecting); scaling between stored and
// drawing units; and the drawing services around edits (dictionary lookups,
// layers and their unlocking, picking, placement links). The markers are
// entities of the bar family: their utilities are in
// bar/markers/MarkerUtilities.h.
#pragma once

#include "core/ArcGeometry.h"
#include "core/ArcStretching.h"
#include "core/ClosestPoints.h"
#include "core/DictionaryUtilities.h"
#include "core/EntityPicking.h"
#include "core/LayerLocking.h"
#include "core/LayerUtilities.h"
#include "core/PlacementLinks.h"
#include "core/PointPairs.h"
#include "core/PointsAndBulges.h"
#include "core/PolylineIntersections.h"
#include "core/PolylineUtilities.h"
#include "core/ScalingAndRounding.h"
