// A point in space. The data layout (x, y, z as doubles) is fixed.
#pragma once

class AcGePoint3d {
public:
    AcGePoint3d() = default;
    AcGePoint3d(double x, double y, double z) : x(x), y(y), z(z) {}

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};
