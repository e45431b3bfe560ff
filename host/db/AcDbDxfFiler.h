// The host's DXF filer interface: a stream of (group code, value) items.
// Callers can rely on:
// - a group code fixes its value type (acdbGroupCodeToType); every writer
//   converts its value to that type (an integer written on a real code
//   becomes a real, a Boolean on group 70 a 16-bit integer, a number on a
//   Boolean code 0 or 1) and refuses a value of another kind (text on a
//   number code, a real on an integer code) with eInvalidDxfCode, which it
//   also leaves as the filer's status; nothing is written then;
// - readItem and readResBuf give the next item as a resbuf whose restype is
//   the group code; text and binary values point into the filer's own storage
//   and stay valid while the filer lives (the caller never frees them); an id
//   comes as an entity name (rlname), which acdbGetObjectId turns into the id;
// - reading past the end answers eEndOfFile with restype AcDb::kDxfEnd and
//   leaves that status in the filer;
// - pushBackItem gives back exactly one item: the last one read.
#pragma once

#include "host/db/AcDb.h"
#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGePoint2d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector2d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcRxObject.h"
#include "host/rx/AdsDefs.h"

#include <string>
#include <utility>

#include <cstddef>

class AcDbDatabase;

/// The value type of a group code; kDwgNotRecognized for a code no range
/// gives a type.
AcDb::DwgDataType acdbGroupCodeToType(AcDb::DxfCode code);

/// The abstract DXF filer. A concrete filer stores and hands out resbufs;
/// the typed writers here build the resbuf for the code's type.
class AcDbDxfFiler : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcDbDxfFiler);

    /// The precision argument of the real writers: the file writer's default.
    static constexpr int kDfltPrec = -1;
    /// The text of the embedded-object marker (group 101).
    static constexpr const ACHAR* kEmbeddedObjectMarker = L"Embedded Object";

    ~AcDbDxfFiler() override = default;

    virtual Acad::ErrorStatus filerStatus() const = 0;
    virtual AcDb::FilerType filerType() const = 0;
    virtual void setFilerStatus(Acad::ErrorStatus status) = 0;
    virtual void resetFilerStatus() = 0;
    virtual Acad::ErrorStatus dwgVersion(AcDb::AcDbDwgVersion& version,
                                         AcDb::MaintenanceReleaseVersion& maintenance) const;
    virtual AcDbDatabase* database() const { return nullptr; }

    /// A file's object that holds a value no drawing can hold answers
    /// `return filer->refuseValue(L"its diameter 0 is not above 0")`: the
    /// reader leaves the object out and names it with these words.
    Acad::ErrorStatus refuseValue(std::wstring what) {
        refusedValue = std::move(what);
        return Acad::eUndrawableFileValue;
    }
    /// The words of the last refusal, taken: "" when none came since.
    std::wstring takeRefusedValue() { return std::exchange(refusedValue, std::wstring()); }

    // Reading.
    virtual Acad::ErrorStatus readResBuf(resbuf* item) = 0;
    virtual Acad::ErrorStatus readItem(resbuf* item);
    virtual void pushBackItem() = 0;
    virtual bool atEOF() = 0;
    /// True, and the item consumed, when the next item is the subclass marker
    /// (100) `subclassName`; otherwise false and nothing consumed.
    virtual bool atSubclassData(const ACHAR* subclassName) = 0;
    /// The same for the embedded-object marker (101).
    virtual bool atEmbeddedObjectStart() = 0;

    // Writing.
    virtual Acad::ErrorStatus writeResBuf(const resbuf& item) = 0;
    virtual Acad::ErrorStatus writeString(AcDb::DxfCode code, const ACHAR* value);
    virtual Acad::ErrorStatus writeBool(AcDb::DxfCode code, bool value);
    virtual Acad::ErrorStatus writeBoolean(AcDb::DxfCode code, Adesk::Boolean value);
    virtual Acad::ErrorStatus writeInt8(AcDb::DxfCode code, Adesk::Int8 value);
    virtual Acad::ErrorStatus writeInt16(AcDb::DxfCode code, Adesk::Int16 value);
    virtual Acad::ErrorStatus writeInt32(AcDb::DxfCode code, Adesk::Int32 value);
    virtual Acad::ErrorStatus writeInt64(AcDb::DxfCode code, Adesk::Int64 value);
    virtual Acad::ErrorStatus writeUInt8(AcDb::DxfCode code, Adesk::UInt8 value);
    virtual Acad::ErrorStatus writeUInt16(AcDb::DxfCode code, Adesk::UInt16 value);
    virtual Acad::ErrorStatus writeUInt32(AcDb::DxfCode code, Adesk::UInt32 value);
    virtual Acad::ErrorStatus writeDouble(AcDb::DxfCode code, double value,
                                          int precision = kDfltPrec);
    virtual Acad::ErrorStatus writePoint2d(AcDb::DxfCode code, const AcGePoint2d& value,
                                           int precision = kDfltPrec);
    virtual Acad::ErrorStatus writePoint3d(AcDb::DxfCode code, const AcGePoint3d& value,
                                           int precision = kDfltPrec);
    virtual Acad::ErrorStatus writeVector2d(AcDb::DxfCode code, const AcGeVector2d& value,
                                            int precision = kDfltPrec);
    virtual Acad::ErrorStatus writeVector3d(AcDb::DxfCode code, const AcGeVector3d& value,
                                            int precision = kDfltPrec);
    /// An id on an id code (320-369); on a handle code it becomes the handle text.
    virtual Acad::ErrorStatus writeObjectId(AcDb::DxfCode code, const AcDbObjectId& id);
    /// The handle as hexadecimal text, on a handle or text code (group 5).
    virtual Acad::ErrorStatus writeHandle(AcDb::DxfCode code, const AcDbHandle& handle);
    /// One binary item of up to 65535 bytes; a longer block is refused with
    /// eInvalidInput (split it into chunks).
    virtual Acad::ErrorStatus writeBinaryChunk(AcDb::DxfCode code, const ads_binary& value);
    virtual Acad::ErrorStatus writeBytes(AcDb::DxfCode code, const void* bytes,
                                         Adesk::UIntPtr count);
    /// Group 100 with the subclass name.
    virtual Acad::ErrorStatus writeSubclassData(const ACHAR* subclassName);
    /// Group 101 "Embedded Object".
    virtual Acad::ErrorStatus writeEmbeddedObjectStart();

    Acad::ErrorStatus writeItem(const resbuf& item) { return writeResBuf(item); }
    Acad::ErrorStatus writeItem(AcDb::DxfCode code, const ACHAR* value) {
        return writeString(code, value);
    }
    Acad::ErrorStatus writeItem(AcDb::DxfCode code, bool value) { return writeBool(code, value); }
    Acad::ErrorStatus writeItem(AcDb::DxfCode code, Adesk::Int8 value) {
        return writeInt8(code, value);
    }
    Acad::ErrorStatus writeItem(AcDb::DxfCode code, Adesk::Int16 value) {
        return writeInt16(code, value);
    }
    Acad::ErrorStatus writeItem(AcDb::DxfCode code, Adesk::Int32 value) {
        return writeInt32(code, value);
    }
    Acad::ErrorStatus writeItem(AcDb::DxfCode code, Adesk::UInt32 value) {
        return writeUInt32(code, value);
    }
    Acad::ErrorStatus writeItem(AcDb::DxfCode code, double value, int precision = kDfltPrec) {
        return writeDouble(code, value, precision);
    }
    Acad::ErrorStatus writeItem(AcDb::DxfCode code, const AcGePoint2d& value,
                                int precision = kDfltPrec) {
        return writePoint2d(code, value, precision);
    }
    Acad::ErrorStatus writeItem(AcDb::DxfCode code, const AcGePoint3d& value,
                                int precision = kDfltPrec) {
        return writePoint3d(code, value, precision);
    }
    Acad::ErrorStatus writeItem(AcDb::DxfCode code, const AcGeVector2d& value,
                                int precision = kDfltPrec) {
        return writeVector2d(code, value, precision);
    }
    Acad::ErrorStatus writeItem(AcDb::DxfCode code, const AcGeVector3d& value,
                                int precision = kDfltPrec) {
        return writeVector3d(code, value, precision);
    }
    Acad::ErrorStatus writeItem(AcDb::DxfCode code, const AcDbObjectId& id) {
        return writeObjectId(code, id);
    }
    Acad::ErrorStatus writeItem(AcDb::DxfCode code, const ads_binary& value) {
        return writeBinaryChunk(code, value);
    }

private:
    Acad::ErrorStatus writeInteger(AcDb::DxfCode code, Adesk::Int64 value);
    Acad::ErrorStatus writeTriple(AcDb::DxfCode code, double x, double y, double z);
    Acad::ErrorStatus refuse();
    std::wstring refusedValue;
};
