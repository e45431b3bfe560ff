// The bar cut's drawing: the draw size and the move of the derived geometry
// into the drawing, the host's drawing entries, the drawing forms chosen by
// the display style, the end marks, and the segment iterator through which
// the drawing, the geometry and other modules walk the drawn pieces.
//
// Everything drawn lies in the drawing's XY plane: the iterator flattens
// its points, the in-plane polyline takes X and Y only, and every circle
// faces Z. `drawnPoints` and `drawnKinds` record the characteristic points
// of the image for later queries; every draw rebuilds them.
//
// A door up to description/, cutview/ (LAYERS.md): a bar cut asks its view whether oblique cuts are
// hidden, and draws the row dimensions on it.
#include "cuts/OmRcBarCut.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarVertexArray.h"
#include "bar/subclasses/OmRcBarDefinitionSpatial.h"
#include "core/ArcGeometry.h"
#include "core/OmRcDrawContext.h"
#include "core/UnitsAndInputs.h"
#include "cuts/CutEndMarks.h"
#include "cutview/Miradex.h"
#include "description/OmShBarRowDimension.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbPolyline.h"
#include "host/ge/AcGeLine3d.h"
#include "host/gi/AcGiSubEntityTraits.h"

#include <cmath>

namespace {

/// The drawn pieces' kinds in `drawnKinds`.
enum DrawnKind : int {
    kLineStart = 0,
    kLineEnd = 1,
    kEndMark = 2,
    kArcStart = 3,
    kArcMiddle = 4,
    kArcEnd = 5,
};

/// At most this many dashes make one dashed segment, however long.
constexpr int kMaxDashes = 2000;
/// The tolerance of the iterator's and the dashes' point tests.
constexpr double kPieceTolerance = 1e-5;
/// Neighbouring bulges below this leave a bend free to be joined.
constexpr double kFlatBulge = 0.001;

AcGeTol tolerance(double value) {
    AcGeTol tol;
    tol.setEqualPoint(value);
    tol.setEqualVector(value);
    return tol;
}

AcGePoint3d flat(AcGePoint3d point) {
    point.z = 0.0;
    return point;
}

AcGeVector3d quarterTurn(const AcGeVector3d& v) {
    return AcGeVector3d(-v.y, v.x, v.z);
}

bool isInSlab(const OmRcBarVertexArray& list, int index) {
    return list.at(index)->onBoundary != 0;
}

/// A bent vertex `j` whose bend does not lie in the cut plane, between two
/// straight legs, joined to them as the cut shows it: joinBend's answer
/// with the bulge, the kind of join and the extra point; 0 for a vertex
/// left as it is.
int joinedBendAt(const OmRcBarCut& cut, OmRcBarVertexArray& list, int j, double* bulge, int* kind,
                 AcGePoint3d* joinPoint) {
    const int n = list.length();
    if (!(std::fabs(*bulge) > 0.0 && j > 0 && j < n - 2))
        return 0;
    const AcGePoint3d& p = list.at(j)->drawnPoint;
    AcGePoint3d origin;
    AcGeVector3d barX;
    AcGeVector3d barY;
    AcGeVector3d normal;
    cut.placementMatrix.getCoordSystem(origin, barX, barY, normal);
    if (OmRcBarCut::lastCutSpatial) {
        normal =
            (p - list.at(j - 1)->drawnPoint).crossProduct(p - list.at(j + 1)->drawnPoint).normal();
        normal.transformBy(cut.placementMatrix);
    }
    const bool straightNeighbours = std::fabs(list.at(j - 1)->bendRadius) < kFlatBulge &&
                                    std::fabs(list.at(j + 1)->bendRadius) < kFlatBulge;
    if (normal.isParallelTo(cut.cutPlane.normal(), tolerance(kPieceTolerance)) ||
        !straightNeighbours)
        return 0;
    return joinBend(list.at(j - 1)->drawnPoint, &list.at(j)->drawnPoint,
                    &list.at(j + 1)->drawnPoint, list.at(j + 2)->drawnPoint, bulge, kind,
                    joinPoint);
}

} // namespace

// ---- Draw size -------------------------------------------------------------

void OmRcBarCut::updateDrawSize() {
    erasingByView = 0;
    computed = 1;
    sizeFactor = UnitsAndInputs().sizeFactor();
    drawSize = diameter;
    transformDrawnPoints(viewPlacement);
    drawSize *= viewScale.scale() * sizeFactor;
    if (drawVertices == nullptr)
        return;
    // Each arc triple becomes one vertex whose bend-radius double holds the
    // bulge of the piece it starts; a spatial arc whose middle left the slab
    // is drawn straight.
    int n = drawVertices->length();
    for (int i = 0; i < n; ++i) {
        OmRcBarVertex* vertex = drawVertices->at(i);
        double bulge = 0.0;
        if (vertex->isArcStart() && i < n - 2) {
            if (isInSlab(*drawVertices, i + 1) || !lastCutSpatial) {
                bulge =
                    bulgeOfThreePoints(vertex->drawnPoint, drawVertices->at(i + 1)->drawnPoint,
                                       drawVertices->at(i + 2)->drawnPoint, AcGeVector3d::kZAxis);
                drawVertices->removeAt(i + 1);
                --n;
            } else {
                vertex->arcStart = 0;
            }
        }
        vertex->bendRadius = bulge;
    }
}

Acad::ErrorStatus OmRcBarCut::transformDrawnPoints(const AcGeMatrix3d& matrix) {
    if (drawVertices != nullptr)
        for (OmRcBarVertex* vertex : *drawVertices)
            vertex->drawnPoint.transformBy(matrix);
    if (styleMode == 2 && hasSegmentPoints != 0)
        for (AcGePoint3d& point : segmentPoints)
            point.transformBy(matrix);
    for (AcGePoint3d& point : crossingPoints)
        point.transformBy(matrix);
    return Acad::eOk;
}

// ---- The host's drawing entries ---------------------------------------------

Adesk::Boolean OmRcBarCut::subWorldDraw(AcGiWorldDraw* worldDraw) {
    rebuildGeometry();
    OmRcDrawContext context(worldDraw);
    context.setSegmentwise(false);
    draw(&context, /*marker=*/1);
    return Adesk::kTrue;
}

void OmRcBarCut::subViewportDraw(AcGiViewportDraw* viewportDraw) {
    rebuildGeometry();
    OmRcDrawContext context(viewportDraw);
    context.setSegmentwise(false);
    draw(&context, /*marker=*/1);
}

void OmRcBarCut::saveAs(AcGiWorldDraw* mode, AcDb::SaveType) {
    // Proxy graphics draw the geometry as last computed, in bands of the
    // bar's width as the drawing shows it.
    OmRcDrawContext context(mode);
    context.setSegmentwise(false);
    draw(&context, /*marker=*/1);
}

Acad::ErrorStatus OmRcBarCut::audit(AcDbAuditInfo* auditInfo) {
    return AcDbEntity::audit(auditInfo);
}

Acad::ErrorStatus OmRcBarCut::subClose() {
    return AcDbObject::subClose();
}

bool OmRcBarCut::isHiddenByRowDimension() const {
    if (rowDimensionIds == nullptr)
        return false;
    for (AcDbObjectId id : *rowDimensionIds) {
        AcDbObjectPointer<AcDbObject> object(id, AcDb::kForRead, /*openErased=*/true);
        const auto* dimension = OmShBarRowDimension::cast(object.object());
        if (dimension == nullptr || dimension->showsAllCuts())
            continue;
        AcDbObjectIdArray cutIds;
        AcArray<Adesk::Int32> shown;
        dimension->getBarCutIds(&cutIds);
        dimension->getCutShownFlags(&shown);
        int index = -1;
        if (!cutIds.find(objectId(), index) || index >= shown.length() || shown[index] == 0)
            return true;
    }
    return false;
}

Acad::ErrorStatus OmRcBarCut::subExplode(AcDbVoidPtrArray& entitySet) const {
    AcArray<AcDbEntity*> made;
    {
        OmRcDrawContext context(&made);
        context.setEntityTraits(*this);
        // A row dimension that groups this cut and does not show it hides
        // it from the explode too.
        if (isHiddenByRowDimension())
            return Acad::eOk;
        {
            AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
            lastCutSpatial = definition.openStatus() == Acad::eOk &&
                             OmRcBarDefinitionSpatial::cast(definition.object()) != nullptr;
        }
        // Explode draws the geometry as last computed; drawing only rebuilds
        // the transient list of drawn points.
        const_cast<OmRcBarCut*>(this)->draw(&context, /*marker=*/1);
    }
    for (AcDbEntity* entity : made)
        entitySet.append(entity);
    return Acad::eOk;
}

// ---- Drawing ---------------------------------------------------------------

void OmRcBarCut::recordDrawn(const AcGePoint3d& point, int kind) {
    drawnPoints.append(point);
    drawnKinds.append(kind);
}

void OmRcBarCut::draw(OmRcDrawContext* context, Adesk::LongPtr marker) {
    drawnPoints.setLogicalLength(0);
    drawnKinds.setLogicalLength(0);
    if (visibleInView == 0)
        return;
    if (cutPlane.isParallelTo(AcGeLine3d(AcGePoint3d::kOrigin, viewDirection)))
        return;
    bool hide = false;
    {
        AcDbObjectPointer<Miradex> view(cutViewId, AcDb::kForRead);
        if (view.openStatus() == Acad::eOk)
            hide = view->hideObliqueCuts();
    }
    if (oblique && hide)
        return;
    if (drawVertices == nullptr || drawVertices->isEmpty())
        return;
    bool closed = false;
    {
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        if (definition.openStatus() == Acad::eOk)
            closed = definition->getClosure() >= 0;
    }
    context->setSelectionMarker(marker);

    bool longSegmentSeen = false;
    if (styleMode == 0 && !crossingPoints.isEmpty()) {
        drawEndMarks(context, closed, /*longSegmentSeen=*/false);
        return;
    }
    if (crossing == 0) {
        drawInPlane(context);
        return;
    }
    if (styleMode == 1) {
        if (styleEnds == 1)
            longSegmentSeen = drawWideSegments(context);
        else
            drawLineSegments(context);
    } else if (styleMode == 2) {
        drawShortenedSegments(context, /*dashed=*/styleDashed == 0);
    }
    drawEndMarks(context, closed, longSegmentSeen);
}

void OmRcBarCut::drawEndMarks(OmRcDrawContext* context, bool closed, bool longSegmentSeen) {
    switch (styleEnds) {
    case 1:
        drawDots(context, /*filled=*/true, closed, /*thinWithoutDots=*/longSegmentSeen);
        return;
    case 2:
        drawCrosses(context);
        if (styleMode == 1)
            drawArcCaps(context);
        return;
    case 3:
        drawDots(context, /*filled=*/false, closed, /*thinWithoutDots=*/true);
        drawCrosses(context);
        return;
    default:
        if (styleMode == 1 && styleOption == 0)
            drawArcCaps(context);
        else
            drawDots(context, /*filled=*/false, closed, /*thinWithoutDots=*/true);
        return;
    }
}

void OmRcBarCut::drawLine(OmRcDrawContext* context, const AcGePoint3d& from,
                          const AcGePoint3d& to) const {
    const AcGePoint3d points[2] = {from, to};
    context->polyline(/*count=*/2, points, /*normal=*/nullptr, /*baseSubEntMarker=*/-1);
}

void OmRcBarCut::drawArrowhead(OmRcDrawContext* context, const AcGePoint3d& tip,
                               const AcGeVector3d& along) const {
    const AcGeVector3d across = quarterTurn(along);
    const AcGePoint3d barbs[3] = {tip - along * 3.0 - across, tip, tip - along * 3.0 + across};
    const AcGePoint3d half[3] = {tip - along, tip, tip - along * 3.0 + across};
    context->polyline(/*count=*/3, barbs, /*normal=*/nullptr, /*baseSubEntMarker=*/-1);
    context->polyline(/*count=*/3, half, /*normal=*/nullptr, /*baseSubEntMarker=*/-1);
}

void OmRcBarCut::drawDot(OmRcDrawContext* context, const AcGePoint3d& centre) const {
    context->circle(centre, drawSize / 2.0, AcGeVector3d::kZAxis);
}

bool OmRcBarCut::isFormWithSegmentPoints() const {
    return styleMode == 2 && hasSegmentPoints != 0;
}

// ---- In-plane form ---------------------------------------------------------

void OmRcBarCut::drawInPlane(OmRcDrawContext* context) {
    OmRcBarVertexArray& list = *drawVertices;
    AcDbPolyline polyline;
    AcArray<int> runStarts;
    runStarts.append(0);
    int held = 0;
    const int n = list.length();
    const bool dragging = context->isDragging() != 0;
    const AcGeVector3d shift =
        dragging ? AcGeVector3d(viewBasePoint.x, viewBasePoint.y, 0.0) : AcGeVector3d();
    const auto planPoint = [&](const AcGePoint3d& point) {
        return AcGePoint2d(point.x + shift.x, point.y + shift.y);
    };
    const auto append = [&](const AcGePoint2d& point, double bulge) {
        polyline.addVertexAt(polyline.numVerts(), point, bulge, /*startWidth=*/-1.0,
                             /*endWidth=*/-1.0);
    };

    context->subEntityTraits().setFillType(kAcGiFillAlways);
    for (int j = 0; j < n; ++j) {
        // The first vertex after a run closes it.
        const bool taken = isInSlab(list, j) || (j > 0 && isInSlab(list, j - 1) && !lastCutSpatial);
        if (!taken) {
            if (!runStarts.contains(held))
                runStarts.append(held);
            continue;
        }
        ++held;
        double bulge = list.at(j)->bendRadius;
        int kind = -1;
        AcGePoint3d joinPoint;
        const int joined = joinedBendAt(*this, list, j, &bulge, &kind, &joinPoint);
        const AcGePoint2d q = planPoint(list.at(j)->drawnPoint);
        if (joined < 1) {
            append(q, list.at(j)->bendRadius);
        } else if (kind == kJoinedEvenly || kind == kJoinedUTurn) {
            append(q, bulge);
        } else if (kind == kJoinShortenedOut) {
            append(q, bulge);
            append(planPoint(joinPoint), 0.0);
            ++held;
        } else {
            append(q, 0.0);
            append(planPoint(joinPoint), bulge);
            ++held;
        }
        // The discs follow the polyline while it is dragged.
        if (wideSegments != 0 && j > 0 && j < n - 1 && !context->isSegmentwise())
            drawDot(context, AcGePoint3d(q.x, q.y, 0.0));
    }
    if (runStarts.length() > 1 && !isInSlab(list, n - 1))
        runStarts.removeLast();

    context->subEntityTraits().setFillType(kAcGiFillNever);
    if (wideSegments != 0)
        polyline.setConstantWidth(drawSize);
    for (int l = 0; l < runStarts.length(); ++l) {
        const int from = runStarts[l];
        const int to = l + 1 < runStarts.length() ? runStarts[l + 1] : held;
        const int segments = to - from - 1;
        if (segments < 0)
            continue;
        drawInPlaneRun(context, polyline, from, segments);
    }
}

void OmRcBarCut::drawInPlaneRun(OmRcDrawContext* context, const AcDbPolyline& polyline, int from,
                                int segments) {
    const auto first = static_cast<unsigned int>(from);
    const auto count = static_cast<unsigned int>(segments);
    if (wideSegments == 0 && isRunOnePoint(polyline, from, segments)) {
        AcGePoint3d point;
        polyline.getPointAt(first, point);
        context->subEntityTraits().setFillType(kAcGiFillAlways);
        drawDot(context, flat(point));
    } else {
        context->pline(polyline, first, count);
        fillClosingJoint(context, polyline, from, segments);
    }
    for (int s = from; s < from + segments; ++s) {
        AcGePoint3d start;
        AcGePoint3d middle;
        AcGePoint3d end;
        if (polyline.getPointAtParam(s, start) != Acad::eOk ||
            polyline.getPointAtParam(s + 1, end) != Acad::eOk)
            continue;
        double bulge = 0.0;
        polyline.getBulgeAt(static_cast<unsigned int>(s), bulge);
        if (bulge == 0.0) {
            recordDrawn(start, kLineStart);
            recordDrawn(end, kLineEnd);
            continue;
        }
        if (polyline.getPointAtParam(s + 0.5, middle) != Acad::eOk)
            continue;
        recordDrawn(start, kArcStart);
        recordDrawn(middle, kArcMiddle);
        recordDrawn(end, kArcEnd);
    }
}

namespace {

/// The unit direction in which segment `index` of `polyline` leaves its
/// start, or (`atEnd`) arrives at its end: the chord turned by half the
/// arc's angle; zero for a segment of no length.
AcGeVector3d segmentDirection(const AcDbPolyline& polyline, unsigned int index, bool atEnd) {
    AcGePoint3d start;
    AcGePoint3d end;
    double bulge = 0.0;
    polyline.getPointAt(index, start);
    polyline.getPointAt(index + 1, end);
    polyline.getBulgeAt(index, bulge);
    AcGeVector3d chord(end.x - start.x, end.y - start.y, 0.0);
    if (chord.isZeroLength())
        return chord;
    const double half = 2.0 * std::atan(bulge);
    return chord.rotateBy(atEnd ? half : -half, AcGeVector3d::kZAxis).normal();
}

} // namespace

void OmRcBarCut::fillClosingJoint(OmRcDrawContext* context, const AcDbPolyline& polyline, int from,
                                  int segments) const {
    // A wide polyline joins its bands at its inner vertices; where a closed
    // bar (a stirrup) comes back to its start, the last band and the first
    // meet end to end, and the outside of that corner is filled here the
    // same way: mitred, bevelled where the mitre reaches past four half
    // widths.
    constexpr double kMitreLimit = 4.0;
    const auto first = static_cast<unsigned int>(from);
    const auto last = static_cast<unsigned int>(from + segments);
    AcGePoint3d corner;
    AcGePoint3d end;
    if (wideSegments == 0 || segments < 2 || polyline.getPointAt(first, corner) != Acad::eOk ||
        polyline.getPointAt(last, end) != Acad::eOk || !corner.isEqualTo(end))
        return;
    // Segments of no length at either end (a join drawn onto the corner) are
    // passed over.
    AcGeVector3d in;
    for (unsigned int k = last; k > first && in.isZeroLength(); --k)
        in = segmentDirection(polyline, k - 1, /*atEnd=*/true);
    AcGeVector3d out;
    for (unsigned int k = first; k < last && out.isZeroLength(); ++k)
        out = segmentDirection(polyline, k, /*atEnd=*/false);
    const double turn = in.crossProduct(out).z;
    if (std::fabs(turn) < 1e-9 || in.isZeroLength() || out.isZeroLength())
        return;
    const double side = turn > 0.0 ? -1.0 : 1.0;
    const double halfWidth = drawSize / 2.0;
    const AcGeVector3d toIn = AcGeVector3d::kZAxis.crossProduct(in) * side;
    const AcGeVector3d toOut = AcGeVector3d::kZAxis.crossProduct(out) * side;
    corner.z = 0.0;
    AcGePoint3d joint[4] = {corner, corner + toIn * halfWidth};
    Adesk::UInt32 count = 2;
    const AcGeVector3d bisector = toIn + toOut;
    const double cosine = bisector.isZeroLength() ? 0.0 : bisector.normal().dotProduct(toIn);
    if (cosine > 1.0 / kMitreLimit)
        joint[count++] = corner + bisector.normal() * (halfWidth / cosine);
    joint[count++] = corner + toOut * halfWidth;
    context->subEntityTraits().setFillType(kAcGiFillAlways);
    context->polygon(count, joint);
    context->subEntityTraits().setFillType(kAcGiFillNever);
}

bool OmRcBarCut::isRunOnePoint(const AcDbPolyline& polyline, int from, int segments) {
    AcGePoint3d first;
    polyline.getPointAt(static_cast<unsigned int>(from), first);
    for (int i = from + 1; i <= from + segments; ++i) {
        AcGePoint3d point;
        polyline.getPointAt(static_cast<unsigned int>(i), point);
        if (!point.isEqualTo(first))
            return false;
    }
    return true;
}

// ---- Segment forms ---------------------------------------------------------

bool OmRcBarCut::drawWideSegments(OmRcDrawContext* context) {
    bool longSegmentSeen = false;
    context->subEntityTraits().setFillType(kAcGiFillAlways);
    walkPieces(
        [&](Acad::ErrorStatus, const AcGePoint3d(&points)[2], const AcGeVector3d&) {
            AcDbPolyline polyline;
            polyline.addVertexAt(/*index=*/0, AcGePoint2d(points[0].x, points[0].y));
            polyline.addVertexAt(/*index=*/1, AcGePoint2d(points[1].x, points[1].y));
            if (wideSegments != 0)
                polyline.setConstantWidth(drawSize);
            recordDrawn(points[0], kLineStart);
            recordDrawn(points[1], kLineEnd);
            context->plineWithMarker(polyline);
            if (points[0].distanceTo(points[1]) > drawSize)
                longSegmentSeen = true;
        },
        kSkipSinglePoints);
    return longSegmentSeen;
}

void OmRcBarCut::drawLineSegments(OmRcDrawContext* context) {
    walkPieces(
        [&](Acad::ErrorStatus, const AcGePoint3d(&points)[2], const AcGeVector3d& halfWidth) {
            if (wideSegments == 0) {
                drawLine(context, points[0], points[1]);
            } else {
                // The two edges of a band as wide as the bar.
                const AcGeVector3d edge = quarterTurn(halfWidth);
                drawLine(context, points[0] + edge, points[1] + edge);
                drawLine(context, points[0] - edge, points[1] - edge);
            }
            recordDrawn(points[0], kLineStart);
            recordDrawn(points[1], kLineEnd);
        },
        kSkipSinglePoints);
}

void OmRcBarCut::drawShortenedSegments(OmRcDrawContext* context, bool dashed) {
    walkPieces(
        [&](Acad::ErrorStatus, const AcGePoint3d(&points)[2], const AcGeVector3d& halfWidth) {
            recordDrawn(points[0], kLineStart);
            recordDrawn(points[1], kLineEnd);
            const AcGePoint3d from = points[0] + halfWidth;
            const AcGePoint3d to = points[1] - halfWidth;
            if (dashed)
                drawDashes(context, from, to, halfWidth);
            else
                drawLine(context, from, to);
        },
        kSkipSinglePoints);
}

void OmRcBarCut::drawDashes(OmRcDrawContext* context, AcGePoint3d from, const AcGePoint3d& to,
                            const AcGeVector3d& halfWidth) const {
    const double length = from.distanceTo(to);
    if (length <= drawSize - 1e-6) {
        // Too short for the pattern: three eighths on, two off, three on.
        const AcGeVector3d eighth = halfWidth.normal() * (length / 8.0);
        drawLine(context, from, from + eighth * 3.0);
        drawLine(context, from + eighth * 5.0, to);
        return;
    }
    // Dashes of three half-widths with gaps of two, the last one cut at
    // the segment's end.
    const AcGeTol tol = tolerance(kPieceTolerance);
    for (int dash = 0; dash < kMaxDashes; ++dash) {
        AcGePoint3d dashEnd = from + halfWidth * 3.0;
        if (from.distanceTo(dashEnd) > from.distanceTo(to))
            dashEnd = to;
        drawLine(context, from, dashEnd);
        from += halfWidth * 5.0;
        if (!(to - from).isCodirectionalTo(halfWidth, tol) || from.isEqualTo(to, tol))
            break;
    }
}

// ---- End marks -------------------------------------------------------------

void OmRcBarCut::walkEndMarkPieces(AcGePoint3dArray endPoints, SinglePointWidth singleWidth,
                                   const EndMarkVisit& visit) {
    const AcGeMatrix3d drawMatrix = getDrawMatrix();
    bool refresh = endPoints.isEmpty();
    AcGePoint3d points[2];
    AcGeVector3d halfWidth;
    int cursor = 0;
    for (;;) {
        const Acad::ErrorStatus status =
            nextCutSegment(points, &halfWidth, &cursor, /*whole=*/false);
        if (status == Acad::eProductRefused)
            return;
        // After a single point the bar ends are looked for piece by piece.
        const bool single = status == Acad::eSinglePointPiece;
        if (refresh || single)
            endPoints.setLogicalLength(0);
        if (single) {
            refresh = true;
            if (singleWidth == kWidthAlongViewX)
                halfWidth = halfSizeAlongViewX();
            else if (singleWidth == kWidthAcrossViewX)
                halfWidth = quarterTurn(halfSizeAlongViewX());
        }
        if (refresh)
            endPoints = directedEndPoints(*drawVertices, points[0], points[1], barEnds[0],
                                          barEnds[1], drawMatrix);
        if (!visit(single, points, &halfWidth, &endPoints))
            return;
    }
}

void OmRcBarCut::drawDots(OmRcDrawContext* context, bool filled, bool closed,
                          bool thinWithoutDots) {
    context->subEntityTraits().setFillType(filled ? kAcGiFillAlways : kAcGiFillNever);
    AcGePoint3dArray plainEnds;
    if (!closed)
        plainEnds = plainEndPoints(*drawVertices, barEnds[0], barEnds[1]);
    walkEndMarkPieces(
        plainEnds, kWidthKept,
        [&](bool single, const AcGePoint3d(&points)[2], AcGeVector3d* halfWidth,
            AcGePoint3dArray* endPoints) {
            const AcGeVector3d across = quarterTurn(*halfWidth);
            for (int i = 0; i < (single ? 1 : 2); ++i) {
                const AcGePoint3d& p = points[i];
                if (isFormWithSegmentPoints() && i == 1) {
                    drawArrowhead(context, p, *halfWidth);
                } else if (single || wideSegments != 0 || styleMode != 1) {
                    if (removeEndPoint(flat(p), endPoints) != 0)
                        drawDot(context, p);
                    else if (styleMode == 2)
                        drawLine(context, p, i == 0 ? p + *halfWidth : p - *halfWidth);
                    else
                        drawLine(context, p + across, p - across);
                } else if (!thinWithoutDots && removeEndPoint(flat(p), endPoints) != 0) {
                    drawDot(context, p);
                }
                recordDrawn(p, kEndMark);
            }
            return hasSegmentPoints == 0;
        });
}

void OmRcBarCut::drawArcCaps(OmRcDrawContext* context) {
    walkEndMarkPieces(
        plainEndPoints(*drawVertices, barEnds[0], barEnds[1]), kWidthAlongViewX,
        [&](bool single, const AcGePoint3d(&points)[2], AcGeVector3d* halfWidth,
            AcGePoint3dArray* endPoints) {
            const AcGeVector3d across = quarterTurn(*halfWidth);
            for (int i = 0; i < 2; ++i) {
                const AcGePoint3d& p = points[i];
                if (isFormWithSegmentPoints() && i == 1) {
                    drawArrowhead(context, p, *halfWidth);
                    recordDrawn(p, kEndMark);
                } else if (wideSegments != 0) {
                    // A half circle bulging away from the segment's other end.
                    if (removeEndPoint(flat(p), endPoints) != 0)
                        context->circularArc3Points(p + across, p + *halfWidth * (2.0 * i - 1.0),
                                                    p - across);
                    else
                        drawLine(context, p + across, p - across);
                    recordDrawn(p, kEndMark);
                } else if (styleMode == 1 && single && removeEndPoint(flat(p), endPoints) != 0) {
                    drawDot(context, p);
                    recordDrawn(p, kEndMark);
                }
            }
            return true;
        });
}

void OmRcBarCut::drawCrosses(OmRcDrawContext* context) {
    walkEndMarkPieces(plainEndPoints(*drawVertices, barEnds[0], barEnds[1]), kWidthAcrossViewX,
                      [&](bool single, const AcGePoint3d(&points)[2], AcGeVector3d* halfWidth,
                          AcGePoint3dArray* endPoints) {
                          const AcGeVector3d arrow = *halfWidth;
                          for (int i = 0; i < (single ? 1 : 2); ++i) {
                              const AcGePoint3d& p = points[i];
                              if (isFormWithSegmentPoints() && i == 1) {
                                  drawArrowhead(context, p, arrow);
                                  recordDrawn(p, kEndMark);
                              } else if (removeEndPoint(flat(p), endPoints) != 0) {
                                  // Two arms; the arm vector stays turned for the next point.
                                  drawLine(context, p + *halfWidth, p - *halfWidth);
                                  *halfWidth = quarterTurn(*halfWidth);
                                  drawLine(context, p + *halfWidth, p - *halfWidth);
                                  recordDrawn(p, kEndMark);
                              }
                          }
                          return true;
                      });
}

// ---- Segment iterator ------------------------------------------------------

Acad::ErrorStatus OmRcBarCut::nextCutSegment(AcGePoint3d points[2], AcGeVector3d* halfWidth,
                                             int* cursor, bool whole) const {
    const bool withSegmentPoints = isFormWithSegmentPoints();
    if (withSegmentPoints) {
        points[0] = segmentPoints[0];
        points[1] = segmentPoints[1];
        ++*cursor;
    } else if (styleMode == 0) {
        if (*cursor >= crossingPoints.length())
            return Acad::eProductRefused;
        points[0] = points[1] = flat(crossingPoints[*cursor]);
        ++*cursor;
        return Acad::eSinglePointPiece;
    } else {
        const int n = drawVertices != nullptr ? drawVertices->length() : 0;
        int i = *cursor;
        if (!whole)
            while (i < n && !isInSlab(*drawVertices, i))
                ++i;
        if (i >= n - 1)
            return Acad::eProductRefused;
        points[0] = drawVertices->at(i)->drawnPoint;
        points[1] = drawVertices->at(i + 1)->drawnPoint;
        int j = i + 1;
        if (whole)
            j = n;
        else
            while (j < n && isInSlab(*drawVertices, j))
                ++j;
        *cursor = j;
        // The run's extent: its two points farthest apart.
        double farthest = points[0].distanceTo(points[1]);
        for (int k = i; k < j; ++k) {
            for (int l = k + 1; l < j; ++l) {
                const AcGePoint3d& pk = drawVertices->at(k)->drawnPoint;
                const AcGePoint3d& pl = drawVertices->at(l)->drawnPoint;
                if (pk.distanceTo(pl) > farthest) {
                    farthest = pk.distanceTo(pl);
                    points[0] = pk;
                    points[1] = pl;
                }
            }
        }
    }
    points[0].z = 0.0;
    points[1].z = 0.0;
    const AcGeTol tol = tolerance(kPieceTolerance);
    const bool samePoint = points[0].isEqualTo(points[1], tol);
    if (withSegmentPoints && ((*cursor > 1 && samePoint) || *cursor > crossingPoints.length() + 1))
        return Acad::eProductRefused;
    if (samePoint)
        return Acad::eSinglePointPiece;
    *halfWidth = (points[1] - points[0]).normal() * (drawSize / 2.0);
    return Acad::eOk;
}
