// Comparisons of bar ends, used when shapes are matched against filed items.
#include "bar/definition/OmRcBarEnd.h"

#include "host/ge/AcGeTol.h"

#include <cmath>

namespace {

// Decides whether two bar ends match, at several degrees of strictness. Two plain ends match
// whatever their other fields hold; hooks must agree in type, bend factor and angle, and then in
// length, direction or both, depending on the comparison. Numbers are compared within a tiny
// absolute tolerance, directions within a wider one.
constexpr double kValueTolerance = 1e-10;

AcGeTol directionTolerance() {
    AcGeTol tol;
    tol.setEqualVector(0.001);
    return tol;
}

bool isSameValue(double a, double b) {
    return std::fabs(a - b) < kValueTolerance;
}

bool isGivenAndEqual(double a, double b) {
    // A value of 0 or below means not given and matches nothing, so two hooks without any length
    // are not equal.
    return a > 0.0 && b > 0.0 && isSameValue(a, b);
}

} // namespace

OmRcBarEnd::OmRcBarEnd(const AcGeVector3d& direction, Adesk::Int32 type, double hookFactor,
                       double angle, double length, double lengthInDiameters)
    : type(type), hookFactor(hookFactor), angle(angle), direction(direction), length(length),
      lengthInDiameters(lengthInDiameters), requestedLength(length),
      requestedLengthInDiameters(lengthInDiameters) {}

bool OmRcBarEnd::isEqual(const OmRcBarEnd& other) const {
    // Testing this end alone for plainness is enough, since the first condition has already failed
    // if only one end is plain.
    return isEqualExceptDirection(other) &&
           (isPlain() || direction.isCodirectionalTo(other.direction, directionTolerance()));
}

bool OmRcBarEnd::isEqualParallel(const OmRcBarEnd& other) const {
    if (isPlain() && other.isPlain())
        return true;
    return type == other.type && isSameValue(hookFactor, other.hookFactor) &&
           isSameValue(angle, other.angle) &&
           direction.isParallelTo(other.direction, directionTolerance());
}

bool OmRcBarEnd::isEqualExceptDirection(const OmRcBarEnd& other) const {
    if (isPlain() && other.isPlain())
        return true;
    return type == other.type && isSameValue(hookFactor, other.hookFactor) &&
           isSameValue(angle, other.angle) && isEqualLength(other);
}

bool OmRcBarEnd::isEqualLength(const OmRcBarEnd& other) const {
    // One matching pair suffices: equal lengths match even where the lengths in diameters differ.
    return isGivenAndEqual(length, other.length) ||
           isGivenAndEqual(lengthInDiameters, other.lengthInDiameters);
}
