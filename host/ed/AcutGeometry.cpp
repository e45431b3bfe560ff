// Point arithmetic of the ADS utilities.
#include "host/ed/AcutGeometry.h"

#include <cmath>
#include <numbers>

void acutPolar(const ads_point point, ads_real angle, ads_real distance, ads_point result) {
    const ads_real x = point[0] + distance * std::cos(angle);
    const ads_real y = point[1] + distance * std::sin(angle);
    // Z is copied because the move stays in the XY plane.
    result[2] = point[2];
    result[0] = x;
    result[1] = y;
}

ads_real acutAngle(const ads_point from, const ads_point to) {
    const ads_real angle = std::atan2(to[1] - from[1], to[0] - from[0]);
    // atan2 answers from -pi to pi, so a negative angle gains a full turn: straight down gives
    // -pi/2, returned as 3 pi/2.
    return angle < 0.0 ? angle + 2.0 * std::numbers::pi : angle;
}

ads_real acutDistance(const ads_point from, const ads_point to) {
    // Z counts here, unlike in acutAngle.
    return std::hypot(to[0] - from[0], to[1] - from[1], to[2] - from[2]);
}
