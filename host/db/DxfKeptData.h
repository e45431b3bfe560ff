// What a DXF file holds that the host does not use itself (host-internal):
// the header variables it does not set, the class records, and the groups of
// the host's own tables, records, dictionaries and Xrecords that their
// classes do not read. A database keeps them from the DXF file it was read
// from, so that a save writes them back as they were; the binary container
// does not carry them.
#pragma once

#include "host/db/OwnedDxfItem.h"

#include <map>
#include <string>
#include <vector>

struct DxfHeaderVariable {
    std::string name;
    std::vector<OwnedDxfItem> items;
};

/// A group an object's class did not read, and where it stood: before the
/// object's item of that index (the handle is item 0), or after the last.
struct DxfKeptGroup {
    size_t position = 0;
    OwnedDxfItem item;
};

struct DxfKeptData {
    /// In the order of the file, without those the host sets itself.
    std::vector<DxfHeaderVariable> headerVariables;
    /// Each CLASS record's groups, in the order of the file.
    std::vector<std::vector<OwnedDxfItem>> classRecords;
    /// The groups kept of each object, by its handle, in the file's order.
    std::map<Adesk::UInt64, std::vector<DxfKeptGroup>> objectGroups;
};
