// A vector in space. The data layout (x, y, z as doubles) is fixed.
#pragma once

class AcGeVector3d {
public:
    AcGeVector3d() = default;
    AcGeVector3d(double x, double y, double z) : x(x), y(y), z(z) {}

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};
