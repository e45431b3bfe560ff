// Arrowhead geometry and its four outputs; outlines drawn segment by segment.
#include "summary/Arrowheads.h"

#include "core/AngleUtilities.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcDbSolid.h"
#include "host/gi/AcGiSubEntityTraits.h"
#include "host/gi/AcGiWorldDraw.h"
#include "host/gi/AcGiWorldGeometry.h"
#include "summary/SpatialArc.h"

#include <cmath>
#include <new>

namespace {

/// Half the opening of an arrowhead: 15 degrees.
constexpr double kHalfOpening = kHalfTurn / 12;
/// Segments of a projected arc in proxy graphics.
constexpr Adesk::Int32 kProjectedArcSegments = 32;

/// Draws one segment: a polyline when `straight`, else the arc through its
/// middle point.
void drawSegment(AcGiWorldDraw* worldDraw, const AcGePoint3d& start, const AcGePoint3d& end,
                 double bulge, bool straight) {
    if (straight) {
        const AcGePoint3d points[2] = {start, end};
        worldDraw->geometry().polyline(2, points);
        return;
    }
    // Three points fix the arc, so the bulge only has to yield a point halfway along it. Passing
    // the Z axis as normal means the bulge is always read in the XY plane.
    AcGePoint3d middle;
    bulgeMidPoint(middle, start, end, bulge, AcGeVector3d::kZAxis);
    worldDraw->geometry().circularArc(start, middle, end, kAcGiArcSimple);
}

// Lets a caller pass fewer bulges or flags than vertices, or none: an index past the end reads as
// `fallback` instead of overrunning the span.
template <class T> T entryOr(std::span<const T> values, size_t index, T fallback) {
    return index < values.size() ? values[index] : fallback;
}

} // namespace

void arrowheadPoints(AcGePoint3d points[3], const AcGePoint3d& tip, const AcGeVector3d& direction,
                     double size) {
    // Z is dropped before normalising, so a sloping direction still gives sides of full `size`.
    // For direction (1, 0, 0) and size 2, `back` is (-2, 0, 0).
    const AcGeVector3d back = AcGeVector3d(-direction.x, -direction.y, 0.0).normal() * size;
    // rotateBy turns the vector it is called on, so each side rotates its own copy of `back`. With
    // tip (0, 0) and `back` (-2, 0), the sides end near (-1.93, -0.52) and (-1.93, 0.52).
    points[0] = tip + AcGeVector3d(back).rotateBy(kHalfOpening, AcGeVector3d::kZAxis);
    points[1] = tip;
    points[2] = tip + AcGeVector3d(back).rotateBy(-kHalfOpening, AcGeVector3d::kZAxis);
}

Adesk::Boolean drawArrowhead(AcGiWorldDraw* worldDraw, const AcGePoint3d& tip,
                             const AcGeVector3d& direction, double size) {
    AcGePoint3d points[3];
    arrowheadPoints(points, tip, direction, size);
    return worldDraw->geometry().polyline(3, points);
}

void drawFilledArrowhead(AcGiWorldDraw* worldDraw, const AcGePoint3d& tip,
                         const AcGeVector3d& direction, double size) {
    AcGePoint3d points[3];
    arrowheadPoints(points, tip, direction, size);
    AcGiSubEntityTraits& traits = worldDraw->subEntityTraits();
    // The traits are shared with whatever is drawn next, so the fill type is remembered here and
    // put back after the polygon.
    const AcGiFillType found = traits.fillType();
    traits.setFillType(kAcGiFillAlways);
    worldDraw->geometry().polygon(3, points);
    traits.setFillType(found);
}

void appendArrowheadToPolyline(AcDbPolyline* polyline, const AcGePoint3d& tip,
                               const AcGeVector3d& direction, double size) {
    AcGePoint3d points[3];
    arrowheadPoints(points, tip, direction, size);
    for (const AcGePoint3d& point : points)
        polyline->addVertexAt(polyline->numVerts(), AcGePoint2d(point.x, point.y));
}

void addArrowheadSolid(AcDbVoidPtrArray& entities, const AcDbEntity* source,
                       Adesk::UInt16 colorIndex, const AcGePoint3d& tip,
                       const AcGeVector3d& direction, double size) {
    AcGePoint3d points[3];
    arrowheadPoints(points, tip, direction, size);
    auto* solid = new (std::nothrow) AcDbSolid(points[0], points[1], points[2]);
    if (solid == nullptr)
        return;
    // Must come before the colour is set: the source's properties include its own colour, which
    // would otherwise replace `colorIndex`.
    if (source != nullptr)
        solid->setPropertiesFrom(source, /*doSubents=*/true);
    solid->setColorIndex(colorIndex, /*doSubents=*/true);
    entities.append(solid);
}

AcGePoint3d& bulgeMidPoint(AcGePoint3d& point, const AcGePoint3d& start, const AcGePoint3d& end,
                           double bulge, const AcGeVector3d& normal) {
    const AcGeVector3d chord = end - start;
    const AcGePoint3d middle = start + chord / 2.0;
    // The bulge is the arc's height over half the chord, so the offset from the chord's middle is
    // bulge * length / 2. From (0, 0) to (2, 0) with bulge 1 and normal +Z, the offset is (0, -1)
    // and the point (1, -1); a negative bulge lands on the other side.
    point = middle + chord.normal().crossProduct(normal) * (bulge * chord.length() / 2.0);
    return point;
}

void drawOutlineSegments(AcGiWorldDraw* worldDraw, std::span<const AcGePoint3d> vertices,
                         std::span<const double> bulges) {
    // `i + 1 <` rather than `size() - 1` keeps the unsigned count from wrapping when there are no
    // vertices. The outline isn't closed: the last vertex's bulge goes unused.
    for (size_t i = 0; i + 1 < vertices.size(); ++i) {
        const double bulge = entryOr(bulges, i, 0.0);
        drawSegment(worldDraw, vertices[i], vertices[i + 1], bulge, std::fabs(bulge) <= 1e-6);
    }
}

void drawOutlineSegmentsWithArcs(AcGiWorldDraw* worldDraw, std::span<const AcGePoint3d> vertices,
                                 std::span<const double> bulges,
                                 std::span<const Adesk::Int32> flags, Adesk::Int32 arcFlag,
                                 std::span<const SpatialArc* const> arcs) {
    // A scratch polyline that gathers vertices and arc points first, so that one loop can then
    // draw them all. It holds only X and Y, so the vertices' own Z is lost.
    AcDbPolyline outline;
    size_t arc = 0;
    for (size_t i = 0; i < vertices.size(); ++i) {
        const AcGePoint2d point(vertices[i].x, vertices[i].y);
        if (entryOr(flags, i, Adesk::Int32{0}) != arcFlag) {
            outline.addVertexAt(outline.numVerts(), point, entryOr(bulges, i, 0.0));
            continue;
        }
        outline.addVertexAt(outline.numVerts(), point);
        if (arc < arcs.size() && arcs[arc] != nullptr)
            arcs[arc]->appendPoints(&outline, kProjectedArcSegments);
        // Advances even when the arc is null or absent, so later flagged vertices keep their own
        // arcs: with vertices 1 and 3 flagged, vertex 3 takes arcs[1] whether or not arcs[0] is
        // null.
        ++arc;
    }

    // Runs over the polyline's own count, since inserted arc points shift its indices away from
    // those of `vertices`.
    for (unsigned i = 0; i + 1 < outline.numVerts(); ++i) {
        AcGePoint3d start, end;
        double bulge = 0.0;
        outline.getPointAt(i, start);
        outline.getBulgeAt(i, bulge);
        outline.getPointAt(i + 1, end);
        drawSegment(worldDraw, start, end, bulge, std::fabs(bulge) < 1e-6);
    }
}
