// The extended record's chain and its DWG form.
#include "host/db/AcDbXrecord.h"

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/ed/ResultBuffers.h"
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

bool isInteger(AcDb::DwgDataType type) {
    return type == AcDb::kDwgInt8 || type == AcDb::kDwgInt16 || type == AcDb::kDwgInt32;
}

} // namespace

ACRX_DEFINE_HOST_MEMBERS(AcDbXrecord, AcDbObject, L"XRECORD", &makeXrecord);

Acad::ErrorStatus AcDbXrecord::setFromRbChain(const resbuf& chain) {
    std::vector<Item> read;
    for (const resbuf* item = &chain; item != nullptr; item = item->rbnext) {
        const AcDb::DwgDataType type = typeOf(item->restype);
        Item kept{item->restype, Adesk::Int32{0}};
        if (type == AcDb::kDwgInt32)
            kept.value = static_cast<Adesk::Int32>(item->resval.rlong);
        else if (isInteger(type))
            kept.value = static_cast<Adesk::Int32>(item->resval.rint);
        else if (type == AcDb::kDwgReal)
            kept.value = item->resval.rreal;
        else if (type == AcDb::kDwgText)
            kept.value = std::wstring(item->resval.rstring != nullptr ? item->resval.rstring : L"");
        else if (type == AcDb::kDwg3Real)
            kept.value =
                AcGePoint3d(item->resval.rpoint[0], item->resval.rpoint[1], item->resval.rpoint[2]);
        else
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
        const AcDb::DwgDataType type = typeOf(item.code);
        if (type == AcDb::kDwgInt32)
            next->resval.rlong = std::get<Adesk::Int32>(item.value);
        else if (isInteger(type))
            next->resval.rint = static_cast<short>(std::get<Adesk::Int32>(item.value));
        else if (type == AcDb::kDwgReal)
            next->resval.rreal = std::get<double>(item.value);
        else if (type == AcDb::kDwgText)
            next->resval.rstring = wcsdup(std::get<std::wstring>(item.value).c_str());
        else {
            const AcGePoint3d& p = std::get<AcGePoint3d>(item.value);
            next->resval.rpoint[0] = p.x;
            next->resval.rpoint[1] = p.y;
            next->resval.rpoint[2] = p.z;
        }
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
