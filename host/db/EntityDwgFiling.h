// The DWG filing of the entity's fields, for AcDbEntity's own level and for
// the host's entity classes that file them in their own level.
//
// On the memory filer's cursor the fields go as one run with one room
// check: the owner (the AcDbObject level's field) and the entity's own, as
// AcDbEntity.h lists them. Any other filer, or a stream that does not hold
// the whole run, files them value by value: the same bytes either way.
#pragma once

#include "host/db/AcDbEntity.h"
#include "host/db/DirectDwgFiler.h"
#include "host/db/DrawingFileAccess.h"

#include <type_traits>

namespace db::entityFiling {

/// The top bit of the DWG colour word: a true colour follows it. An index
/// alone never sets it, so entities without a true colour keep their bytes
/// and containers written before true colours read as they did.
constexpr Adesk::UInt16 kTrueColorFlag = 0x8000;

inline Adesk::UInt32 rgbOf(const AcCmColor& color) {
    return static_cast<Adesk::UInt32>(color.red()) << 16 |
           static_cast<Adesk::UInt32>(color.green()) << 8 | color.blue();
}

/// 0x00RRGGBB as a true colour; the top byte is not part of it.
inline AcCmColor trueColorOf(Adesk::UInt32 rgb) {
    AcCmColor color;
    color.setRGB(static_cast<Adesk::UInt8>(rgb >> 16), static_cast<Adesk::UInt8>(rgb >> 8),
                 static_cast<Adesk::UInt8>(rgb));
    return color;
}

/// The run without a true colour: owner, layer, colour word, linetype,
/// linetype scale, lineweight, visibility.
constexpr size_t kRunBytes = 3 * sizeof(Adesk::UInt64) + sizeof(double) + 3 * sizeof(Adesk::Int16);
/// Where the colour word stands in the run.
constexpr size_t kColorAt = 2 * sizeof(Adesk::UInt64);

inline bool hasTrueColor(Adesk::Int16 colorWord) {
    return (static_cast<Adesk::UInt16>(colorWord) & kTrueColorFlag) != 0;
}

/// The linetype an entity is saved with: its own, or for one without (an
/// entity kept inside another object) the drawing's default, which is all
/// a DXF file can name for it, so that both forms read it back alike.
AcDbObjectId defaultLinetypeOf(const AcDbDatabase* db);
inline AcDbObjectId savedLinetype(AcDbObjectId linetype, const AcDbDatabase* db) {
    return linetype.isNull() ? defaultLinetypeOf(db) : linetype;
}

} // namespace db::entityFiling

// Inlined always, as the class's own fields follow on the same cursor.
template <class Filer>
[[gnu::always_inline]] inline void AcDbEntity::writeEntityFields(Filer& out) const {
    using namespace db::entityFiling;
    const bool trueColor = entityColor.isByColor();
    const auto colorWord = static_cast<Adesk::Int16>(
        trueColor ? kTrueColorFlag | entityColor.colorIndex() : entityColor.colorIndex());
    if constexpr (std::is_same_v<Filer, DirectDwgFiler>) {
        const size_t count = trueColor ? kRunBytes + sizeof(Adesk::UInt32) : kRunBytes;
        Adesk::UInt8* at = out.filerStatus() == Acad::eOk ? out.roomFor(count) : nullptr;
        if (at != nullptr) {
            at = db::putBytes(at, out.rawOf(ownerId()));
            at = db::putBytes(at, out.rawOf(layer));
            at = db::putBytes(at, colorWord);
            if (trueColor)
                at = db::putBytes(at, rgbOf(entityColor));
            at = db::putBytes(at, out.rawOf(savedLinetype(linetype, out.database())));
            at = db::putBytes(at, scale);
            at = db::putBytes(at, static_cast<Adesk::Int16>(weight));
            db::putBytes(at, static_cast<Adesk::Int16>(visible));
            out.noteReal(scale);
            out.advance(count);
            return;
        }
    }
    DrawingFileAccess::writeObjectFields(*this, out);
    if (out.filerStatus() != Acad::eOk)
        return;
    out.writeHardPointerId(layer);
    out.writeInt16(colorWord);
    if (trueColor)
        out.writeUInt32(rgbOf(entityColor));
    out.writeHardPointerId(savedLinetype(linetype, out.database()));
    out.writeDouble(scale);
    out.writeInt16(static_cast<Adesk::Int16>(weight));
    out.writeInt16(static_cast<Adesk::Int16>(visible));
}

template <class Filer> [[gnu::always_inline]] inline bool AcDbEntity::readEntityFields(Filer& in) {
    using namespace db::entityFiling;
    // Both ways fill `read`, whose address is never taken, so that on the
    // run its values go from the bytes to the entity in registers.
    ReadFields read;
    bool inRun = false;
    if constexpr (std::is_same_v<Filer, DirectDwgFiler>) {
        const Adesk::UInt8* at = in.heldBytes(kRunBytes);
        if (at != nullptr) {
            db::takeBytes(at + kColorAt, read.color);
            const size_t count =
                hasTrueColor(read.color) ? kRunBytes + sizeof(Adesk::UInt32) : kRunBytes;
            if (count == kRunBytes || in.heldBytes(count) != nullptr) {
                const DirectDwgFiler::IdFinder idOf(in);
                Adesk::UInt64 raw = 0;
                at = db::takeBytes(at, raw);
                DrawingFileAccess::setOwnerRead(*this, idOf(raw));
                at = db::takeBytes(at, raw);
                read.layer = idOf(raw);
                at += sizeof read.color;
                if (hasTrueColor(read.color))
                    at = db::takeBytes(at, read.rgb);
                at = db::takeBytes(at, raw);
                read.linetype = idOf(raw);
                at = db::takeBytes(at, read.scale);
                at = db::takeBytes(at, read.weight);
                db::takeBytes(at, read.visibility);
                in.noteReal(read.scale);
                in.skip(count);
                inRun = true;
            }
        }
    }
    if (!inRun) {
        if (!DrawingFileAccess::readObjectFields(*this, in))
            return false;
        read = readEntityValues(in);
    }
    takeEntityFields(read);
    // A run is read only from a sound stream, which it leaves sound.
    return inRun || in.filerStatus() == Acad::eOk;
}

template <class Filer> AcDbEntity::ReadFields AcDbEntity::readEntityValues(Filer& in) {
    using namespace db::entityFiling;
    ReadFields read;
    AcDbHardPointerId id;
    in.readHardPointerId(&id);
    read.layer = id;
    in.readInt16(&read.color);
    if (hasTrueColor(read.color))
        in.readUInt32(&read.rgb);
    in.readHardPointerId(&id);
    read.linetype = id;
    in.readDouble(&read.scale);
    in.readInt16(&read.weight);
    in.readInt16(&read.visibility);
    return read;
}

[[gnu::always_inline]] inline void AcDbEntity::takeEntityFields(const ReadFields& read) {
    using namespace db::entityFiling;
    layer = read.layer;
    // A colour index or linetype scale no setter takes is passed over, as the
    // DXF reader passes it over, so that both forms read the same entity.
    if (hasTrueColor(read.color)) {
        entityColor = trueColorOf(read.rgb);
        entityColor.setTrueColorIndex(static_cast<Adesk::UInt16>(read.color) & ~kTrueColorFlag);
    } else if (read.color >= 0 && read.color <= kColorByLayer)
        entityColor.setColorIndex(static_cast<Adesk::UInt16>(read.color));
    if (read.scale > 0.0)
        scale = read.scale;
    linetype = read.linetype;
    weight = static_cast<AcDb::LineWeight>(read.weight);
    visible = read.visibility != 0 ? AcDb::kInvisible : AcDb::kVisible;
}

template <class Fields>
Acad::ErrorStatus AcDbEntity::dwgOutWithEntityFields(AcDbDwgFiler* filer, Fields&& fields) const {
    assertReadEnabled();
    return db::fileDwgFields(filer, [&](auto& out) {
        writeEntityFields(out);
        if (out.filerStatus() == Acad::eOk)
            fields(out);
    });
}

template <class Fields>
Acad::ErrorStatus AcDbEntity::dwgInWithEntityFields(AcDbDwgFiler* filer, Fields&& fields) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    return db::fileDwgFields(filer, [&](auto& in) {
        if (readEntityFields(in))
            fields(in);
    });
}
