// The stand-in's one concrete binary filer: a little-endian byte stream in
// memory, used for the file, copy, undo and id-translation streams (its type
// is set at construction). Callers can rely on: values are written in their
// own width with no padding; texts are a UInt32 count of UTF-16 code units
// followed by the units; ids are 8-byte handles, translated back to ids of
// the filer's database on reading (an unknown handle, or no database, reads
// as the null id); reads never go past the end: the first read that would
// sets eEndOfFile, which stays until resetFilerStatus, and from then on
// every read yields zero (a null text, an empty chunk).
#pragma once

#include "host/db/AcDbDwgFiler.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

class DwgMemoryFiler : public AcDbDwgFiler {
public:
    explicit DwgMemoryFiler(AcDbDatabase* database = nullptr,
                            AcDb::FilerType type = AcDb::kFileFiler);
    // A copy would read the other filer's buffer.
    DwgMemoryFiler(const DwgMemoryFiler&) = delete;
    DwgMemoryFiler& operator=(const DwgMemoryFiler&) = delete;

    /// The bytes of the stream: those written, given to setBytes or lent.
    /// A copy made when asked for; written() shows them without one.
    const std::vector<Adesk::UInt8>& bytes() const;
    /// The bytes of the stream where they lie, valid until the next write.
    std::span<const Adesk::UInt8> written() const { return {base, length}; }

    /// Replaces the stream with `bytes`, moves to its start and clears the
    /// status, ready for reading.
    void setBytes(const std::vector<Adesk::UInt8>& bytes);
    /// Like setBytes, but reads `bytes` where they are, without a copy: they
    /// must outlive the reading. A write copies them first.
    void lendBytes(std::span<const Adesk::UInt8> bytes);
    /// Empties the stream for a new writing, keeping its buffer, moves to
    /// the start and clears the status.
    void clear();

    Acad::ErrorStatus filerStatus() const override { return status; }
    AcDb::FilerType filerType() const override { return type; }
    void setFilerStatus(Acad::ErrorStatus newStatus) override { status = newStatus; }
    void resetFilerStatus() override { status = Acad::eOk; }
    AcDbDatabase* database() const override { return db; }

    Acad::ErrorStatus readHardOwnershipId(AcDbHardOwnershipId* id) override;
    Acad::ErrorStatus writeHardOwnershipId(const AcDbHardOwnershipId& id) override;
    Acad::ErrorStatus readSoftOwnershipId(AcDbSoftOwnershipId* id) override;
    Acad::ErrorStatus writeSoftOwnershipId(const AcDbSoftOwnershipId& id) override;
    Acad::ErrorStatus readHardPointerId(AcDbHardPointerId* id) override;
    Acad::ErrorStatus writeHardPointerId(const AcDbHardPointerId& id) override;
    Acad::ErrorStatus readSoftPointerId(AcDbSoftPointerId* id) override;
    Acad::ErrorStatus writeSoftPointerId(const AcDbSoftPointerId& id) override;

    Acad::ErrorStatus readInt8(Adesk::Int8* value) override;
    Acad::ErrorStatus writeInt8(Adesk::Int8 value) override;
    Acad::ErrorStatus readUInt8(Adesk::UInt8* value) override;
    Acad::ErrorStatus writeUInt8(Adesk::UInt8 value) override;
    Acad::ErrorStatus readInt16(Adesk::Int16* value) override;
    Acad::ErrorStatus writeInt16(Adesk::Int16 value) override;
    Acad::ErrorStatus readUInt16(Adesk::UInt16* value) override;
    Acad::ErrorStatus writeUInt16(Adesk::UInt16 value) override;
    Acad::ErrorStatus readInt32(Adesk::Int32* value) override;
    Acad::ErrorStatus writeInt32(Adesk::Int32 value) override;
    Acad::ErrorStatus readUInt32(Adesk::UInt32* value) override;
    Acad::ErrorStatus writeUInt32(Adesk::UInt32 value) override;
    Acad::ErrorStatus readInt64(Adesk::Int64* value) override;
    Acad::ErrorStatus writeInt64(Adesk::Int64 value) override;
    Acad::ErrorStatus readUInt64(Adesk::UInt64* value) override;
    Acad::ErrorStatus writeUInt64(Adesk::UInt64 value) override;

    Acad::ErrorStatus readBoolean(Adesk::Boolean* value) override;
    Acad::ErrorStatus writeBoolean(Adesk::Boolean value) override;
    Acad::ErrorStatus readBool(bool* value) override;
    Acad::ErrorStatus writeBool(bool value) override;

    Acad::ErrorStatus readDouble(double* value) override;
    Acad::ErrorStatus writeDouble(double value) override;
    Acad::ErrorStatus readPoint2d(AcGePoint2d* value) override;
    Acad::ErrorStatus writePoint2d(const AcGePoint2d& value) override;
    Acad::ErrorStatus readPoint3d(AcGePoint3d* value) override;
    Acad::ErrorStatus writePoint3d(const AcGePoint3d& value) override;
    Acad::ErrorStatus readVector2d(AcGeVector2d* value) override;
    Acad::ErrorStatus writeVector2d(const AcGeVector2d& value) override;
    Acad::ErrorStatus readVector3d(AcGeVector3d* value) override;
    Acad::ErrorStatus writeVector3d(const AcGeVector3d& value) override;

    Acad::ErrorStatus readString(ACHAR** value) override;
    Acad::ErrorStatus writeString(const ACHAR* value) override;
    Acad::ErrorStatus readBinaryChunk(ads_binary* value) override;
    Acad::ErrorStatus writeBinaryChunk(const ads_binary& value) override;
    Acad::ErrorStatus readAcDbHandle(AcDbHandle* value) override;
    Acad::ErrorStatus writeAcDbHandle(const AcDbHandle& value) override;
    Acad::ErrorStatus readAddress(void** value) override;
    Acad::ErrorStatus writeAddress(const void* value) override;
    Acad::ErrorStatus readBytes(void* buffer, Adesk::UIntPtr count) override;
    Acad::ErrorStatus writeBytes(const void* buffer, Adesk::UIntPtr count) override;

    /// Positions outside [0, size] are refused with eInvalidInput and leave
    /// the position as it was (the status does not change).
    Acad::ErrorStatus seek(Adesk::Int64 offset, int method) override;
    Adesk::Int64 tell() const override { return static_cast<Adesk::Int64>(position); }

protected:
    /// Copies `count` bytes out, or zeroes them and fails for good when the
    /// filer has failed already or the stream holds fewer.
    Acad::ErrorStatus readRaw(void* out, size_t count) {
        if (status != Acad::eOk || count > length - position)
            return failReadRaw(out, count);
        if (count != 0)
            std::memcpy(out, base + position, count);
        position += count;
        return Acad::eOk;
    }
    /// Fails the stream for good (eEndOfFile unless it failed already):
    /// for data that announces more than the stream holds.
    Acad::ErrorStatus failRead();
    /// Writes `count` bytes at the position, growing the stream as needed.
    /// Every value comes through here, so the common case (room in a buffer
    /// of the filer's own) is inline: a value's width is then a constant and
    /// its copy a single move.
    Acad::ErrorStatus writeRaw(const void* in, size_t count) {
        if (base != buffer.get() || count > capacity - position)
            return writeRawGrowing(in, count);
        if (count != 0)
            std::memcpy(buffer.get() + position, in, count);
        position += count;
        length = std::max(length, position);
        bytesCopyStale = true;
        return Acad::eOk;
    }

private:
    template <class T> Acad::ErrorStatus readCoordinates(T* value, int count);
    template <class T> Acad::ErrorStatus writeCoordinates(const T& value, int count);
    Acad::ErrorStatus readIdAsHandle(AcDbObjectId* id);
    Acad::ErrorStatus writeIdAsHandle(const AcDbObjectId& id);

    Acad::ErrorStatus failReadRaw(void* out, size_t count);
    /// writeRaw when the bytes are lent or the buffer is full: takes the
    /// bytes into a buffer of the filer's own, at least twice as large.
    Acad::ErrorStatus writeRawGrowing(const void* in, size_t count);

    // The filer's own bytes: a buffer grown by doubling and never shrunk.
    std::unique_ptr<Adesk::UInt8[]> buffer;
    size_t capacity = 0;
    // What reads see: the buffer, or bytes lent by lendBytes.
    const Adesk::UInt8* base = nullptr;
    size_t length = 0;
    size_t position = 0;
    // What bytes() answers, copied from the stream when asked after a change.
    mutable std::vector<Adesk::UInt8> bytesCopy;
    mutable bool bytesCopyStale = false;
    Acad::ErrorStatus status = Acad::eOk;
    AcDbDatabase* db;
    AcDb::FilerType type;
};
