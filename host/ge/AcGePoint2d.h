// A point in the plane. The geometry helper grows this header with the host's
// operations; the data layout (x, y as doubles) is fixed.
#pragma once

class AcGePoint2d {
public:
    AcGePoint2d() = default;
    AcGePoint2d(double x, double y) : x(x), y(y) {}

    double x = 0.0;
    double y = 0.0;
};
