// Positional DXF fields: one group per field, stored only under its own code.
#include "core/PositionalDxf.h"

#include "core/ReadFailure.h"
#include "host/db/AcDbDxfFiler.h"

#include <algorithm>
#include <initializer_list>

namespace {

/// Reads the next group; answers eOk only when it carries `expected`.
Acad::ErrorStatus nextGroup(AcDbDxfFiler* filer, AcDb::DxfCode expected, resbuf* item) {
    *item = resbuf{};
    if (Acad::ErrorStatus es = filer->readItem(item); es != Acad::eOk)
        return failedRead(filer, es);
    // A group with another code has been consumed by now and is not put back, so the caller cannot
    // try a second code on it: fields must be read in the order they were written.
    return item->restype == expected ? Acad::eOk : Acad::eUnexpectedDxfGroup;
}

/// The integer value of an item of an integer code; false for another type.
bool integerOf(const resbuf& item, Adesk::Int32* value) {
    // The type of the code decides which member of the value union is read: rint for the 8-bit,
    // 16-bit and boolean types, rlong for 32 bits. Code 70 is taken from rint, code 90 from rlong.
    switch (acdbGroupCodeToType(static_cast<AcDb::DxfCode>(item.restype))) {
    case AcDb::kDwgInt8:
    case AcDb::kDwgInt16:
    case AcDb::kDwgBool:
        *value = item.resval.rint;
        return true;
    case AcDb::kDwgInt32:
        *value = item.resval.rlong;
        return true;
    default:
        return false;
    }
}

/// Reads the next group and, when it carries `expected` and that code's
/// value is of one of `types`, hands it to `store`.
template <class Store>
Acad::ErrorStatus readValue(AcDbDxfFiler* filer, AcDb::DxfCode expected,
                            std::initializer_list<AcDb::DwgDataType> types, Store store) {
    resbuf item;
    if (Acad::ErrorStatus es = nextGroup(filer, expected, &item); es != Acad::eOk)
        return es;
    const AcDb::DwgDataType type = acdbGroupCodeToType(expected);
    // The type follows from the code, not from the data: asking for a double under code 70 is
    // refused even when that group is there. store runs only after both tests, so a failure leaves
    // the caller's value unchanged.
    if (std::find(types.begin(), types.end(), type) == types.end())
        return Acad::eUnexpectedDxfGroup;
    store(item);
    return Acad::eOk;
}

} // namespace

Acad::ErrorStatus readPositional(AcDbDxfFiler* filer, AcDb::DxfCode expected, Adesk::Int32* value) {
    resbuf item;
    if (Acad::ErrorStatus es = nextGroup(filer, expected, &item); es != Acad::eOk)
        return es;
    return integerOf(item, value) ? Acad::eOk : Acad::eUnexpectedDxfGroup;
}

Acad::ErrorStatus readPositional(AcDbDxfFiler* filer, AcDb::DxfCode expected, Adesk::Int16* value) {
    Adesk::Int32 wide = 0;
    const Acad::ErrorStatus es = readPositional(filer, expected, &wide);
    // Only a good read is stored, cut to the low 16 bits: 70000 under a 32-bit code becomes 4464.
    if (es == Acad::eOk)
        *value = static_cast<Adesk::Int16>(wide);
    return es;
}

Acad::ErrorStatus readPositional(AcDbDxfFiler* filer, AcDb::DxfCode expected, bool* value) {
    Adesk::Int32 wide = 0;
    const Acad::ErrorStatus es = readPositional(filer, expected, &wide);
    // Positive values are true; 0 and negative ones are false.
    if (es == Acad::eOk)
        *value = wide > 0;
    return es;
}

Acad::ErrorStatus readPositional(AcDbDxfFiler* filer, AcDb::DxfCode expected, double* value) {
    return readValue(filer, expected, {AcDb::kDwgReal},
                     [value](const resbuf& item) { *value = item.resval.rreal; });
}

Acad::ErrorStatus readPositional(AcDbDxfFiler* filer, AcDb::DxfCode expected, AcGePoint3d* value) {
    return readValue(filer, expected, {AcDb::kDwg3Real}, [value](const resbuf& item) {
        *value = AcGePoint3d(item.resval.rpoint[0], item.resval.rpoint[1], item.resval.rpoint[2]);
    });
}

Acad::ErrorStatus readPositional(AcDbDxfFiler* filer, AcDb::DxfCode expected, AcGeVector3d* value) {
    return readValue(filer, expected, {AcDb::kDwg3Real}, [value](const resbuf& item) {
        *value = AcGeVector3d(item.resval.rpoint[0], item.resval.rpoint[1], item.resval.rpoint[2]);
    });
}

Acad::ErrorStatus readPositional(AcDbDxfFiler* filer, AcDb::DxfCode expected, std::wstring* value) {
    return readValue(filer, expected, {AcDb::kDwgText}, [value](const resbuf& item) {
        // The text is copied into the caller's string, and a null string pointer becomes an empty
        // text rather than reaching assign.
        value->assign(item.resval.rstring != nullptr ? item.resval.rstring : L"");
    });
}

Acad::ErrorStatus readPositional(AcDbDxfFiler* filer, AcDb::DxfCode expected,
                                 std::optional<std::wstring>* value) {
    // Reading into a local string keeps the optional as it was on failure. An empty text in the
    // file still gives an optional that holds a value.
    std::wstring text;
    const Acad::ErrorStatus es = readPositional(filer, expected, &text);
    if (es == Acad::eOk)
        *value = std::move(text);
    return es;
}

Acad::ErrorStatus readPositional(AcDbDxfFiler* filer, AcDb::DxfCode expected, AcDbObjectId* value) {
    return readValue(filer, expected,
                     {AcDb::kDwgSoftPointerId, AcDb::kDwgHardPointerId, AcDb::kDwgSoftOwnershipId,
                      AcDb::kDwgHardOwnershipId},
                     [value](const resbuf& item) {
                         // A name that yields no object id stores the null id and the field still
                         // counts as read, so the caller can go on to the next field.
                         if (acdbGetObjectId(*value, item.resval.rlname) != Acad::eOk)
                             *value = AcDbObjectId();
                     });
}

namespace {

/// The largest count the 8-bit group holds.
constexpr int kShortCountLimit = 127;

} // namespace

void dxfOutCount(AcDbDxfFiler* filer, int count) {
    // 127 is written as an 8-bit group and 128 as a 32-bit one; dxfInCount tells them apart by the
    // group code, so both functions must change together.
    if (count > kShortCountLimit)
        filer->writeInt32(AcDb::kDxfInt32, count);
    else
        filer->writeInt8(AcDb::kDxfInt8, static_cast<Adesk::Int8>(count));
}

bool dxfInCount(AcDbDxfFiler* filer, int* count) {
    resbuf item{};
    if (Acad::ErrorStatus es = filer->readItem(&item); es != Acad::eOk) {
        failedRead(filer, es);
        return false;
    }
    // The cast to Int8 restores the sign, so 255 in rint counts as -1 and becomes 0. A group with
    // any other code leaves *count as it was and still answers true, so the caller must set *count
    // beforehand.
    if (item.restype == AcDb::kDxfInt8)
        *count = std::max(0, static_cast<int>(static_cast<Adesk::Int8>(item.resval.rint)));
    else if (item.restype == AcDb::kDxfInt32)
        *count = std::max(0, static_cast<int>(item.resval.rlong));
    return true;
}
