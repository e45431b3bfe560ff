// One DXF group with its value held by the item itself: what the drawing
// files carry between a file and the objects, and what extended data and
// proxies keep. Callers can rely on: an item belongs to no database (an id is
// kept as the handle it names and becomes an id again in the database that
// writes the item to a filer; a handle that database does not know becomes
// the null id); the value lives in the member the code's type names (text for
// text and handle codes, bytes for binary chunks, handle for id codes, reals
// for real and point codes, integer for every integer and Boolean code).
#pragma once

#include "host/db/AcDb.h"
#include "host/db/AcDbHandle.h"
#include "host/rx/AcadErrorStatus.h"
#include "host/rx/AdsDefs.h"

#include <string>
#include <vector>

class AcDbDatabase;
class AcDbDwgFiler;
class AcDbDxfFiler;

struct OwnedDxfItem {
    short code = 0;
    double reals[3] = {};
    Adesk::Int64 integer = 0;
    AcDbHandle handle;
    std::wstring text;
    std::vector<char> bytes;
    /// A point given by X and Y alone, as the format writes some (the
    /// vertices of a lightweight polyline, the 2D points of the header and of
    /// table records): written back without its Z group, and kept so by the
    /// binary run of items below.
    bool planar = false;

    AcDb::DwgDataType type() const;

    /// The item a filer handed out; an id (entity name) becomes its handle.
    static OwnedDxfItem fromResbuf(const resbuf& item);
    /// The same into this item, which keeps the room of its text and bytes.
    void assign(const resbuf& item);

    /// Writes the item to `filer`, its handle made an id of `database` (a
    /// file filer writes the id of an erased object null); a planar point
    /// through writePoint2d.
    Acad::ErrorStatus writeTo(AcDbDxfFiler* filer, AcDbDatabase* database) const;
};

/// Whether an integer fits a code of `type` as the DXF format writes it:
/// 8-bit, 16-bit and Boolean codes in 16 bits, 32-bit codes in 32 bits,
/// 64-bit codes always. Both forms refuse an item that does not fit, so
/// neither keeps a value the other cannot read.
bool fitsIntegerType(AcDb::DwgDataType type, Adesk::Int64 value);

/// A run of items in a binary stream: UInt32 count, then per item its code
/// (Int16) and its value in the width of its type; a planar point its code
/// negated and X and Y alone. The reader takes items
/// as long as the stream holds them (the count never sizes memory) and
/// fails the filer with eInvalidDxfCode for a code without a type or an
/// integer that does not fit its code.
void dwgOutDxfItems(AcDbDwgFiler* filer, const std::vector<OwnedDxfItem>& items);
void dwgInDxfItems(AcDbDwgFiler* filer, std::vector<OwnedDxfItem>& items);
