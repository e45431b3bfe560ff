// Angle operations for readable text directions and elliptical arcs. The
// bend-radius annotation of a bent segment, which the summaries draw, is made
// by createArcItem in summary/SummaryArcRecord.h.
//
// These use the product's rounded constants for π and 2π, so that results
// near a full or half turn fall on the same side as the product's own.
#pragma once

#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"

class AcGeTol;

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
