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

} // namespace

AcGeCircArc3d& AcGeCircArc3d::set(const AcGeLineSeg3d& first, const AcGeLineSeg3d& second,
                                  const AcGeLineSeg3d& third, double& param1, double& param2,
                                  double& param3, Adesk::Boolean& success) {
    success = Adesk::kFalse;
    const std::array<const AcGeLineSeg3d*, 3> segments = {&first, &second, &third};
    const AcGeTol& tol = AcGeContext::gTol;
    const auto span = [](const AcGeLineSeg3d* segment) {
        return segment->endPoint() - segment->startPoint();
    };
    for (const AcGeLineSeg3d* segment : segments)
        if (span(segment).length() <= tol.equalPoint())
            return *this;
    // The plane: through the first start, normal to the first two directions
    // that are not parallel.
    AcGeVector3d normal;
    for (size_t i = 0; i < 3 && normal.length() <= tol.equalVector(); ++i)
        for (size_t j = i + 1; j < 3 && normal.length() <= tol.equalVector(); ++j)
            normal = segments[i]->direction().crossProduct(segments[j]->direction());
    if (normal.length() <= tol.equalVector())
        return *this;
    normal.normalize();
    const AcGePoint3d base = first.startPoint();
    for (const AcGeLineSeg3d* segment : segments)
        for (const AcGePoint3d& point : {segment->startPoint(), segment->endPoint()})
            if (std::abs((point - base).dotProduct(normal)) > tol.equalPoint())
                return *this;
    const AcGeVector3d u = normal.perpVector().normal();
    const AcGeVector3d v = normal.crossProduct(u);
    const auto local = [&](const AcGePoint3d& point) {
        return std::array<double, 2>{(point - base).dotProduct(u), (point - base).dotProduct(v)};
    };
    std::array<PlaneLine, 3> lines;
    for (size_t i = 0; i < 3; ++i) {
        const auto start = local(segments[i]->startPoint());
        const AcGeVector3d direction = segments[i]->direction();
        const double dx = direction.dotProduct(u);
        const double dy = direction.dotProduct(v);
        const double length = std::hypot(dx, dy);
        lines[i] = {-dy / length, dx / length, (-dy * start[0] + dx * start[1]) / length};
    }
    bool found = false;
    double bestRadius = 0.0;
    AcGePoint3d bestCentre;
    std::array<double, 3> bestParams{};
    // Signs (+, s2, s3): the opposite signs give the same circles with -r.
    for (const double s2 : {1.0, -1.0})
        for (const double s3 : {1.0, -1.0}) {
            const std::array<double, 3> signs = {1.0, s2, s3};
            std::array<std::array<double, 3>, 3> m{};
            std::array<double, 3> rhs{};
            for (size_t i = 0; i < 3; ++i) {
                m[i] = {lines[i].a, lines[i].b, -signs[i]};
                rhs[i] = lines[i].c;
            }
            const auto solution = solve(m, rhs);
            if (!solution)
                continue;
            const double radius = std::abs((*solution)[2]);
            if (radius <= tol.equalPoint() || !std::isfinite(radius))
                continue;
            const AcGePoint3d centre = base + u * (*solution)[0] + v * (*solution)[1];
            std::array<double, 3> params{};
            bool within = true;
            for (size_t i = 0; i < 3 && within; ++i) {
                params[i] = segments[i]->paramOf(centre);
                const double slack = tol.equalPoint() / span(segments[i]).length();
                within = params[i] >= -slack && params[i] <= 1.0 + slack;
            }
            if (within && (!found || radius < bestRadius)) {
                found = true;
                bestRadius = radius;
                bestCentre = centre;
                bestParams = params;
            }
        }
    if (!found)
        return *this;
    set(bestCentre, normal, bestRadius);
    param1 = bestParams[0];
    param2 = bestParams[1];
    param3 = bestParams[2];
    success = Adesk::kTrue;
    return *this;
}
