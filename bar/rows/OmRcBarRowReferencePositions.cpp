// Where the bars of a row stand and how each is turned: the walk along the
// path (the start offset, then one spacing per bar in group order), the
// directions there, the tangent queries, the axes under each orientation
// mode, the bar count with overlap hiding, and the classification questions.
#include "bar/rows/OmRcBarRowReference.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "core/AngleUtilities.h"
#include "core/PolylineSplitting.h"
#include "core/PolylineUtilities.h"

#include "host/db/AcDb3dPolyline.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ge/AcGeCircArc2d.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeLine2d.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeLineSeg3d.h"
#include "host/ge/GeMath.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace {

// In radians; angleToPath counts an angle this close to kPi as a half turn.
constexpr double kHalfTurnTolerance = 1e-6;
// Absorbs the rounding of summed segment lengths, so that a distance meant to fall on a vertex is
// still found on the segment that ends there.
constexpr double kDistanceTolerance = 1e-10;

// One vertex makes no segment, so there would be no tangent to read; callers test this before they
// touch the path.
bool hasPath(const AcDbPolyline* path) {
    return path != nullptr && path->numVerts() >= 2;
}

} // namespace

// The walk.

Acad::ErrorStatus OmRcBarRowReference::getPositions(AcGePoint3dArray* points, int firstOnly) const {
    if (path == nullptr)
        return Acad::eInvalidInput;
    // firstOnly reads the path's very start, distance 0, and leaves startOffset out, so its single
    // point is the first bar's only when the offset is zero.
    double distance = firstOnly ? 0.0 : startOffset;
    AcGePoint3d point;
    // Not even the first point lies on the path: the array is emptied, so the caller doesn't go on
    // with points from an earlier use.
    if (Acad::ErrorStatus es = path->getPointAtDist(distance, point); es != Acad::eOk) {
        points->setLogicalLength(0);
        return es;
    }
    if (firstOnly) {
        points->append(point);
        return Acad::eOk;
    }
    reserveForBars(points);
    bool onPath = true;
    // Each call appends the bar reached so far and then steps to the next one. A step off the path
    // ends the walk but is not an error: with a start offset of 50, three gaps of 100 and a path
    // 300 long, the bars at 50, 150 and 250 are kept, 350 is refused, and the result is still eOk.
    forEachGap([&](double spacing) {
        points->append(point);
        distance += spacing;
        onPath = path->getPointAtDist(distance, point) == Acad::eOk;
        return onPath;
    });
    // The last bar has no gap after it, so the walk leaves it to be added here. After a refused
    // step the point belongs to no bar and must stay out.
    if (onPath)
        points->append(point);
    return Acad::eOk;
}

// Walks the same distances as getPositions but is stricter: a step off the path returns its error,
// with the directions found up to then left in the array. getBarPositions relies on that partial
// result.
Acad::ErrorStatus OmRcBarRowReference::getDirections(AcGeVector3dArray* directions, int firstOnly,
                                                     int passOn) const {
    if (!hasPath(path.get()))
        return Acad::eInvalidInput;
    double distance = firstOnly ? 0.0 : startOffset;
    AcGePoint3d point;
    if (Acad::ErrorStatus es = path->getPointAtDist(distance, point); es != Acad::eOk)
        return es;
    // Callers treat this status apart from other failures, and saveAs erases the row on it, so it
    // must not be used for a passing error.
    if (!ge::isFinite(point))
        return Acad::eInconsistentPathData;
    // Any negative angle means that the bars follow the path; zero and above fix one direction for
    // the whole row.
    const bool fixed = fixedAngle >= 0.0;
    AcGeVector3d fixedDirection;
    if (fixed) {
        AcGePoint3d start;
        if (Acad::ErrorStatus es = path->getPointAtDist(/*dist=*/0.0, start); es != Acad::eOk)
            return es;
        if (Acad::ErrorStatus es =
                getTangentOnPolyline(path.get(), start, /*distance=*/0.0, &fixedDirection, passOn);
            es != Acad::eOk)
            return es;
        // The angle is counted from a quarter turn before the start tangent: a fixed angle of
        // kHalfPi rotates by 0 and keeps the tangent itself, while 0 turns it back by kHalfPi.
        fixedDirection.rotateBy(fixedAngle - kHalfPi, normal);
    }
    // Reads point and distance by reference, so both have to be moved on together before the next
    // call.
    auto directionAt = [&](AcGeVector3d* direction) {
        if (fixed) {
            *direction = fixedDirection;
            return Acad::eOk;
        }
        return getTangentOnPolyline(path.get(), point, distance, direction, passOn);
    };
    if (firstOnly) {
        AcGeVector3d direction;
        if (Acad::ErrorStatus es = directionAt(&direction); es != Acad::eOk)
            return es;
        // A tangent on a line segment comes back as long as the segment itself, hence the
        // normalizing here and below.
        directions->append(direction.normal());
        return Acad::eOk;
    }
    reserveForBars(directions);
    // The callback can only answer whether to go on, so the reason for stopping is carried out of
    // the walk in this variable.
    Acad::ErrorStatus status = Acad::eOk;
    forEachGap([&](double spacing) {
        AcGeVector3d direction;
        if (status = directionAt(&direction); status != Acad::eOk)
            return false;
        directions->append(direction.normal());
        distance += spacing;
        status = path->getPointAtDist(distance, point);
        return status == Acad::eOk;
    });
    if (status != Acad::eOk)
        return status;
    AcGeVector3d direction;
    if (Acad::ErrorStatus es = directionAt(&direction); es != Acad::eOk)
        return es;
    directions->append(direction.normal());
    return Acad::eOk;
}

// Runs the full walk and throws the directions away; only the status counts. It fails as soon as
// one bar has no place or no tangent on the path, where getPositions would just give fewer bars.
Acad::ErrorStatus OmRcBarRowReference::checkDirections(int passOn) const {
    AcGeVector3dArray directions;
    return getDirections(&directions, /*firstOnly=*/0, passOn);
}

// Fills both arrays so that entry i of each belongs to the same bar. A row longer than its path is
// accepted, with only the bars that fit.
Acad::ErrorStatus OmRcBarRowReference::getBarPositions(AcGePoint3dArray* points,
                                                       AcGeVector3dArray* directions,
                                                       int firstOnly) const {
    if (!hasPath(path.get()))
        return Acad::eInvalidInput;
    // Other errors are passed over on purpose: when the row runs off the path, getDirections
    // reports a failure but has stored one direction for each bar that getPositions keeps.
    if (getDirections(directions, firstOnly, /*passOn=*/0) == Acad::eInconsistentPathData)
        return Acad::eInconsistentPathData;
    const Acad::ErrorStatus es = getPositions(points, firstOnly);
    // Lengths differ when, for example, a tangent failed halfway. Pairing the entries by index
    // would then go wrong, so the row counts as inconsistent.
    if (points->length() != directions->length())
        return Acad::eInconsistentPathData;
    return es;
}

// Finds one bar without building the arrays. Unlike getBarPositions it returns an error for a bar
// beyond the path's end, and an index past the last bar gives the last one, because barDistance
// clamps it.
Acad::ErrorStatus OmRcBarRowReference::getBarPosition(int barIndex, AcGePoint3d* point,
                                                      AcGeVector3d* direction) const {
    if (!hasPath(path.get()))
        return Acad::eInvalidInput;
    AcGeVector3d fixedDirection;
    const bool fixed = fixedAngle >= 0.0;
    if (fixed) {
        AcGePoint3d start;
        if (Acad::ErrorStatus es = path->getPointAtDist(/*dist=*/0.0, start); es != Acad::eOk)
            return es;
        if (Acad::ErrorStatus es = getTangentOnPolyline(path.get(), start, /*distance=*/0.0,
                                                        &fixedDirection, /*passOn=*/0);
            es != Acad::eOk)
            return es;
        // The same quarter-turn rule as in getDirections; the two have to stay equal, or a bar
        // asked for singly would stand differently from the same bar in the row.
        fixedDirection.rotateBy(fixedAngle - kHalfPi, normal);
    }
    const double distance = barDistance(barIndex);
    double param = 0.0;
    if (Acad::ErrorStatus es = path->getParamAtDist(distance, param); es != Acad::eOk)
        return es;
    if (Acad::ErrorStatus es = path->getPointAtParam(param, *point); es != Acad::eOk)
        return es;
    if (!ge::isFinite(*point))
        return Acad::eInconsistentPathData;
    if (fixed) {
        *direction = fixedDirection.normal();
        return Acad::eOk;
    }
    const Acad::ErrorStatus es =
        getTangentOnPolyline(path.get(), *point, distance, direction, /*passOn=*/0);
    if (es == Acad::eOk)
        direction->normalize();
    return es;
}

// Distance of a bar from the path's start, taken from a kept list of running sums. A start offset
// of 50 with gaps of 100, 100 and 200 gives 50, 150, 250 and 450; index 3 answers 450 and so does
// index 7. The list is refilled from within this const method whenever its inputs have changed.
double OmRcBarRowReference::barDistance(int barIndex) const {
    if (barIndex <= 0)
        return startOffset;
    // The same bits, so that a kept walk is used only for the very doubles
    // it added.
    const auto same = [](double a, double b) {
        // Comparing bits tells 0.0 from -0.0 and lets a NaN equal itself, so a NaN among the
        // spacings doesn't force a new walk at every call.
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    };
    BarDistances& kept = barDistances;
    const bool hasSpacings = spacings != nullptr;
    // Nothing has to announce a change: the inputs are compared at each call. A further field that
    // came to influence forEachGap would have to be kept and compared here too. The spacings are
    // dereferenced only after hasSpacings is known to be true, and std::equal also sees a changed
    // length.
    const bool current = kept.walked && same(kept.startOffset, startOffset) &&
                         kept.hasSpacings == hasSpacings &&
                         (!hasSpacings || std::equal(kept.spacings.begin(), kept.spacings.end(),
                                                     spacings->begin(), spacings->end(), same));
    if (!current) {
        kept.walked = true;
        kept.startOffset = startOffset;
        kept.hasSpacings = hasSpacings;
        kept.spacings.clear();
        if (hasSpacings)
            kept.spacings.assign(spacings->begin(), spacings->end());
        // The start offset is always entry 0, so the list is never empty and size() - 1 below
        // cannot wrap around.
        kept.distances.assign(1, startOffset);
        double distance = startOffset;
        // Adds in the same order as getPositions and getDirections, so the sums agree with theirs
        // to the last bit.
        forEachGap([&](double spacing) {
            distance += spacing;
            kept.distances.push_back(distance);
            return true;
        });
    }
    const size_t last = kept.distances.size() - 1;
    return kept.distances[std::min(static_cast<size_t>(barIndex), last)];
}

// Tangents.

Acad::ErrorStatus OmRcBarRowReference::getSegmentAtDist(const AcDbPolyline* polyline,
                                                        const double* distance,
                                                        unsigned int* index) const {
    // A closed polyline has one more segment, from the last vertex back to the first. Four
    // vertices give segments 0 to 2 when open and 0 to 3 when closed; writing the test as i + 1 <
    // count also keeps a count of 0 from wrapping.
    const unsigned int count = polyline->numVerts() + (polyline->isClosed() ? 1 : 0);
    double sum = 0.0;
    for (unsigned int i = 0; i + 1 < count; ++i) {
        // Only lines and arcs take up distance: a segment of no length at
        // the path's start would otherwise hold distance 0 and give no
        // tangent.
        switch (polyline->segType(i)) {
        case AcDbPolyline::kLine: {
            AcGeLineSeg3d line;
            if (Acad::ErrorStatus es = polyline->getLineSegAt(i, line); es != Acad::eOk)
                return es;
            sum += line.length();
            break;
        }
        case AcDbPolyline::kArc: {
            AcGeCircArc3d arc;
            if (Acad::ErrorStatus es = polyline->getArcSegAt(i, arc); es != Acad::eOk)
                return es;
            // Arc length as radius times swept angle: a radius of 200 over a quarter circle adds
            // about 314.
            sum += arc.radius() * std::fabs(arc.startAng() - arc.endAng());
            break;
        }
        default:
            continue;
        }
        // A distance on a vertex belongs to the segment that ends there. With two lines of 100
        // each, 100 gives segment 0 and 101 gives segment 1. At the path's end the tolerance still
        // accepts a sum that rounding left slightly short.
        if (sum > *distance || std::fabs(*distance - sum) < kDistanceTolerance) {
            *index = i;
            return Acad::eOk;
        }
    }
    // The distance lies beyond the path's length.
    return Acad::eInvalidInput;
}

// The distance chooses the segment and the point is used only on arcs, so the two must describe
// the same place. The tangent is not of unit length; callers normalize it.
Acad::ErrorStatus OmRcBarRowReference::getTangentOnPolyline(const AcDbPolyline* polyline,
                                                            const AcGePoint3d& point,
                                                            double distance, AcGeVector3d* tangent,
                                                            int) const {
    unsigned int index = 0;
    if (Acad::ErrorStatus es = getSegmentAtDist(polyline, &distance, &index); es != Acad::eOk)
        return es;
    switch (polyline->segType(index)) {
    case AcDbPolyline::kLine: {
        AcGeLineSeg3d line;
        polyline->getLineSegAt(index, line);
        *tangent = line.endPoint() - line.startPoint();
        return Acad::eOk;
    }
    case AcDbPolyline::kArc:
        getArcTangentAt(polyline, point, tangent);
        return Acad::eOk;
    default:
        return Acad::eInvalidInput;
    }
}

// Gets no segment index, so it looks for the segment again by testing which one holds the point.
Acad::ErrorStatus OmRcBarRowReference::getArcTangentAt(const AcDbPolyline* polyline,
                                                       const AcGePoint3d& point,
                                                       AcGeVector3d* tangent) const {
    // onSegAt works on flat points in the polyline's own plane, so the world point is turned into
    // that plane and its height dropped.
    const AcGeMatrix3d toPlane = AcGeMatrix3d::worldToPlane(normal);
    const AcGePoint3d local = toPlane * point;
    const AcGePoint2d flat(local.x, local.y);
    for (unsigned int i = 0; i < polyline->numVerts(); ++i) {
        double param = 0.0;
        if (!polyline->onSegAt(i, flat, param))
            continue;
        AcGeCircArc3d arc;
        AcGeLine3d line;
        // The point is first pulled onto the arc, since a tangent exists only at a point of the
        // curve and the given one may be off by rounding. Should the 3d arc give none, the flat
        // arc below is tried and its result turned back to world directions. Both ways reverse the
        // line's direction, so they agree.
        if (polyline->getArcSegAt(i, arc) == Acad::eOk &&
            arc.tangent(arc.closestPointTo(point), line)) {
            *tangent = -line.direction();
            return Acad::eOk;
        }
        AcGeCircArc2d flatArc;
        AcGeLine2d flatLine;
        polyline->getArcSegAt(i, flatArc);
        if (flatArc.tangent(flat, flatLine)) {
            const AcGeVector2d reversed = -flatLine.direction();
            *tangent = AcGeMatrix3d::planeToWorld(normal) * AcGeVector3d(reversed.x, reversed.y, 0);
        }
        return Acad::eOk;
    }
    return Acad::eNoMatchingSegment;
}

// Takes the first segment that holds the point, so at a shared vertex the earlier one decides. The
// result is as long as that segment.
Acad::ErrorStatus OmRcBarRowReference::getTangentOn3dPolyline(const AcDb3dPolyline* polyline,
                                                              const AcGePoint3d& point, double,
                                                              AcGeVector3d* tangent) const {
    AcGePoint3dArray points;
    get3dPolylinePoints(polyline, &points);
    for (int i = 0; i + 1 < points.length(); ++i) {
        if (AcGeLineSeg3d(points[i], points[i + 1]).isOn(point)) {
            *tangent = points[i + 1] - points[i];
            return Acad::eOk;
        }
    }
    return Acad::eInvalidInput;
}

// Turning.

double OmRcBarRowReference::angleToPath(const AcGeVector3d& reference,
                                        const AcGeVector3d& direction,
                                        const AcGeVector3d& axis) const {
    // There is no angle to measure from a zero vector, which referenceDirectionOf can return; a
    // half turn is answered instead.
    if (reference.isZeroLength())
        return kPi;
    double angle = reference.angleTo(direction, axis);
    // A bar against the reference direction is not flipped while a fixed
    // angle is set.
    if (fixedAngle != -1.0 && std::fabs(angle - kPi) < kHalfTurnTolerance)
        angle -= kPi;
    // The flip can leave a value just below zero: kPi - 5e-7 becomes -5e-7.
    normalizeAngle(&angle);
    return angle;
}

// Prefers z laid into the plane of the normal. When z runs along the normal its projection would
// vanish, so x is used. The result has unit length, or is zero when nothing remains in the plane;
// that case is tested first because a zero vector can't be normalized.
AcGeVector3d OmRcBarRowReference::referenceDirectionOf(const AcGeVector3d& x, const AcGeVector3d& z,
                                                       const AcGeVector3d& normal) {
    const AcGeVector3d along = (z.isParallelTo(normal) ? x : z).orthoProject(normal);
    return along.isZeroLength() ? along : along.normal();
}

// In radial mode only the position counts and the direction may be left empty, as getAxes does; in
// the other modes only the direction counts.
double OmRcBarRowReference::turningAngle(const AcGePoint3d& position,
                                         const AcGeVector3d& direction) const {
    if (mode == kRadial) {
        const AcGeVector3d radial = (position - centre).orthoProject(normal).normal();
        // The quarter turn leads from the radius to the tangent of the circle: a bar seen from the
        // centre at 30 degrees to the reference direction gets 120 degrees.
        return referenceDirection.angleTo(radial, normal) + kHalfPi;
    }
    return angleToPath(referenceDirection, direction, normal);
}

void OmRcBarRowReference::getBaseAxes(AcGeVector3d* x, AcGeVector3d* y, AcGeVector3d* z) const {
    *x = xAxis;
    *y = yAxis;
    *z = zAxis;
    // z is the axis of this rotation and so stays as it is.
    x->rotateBy(pendingAngle, zAxis);
    y->rotateBy(pendingAngle, zAxis);
}

// Index -1 asks for the row's own axes. No status is returned: an index out of range or a failed
// walk also leaves the unturned base axes.
void OmRcBarRowReference::getAxes(AcGeVector3d* x, AcGeVector3d* y, AcGeVector3d* z,
                                  int barIndex) const {
    getBaseAxes(x, y, z);
    if (barIndex == -1 || mode == kAsPlaced)
        return;
    AcGePoint3dArray points;
    AcGeVector3dArray directions;
    double angle = 0.0;
    if (mode == kRadial) {
        if (getPositions(&points, /*firstOnly=*/0) != Acad::eOk || barIndex < 0 ||
            barIndex >= points.length())
            return;
        angle = turningAngle(points[barIndex], AcGeVector3d());
    } else {
        // This walk fails as a whole when one bar runs off the path, so then every bar keeps the
        // base axes; the radial branch still turns the bars that fit.
        if (getDirections(&directions, /*firstOnly=*/0, /*passOn=*/0) != Acad::eOk ||
            barIndex < 0 || barIndex >= directions.length())
            return;
        angle = angleToPath(referenceDirection, directions[barIndex], normal);
    }
    turnAxes(angle, x, y, z);
}

// Index -1 gives the stored origin; another index gives the place to which the bar's placement
// moves the zero point. A failed placement answers the world origin, which can't be told from a
// bar that really stands there.
void OmRcBarRowReference::getOrigin(AcGePoint3d* point, int barIndex) const {
    if (barIndex == -1) {
        *point = origin;
        return;
    }
    AcGeMatrix3d placement;
    if (getBarPlacement(barIndex, &placement) != Acad::eOk) {
        *point = AcGePoint3d::kOrigin;
        return;
    }
    *point = AcGePoint3d::kOrigin;
    point->transformBy(placement);
}

Acad::ErrorStatus OmRcBarRowReference::getBarShapePoints(int barIndex, AcGePoint3dArray* points,
                                                         OmRcBarDefinition* definition) const {
    // Declared outside the branch so that a definition opened here stays open until getPoints is
    // done with it.
    AcDbObjectPointer<OmRcBarDefinition> opened;
    if (definition == nullptr) {
        if (opened.open(definitionId, AcDb::kForRead) != Acad::eOk)
            return opened.openStatus();
        definition = opened.object();
    }
    // A bar beyond the list of variants falls back to -1: with three entries, bar 2 has its own
    // variant and bar 3 does not.
    const bool ownVariant = definition->isVariable() && !variantIndices.isEmpty() &&
                            barIndex >= 0 && barIndex < variantIndices.length();
    definition->getPoints(*points, ownVariant ? variantIndices[barIndex] : -1, /*drawn=*/true);
    return Acad::eOk;
}

// The bar count.

int OmRcBarRowReference::getBarCount(bool countHidden) const {
    AcDbObject* object = nullptr;
    const Acad::ErrorStatus es = acdbOpenObject(object, definitionId, AcDb::kForRead);
    // A definition open for write elsewhere is handed out as it is, and not
    // closed here.
    const bool openedHere = es == Acad::eOk;
    auto* definition = OmRcBarDefinition::cast(object);
    // Two failure codes are let through because they may still come with a usable object; the null
    // test then decides.
    if ((!openedHere && es != Acad::eWasOpenForWrite && es != Acad::eObjectBusy) ||
        definition == nullptr) {
        // An object of another class casts to null but has been opened all the same, so it is
        // closed before giving up.
        if (openedHere && object != nullptr)
            object->close();
        return 0;
    }
    const int count = countBars(definition, countHidden);
    if (openedHere)
        definition->close();
    return count;
}

// Questions.

int OmRcBarRowReference::classify(int question) {
    // An answer of -1 means that the row lacks what the question needs, such as a path; -2 means
    // an unknown question or mode.
    switch (question) {
    case kPathShape: {
        if (!hasPath(path.get()))
            return -1;
        const unsigned int vertices = path->numVerts();
        double bulge0 = 0.0;
        double bulge1 = 0.0;
        path->getBulgeAt(/*index=*/0, bulge0);
        if (vertices == 2 && !path->isClosed() && bulge0 == 0.0)
            return kStraightPath;
        // A middle vertex that doesn't bend the path leaves it straight. The test is for the same
        // direction, not just parallel: x values 0, 100, 250 are straight, but 0, 100, 40 double
        // back and count as bent. Four or more vertices are bent even when they lie in line.
        if (vertices == 3 && !path->isClosed()) {
            path->getBulgeAt(/*index=*/1, bulge1);
            AcGePoint3d a;
            AcGePoint3d b;
            AcGePoint3d c;
            path->getPointAt(/*index=*/0, a);
            path->getPointAt(/*index=*/1, b);
            path->getPointAt(/*index=*/2, c);
            if (bulge0 == 0.0 && bulge1 == 0.0 && (b - a).isCodirectionalTo(c - b))
                return kStraightPath;
        }
        return kBentPath;
    }
    case kExplodeForm: {
        // Keeps the loop below from reading spacings when there is no group; they hold two numbers
        // for each group.
        if (getGroupCount() == 0)
            return -1;
        for (int k = 0; k < getGroupCount(); ++k)
            if ((*spacings)[2 * k] == 1.0)
                return kExplodesToBars;
        return path != nullptr && path->numVerts() > 2 ? kExplodesToBars : kExplodesToRows;
    }
    case kBarOrientation:
        return mode == kAsPlaced || mode == kRadial ? kOrientedByMode : kOrientedAlongPath;
    case kAngleRule:
        return fixedAngle >= 0.0 ? kFixedAngle : kFollowingAngle;
    case kDefinitionKind: {
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        // An unreadable definition is answered as a constant one, not as an error.
        if (definition.openStatus() != Acad::eOk)
            return kConstantDefinition;
        return definition->isVariable() ? kVariableDefinition : kConstantDefinition;
    }
    case kBarDirections: {
        AcGePoint3dArray points;
        AcGeVector3dArray directions;
        if (getBarPositions(&points, &directions, /*firstOnly=*/0) != Acad::eOk)
            return -1;
        AcGeVector3d first;
        bool haveFirst = false;
        for (int k = 0; k < points.length(); ++k) {
            AcGeMatrix3d placement;
            AcGeVector3d z;
            // Bars that can't be placed are left out of the comparison.
            if (getBarPlacement(k, &placement, /*origin=*/nullptr, /*xAxis=*/nullptr,
                                /*yAxis=*/nullptr, &z) != Acad::eOk)
                continue;
            if (!haveFirst) {
                first = z;
                haveFirst = true;
            } else if (!z.isParallelTo(first)) {
                // Opposite z axes still count as parallel, so one turned bar is enough for this
                // answer but a reversed one is not.
                return kTurningBars;
            }
        }
        return kParallelBars;
    }
    case kModeQuestion:
        return mode <= kRadial ? modeAnswer(mode) : -2;
    default:
        return -2;
    }
}

// The fixed angle, the reference direction and the origin.

void OmRcBarRowReference::setFixedAngle(const double* angle) {
    // Has to come before the change: it checks that the row is open for write and lets undo record
    // the old value.
    assertWriteEnabled();
    fixedAngle = *angle;
}

double OmRcBarRowReference::getFixedAngle() const {
    return fixedAngle;
}

void OmRcBarRowReference::reverseReferenceDirection() {
    assertWriteEnabled();
    // Bar angles are measured from this direction, so reversing it shifts them by half a turn
    // before the flip rule of angleToPath applies.
    referenceDirection *= -1.0;
}

// Success is answered with 1, not with Acad::eOk; other values are the status of opening the
// definition, and then the origin is unchanged.
int OmRcBarRowReference::moveOrigin(const AcGePoint3d& point) {
    assertWriteEnabled();
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return definition.openStatus();
    origin = point;
    return 1;
}
