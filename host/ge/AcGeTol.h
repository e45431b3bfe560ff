// Tolerances of the geometry: one for comparing points (a distance) and one
// for comparing vectors and directions (a length for vectors, the sine of an
// angle for directions).
#pragma once

/// A pair of tolerances passed to every geometric test. A default-constructed
/// tolerance compares points to 1e-10 and vectors to 1e-12: coordinates are
/// drawing units, and 1e-12 on unit vectors keeps well above the rounding of
/// a cross product of doubles while still telling apart directions that
/// differ by a picoradian.
class AcGeTol {
public:
    constexpr AcGeTol() = default;

    constexpr double equalPoint() const { return mEqualPoint; }
    constexpr double equalVector() const { return mEqualVector; }
    constexpr void setEqualPoint(double value) { mEqualPoint = value; }
    constexpr void setEqualVector(double value) { mEqualVector = value; }

private:
    double mEqualPoint = 1e-10;
    double mEqualVector = 1e-12;
};
