// The host's binary drawing container (host-internal): the DWG-filer streams
// of all objects of a drawing in one file. It is the host's own format, not
// the DWG file format.
//
// A fixed head of 28 bytes: the magic "CADHOSTC", the format version
// (UInt32), the code page the texts were written in (UInt32), the length of
// the content that follows (UInt64) and its CRC-32 (UInt32). The content is
// one binary stream, little-endian as every stream of the host:
// - the drawing: handle seed, the handles of the named-object dictionary,
//   the block, layer, linetype, text style and viewport tables, the current
//   layer and text style; tile mode (UInt8), measurement and isolines
//   (Int16); the UCS origin, X axis and Y axis;
// - the classes (UInt32 count): C++ name, DXF name, application name,
//   proxy flags (Int32), entity flag (bool);
// - the objects in handle order (UInt32 count): handle, class index
//   (UInt32), whether the data is a run of DXF items (bool, only for a proxy
//   read from a DXF file), extension dictionary, persistent reactors (UInt32
//   count, handles), extended data (a run of DXF items), then the object's
//   own stream (UInt32 length and the bytes its dwgOut wrote); from
//   version 3, after an entity's stream (an object of a class saved as an
//   entity class) its proxy graphics (UInt32 length and the bytes; none for
//   an entity of a class the DXF format names and for a DXF proxy, those a
//   binary proxy was read with);
// - from version 2, the handle of the registered-application table (null
//   for a drawing that registered no application);
// - from version 4, what a DXF file the drawing came from held that the host
//   does not use itself (DxfKeptData.h); a drawing without it is written as
//   version 3; from version 5 with the file's class records, and a drawing
//   without them is written as version 4;
// - from version 6, how the drawing has its unit (UInt8: 1 set, 2 none)
//   and the unit (Int16, the $INSUNITS code); a drawing whose unit follows
//   its measurement is written in the format before, which has no such
//   field;
// - from version 7, the ortho mode (UInt8, 1 on); a drawing with ortho off
//   is written in the format before.
// Texts of the container itself are the stream's UTF-16 texts; the objects'
// own code-page texts are read under the recorded code page.
#pragma once

#include "host/rx/Adesk.h"

#include <cstddef>
#include <span>

namespace dwgc {

constexpr char kMagic[8] = {'C', 'A', 'D', 'H', 'O', 'S', 'T', 'C'};
// Version 2 added the registered-application table's handle, version 3 the
// entities' proxy graphics, version 4 the kept DXF data, version 5 the kept
// class records, version 6 the drawing's unit, version 7 the ortho mode;
// files of every earlier version are still read.
constexpr Adesk::UInt32 kFormatVersion = 7;
constexpr Adesk::UInt32 kFormatVersionWithoutOrthoMode = 6;
constexpr Adesk::UInt32 kFormatVersionWithoutUnits = 5;
constexpr Adesk::UInt32 kFormatVersionWithoutClassRecords = 4;
constexpr Adesk::UInt32 kFormatVersionWithoutKeptDxf = 3;
constexpr size_t kHeadSize = 28;

/// The CRC-32 (the polynomial of zip and PNG) of `bytes`.
Adesk::UInt32 crc32(std::span<const Adesk::UInt8> bytes);
/// The checksum of the bytes checksummed to `before` followed by `bytes`,
/// so that content in pieces is checked as one.
Adesk::UInt32 crc32(std::span<const Adesk::UInt8> bytes, Adesk::UInt32 before);

} // namespace dwgc
