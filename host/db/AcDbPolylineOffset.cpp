// The offset of a polyline, worked out in its ECS.
//
// Each segment is moved sideways on its own: a line along its right-hand
// normal, an arc to the concentric circle whose radius grows or shrinks by
// the distance. Neighbours are then joined where their lines or circles,
// carried on, cross (the crossing nearest to the gap); where they do not
// cross, a round corner about the vertex they shared closes the gap, or a
// straight link when they no longer share one. A join can turn a short
// segment inside out on the inner side of a bend; such a segment is dropped
// and the joins are made again, one segment at a time, until every segment
// keeps its direction.
#include "host/db/AcDbPolyline.h"

#include "host/ge/AcGeCircArc2d.h"
#include "host/ge/GeMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace {

// Two directions whose sine differs by less than this continue each other.
constexpr double kTangentSine = 1e-9;

/// One segment of the offset, before and after joining.
struct Element {
    bool arc = false;
    unsigned int sourceIndex = 0; // the segment it was made from
    AcGePoint2d startVertex;      // the source segment's start and end vertex
    AcGePoint2d endVertex;
    AcGePoint2d rawStart; // the offset ends before joining
    AcGePoint2d rawEnd;
    AcGePoint2d start; // and after
    AcGePoint2d end;
    AcGeVector2d direction; // a line's unit direction
    AcGePoint2d centre;     // an arc's circle and its turn
    double radius = 0.0;
    double turn = 1.0;  // 1 counter-clockwise, -1 clockwise
    double sweep = 0.0; // the unsigned sweep before joining
};

/// How two neighbours meet: at a point, or through a corner of their own.
struct Join {
    bool atPoint = true;
    AcGePoint2d point;
    double cornerBulge = 0.0; // from the first one's end to the second one's start
};

/// The angle `a` brought into (-π, π].
double wrapHalfTurn(double a) {
    a = std::remainder(a, 2.0 * std::numbers::pi);
    return a <= -std::numbers::pi ? a + 2.0 * std::numbers::pi : a;
}

/// The segment from `a` to `b` with `bulge`, moved `distance` to its right;
/// nothing when it is an arc whose radius would vanish.
std::optional<Element> offsetSegment(unsigned int index, const AcGePoint2d& a, const AcGePoint2d& b,
                                     double bulge, bool isArc, double distance) {
    Element element;
    element.sourceIndex = index;
    element.startVertex = a;
    element.endVertex = b;
    if (!isArc) {
        element.direction = (b - a).normal();
        const AcGeVector2d right(element.direction.y, -element.direction.x);
        element.rawStart = a + right * distance;
        element.rawEnd = b + right * distance;
        return element;
    }
    const AcGeCircArc2d source(a, b, bulge);
    element.arc = true;
    element.centre = source.center();
    element.turn = bulge > 0.0 ? 1.0 : -1.0;
    // Right of the travel is away from the centre on a counter-clockwise arc.
    element.radius = source.radius() + element.turn * distance;
    if (element.radius <= AcGeContext::gTol.equalPoint())
        return std::nullopt;
    element.sweep = 4.0 * std::atan(std::fabs(bulge));
    const double scale = element.radius / source.radius();
    element.rawStart = element.centre + (a - element.centre) * scale;
    element.rawEnd = element.centre + (b - element.centre) * scale;
    return element;
}

/// The unit direction of travel at a point of the element's line or circle.
AcGeVector2d tangentAt(const Element& element, const AcGePoint2d& point) {
    if (!element.arc)
        return element.direction;
    const AcGeVector2d radial = (point - element.centre).normal();
    return radial.perpVector() * element.turn;
}

/// Where the lines or circles of two elements cross.
std::vector<AcGePoint2d> crossings(const Element& a, const Element& b) {
    const double tol = AcGeContext::gTol.equalPoint();
    std::vector<AcGePoint2d> found;
    const auto lineCircle = [&](const Element& line, const Element& circle) {
        const double foot = ge::footParam(line.rawStart, line.direction, circle.centre);
        const AcGePoint2d nearest = line.rawStart + line.direction * foot;
        const double offAxis = nearest.distanceTo(circle.centre);
        if (offAxis > circle.radius + tol)
            return;
        const double half =
            std::sqrt(std::max(circle.radius * circle.radius - offAxis * offAxis, 0.0));
        found.push_back(nearest - line.direction * half);
        if (half > tol)
            found.push_back(nearest + line.direction * half);
    };
    if (!a.arc && !b.arc) {
        const double cross = a.direction.crossProduct(b.direction);
        if (std::fabs(cross) <= kTangentSine)
            return found;
        const double s = (b.rawStart - a.rawStart).crossProduct(b.direction) / cross;
        found.push_back(a.rawStart + a.direction * s);
    } else if (!a.arc) {
        lineCircle(a, b);
    } else if (!b.arc) {
        lineCircle(b, a);
    } else {
        const AcGeVector2d between = b.centre - a.centre;
        const double d = between.length();
        if (d <= tol || d > a.radius + b.radius + tol || d < std::fabs(a.radius - b.radius) - tol)
            return found;
        const double along = (d * d + a.radius * a.radius - b.radius * b.radius) / (2.0 * d);
        const double half = std::sqrt(std::max(a.radius * a.radius - along * along, 0.0));
        const AcGeVector2d unit = between / d;
        const AcGePoint2d foot = a.centre + unit * along;
        found.push_back(foot + unit.perpVector() * half);
        if (half > tol)
            found.push_back(foot - unit.perpVector() * half);
    }
    return found;
}

/// How element `a` and the element `b` after it meet.
Join joinOf(const Element& a, const Element& b) {
    Join join;
    const AcGeVector2d endTangent = tangentAt(a, a.rawEnd);
    const AcGeVector2d startTangent = tangentAt(b, b.rawStart);
    const bool continuing = endTangent.dotProduct(startTangent) > 0.0 &&
                            std::fabs(endTangent.crossProduct(startTangent)) <= kTangentSine;
    if (continuing && a.rawEnd.distanceTo(b.rawStart) <= AcGeContext::gTol.equalPoint() * 1e3) {
        join.point = a.rawEnd + (b.rawStart - a.rawEnd) * 0.5;
        return join;
    }
    const AcGePoint2d gap = a.rawEnd + (b.rawStart - a.rawEnd) * 0.5;
    const std::vector<AcGePoint2d> found = crossings(a, b);
    if (!found.empty()) {
        join.point = found.front();
        for (const AcGePoint2d& candidate : found)
            if (candidate.distanceTo(gap) < join.point.distanceTo(gap))
                join.point = candidate;
        return join;
    }
    join.atPoint = false;
    if (!a.endVertex.isEqualTo(b.startVertex))
        return join; // a straight link
    // A round corner about the shared vertex, leaving along a's direction.
    const AcGeVector2d from = a.rawEnd - a.endVertex;
    const AcGeVector2d to = b.rawStart - a.endVertex;
    const bool counterClockwise = from.perpVector().dotProduct(endTangent) > 0.0;
    const double ccw = ge::normalizedAngle(to.angle() - from.angle());
    const double sweep = counterClockwise ? ccw : -ge::normalizedAngle(-ccw);
    join.cornerBulge = std::tan(sweep / 4.0);
    return join;
}

/// The part of its line or circle that a joined element still runs along:
/// its length, or for an arc its sweep, in the direction of travel; 0 or
/// below when the joins turned it inside out.
double keptExtent(const Element& element) {
    if (!element.arc)
        return (element.end - element.start).dotProduct(element.direction);
    const auto turnFrom = [&](const AcGePoint2d& raw, const AcGePoint2d& now) {
        return wrapHalfTurn(element.turn *
                            ((now - element.centre).angle() - (raw - element.centre).angle()));
    };
    return element.sweep - turnFrom(element.rawStart, element.start) +
           turnFrom(element.rawEnd, element.end);
}

bool isTurnedOver(const Element& element) {
    const double tol = AcGeContext::gTol.equalPoint();
    const double extent = keptExtent(element);
    return element.arc ? extent * element.radius <= tol : extent <= tol;
}

/// Joins every element to the next (around the end of a closed path); the
/// joins, one after each element (none after the last of an open path).
std::vector<Join> joinAll(std::vector<Element>& elements, bool closed) {
    const size_t count = elements.size();
    std::vector<Join> joins(count);
    for (Element& element : elements) {
        element.start = element.rawStart;
        element.end = element.rawEnd;
    }
    for (size_t i = 0; i < count; ++i) {
        if (!closed && i + 1 == count)
            break;
        Element& a = elements[i];
        Element& b = elements[(i + 1) % count];
        joins[i] = joinOf(a, b);
        if (joins[i].atPoint) {
            a.end = joins[i].point;
            b.start = joins[i].point;
        }
    }
    return joins;
}

} // namespace

Acad::ErrorStatus AcDbPolyline::getOffsetCurves(double offsetDist,
                                                AcDbVoidPtrArray& offsetCurves) const {
    assertReadEnabled();
    std::vector<Element> elements;
    bool anyLength = false;
    for (unsigned int i = 0; i < numSegments(); ++i) {
        const SegType type = typeOf(i);
        if (type != kLine && type != kArc)
            continue;
        anyLength = true;
        if (std::optional<Element> element =
                offsetSegment(i, vertices[i].point, vertices[nextIndex(i)].point, vertices[i].bulge,
                              type == kArc, offsetDist))
            elements.push_back(*element);
    }
    if (!anyLength)
        return Acad::eDegenerateGeometry;

    std::vector<Join> joins;
    while (!elements.empty() && (!closed || elements.size() >= 2)) {
        joins = joinAll(elements, closed);
        const auto turned = std::find_if(elements.begin(), elements.end(), isTurnedOver);
        if (turned == elements.end())
            break;
        elements.erase(turned);
    }
    if (elements.empty() || (closed && elements.size() < 2))
        return Acad::eOk;

    auto* offset = new AcDbPolyline(static_cast<unsigned int>(2 * elements.size() + 1));
    offset->plineNormal = plineNormal;
    offset->plineElevation = plineElevation;
    offset->constantWidth = constantWidth;
    offset->closed = closed;
    offset->setPropertiesFrom(this);
    for (size_t i = 0; i < elements.size(); ++i) {
        const Element& element = elements[i];
        const Vertex& source = vertices[element.sourceIndex];
        const double bulge = element.arc ? element.turn * std::tan(keptExtent(element) / 4.0) : 0.0;
        offset->vertices.push_back({element.start, bulge, source.startWidth, source.endWidth});
        if (i < joins.size() && !joins[i].atPoint && (closed || i + 1 < elements.size()))
            offset->vertices.push_back({element.end, joins[i].cornerBulge, -1.0, -1.0});
    }
    if (!closed)
        offset->vertices.push_back({elements.back().end, 0.0, -1.0, -1.0});
    offsetCurves.append(static_cast<AcDbCurve*>(offset));
    return Acad::eOk;
}
