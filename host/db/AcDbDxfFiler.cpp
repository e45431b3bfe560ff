// The DXF group-code table and the typed writers, which build a resbuf of the
// code's value type and hand it to the concrete filer.
#include "host/db/AcDbDxfFiler.h"

#include "host/rx/AcRxClass.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <string>

// Turns typed values into DXF items: a writer looks up the value type of its group code, packs the
// value into a local resbuf and passes that to the concrete filer's writeResBuf. Integers and
// flags meet in writeInteger, points and vectors in writeTriple, handles and marker texts in
// writeString. A code whose type does not suit the value ends in refuse, which also marks the
// filer as failed. Texts and byte blocks are lent to the item rather than copied here, so they
// must live until writeResBuf returns.
ACRX_DEFINE_HOST_MEMBERS(AcDbDxfFiler, AcRxObject, nullptr, nullptr);

namespace {

// Both ends belong to the range, so {105, 105} covers a single code.
struct CodeRange {
    int first;
    int last;
    AcDb::DwgDataType type;
};

// The value type of every documented code range, in ascending order.
constexpr CodeRange kCodeRanges[] = {
    {0, 9, AcDb::kDwgText},
    {10, 37, AcDb::kDwg3Real},
    {38, 59, AcDb::kDwgReal},
    {60, 79, AcDb::kDwgInt16},
    {90, 99, AcDb::kDwgInt32},
    {100, 102, AcDb::kDwgText},
    {105, 105, AcDb::kDwgHandle},
    {110, 139, AcDb::kDwg3Real},
    {140, 149, AcDb::kDwgReal},
    {160, 169, AcDb::kDwgInt64},
    {170, 179, AcDb::kDwgInt16},
    {210, 239, AcDb::kDwg3Real},
    {270, 279, AcDb::kDwgInt16},
    {280, 289, AcDb::kDwgInt8},
    {290, 299, AcDb::kDwgBool},
    {300, 309, AcDb::kDwgText},
    {310, 319, AcDb::kDwgBChunk},
    {320, 339, AcDb::kDwgSoftPointerId},
    {340, 349, AcDb::kDwgHardPointerId},
    {350, 359, AcDb::kDwgSoftOwnershipId},
    {360, 369, AcDb::kDwgHardOwnershipId},
    {370, 389, AcDb::kDwgInt16},
    {390, 399, AcDb::kDwgHandle},
    {400, 409, AcDb::kDwgInt16},
    {410, 419, AcDb::kDwgText},
    {420, 429, AcDb::kDwgInt32},
    {430, 439, AcDb::kDwgText},
    {440, 459, AcDb::kDwgInt32},
    {460, 469, AcDb::kDwgReal},
    {470, 479, AcDb::kDwgText},
    {480, 481, AcDb::kDwgHandle},
    {999, 999, AcDb::kDwgText},
    {1000, 1003, AcDb::kDwgText},
    {1004, 1004, AcDb::kDwgBChunk},
    {1005, 1005, AcDb::kDwgHandle},
    {1006, 1009, AcDb::kDwgText},
    {1010, 1039, AcDb::kDwg3Real},
    {1040, 1059, AcDb::kDwgReal},
    {1060, 1070, AcDb::kDwgInt16},
    {1071, 1071, AcDb::kDwgInt32},
};

// Handle codes are left out: they carry text, not an ads_name, and writeObjectId deals with them
// before asking here.
bool isIdType(AcDb::DwgDataType type) {
    return type == AcDb::kDwgSoftPointerId || type == AcDb::kDwgHardPointerId ||
           type == AcDb::kDwgSoftOwnershipId || type == AcDb::kDwgHardOwnershipId;
}

// A handle travels in rstring like any text, which lets writeHandle end in writeString.
bool isTextType(AcDb::DwgDataType type) {
    return type == AcDb::kDwgText || type == AcDb::kDwgHandle;
}

// The braces zero the whole item, so fields a writer does not set hold no stray values.
resbuf itemOf(AcDb::DxfCode code) {
    resbuf item{};
    item.rbnext = nullptr;
    item.restype = static_cast<short>(code);
    return item;
}

// Every item filed asks a code's type, often more than once: the ranges are
// spread into one entry per code up to the last, when compiled.
constexpr int kCodes = kCodeRanges[std::size(kCodeRanges) - 1].last + 1;
// The size comes from the last row of kCodeRanges, 1071 + 1 = 1072, so that row must keep the
// highest code; a higher one elsewhere would index past the array and stop the build.
constexpr std::array<AcDb::DwgDataType, kCodes> kTypes = [] {
    std::array<AcDb::DwgDataType, kCodes> types{};
    // Codes in the gaps between ranges, such as 80 to 89, keep this value and are later refused by
    // the writers.
    types.fill(AcDb::kDwgNotRecognized);
    // Backwards, so that the first range naming a code gives its type.
    for (auto range = std::rbegin(kCodeRanges); range != std::rend(kCodeRanges); ++range)
        for (int number = std::max(range->first, 0); number <= range->last; ++number)
            types[static_cast<size_t>(number)] = range->type;
    return types;
}();

} // namespace

AcDb::DwgDataType acdbGroupCodeToType(AcDb::DxfCode code) {
    if (code >= 0 && code < kCodes)
        return kTypes[static_cast<size_t>(code)];
    // The array has no slot for a negative code, so a range reaching below zero would be found by
    // this scan. The present rows have none, and such a code falls through to kDwgNotRecognized.
    for (const CodeRange& range : kCodeRanges)
        if (code >= range.first && code <= range.last)
            return range.type;
    return AcDb::kDwgNotRecognized;
}

Acad::ErrorStatus AcDbDxfFiler::dwgVersion(AcDb::AcDbDwgVersion& version,
                                           AcDb::MaintenanceReleaseVersion& maintenance) const {
    version = AcDb::kDHL_CURRENT;
    maintenance = AcDb::kMReleaseCurrent;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDxfFiler::readItem(resbuf* item) {
    return readResBuf(item);
}

// Recording the failure as well as returning it matters to callers such as
// AcDbDictionary::dxfOutFields, which ignores the single results and answers filerStatus() at the
// end.
Acad::ErrorStatus AcDbDxfFiler::refuse() {
    setFilerStatus(Acad::eInvalidDxfCode);
    return Acad::eInvalidDxfCode;
}

// The code, not the C++ type of the caller's value, decides the field and width. A value must fit
// the code's type, as nothing checks its range: 300 under code 280 is stored as 44.
Acad::ErrorStatus AcDbDxfFiler::writeInteger(AcDb::DxfCode code, Adesk::Int64 value) {
    resbuf item = itemOf(code);
    switch (acdbGroupCodeToType(code)) {
    case AcDb::kDwgInt8:
        item.resval.rint = static_cast<Adesk::Int8>(value);
        break;
    case AcDb::kDwgInt16:
        item.resval.rint = static_cast<Adesk::Int16>(value);
        break;
    // Anything but zero becomes 1 here, while the same Adesk::Boolean under a 16-bit code such as
    // 70 keeps its value.
    case AcDb::kDwgBool:
        item.resval.rint = value != 0 ? 1 : 0;
        break;
    // A UInt32 arrives widened and unchanged; above 2147483647 it keeps its bits but turns
    // negative, so 4294967295 is stored as -1.
    case AcDb::kDwgInt32:
        item.resval.rlong = static_cast<Adesk::Int32>(value);
        break;
    case AcDb::kDwgInt64:
        item.resval.mnInt64 = value;
        break;
    // An integer may go under a real code, 3 under code 40 becoming 3.0; writeDouble does not
    // allow the reverse.
    case AcDb::kDwgReal:
        item.resval.rreal = static_cast<double>(value);
        break;
    default:
        return refuse();
    }
    return writeResBuf(item);
}

Acad::ErrorStatus AcDbDxfFiler::writeTriple(AcDb::DxfCode code, double x, double y, double z) {
    if (acdbGroupCodeToType(code) != AcDb::kDwg3Real)
        return refuse();
    resbuf item = itemOf(code);
    item.resval.rpoint[0] = x;
    item.resval.rpoint[1] = y;
    item.resval.rpoint[2] = z;
    return writeResBuf(item);
}

// A null text is written as an empty one. The cast is there only because rstring is not const.
Acad::ErrorStatus AcDbDxfFiler::writeString(AcDb::DxfCode code, const ACHAR* value) {
    if (!isTextType(acdbGroupCodeToType(code)))
        return refuse();
    resbuf item = itemOf(code);
    item.resval.rstring = const_cast<ACHAR*>(value != nullptr ? value : L"");
    return writeResBuf(item);
}

Acad::ErrorStatus AcDbDxfFiler::writeBool(AcDb::DxfCode code, bool value) {
    return writeInteger(code, value ? 1 : 0);
}
Acad::ErrorStatus AcDbDxfFiler::writeBoolean(AcDb::DxfCode code, Adesk::Boolean value) {
    return writeInteger(code, value);
}
Acad::ErrorStatus AcDbDxfFiler::writeInt8(AcDb::DxfCode code, Adesk::Int8 value) {
    return writeInteger(code, value);
}
Acad::ErrorStatus AcDbDxfFiler::writeInt16(AcDb::DxfCode code, Adesk::Int16 value) {
    return writeInteger(code, value);
}
Acad::ErrorStatus AcDbDxfFiler::writeInt32(AcDb::DxfCode code, Adesk::Int32 value) {
    return writeInteger(code, value);
}
Acad::ErrorStatus AcDbDxfFiler::writeInt64(AcDb::DxfCode code, Adesk::Int64 value) {
    return writeInteger(code, value);
}
Acad::ErrorStatus AcDbDxfFiler::writeUInt8(AcDb::DxfCode code, Adesk::UInt8 value) {
    return writeInteger(code, value);
}
Acad::ErrorStatus AcDbDxfFiler::writeUInt16(AcDb::DxfCode code, Adesk::UInt16 value) {
    return writeInteger(code, value);
}
Acad::ErrorStatus AcDbDxfFiler::writeUInt32(AcDb::DxfCode code, Adesk::UInt32 value) {
    return writeInteger(code, value);
}

// The unnamed int has no effect; the value is passed on as a full double.
Acad::ErrorStatus AcDbDxfFiler::writeDouble(AcDb::DxfCode code, double value, int) {
    if (acdbGroupCodeToType(code) != AcDb::kDwgReal)
        return refuse();
    resbuf item = itemOf(code);
    item.resval.rreal = value;
    return writeResBuf(item);
}

// The item always has three coordinates, so a 2d point gets z 0 and looks like a 3d point in the
// plane z = 0.
Acad::ErrorStatus AcDbDxfFiler::writePoint2d(AcDb::DxfCode code, const AcGePoint2d& value, int) {
    return writeTriple(code, value.x, value.y, 0.0);
}

Acad::ErrorStatus AcDbDxfFiler::writePoint3d(AcDb::DxfCode code, const AcGePoint3d& value, int) {
    return writeTriple(code, value.x, value.y, value.z);
}

Acad::ErrorStatus AcDbDxfFiler::writeVector2d(AcDb::DxfCode code, const AcGeVector2d& value, int) {
    return writeTriple(code, value.x, value.y, 0.0);
}

Acad::ErrorStatus AcDbDxfFiler::writeVector3d(AcDb::DxfCode code, const AcGeVector3d& value, int) {
    return writeTriple(code, value.x, value.y, value.z);
}

Acad::ErrorStatus AcDbDxfFiler::writeObjectId(AcDb::DxfCode code, const AcDbObjectId& id) {
    const AcDb::DwgDataType type = acdbGroupCodeToType(code);
    // This test must come before isIdType, which would refuse a handle code such as 390; the id is
    // then written as the text of its handle.
    if (type == AcDb::kDwgHandle)
        return writeHandle(code, id.handle());
    if (!isIdType(type))
        return refuse();
    resbuf item = itemOf(code);
    acdbGetAdsName(item.resval.rlname, id);
    return writeResBuf(item);
}

Acad::ErrorStatus AcDbDxfFiler::writeHandle(AcDb::DxfCode code, const AcDbHandle& handle) {
    if (!isTextType(acdbGroupCodeToType(code)))
        return refuse();
    // Sixteen hexadecimal digits at most, spelled without a string made.
    std::array<ACHAR, 17> text{};
    // The 17th element leaves room for the terminating zero, and the local buffer outlives the
    // writeString call that borrows it.
    handle.getIntoAsciiBuffer(text.data(), text.size());
    return writeString(code, text.data());
}

Acad::ErrorStatus AcDbDxfFiler::writeBinaryChunk(AcDb::DxfCode code, const ads_binary& value) {
    if (acdbGroupCodeToType(code) != AcDb::kDwgBChunk)
        return refuse();
    // A null buffer is accepted only with length 0, as an empty chunk. This answer leaves the
    // filer's status as it was, unlike refuse.
    if (value.clen != 0 && value.buf == nullptr)
        return Acad::eInvalidInput;
    resbuf item = itemOf(code);
    item.resval.rbinary = value;
    return writeResBuf(item);
}

Acad::ErrorStatus AcDbDxfFiler::writeBytes(AcDb::DxfCode code, const void* bytes,
                                           Adesk::UIntPtr count) {
    // The limit is tested before the cast to 16 bits: 65536 bytes would otherwise become length 0
    // and be written as an empty chunk.
    if (count > std::numeric_limits<Adesk::UInt16>::max() || (count != 0 && bytes == nullptr))
        return Acad::eInvalidInput;
    ads_binary chunk{static_cast<Adesk::UInt16>(count),
                     static_cast<char*>(const_cast<void*>(bytes))};
    return writeBinaryChunk(code, chunk);
}

// Writes the marker that a reader such as AcDbDictionary::dxfInFields looks for with
// atSubclassData, so it must precede the class's own groups.
Acad::ErrorStatus AcDbDxfFiler::writeSubclassData(const ACHAR* subclassName) {
    return writeString(AcDb::kDxfSubclass, subclassName);
}

Acad::ErrorStatus AcDbDxfFiler::writeEmbeddedObjectStart() {
    return writeString(AcDb::kDxfEmbeddedObjectStart, kEmbeddedObjectMarker);
}
