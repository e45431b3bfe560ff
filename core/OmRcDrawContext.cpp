// The draw context in world and viewport mode: queries answered by the host's
// draw, primitives passed on unchanged, and the two world-mode forms of a
// polyline (segment by segment, or the host's own with the context's marker).
#include "core/OmRcDrawContext.h"

#include "core/ArcGeometry.h"
#include "core/PlineMarkerRedirect.h"
#include "host/db/AcDbEntity.h"
#include "host/db/AcDbPolyline.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/gi/AcGiGeometry.h"
#include "host/gi/AcGiViewport.h"
#include "host/gi/AcGiViewportDraw.h"
#include "host/gi/AcGiViewportGeometry.h"
#include "host/gi/AcGiWorldDraw.h"
#include "host/gi/AcGiWorldGeometry.h"

#include <cmath>

namespace {

/// A bulge below this draws its segment as a straight line.
constexpr double kStraightBulge = 1e-8;

} // namespace

// Starting segmentwise sends pline to drawSegmentwise, and plineWithMarker falls back to pline
// without a marker redirect, until setSegmentwise(false) is called. The draw may be null: the
// queries and primitives test for it before use.
OmRcDrawContext::OmRcDrawContext(AcGiWorldDraw* worldDraw)
    : worldDraw(worldDraw), drawMode(kWorldDraw), segmentwise(true) {}

// The segmentwise flag has no effect here, since pline and plineWithMarker look at it in world
// mode alone.
OmRcDrawContext::OmRcDrawContext(AcGiViewportDraw* viewportDraw)
    : viewportDraw(viewportDraw), drawMode(kViewportDraw), segmentwise(false) {}

// A null list is accepted: the explode methods test for it first, make no entity and answer true.
OmRcDrawContext::OmRcDrawContext(AcArray<AcDbEntity*>* entitySet)
    : entitySet(entitySet), drawMode(kExplode), segmentwise(false) {}

OmRcDrawContext::~OmRcDrawContext() = default;

// A null host draw answers eAcGiRegenTypeInvalid, so it can be told from an explode, which leaves
// the switch for the return at the end.
AcGiRegenType OmRcDrawContext::regenType() const {
    switch (drawMode) {
    case kWorldDraw:
        return worldDraw != nullptr ? worldDraw->regenType() : eAcGiRegenTypeInvalid;
    case kViewportDraw:
        return viewportDraw != nullptr ? viewportDraw->regenType() : eAcGiRegenTypeInvalid;
    case kExplode:
        break;
    }
    return kAcGiForExplode;
}

Adesk::Boolean OmRcDrawContext::isDragging() const {
    if (drawMode == kWorldDraw && worldDraw != nullptr)
        return worldDraw->isDragging();
    if (drawMode == kViewportDraw && viewportDraw != nullptr)
        return viewportDraw->isDragging();
    return Adesk::kFalse;
}

AcGePoint3d OmRcDrawContext::cameraLocation() const {
    AcGePoint3d location;
    if (drawMode == kViewportDraw && viewportDraw != nullptr)
        viewportDraw->viewport().getCameraLocation(location);
    return location;
}

AcGePoint3d OmRcDrawContext::cameraTarget() const {
    AcGePoint3d target;
    if (drawMode == kViewportDraw && viewportDraw != nullptr)
        viewportDraw->viewport().getCameraTarget(target);
    return target;
}

// With a null host draw the reference goes to the embedded store, so a drawing routine can set
// traits without testing anything. The store lives as long as the context, and so does that
// reference.
AcGiSubEntityTraits& OmRcDrawContext::subEntityTraits() {
    if (drawMode == kWorldDraw && worldDraw != nullptr)
        return worldDraw->subEntityTraits();
    if (drawMode == kViewportDraw && viewportDraw != nullptr)
        return viewportDraw->subEntityTraits();
    return traits;
}

// The context keeps its own copy because the explode store drops markers and plineWithMarker reads
// the member, not the traits. A marker set directly on subEntityTraits() therefore does not change
// what plineWithMarker uses.
void OmRcDrawContext::setSelectionMarker(Adesk::LongPtr marker) {
    selectionMarker = marker;
    subEntityTraits().setSelectionMarker(marker);
}

// Fill type, thickness and selection marker keep whatever was set before. The colour goes over as
// an index, so a true colour of the entity is not carried along.
void OmRcDrawContext::setEntityTraits(const AcDbEntity& entity) {
    AcGiSubEntityTraits& drawn = subEntityTraits();
    drawn.setColor(entity.colorIndex());
    drawn.setLayer(entity.layerId());
    drawn.setLineType(entity.linetypeId());
    drawn.setLineTypeScale(entity.linetypeScale());
    drawn.setLineWeight(entity.lineWeight());
}

// Returning the common base lets each primitive be written once for both host draws. Callers take
// null to mean there is nothing to draw on and answer true.
const AcGiGeometry* OmRcDrawContext::hostGeometry() const {
    if (drawMode == kWorldDraw && worldDraw != nullptr)
        return &worldDraw->geometry();
    if (drawMode == kViewportDraw && viewportDraw != nullptr)
        return &viewportDraw->geometry();
    return nullptr;
}

// On 5 vertices, 0 and 0 give vertices 0 to 4, fromIndex 1 with 2 segments gives 1 to 3, fromIndex
// 2 with none gives vertex 2 alone, and fromIndex 3 with 2 segments sums to 5 and gives nothing.
std::optional<OmRcDrawContext::VertexRange> OmRcDrawContext::plineRange(unsigned int vertexCount,
                                                                        Adesk::UInt32 fromIndex,
                                                                        Adesk::UInt32 numSegs) {
    // Summed wide, so that a huge index cannot wrap round into the polyline.
    const Adesk::UInt64 last = Adesk::UInt64{fromIndex} + numSegs;
    // This test has to come before the whole-polyline case: a polyline without vertices returns
    // here, so vertexCount - 1 below cannot wrap round.
    if (last >= vertexCount)
        return std::nullopt;
    if (fromIndex == 0 && numSegs == 0)
        return VertexRange{0, vertexCount - 1};
    // The cast loses nothing, as `last` is below vertexCount by now.
    return VertexRange{fromIndex, static_cast<Adesk::UInt32>(last)};
}

// Explode mode is tested before the geometry is fetched: hostGeometry() is null there, and the
// primitive would answer true with no entity made. The other primitives that explode keep the same
// order.
Adesk::Boolean OmRcDrawContext::circle(const AcGePoint3d& center, double radius,
                                       const AcGeVector3d& normal) const {
    if (drawMode == kExplode)
        return explodeCircle(center, radius, normal);
    const AcGiGeometry* geometry = hostGeometry();
    return geometry != nullptr ? geometry->circle(center, radius, normal) : Adesk::kTrue;
}

Adesk::Boolean OmRcDrawContext::circle3Points(const AcGePoint3d& first, const AcGePoint3d& second,
                                              const AcGePoint3d& third) const {
    if (drawMode == kExplode)
        return explodeCircle3Points(first, second, third);
    const AcGiGeometry* geometry = hostGeometry();
    return geometry != nullptr ? geometry->circle(first, second, third) : Adesk::kTrue;
}

// Explode mode ends at the null geometry, so an arc that must appear among the exploded entities
// has to go through circularArc3Points.
Adesk::Boolean OmRcDrawContext::circularArc(const AcGePoint3d& center, double radius,
                                            const AcGeVector3d& normal,
                                            const AcGeVector3d& startVector, double sweepAngle,
                                            AcGiArcType arcType) const {
    const AcGiGeometry* geometry = hostGeometry();
    return geometry != nullptr
               ? geometry->circularArc(center, radius, normal, startVector, sweepAngle, arcType)
               : Adesk::kTrue;
}

// The arc type reaches the host alone; an explode makes a plain arc whatever type is asked for.
Adesk::Boolean OmRcDrawContext::circularArc3Points(const AcGePoint3d& start,
                                                   const AcGePoint3d& point, const AcGePoint3d& end,
                                                   AcGiArcType arcType) const {
    if (drawMode == kExplode)
        return explodeArc3Points(start, point, end);
    const AcGiGeometry* geometry = hostGeometry();
    return geometry != nullptr ? geometry->circularArc(start, point, end, arcType) : Adesk::kTrue;
}

Adesk::Boolean OmRcDrawContext::mesh(Adesk::UInt32 rows, Adesk::UInt32 columns,
                                     const AcGePoint3d* vertices, const AcGiEdgeData* edgeData,
                                     const AcGiFaceData* faceData,
                                     const AcGiVertexData* vertexData) const {
    const AcGiGeometry* geometry = hostGeometry();
    return geometry != nullptr ? geometry->mesh(rows, columns, vertices, edgeData, faceData,
                                                vertexData, /*autoGenerateNormals=*/true)
                               : Adesk::kTrue;
}

Adesk::Boolean OmRcDrawContext::polygon(Adesk::UInt32 count, const AcGePoint3d* points) const {
    if (drawMode == kExplode)
        return explodePolygon(count, points);
    const AcGiGeometry* geometry = hostGeometry();
    return geometry != nullptr ? geometry->polygon(count, points) : Adesk::kTrue;
}

// The base marker is for the host; an explode does not take it over.
Adesk::Boolean OmRcDrawContext::polyline(Adesk::UInt32 count, const AcGePoint3d* points,
                                         const AcGeVector3d* normal,
                                         Adesk::LongPtr baseSubEntMarker) const {
    if (drawMode == kExplode)
        return explodePolyline(count, points, normal);
    const AcGiGeometry* geometry = hostGeometry();
    return geometry != nullptr ? geometry->polyline(count, points, normal, baseSubEntMarker)
                               : Adesk::kTrue;
}

// The explode and segmentwise paths check the range with plineRange, while the last path hands
// both numbers to the host as they came. A null world draw in segmentwise mode is caught in
// drawSegmentwise.
Adesk::Boolean OmRcDrawContext::pline(const AcDbPolyline& source, Adesk::UInt32 fromIndex,
                                      Adesk::UInt32 numSegs) const {
    if (drawMode == kExplode)
        return explodePline(source, fromIndex, numSegs);
    if (drawMode == kWorldDraw && segmentwise)
        return drawSegmentwise(source, fromIndex, numSegs);
    const AcGiGeometry* geometry = hostGeometry();
    return geometry != nullptr ? geometry->pline(source, fromIndex, numSegs) : Adesk::kTrue;
}

Adesk::Boolean OmRcDrawContext::plineWithMarker(const AcDbPolyline& source, Adesk::UInt32 fromIndex,
                                                Adesk::UInt32 numSegs) const {
    // Past this test the draw is known to be a non-null world draw that takes the polyline whole,
    // the one case the redirect serves.
    if (drawMode != kWorldDraw || segmentwise || worldDraw == nullptr)
        return pline(source, fromIndex, numSegs);
    // The redirect needs a name: an unnamed temporary would be destroyed at the end of its own
    // statement, before the host draws. As a local it lasts until pline has returned.
    const PlineMarkerRedirect redirect(selectionMarker);
    return worldDraw->geometry().pline(source, fromIndex, numSegs);
}

// Only points and bulges are read, so widths do not show in this form. The answer is the one the
// last drawn segment got, or true when none was drawn.
Adesk::Boolean OmRcDrawContext::drawSegmentwise(const AcDbPolyline& source, Adesk::UInt32 fromIndex,
                                                Adesk::UInt32 numSegs) const {
    const std::optional<VertexRange> range = plineRange(source.numVerts(), fromIndex, numSegs);
    if (!range || worldDraw == nullptr)
        return Adesk::kTrue;
    const AcGiWorldGeometry& geometry = worldDraw->geometry();
    Adesk::Boolean result = Adesk::kTrue;
    // Segment i joins vertices i and i + 1, so the loop stops short of the inclusive `last`. Range
    // 1 to 3 draws segments 1-2 and 2-3; a range of one vertex draws nothing.
    for (Adesk::UInt32 i = range->first; i < range->last; ++i) {
        AcGePoint3d ends[2];
        double bulge = 0.0;
        source.getPointAt(i, ends[0]);
        source.getPointAt(i + 1, ends[1]);
        source.getBulgeAt(i, bulge);
        // A bulge is the tangent of a quarter of the arc's angle, negative for a clockwise arc,
        // hence the absolute value. Its radius is chord * (1 + b * b) / (4 * b), so a chord of 1
        // at bulge 1e-8 would need a radius of about 25,000,000.
        if (std::fabs(bulge) < kStraightBulge) {
            result = geometry.polyline(/*nbPoints=*/2, ends, /*normal=*/nullptr,
                                       /*baseSubEntMarker=*/-1);
            continue;
        }
        AcGeCircArc3d arc;
        AcGePoint3d middle;
        // A bulge between two coincident ends spans no arc: nothing to draw.
        if (arcFromBulge(ends[0], ends[1], bulge, &arc) != Acad::eOk || !arcMidPoint(arc, &middle))
            continue;
        // The three-point form takes points on the arc itself, so no normal, start vector or sweep
        // angle has to be worked out; the middle point tells which way round the arc runs.
        result = geometry.circularArc(ends[0], middle, ends[1], kAcGiArcSimple);
    }
    return result;
}

// `raw` matters to the host alone and `styleId` to the explode alone, so each path leaves one of
// them unused.
Adesk::Boolean OmRcDrawContext::text(const AcGePoint3d& position, const AcGeVector3d& normal,
                                     const AcGeVector3d& direction, const ACHAR* string,
                                     Adesk::Int32 length, Adesk::Boolean raw,
                                     const AcGiTextStyle& style, AcDbObjectId styleId) const {
    if (drawMode == kExplode)
        return explodeText(position, normal, direction, string, length, style, styleId);
    const AcGiGeometry* geometry = hostGeometry();
    return geometry != nullptr
               ? geometry->text(position, normal, direction, string, length, raw, style)
               : Adesk::kTrue;
}

Adesk::Boolean OmRcDrawContext::draw(AcGiDrawable* drawable) const {
    const AcGiGeometry* geometry = hostGeometry();
    return geometry != nullptr ? geometry->draw(drawable) : Adesk::kTrue;
}
