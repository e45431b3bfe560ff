// The distance between two space curves.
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

/// Shortest distance between two straight curves (segments or lines), by the
/// clamped closed form: the free minimum is clamped to the first curve's
/// bounds, the foot on the second is clamped to its bounds, and the first is
/// found again from that foot.
double linearDistance(const AcGeLinearEnt3d& a, const AcGeLinearEnt3d& b) {
    const AcGePoint3d pa = a.evalPoint(0.0);
    const AcGePoint3d pb = b.evalPoint(0.0);
    const AcGeVector3d da = a.evalPoint(1.0) - pa;
    const AcGeVector3d db = b.evalPoint(1.0) - pb;
    double lowA = 0.0, highA = 0.0, lowB = 0.0, highB = 0.0;
    boundsOf(a, &lowA, &highA);
    boundsOf(b, &lowB, &highB);

    const double aa = da.dotProduct(da);
    const double bb = db.dotProduct(db);
    if (aa == 0.0 || bb == 0.0) {
        // A curve without length is a point.
        if (aa == 0.0)
            return b.distanceTo(pa);
        return a.distanceTo(pb);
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
        if (std::isfinite(lowA) || std::isfinite(highA))
            s = std::isfinite(lowA) ? lowA : highA;
        else if (std::isfinite(lowB) || std::isfinite(highB))
            return a.distanceTo(b.evalPoint(std::isfinite(lowB) ? lowB : highB));
    }
    s = std::clamp(s, lowA, highA);
    double t = std::clamp((ab * s + br) / bb, lowB, highB);
    s = std::clamp((ab * t - ar) / aa, lowA, highA);
    const double direct = a.evalPoint(s).distanceTo(b.evalPoint(t));
    // The parallel case may still be nearer at an end of the other curve.
    double best = direct;
    for (double end : {lowB, highB})
        if (std::isfinite(end))
            best = std::min(best, a.distanceTo(b.evalPoint(end)));
    for (double end : {lowA, highA})
        if (std::isfinite(end))
            best = std::min(best, b.distanceTo(a.evalPoint(end)));
    return best;
}

/// Shortest distance from the points of `sampled` (bounded) to `other`.
double sampledDistance(const AcGeCurve3d& sampled, const AcGeCurve3d& other, const AcGeTol& tol) {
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
    double best = *std::min_element(values.begin(), values.end());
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
        best = std::min({best, f1, f2});
    }
    return best;
}

bool isBounded(const AcGeCurve3d& curve) {
    AcGeInterval interval;
    curve.getInterval(interval);
    return interval.isBounded();
}

} // namespace

double AcGeCurve3d::distanceTo(const AcGeCurve3d& curve, const AcGeTol& tol) const {
    const auto* thisLine = dynamic_cast<const AcGeLinearEnt3d*>(this);
    const auto* otherLine = dynamic_cast<const AcGeLinearEnt3d*>(&curve);
    if (thisLine != nullptr && otherLine != nullptr)
        return linearDistance(*thisLine, *otherLine);
    if (isBounded(*this))
        return sampledDistance(*this, curve, tol);
    return sampledDistance(curve, *this, tol);
}
