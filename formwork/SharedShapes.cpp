// The circle's plane, quadrant points and grips; the ellipse's points,
// tessellation and grips.
#include "formwork/SharedShapes.h"

#include "core/AngleUtilities.h"

#include <algorithm>
#include <cmath>

namespace shape {

namespace {

/// A normal along world X: its angle about X to Z is not defined.
constexpr double kAlongX = 1e-8;
// Radians when angles are compared; movePartialEllipseGrips also takes it as the length an offset
// must exceed.
constexpr double kSameAngle = 1e-8;
// Admits the first step, whose distance from the start is zero and so fails the strict comparisons
// made on the later ones.
constexpr double kAtStart = 1e-6;
constexpr int kSaveAsSteps = 20;

} // namespace

AcGeMatrix3d circlePlaneMatrix(const AcGePoint3d& centre, const AcGeVector3d& normal) {
    // The first turn brings the normal into the XZ plane, so it is taken
    // from the normal's part across X: the normal's own angle to Z would
    // leave a slanted normal out of that plane, and the circle's radius
    // vector out of the circle's plane.
    const AcGeVector3d acrossX(0.0, normal.y, normal.z);
    // A half turn about X leaves a normal along X where it is, so the turn about Y does all the
    // work: for (1, 0, 0) that is 270 degrees. For (0, 1, 0) the turn about X is 90 degrees and
    // the one about Y is zero.
    const double aboutX = std::fabs(normal.y) < kAlongX && std::fabs(normal.z) < kAlongX
                              ? kHalfTurn
                              : acrossX.angleTo(AcGeVector3d::kZAxis, AcGeVector3d::kXAxis);
    const AcGeMatrix3d first = AcGeMatrix3d::rotation(aboutX, AcGeVector3d::kXAxis, centre);
    // The second angle is measured on the normal as the first turn leaves it, with no Y part, so a
    // turn about Y alone can reach Z.
    AcGeVector3d turned = normal;
    turned.transformBy(first);
    const double aboutY = turned.angleTo(AcGeVector3d::kZAxis, AcGeVector3d::kYAxis);
    // The right-hand factor acts first. Swapping the two would apply the Y turn to a normal not
    // yet in the XZ plane.
    return AcGeMatrix3d::rotation(aboutY, AcGeVector3d::kYAxis, centre) * first;
}

void appendQuadrantPoints(const AcGePoint3d& centre, const AcGeVector3d& normal,
                          const AcGeVector3d& radiusVector, AcGePoint3dArray& points) {
    // With a unit normal at right angles to R, w is as long as the radius.
    const AcGeVector3d w = normal.crossProduct(radiusVector);
    // The order is a contract: moveCircleGrip takes these positions as grip indices, and
    // nearestOfFirstFour leaves out the centre because it comes fifth.
    points.append(centre + w);
    points.append(centre - w);
    points.append(centre - radiusVector);
    points.append(centre + radiusVector);
    points.append(centre);
}

// Needs at least four points in the array, as the indices are not checked.
AcGePoint3d nearestOfFirstFour(const AcGePoint3dArray& points, const AcGePoint3d& pick) {
    int nearest = 0;
    for (int i = 1; i < 4; ++i)
        if (points[i].distanceTo(pick) < points[nearest].distanceTo(pick))
            nearest = i;
    return points[nearest];
}

AcGeVector3d unitPerpendicular(const AcGeVector3d& normal) {
    const double x = normal.x, y = normal.y, z = normal.z;
    // A vector in the XY plane is enough here, whatever z is. For (3, 4, 0), h is 0.8 and the
    // result (0.8, -0.6, 0): the dot product is 2.4 - 2.4 = 0. The next two cases do the same in
    // the YZ and XZ planes, each dividing by a component just tested as non-zero.
    if (x != 0.0 && y != 0.0) {
        const double h = std::sqrt(y * y / (x * x + y * y));
        return AcGeVector3d(h, -h * x / y, 0.0);
    }
    if (x == 0.0 && y != 0.0 && z != 0.0) {
        const double o = std::sqrt(z * z / (y * y + z * z));
        return AcGeVector3d(0.0, o, -o * y / z);
    }
    if (y == 0.0 && x != 0.0 && z != 0.0) {
        const double t = std::sqrt(z * z / (x * x + z * z));
        return AcGeVector3d(t, 0.0, -t * x / z);
    }
    // Along a world axis.
    return normal.perpVector().normal();
}

void moveCircleGrip(int index, const AcGeVector3d& offset, const AcGeVector3d& normal,
                    AcGePoint3d& centre, AcGeVector3d& radiusVector) {
    const AcGeVector3d w = normal.crossProduct(radiusVector);
    switch (index) {
    case 0:
    case 1: {
        // k is the offset's part along w as a fraction of w; movement across w has no effect. With
        // w = (0, 5, 0) and offset (3, 2, 0), k is 10 / 25 = 0.4, so grip 0 gives radius 7 and
        // grip 1 gives 3.
        const double k = w.dotProduct(offset) / w.dotProduct(w);
        const double radius = (index == 0 ? w + w * k : w - w * k).length();
        // Only the length is taken over, so R keeps its direction even when the grip is dragged
        // past the centre.
        radiusVector = radiusVector.normal() * radius;
        break;
    }
    case 2:
    case 3: {
        // Grip 2 sits at centre - R, hence the minus sign: R = (5, 0, 0) and offset (-2, 0, 0)
        // give k = -0.4 and a radius of 7. Dragging past the centre turns R round.
        const double k = radiusVector.dotProduct(offset) / radiusVector.dotProduct(radiusVector);
        radiusVector =
            index == 2 ? radiusVector - radiusVector * k : radiusVector + radiusVector * k;
        break;
    }
    case 4:
        centre += offset;
        break;
    default:
        break;
    }
}

AcGePoint3d EllipseShape::pointAtAngle(double t) const {
    return centre + firstAxis * std::cos(t) + secondAxis * std::sin(t);
}

double EllipseShape::angleAtPoint(const AcGePoint3d& point) const {
    return firstAxis.angleTo(point - centre, normal);
}

bool EllipseShape::isFull() const {
    // The plain difference, without reduction by a turn: angles 0 and 2π do not count as full
    // here.
    return std::fabs(endAngle - startAngle) < kSameAngle;
}

AcGeVector3d EllipseShape::majorAxis() const {
    return secondAxis.length() > firstAxis.length() ? secondAxis : firstAxis;
}

AcGeVector3d EllipseShape::minorAxis() const {
    return secondAxis.length() > firstAxis.length() ? firstAxis : secondAxis;
}

int ellipseSegments(double pixelsTimesRadius, bool dragging) {
    // Catches NaN as well as infinity; tessellate answers a count of 0 with no points.
    if (!std::isfinite(pixelsTimesRadius))
        return 0;
    // Compared before the conversion, so a huge size never overflows it.
    const double segments = dragging ? 6.0 * std::pow(std::max(pixelsTimesRadius / 4.0, 6.0), 0.3)
                                     : 4.0 * std::pow(std::max(pixelsTimesRadius, 6.0), 0.6);
    // The fraction is cut off: 100 pixels give 63 segments, or 15 while dragging. Sizes below the
    // floor of 6 give 11 and 10.
    const int most = dragging ? kMostDraggedSegments : kMostSegments;
    return segments >= most ? most : static_cast<int>(segments);
}

std::vector<AcGePoint3d> tessellate(EllipseShape& ellipse, int n, double* step) {
    std::vector<AcGePoint3d> points;
    // `step` is left unwritten in this case.
    if (n <= 0)
        return points;
    // Angles that meet stand for the whole ellipse, also once the reduction
    // below has brought an end of a full turn down to its start.
    const auto sweepOf = [&](double from, double to) {
        double sweep = to - from;
        if (std::fabs(sweep) < kSameAngle)
            return kFullTurn14Places;
        return sweep < 0.0 ? sweep + kFullTurn14Places : sweep;
    };
    *step = sweepOf(ellipse.startAngle, ellipse.endAngle) / n;
    if (ellipse.startAngle > kFullTurn14Places)
        ellipse.startAngle -= kFullTurn14Places;
    if (ellipse.endAngle > kFullTurn14Places)
        ellipse.endAngle -= kFullTurn14Places;
    // Read after the reduction, so that start, sweep and the wrapped t below share one range.
    const double start = ellipse.startAngle;
    const double sweep = sweepOf(start, ellipse.endAngle);
    points.reserve(static_cast<size_t>(n) + 1);
    double t = start;
    for (int j = 0; j < n; ++j) {
        if (t > kFullTurn14Places)
            t -= kFullTurn14Places;
        // How far t has run from the start; negative once t has wrapped past the full turn. From 5
        // to 1 in 4 steps, the last t is 6.712, wrapped to 0.429, and r becomes 1.712, within the
        // sweep of 2.283.
        double r = t - start;
        if (r < 0.0)
            r += kFullTurn14Places;
        if (std::fabs(t - start) < kAtStart || (r > 0.0 && r < sweep))
            points.push_back(ellipse.pointAtAngle(t));
        t += *step;
    }
    // Added from the angle itself, so rounding in the summed steps cannot shift the end. For a
    // whole ellipse it closes the outline.
    points.push_back(ellipse.pointAtAngle(ellipse.endAngle));
    return points;
}

std::vector<AcGePoint3d> saveAsPoints(const EllipseShape& ellipse, double* step) {
    std::vector<AcGePoint3d> points;
    *step = kFullTurn14Places / kSaveAsSteps;
    const double start = ellipse.startAngle;
    // A full ellipse would otherwise have an empty range and lose its steps after the first.
    const double end = ellipse.isFull() ? start + kFullTurn14Places : ellipse.endAngle;
    double t = start;
    for (int j = 0; j < kSaveAsSteps; ++j) {
        // From 0 to 1 the steps 0, 0.314, 0.628 and 0.942 are kept, and the end point makes five.
        if (std::fabs(t - start) < kAtStart || (start < t && t < end))
            points.push_back(ellipse.pointAtAngle(t));
        t += *step;
    }
    points.push_back(ellipse.pointAtAngle(ellipse.endAngle));
    return points;
}

void moveFullEllipseGrip(int index, const AcGeVector3d& offset, EllipseShape& ellipse) {
    AcGeVector3d& a = ellipse.firstAxis;
    AcGeVector3d& b = ellipse.secondAxis;
    switch (index) {
    case 0:
    case 1: {
        // As for the circle, only the offset's part along the axis counts. The axes may change
        // places in length; majorAxis compares them on each call.
        const double k = b.dotProduct(offset) / b.dotProduct(b);
        b = index == 0 ? b + b * k : b - b * k;
        break;
    }
    case 2:
    case 3: {
        const double k = a.dotProduct(offset) / a.dotProduct(a);
        a = index == 3 ? a + a * k : a - a * k;
        // A and -A trace the same full outline, so the flip changes no shape, only where each
        // angle falls.
        if (a.y < 0.0)
            a = -a;
        break;
    }
    case 4:
        ellipse.centre += offset;
        break;
    default:
        break;
    }
}

void movePartialEllipseGrips(const AcDbIntArray& indices, const AcGeVector3d& offset,
                             EllipseShape& ellipse) {
    // Written as a negated comparison so that a NaN length returns too.
    if (!(offset.length() > kSameAngle))
        return;
    for (int i = 0; i < indices.length(); ++i) {
        // The number of indices decides the edit: with start and end together, index 0 moves the
        // centre and index 1 adds nothing, so the ellipse moves once.
        switch (indices[i]) {
        case 0:
            if (indices.length() == 1)
                ellipse.startAngle =
                    ellipse.angleAtPoint(ellipse.pointAtAngle(ellipse.startAngle) + offset);
            else if (indices.length() == 2)
                ellipse.centre += offset;
            break;
        case 1:
            if (indices.length() == 1)
                ellipse.endAngle =
                    ellipse.angleAtPoint(ellipse.pointAtAngle(ellipse.endAngle) + offset);
            break;
        case 2:
            ellipse.centre += offset;
            break;
        default:
            break;
        }
    }
}

} // namespace shape
