// The descriptions' cache of where the bars of one row cut lie.
#pragma once

#include "bar/definition/OmRcBarVertexArray.h"

#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/rx/AcArray.h"

class AcDbObject;

/// What the description code read last, kept until it asks for another row
/// cut. Empty when the module loads (the one instance is barPositionCache,
/// below); the vertex array frees its vertices with the cache.
struct BarPositionCache {
    const AcDbObject* objects[3] = {nullptr, nullptr, nullptr};
    OmRcBarVertexArray vertices;
    AcGeDoubleArray values{0, 8};
    AcGeMatrix3d matrix;
    AcGePoint3d firstPoint;
    AcGePoint3d secondPoint;
};

/// The module's one cache, built after the library cache (see
/// core/ModuleObjects.h).
extern BarPositionCache barPositionCache;
