// Items kept as resbuf values with their text and bytes owned alongside.
#include "host/db/DxfMemoryFiler.h"

#include <cwchar>

DxfMemoryFiler::DxfMemoryFiler(AcDbDatabase* database, AcDb::FilerType type)
    : db(database), type(type) {}

void DxfMemoryFiler::rewind() {
    cursor = 0;
    canPushBack = false;
}

Acad::ErrorStatus DxfMemoryFiler::writeResBuf(const resbuf& source) {
    Item item;
    item.code = source.restype;
    item.type = acdbGroupCodeToType(static_cast<AcDb::DxfCode>(source.restype));
    switch (item.type) {
    case AcDb::kDwgNotRecognized:
    case AcDb::kDwgNull:
        status = Acad::eInvalidDxfCode;
        return status;
    case AcDb::kDwgText:
    case AcDb::kDwgHandle:
        if (source.resval.rstring != nullptr)
            item.text = source.resval.rstring;
        break;
    case AcDb::kDwgBChunk:
        if (source.resval.rbinary.clen != 0 && source.resval.rbinary.buf == nullptr)
            return Acad::eInvalidInput;
        item.bytes.assign(source.resval.rbinary.buf,
                          source.resval.rbinary.buf + source.resval.rbinary.clen);
        break;
    default:
        item.value = source.resval;
        break;
    }
    items.push_back(std::move(item));
    canPushBack = false;
    return Acad::eOk;
}

Acad::ErrorStatus DxfMemoryFiler::markPlanar(Acad::ErrorStatus written) {
    if (written == Acad::eOk && !items.empty())
        items.back().planar = true;
    return written;
}

Acad::ErrorStatus DxfMemoryFiler::writePoint2d(AcDb::DxfCode code, const AcGePoint2d& value,
                                               int precision) {
    return markPlanar(AcDbDxfFiler::writePoint2d(code, value, precision));
}

Acad::ErrorStatus DxfMemoryFiler::writeVector2d(AcDb::DxfCode code, const AcGeVector2d& value,
                                                int precision) {
    return markPlanar(AcDbDxfFiler::writeVector2d(code, value, precision));
}

Acad::ErrorStatus DxfMemoryFiler::readResBuf(resbuf* out) {
    out->rbnext = nullptr;
    if (cursor >= items.size()) {
        out->restype = AcDb::kDxfEnd;
        out->resval = {};
        canPushBack = false;
        if (status == Acad::eOk)
            status = Acad::eEndOfFile;
        return Acad::eEndOfFile;
    }
    Item& item = items[cursor++];
    out->restype = item.code;
    switch (item.type) {
    case AcDb::kDwgText:
    case AcDb::kDwgHandle:
        out->resval.rstring = item.text.data();
        break;
    case AcDb::kDwgBChunk:
        out->resval.rbinary.clen = static_cast<Adesk::UInt16>(item.bytes.size());
        out->resval.rbinary.buf = item.bytes.empty() ? nullptr : item.bytes.data();
        break;
    default:
        out->resval = item.value;
        break;
    }
    canPushBack = true;
    return Acad::eOk;
}

void DxfMemoryFiler::pushBackItem() {
    if (!canPushBack)
        return;
    --cursor;
    canPushBack = false;
}

bool DxfMemoryFiler::nextIsMarker(AcDb::DxfCode code, const ACHAR* text) const {
    if (text == nullptr || cursor >= items.size())
        return false;
    const Item& item = items[cursor];
    return item.code == code && item.text == text;
}

bool DxfMemoryFiler::atSubclassData(const ACHAR* subclassName) {
    if (!nextIsMarker(AcDb::kDxfSubclass, subclassName))
        return false;
    ++cursor;
    canPushBack = true;
    return true;
}

bool DxfMemoryFiler::atEmbeddedObjectStart() {
    if (!nextIsMarker(AcDb::kDxfEmbeddedObjectStart, kEmbeddedObjectMarker))
        return false;
    ++cursor;
    canPushBack = true;
    return true;
}
