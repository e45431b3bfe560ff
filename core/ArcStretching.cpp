// Arc stretching: four constructions chosen by which of the three arc points
// are dragged.
//
// Degenerate arcs (collinear points, lines that do not meet) are not refused:
// a failed intersection leaves its point as it was, and the construction goes
// on with it, so the caller always gets points back.
#include "core/ArcStretching.h"

#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeLineSeg3d.h"

#include <algorithm>
#include <cmath>

namespace {

/// Start and end distances of a middle point that differ by less than this
/// already mark the arc's midpoint.
constexpr double kMidpointTolerance = 1e-8;
/// Half the length of the chord's bisector searched for the midpoint, in
/// radii: long enough to reach the arc on either side of the chord.
constexpr double kBisectorRadii = 4.0;
/// How near the middle point may come to the meeting point of the end
/// tangents; closer, the arc would shrink to a corner.
constexpr double kApexClearance = 0.01;

/// The circle of the arc as it was passed in; every construction measures
/// against it.
struct ArcFrame {
    AcGeVector3d normal;
    AcGePoint3d centre;
    double radius = 0.0;
};

/// The midpoint of the arc for a middle point that is not equidistant from
/// the ends: where the chord's perpendicular bisector crosses the arc, on the
/// far side of the chord when it crosses twice.
AcGePoint3d recentredMiddle(const AcGePoint3d& start, const AcGePoint3d& middle,
                            const AcGePoint3d& end, const AcGeCircArc3d& arc,
                            const ArcFrame& frame) {
    if (std::fabs(start.distanceTo(middle) - middle.distanceTo(end)) <= kMidpointTolerance)
        return middle;
    const AcGeVector3d chord = end - start;
    const AcGePoint3d chordMiddle = start + chord / 2.0;
    const AcGeVector3d reach =
        chord.crossProduct(frame.normal).normal() * (kBisectorRadii * frame.radius);
    const AcGeLineSeg3d bisector(chordMiddle + reach, chordMiddle - reach);
    int count = 0;
    AcGePoint3d first;
    AcGePoint3d second;
    arc.intersectWith(bisector, count, first, second);
    if (count == 0)
        return middle;
    if (count == 1)
        return first;
    const double firstSum = first.distanceTo(start) + first.distanceTo(end);
    const double secondSum = second.distanceTo(start) + second.distanceTo(end);
    return secondSum > firstSum ? second : first;
}

/// The offset of `point` from its foot on `radiusLine`, taken along
/// `tangent`: which side of the radius line the point lies on. `foot` is
/// where the previous such question ended, kept when the lines do not meet.
AcGeVector3d sideOfRadiusLine(const AcGeLine3d& radiusLine, const AcGePoint3d& point,
                              const AcGeVector3d& tangent, AcGePoint3d* foot) {
    AcGePoint3d meeting;
    if (radiusLine.intersectWith(AcGeLine3d(point, tangent), meeting))
        *foot = meeting;
    return point - *foot;
}

/// One end moves, the other keeps its point and its tangent: the new centre
/// lies on the old radius line of the fixed end, at equal distance from both
/// ends, and the middle point becomes the new arc's midpoint on the same side
/// of that radius line as before.
void stretchOneEnd(AcGePoint3d* moving, AcGePoint3d* middle, const AcGePoint3d& fixed,
                   const AcGeVector3d& move, const ArcFrame& frame, AcGeVector3d* middleOffset) {
    const AcGeVector3d toCentre = frame.centre - fixed;
    const AcGeVector3d tangent = toCentre.crossProduct(frame.normal);
    const AcGeLine3d fixedRadius(fixed, toCentre);
    AcGePoint3d foot;
    const AcGeVector3d sideBefore = sideOfRadiusLine(fixedRadius, *middle, tangent, &foot);

    *moving += move;
    const AcGeVector3d chord = *moving - fixed;
    const AcGeVector3d across = chord.crossProduct(frame.normal);
    const AcGeLine3d bisector(fixed + chord / 2.0, across);
    AcGePoint3d centre = frame.centre;
    AcGePoint3d meeting;
    if (fixedRadius.intersectWith(bisector, meeting))
        centre = meeting;
    const AcGeVector3d toMiddle = across.normal() * fixed.distanceTo(centre);

    const AcGePoint3d oldMiddle = *middle;
    *middle = centre + toMiddle;
    const AcGeVector3d sideAfter = sideOfRadiusLine(fixedRadius, *middle, tangent, &foot);
    if (!sideAfter.isCodirectionalTo(sideBefore))
        *middle = centre - toMiddle;
    *middleOffset = *middle - oldMiddle;
}

/// The middle moves and both ends keep their tangent lines: the arc is scaled
/// about the point where the tangents meet, by the part of the move along
/// the arc's axis. A half circle, whose tangents never meet, is translated
/// along its axis instead.
void stretchMiddle(AcGePoint3d* start, AcGePoint3d* middle, AcGePoint3d* end,
                   AcGeVector3d* startOffset, AcGeVector3d* middleOffset, AcGeVector3d* endOffset,
                   AcGeVector3d move, const ArcFrame& frame) {
    const AcGeVector3d startTangent = (*start - frame.centre).crossProduct(frame.normal);
    const AcGeVector3d endTangent = (*end - frame.centre).crossProduct(frame.normal);
    const AcGeLine3d startLine(*start, startTangent);
    const AcGeLine3d endLine(*end, endTangent);
    const bool halfCircle = startLine.isParallelTo(endLine);
    AcGePoint3d apex;
    if (!halfCircle)
        startLine.intersectWith(endLine, apex);
    const AcGeVector3d axis = halfCircle ? startTangent : apex - frame.centre;

    const AcGeLine3d axisLine(frame.centre, axis);
    const AcGeLine3d acrossMove(frame.centre + move, axis.crossProduct(frame.normal));
    AcGePoint3d alongAxis;
    *middleOffset = axisLine.intersectWith(acrossMove, alongAxis) ? alongAxis - frame.centre : move;

    if (halfCircle) {
        *startOffset = *middleOffset;
        *endOffset = *middleOffset;
        *start += *middleOffset;
        *middle += *middleOffset;
        *end += *middleOffset;
        return;
    }

    const double startToApex = start->distanceTo(apex);
    const double middleToApex = middle->distanceTo(apex);
    const double endToApex = end->distanceTo(apex);
    if (middleToApex <= 0.0 || endToApex <= 0.0)
        return;
    // Only a move toward the apex is held back; one away from it cannot
    // bring the middle point nearer, and the clearance must never turn into
    // a move of its own.
    const AcGeVector3d toApex = apex - *middle;
    const double allowed = std::max(middleToApex - kApexClearance, 0.0);
    if (middleOffset->dotProduct(toApex) > 0.0 && middleOffset->length() > allowed)
        *middleOffset = middleOffset->normal() * allowed;

    const double scale = (toApex - *middleOffset).length() / middleToApex;
    const AcGeVector3d startToward = apex - *start;
    const AcGeVector3d endToward = apex - *end;
    *startOffset = startToward - startToward.normal() * (startToApex * scale);
    *endOffset = endToward - endToward.normal() * (endToApex * scale);
    *start += *startOffset;
    *middle += *middleOffset;
    *end += *endOffset;
}

} // namespace

void stretchArcPoints(AcGePoint3d* start, AcGePoint3d* middle, AcGePoint3d* end,
                      AcGeVector3d* startOffset, AcGeVector3d* middleOffset,
                      AcGeVector3d* endOffset) {
    const bool startMoves = !startOffset->isZeroLength();
    const bool middleMoves = !middleOffset->isZeroLength();
    const bool endMoves = !endOffset->isZeroLength();
    if (!startMoves && !middleMoves && !endMoves)
        return;

    const AcGeCircArc3d arc(*start, *middle, *end);
    const ArcFrame frame{arc.normal(), arc.center(), arc.radius()};
    *middle = recentredMiddle(*start, *middle, *end, arc, frame);

    if (startMoves && endMoves) {
        const AcGeVector3d move = *startOffset;
        *start += move;
        *middle += move;
        *end += move;
        *middleOffset = move;
        *endOffset = move;
    } else if (startMoves) {
        stretchOneEnd(start, middle, *end, *startOffset, frame, middleOffset);
    } else if (endMoves) {
        stretchOneEnd(end, middle, *start, *endOffset, frame, middleOffset);
    } else {
        stretchMiddle(start, middle, end, startOffset, middleOffset, endOffset, *middleOffset,
                      frame);
    }
}
