// Arrowheads of summary and scheme figures, in the four forms callers need
// (open and filled into a draw, points of a polyline and a solid for
// explode), and the segment-by-segment outline drawing of proxy graphics.
// Everything draws into the world draw it is given and keeps no state.
#pragma once

#include "host/db/AcDbEntity.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/Adesk.h"

#include <span>

class AcDbPolyline;
class AcGiWorldDraw;
struct SpatialArc;

/// One side point, the tip, the other side point: each side `size` long,
/// opening 30 degrees behind the tip against `direction` (its X and Y only;
/// a direction without them puts all three points on the tip).
void arrowheadPoints(AcGePoint3d points[3], const AcGePoint3d& tip, const AcGeVector3d& direction,
                     double size);
/// The open arrowhead as one polyline; answers the polyline call.
Adesk::Boolean drawArrowhead(AcGiWorldDraw* worldDraw, const AcGePoint3d& tip,
                             const AcGeVector3d& direction, double size);
/// The filled triangle; the draw's fill type is left as it was found.
void drawFilledArrowhead(AcGiWorldDraw* worldDraw, const AcGePoint3d& tip,
                         const AcGeVector3d& direction, double size);
/// Appends the three points as vertices of `polyline`.
void appendArrowheadToPolyline(AcDbPolyline* polyline, const AcGePoint3d& tip,
                               const AcGeVector3d& direction, double size);
/// Appends a new solid of the three points with the properties of `source`
/// and the colour `colorIndex` to `entities`, which then owns it.
void addArrowheadSolid(AcDbVoidPtrArray& entities, const AcDbEntity* source,
                       Adesk::UInt16 colorIndex, const AcGePoint3d& tip,
                       const AcGeVector3d& direction, double size);

/// The middle point of the arc from `start` to `end` with `bulge` about
/// `normal`, written to `point` and answered.
AcGePoint3d& bulgeMidPoint(AcGePoint3d& point, const AcGePoint3d& start, const AcGePoint3d& end,
                           double bulge, const AcGeVector3d& normal);

/// Each segment on its own: an arc through three points where the bulge is
/// above 1e-6, else a two-point polyline.
void drawOutlineSegments(AcGiWorldDraw* worldDraw, std::span<const AcGePoint3d> vertices,
                         std::span<const double> bulges);
/// As drawOutlineSegments, with a projected arc after each vertex flagged
/// `arcFlag`: the i-th flagged vertex is followed by 32 segments of arcs[i]
/// when there is one. A bulge of exactly 1e-6 is an arc here.
void drawOutlineSegmentsWithArcs(AcGiWorldDraw* worldDraw, std::span<const AcGePoint3d> vertices,
                                 std::span<const double> bulges,
                                 std::span<const Adesk::Int32> flags, Adesk::Int32 arcFlag,
                                 std::span<const SpatialArc* const> arcs);
