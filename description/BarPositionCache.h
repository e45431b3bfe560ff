// The descriptions' cache of where the bars of one row cut lie, and the arc
// of a bulged polyline segment.
#pragma once

#include "bar/definition/OmRcBarVertexArray.h"

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint3d.h"

#include <optional>
#include <vector>

class AcDbObject;
class OmRcBarRowCut;

/// What the description code read of one row cut, kept until it asks for
/// another: the definition's shape, the bars' matrices and the shape's
/// extreme vertex. Empty when the module loads (the one instance is
/// barPositionCache, below); the vertex array frees its vertices with the
/// cache. Everything but cutId belongs to the cut cutId.
struct BarPositionCache {
    AcDbObjectId cutId;
    AcDbObjectId definitionId;
    OmRcBarVertexArray vertices;
    /// The placement matrix of every bar; none for a bar that does not cross.
    std::vector<std::optional<AcGeMatrix3d>> barMatrices;
    AcGeMatrix3d viewMatrix;
    /// The vertex with the smallest x (smallest y with alongY), in drawing units.
    AcGePoint3d extremeVertex;
    /// The first bar with a matrix has its X axis along the drawing's X axis.
    bool alongY = false;
    bool extremeKnown = false;
    bool orientationKnown = false;
};

/// The module's one cache, built after the library cache (see
/// core/ModuleObjects.h).
extern BarPositionCache barPositionCache;

/// The arc from p1 to p2 with `bulge` (the tangent of a quarter of its
/// included angle; positive turns counter-clockwise about `normal`). A bulge
/// of 0 is no arc: callers treat such a segment as straight.
void arcThroughPoints(AcGeCircArc3d& arc, const AcGePoint3d& p1, const AcGePoint3d& p2,
                      double bulge, const AcGeVector3d& normal);

/// Where bar `barIndex` of the open row cut lies in its cut view: the
/// shape's extreme vertex carried by the cut's view placement and the bar's
/// matrix; the vertex itself for a bar beyond the row or without a matrix.
AcGePoint3d& getCachedBarPosition(AcGePoint3d& position, AcDbObject* rowCut, int barIndex);
/// The same for a row cut given by id; the origin for a null id.
AcGePoint3d& getCachedBarPositionById(AcGePoint3d& position, const AcDbObjectId& rowCutId,
                                      int barIndex);
/// Empties the cache.
void resetBarPositionCache();

// The steps of the lookups above.

/// Makes `id` the cached cut, emptying the cache for another one; false for
/// a null id.
bool selectCachedCut(AcDbObjectId id);
/// The cached cut's bar definition, read once.
AcDbObjectId getCachedDefinitionId(AcDbObjectId id);
/// Copies the definition's shape (of the given cut, or the cached one).
void loadCachedVertices(OmRcBarRowCut* rowCut);
/// Copies the cut's view placement and bar matrices.
void loadCachedMatrices(OmRcBarRowCut* rowCut);
void computeCachedOrientation(OmRcBarRowCut* rowCut);
void computeCachedExtremes(OmRcBarRowCut* rowCut);
/// The view placement times bar i's matrix; the identity for a bar beyond
/// the row or without a matrix.
AcGeMatrix3d getCachedBarMatrix(int i);
