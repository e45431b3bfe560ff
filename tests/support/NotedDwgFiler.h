// A binary filer that notes each value an object writes: where it stands in
// the stream, its kind and width, and the value, so that a test can find a
// field of the object's record in a saved container and change it there.
#pragma once

#include "host/db/DwgMemoryFiler.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace omrc::test {

/// One value of a binary stream as written.
struct DwgItem {
    enum class Kind {
        /// A double, alone or a coordinate of a point or vector (each
        /// coordinate is an item of its own).
        real,
        /// A whole number of `width` bytes, `isSigned` or not.
        integer,
        /// A truth value (bool or Adesk::Boolean), read back as any value
        /// not 0: no value of it is out of its range.
        truth,
        /// A handle, or an id written as its handle.
        handle,
        /// A text: its count of UTF-16 units and the units.
        text,
        /// Raw bytes, a binary chunk or an address.
        bytes,
    };
    Kind kind = Kind::bytes;
    /// Its first byte's offset from the stream's start, and its bytes.
    size_t offset = 0;
    size_t width = 0;
    bool isSigned = false;
    double real = 0.0;
    /// An integer's or a truth value's value; a handle's as a number.
    std::int64_t integer = 0;
    std::wstring text;
};

/// A memory filer of its own class, so that objects file through the
/// interface (each value a virtual call, which it notes) and write the bytes
/// the host's own memory filer writes.
class NotedDwgFiler : public DwgMemoryFiler {
public:
    using DwgMemoryFiler::DwgMemoryFiler;

    /// The values written since the filer was made, in order.
    const std::vector<DwgItem>& items() const { return noted; }

    Acad::ErrorStatus writeHardOwnershipId(const AcDbHardOwnershipId& id) override;
    Acad::ErrorStatus writeSoftOwnershipId(const AcDbSoftOwnershipId& id) override;
    Acad::ErrorStatus writeHardPointerId(const AcDbHardPointerId& id) override;
    Acad::ErrorStatus writeSoftPointerId(const AcDbSoftPointerId& id) override;
    Acad::ErrorStatus writeInt8(Adesk::Int8 value) override;
    Acad::ErrorStatus writeUInt8(Adesk::UInt8 value) override;
    Acad::ErrorStatus writeInt16(Adesk::Int16 value) override;
    Acad::ErrorStatus writeUInt16(Adesk::UInt16 value) override;
    Acad::ErrorStatus writeInt32(Adesk::Int32 value) override;
    Acad::ErrorStatus writeUInt32(Adesk::UInt32 value) override;
    Acad::ErrorStatus writeInt64(Adesk::Int64 value) override;
    Acad::ErrorStatus writeUInt64(Adesk::UInt64 value) override;
    Acad::ErrorStatus writeBoolean(Adesk::Boolean value) override;
    Acad::ErrorStatus writeBool(bool value) override;
    Acad::ErrorStatus writeDouble(double value) override;
    Acad::ErrorStatus writePoint2d(const AcGePoint2d& value) override;
    Acad::ErrorStatus writePoint3d(const AcGePoint3d& value) override;
    Acad::ErrorStatus writeVector2d(const AcGeVector2d& value) override;
    Acad::ErrorStatus writeVector3d(const AcGeVector3d& value) override;
    Acad::ErrorStatus writeString(const ACHAR* value) override;
    Acad::ErrorStatus writeBinaryChunk(const ads_binary& value) override;
    Acad::ErrorStatus writeAcDbHandle(const AcDbHandle& value) override;
    Acad::ErrorStatus writeAddress(const void* value) override;
    Acad::ErrorStatus writeBytes(const void* buffer, Adesk::UIntPtr count) override;

private:
    /// Runs `write`, the memory filer's own, and notes what it wrote as an
    /// item of `kind`.
    template <class Write>
    Acad::ErrorStatus noteWrite(DwgItem::Kind kind, bool isSigned, Write&& write) {
        const size_t start = written().size();
        return note(write(), kind, start, isSigned);
    }
    template <class Write> Acad::ErrorStatus noteWrite(DwgItem::Kind kind, Write&& write) {
        return noteWrite(kind, false, write);
    }
    /// Runs `write` and notes the `count` doubles it wrote, each an item.
    template <class Write> Acad::ErrorStatus noteRealsWrite(int count, Write&& write) {
        const size_t start = written().size();
        return noteReals(write(), start, count);
    }
    /// Notes what the write that started at `start` wrote, as `kind`.
    Acad::ErrorStatus note(Acad::ErrorStatus es, DwgItem::Kind kind, size_t start, bool isSigned);
    /// Notes `count` doubles written from `start` on, each an item.
    Acad::ErrorStatus noteReals(Acad::ErrorStatus es, size_t start, int count);

    std::vector<DwgItem> noted;
};

} // namespace omrc::test
