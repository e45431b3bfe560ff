// The extended record's chain and its DWG form.
#include "host/db/AcDbXrecord.h"

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/ResultBuffers.h"
#include "host/rx/AcRxClass.h"

#include <cstdlib>
#include <cwchar>

namespace {

AcRxObject* makeXrecord() {
    return new AcDbXrecord();
}

AcDb::DwgDataType typeOf(short code) {
    return acdbGroupCodeToType(static_cast<AcDb::DxfCode>(code));
}

constexpr const ACHAR* kSubclassName = L"AcDbXrecord";
constexpr AcDb::DxfCode kDxfCloning = static_cast<AcDb::DxfCode>(280);
constexpr Adesk::Int16 kCloningKeepExisting = 1;

bool isInteger(AcDb::DwgDataType type) {
    return type == AcDb::kDwgInt8 || type == AcDb::kDwgInt16 || type == AcDb::kDwgInt32;
}

} // namespace

ACRX_DEFINE_HOST_MEMBERS(AcDbXrecord, AcDbObject, L"XRECORD", &makeXrecord);

bool AcDbXrecord::itemOf(const resbuf& buffer, Item* item) {
    const AcDb::DwgDataType type = typeOf(buffer.restype);
    item->code = buffer.restype;
    if (type == AcDb::kDwgInt32)
        item->value = static_cast<Adesk::Int32>(buffer.resval.rlong);
    else if (isInteger(type))
        item->value = static_cast<Adesk::Int32>(buffer.resval.rint);
    else if (type == AcDb::kDwgReal)
        item->value = buffer.resval.rreal;
    else if (type == AcDb::kDwgText)
        item->value = std::wstring(buffer.resval.rstring != nullptr ? buffer.resval.rstring : L"");
    else if (type == AcDb::kDwg3Real)
        item->value =
            AcGePoint3d(buffer.resval.rpoint[0], buffer.resval.rpoint[1], buffer.resval.rpoint[2]);
    else
        return false;
    return true;
}

void AcDbXrecord::bufferOf(const Item& item, resbuf* buffer) {
    buffer->restype = item.code;
    const AcDb::DwgDataType type = typeOf(item.code);
    if (type == AcDb::kDwgInt32)
        buffer->resval.rlong = std::get<Adesk::Int32>(item.value);
    else if (isInteger(type))
        buffer->resval.rint = static_cast<short>(std::get<Adesk::Int32>(item.value));
    else if (type == AcDb::kDwgReal)
        buffer->resval.rreal = std::get<double>(item.value);
    else if (type == AcDb::kDwgText)
        buffer->resval.rstring = const_cast<ACHAR*>(std::get<std::wstring>(item.value).c_str());
    else {
        const AcGePoint3d& p = std::get<AcGePoint3d>(item.value);
        buffer->resval.rpoint[0] = p.x;
        buffer->resval.rpoint[1] = p.y;
        buffer->resval.rpoint[2] = p.z;
    }
}

Acad::ErrorStatus AcDbXrecord::setFromRbChain(const resbuf& chain) {
    std::vector<Item> read;
    for (const resbuf* buffer = &chain; buffer != nullptr; buffer = buffer->rbnext) {
        Item kept;
        if (!itemOf(*buffer, &kept))
            return Acad::eInvalidInput;
        read.push_back(std::move(kept));
    }
    items = std::move(read);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbXrecord::rbChain(resbuf** chain) const {
    *chain = nullptr;
    resbuf* last = nullptr;
    for (const Item& item : items) {
        resbuf* next = acutNewRb(item.code);
        if (next == nullptr) {
            acutRelRb(*chain);
            *chain = nullptr;
            return Acad::eOutOfMemory;
        }
        bufferOf(item, next);
        if (typeOf(item.code) == AcDb::kDwgText)
            next->resval.rstring = acutNewString(next->resval.rstring);
        (last != nullptr ? last->rbnext : *chain) = next;
        last = next;
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbXrecord::dwgOutFields(AcDbDwgFiler* filer) const {
    if (Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeUInt32(static_cast<Adesk::UInt32>(items.size()));
    for (const Item& item : items) {
        filer->writeInt16(item.code);
        const AcDb::DwgDataType type = typeOf(item.code);
        if (type == AcDb::kDwgInt32)
            filer->writeInt32(std::get<Adesk::Int32>(item.value));
        else if (isInteger(type))
            filer->writeInt16(static_cast<Adesk::Int16>(std::get<Adesk::Int32>(item.value)));
        else if (type == AcDb::kDwgReal)
            filer->writeDouble(std::get<double>(item.value));
        else if (type == AcDb::kDwgText)
            filer->writeString(std::get<std::wstring>(item.value).c_str());
        else
            filer->writePoint3d(std::get<AcGePoint3d>(item.value));
    }
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbXrecord::dwgInFields(AcDbDwgFiler* filer) {
    if (Acad::ErrorStatus es = AcDbObject::dwgInFields(filer); es != Acad::eOk)
        return es;
    items.clear();
    Adesk::UInt32 count = 0;
    filer->readUInt32(&count);
    // Items are read one by one: a count beyond the stream stops at its end.
    for (Adesk::UInt32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        Adesk::Int16 code = 0;
        filer->readInt16(&code);
        Item item{code, Adesk::Int32{0}};
        const AcDb::DwgDataType type = typeOf(code);
        if (type == AcDb::kDwgInt32) {
            Adesk::Int32 value = 0;
            filer->readInt32(&value);
            item.value = value;
        } else if (isInteger(type)) {
            Adesk::Int16 value = 0;
            filer->readInt16(&value);
            item.value = Adesk::Int32{value};
        } else if (type == AcDb::kDwgReal) {
            double value = 0.0;
            filer->readDouble(&value);
            item.value = value;
        } else if (type == AcDb::kDwgText) {
            ACHAR* text = nullptr;
            filer->readString(&text);
            item.value = std::wstring(text != nullptr ? text : L"");
            delete[] text;
        } else if (type == AcDb::kDwg3Real) {
            AcGePoint3d point;
            filer->readPoint3d(&point);
            item.value = point;
        } else {
            filer->setFilerStatus(Acad::eInvalidInput);
        }
        if (filer->filerStatus() == Acad::eOk)
            items.push_back(std::move(item));
    }
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbXrecord::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbObject::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeSubclassData(kSubclassName);
    filer->writeInt16(kDxfCloning, kCloningKeepExisting);
    for (const Item& item : items) {
        resbuf buffer{};
        bufferOf(item, &buffer);
        filer->writeResBuf(buffer);
    }
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbXrecord::dxfInFields(AcDbDxfFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbObject::dxfInFields(filer); es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(kSubclassName))
        return Acad::eDxfSubclassMissing;
    items.clear();
    resbuf buffer{};
    bool first = true;
    while (!filer->atEOF() && filer->readItem(&buffer) == Acad::eOk) {
        // The cloning flag leads the items; a 280 later on is an item.
        const bool cloningFlag = first && buffer.restype == kDxfCloning;
        first = false;
        Item item;
        if (!cloningFlag && itemOf(buffer, &item))
            items.push_back(std::move(item));
    }
    return filer->filerStatus();
}
