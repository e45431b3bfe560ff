// Queries on the row cut's image: extents and the nearest point through each
// bar's single cut, object snaps on the pieces the last drawing drew, and
// where other entities cross the bars.
#include "cuts/OmRcBarRowCut.h"

#include "bar/definition/OmRcBarVertexArray.h"
#include "formwork/OmRcFormworkCut2d.h"

#include "host/db/AcDbExtents.h"
#include "host/db/AcDbLine.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeLineSeg3d.h"

#include <algorithm>
#include <memory>

namespace {

/// The drawn kinds the snaps read.
enum DrawnKind {
    // The order of the values matters: the end snap tests a range from kSegmentStart to kArcEnd
    // and takes out only kArcMiddle.
    kSegmentStart = 0,
    kSegmentEnd = 1,
    kEndMark = 2,
    kArcStart = 3,
    kArcMiddle = 4,
    kArcEnd = 5
};

/// The pieces of a drawn point list: segments (a start followed by an end)
/// and arcs (a start, middle and end run), each handed to its visitor.
template <class Segment, class Arc>
void forEachPiece(const AcGePoint3dArray& points, const AcArray<int>& kinds, Segment segment,
                  Arc arc) {
    // Kinds 0 1 2 3 4 5 give a segment from points 0 and 1 and an arc from points 3, 4 and 5; the
    // end mark belongs to neither. An incomplete run is passed over, and the shorter list sets the
    // limit.
    const int n = std::min(points.length(), kinds.length());
    for (int i = 0; i < n; ++i) {
        if (kinds[i] == kSegmentStart && i + 1 < n && kinds[i + 1] == kSegmentEnd)
            segment(points[i], points[i + 1]);
        if (kinds[i] == kArcStart && i + 2 < n && kinds[i + 1] == kArcMiddle &&
            kinds[i + 2] == kArcEnd)
            arc(AcGeCircArc3d(points[i], points[i + 1], points[i + 2]));
    }
}

/// Whether the first three drawn points of `vertices` are distinct and span
/// a plane facing along Z.
bool startsInDrawingPlane(const OmRcBarVertexArray& vertices) {
    // Only three vertices are read, yet a list of exactly three is turned down as well.
    if (vertices.length() <= 3)
        return false;
    const AcGePoint3d& a = vertices[0]->drawnPoint;
    const AcGePoint3d& b = vertices[1]->drawnPoint;
    const AcGePoint3d& c = vertices[2]->drawnPoint;
    if (a.isEqualTo(b) || b.isEqualTo(c) || a.isEqualTo(c))
        return false;
    // Points in one line give a zero normal and so no plane. Opposite directions count as
    // parallel, so it does not matter which way round the bar is drawn.
    const AcGeVector3d normal = (b - a).crossProduct(c - a);
    return !normal.isZeroLength() && normal.isParallelTo(AcGeVector3d::kZAxis);
}

/// Whether two vertex lists draw the same points, one for one.
bool sameDrawnPoints(const OmRcBarVertexArray& a, const OmRcBarVertexArray& b) {
    // Points are compared in order, so the same shape listed backwards counts as different. Unlike
    // sameImage in the drawing code, the slab flags play no part.
    if (a.length() != b.length())
        return false;
    for (int i = 0; i < a.length(); ++i)
        if (!a[i]->drawnPoint.isEqualTo(b[i]->drawnPoint))
            return false;
    return true;
}

} // namespace

// A bar without extents of its own neither replaces nor voids those of the
// bars before it: the row's extents are the union of the bars that have any.
Acad::ErrorStatus OmRcBarRowCut::subGetGeomExtents(AcDbExtents& extents) const {
    // The kind of definition is looked up once and handed to each single cut, so the definition is
    // not opened again for every bar here.
    bool ring = false;
    if (Acad::ErrorStatus es = definitionKind(&ring); es != Acad::eOk)
        return es;
    // This status also serves as the mark that no bar has given extents yet. It is what the caller
    // gets, with `extents` untouched, when no shown bar has any.
    Acad::ErrorStatus result = Acad::eDegenerateGeometry;
    for (int i = 0; i < barMatrices.length(); ++i) {
        if (!isBarDrawn(i))
            continue;
        const std::unique_ptr<OmRcBarCut> single = makeBarCut(i, ring);
        AcDbExtents barExtents;
        if (single->getGeomExtents(barExtents) != Acad::eOk)
            continue;
        // The first bar replaces whatever the caller passed in, and later ones widen it. Bars
        // spanning 0 to 10, nothing, and 5 to 20 along X give 0 to 20.
        if (result == Acad::eOk)
            extents.addExt(barExtents);
        else
            extents = barExtents;
        result = Acad::eOk;
    }
    return result;
}

// The snaps read only the lists that drawBars left behind, so a cut not drawn yet offers none.
// Perpendicular snaps measure from lastPoint, nearest snaps from pickPoint.
Acad::ErrorStatus OmRcBarRowCut::subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr,
                                                   const AcGePoint3d& pickPoint,
                                                   const AcGePoint3d& lastPoint,
                                                   const AcGeMatrix3d&,
                                                   AcGePoint3dArray& snapPoints,
                                                   AcDbIntArray&) const {
    const AcGePoint3dArray& points = drawnPoints;
    const AcArray<int>& kinds = drawnKinds;
    const int n = std::min(points.length(), kinds.length());
    const auto noSegment = [](const AcGePoint3d&, const AcGePoint3d&) {};
    // The full circle stands in for the arc, so the foot of a perpendicular may lie outside the
    // drawn part.
    const auto circleOf = [](const AcGeCircArc3d& arc) {
        return AcGeCircArc3d(arc.center(), AcGeVector3d::kZAxis, arc.radius());
    };
    switch (osnapMode) {
    case AcDb::kOsModeEnd:
        // Segment ends, arc ends and end marks all count as ends; only the middle of an arc does
        // not.
        for (int i = 0; i < n; ++i)
            if (kinds[i] >= kSegmentStart && kinds[i] <= kArcEnd && kinds[i] != kArcMiddle)
                snapPoints.append(points[i]);
        break;
    case AcDb::kOsModeMid:
        // A segment from (0,0) to (10,4) gives (5,2). An arc already carries its middle as a drawn
        // point, so nothing is computed for it.
        for (int i = 0; i < n; ++i) {
            if (kinds[i] == kSegmentStart && i + 1 < n && kinds[i + 1] == kSegmentEnd)
                snapPoints.append(points[i] + (points[i + 1] - points[i]) / 2.0);
            else if (kinds[i] == kArcMiddle)
                snapPoints.append(points[i]);
        }
        break;
    case AcDb::kOsModeCen:
        forEachPiece(points, kinds, noSegment, [&](const AcGeCircArc3d& arc) {
            if (!arc.isDegenerate())
                snapPoints.append(arc.center());
        });
        break;
    case AcDb::kOsModePerp:
        forEachPiece(
            points, kinds,
            [&](const AcGePoint3d& a, const AcGePoint3d& b) {
                // The endless line is used on purpose of the mode: for a segment from (0,0) to
                // (10,0) and a lastPoint of (15,3) the foot is (15,0), beyond the end. Coinciding
                // ends have no direction and are left out.
                if (!a.isEqualTo(b))
                    snapPoints.append(AcGeLine3d(a, b).closestPointTo(lastPoint));
            },
            [&](const AcGeCircArc3d& arc) {
                if (!arc.isDegenerate())
                    snapPoints.append(circleOf(arc).closestPointTo(lastPoint));
            });
        break;
    case AcDb::kOsModeNear:
        forEachPiece(
            points, kinds,
            [&](const AcGePoint3d& a, const AcGePoint3d& b) {
                // Here the point must stay on the segment: a pick at (15,3) near the segment from
                // (0,0) to (10,0) gives (10,0). A segment without length answers with its own
                // point.
                snapPoints.append(a.isEqualTo(b) ? a
                                                 : AcGeLineSeg3d(a, b).closestPointTo(pickPoint));
            },
            [&](const AcGeCircArc3d& arc) {
                if (!arc.isDegenerate())
                    snapPoints.append(arc.closestPointTo(pickPoint));
            });
        break;
    default:
        break;
    }
    return Acad::eOk;
}

// The result is the closest of the points the shown bars snap to. If none of them snaps, the point
// comes back unchanged and the status is still eOk; only an empty row or a definition that cannot
// be opened is refused.
Acad::ErrorStatus OmRcBarRowCut::snapToCut(AcGePoint3d* point) const {
    bool ring = false;
    if (barMatrices.isEmpty() || definitionKind(&ring) != Acad::eOk)
        return Acad::eProductRefused;
    bool found = false;
    AcGePoint3d best = *point;
    for (int i = 0; i < barMatrices.length(); ++i) {
        if (!isBarDrawn(i))
            continue;
        // Each bar starts from the caller's point, not from the best so far. For that reason
        // `*point` must stay as it was until the loop has ended, as the distances are measured
        // from it too.
        AcGePoint3d candidate = *point;
        if (makeBarCut(i, ring)->snapToCut(&candidate) != Acad::eOk)
            continue;
        // The strict comparison lets the earlier bar win when two are equally near.
        if (!found || candidate.distanceTo(*point) < best.distanceTo(*point))
            best = candidate;
        found = true;
    }
    *point = best;
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarRowCut::subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                                  AcGePoint3dArray& points,
                                                  Adesk::LongPtr thisGsMarker,
                                                  Adesk::LongPtr otherGsMarker) const {
    // A formwork cut meets the segments the last drawing drew.
    if (OmRcFormworkCut2d::cast(entity) != nullptr) {
        Acad::ErrorStatus result = Acad::eOk;
        const int n = std::min(drawnPoints.length(), drawnKinds.length());
        for (int i = 0; i + 1 < n; ++i) {
            // Only a start directly followed by its end makes a segment. Pieces without length are
            // dropped, as they would make a line with no direction.
            if (drawnKinds[i] != kSegmentStart || drawnKinds[i + 1] != kSegmentEnd ||
                drawnPoints[i].isEqualTo(drawnPoints[i + 1]))
                continue;
            const AcDbLine line(drawnPoints[i], drawnPoints[i + 1]);
            AcGePoint3dArray found;
            // The call is made on the other entity, so its own marker comes first and the
            // temporary line gets 0.
            result = entity->intersectWith(&line, intType, found, otherGsMarker, 0);
            points.append(found);
        }
        return result;
    }
    // Two row cuts give no crossings with each other; that is a success with no points added.
    if (OmRcBarRowCut::cast(entity) != nullptr || barMatrices.isEmpty())
        return Acad::eOk;

    // The first two bars with an image tell whether the row shows one.
    int first = -1;
    int second = -1;
    std::unique_ptr<OmRcBarVertexArray> firstVertices;
    std::unique_ptr<OmRcBarVertexArray> secondVertices;
    // The search ends at the second bar that has an image, because two are enough for the
    // comparison below. A null vertex list marks a bar without one.
    for (int i = 0; i < barMatrices.length() && second < 0; ++i) {
        std::unique_ptr<OmRcBarVertexArray> vertices(barCutVertices(i));
        if (vertices == nullptr)
            continue;
        if (first < 0) {
            first = i;
            firstVertices = std::move(vertices);
        } else {
            second = i;
            secondVertices = std::move(vertices);
        }
    }
    bool ring = false;
    // `ring` is captured by reference and gets its value from definitionKind just below, so `ask`
    // must not be called before that check has passed.
    const auto ask = [&](int bar, AcGePoint3dArray& found, Adesk::LongPtr marker) {
        const std::unique_ptr<OmRcBarCut> single = makeBarCut(bar, ring);
        single->temporary = 1;
        return single->intersectWith(entity, intType, found, marker, otherGsMarker);
    };
    if (first < 0 || definitionKind(&ring) != Acad::eOk)
        return Acad::eOk;

    // One bar stands for the whole row if it is the only one, the only one with an image, or the
    // first of two that coincide, as in a row seen along its length. Asking each bar would then
    // report the same crossings again and again.
    const bool oneImage =
        barMatrices.length() <= 1 || second < 0 || sameDrawnPoints(*firstVertices, *secondVertices);
    if (oneImage) {
        const int bar = barMatrices.length() == 1 ? 0 : first;
        if (barMatrices[bar] == nullptr)
            return Acad::eOk;
        return ask(bar, points, thisGsMarker);
    }
    // The caller's marker is passed on only if the first bar's image has more than three vertices
    // and starts flat in the drawing plane; otherwise each bar is asked with -1.
    const Adesk::LongPtr marker = startsInDrawingPlane(*firstVertices) ? thisGsMarker : -1;
    Acad::ErrorStatus result = Acad::eOk;
    for (int i = 0; i < barMatrices.length(); ++i) {
        if (barMatrices[i] == nullptr)
            continue;
        // Each bar fills a list of its own, which is then added to the points the caller already
        // has.
        AcGePoint3dArray found;
        result = ask(i, found, marker);
        points.append(found);
    }
    return result;
}
