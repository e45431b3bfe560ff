// The polyline's segments and its curve queries. Everything is computed in
// the ECS, where the polyline is a plane curve, and carried into the world
// by the normal's ECS-to-world matrix at the end.
#include "host/db/AcDbPolyline.h"

#include "host/ge/AcGeCircArc2d.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeLine2d.h"
#include "host/ge/AcGeLineSeg2d.h"
#include "host/ge/AcGeLineSeg3d.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/GeMath.h"

#include <algorithm>
#include <cmath>

namespace {

// A bulge this small bends a segment by less than any drawing can show; the
// arc through it would have a radius beyond what doubles measure well.
constexpr double kStraightBulge = 1e-10;

} // namespace

// A closed polyline has one segment more than an open one, the one from the last vertex back to
// the first: four vertices give 4 segments closed and 3 open. Fewer than two vertices give none,
// even when closed, so count - 1 cannot wrap below zero.
unsigned int AcDbPolyline::numSegments() const {
    const auto count = static_cast<unsigned int>(vertices.size());
    if (count < 2)
        return 0;
    return closed ? count : count - 1;
}

// Wraps from the last vertex to the first whether or not the polyline is closed. Callers must
// therefore rule out the last vertex of an open polyline through typeOf, or they would get a
// closing segment that does not exist.
unsigned int AcDbPolyline::nextIndex(unsigned int index) const {
    return index + 1 < vertices.size() ? index + 1 : 0;
}

AcDbPolyline::SegType AcDbPolyline::typeOf(unsigned int index) const {
    const size_t count = vertices.size();
    if (index >= count)
        return kEmpty;
    // Has to come before the comparison with the next vertex: the last vertex of an open polyline
    // starts no segment, and a lone vertex would be compared with itself.
    if (count == 1 || (!closed && index + 1 == count))
        return kPoint;
    const Vertex& start = vertices[index];
    // Tested before the bulge, so equal ends are kCoincident whatever the bulge. That keeps arcOf
    // from being asked for an arc without a chord, and fractionAt from dividing by a zero sweep.
    if (start.point.isEqualTo(vertices[nextIndex(index)].point))
        return kCoincident;
    return std::fabs(start.bulge) < kStraightBulge ? kLine : kArc;
}

AcDbPolyline::SegType AcDbPolyline::segType(unsigned int index) const {
    assertReadEnabled();
    return typeOf(index);
}

AcGePoint3d AcDbPolyline::toWorld(const AcGePoint2d& point) const {
    return AcGeMatrix3d::planeToWorld(plineNormal) * AcGePoint3d(point.x, point.y, plineElevation);
}

// Does not check the index or the bulge; call it only where typeOf has answered kArc.
AcGeCircArc2d AcDbPolyline::arcOf(unsigned int index) const {
    return AcGeCircArc2d(vertices[index].point, vertices[nextIndex(index)].point,
                         vertices[index].bulge);
}

// The centre is lifted to the elevation, while the reference vector gets z = 0 because it is a
// direction. Since that vector is carried over with the arc, the start and end angles hold in the
// world unchanged.
AcGeCircArc3d AcDbPolyline::worldArcOf(unsigned int index) const {
    const AcGeCircArc2d arc = arcOf(index);
    const AcGeMatrix3d toWorldMatrix = AcGeMatrix3d::planeToWorld(plineNormal);
    const AcGePoint2d center = arc.center();
    const AcGeVector2d reference = arc.refVec();
    // A clockwise arc in the ECS runs counter-clockwise about the reversed
    // normal, with its angles measured the same way from the same vector.
    return AcGeCircArc3d(toWorldMatrix * AcGePoint3d(center.x, center.y, plineElevation),
                         arc.isClockWise() ? -plineNormal : plineNormal,
                         toWorldMatrix * AcGeVector3d(reference.x, reference.y, 0.0), arc.radius(),
                         arc.startAng(), arc.endAng());
}

// Segments without length count as 0, so they add nothing to distances along the curve, and
// whoever divides by this result must test for 0 first.
double AcDbPolyline::segmentLength(unsigned int index) const {
    switch (typeOf(index)) {
    case kLine:
        return vertices[index].point.distanceTo(vertices[nextIndex(index)].point);
    case kArc: {
        const AcGeCircArc2d arc = arcOf(index);
        return arc.length(arc.startAng(), arc.endAng());
    }
    default:
        return 0.0;
    }
}

// The fraction runs evenly along a line and evenly in angle along an arc, so on both it is also
// the fraction of the length. getDistAtParam and getParamAtDist rely on this. The index must be
// valid, as the start vertex is read before the type is known.
AcGePoint2d AcDbPolyline::pointOnSegment(unsigned int index, double fraction) const {
    const AcGePoint2d start = vertices[index].point;
    switch (typeOf(index)) {
    case kLine:
        return start + (vertices[nextIndex(index)].point - start) * fraction;
    case kArc: {
        const AcGeCircArc2d arc = arcOf(index);
        return arc.evalPoint(arc.startAng() + fraction * (arc.endAng() - arc.startAng()));
    }
    default:
        return start;
    }
}

// The inverse of pointOnSegment: on a line from (0,0) to (10,0) the point (2.5,0) gives 0.25. The
// line's result is clamped because a point accepted within tolerance can lie slightly beyond an
// end.
double AcDbPolyline::fractionAt(unsigned int index, const AcGePoint2d& point) const {
    switch (typeOf(index)) {
    case kLine: {
        const AcGePoint2d start = vertices[index].point;
        return std::clamp(ge::footParam(start, vertices[nextIndex(index)].point - start, point),
                          0.0, 1.0);
    }
    case kArc: {
        const AcGeCircArc2d arc = arcOf(index);
        return (arc.paramOf(point) - arc.startAng()) / (arc.endAng() - arc.startAng());
    }
    default:
        return 0.0;
    }
}

AcGePoint2d AcDbPolyline::closestOnSegment(unsigned int index, const AcGePoint2d& point,
                                           bool before, bool after) const {
    const AcGePoint2d start = vertices[index].point;
    switch (typeOf(index)) {
    case kLine: {
        const AcGeVector2d along = vertices[nextIndex(index)].point - start;
        // With the start at (0,0), along = (10,0) and the point (-3,4), t is -0.3. If `before` is
        // set the answer is (-3,0); otherwise t is raised to 0 and the answer is the start.
        double t = ge::footParam(start, along, point);
        if (!before)
            t = std::max(t, 0.0);
        if (!after)
            t = std::min(t, 1.0);
        return start + along * t;
    }
    case kArc: {
        const AcGeCircArc2d arc = arcOf(index);
        // A circle carried on past one end comes round to the other, so extending either way means
        // searching the full circle.
        if (before || after)
            return AcGeCircArc2d(arc.center(), arc.radius()).closestPointTo(point);
        return arc.closestPointTo(point);
    }
    default:
        return start;
    }
}

Acad::ErrorStatus AcDbPolyline::getLineSegAt(unsigned int index, AcGeLineSeg2d& segment) const {
    assertReadEnabled();
    const SegType type = typeOf(index);
    if (type == kEmpty || type == kPoint)
        return Acad::eInvalidInput;
    // A kCoincident segment passes this test and is returned as a line with equal ends, whereas
    // getArcSegAt answers eNotApplicable for it.
    if (type == kArc)
        return Acad::eNotApplicable;
    segment.set(vertices[index].point, vertices[nextIndex(index)].point);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getLineSegAt(unsigned int index, AcGeLineSeg3d& segment) const {
    AcGeLineSeg2d inPlane;
    if (Acad::ErrorStatus es = getLineSegAt(index, inPlane); es != Acad::eOk)
        return es;
    segment.set(toWorld(inPlane.startPoint()), toWorld(inPlane.endPoint()));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getArcSegAt(unsigned int index, AcGeCircArc2d& arc) const {
    assertReadEnabled();
    const SegType type = typeOf(index);
    if (type == kEmpty || type == kPoint)
        return Acad::eInvalidInput;
    if (type != kArc)
        return Acad::eNotApplicable;
    arc = arcOf(index);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getArcSegAt(unsigned int index, AcGeCircArc3d& arc) const {
    AcGeCircArc2d inPlane;
    if (Acad::ErrorStatus es = getArcSegAt(index, inPlane); es != Acad::eOk)
        return es;
    // The plane overload served only to check the index and type; its arc is dropped and the world
    // arc is built afresh.
    arc = worldArcOf(index);
    return Acad::eOk;
}

Adesk::Boolean AcDbPolyline::onSegAt(unsigned int index, const AcGePoint2d& point,
                                     double& param) const {
    assertReadEnabled();
    bool on = false;
    switch (typeOf(index)) {
    case kLine:
        on = AcGeLineSeg2d(vertices[index].point, vertices[nextIndex(index)].point).isOn(point);
        break;
    case kArc:
        on = arcOf(index).isOn(point);
        break;
    default:
        // A segment of no length holds no point: the point at its vertex
        // lies on the line or arc next to it.
        break;
    }
    // The whole part of a parameter is the segment and the rest the fraction along it, so the
    // middle of segment 2 is 2.5. When the point is off the segment, `param` keeps its old value.
    if (on)
        param = index + fractionAt(index, point);
    return on ? Adesk::kTrue : Adesk::kFalse;
}

Acad::ErrorStatus AcDbPolyline::getStartParam(double& param) const {
    assertReadEnabled();
    if (vertices.empty())
        return Acad::eDegenerateGeometry;
    param = 0.0;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getEndParam(double& param) const {
    assertReadEnabled();
    if (vertices.empty())
        return Acad::eDegenerateGeometry;
    // One unit per segment; a lone vertex ends at 0, where it also starts.
    param = numSegments();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getStartPoint(AcGePoint3d& point) const {
    assertReadEnabled();
    if (vertices.empty())
        return Acad::eDegenerateGeometry;
    point = toWorld(vertices.front().point);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getEndPoint(AcGePoint3d& point) const {
    assertReadEnabled();
    if (vertices.empty())
        return Acad::eDegenerateGeometry;
    point = toWorld(closed ? vertices.front().point : vertices.back().point);
    return Acad::eOk;
}

// Callers clamp the parameter after this check, so the segment they pick is in range whatever
// slack isWithin allows.
Acad::ErrorStatus AcDbPolyline::checkParam(double param) const {
    if (vertices.empty())
        return Acad::eDegenerateGeometry;
    return isWithin(param, 0.0, numSegments()) ? Acad::eOk : Acad::eInvalidInput;
}

Acad::ErrorStatus AcDbPolyline::getPointAtParam(double param, AcGePoint3d& point) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = checkParam(param); es != Acad::eOk)
        return es;
    const unsigned int segments = numSegments();
    // A lone vertex is its own curve, and segments - 1 below would wrap round for it.
    if (segments == 0) {
        point = toWorld(vertices.front().point);
        return Acad::eOk;
    }
    const double clamped = std::clamp(param, 0.0, static_cast<double>(segments));
    // The end parameter belongs to the last segment: with 3 segments, 3.0 gives index 2 and
    // fraction 1.0, while 2.25 gives index 2 and fraction 0.25.
    const auto index = std::min(static_cast<unsigned int>(clamped), segments - 1);
    point = toWorld(pointOnSegment(index, clamped - index));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getParamAtPoint(const AcGePoint3d& point, double& param) const {
    assertReadEnabled();
    if (vertices.empty())
        return Acad::eDegenerateGeometry;
    const AcGePoint3d inPlane = AcGeMatrix3d::worldToPlane(plineNormal) * point;
    // In the plane's coordinates z is the height along the normal, so a point off the polyline's
    // plane is turned down here.
    if (std::fabs(inPlane.z - plineElevation) > AcGeContext::gTol.equalPoint())
        return Acad::eInvalidInput;
    const AcGePoint2d point2d(inPlane.x, inPlane.y);
    if (numSegments() == 0 && vertices.front().point.isEqualTo(point2d)) {
        param = 0.0;
        return Acad::eOk;
    }
    // The first segment that holds the point wins, so where the polyline crosses itself the lower
    // parameter is returned.
    for (unsigned int i = 0; i < numSegments(); ++i)
        if (onSegAt(i, point2d, param))
            return Acad::eOk;
    return Acad::eInvalidInput;
}

Acad::ErrorStatus AcDbPolyline::getDistAtParam(double param, double& dist) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = checkParam(param); es != Acad::eOk)
        return es;
    const unsigned int segments = numSegments();
    const double clamped = std::clamp(param, 0.0, static_cast<double>(segments));
    dist = 0.0;
    for (unsigned int i = 0; i < segments; ++i) {
        // For parameter 2.25 the parts are 1, 1 and 0.25; the next would be -0.75 and ends the
        // loop.
        const double part = std::min(clamped - i, 1.0);
        if (part <= 0.0)
            break;
        dist += part * segmentLength(i);
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getParamAtDist(double dist, double& param) const {
    assertReadEnabled();
    if (vertices.empty())
        return Acad::eDegenerateGeometry;
    const unsigned int segments = numSegments();
    double total = 0.0;
    for (unsigned int i = 0; i < segments; ++i)
        total += segmentLength(i);
    if (!isWithin(dist, 0.0, total))
        return Acad::eInvalidInput;
    double rest = std::max(dist, 0.0);
    param = 0.0;
    for (unsigned int i = 0; i < segments; ++i) {
        const double length = segmentLength(i);
        // With lengths 3 and 4, distance 5 leaves 2 for segment 1 and gives 1.5. The last segment
        // takes whatever is left, so rounding in the subtractions cannot carry the search past the
        // end.
        if (rest <= length || i + 1 == segments) {
            param = i + (length > 0.0 ? std::min(rest / length, 1.0) : 0.0);
            return Acad::eOk;
        }
        rest -= length;
    }
    // Reached only by a lone vertex, which has no segments; its parameter is the 0 set above.
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getClosestPointTo(const AcGePoint3d& givenPoint,
                                                  AcGePoint3d& pointOnCurve,
                                                  Adesk::Boolean extend) const {
    assertReadEnabled();
    if (vertices.empty())
        return Acad::eDegenerateGeometry;
    const AcGePoint3d inPlane = AcGeMatrix3d::worldToPlane(plineNormal) * givenPoint;
    // Dropping z is enough: the whole curve lies at one height, so the nearest point to the
    // projection is also the nearest in space.
    const AcGePoint2d point2d(inPlane.x, inPlane.y);
    const unsigned int segments = numSegments();
    const bool extendEnds = extend != Adesk::kFalse && !closed;
    // Starting from the first vertex gives a lone vertex an answer. The strict comparison below
    // keeps the earlier of two equally near points.
    AcGePoint2d best = vertices.front().point;
    double bestDistance = best.distanceTo(point2d);
    for (unsigned int i = 0; i < segments; ++i) {
        const AcGePoint2d candidate =
            closestOnSegment(i, point2d, extendEnds && i == 0, extendEnds && i + 1 == segments);
        if (const double distance = candidate.distanceTo(point2d); distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    pointOnCurve = toWorld(best);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getPlane(AcGePlane& plane, AcDb::Planarity& planarity) const {
    assertReadEnabled();
    if (vertices.empty())
        return Acad::eDegenerateGeometry;
    plane.set(toWorld(AcGePoint2d::kOrigin), plineNormal);
    planarity = AcDb::kLinear;
    const AcGePoint2d first = vertices.front().point;
    // A line needs two different points, so the first vertex apart from the start is sought. If
    // there is none, the planarity stays kLinear.
    const auto distinct = std::find_if(vertices.begin(), vertices.end(), [&](const Vertex& vertex) {
        return !vertex.point.isEqualTo(first);
    });
    if (distinct == vertices.end())
        return Acad::eOk;
    const AcGeLine2d line(first, distinct->point);
    // typeOf is asked rather than the bulge, so a bulge left on the last vertex of an open
    // polyline does not count. An arc makes the curve planar even when its vertices are all in
    // line.
    for (unsigned int i = 0; i < vertices.size(); ++i)
        if (typeOf(i) == kArc || !line.isOn(vertices[i].point))
            planarity = AcDb::kPlanar;
    return Acad::eOk;
}
