// The proxy graphics of an entity (host-internal): what the entity draws for
// a save, in the format's graphics stream, so that a program without the
// entity's class still shows it. Both drawing files carry it for every
// entity of a class the format does not name; the readers pass over it, as
// each save draws it anew, but for a proxy, which keeps what it was read with.
//
// The stream: its length and its command count (UInt32 each), then per
// command its length (header included) and kind (UInt32 each) and its data,
// little-endian: points and vectors as three doubles, in world
// coordinates. The entity's drawing gives circles, arcs, polylines,
// polygons, meshes, shells, texts (the plain form, or the Unicode form for a
// text with characters beyond ASCII), construction lines and rays; a
// polyline with bulges gives its straight runs as polylines and its arcs by
// three points. Colour, layer, lineweight and fill commands precede a
// primitive whose traits differ from the one before.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/rx/Adesk.h"

#include <functional>
#include <optional>
#include <vector>

class DxfBuiltInClasses;

class AcDbDatabase;
class AcDbEntity;

namespace proxygraphics {

/// The index by which the stream names a layer: its place in the file's
/// layer table; nullopt for a layer the file does not list.
using LayerIndex = std::function<std::optional<Adesk::UInt32>(AcDbObjectId)>;

/// The index of the layers of `db`: their places in its layer table, as a
/// DXF file lists them (erased records left out).
LayerIndex layerIndexOf(const AcDbDatabase& db);

/// The drawing file a stream is made for.
enum class Form { container, dxf };

/// The proxy graphics of `entity`, which must be readable, drawn by a copy
/// of what the file of `form` holds of it (through that form's file filer;
/// the entity itself is left as it is): the copy's saveAs with a world draw
/// for proxy graphics; when that draws nothing, its drawing in a plan view,
/// as a picture shows it; into `graphics`, whose room a save reuses from
/// entity to entity. Empty when the entity draws nothing.
void of(AcDbEntity* entity, Form form, const LayerIndex& layerIndex,
        std::vector<Adesk::UInt8>& graphics);

/// Whether both drawing files give `entity` proxy graphics: an entity that
/// is no proxy, of a class the DXF format does not name.
bool isDrawnForOthers(const AcDbEntity* entity);
/// The same, with the built-in classes known so far.
bool isDrawnForOthers(const AcDbEntity* entity, DxfBuiltInClasses& builtIn);

} // namespace proxygraphics
