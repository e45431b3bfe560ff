// Group codes for the system's DXF records.
#pragma once

#include "host/db/AcDb.h"

/// A group code the host does not name, as the code `step` after one it
/// does (kDxfXCoord + 1 for the second point's X, say).
constexpr AcDb::DxfCode dxfCodeAfter(AcDb::DxfCode named, int step) {
    return static_cast<AcDb::DxfCode>(named + step);
}
