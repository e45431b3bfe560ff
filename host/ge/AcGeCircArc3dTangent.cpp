// The circle tangent to three line segments. Each circle tangent to three
// lines has its centre at a signed distance r from every line; the signs
// pick one of up to four circles, found by solving for the centre and r.
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeContext.h"
#include "host/ge/AcGeLineSeg3d.h"

#include <array>
#include <cmath>
#include <optional>

namespace {

/// One line in the plane's coordinates: unit normal (a, b) and c with
/// a x + b y = c.
struct PlaneLine {
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
};

/// The 3 x 3 determinant of the rows.
double determinant(const std::array<std::array<double, 3>, 3>& m) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

/// Solves m x = rhs by Cramer's rule; nothing when m is singular.
std::optional<std::array<double, 3>> solve(const std::array<std::array<double, 3>, 3>& m,
                                           const std::array<double, 3>& rhs) {
    const double d = determinant(m);
    if (std::abs(d) <= 1e-12)
        return std::nullopt;
    std::array<double, 3> x{};
    for (int column = 0; column < 3; ++column) {
        auto replaced = m;
        for (int row = 0; row < 3; ++row)
            replaced[static_cast<size_t>(row)][static_cast<size_t>(column)] =
                rhs[static_cast<size_t>(row)];
        x[static_cast<size_t>(column)] = determinant(replaced) / d;
    }
    return x;
}

using Segments = std::array<const AcGeLineSeg3d*, 3>;

AcGeVector3d spanOf(const AcGeLineSeg3d* segment) {
    return segment->endPoint() - segment->startPoint();
}

/// The unit normal of the plane all three segments lie in, through the
/// first start and normal to the first two directions that are not
/// parallel; nothing for a segment of no length, three parallel segments
/// or a point off that plane.
std::optional<AcGeVector3d> commonPlaneNormal(const Segments& segments, const AcGeTol& tol) {
    for (const AcGeLineSeg3d* segment : segments)
        if (spanOf(segment).length() <= tol.equalPoint())
            return std::nullopt;
    AcGeVector3d normal;
    for (size_t i = 0; i < 3 && normal.length() <= tol.equalVector(); ++i)
        for (size_t j = i + 1; j < 3 && normal.length() <= tol.equalVector(); ++j)
            normal = segments[i]->direction().crossProduct(segments[j]->direction());
    if (normal.length() <= tol.equalVector())
        return std::nullopt;
    normal.normalize();
    const AcGePoint3d base = segments[0]->startPoint();
    for (const AcGeLineSeg3d* segment : segments)
        for (const AcGePoint3d& point : {segment->startPoint(), segment->endPoint()})
            if (std::abs((point - base).dotProduct(normal)) > tol.equalPoint())
                return std::nullopt;
    return normal;
}

/// The plane's frame: the origin `base` and the axes `u` and `v`.
struct PlaneFrame {
    AcGePoint3d base;
    AcGeVector3d u;
    AcGeVector3d v;

    std::array<double, 2> local(const AcGePoint3d& point) const {
        return {(point - base).dotProduct(u), (point - base).dotProduct(v)};
    }
};

/// Each segment's line in the plane's coordinates.
std::array<PlaneLine, 3> planeLines(const Segments& segments, const PlaneFrame& frame) {
    std::array<PlaneLine, 3> lines;
    for (size_t i = 0; i < 3; ++i) {
        const auto start = frame.local(segments[i]->startPoint());
        const AcGeVector3d direction = segments[i]->direction();
        const double dx = direction.dotProduct(frame.u);
        const double dy = direction.dotProduct(frame.v);
        const double length = std::hypot(dx, dy);
        lines[i] = {-dy / length, dx / length, (-dy * start[0] + dx * start[1]) / length};
    }
    return lines;
}

/// A circle tangent to the three lines and the parameters of its centre on
/// the segments.
struct TangentCircle {
    double radius = 0.0;
    AcGePoint3d centre;
    std::array<double, 3> params{};
};

/// The circle the signs (1, s2, s3) pick, when its centre lies within
/// every segment (to the tolerance) and its radius is above it.
std::optional<TangentCircle> tangentCircle(const Segments& segments,
                                           const std::array<PlaneLine, 3>& lines,
                                           const PlaneFrame& frame, double s2, double s3,
                                           const AcGeTol& tol) {
    const std::array<double, 3> signs = {1.0, s2, s3};
    std::array<std::array<double, 3>, 3> m{};
    std::array<double, 3> rhs{};
    for (size_t i = 0; i < 3; ++i) {
        m[i] = {lines[i].a, lines[i].b, -signs[i]};
        rhs[i] = lines[i].c;
    }
    const auto solution = solve(m, rhs);
    if (!solution)
        return std::nullopt;
    TangentCircle circle;
    circle.radius = std::abs((*solution)[2]);
    if (circle.radius <= tol.equalPoint() || !std::isfinite(circle.radius))
        return std::nullopt;
    circle.centre = frame.base + frame.u * (*solution)[0] + frame.v * (*solution)[1];
    for (size_t i = 0; i < 3; ++i) {
        circle.params[i] = segments[i]->paramOf(circle.centre);
        const double slack = tol.equalPoint() / spanOf(segments[i]).length();
        if (!(circle.params[i] >= -slack && circle.params[i] <= 1.0 + slack))
            return std::nullopt;
    }
    return circle;
}

} // namespace

AcGeCircArc3d& AcGeCircArc3d::set(const AcGeLineSeg3d& first, const AcGeLineSeg3d& second,
                                  const AcGeLineSeg3d& third, double& param1, double& param2,
                                  double& param3, Adesk::Boolean& success) {
    success = Adesk::kFalse;
    const Segments segments = {&first, &second, &third};
    const AcGeTol& tol = AcGeContext::gTol;
    const std::optional<AcGeVector3d> normal = commonPlaneNormal(segments, tol);
    if (!normal)
        return *this;
    const AcGeVector3d u = normal->perpVector().normal();
    const PlaneFrame frame{first.startPoint(), u, normal->crossProduct(u)};
    const std::array<PlaneLine, 3> lines = planeLines(segments, frame);
    // Signs (+, s2, s3): the opposite signs give the same circles with -r.
    std::optional<TangentCircle> best;
    for (const double s2 : {1.0, -1.0})
        for (const double s3 : {1.0, -1.0})
            if (const auto circle = tangentCircle(segments, lines, frame, s2, s3, tol);
                circle && (!best || circle->radius < best->radius))
                best = circle;
    if (!best)
        return *this;
    set(best->centre, *normal, best->radius);
    param1 = best->params[0];
    param2 = best->params[1];
    param3 = best->params[2];
    success = Adesk::kTrue;
    return *this;
}
