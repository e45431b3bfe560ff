// Small helpers of the shared entities' tests.
#pragma once

#include "host/rx/AcArray.h"

#include <vector>

namespace omrc::test {

/// The grip or stretch indices as the host's index list.
inline AcDbIntArray indicesOf(const std::vector<int>& indices) {
    AcDbIntArray array;
    for (int index : indices)
        array.append(index);
    return array;
}

} // namespace omrc::test
