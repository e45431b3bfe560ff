// The angle constants, and angle operations for readable text directions and
// elliptical arcs. The bend-radius annotation of a bent segment, which the
// summaries draw, is made by createArcItem in summary/SummaryArcRecord.h.
//
// Every π and 2π of the product is here, and which serves what:
// - kPi and kTwoPi, to the last bit of a double, as the host's geometry
//   answers the angle between the X axis and its reverse: every angle the
//   code works out itself, and degrees turned to radians and back;
// - kHalfTurn, kFullTurn14Places and kFullTurn, the product's rounded
//   constants, where a result near a half or full turn must fall on the same
//   side as the product's own (text turning, markers, the arc and ellipse
//   rules, angle normalising, the comparison of definitions, the summaries'
//   angles): saved drawings were made with them. The operations below use
//   these, and the turns named after them are kHalfTurn's parts;
// - the defaults written to fewer decimals, named by their places.
// No other source writes an angle as a number or takes π from elsewhere:
// scripts/check-angles fails on one.
#pragma once

#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"

#include <numbers>

class AcGeTol;

/// π to the last bit of a double.
inline constexpr double kPi = std::numbers::pi;
/// 2π to the last bit of a double.
inline constexpr double kTwoPi = 2.0 * kPi;

/// `degrees` in radians, with kPi.
constexpr double radiansFromDegrees(double degrees) {
    return degrees * kPi / 180.0;
}
/// `radians` in degrees, with kPi.
constexpr double degreesFromRadians(double radians) {
    return radians * 180.0 / kPi;
}
/// π/2 to the last bit of a double.
inline constexpr double kHalfPi = kPi / 2.0;
/// Half a degree, with kPi: how far two bend angles may differ and still be
/// one bend, and how far past square a dimension may lean and still round
/// to the nearest step.
inline constexpr double kHalfDegree = radiansFromDegrees(0.5);

/// 2π to eleven decimals, as the product writes it.
inline constexpr double kFullTurn = 6.28318530718;
/// 2π to fourteen decimals: the turn of the text turning, the markers, the
/// arc and ellipse rules and angle normalising, as saved drawings were made
/// with it.
inline constexpr double kFullTurn14Places = 6.28318530717958;
inline constexpr double kHalfTurn = 3.14159265358979;
inline constexpr double kQuarterTurn = 1.570796326794895;
inline constexpr double kThreeQuarterTurns = 4.712388980384685;
inline constexpr double kEighthTurn = 0.7853981633974475;
/// 30 degrees, a sixth of kHalfTurn.
inline constexpr double kTwelfthTurn = kHalfTurn / 6.0;
/// 30 and 330 degrees to 13 and 12 decimals: the defaults that summaries and
/// schemes start with (the stirrup opening, the spatial view), as saved
/// drawings hold them; neither is kTwelfthTurn's bits nor π's.
inline constexpr double kThirtyDegrees13Places = 0.5235987755983;
inline constexpr double kThreeHundredThirtyDegrees12Places = 5.759586531581;
/// 95 and 275 degrees: a text along a direction strictly between them,
/// counted from the direction it is read against, reads upside down.
inline constexpr double kUpsideDownFrom = 1.658062789395;
inline constexpr double kUpsideDownTo = 4.79965544298479;

/// Point and vector tolerances of 1e-6 times `scale`.
void makeTolerance(AcGeTol* tol, double scale);

/// Brings the angle into [0, 2π) in place and answers it.
double wrapAngle(double* angle);

/// Turns a text angle into [0, π), less 1e-6 at the top, in place, so that a
/// text at that angle reads from left to right; answers `angle`. An angle
/// that is not finite is left as it is.
double* normalizeTextAngle(double* angle);

/// Reverses `v` when it points more than 95 degrees, and less than 275
/// degrees, counter-clockwise from `reference` about Z: a text along it would
/// read upside down.
void flipReadingDirection(const AcGeVector3d& reference, AcGeVector3d* v);

/// The counter-clockwise turn from a to b, in (0, 2π]: equal angles are a
/// full turn apart.
double ccwAngleDifference(double a, double b);

/// The parameter of the ellipse point in the direction `angle` from the
/// centre, for an ellipse of minor to major axis `ratio` with its major axis
/// along X. Exact at the quarter turns; a flat ellipse answers the angle.
double ellipseParameter(double angle, double ratio);
