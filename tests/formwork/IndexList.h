// Grip and stretch index lists written as braces in tests.
#pragma once

#include "host/rx/AcArray.h"

#include <initializer_list>

namespace omrc::test {

inline AcDbIntArray indexList(std::initializer_list<int> indices) {
    AcDbIntArray list;
    for (int index : indices)
        list.append(index);
    return list;
}

} // namespace omrc::test
