// Projected bend arcs: drawing, sampling, text place and making.
#include "summary/SpatialArc.h"

#include "host/db/AcDbPolyline.h"
#include "host/db/HeldValues.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/gi/AcGiWorldDraw.h"
#include "host/gi/AcGiWorldGeometry.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

/// The most segments an arc is drawn with, and what it gets when the draw
/// gives no usable deviation.
constexpr int kMostSegments = 512;

/// The angle from the X axis to `v` about Z.
double directionAngle(const AcGeVector3d& v) {
    // The quadrant is kept: an axis pointing along negative X gives half a turn, not 0. Any Z part
    // of the vector is ignored.
    return std::atan2(v.y, v.x);
}

// Turns a point given in the ellipse's own axes, x along the major axis, into the drawing's axes:
// (2, 0) turned by a quarter turn becomes (0, 2).
AcGeVector3d rotatedAboutZ(double x, double y, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return AcGeVector3d(x * c - y * s, x * s + y * c, 0.0);
}

} // namespace

void SpatialArc::stateHeldValues(HeldValues& held) const {
    held.point(L"projected arc's centre", centre)
        .vector(L"projected arc's major axis", majorAxis)
        .within(L"projected arc's ratio", ratio, 0.0, 1.0)
        .real(L"projected arc's start angle", startAngle)
        .real(L"projected arc's end angle", endAngle);
}

void SpatialArc::transformBy(const AcGeMatrix3d& matrix) {
    centre.transformBy(matrix);
    majorAxis.transformBy(matrix);
    // Mirroring reverses the sense of rotation, so the old end becomes the new start and the range
    // still runs counter-clockwise: 0.5 to 1.5 becomes kFullTurn - 1.5 to kFullTurn - 0.5.
    if (matrix.det() < 0.0) {
        const double start = startAngle;
        startAngle = kFullTurn - endAngle;
        endAngle = kFullTurn - start;
    }
}

void SpatialArc::draw(AcGiWorldDraw* worldDraw, double width) const {
    int segments = kMostSegments;
    const double radius = majorAxis.length();
    if (radius > 1e-6) {
        const double deviation = worldDraw->deviation(kAcGiMaxDevForCurve, centre);
        // A chord over an angle s strays from a circle by about radius * s * s / 8, so this step
        // stays well inside the deviation. Radius 100 and deviation 0.01 give a step of 0.01, and
        // a quarter turn then takes 158 segments.
        const double step = std::sqrt(deviation / radius);
        if (step > 1e-6) {
            // wrapAngle is given pointers, so copies are passed and the arc's own angles stay as
            // they are.
            double start = startAngle;
            double end = endAngle;
            const double sweep = ccwAngleDifference(wrapAngle(&start), wrapAngle(&end));
            // Clamped while still a double, so that a huge quotient cannot overflow the int. The
            // lower bound matches appendPoints, which adds nothing for fewer than two segments.
            segments = static_cast<int>(
                std::clamp(std::ceil(sweep / step), 2.0, static_cast<double>(kMostSegments)));
        }
    }
    AcDbPolyline polyline(static_cast<unsigned>(segments) + 1);
    appendPoints(&polyline, segments);
    polyline.setConstantWidth(width);
    worldDraw->geometry().pline(polyline, 0, polyline.numVerts() - 1);
}

void SpatialArc::appendPoints(AcDbPolyline* polyline, Adesk::Int32 segments) const {
    if (segments < 2)
        return;
    const double a = majorAxis.length();
    const double phi = directionAngle(majorAxis);
    // The loop samples by ellipse parameter while the fields hold polar angles, and the two differ
    // unless the ratio is 1: with ratio 0.5, the point at 45 degrees has a parameter of about 63.4
    // degrees.
    const double t0 = ellipseParameter(startAngle, ratio);
    const double t1 = ellipseParameter(endAngle, ratio);
    const double step = ccwAngleDifference(t0, t1) / segments;

    std::vector<AcGePoint2d> points;
    points.reserve(static_cast<size_t>(segments) + 1);
    for (int i = 0; i <= segments; ++i) {
        const double t = t0 + i * step;
        const AcGeVector3d offset = rotatedAboutZ(a * std::cos(t), a * ratio * std::sin(t), phi);
        points.emplace_back(offset.x + centre.x, offset.y + centre.y);
    }

    // The points are reversed when the arc's last point lies nearer to the polyline's end than its
    // first; a tie keeps the order. A point that coincides with the existing end is still added.
    if (polyline->numVerts() > 0) {
        AcGePoint2d last;
        polyline->getPointAt(polyline->numVerts() - 1, last);
        if (last.distanceTo(points.front()) > last.distanceTo(points.back()))
            std::reverse(points.begin(), points.end());
    }
    for (const AcGePoint2d& point : points)
        polyline->addVertexAt(polyline->numVerts(), point);
}

void SpatialArc::placeText(const AcGeVector3d& reference, double width, double height, double gap,
                           AcGePoint3d* position, AcGeVector3d* direction) const {
    const double a = majorAxis.length();
    const double b = a * ratio;
    // When the end is below the start, the range passes through angle 0. From 5.5 to 0.5 the plain
    // mean, 3.0, would lie on the opposite side; the added turn gives about 6.14.
    const double middle = endAngle >= startAngle ? (startAngle + endAngle) / 2.0
                                                 : (startAngle + endAngle + kFullTurn) / 2.0;
    const double phi = directionAngle(majorAxis);
    AcGeVector3d radial = rotatedAboutZ(a * std::cos(middle), b * std::sin(middle), phi);
    AcGeVector3d tangent = rotatedAboutZ(-a * std::sin(middle), b * std::cos(middle), phi);

    // This must come before the side test below, because reversing the tangent changes the sign of
    // the cross product.
    flipReadingDirection(reference, &tangent);
    tangent.normalize();
    // Read before radial is normalized, as its length is the distance from the centre to the arc.
    const double reach = radial.length();
    radial.normalize();

    // A text whose base line faces the centre must clear the arc by its
    // height as well.
    const bool baseTowardArc = tangent.crossProduct(radial).z >= 0.0;
    // For a circle of radius 10 with gap 1, height 3 and text running along positive X, the
    // distance is 11 at the top and 14 at the bottom, where the text's upper side faces the arc.
    const double distance = baseTowardArc ? reach + gap : reach + gap + height;
    const AcGePoint3d middlePoint = centre + radial * distance;
    if (position != nullptr)
        *position = middlePoint - tangent * (width / 2.0);
    if (direction != nullptr)
        *direction = tangent;
}

std::unique_ptr<SpatialArc> spatialArcFromCircArc(const AcGeCircArc3d& arc) {
    std::unique_ptr<SpatialArc> result(new (std::nothrow) SpatialArc());
    if (result == nullptr)
        return nullptr;
    const AcGePoint3d c = arc.center();
    result->centre = AcGePoint3d(c.x, c.y, 0.0);
    const AcGeVector3d normal = arc.normal();
    // This also holds for a normal pointing straight down. It keeps the cross product below from
    // having no direction.
    if (normal.isParallelTo(AcGeVector3d::kZAxis)) {
        result->majorAxis = AcGeVector3d::kXAxis * arc.radius();
        result->ratio = 1.0;
    } else {
        result->majorAxis = normal.crossProduct(AcGeVector3d::kZAxis).normal() * arc.radius();
        // A plane tilted by 60 degrees gives 0.5; the absolute value gives a downward normal the
        // same ratio as an upward one.
        result->ratio = std::fabs(std::cos(normal.angleTo(AcGeVector3d::kZAxis)));
    }

    AcGePoint3d start = arc.startPoint();
    AcGePoint3d end = arc.endPoint();
    start.z = 0.0;
    end.z = 0.0;
    if (normal.z < 0.0)
        std::swap(start, end);
    // Measured after flattening and swapping, so these are polar angles of the projected points,
    // as the struct expects, not angles along the 3D arc.
    result->startAngle = result->majorAxis.angleTo(start - result->centre, AcGeVector3d::kZAxis);
    result->endAngle = result->majorAxis.angleTo(end - result->centre, AcGeVector3d::kZAxis);
    return result;
}
