// What a DXF file holds that the host does not use itself (host-internal):
// the header variables it does not set, the class records, and the groups of
// the host's own tables, records, dictionaries and Xrecords that their
// classes do not read. A database keeps them from the DXF file it was read
// from, so that a save writes them back as they were, in either form: the
// binary container carries them (dwgOutKeptDxf, dwgInKeptDxf), the class
// records too, since a drawing may have no object of a class its file
// names.
#pragma once

#include "host/db/OwnedDxfItem.h"
#include "host/rx/AcadErrorStatus.h"

#include <map>
#include <string>
#include <vector>

struct DxfHeaderVariable {
    std::string name;
    std::vector<OwnedDxfItem> items;
};

/// A group an object's class did not read, and where a save writes it:
/// before the item of that index among those the object writes (the handle
/// is item 0), or after the last. The reader places it after the written
/// item that matches the last item read before it.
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
    /// The code page the file named when it is not the host's own, so that
    /// a save writes its texts and $DWGCODEPAGE in it again; 0 for none.
    Adesk::UInt32 codePage = 0;

    /// Whether the container has nothing of it to carry.
    bool emptyForContainer() const {
        return headerVariables.empty() && objectGroups.empty() && codePage == 0 &&
               classRecords.empty();
    }
};

/// The kept data in a binary stream: the code page (UInt32); the header
/// variables (UInt32 count; each its name as a text and its run of items);
/// the objects' groups (UInt32 count; each the object's handle, then a run of the groups'
/// positions as UInt32 and a run of their items); `withClassRecords`, the
/// class records (UInt32 count; each a run of items).
void dwgOutKeptDxf(AcDbDwgFiler* filer, const DxfKeptData& kept, bool withClassRecords);
/// Reads what dwgOutKeptDxf wrote, the class records only `withClassRecords`
/// (a stream of the format before them has none), taking entries as long as
/// the stream holds them. A variable name that is no DXF variable name, or
/// one that the host writes itself, an object's positions that do not
/// match its items or do not rise, and a class record without its DXF name
/// (group 1) or with a record start (group 0), are damage: eInvalidDxfCode.
/// Otherwise the filer's status.
Acad::ErrorStatus dwgInKeptDxf(AcDbDwgFiler* filer, DxfKeptData& kept, bool withClassRecords);
