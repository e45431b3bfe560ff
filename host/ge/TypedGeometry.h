// What the geometry takes of the values a user types: an angle in degrees,
// and coordinates within the drawing's reach. Callers can rely on: any
// finite angle gives a finite turn, and a point within the reach keeps the
// products of two of its coordinates finite.
#pragma once

#include <cmath>
#include <numbers>

namespace ge {

/// The farthest a coordinate of the drawing's geometry may lie from the
/// origin: within it, the products of two coordinates (cross products,
/// areas, the constants of planes) stay finite, so what lies there can be
/// drawn and saved.
inline constexpr double kMostCoordinate = 1e150;

/// How a refusal says that what an answer gives lies beyond kMostCoordinate.
inline constexpr const wchar_t* kBeyondReach = L"beyond the drawing's reach, 1e150 from the origin";

/// Whether every coordinate of a point of either dimension lies within
/// kMostCoordinate of the origin.
template <class Coordinates> bool isWithinReach(const Coordinates& c) {
    const auto within = [](double v) { return std::fabs(v) <= kMostCoordinate; };
    if constexpr (requires { c.z; })
        return within(c.x) && within(c.y) && within(c.z);
    else
        return within(c.x) && within(c.y);
}

/// The radians of an angle typed in degrees, taken modulo a full turn
/// first: any finite angle turns as its remainder does, where the product
/// with π alone would leave the finite numbers for the largest.
inline double radiansOfDegrees(double degrees) {
    return std::fmod(degrees, 360.0) * std::numbers::pi / 180.0;
}

} // namespace ge
