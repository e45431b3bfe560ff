// A 4x4 transform acting on column vectors. The data layout (entry[row][column],
// row-major doubles) is fixed.
#pragma once

class AcGeMatrix3d {
public:
    AcGeMatrix3d() {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                entry[i][j] = i == j ? 1.0 : 0.0;
    }

    double entry[4][4];
};
