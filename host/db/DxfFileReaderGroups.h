// What the DXF reader's files share: the group codes more than one of them
// names, and the small readings of a group's text and code.
#pragma once

#include "host/db/AcDb.h"
#include "host/db/DxfFileText.h"
#include "host/rx/Adesk.h"

#include <string>
#include <string_view>

namespace dxfreader {

inline constexpr int kGroupName = 0;
inline constexpr int kGroupSectionName = 2;
inline constexpr int kGroupMostCode = 1071;

inline std::string_view trimmed(std::string_view text) {
    return dxf::trimmed(text);
}

inline std::wstring widened(std::string_view text) {
    return std::wstring(text.begin(), text.end());
}

inline bool inRange(Adesk::Int64 value, Adesk::Int64 low, Adesk::Int64 high) {
    return value >= low && value <= high;
}

/// The type of a group code, kDwgNotRecognized for a code no file holds.
AcDb::DwgDataType typeOfCode(Adesk::Int64 code);

} // namespace dxfreader
