// The records the DXF writer makes for a file alone (host-internal): the
// groups of each after its handle and owner, as the writer makes them and as
// the reader knows them again. The reader leaves a record out only when it
// is what the writer would have made, so that another program's record of
// the same kind keeps whatever it holds.
#pragma once

#include "host/db/AcDbHandle.h"
#include "host/db/OwnedDxfItem.h"

#include <string_view>
#include <vector>

class AcDbDatabase;

namespace dxfmade {

/// A table the host does not keep (VIEW, UCS, DIMSTYLE, and APPID for a
/// drawing that registered no application), with its name and entry count.
std::vector<OwnedDxfItem> table(std::wstring_view kind, Adesk::Int64 entries);
/// A registered application the drawing's extended data names.
std::vector<OwnedDxfItem> application(std::wstring_view name);
/// The BLOCK and ENDBLK records around a block's entities.
std::vector<OwnedDxfItem> blockBegin(std::wstring_view name);
std::vector<OwnedDxfItem> blockEnd();
/// The ACAD_GROUP and ACAD_LAYOUT dictionaries, before their entries.
std::vector<OwnedDxfItem> dictionary();
/// An entry of a dictionary: its key and the object it names.
std::vector<OwnedDxfItem> entry(std::wstring_view key, AcDbHandle object);
/// The layout `name` of the block `block`, at `tab` in the tab order.
std::vector<OwnedDxfItem> layout(std::wstring_view name, AcDbHandle block, Adesk::Int64 tab);

/// Whether two runs of items hold the same groups with the same values.
bool sameItems(const std::vector<OwnedDxfItem>& a, const std::vector<OwnedDxfItem>& b);
/// Whether the drawing's object of `handle` is a kept record of a kind the
/// writer makes: once saved, it may hold just what the writer makes (a
/// marker spelt with NULs is saved without them), and a reader would then
/// take it for one of the made records were they to follow it without a gap.
bool couldBeTakenAsMade(const AcDbDatabase& db, AcDbHandle handle);

} // namespace dxfmade
