// Bringing an angle of any size into one turn at once.
#pragma once

#include <cmath>

/// `angle` brought into [0, turn) in one step, however many turns it holds:
/// taking a turn off at a time would not end for a typed 1e16. An angle
/// that is not finite is answered as it is.
inline double angleWithinTurn(double angle, double turn) {
    if (!std::isfinite(angle))
        return angle;
    double a = std::fmod(angle, turn);
    if (a < 0.0)
        a += turn;
    // A remainder a hair below 0 rounds up to the whole turn once added.
    return a < turn ? a : 0.0;
}
