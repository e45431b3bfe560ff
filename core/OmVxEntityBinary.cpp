// Byte blocks in DXF: a 90 group with the length, then 310 chunks.
//
// The reader collects the chunks before it allocates the caller's buffer, so
// a damaged length can never size an allocation beyond what the stream holds.
#include "core/OmVxEntity.h"

#include "core/ReadFailure.h"
#include "host/db/AcDbDxfFiler.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

void writeChunk(AcDbDxfFiler* filer, const Adesk::UInt8* bytes, Adesk::UInt32 count) {
    // The chunk's buffer is not const in the host's interface.
    char scratch[OmVxEntity::kBinaryChunkSize];
    std::memcpy(scratch, bytes, count);
    ads_binary chunk{static_cast<Adesk::UInt16>(count), scratch};
    filer->writeBinaryChunk(AcDb::kDxfBinaryChunk, chunk);
}

/// Reads the next item and appends its bytes when it is a chunk of exactly
/// `count` bytes. False when it is not (the item stays consumed) or when the
/// stream has ended.
bool readChunk(AcDbDxfFiler* filer, Adesk::UInt32 count, std::vector<Adesk::UInt8>& bytes) {
    resbuf item{};
    if (filer->readItem(&item) != Acad::eOk)
        return false;
    if (item.restype != AcDb::kDxfBinaryChunk || item.resval.rbinary.clen != count)
        return false;
    const auto* chunk = reinterpret_cast<const Adesk::UInt8*>(item.resval.rbinary.buf);
    bytes.insert(bytes.end(), chunk, chunk + count);
    return true;
}

} // namespace

void OmVxEntity::dxfOutBinary(AcDbDxfFiler* filer, const void* bytes, Adesk::UInt32 length) {
    if (bytes == nullptr)
        length = 0;
    filer->writeUInt32(AcDb::kDxfInt32, length);
    const auto* next = static_cast<const Adesk::UInt8*>(bytes);
    for (Adesk::UInt32 left = length; left > 0;) {
        const Adesk::UInt32 count = std::min(left, kBinaryChunkSize);
        writeChunk(filer, next, count);
        next += count;
        left -= count;
    }
}

Adesk::UInt32 OmVxEntity::dxfInBinary(AcDbDxfFiler* filer, Adesk::UInt8** bytes) {
    resbuf item{};
    if (filer->readItem(&item) != Acad::eOk || item.restype != AcDb::kDxfInt32)
        return 0;
    delete[] * bytes;
    *bytes = nullptr;
    const auto length = static_cast<Adesk::UInt32>(item.resval.rlong);
    if (length == 0)
        return 0;

    std::vector<Adesk::UInt8> received;
    for (Adesk::UInt32 i = 0; i < length / kBinaryChunkSize; ++i) {
        if (!readChunk(filer, kBinaryChunkSize, received)) {
            // A whole chunk missing: the block announces more than the stream
            // holds, so it is refused rather than made up of zeros.
            failedRead(filer, Acad::eEndOfFile);
            return 0;
        }
    }
    if (const Adesk::UInt32 rest = length % kBinaryChunkSize; rest != 0)
        readChunk(filer, rest, received);
    if (filer->filerStatus() != Acad::eOk)
        return 0;

    // A missing or wrong last chunk leaves zeros where its bytes belong.
    *bytes = new Adesk::UInt8[length]();
    std::copy(received.begin(), received.end(), *bytes);
    return length;
}
