// Text angles and ellipse parameters.
#include "core/AngleUtilities.h"

#include "host/ge/AcGeTol.h"

#include <cmath>
#include <initializer_list>

namespace {

constexpr double kAngleSnap = 1e-6;
/// Beyond this many turns the angle is reduced with fmod before the
/// turn-by-turn walk, which would otherwise take too long or never end.
constexpr double kWalkLimit = 1024.0 * kFullTurn;

bool isNear(double a, double b) {
    return std::fabs(a - b) < kAngleSnap;
}

} // namespace

void makeTolerance(AcGeTol* tol, double scale) {
    tol->setEqualPoint(1e-6 * scale);
    tol->setEqualVector(1e-6 * scale);
}

double wrapAngle(double* angle) {
    *angle = std::fmod(*angle, kFullTurn);
    if (*angle < 0.0)
        *angle += kFullTurn;
    return *angle;
}

double* normalizeTextAngle(double* angle) {
    double a = *angle;
    if (!std::isfinite(a))
        return angle;
    if (std::fabs(a) > kWalkLimit)
        a = std::fmod(a, kFullTurn);
    while (a < 0.0)
        a += kFullTurn;
    while (a > kFullTurn)
        a -= kFullTurn;
    if (a > kFullTurn - 1e-6)
        a = 0.0;
    // The turn taken off is 1e-6 short of π, so a reversed text sits 1e-6
    // past the opposite direction; texts placed by older releases expect it.
    if (a >= kHalfTurn)
        a -= kHalfTurn - 1e-6;
    *angle = a;
    return angle;
}

void flipReadingDirection(const AcGeVector3d& reference, AcGeVector3d* v) {
    const double turn = reference.angleTo(*v, AcGeVector3d::kZAxis);
    if (turn > kUpsideDownFrom && turn < kUpsideDownTo)
        v->negate();
}

double ccwAngleDifference(double a, double b) {
    const double difference = b - a;
    return difference <= 0.0 ? difference + kFullTurn : difference;
}

double ellipseParameter(double angle, double ratio) {
    const double a = wrapAngle(&angle);
    for (double exact : {0.0, kQuarterTurn, kHalfTurn, kThreeQuarterTurns, kFullTurn})
        if (isNear(a, exact))
            return exact;
    if (ratio < 1e-6)
        return a;
    double t = std::atan(std::tan(a) / ratio);
    if (a > kQuarterTurn)
        t += kHalfTurn;
    if (a > kThreeQuarterTurns)
        t += kHalfTurn;
    return t;
}
