// Filing an object's DWG fields without a virtual call per value. An object
// reader or writer hands its fields to fileDwgFields as a generic lambda:
// when the filer is exactly the host's memory filer (files, copies, undo),
// the lambda gets a DirectDwgFiler, whose operations are the memory filer's
// own, called directly and inlined on a cursor of their own; any other filer (a subclass, a filer
// of a module) gets the lambda through the filer interface as before. Both paths write and read the
// same bytes.
#pragma once

#include "host/db/DrawingFileAccess.h"
#include "host/db/DwgMemoryFiler.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

/// The memory filer's value operations under the interface's names, as
/// direct calls on a cursor of its own: the position and how far a value
/// may be read or written without a check of the filer's state live here
/// while the object's values are filed, and go back to the filer when they
/// are done (sync) or when an operation of the filer itself runs. A value
/// that does not fit (the end of the bytes read, a full buffer, bytes only
/// lent) takes the filer's own path, so both write and read the same bytes
/// and fail the same way.
class DirectDwgFiler {
public:
    explicit DirectDwgFiler(DwgMemoryFiler& filer) : filer(filer) { load(); }
    DirectDwgFiler(const DirectDwgFiler&) = delete;
    DirectDwgFiler& operator=(const DirectDwgFiler&) = delete;

    /// Gives the position, the length and what was written back to the
    /// filer; the cursor goes on from there.
    void sync() {
        filer.position = position;
        if (wrote) {
            filer.length = std::max(filer.length, position);
            filer.bytesCopyStale = true;
        }
        filer.realProbe += realProbe;
        wrote = false;
        realProbe = -0.0;
    }

    AcDb::FilerType filerType() const { return filer.type; }
    Acad::ErrorStatus filerStatus() const { return filer.status; }
    AcDbDatabase* database() const { return filer.db; }

    Acad::ErrorStatus readHardOwnershipId(AcDbHardOwnershipId* id) { return readId(id); }
    Acad::ErrorStatus writeHardOwnershipId(const AcDbHardOwnershipId& id) { return writeId(id); }
    Acad::ErrorStatus readSoftOwnershipId(AcDbSoftOwnershipId* id) { return readId(id); }
    Acad::ErrorStatus writeSoftOwnershipId(const AcDbSoftOwnershipId& id) { return writeId(id); }
    Acad::ErrorStatus readHardPointerId(AcDbHardPointerId* id) { return readId(id); }
    Acad::ErrorStatus writeHardPointerId(const AcDbHardPointerId& id) { return writeId(id); }
    Acad::ErrorStatus readSoftPointerId(AcDbSoftPointerId* id) { return readId(id); }
    Acad::ErrorStatus writeSoftPointerId(const AcDbSoftPointerId& id) { return writeId(id); }

    Acad::ErrorStatus readInt16(Adesk::Int16* value) { return get(value, sizeof *value); }
    Acad::ErrorStatus writeInt16(Adesk::Int16 value) { return put(&value, sizeof value); }
    Acad::ErrorStatus readUInt32(Adesk::UInt32* value) { return get(value, sizeof *value); }
    Acad::ErrorStatus writeUInt32(Adesk::UInt32 value) { return put(&value, sizeof value); }
    /// Writes a UInt32 to be filled in by fillUInt32 once it is known, and
    /// answers where it lies.
    size_t holdUInt32() {
        const size_t at = position;
        writeUInt32(0);
        return at;
    }
    void fillUInt32(size_t at, Adesk::UInt32 value) {
        // The held bytes lie in the filer's own buffer, which the write
        // made its own, below the position.
        std::memcpy(bytes + at, &value, sizeof value);
    }
    Acad::ErrorStatus readBool(bool* value) {
        Adesk::UInt8 byte = 0;
        const Acad::ErrorStatus es = get(&byte, sizeof byte);
        *value = byte != 0;
        return es;
    }
    Acad::ErrorStatus writeBool(bool value) {
        const Adesk::UInt8 byte = value ? 1 : 0;
        return put(&byte, sizeof byte);
    }
    Acad::ErrorStatus readDouble(double* value) {
        const Acad::ErrorStatus es = get(value, sizeof *value);
        realProbe += DwgMemoryFiler::probeOf(*value);
        return es;
    }
    Acad::ErrorStatus writeDouble(double value) {
        realProbe += DwgMemoryFiler::probeOf(value);
        return put(&value, sizeof value);
    }
    /// Writes `count` reals in a row, as that many writeDouble calls would,
    /// with one room check for them all where the buffer has room.
    void writeDoubles(const double* values, size_t count) {
        realProbe += DwgMemoryFiler::probeOfRun(values, count);
        put(values, count * sizeof(double));
    }
    Acad::ErrorStatus readPoint2d(AcGePoint2d* value) { return readCoordinates(value, 2); }
    Acad::ErrorStatus writePoint2d(const AcGePoint2d& value) { return writeCoordinates(value, 2); }
    Acad::ErrorStatus readPoint3d(AcGePoint3d* value) { return readCoordinates(value, 3); }
    Acad::ErrorStatus writePoint3d(const AcGePoint3d& value) { return writeCoordinates(value, 3); }
    Acad::ErrorStatus readVector3d(AcGeVector3d* value) { return readCoordinates(value, 3); }
    Acad::ErrorStatus writeVector3d(const AcGeVector3d& value) {
        return writeCoordinates(value, 3);
    }
    Acad::ErrorStatus readString(ACHAR** value) {
        sync();
        const Acad::ErrorStatus es = filer.DwgMemoryFiler::readString(value);
        load();
        return es;
    }
    // A text whose units the bytes left hold is read here, as the filer
    // reads it; a count beyond them takes the filer's path, which fails.
    Acad::ErrorStatus readText(std::wstring& text) {
        const size_t room = readable - position;
        Adesk::UInt32 count = 0;
        if (room >= sizeof count) {
            std::memcpy(&count, filer.base + position, sizeof count);
            if (count <= (room - sizeof count) / sizeof(char16_t)) {
                const Adesk::UInt8* units = filer.base + position + sizeof count;
                position += sizeof count + count * sizeof(char16_t);
                DwgMemoryFiler::textOfUnits(units, count, text);
                return Acad::eOk;
            }
        }
        sync();
        const Acad::ErrorStatus es = filer.readText(text);
        load();
        return es;
    }
    // A text whose characters all lie below the surrogates is its count and
    // one unit a character, as the filer writes it: put here when there is
    // room for it, and any other text takes the filer's path.
    Acad::ErrorStatus writeString(const ACHAR* value) {
        const std::wstring_view text =
            value != nullptr ? std::wstring_view(value) : std::wstring_view();
        const size_t room = writable - position;
        const auto belowSurrogates = [](wchar_t c) { return static_cast<char32_t>(c) < 0xD800; };
        if (room >= sizeof(Adesk::UInt32) &&
            text.size() <= (room - sizeof(Adesk::UInt32)) / sizeof(char16_t) &&
            std::all_of(text.begin(), text.end(), belowSurrogates)) {
            const auto count = static_cast<Adesk::UInt32>(text.size());
            Adesk::UInt8* at = bytes + position;
            std::memcpy(at, &count, sizeof count);
            at += sizeof count;
            for (const wchar_t c : text) {
                const auto unit = static_cast<char16_t>(c);
                std::memcpy(at, &unit, sizeof unit);
                at += sizeof unit;
            }
            position = static_cast<size_t>(at - bytes);
            wrote = true;
            return Acad::eOk;
        }
        sync();
        const Acad::ErrorStatus es = filer.DwgMemoryFiler::writeString(value);
        load();
        return es;
    }

    // Runs of fixed-size values, for a class that files several in a row:
    // the bytes of a whole run with one room check, or null when the
    // stream does not hold them (nothing is read or written then, and the
    // class files the run value by value, failing as each value fails).

    /// The next `count` bytes to read, left unread until skip.
    const Adesk::UInt8* heldBytes(size_t count) const {
        return count <= readable - position ? filer.base + position : nullptr;
    }
    void skip(size_t count) { position += count; }
    /// Room for the next `count` bytes, written once advance moves past them.
    Adesk::UInt8* roomFor(size_t count) {
        return count <= writable - position ? bytes + position : nullptr;
    }
    void advance(size_t count) {
        position += count;
        wrote = true;
    }
    /// Reals of a run, for the check that they are finite: one, or `count`
    /// in a row at `at`.
    void noteReal(double value) { realProbe += DwgMemoryFiler::probeOf(value); }
    void noteReals(const Adesk::UInt8* at, size_t count) {
        realProbe += DwgMemoryFiler::probeOfRun(at, count);
    }
    /// An id of a run, as writeId and readId file it.
    Adesk::UInt64 rawOf(const AcDbObjectId& id) const { return filer.rawOf(id); }
    AcDbObjectId idOf(Adesk::UInt64 raw) const {
        if (filer.db == nullptr || raw == 0)
            return AcDbObjectId();
        return AcDbObjectId(DrawingFileAccess::stubOf(*filer.db, raw));
    }
    /// idOf for the ids of a run: a handle of the database's table is one
    /// load, with the table fetched once for the run (reading adds no
    /// stubs); any other takes idOf.
    class IdFinder {
    public:
        explicit IdFinder(const DirectDwgFiler& cursor) : cursor(cursor) {
            if (cursor.filer.db == nullptr)
                return;
            const std::span<AcDbStub* const> tabled =
                DrawingFileAccess::tabledStubsOf(*cursor.filer.db);
            if (!tabled.empty()) {
                stubs = tabled.data();
                last = tabled.size() - 1;
            }
        }
        AcDbObjectId operator()(Adesk::UInt64 raw) const {
            // Handles 1 to `last`; the null one wraps to the top.
            if (raw - 1 < last)
                return AcDbObjectId(stubs[raw]);
            return cursor.idOf(raw);
        }

    private:
        const DirectDwgFiler& cursor;
        AcDbStub* const* stubs = nullptr;
        size_t last = 0;
    };

private:
    void load() {
        position = filer.position;
        // A failed stream reads nothing more: every read takes the filer's
        // path, which yields zeros.
        readable = filer.status == Acad::eOk ? filer.length : position;
        // Lent bytes are copied by the filer's first write.
        writable = filer.base == filer.buffer.get() ? filer.capacity : position;
        bytes = filer.buffer.get();
    }
    Acad::ErrorStatus get(void* out, size_t count) {
        if (count > readable - position) {
            sync();
            const Acad::ErrorStatus es = filer.readRaw(out, count);
            load();
            return es;
        }
        std::memcpy(out, filer.base + position, count);
        position += count;
        return Acad::eOk;
    }
    Acad::ErrorStatus put(const void* in, size_t count) {
        if (count > writable - position) {
            sync();
            const Acad::ErrorStatus es = filer.writeRaw(in, count);
            load();
            return es;
        }
        std::memcpy(bytes + position, in, count);
        position += count;
        wrote = true;
        return Acad::eOk;
    }
    // Ids are 8-byte handles; as the filer's, a dead id's stub keeps the
    // null handle, and a handle read is found in the filer's database (its
    // stub, straight from the database's index: an unknown handle reads as
    // the null id).
    Acad::ErrorStatus writeId(const AcDbObjectId& id) {
        const Adesk::UInt64 raw = rawOf(id);
        return put(&raw, sizeof raw);
    }
    Acad::ErrorStatus readId(AcDbObjectId* id) {
        id->setNull();
        Adesk::UInt64 raw = 0;
        if (Acad::ErrorStatus es = get(&raw, sizeof raw); es != Acad::eOk)
            return es;
        *id = idOf(raw);
        return Acad::eOk;
    }
    template <class T> Acad::ErrorStatus readCoordinates(T* value, int count) {
        return DwgMemoryFiler::readCoordinates(
            value, count, realProbe, [this](void* out, size_t bytes) { return get(out, bytes); });
    }
    template <class T> Acad::ErrorStatus writeCoordinates(const T& value, int count) {
        return DwgMemoryFiler::writeCoordinates(
            value, count, realProbe,
            [this](const void* in, size_t bytes) { return put(in, bytes); });
    }

    DwgMemoryFiler& filer;
    size_t position = 0;
    size_t readable = 0; // the length a read may reach without the filer
    size_t writable = 0; // the same for a write: the buffer's room
    Adesk::UInt8* bytes = nullptr;
    bool wrote = false;
    // The filer's, for the reals filed here: from -0.0, which an addition
    // leaves every sum as it is, so that a level filing no real adds nothing.
    double realProbe = -0.0;
};

namespace db {

/// Puts `value`'s bytes at `at` and answers the place after them.
template <class T> Adesk::UInt8* putBytes(Adesk::UInt8* at, const T& value) {
    std::memcpy(at, &value, sizeof value);
    return at + sizeof value;
}
/// Takes `value`'s bytes from `at` and answers the place after them.
template <class T> const Adesk::UInt8* takeBytes(const Adesk::UInt8* at, T& value) {
    std::memcpy(&value, at, sizeof value);
    return at + sizeof value;
}

namespace realRun {

/// How many reals a value of a run files: a real, or a point's or
/// vector's coordinates.
template <class T> constexpr size_t countOf() {
    if constexpr (std::is_same_v<T, double>)
        return 1;
    else if constexpr (requires(const T& value) { value.z; })
        return 3;
    else
        return 2;
}

inline void append(double*& at, double value) {
    *at++ = value;
}
template <class T> void append(double*& at, const T& value) {
    *at++ = value.x;
    *at++ = value.y;
    if constexpr (countOf<T>() == 3)
        *at++ = value.z;
}

inline void takeBytes(const Adesk::UInt8*& at, double& value) {
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
}
template <class T> void takeBytes(const Adesk::UInt8*& at, T& value) {
    // A point or vector that is just its coordinates takes them in one
    // copy, which moves them in fewer, wider loads and stores.
    if constexpr (std::is_trivially_copyable_v<T> && sizeof(T) == countOf<T>() * sizeof(double)) {
        std::memcpy(&value, at, sizeof value);
        at += sizeof value;
    } else {
        takeBytes(at, value.x);
        takeBytes(at, value.y);
        if constexpr (countOf<T>() == 3)
            takeBytes(at, value.z);
    }
}

template <class Filer> void writeOne(Filer& out, double value) {
    out.writeDouble(value);
}
template <class Filer> void writeOne(Filer& out, const AcGePoint2d& value) {
    out.writePoint2d(value);
}
template <class Filer> void writeOne(Filer& out, const AcGePoint3d& value) {
    out.writePoint3d(value);
}
template <class Filer> void writeOne(Filer& out, const AcGeVector3d& value) {
    out.writeVector3d(value);
}

template <class Filer> void readOne(Filer& in, double& value) {
    in.readDouble(&value);
}
template <class Filer> void readOne(Filer& in, AcGePoint2d& value) {
    in.readPoint2d(&value);
}
template <class Filer> void readOne(Filer& in, AcGePoint3d& value) {
    in.readPoint3d(&value);
}
template <class Filer> void readOne(Filer& in, AcGeVector3d& value) {
    in.readVector3d(&value);
}

} // namespace realRun

/// Writes reals, points and vectors that follow each other in a stream, on
/// the filer a fileDwgFields lambda is given: the same bytes as writing
/// them one by one, which the direct cursor does with one room check for
/// them all.
// Inlined always: the direct cursor's position stays in registers only
// where its operations are inlined into the level's lambda.
template <class Filer, class... Values>
[[gnu::always_inline]] inline void writeReals(Filer& out, const Values&... values) {
    if constexpr (std::is_same_v<Filer, DirectDwgFiler>) {
        double reals[(realRun::countOf<Values>() + ...)];
        double* at = reals;
        (realRun::append(at, values), ...);
        out.writeDoubles(reals, std::size(reals));
    } else {
        (realRun::writeOne(out, values), ...);
    }
}

/// Reads what writeReals writes: on the direct cursor with one room check
/// for them all where the stream holds them; otherwise (and on any other
/// filer) one by one, so that a run cut short by the end of the stream
/// reads as each value alone reads.
template <class Filer, class... Values>
[[gnu::always_inline]] inline void readReals(Filer& in, Values&... values) {
    if constexpr (std::is_same_v<Filer, DirectDwgFiler>) {
        // Straight from the stream into the values, noted as they stand in
        // the stream.
        constexpr size_t count = (realRun::countOf<Values>() + ...);
        if (const Adesk::UInt8* at = in.heldBytes(count * sizeof(double))) {
            in.noteReals(at, count);
            (realRun::takeBytes(at, values), ...);
            in.skip(count * sizeof(double));
            return;
        }
    }
    (realRun::readOne(in, values), ...);
}

/// Runs `fields` on the filer, directly when it is exactly a DwgMemoryFiler,
/// and answers the filer's status after it.
template <class Fields> Acad::ErrorStatus fileDwgFields(AcDbDwgFiler* filer, Fields&& fields) {
    if (typeid(*filer) == typeid(DwgMemoryFiler)) {
        auto& memory = static_cast<DwgMemoryFiler&>(*filer);
        DirectDwgFiler direct(memory);
        fields(direct);
        direct.sync();
        return memory.DwgMemoryFiler::filerStatus();
    }
    fields(*filer);
    return filer->filerStatus();
}

} // namespace db
