// Scaling by the size factor of the current unit settings, and rounding.
#include "core/ScalingAndRounding.h"

#include "core/ProductSettings.h"
#include "core/UnitsAndInputs.h"
#include "core/VxDataConcrete.h"
#include "host/ge/AcGeMatrix3d.h"

#include <cmath>

namespace {

// Applies the unit settings' size factor to points, vectors and plain values, and rounds lengths
// to steps or whole numbers. The scaling functions share unitScalingFactor, which reads the
// settings anew at each call. The rounding functions keep no state and work on the value in
// whatever unit it comes.
constexpr double kSmallestStep = 1e-6;

} // namespace

double unitScalingFactor(bool toDrawing) {
    UnitsAndInputs units(nullptr);
    const double f = units.sizeFactor();
    if (f == 0.0 || !std::isfinite(f))
        return 1.0;
    return toDrawing ? f : 1.0 / f;
}

void scalePointArray(AcGePoint3dArray* points, bool toDrawing) {
    // Built once before the loop, so every point gets the same factor and the settings are read
    // once.
    const AcGeMatrix3d scaling = AcGeMatrix3d::scaling(unitScalingFactor(toDrawing));
    for (AcGePoint3d& point : *points)
        point.transformBy(scaling);
}

void scalePoint(AcGePoint3d* point, bool toDrawing) {
    point->transformBy(AcGeMatrix3d::scaling(unitScalingFactor(toDrawing)));
}

void scaleVector(AcGeVector3d* vector, bool toDrawing) {
    vector->transformBy(AcGeMatrix3d::scaling(unitScalingFactor(toDrawing)));
}

void scaleTwoValues(double* first, double* second, bool toDrawing) {
    const double factor = unitScalingFactor(toDrawing);
    *first *= factor;
    *second *= factor;
}

double roundToStep(double value, double step, int mode) {
    if (isWithinTolerance(step, 0.0, kSmallestStep))
        return value;
    const double q = value / step;
    switch (mode) {
    case kRoundUp:
        return std::ceil(q) * step;
    case kRoundDown:
        return std::floor(q) * step;
    case kRoundNearest: {
        const double lower = std::floor(q) * step;
        const double upper = std::ceil(q) * step;
        // With value 7.5 and step 5 both distances are 2.5, so the strict comparison picks 5.
        return value - lower > upper - value ? upper : lower;
    }
    case kRoundUpAndStep:
        // Value 12 with step 5 gives ceil(3.4) * 5 = 20, where kRoundUp gives 15.
        return std::ceil((value + step) / step) * step;
    case kRoundUpLessStep:
        // Value 12 with step 5 gives ceil(1.4) * 5 = 10.
        return std::ceil((value - step) / step) * step;
    default:
        return value;
    }
}

double roundToInteger(double value) {
    return std::round(value);
}

double ceilToInteger(double value) {
    const double whole = std::round(value);
    // 3.0000000001 gives 3, while 3.001 goes on to ceil and gives 4.
    if (std::fabs(value - whole) < 5e-10)
        return whole;
    return std::ceil(value);
}

bool isWithinTolerance(double a, double b, double tolerance) {
    // The comparison is strict, so a tolerance of 0 rejects even equal values.
    return std::fabs(a - b) < tolerance;
}

double sumValues(std::span<const double> values) {
    double sum = 0.0;
    for (double value : values)
        sum += value;
    return sum;
}

double selectedBarValue() {
    VxDataConcrete concrete;
    loadConcreteSettings(&concrete);
    const VxDataBar& bar = concrete.bar;
    const int selector = concrete.barValueSelector;
    // The selector is range-checked before it picks the index into the bar's values.
    const double selected =
        selector >= 0 && selector < 4 ? bar.values[VxDataBar::kSelectableValues[selector]] : 0.0;
    UnitsAndInputs units(nullptr);
    // The step is added before scaling, so both terms must be in stored units.
    return (selected + bar.segmentStep) * units.sizeFactor();
}
