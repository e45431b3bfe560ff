// Point arithmetic of the ADS utilities, on plain ads_point arrays.
#pragma once

#include "host/rx/AdsDefs.h"

/// The point `distance` from `point` in the direction `angle` (radians,
/// counter-clockwise from X) in the XY plane; Z is kept. `result` may be
/// `point` itself.
void acutPolar(const ads_point point, ads_real angle, ads_real distance, ads_point result);

/// The angle from `from` to `to` in the XY plane, counter-clockwise from X,
/// in [0, 2 pi); 0 for two points with the same X and Y.
ads_real acutAngle(const ads_point from, const ads_point to);

/// The distance between two points in space.
ads_real acutDistance(const ads_point from, const ads_point to);
