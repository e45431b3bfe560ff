// What a DXF file holds outside its objects that the host does not use
// itself (host-internal): the header variables it does not set and the class
// records. A database keeps them from the DXF file it was read from, so that
// a save writes them back as they were; the binary container does not carry
// them.
#pragma once

#include "host/db/OwnedDxfItem.h"

#include <string>
#include <vector>

struct DxfHeaderVariable {
    std::string name;
    std::vector<OwnedDxfItem> items;
};

struct DxfKeptData {
    /// In the order of the file, without those the host sets itself.
    std::vector<DxfHeaderVariable> headerVariables;
    /// Each CLASS record's groups, in the order of the file.
    std::vector<std::vector<OwnedDxfItem>> classRecords;
};
