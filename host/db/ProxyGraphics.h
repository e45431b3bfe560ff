// The proxy graphics of an entity (host-internal): what the entity draws for
// a save, in the format's graphics stream, so that a program without the
// entity's class still shows it. Both drawing files carry it for every
// entity of a class the format does not name; the readers pass over it, as
// each save draws it anew, but for a proxy, which keeps what it was read with.
//
// The stream: its length and its command count (UInt32 each), then per
// command its length (header included) and kind (UInt32 each) and its data,
// little-endian: points and vectors as three doubles, in world
// coordinates. The entity's drawing gives circles, arcs (by centre, radius,
// normal, start vector and sweep, whichever form it drew), polylines,
// polygons, meshes, shells, texts (the plain form, or the Unicode form for a
// text with characters beyond ASCII), construction lines and rays; a
// polyline with bulges gives its thin straight runs as polylines, its thin
// arcs as arcs, and each segment with a width, and each joint of two
// such, as a filled polygon, as the host shows it. Colour, layer, linetype,
// linetype scale, lineweight and fill commands precede a primitive whose
// traits differ from the one before; a reader starts from the linetype
// "ByLayer" and the scale 1.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/rx/Adesk.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

class DxfBuiltInClasses;

class AcDbDatabase;
class AcDbEntity;

namespace proxygraphics {

/// The index by which the stream names a layer or a linetype: its place in
/// its table of the drawing, as a DXF file lists them (erased records left
/// out). Copies share one index.
class TableIndex {
public:
    /// An index of no records.
    TableIndex();
    explicit TableIndex(const AcDbDatabase& db);
    /// The place of a layer or linetype record; nullopt for one the file
    /// does not list.
    std::optional<Adesk::UInt32> placeOf(AcDbObjectId record) const;
    /// The place of the linetype "ByLayer", which a reader starts from.
    std::optional<Adesk::UInt32> byLayerLinetype() const { return byLayer; }

private:
    std::shared_ptr<const std::map<AcDbObjectId, Adesk::UInt32>> places;
    std::optional<Adesk::UInt32> byLayer;
};

/// The drawing file a stream is made for.
enum class Form { container, dxf };

/// The proxy graphics of `entity`, which must be readable, drawn by a copy
/// of what the file of `form` holds of it (through that form's file filer;
/// the entity itself is left as it is): the copy's saveAs with a world draw
/// for proxy graphics; when that draws nothing, its drawing in a plan view,
/// as a picture shows it; into `graphics`, whose room a save reuses from
/// entity to entity. Empty when the entity draws nothing.
void of(AcDbEntity* entity, Form form, const TableIndex& tables,
        std::vector<Adesk::UInt8>& graphics);

/// Whether both drawing files give `entity` proxy graphics: an entity that
/// is no proxy, of a class the DXF format does not name.
bool isDrawnForOthers(const AcDbEntity* entity);
/// The same, with the built-in classes known so far.
bool isDrawnForOthers(const AcDbEntity* entity, DxfBuiltInClasses& builtIn);

} // namespace proxygraphics
