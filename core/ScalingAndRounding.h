// Scaling of bar geometry between stored units and drawing units, and the
// rounding rules of segment lengths. The factor comes from the current unit
// settings of the base module, read once per call.
#pragma once

#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcArray.h"

#include <span>

/// Each scaling function reads the size factor f of the current unit settings
/// and scales about the world origin: by f with `toDrawing` true (stored units
/// into drawing units), by 1/f with it false. A factor of 0 or one that is not
/// finite would turn every coordinate into infinity or NaN; such a factor is
/// taken as 1 and leaves the values as they are. A bar's vertex chain scales
/// with scaleVertexArray (bar/definition/OmRcBarVertexArray.h).
///
/// The factor itself: f or 1/f, or 1 for a factor that cannot scale.
double unitScalingFactor(bool toDrawing);
void scalePointArray(AcGePoint3dArray* points, bool toDrawing);
void scalePoint(AcGePoint3d* point, bool toDrawing);
void scaleVector(AcGeVector3d* vector, bool toDrawing);
void scaleTwoValues(double* first, double* second, bool toDrawing);

/// The ways roundToStep rounds to a multiple of its step.
enum RoundingMode : int {
    kRoundUp = 1,         ///< the next multiple up
    kRoundDown = 2,       ///< the next multiple down
    kRoundNearest = 3,    ///< the nearer multiple; a tie goes down
    kRoundUpAndStep = 4,  ///< one step beyond the next multiple up
    kRoundUpLessStep = 5, ///< one step below the next multiple up
};

/// `value` rounded to a multiple of `step` as `mode` says. A step closer to 0
/// than 1e-6, and any other mode, leave the value as it is.
double roundToStep(double value, double step, int mode);
/// The nearest whole number; a value exactly halfway rounds away from zero.
double roundToInteger(double value);
/// The next whole number up, except that a value within 5e-10 of a whole
/// number is that number: a ratio of a length to its step that lies a
/// rounding error above a whole number must not count one step more.
double ceilToInteger(double value);
/// |a − b| strictly below `tolerance`.
bool isWithinTolerance(double a, double b, double tolerance);
/// The sum in index order; 0 for none.
double sumValues(std::span<const double> values);
/// The bar value that the current concrete settings select (one of four of
/// the bar settings, or 0), plus the bar settings' segment rounding step,
/// in drawing units.
double selectedBarValue();
