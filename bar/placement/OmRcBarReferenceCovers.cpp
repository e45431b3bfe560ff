// Covers: the distance from a bar's ends and segments to the outline of its
// owner cut, each measured along the direction the definition gives for
// that place; the list recomputed from the outline, and a changed polyline
// piece handed on edge by edge.
#include "bar/placement/OmRcBarReference.h"

#include "formwork/OmRcFormworkCut.h"
#include "formwork/OmShLine.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbPolyline.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeLineSeg3d.h"
#include "host/ge/AcGePlane.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

/// A distance equals a cover within the host's default equal-point value.
constexpr double kEqualDistance = AcGeTol().equalPoint();
/// Both ends of a segment at one distance from an edge.
constexpr double kParallel = 1e-6;
/// A direction no longer than this is none.
constexpr double kNoDirection = 1e-6;

using Edge = std::pair<AcGePoint3d, AcGePoint3d>;

/// The straight edges of the cut's outline in the cut's order: a line piece
/// gives one, a polyline one per straight segment (the closing one of a
/// closed polyline included).
std::vector<Edge> outlineEdges(const OmRcFormworkCut& cut, const OmRcBarReference& placement) {
    // The order of the result follows the cut's pieces and, inside a polyline, its vertices.
    // Pieces that are neither an `OmShLine` nor a polyline add no edge.
    std::vector<Edge> edges;
    for (int i = 0; i < cut.entityCount(); ++i) {
        const AcDbEntity* piece = cut.entityAt(i);
        if (const OmShLine* line = OmShLine::cast(piece)) {
            edges.emplace_back(line->startPoint(), line->endPoint());
        } else if (const AcDbPolyline* polyline = AcDbPolyline::cast(piece)) {
            AcGePoint3dArray points;
            AcGeDoubleArray bulges;
            placement.getPolylinePoints(polyline, &points, &bulges);
            // The points come with the first one repeated at the end when the polyline is closed,
            // so pairing neighbours also yields the closing edge: a closed square has 4 vertices,
            // 5 points and 4 edges.
            for (int j = 0; j + 1 < points.length(); ++j) {
                // A bulge other than zero marks an arc, and no cover is measured to an arc.
                if (bulges[j] == 0.0)
                    edges.emplace_back(points[j], points[j + 1]);
            }
        }
    }
    return edges;
}

/// The edge's ends moved by `xform` and projected onto the plane through
/// `point` whose normal is `normal`.
Edge placedEdge(const Edge& edge, const AcGeMatrix3d& xform, const AcGePoint3d& point,
                const AcGeVector3d& normal) {
    // The outline and the bar may lie at different heights along the normal. Without the
    // projection, a line drawn from the bar in its own plane would pass the edge and never meet
    // it. The ends are copied first because `transformBy` changes the point it is called on.
    const AcGePlane plane(point, normal);
    return {AcGePoint3d(edge.first).transformBy(xform).orthoProject(plane),
            AcGePoint3d(edge.second).transformBy(xform).orthoProject(plane)};
}

} // namespace

// Shoots a line from the point and takes the distance to where it meets the edge. With `test` set,
// `distance` is an input to compare with and stays unchanged; otherwise it receives the result,
// and it is left alone on failure.
Acad::ErrorStatus OmRcBarReference::edgeDistanceFromPoint(const AcGePoint3d& point,
                                                          const AcGeVector3d& direction,
                                                          const AcGePoint3d& edgeStart,
                                                          const AcGePoint3d& edgeEnd,
                                                          double& distance, bool test) {
    AcGePoint3d hit;
    if (!AcGeLine3d(point, direction).intersectWith(AcGeLineSeg3d(edgeStart, edgeEnd), hit))
        return Acad::eInvalidInput;
    // The line runs both ways, so a hit behind the point must be dropped. From (0,0) along (0,-1),
    // an edge at y = -30 gives 30, while one at y = 30 is refused.
    if (!(hit - point).isCodirectionalTo(direction))
        return Acad::eInvalidInput;
    const double d = point.distanceTo(hit);
    if (test)
        return std::fabs(d - distance) < kEqualDistance ? Acad::eOk : Acad::eInvalidInput;
    distance = d;
    return Acad::eOk;
}

// Measures from both ends of a bar segment along the same direction, so that one cover can stand
// for the whole segment. `distance` is used as in `edgeDistanceFromPoint`: compared when testing,
// written when finding.
Acad::ErrorStatus OmRcBarReference::edgeDistanceFromSegment(
    const AcGePoint3d& start, const AcGePoint3d& end, const AcGeVector3d& direction,
    const AcGePoint3d& edgeStart, const AcGePoint3d& edgeEnd, double& distance, bool test) {
    const AcGeLine3d a(start, direction);
    const AcGeLine3d b(end, direction);
    const AcGeLineSeg3d edge(edgeStart, edgeEnd);
    AcGePoint3d hitA;
    AcGePoint3d hitB;
    // At least one end has to face the edge itself. An edge lying wholly beside the segment's two
    // lines is no candidate, even if its extension would be met.
    if (!a.intersectWith(edge, hitA) && !b.intersectWith(edge, hitB))
        return Acad::eInvalidInput;
    // From here the edge counts as endless, so a segment longer than the edge can still be
    // measured at both ends. A segment from x = 0 to 100 over an edge from x = 0 to 60 at y = -30
    // gets 30 at either end.
    const AcGeLine3d edgeLine(edgeStart, edgeEnd - edgeStart);
    const bool meetsA = a.intersectWith(edgeLine, hitA);
    const bool meetsB = b.intersectWith(edgeLine, hitB);
    if (!meetsA && !meetsB)
        return Acad::eInvalidInput;
    const double dA = start.distanceTo(hitA);
    const double dB = end.distanceTo(hitB);
    if (test) {
        const bool atCover = std::fabs(dA - distance) < kEqualDistance &&
                             std::fabs(dB - distance) < kEqualDistance &&
                             (hitA - start).isCodirectionalTo(direction);
        return atCover ? Acad::eOk : Acad::eInvalidInput;
    }
    // An edge that slants against the segment has no single cover: 30 and 30 give 30, while 30 and
    // 35 are refused.
    if (std::fabs(dA - dB) > kParallel)
        return Acad::eInvalidInput;
    distance = dA;
    return Acad::eOk;
}

// Common body of the four test and find methods. A null `end` measures from a point, otherwise
// from a segment. On entry `*cover` is the cover to confirm when testing, or the largest one
// accepted when finding; it is written only by a successful find.
Acad::ErrorStatus OmRcBarReference::measureCover(const AcGePoint3d& start, const AcGePoint3d* end,
                                                 const AcGeVector3d& direction,
                                                 const AcGeMatrix3d& xform, double* cover,
                                                 bool test) const {
    // A bar placed in no element has no outline to measure a cover from:
    // the callers keep the covers it has, and nothing is said.
    AcDbObjectPointer<OmRcFormworkCut> cut(ownerId, AcDb::kForRead);
    if (cut.openStatus() != Acad::eOk)
        return cut.openStatus();
    double best = std::numeric_limits<double>::max();
    // The answer when no edge fits: a test reports that the cover does not hold, a find that there
    // is nothing in reach.
    Acad::ErrorStatus answer = test ? Acad::eInvalidInput : Acad::eProductRefused;
    for (const Edge& raw : outlineEdges(*cut.object(), *this)) {
        // The edge is brought into the plane through `start`, normal to the placement's z axis.
        // The bar's own points are not projected, so they must already lie in that plane.
        const Edge edge = placedEdge(raw, xform, start, zAxis);
        double d = *cover;
        const Acad::ErrorStatus es =
            end == nullptr
                ? edgeDistanceFromPoint(start, direction, edge.first, edge.second, d, test)
                : edgeDistanceFromSegment(start, *end, direction, edge.first, edge.second, d, test);
        if (es != Acad::eOk)
            continue;
        // One edge at the given cover is enough; the remaining edges need no look.
        if (test)
            return Acad::eOk;
        // The nearest edge within the limit wins. With a limit of 100 and edges at 120, 40 and 25,
        // the first is passed over and 25 replaces 40.
        if (d <= *cover && d < best) {
            best = d;
            answer = Acad::eOk;
        }
    }
    if (!test && answer == Acad::eOk)
        *cover = best;
    return answer;
}

Acad::ErrorStatus OmRcBarReference::testCoverAtPoint(const AcGePoint3d& point,
                                                     const AcGeVector3d& direction,
                                                     const AcGeMatrix3d& xform,
                                                     double* cover) const {
    return measureCover(point, /*end=*/nullptr, direction, xform, cover, /*test=*/true);
}

Acad::ErrorStatus OmRcBarReference::testCoverAtSegment(const AcGePoint3d& start,
                                                       const AcGePoint3d& end,
                                                       const AcGeVector3d& direction,
                                                       const AcGeMatrix3d& xform,
                                                       double* cover) const {
    return measureCover(start, &end, direction, xform, cover, /*test=*/true);
}

Acad::ErrorStatus OmRcBarReference::findCoverAtPoint(const AcGePoint3d& point,
                                                     const AcGeVector3d& direction,
                                                     const AcGeMatrix3d& xform,
                                                     double* cover) const {
    return measureCover(point, /*end=*/nullptr, direction, xform, cover, /*test=*/false);
}

Acad::ErrorStatus OmRcBarReference::findCoverAtSegment(const AcGePoint3d& start,
                                                       const AcGePoint3d& end,
                                                       const AcGeVector3d& direction,
                                                       const AcGeMatrix3d& xform,
                                                       double* cover) const {
    return measureCover(start, &end, direction, xform, cover, /*test=*/false);
}

// Rebuilds one cover for each end and each segment of bar 0. `maximum` limits how far away an edge
// may be; a place that finds no edge falls back to a value it had before.
Acad::ErrorStatus OmRcBarReference::recomputeCovers(double maximum) {
    AcGeMatrix3d placement;
    getBarPlacement(/*barIndex=*/0, &placement);
    const AcGeDoubleArray* held = getCovers();
    // Copied, because the held list is replaced by `setCovers` at the end.
    const AcGeDoubleArray old = held != nullptr ? *held : AcGeDoubleArray();
    AcGePoint3dArray points;
    AcGePoint3dArray drawn;
    AcGeDoubleArray values;
    AcGeVector3dArray directions;
    double step = 0.0;
    getVertexData(&points, &drawn, &values, &directions, &step);
    // The points are moved into the placed position here, which is why the find calls below pass
    // the identity matrix.
    for (AcGePoint3d& point : points)
        point.transformBy(placement);
    // The old covers serve as fallback only if they match the present shape place by place. After
    // the definition gained or lost a segment, the definition's own values are used.
    const AcGeDoubleArray& fallback = old.length() == values.length() ? old : values;
    const int k = points.length();
    AcGeDoubleArray found;
    // Place 0 is the bar's start, place k its end, and place j between them the segment from point
    // j - 1 to point j. A bar of 3 points therefore has 4 covers.
    for (int j = 0; j <= k && j < directions.length(); ++j) {
        // A place without a direction has nothing to measure along. It still gets an entry, so
        // that later covers keep their index.
        if (directions[j].length() <= kNoDirection || k == 0) {
            found.append(0.0);
            continue;
        }
        const AcGeVector3d direction = AcGeVector3d(directions[j]).transformBy(placement);
        // Set afresh for each place, since a find overwrites it with its result.
        double cover = maximum;
        Acad::ErrorStatus es;
        if (j == 0 || j == k)
            es = findCoverAtPoint(points[j == 0 ? 0 : k - 1], direction, AcGeMatrix3d::kIdentity,
                                  &cover);
        else
            es = findCoverAtSegment(points[j - 1], points[j], direction, AcGeMatrix3d::kIdentity,
                                    &cover);
        found.append(es == Acad::eOk ? cover : j < fallback.length() ? fallback[j] : 0.0);
    }
    // Only an upgrade made here is undone below; an object the caller had already open for write
    // stays so.
    const bool upgraded = !isWriteEnabled() && upgradeOpen() == Acad::eOk;
    setCovers(found);
    if (upgraded)
        downgradeOpen();
    return Acad::eOk;
}

// Appends to both arrays without clearing them, so callers pass empty ones. Entry i of `bulges`
// belongs to the segment from point i to point i + 1.
void OmRcBarReference::getPolylinePoints(const AcDbPolyline* polyline, AcGePoint3dArray* points,
                                         AcGeDoubleArray* bulges) const {
    const unsigned int count = polyline->numVerts();
    for (unsigned int i = 0; i < count; ++i) {
        AcGePoint3d point;
        double bulge = 0.0;
        polyline->getPointAt(i, point);
        polyline->getBulgeAt(i, bulge);
        points->append(point);
        bulges->append(bulge);
    }
    // The repeated point gets a zero bulge only to keep the arrays equally long; no segment starts
    // there.
    if (polyline->isClosed() && count > 0) {
        points->append(points->first());
        bulges->append(0.0);
    }
}

// Compares a polyline piece before and after a change, and passes its straight edges to
// `followMovedEdge` as pairs of new and old ends. Pieces that are not both polylines are left
// alone.
Acad::ErrorStatus OmRcBarReference::followPolylineEdges(AcDbEntity* cut, AcDbEntity* present,
                                                        AcDbEntity* previous) {
    const AcDbPolyline* now = AcDbPolyline::cast(present);
    const AcDbPolyline* before = AcDbPolyline::cast(previous);
    if (now == nullptr || before == nullptr)
        return Acad::eOk;
    AcGePoint3dArray newPoints;
    AcGeDoubleArray newBulges;
    AcGePoint3dArray oldPoints;
    AcGeDoubleArray oldBulges;
    getPolylinePoints(now, &newPoints, &newBulges);
    getPolylinePoints(before, &oldPoints, &oldBulges);
    // Edges are paired by index, which means nothing once a vertex was added or removed or the
    // polyline was opened or closed.
    if (newPoints.length() != oldPoints.length())
        return Acad::eOk;
    bool differs = false;
    for (int i = 0; i < newPoints.length(); ++i)
        differs = differs || !newPoints[i].isEqualTo(oldPoints[i]);
    if (!differs)
        return Acad::eOk;
    Acad::ErrorStatus last = Acad::eOk;
    // One moved corner is enough to pass on the straight edges, the unmoved ones included. An edge
    // counts as straight by its old bulge.
    for (int i = 0; i + 1 < oldPoints.length(); ++i) {
        if (oldBulges[i] == 0.0)
            last = followMovedEdge(cut, newPoints[i], newPoints[i + 1], oldPoints[i],
                                   oldPoints[i + 1]);
    }
    return last;
}
