// The distance between two space curves, and the places where they come
// nearest.
//
// Two straight curves have a closed form. Any other pair is solved on the
// bounded curve: the distance from its points to the other curve is sampled
// along its parameter and each local minimum of the samples is narrowed by a
// golden-section search, since the curves here (lines and circular arcs)
// leave at most a few such minima and each one is smooth or a plain crossing.
#include "host/ge/AcGeCurve3d.h"

#include "host/ge/AcGeLinearEnt3d.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr int kSamples = 64;
constexpr int kNarrowingSteps = 90;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

/// The parameter range of `curve`, infinite on an unbounded side.
void boundsOf(const AcGeCurve3d& curve, double* low, double* high) {
    AcGeInterval interval;
    curve.getInterval(interval);
    *low = interval.isBoundedBelow() ? interval.lowerBound() : -kInfinity;
    *high = interval.isBoundedAbove() ? interval.upperBound() : kInfinity;
}

/// The nearest places of two curves: their distance and a point on each.
struct Nearest {
    double distance = kInfinity;
    AcGePoint3d onFirst;
    AcGePoint3d onSecond;
};

/// Keeps the pair when it is strictly nearer than the best so far.
void keepNearer(Nearest* best, const AcGePoint3d& onFirst, const AcGePoint3d& onSecond) {
    const double distance = onFirst.distanceTo(onSecond);
    if (distance < best->distance)
        *best = {distance, onFirst, onSecond};
}

/// Nearest places of two straight curves (segments or lines), by the
/// clamped closed form: the free minimum is clamped to the first curve's
/// bounds, the foot on the second is clamped to its bounds, and the first is
/// found again from that foot.
Nearest linearNearest(const AcGeLinearEnt3d& a, const AcGeLinearEnt3d& b) {
    const AcGePoint3d pa = a.evalPoint(0.0);
    const AcGePoint3d pb = b.evalPoint(0.0);
    const AcGeVector3d da = a.evalPoint(1.0) - pa;
    const AcGeVector3d db = b.evalPoint(1.0) - pb;
    double lowA = 0.0, highA = 0.0, lowB = 0.0, highB = 0.0;
    boundsOf(a, &lowA, &highA);
    boundsOf(b, &lowB, &highB);

    Nearest best;
    const double aa = da.dotProduct(da);
    const double bb = db.dotProduct(db);
    if (aa == 0.0 || bb == 0.0) {
        // A curve without length is a point.
        if (aa == 0.0)
            keepNearer(&best, pa, b.closestPointTo(pa));
        else
            keepNearer(&best, a.closestPointTo(pb), pb);
        return best;
    }
    const AcGeVector3d r = pa - pb;
    const double ab = da.dotProduct(db);
    const double ar = da.dotProduct(r);
    const double br = db.dotProduct(r);
    const double denominator = aa * bb - ab * ab;

    double s = 0.0;
    if (denominator > aa * bb * 1e-24) {
        s = (ab * br - ar * bb) / denominator;
    } else {
        // Parallel: every point gives the same distance along the overlap,
        // so a bounded end of one of them (or any point) decides.
        if (std::isfinite(lowA) || std::isfinite(highA)) {
            s = std::isfinite(lowA) ? lowA : highA;
        } else if (std::isfinite(lowB) || std::isfinite(highB)) {
            const AcGePoint3d end = b.evalPoint(std::isfinite(lowB) ? lowB : highB);
            keepNearer(&best, a.closestPointTo(end), end);
            return best;
        }
    }
    s = std::clamp(s, lowA, highA);
    double t = std::clamp((ab * s + br) / bb, lowB, highB);
    s = std::clamp((ab * t - ar) / aa, lowA, highA);
    keepNearer(&best, a.evalPoint(s), b.evalPoint(t));
    // The parallel case may still be nearer at an end of the other curve.
    for (double end : {lowB, highB})
        if (std::isfinite(end)) {
            const AcGePoint3d onB = b.evalPoint(end);
            keepNearer(&best, a.closestPointTo(onB), onB);
        }
    for (double end : {lowA, highA})
        if (std::isfinite(end)) {
            const AcGePoint3d onA = a.evalPoint(end);
            keepNearer(&best, onA, b.closestPointTo(onA));
        }
    return best;
}

/// Nearest places of `sampled` (bounded) and `other`, first on `sampled`.
Nearest sampledNearest(const AcGeCurve3d& sampled, const AcGeCurve3d& other, const AcGeTol& tol) {
    double low = 0.0, high = 0.0;
    boundsOf(sampled, &low, &high);
    const auto distanceAt = [&](double param) {
        return other.distanceTo(sampled.evalPoint(param), tol);
    };
    std::vector<double> params(kSamples + 1);
    std::vector<double> values(kSamples + 1);
    for (int i = 0; i <= kSamples; ++i) {
        params[i] = low + (high - low) * i / kSamples;
        values[i] = distanceAt(params[i]);
    }
    const auto first = std::min_element(values.begin(), values.end());
    double bestValue = *first;
    double bestParam = params[static_cast<size_t>(first - values.begin())];
    const auto keep = [&](double param, double value) {
        if (value < bestValue) {
            bestValue = value;
            bestParam = param;
        }
    };
    const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
    for (int i = 0; i <= kSamples; ++i) {
        const bool lowest =
            (i == 0 || values[i] <= values[i - 1]) && (i == kSamples || values[i] <= values[i + 1]);
        if (!lowest)
            continue;
        double left = params[std::max(i - 1, 0)];
        double right = params[std::min(i + 1, kSamples)];
        double x1 = right - ratio * (right - left);
        double x2 = left + ratio * (right - left);
        double f1 = distanceAt(x1);
        double f2 = distanceAt(x2);
        for (int step = 0; step < kNarrowingSteps; ++step) {
            if (f1 <= f2) {
                right = x2;
                x2 = x1;
                f2 = f1;
                x1 = right - ratio * (right - left);
                f1 = distanceAt(x1);
            } else {
                left = x1;
                x1 = x2;
                f1 = f2;
                x2 = left + ratio * (right - left);
                f2 = distanceAt(x2);
            }
        }
        keep(x1, f1);
        keep(x2, f2);
    }
    Nearest best;
    const AcGePoint3d onSampled = sampled.evalPoint(bestParam);
    best.distance = bestValue;
    best.onFirst = onSampled;
    best.onSecond = other.closestPointTo(onSampled, tol);
    return best;
}

bool isBounded(const AcGeCurve3d& curve) {
    AcGeInterval interval;
    curve.getInterval(interval);
    return interval.isBounded();
}

/// Nearest places of `first` and `second`, in that order.
Nearest nearestPlaces(const AcGeCurve3d& first, const AcGeCurve3d& second, const AcGeTol& tol) {
    const auto* firstLine = dynamic_cast<const AcGeLinearEnt3d*>(&first);
    const auto* secondLine = dynamic_cast<const AcGeLinearEnt3d*>(&second);
    if (firstLine != nullptr && secondLine != nullptr)
        return linearNearest(*firstLine, *secondLine);
    if (isBounded(first))
        return sampledNearest(first, second, tol);
    Nearest swapped = sampledNearest(second, first, tol);
    std::swap(swapped.onFirst, swapped.onSecond);
    return swapped;
}

} // namespace

double AcGeCurve3d::distanceTo(const AcGeCurve3d& curve, const AcGeTol& tol) const {
    return nearestPlaces(*this, curve, tol).distance;
}

AcGePoint3d AcGeCurve3d::closestPointTo(const AcGeCurve3d& curve, AcGePoint3d& pntOnOtherCrv,
                                        const AcGeTol& tol) const {
    const Nearest nearest = nearestPlaces(*this, curve, tol);
    pntOnOtherCrv = nearest.onSecond;
    return nearest.onFirst;
}
