// The in-memory binary stream. Values are copied byte for byte, which is
// little-endian because the host only runs on little-endian machines.
#include "host/db/DwgMemoryFiler.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/HostFiling.h"
#include "host/rx/Utf16Text.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "the binary stream is little-endian");

namespace {

constexpr Adesk::UInt32 kMaxChunkLength = 0xFFFF;

} // namespace

DwgMemoryFiler::DwgMemoryFiler(AcDbDatabase* database, AcDb::FilerType type)
    : db(database), type(type) {}

const std::vector<Adesk::UInt8>& DwgMemoryFiler::bytes() const {
    if (bytesCopyStale || bytesCopy.size() != length) {
        bytesCopy.assign(base, base + length);
        bytesCopyStale = false;
    }
    return bytesCopy;
}

void DwgMemoryFiler::setBytes(const std::vector<Adesk::UInt8>& bytes) {
    clear();
    writeRaw(bytes.data(), bytes.size());
    position = 0;
}

void DwgMemoryFiler::lendBytes(std::span<const Adesk::UInt8> bytes) {
    base = bytes.data();
    length = bytes.size();
    position = 0;
    status = Acad::eOk;
    bytesCopyStale = true;
}

void DwgMemoryFiler::clear() {
    base = buffer.get();
    length = 0;
    position = 0;
    status = Acad::eOk;
    bytesCopyStale = true;
}

Acad::ErrorStatus DwgMemoryFiler::failRead() {
    if (status == Acad::eOk)
        status = Acad::eEndOfFile;
    return status;
}

Acad::ErrorStatus DwgMemoryFiler::failReadRaw(void* out, size_t count) {
    if (out != nullptr && count != 0)
        std::memset(out, 0, count);
    return failRead();
}

Acad::ErrorStatus DwgMemoryFiler::writeRawGrowing(const void* in, size_t count) {
    if (count == 0)
        return Acad::eOk;
    const size_t end = position + count;
    const size_t needed = std::max(end, length);
    if (base != buffer.get() || needed > capacity) {
        const size_t grown = std::max({needed, 2 * capacity, size_t{256}});
        auto larger = std::make_unique_for_overwrite<Adesk::UInt8[]>(grown);
        if (length != 0)
            std::memcpy(larger.get(), base, length);
        buffer = std::move(larger);
        capacity = grown;
        base = buffer.get();
    }
    std::memcpy(buffer.get() + position, in, count);
    position = end;
    length = needed;
    bytesCopyStale = true;
    return Acad::eOk;
}

Acad::ErrorStatus DwgMemoryFiler::readIdAsHandle(AcDbObjectId* id) {
    AcDbHandle handle;
    id->setNull();
    if (Acad::ErrorStatus es = readAcDbHandle(&handle); es != Acad::eOk)
        return es;
    if (db != nullptr && !handle.isNull())
        db->getAcDbObjectId(*id, /*createIfNotFound=*/false, handle);
    return Acad::eOk;
}

Acad::ErrorStatus DwgMemoryFiler::writeIdAsHandle(const AcDbObjectId& id) {
    return writeAcDbHandle(id.handle());
}

Acad::ErrorStatus DwgMemoryFiler::readHardOwnershipId(AcDbHardOwnershipId* id) {
    return readIdAsHandle(id);
}
Acad::ErrorStatus DwgMemoryFiler::writeHardOwnershipId(const AcDbHardOwnershipId& id) {
    return writeIdAsHandle(id);
}
Acad::ErrorStatus DwgMemoryFiler::readSoftOwnershipId(AcDbSoftOwnershipId* id) {
    return readIdAsHandle(id);
}
Acad::ErrorStatus DwgMemoryFiler::writeSoftOwnershipId(const AcDbSoftOwnershipId& id) {
    return writeIdAsHandle(id);
}
Acad::ErrorStatus DwgMemoryFiler::readHardPointerId(AcDbHardPointerId* id) {
    return readIdAsHandle(id);
}
Acad::ErrorStatus DwgMemoryFiler::writeHardPointerId(const AcDbHardPointerId& id) {
    return writeIdAsHandle(id);
}
Acad::ErrorStatus DwgMemoryFiler::readSoftPointerId(AcDbSoftPointerId* id) {
    return readIdAsHandle(id);
}
Acad::ErrorStatus DwgMemoryFiler::writeSoftPointerId(const AcDbSoftPointerId& id) {
    return writeIdAsHandle(id);
}

Acad::ErrorStatus DwgMemoryFiler::readInt8(Adesk::Int8* value) {
    return readRaw(value, sizeof *value);
}
Acad::ErrorStatus DwgMemoryFiler::writeInt8(Adesk::Int8 value) {
    return writeRaw(&value, sizeof value);
}
Acad::ErrorStatus DwgMemoryFiler::readUInt8(Adesk::UInt8* value) {
    return readRaw(value, sizeof *value);
}
Acad::ErrorStatus DwgMemoryFiler::writeUInt8(Adesk::UInt8 value) {
    return writeRaw(&value, sizeof value);
}
Acad::ErrorStatus DwgMemoryFiler::readInt16(Adesk::Int16* value) {
    return readRaw(value, sizeof *value);
}
Acad::ErrorStatus DwgMemoryFiler::writeInt16(Adesk::Int16 value) {
    return writeRaw(&value, sizeof value);
}
Acad::ErrorStatus DwgMemoryFiler::readUInt16(Adesk::UInt16* value) {
    return readRaw(value, sizeof *value);
}
Acad::ErrorStatus DwgMemoryFiler::writeUInt16(Adesk::UInt16 value) {
    return writeRaw(&value, sizeof value);
}
Acad::ErrorStatus DwgMemoryFiler::readInt32(Adesk::Int32* value) {
    return readRaw(value, sizeof *value);
}
Acad::ErrorStatus DwgMemoryFiler::writeInt32(Adesk::Int32 value) {
    return writeRaw(&value, sizeof value);
}
Acad::ErrorStatus DwgMemoryFiler::readUInt32(Adesk::UInt32* value) {
    return readRaw(value, sizeof *value);
}
Acad::ErrorStatus DwgMemoryFiler::writeUInt32(Adesk::UInt32 value) {
    return writeRaw(&value, sizeof value);
}
Acad::ErrorStatus DwgMemoryFiler::readInt64(Adesk::Int64* value) {
    return readRaw(value, sizeof *value);
}
Acad::ErrorStatus DwgMemoryFiler::writeInt64(Adesk::Int64 value) {
    return writeRaw(&value, sizeof value);
}
Acad::ErrorStatus DwgMemoryFiler::readUInt64(Adesk::UInt64* value) {
    return readRaw(value, sizeof *value);
}
Acad::ErrorStatus DwgMemoryFiler::writeUInt64(Adesk::UInt64 value) {
    return writeRaw(&value, sizeof value);
}

Acad::ErrorStatus DwgMemoryFiler::readBoolean(Adesk::Boolean* value) {
    return readRaw(value, sizeof *value);
}
Acad::ErrorStatus DwgMemoryFiler::writeBoolean(Adesk::Boolean value) {
    return writeRaw(&value, sizeof value);
}

Acad::ErrorStatus DwgMemoryFiler::readBool(bool* value) {
    Adesk::UInt8 byte = 0;
    const Acad::ErrorStatus es = readRaw(&byte, sizeof byte);
    *value = byte != 0;
    return es;
}

Acad::ErrorStatus DwgMemoryFiler::writeBool(bool value) {
    const Adesk::UInt8 byte = value ? 1 : 0;
    return writeRaw(&byte, sizeof byte);
}

Acad::ErrorStatus DwgMemoryFiler::readDouble(double* value) {
    return readRaw(value, sizeof *value);
}
Acad::ErrorStatus DwgMemoryFiler::writeDouble(double value) {
    return writeRaw(&value, sizeof value);
}

// Points and vectors are their coordinates in order, as doubles.
template <class T> Acad::ErrorStatus DwgMemoryFiler::readCoordinates(T* value, int count) {
    double xyz[3] = {};
    const Acad::ErrorStatus es = readRaw(xyz, sizeof(double) * static_cast<size_t>(count));
    value->x = xyz[0];
    value->y = xyz[1];
    if constexpr (requires { value->z; })
        value->z = xyz[2];
    return es;
}

template <class T> Acad::ErrorStatus DwgMemoryFiler::writeCoordinates(const T& value, int count) {
    double xyz[3] = {value.x, value.y, 0.0};
    if constexpr (requires { value.z; })
        xyz[2] = value.z;
    return writeRaw(xyz, sizeof(double) * static_cast<size_t>(count));
}

Acad::ErrorStatus DwgMemoryFiler::readPoint2d(AcGePoint2d* value) {
    return readCoordinates(value, 2);
}
Acad::ErrorStatus DwgMemoryFiler::writePoint2d(const AcGePoint2d& value) {
    return writeCoordinates(value, 2);
}
Acad::ErrorStatus DwgMemoryFiler::readPoint3d(AcGePoint3d* value) {
    return readCoordinates(value, 3);
}
Acad::ErrorStatus DwgMemoryFiler::writePoint3d(const AcGePoint3d& value) {
    return writeCoordinates(value, 3);
}
Acad::ErrorStatus DwgMemoryFiler::readVector2d(AcGeVector2d* value) {
    return readCoordinates(value, 2);
}
Acad::ErrorStatus DwgMemoryFiler::writeVector2d(const AcGeVector2d& value) {
    return writeCoordinates(value, 2);
}
Acad::ErrorStatus DwgMemoryFiler::readVector3d(AcGeVector3d* value) {
    return readCoordinates(value, 3);
}
Acad::ErrorStatus DwgMemoryFiler::writeVector3d(const AcGeVector3d& value) {
    return writeCoordinates(value, 3);
}

Acad::ErrorStatus DwgMemoryFiler::readString(ACHAR** value) {
    *value = nullptr;
    Adesk::UInt32 count = 0;
    if (Acad::ErrorStatus es = readRaw(&count, sizeof count); es != Acad::eOk)
        return es;
    // A count larger than the rest of the stream is damage; no allocation
    // of its size is attempted.
    if (count > (length - position) / sizeof(char16_t))
        return failRead();
    std::u16string units(count, u'\0');
    readRaw(units.data(), count * sizeof(char16_t));
    *value = db::copyText(fromUtf16(units));
    return Acad::eOk;
}

Acad::ErrorStatus DwgMemoryFiler::writeString(const ACHAR* value) {
    const std::u16string units =
        toUtf16(value != nullptr ? std::wstring_view(value) : std::wstring_view());
    const auto count = static_cast<Adesk::UInt32>(units.size());
    writeRaw(&count, sizeof count);
    return writeRaw(units.data(), units.size() * sizeof(char16_t));
}

Acad::ErrorStatus DwgMemoryFiler::readBinaryChunk(ads_binary* value) {
    value->clen = 0;
    value->buf = nullptr;
    Adesk::UInt32 length = 0;
    if (Acad::ErrorStatus es = readRaw(&length, sizeof length); es != Acad::eOk)
        return es;
    if (length > kMaxChunkLength || length > length - position)
        return failRead();
    if (length != 0) {
        value->buf = new char[length];
        readRaw(value->buf, length);
    }
    value->clen = static_cast<Adesk::UInt16>(length);
    return Acad::eOk;
}

Acad::ErrorStatus DwgMemoryFiler::writeBinaryChunk(const ads_binary& value) {
    const Adesk::UInt32 length = value.buf != nullptr ? value.clen : 0;
    writeRaw(&length, sizeof length);
    return writeRaw(value.buf, length);
}

Acad::ErrorStatus DwgMemoryFiler::readAcDbHandle(AcDbHandle* value) {
    Adesk::UInt64 raw = 0;
    const Acad::ErrorStatus es = readRaw(&raw, sizeof raw);
    *value = AcDbHandle(raw);
    return es;
}

Acad::ErrorStatus DwgMemoryFiler::writeAcDbHandle(const AcDbHandle& value) {
    const Adesk::UInt64 raw = value.asUInt64();
    return writeRaw(&raw, sizeof raw);
}

Acad::ErrorStatus DwgMemoryFiler::readAddress(void** value) {
    Adesk::UIntPtr raw = 0;
    const Acad::ErrorStatus es = readRaw(&raw, sizeof raw);
    *value = reinterpret_cast<void*>(raw);
    return es;
}

Acad::ErrorStatus DwgMemoryFiler::writeAddress(const void* value) {
    const auto raw = reinterpret_cast<Adesk::UIntPtr>(value);
    return writeRaw(&raw, sizeof raw);
}

Acad::ErrorStatus DwgMemoryFiler::readBytes(void* buffer, Adesk::UIntPtr count) {
    return readRaw(buffer, count);
}

Acad::ErrorStatus DwgMemoryFiler::writeBytes(const void* buffer, Adesk::UIntPtr count) {
    return buffer != nullptr ? writeRaw(buffer, count) : Acad::eInvalidInput;
}

Acad::ErrorStatus DwgMemoryFiler::seek(Adesk::Int64 offset, int method) {
    Adesk::Int64 base = 0;
    switch (method) {
    case AcDb::kSeekFromStart:
        base = 0;
        break;
    case AcDb::kSeekFromCurrent:
        base = static_cast<Adesk::Int64>(position);
        break;
    case AcDb::kSeekFromEnd:
        base = static_cast<Adesk::Int64>(length);
        break;
    default:
        return Acad::eInvalidInput;
    }
    const Adesk::Int64 size = static_cast<Adesk::Int64>(length);
    if (offset > size || offset < -size)
        return Acad::eInvalidInput;
    const Adesk::Int64 target = base + offset;
    if (target < 0 || target > size)
        return Acad::eInvalidInput;
    position = static_cast<size_t>(target);
    return Acad::eOk;
}
