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

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbStub.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <string>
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
    /// must outlive the reading. A write copies them first. Inline: a
    /// drawing's reader lends each object's bytes in turn.
    void lendBytes(std::span<const Adesk::UInt8> bytes) {
        base = bytes.data();
        length = bytes.size();
        position = 0;
        status = Acad::eOk;
        realProbe = 0.0;
        bytesCopyStale = true;
    }
    /// Empties the stream for a new writing, keeping its buffer, moves to
    /// the start and clears the status.
    void clear();
    /// An empty filer of `type` for the objects of `database`, with the room
    /// of one given back before when there is one. For a stream written,
    /// copied out and dropped, object after object: a room taken from the
    /// heap for each would leave a block free beside every copy kept, and a
    /// heap that searches its free lists would search ever more of them.
    static std::unique_ptr<DwgMemoryFiler> reused(AcDbDatabase* database, AcDb::FilerType type);
    /// Keeps `filer`, made by reused(), for the next one, unless a few are
    /// kept already or its room grew past what is worth keeping.
    static void giveBack(std::unique_ptr<DwgMemoryFiler> filer);
    /// The bytes after the position: those a reading has not taken.
    size_t unread() const { return length - position; }
    /// True when a real written or read since the last clear() or
    /// lendBytes() was NaN or an infinity: no drawing reader takes one back,
    /// so a stream written with one is not saved and a file read with one
    /// is damaged.
    bool metNonFinite() const { return realProbe != 0.0; }
    /// From now on, each handle read as an id that the filer's database does
    /// not have is appended to `handles` (null: none is noted). A drawing's
    /// reader names what its objects lose so.
    void noteUnknownHandles(std::vector<Adesk::UInt64>* handles) { unknownHandles = handles; }
    /// Makes room for `bytes` bytes in all, so that a stream of about that
    /// size is written without growing.
    void reserve(size_t bytes);

    Acad::ErrorStatus filerStatus() const override { return status; }
    AcDb::FilerType filerType() const override { return type; }
    void setFilerStatus(Acad::ErrorStatus newStatus) override { status = newStatus; }
    void resetFilerStatus() override { status = Acad::eOk; }
    AcDbDatabase* database() const override { return db; }

    // Defined in the source file, which thus holds the class's vtable.
    Acad::ErrorStatus readString(ACHAR** value) override;
    /// readString into `text`, reusing its room: the same characters (up to
    /// a null one, as from the array readString gives), and an empty text
    /// when the read fails.
    Acad::ErrorStatus readText(std::wstring& text);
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

    // Defined below, so that they are inlined where the filer's type is known.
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
    // Takes the position and the buffer for the values of one object's
    // level, and gives them back after it.
    friend class DirectDwgFiler;

    /// Points and vectors are their `count` coordinates in order, as
    /// doubles, taken by `read` and given to `write` (raw reads and writes
    /// of the filer or of a DirectDwgFiler); `probe` takes each coordinate's
    /// probeOf.
    template <class T, class Read>
    static Acad::ErrorStatus readCoordinates(T* value, int count, double& probe, Read&& read);
    template <class T, class Write>
    static Acad::ErrorStatus writeCoordinates(const T& value, int count, double& probe,
                                              Write&& write);
    /// What a real adds to a probe of the reals filed: zero for a finite
    /// one and NaN for an infinity or a NaN, so that the sum stays exactly
    /// zero while every real is finite and is NaN from the first that is
    /// not. A multiply and an add a real, without a branch.
    static double probeOf(double value) { return value * 0.0; }
    /// The sum of probeOf for `count` reals in a row at `at`, taken two at
    /// a time: the sum of zeros and NaNs is zero or NaN in any order, so
    /// pairs of lanes (one vector operation each) give what a real at a
    /// time gives.
    static double probeOfRun(const void* at, size_t count) {
        using Pair = double __attribute__((vector_size(2 * sizeof(double))));
        const auto* bytes = static_cast<const Adesk::UInt8*>(at);
        Pair lanes = {-0.0, -0.0};
        size_t i = 0;
        for (; i + 2 <= count; i += 2) {
            Pair pair;
            std::memcpy(&pair, bytes + i * sizeof(double), sizeof pair);
            lanes += pair * 0.0;
        }
        double probe = lanes[0] + lanes[1];
        if (i < count) {
            double value = 0;
            std::memcpy(&value, bytes + i * sizeof value, sizeof value);
            probe += probeOf(value);
        }
        return probe;
    }
    Acad::ErrorStatus readIdAsHandle(AcDbObjectId* id) {
        AcDbHandle handle;
        id->setNull();
        if (Acad::ErrorStatus es = readAcDbHandle(&handle); es != Acad::eOk)
            return es;
        if (db != nullptr && !handle.isNull()) {
            db->getAcDbObjectId(*id, /*createIfNotFound=*/false, handle);
            if (unknownHandles != nullptr && id->isNull())
                unknownHandles->push_back(handle.asUInt64());
        }
        return Acad::eOk;
    }
    /// The handle of a live id, else the null handle, as id.handle() gives:
    /// a dead stub keeps the null handle, so no liveness test is needed. A
    /// file names only the objects it holds (AcDbStub::filedHandleOf).
    Acad::ErrorStatus writeIdAsHandle(const AcDbObjectId& id) {
        const Adesk::UInt64 raw = rawOf(id);
        return writeRaw(&raw, sizeof raw);
    }
    /// The number an id is filed as: its handle, or in a file the handle
    /// the file names it by.
    Adesk::UInt64 rawOf(const AcDbObjectId& id) const {
        const AcDbStub* stub = id.stub();
        if (type == AcDb::kFileFiler)
            return AcDbStub::filedHandleOf(stub, db);
        return stub != nullptr ? stub->handle.asUInt64() : 0;
    }

    Acad::ErrorStatus failReadRaw(void* out, size_t count);
    /// The text of `count` UTF-16 units at `units`, as readText gives it.
    static void textOfUnits(const Adesk::UInt8* units, size_t count, std::wstring& text);
    /// Reads a text's count of UTF-16 units into `count`, failing the
    /// stream for a count beyond its end; the units follow at the position.
    Acad::ErrorStatus readUnitCount(size_t& count);
    /// writeRaw when the bytes are lent or the buffer is full: takes the
    /// bytes into a buffer of the filer's own, at least twice as large.
    Acad::ErrorStatus writeRawGrowing(const void* in, size_t count);
    /// Moves the stream into a new buffer of the filer's own of `size`
    /// bytes (at least the stream's length).
    void moveToBuffer(size_t size);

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
    // The sum of probeOf for every real since the last clear() or lendBytes().
    double realProbe = 0.0;
    std::vector<Adesk::UInt64>* unknownHandles = nullptr;
    AcDbDatabase* db;
    AcDb::FilerType type;
};

inline Acad::ErrorStatus DwgMemoryFiler::readHardOwnershipId(AcDbHardOwnershipId* id) {
    return readIdAsHandle(id);
}
inline Acad::ErrorStatus DwgMemoryFiler::writeHardOwnershipId(const AcDbHardOwnershipId& id) {
    return writeIdAsHandle(id);
}
inline Acad::ErrorStatus DwgMemoryFiler::readSoftOwnershipId(AcDbSoftOwnershipId* id) {
    return readIdAsHandle(id);
}
inline Acad::ErrorStatus DwgMemoryFiler::writeSoftOwnershipId(const AcDbSoftOwnershipId& id) {
    return writeIdAsHandle(id);
}
inline Acad::ErrorStatus DwgMemoryFiler::readHardPointerId(AcDbHardPointerId* id) {
    return readIdAsHandle(id);
}
inline Acad::ErrorStatus DwgMemoryFiler::writeHardPointerId(const AcDbHardPointerId& id) {
    return writeIdAsHandle(id);
}
inline Acad::ErrorStatus DwgMemoryFiler::readSoftPointerId(AcDbSoftPointerId* id) {
    return readIdAsHandle(id);
}
inline Acad::ErrorStatus DwgMemoryFiler::writeSoftPointerId(const AcDbSoftPointerId& id) {
    return writeIdAsHandle(id);
}

inline Acad::ErrorStatus DwgMemoryFiler::readInt8(Adesk::Int8* value) {
    return readRaw(value, sizeof *value);
}
inline Acad::ErrorStatus DwgMemoryFiler::writeInt8(Adesk::Int8 value) {
    return writeRaw(&value, sizeof value);
}
inline Acad::ErrorStatus DwgMemoryFiler::readUInt8(Adesk::UInt8* value) {
    return readRaw(value, sizeof *value);
}
inline Acad::ErrorStatus DwgMemoryFiler::writeUInt8(Adesk::UInt8 value) {
    return writeRaw(&value, sizeof value);
}
inline Acad::ErrorStatus DwgMemoryFiler::readInt16(Adesk::Int16* value) {
    return readRaw(value, sizeof *value);
}
inline Acad::ErrorStatus DwgMemoryFiler::writeInt16(Adesk::Int16 value) {
    return writeRaw(&value, sizeof value);
}
inline Acad::ErrorStatus DwgMemoryFiler::readUInt16(Adesk::UInt16* value) {
    return readRaw(value, sizeof *value);
}
inline Acad::ErrorStatus DwgMemoryFiler::writeUInt16(Adesk::UInt16 value) {
    return writeRaw(&value, sizeof value);
}
inline Acad::ErrorStatus DwgMemoryFiler::readInt32(Adesk::Int32* value) {
    return readRaw(value, sizeof *value);
}
inline Acad::ErrorStatus DwgMemoryFiler::writeInt32(Adesk::Int32 value) {
    return writeRaw(&value, sizeof value);
}
inline Acad::ErrorStatus DwgMemoryFiler::readUInt32(Adesk::UInt32* value) {
    return readRaw(value, sizeof *value);
}
inline Acad::ErrorStatus DwgMemoryFiler::writeUInt32(Adesk::UInt32 value) {
    return writeRaw(&value, sizeof value);
}
inline Acad::ErrorStatus DwgMemoryFiler::readInt64(Adesk::Int64* value) {
    return readRaw(value, sizeof *value);
}
inline Acad::ErrorStatus DwgMemoryFiler::writeInt64(Adesk::Int64 value) {
    return writeRaw(&value, sizeof value);
}
inline Acad::ErrorStatus DwgMemoryFiler::readUInt64(Adesk::UInt64* value) {
    return readRaw(value, sizeof *value);
}
inline Acad::ErrorStatus DwgMemoryFiler::writeUInt64(Adesk::UInt64 value) {
    return writeRaw(&value, sizeof value);
}

// A truth value reads and writes as 0 or 1, whatever nonzero value its bytes
// or its holder hold, as the drawing files keep it in one bit: a class that
// writes it to an 8-bit DXF group or tests it against 1 sees what was meant,
// and a value a DXF file gave as 5 saves the same bytes at every save.
inline Acad::ErrorStatus DwgMemoryFiler::readBoolean(Adesk::Boolean* value) {
    Adesk::Boolean raw = 0;
    const Acad::ErrorStatus es = readRaw(&raw, sizeof raw);
    *value = raw != 0 ? 1 : 0;
    return es;
}
inline Acad::ErrorStatus DwgMemoryFiler::writeBoolean(Adesk::Boolean value) {
    const Adesk::Boolean bit = value != 0 ? 1 : 0;
    return writeRaw(&bit, sizeof bit);
}

inline Acad::ErrorStatus DwgMemoryFiler::readBool(bool* value) {
    Adesk::UInt8 byte = 0;
    const Acad::ErrorStatus es = readRaw(&byte, sizeof byte);
    *value = byte != 0;
    return es;
}

inline Acad::ErrorStatus DwgMemoryFiler::writeBool(bool value) {
    const Adesk::UInt8 byte = value ? 1 : 0;
    return writeRaw(&byte, sizeof byte);
}

inline Acad::ErrorStatus DwgMemoryFiler::readDouble(double* value) {
    const Acad::ErrorStatus es = readRaw(value, sizeof *value);
    realProbe += probeOf(*value);
    return es;
}
inline Acad::ErrorStatus DwgMemoryFiler::writeDouble(double value) {
    realProbe += probeOf(value);
    return writeRaw(&value, sizeof value);
}

template <class T, class Read>
inline Acad::ErrorStatus DwgMemoryFiler::readCoordinates(T* value, int count, double& probe,
                                                         Read&& read) {
    double xyz[3] = {};
    const Acad::ErrorStatus es = read(xyz, sizeof(double) * static_cast<size_t>(count));
    probe += probeOf(xyz[0]) + probeOf(xyz[1]) + (count == 3 ? probeOf(xyz[2]) : -0.0);
    value->x = xyz[0];
    value->y = xyz[1];
    if constexpr (requires { value->z; })
        value->z = xyz[2];
    return es;
}

template <class T, class Write>
inline Acad::ErrorStatus DwgMemoryFiler::writeCoordinates(const T& value, int count, double& probe,
                                                          Write&& write) {
    double xyz[3] = {value.x, value.y, 0.0};
    if constexpr (requires { value.z; })
        xyz[2] = value.z;
    probe += probeOf(xyz[0]) + probeOf(xyz[1]) + (count == 3 ? probeOf(xyz[2]) : -0.0);
    return write(xyz, sizeof(double) * static_cast<size_t>(count));
}

inline Acad::ErrorStatus DwgMemoryFiler::readPoint2d(AcGePoint2d* value) {
    return readCoordinates(value, /*count=*/2, realProbe,
                           [this](void* out, size_t bytes) { return readRaw(out, bytes); });
}
inline Acad::ErrorStatus DwgMemoryFiler::writePoint2d(const AcGePoint2d& value) {
    return writeCoordinates(value, /*count=*/2, realProbe,
                            [this](const void* in, size_t bytes) { return writeRaw(in, bytes); });
}
inline Acad::ErrorStatus DwgMemoryFiler::readPoint3d(AcGePoint3d* value) {
    return readCoordinates(value, /*count=*/3, realProbe,
                           [this](void* out, size_t bytes) { return readRaw(out, bytes); });
}
inline Acad::ErrorStatus DwgMemoryFiler::writePoint3d(const AcGePoint3d& value) {
    return writeCoordinates(value, /*count=*/3, realProbe,
                            [this](const void* in, size_t bytes) { return writeRaw(in, bytes); });
}
inline Acad::ErrorStatus DwgMemoryFiler::readVector2d(AcGeVector2d* value) {
    return readCoordinates(value, /*count=*/2, realProbe,
                           [this](void* out, size_t bytes) { return readRaw(out, bytes); });
}
inline Acad::ErrorStatus DwgMemoryFiler::writeVector2d(const AcGeVector2d& value) {
    return writeCoordinates(value, /*count=*/2, realProbe,
                            [this](const void* in, size_t bytes) { return writeRaw(in, bytes); });
}
inline Acad::ErrorStatus DwgMemoryFiler::readVector3d(AcGeVector3d* value) {
    return readCoordinates(value, /*count=*/3, realProbe,
                           [this](void* out, size_t bytes) { return readRaw(out, bytes); });
}
inline Acad::ErrorStatus DwgMemoryFiler::writeVector3d(const AcGeVector3d& value) {
    return writeCoordinates(value, /*count=*/3, realProbe,
                            [this](const void* in, size_t bytes) { return writeRaw(in, bytes); });
}

inline Acad::ErrorStatus DwgMemoryFiler::readAcDbHandle(AcDbHandle* value) {
    Adesk::UInt64 raw = 0;
    const Acad::ErrorStatus es = readRaw(&raw, sizeof raw);
    *value = AcDbHandle(raw);
    return es;
}

inline Acad::ErrorStatus DwgMemoryFiler::writeAcDbHandle(const AcDbHandle& value) {
    const Adesk::UInt64 raw = value.asUInt64();
    return writeRaw(&raw, sizeof raw);
}
