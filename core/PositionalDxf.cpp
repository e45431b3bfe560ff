// Positional DXF fields: one group per field, stored only under its own code.
#include "core/PositionalDxf.h"

#include "core/ReadFailure.h"
#include "host/db/AcDbDxfFiler.h"

namespace {

/// Reads the next group; answers eOk only when it carries `expected`.
Acad::ErrorStatus nextGroup(AcDbDxfFiler* filer, AcDb::DxfCode expected, resbuf* item) {
    *item = resbuf{};
    if (Acad::ErrorStatus es = filer->readItem(item); es != Acad::eOk)
        return failedRead(filer, es);
    return item->restype == expected ? Acad::eOk : Acad::eUnexpectedDxfGroup;
}

/// The integer value of an item of an integer code; false for another type.
bool integerOf(const resbuf& item, Adesk::Int32* value) {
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
    if (es == Acad::eOk)
        *value = static_cast<Adesk::Int16>(wide);
    return es;
}

Acad::ErrorStatus readPositional(AcDbDxfFiler* filer, AcDb::DxfCode expected, bool* value) {
    Adesk::Int32 wide = 0;
    const Acad::ErrorStatus es = readPositional(filer, expected, &wide);
    if (es == Acad::eOk)
        *value = wide > 0;
    return es;
}

Acad::ErrorStatus readPositional(AcDbDxfFiler* filer, AcDb::DxfCode expected, double* value) {
    resbuf item;
    if (Acad::ErrorStatus es = nextGroup(filer, expected, &item); es != Acad::eOk)
        return es;
    if (acdbGroupCodeToType(expected) != AcDb::kDwgReal)
        return Acad::eUnexpectedDxfGroup;
    *value = item.resval.rreal;
    return Acad::eOk;
}

Acad::ErrorStatus readPositional(AcDbDxfFiler* filer, AcDb::DxfCode expected, AcGePoint3d* value) {
    resbuf item;
    if (Acad::ErrorStatus es = nextGroup(filer, expected, &item); es != Acad::eOk)
        return es;
    if (acdbGroupCodeToType(expected) != AcDb::kDwg3Real)
        return Acad::eUnexpectedDxfGroup;
    *value = AcGePoint3d(item.resval.rpoint[0], item.resval.rpoint[1], item.resval.rpoint[2]);
    return Acad::eOk;
}

Acad::ErrorStatus readPositional(AcDbDxfFiler* filer, AcDb::DxfCode expected, AcGeVector3d* value) {
    AcGePoint3d point;
    const Acad::ErrorStatus es = readPositional(filer, expected, &point);
    if (es == Acad::eOk)
        *value = AcGeVector3d(point.x, point.y, point.z);
    return es;
}

Acad::ErrorStatus readPositional(AcDbDxfFiler* filer, AcDb::DxfCode expected, std::wstring* value) {
    resbuf item;
    if (Acad::ErrorStatus es = nextGroup(filer, expected, &item); es != Acad::eOk)
        return es;
    if (acdbGroupCodeToType(expected) != AcDb::kDwgText)
        return Acad::eUnexpectedDxfGroup;
    value->assign(item.resval.rstring != nullptr ? item.resval.rstring : L"");
    return Acad::eOk;
}

Acad::ErrorStatus readPositional(AcDbDxfFiler* filer, AcDb::DxfCode expected,
                                 std::optional<std::wstring>* value) {
    std::wstring text;
    const Acad::ErrorStatus es = readPositional(filer, expected, &text);
    if (es == Acad::eOk)
        *value = std::move(text);
    return es;
}

Acad::ErrorStatus readPositional(AcDbDxfFiler* filer, AcDb::DxfCode expected, AcDbObjectId* value) {
    resbuf item;
    if (Acad::ErrorStatus es = nextGroup(filer, expected, &item); es != Acad::eOk)
        return es;
    switch (acdbGroupCodeToType(expected)) {
    case AcDb::kDwgSoftPointerId:
    case AcDb::kDwgHardPointerId:
    case AcDb::kDwgSoftOwnershipId:
    case AcDb::kDwgHardOwnershipId:
        break;
    default:
        return Acad::eUnexpectedDxfGroup;
    }
    AcDbObjectId id;
    if (acdbGetObjectId(id, item.resval.rlname) != Acad::eOk)
        id = AcDbObjectId();
    *value = id;
    return Acad::eOk;
}
