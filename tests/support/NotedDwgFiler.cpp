// Each value written, noted as it goes into the memory filer's stream.
#include "tests/support/NotedDwgFiler.h"

#include <algorithm>
#include <cstring>

namespace omrc::test {

// Keeps a list of typed items beside the byte stream. Each override takes the stream's size, lets
// the base class write, and then describes the bytes added since, so offsets and widths come from
// the real stream and not from a second encoding. Values are decoded from those same bytes, here
// for whole numbers, handles and texts, and in noteReals for doubles. The status of the write
// passes through unchanged, so an object filing itself sees the base filer's results.
Acad::ErrorStatus NotedDwgFiler::note(Acad::ErrorStatus es, DwgItem::Kind kind, size_t start,
                                      bool isSigned) {
    // Fetched after the write, which has already run as an argument of this call; a span taken
    // earlier could point at storage the stream has since left.
    const std::span<const Adesk::UInt8> stream = written();
    DwgItem item;
    item.kind = kind;
    item.offset = start;
    // The width is the stream's growth, so it takes in a text's count as well: "ab" is 4 bytes of
    // count and two units of 2 bytes, 8 in all.
    item.width = stream.size() - start;
    item.isSigned = isSigned;
    const Adesk::UInt8* at = stream.data() + start;
    switch (kind) {
    // The overrides send doubles to noteReals, so no value is decoded for this kind here.
    case DwgItem::Kind::real:
        break;
    case DwgItem::Kind::integer:
    case DwgItem::Kind::truth:
    case DwgItem::Kind::handle: {
        // Starts at zero because a narrow value fills only the first bytes. On a little-endian
        // machine those are the low ones, so the rest reads as leading zeros.
        std::uint64_t raw = 0;
        std::memcpy(&raw, at, std::min(item.width, sizeof raw));
        // A signed value of fewer than 8 bytes has its sign carried up.
        const size_t bits = 8 * item.width;
        // An Int8 of -2 is stored as 0xFE: `bits` is 8, the shift by 7 leaves 1, and the upper 56
        // bits are set, which gives -2 again. The bounds on `bits` keep out an empty item, whose
        // `bits - 1` would wrap, and a shift by 64, which is undefined.
        if (isSigned && bits > 0 && bits < 64 && (raw >> (bits - 1)) != 0)
            raw |= ~std::uint64_t{0} << bits;
        // An unsigned 64-bit value above the signed maximum shows up negative here, its largest as
        // -1; the bits are unchanged, so a cast back restores it.
        item.integer = static_cast<std::int64_t>(raw);
        break;
    }
    case DwgItem::Kind::text: {
        Adesk::UInt32 count = 0;
        // Copied and not read through a cast pointer, since a value may start at any offset,
        // aligned or not.
        std::memcpy(&count, at, sizeof count);
        for (Adesk::UInt32 i = 0; i < count; ++i) {
            char16_t unit = 0;
            std::memcpy(&unit, at + sizeof count + i * sizeof unit, sizeof unit);
            // Units are taken over one by one, so a character stored as a surrogate pair stays two
            // elements of `text`.
            item.text.push_back(static_cast<wchar_t>(unit));
        }
        break;
    }
    case DwgItem::Kind::bytes:
        // Only the place and the width are kept; a test that needs the content reads it from the
        // stream.
        break;
    }
    noted.push_back(std::move(item));
    return es;
}

// Splits one write into `count` items of 8 bytes: a 3D point starting at offset 20 gives items at
// 20, 28 and 36, so a test can change one coordinate alone.
Acad::ErrorStatus NotedDwgFiler::noteReals(Acad::ErrorStatus es, size_t start, int count) {
    for (int i = 0; i < count; ++i) {
        DwgItem item;
        item.kind = DwgItem::Kind::real;
        item.offset = start + static_cast<size_t>(i) * sizeof(double);
        item.width = sizeof(double);
        item.isSigned = true;
        std::memcpy(&item.real, written().data() + item.offset, sizeof item.real);
        noted.push_back(std::move(item));
    }
    return es;
}

Acad::ErrorStatus NotedDwgFiler::writeHardOwnershipId(const AcDbHardOwnershipId& id) {
    // The qualified call inside the lambda, here and in the overrides below, bypasses virtual
    // dispatch; an unqualified one would come back to this override without end.
    return noteWrite(DwgItem::Kind::handle,
                     [&] { return DwgMemoryFiler::writeHardOwnershipId(id); });
}
Acad::ErrorStatus NotedDwgFiler::writeSoftOwnershipId(const AcDbSoftOwnershipId& id) {
    return noteWrite(DwgItem::Kind::handle,
                     [&] { return DwgMemoryFiler::writeSoftOwnershipId(id); });
}
Acad::ErrorStatus NotedDwgFiler::writeHardPointerId(const AcDbHardPointerId& id) {
    return noteWrite(DwgItem::Kind::handle, [&] { return DwgMemoryFiler::writeHardPointerId(id); });
}
Acad::ErrorStatus NotedDwgFiler::writeSoftPointerId(const AcDbSoftPointerId& id) {
    return noteWrite(DwgItem::Kind::handle, [&] { return DwgMemoryFiler::writeSoftPointerId(id); });
}
Acad::ErrorStatus NotedDwgFiler::writeInt8(Adesk::Int8 value) {
    // The `true` asks for sign extension. The byte 0xC8 is noted as -56 here, but as 200 by
    // writeUInt8.
    return noteWrite(DwgItem::Kind::integer, true,
                     [&] { return DwgMemoryFiler::writeInt8(value); });
}
Acad::ErrorStatus NotedDwgFiler::writeUInt8(Adesk::UInt8 value) {
    return noteWrite(DwgItem::Kind::integer, [&] { return DwgMemoryFiler::writeUInt8(value); });
}
Acad::ErrorStatus NotedDwgFiler::writeInt16(Adesk::Int16 value) {
    return noteWrite(DwgItem::Kind::integer, true,
                     [&] { return DwgMemoryFiler::writeInt16(value); });
}
Acad::ErrorStatus NotedDwgFiler::writeUInt16(Adesk::UInt16 value) {
    return noteWrite(DwgItem::Kind::integer, [&] { return DwgMemoryFiler::writeUInt16(value); });
}
Acad::ErrorStatus NotedDwgFiler::writeInt32(Adesk::Int32 value) {
    return noteWrite(DwgItem::Kind::integer, true,
                     [&] { return DwgMemoryFiler::writeInt32(value); });
}
Acad::ErrorStatus NotedDwgFiler::writeUInt32(Adesk::UInt32 value) {
    return noteWrite(DwgItem::Kind::integer, [&] { return DwgMemoryFiler::writeUInt32(value); });
}
Acad::ErrorStatus NotedDwgFiler::writeInt64(Adesk::Int64 value) {
    return noteWrite(DwgItem::Kind::integer, true,
                     [&] { return DwgMemoryFiler::writeInt64(value); });
}
Acad::ErrorStatus NotedDwgFiler::writeUInt64(Adesk::UInt64 value) {
    return noteWrite(DwgItem::Kind::integer, [&] { return DwgMemoryFiler::writeUInt64(value); });
}
Acad::ErrorStatus NotedDwgFiler::writeBoolean(Adesk::Boolean value) {
    return noteWrite(DwgItem::Kind::truth, [&] { return DwgMemoryFiler::writeBoolean(value); });
}
Acad::ErrorStatus NotedDwgFiler::writeBool(bool value) {
    return noteWrite(DwgItem::Kind::truth, [&] { return DwgMemoryFiler::writeBool(value); });
}
Acad::ErrorStatus NotedDwgFiler::writeDouble(double value) {
    return noteRealsWrite(1, [&] { return DwgMemoryFiler::writeDouble(value); });
}
Acad::ErrorStatus NotedDwgFiler::writePoint2d(const AcGePoint2d& value) {
    return noteRealsWrite(2, [&] { return DwgMemoryFiler::writePoint2d(value); });
}
Acad::ErrorStatus NotedDwgFiler::writePoint3d(const AcGePoint3d& value) {
    return noteRealsWrite(3, [&] { return DwgMemoryFiler::writePoint3d(value); });
}
Acad::ErrorStatus NotedDwgFiler::writeVector2d(const AcGeVector2d& value) {
    return noteRealsWrite(2, [&] { return DwgMemoryFiler::writeVector2d(value); });
}
Acad::ErrorStatus NotedDwgFiler::writeVector3d(const AcGeVector3d& value) {
    return noteRealsWrite(3, [&] { return DwgMemoryFiler::writeVector3d(value); });
}
Acad::ErrorStatus NotedDwgFiler::writeString(const ACHAR* value) {
    return noteWrite(DwgItem::Kind::text, [&] { return DwgMemoryFiler::writeString(value); });
}
Acad::ErrorStatus NotedDwgFiler::writeBinaryChunk(const ads_binary& value) {
    return noteWrite(DwgItem::Kind::bytes, [&] { return DwgMemoryFiler::writeBinaryChunk(value); });
}
Acad::ErrorStatus NotedDwgFiler::writeAcDbHandle(const AcDbHandle& value) {
    return noteWrite(DwgItem::Kind::handle, [&] { return DwgMemoryFiler::writeAcDbHandle(value); });
}
Acad::ErrorStatus NotedDwgFiler::writeAddress(const void* value) {
    return noteWrite(DwgItem::Kind::bytes, [&] { return DwgMemoryFiler::writeAddress(value); });
}
Acad::ErrorStatus NotedDwgFiler::writeBytes(const void* buffer, Adesk::UIntPtr count) {
    // A write that adds nothing to the stream still leaves an item, of width 0.
    return noteWrite(DwgItem::Kind::bytes,
                     [&] { return DwgMemoryFiler::writeBytes(buffer, count); });
}

} // namespace omrc::test
