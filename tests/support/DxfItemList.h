// The items of an in-memory DXF stream as plain values, so a test can compare
// what was written with what it expects.
#pragma once

#include "host/db/DxfMemoryFiler.h"

#include <cstdint>
#include <string>
#include <vector>

namespace omrc::test {

/// One group: its code and, by the code's type, its text, integer or the
/// length of its binary chunk.
struct DxfItem {
    int code = 0;
    std::wstring text;
    std::int64_t number = 0;

    friend bool operator==(const DxfItem&, const DxfItem&) = default;
};

/// Every item from the start of `filer`, leaving it rewound.
std::vector<DxfItem> listItems(DxfMemoryFiler& filer);

/// The codes alone.
std::vector<int> listCodes(DxfMemoryFiler& filer);

} // namespace omrc::test
