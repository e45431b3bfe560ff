// A vector in the plane. The data layout (x, y as doubles) is fixed.
#pragma once

class AcGeVector2d {
public:
    AcGeVector2d() = default;
    AcGeVector2d(double x, double y) : x(x), y(y) {}

    double x = 0.0;
    double y = 0.0;
};
