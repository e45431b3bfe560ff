// The kept data of proxies, in both forms.
#include "host/db/ProxyContent.h"

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/AcDbProxyEntity.h"
#include "host/db/AcDbProxyObject.h"
#include "host/db/DxfMemoryFiler.h"
#include "host/db/HostFiling.h"

#include <algorithm>

namespace {

constexpr const ACHAR* kObjectSubclass = L"AcDbProxyObject";
constexpr const ACHAR* kEntitySubclass = L"AcDbProxyEntity";
constexpr AcDb::DxfCode kDxfClassName = AcDb::kDxfText;
constexpr AcDb::DxfCode kDxfDxfName = AcDb::kDxfSymbolTableName;
constexpr AcDb::DxfCode kDxfAppName = AcDb::kDxfAttributePrompt;
constexpr AcDb::DxfCode kDxfProxyFlags = AcDb::kDxfInt32;
// kDxfInt32 is group 90, so the data length is group 91 and the graphics length below is group 92.
constexpr AcDb::DxfCode kDxfDataLength = static_cast<AcDb::DxfCode>(AcDb::kDxfInt32 + 1);
constexpr AcDb::DxfCode kDxfIsEntity = AcDb::kDxfBool;
constexpr AcDb::DxfCode kDxfGraphicsLength = static_cast<AcDb::DxfCode>(AcDb::kDxfInt32 + 2);
constexpr size_t kChunkSize = 127;

} // namespace

// The result points into the proxy itself, so it is good only as long as that object lives.
const ProxyContent* ProxyContent::of(const AcDbObject* object) {
    if (const auto* proxy = AcDbProxyObject::cast(object))
        return &proxy->content;
    if (const auto* proxy = AcDbProxyEntity::cast(object))
        return &proxy->content;
    return nullptr;
}

ProxyContent* ProxyContent::of(AcDbObject* object) {
    // The cast to const picks the other overload; without it this function would call itself
    // without end. Casting the result back is sound because the caller's object was not const.
    return const_cast<ProxyContent*>(of(static_cast<const AcDbObject*>(object)));
}

Acad::ErrorStatus ProxyContent::dwgOutFields(const AcDbObject& proxy, AcDbDwgFiler* filer) const {
    proxy.assertReadEnabled();
    // The qualified call bypasses virtual dispatch, so AcDbObject's part alone is written and not
    // that of the proxy's class.
    if (Acad::ErrorStatus es = proxy.AcDbObject::dwgOutFields(filer); es != Acad::eOk)
        return es;
    // Neither the form nor the length of the binary data is written here. The reader must have
    // `dxfForm` set beforehand, and it takes the raw bytes up to the end of the object's data.
    if (dxfForm)
        dwgOutDxfItems(filer, dxfData);
    else if (!dwgData.empty())
        filer->writeBytes(dwgData.data(), dwgData.size());
    return filer->filerStatus();
}

Acad::ErrorStatus ProxyContent::dwgInFields(AcDbObject& proxy, AcDbDwgFiler* filer) {
    if (Acad::ErrorStatus es = proxy.AcDbObject::dwgInFields(filer); es != Acad::eOk)
        return es;
    if (dxfForm) {
        dwgInDxfItems(filer, dxfData);
        return filer->filerStatus();
    }
    // A negative count of bytes left is raised to 0 first, as its cast to size_t would ask for an
    // enormous buffer.
    dwgData.assign(static_cast<size_t>(std::max<Adesk::Int64>(db::bytesLeft(filer), 0)), 0);
    if (!dwgData.empty())
        filer->readBytes(dwgData.data(), dwgData.size());
    return filer->filerStatus();
}

Acad::ErrorStatus ProxyContent::dxfOutFields(const AcDbObject& proxy, AcDbDxfFiler* filer) const {
    proxy.assertReadEnabled();
    if (Acad::ErrorStatus es = proxy.AcDbObject::dxfOutFields(filer); es != Acad::eOk)
        return es;
    if (dxfForm) {
        // Handles become ids of the proxy's own database. The first item that cannot be written
        // ends the output, with the earlier ones already in the filer.
        for (const OwnedDxfItem& item : dxfData)
            if (Acad::ErrorStatus es = item.writeTo(filer, proxy.database()); es != Acad::eOk)
                return es;
        return filer->filerStatus();
    }
    filer->writeSubclassData(savedClass.isEntity ? kEntitySubclass : kObjectSubclass);
    // These six groups must keep the order of the `header` array in dxfInFields, which accepts no
    // other. The data length is written even when it is 0, as the reader insists on it.
    filer->writeString(kDxfClassName, savedClass.name.c_str());
    filer->writeString(kDxfDxfName, savedClass.dxfName.c_str());
    filer->writeString(kDxfAppName, savedClass.appName.c_str());
    filer->writeInt32(kDxfProxyFlags, savedClass.proxyFlags);
    filer->writeBool(kDxfIsEntity, savedClass.isEntity);
    filer->writeInt32(kDxfDataLength, static_cast<Adesk::Int32>(dwgData.size()));
    // 300 bytes go out as chunks of 127, 127 and 46.
    for (size_t start = 0; start < dwgData.size(); start += kChunkSize)
        filer->writeBytes(AcDb::kDxfBinaryChunk, dwgData.data() + start,
                          std::min(kChunkSize, dwgData.size() - start));
    if (!graphics.empty()) {
        filer->writeInt32(kDxfGraphicsLength, static_cast<Adesk::Int32>(graphics.size()));
        for (size_t start = 0; start < graphics.size(); start += kChunkSize)
            filer->writeBytes(AcDb::kDxfBinaryChunk, graphics.data() + start,
                              std::min(kChunkSize, graphics.size() - start));
    }
    return filer->filerStatus();
}

Acad::ErrorStatus ProxyContent::dxfInFields(AcDbObject& proxy, AcDbDxfFiler* filer) {
    if (Acad::ErrorStatus es = proxy.AcDbObject::dxfInFields(filer); es != Acad::eOk)
        return es;
    resbuf item{};
    if (dxfForm) {
        dxfData.clear();
        // The drawing files hand the items over in their own filer, which
        // also says which points the file gave without Z.
        const auto* memory = dynamic_cast<const DxfMemoryFiler*>(filer);
        // The planar flag speaks of the item just read, so it is asked for before the next
        // readItem. The item is copied by value at once, as the same resbuf serves every read.
        while (!filer->atEOF() && filer->readItem(&item) == Acad::eOk) {
            dxfData.push_back(OwnedDxfItem::fromResbuf(item));
            dxfData.back().planar = memory != nullptr && memory->lastReadIsPlanar();
        }
        return filer->filerStatus();
    }
    // Either marker is accepted and which one it was is not kept; `isEntity` comes from its own
    // group further down.
    if (!filer->atSubclassData(kObjectSubclass) && !filer->atSubclassData(kEntitySubclass))
        return Acad::eDxfSubclassMissing;
    const AcDb::DxfCode header[] = {kDxfClassName,  kDxfDxfName,  kDxfAppName,
                                    kDxfProxyFlags, kDxfIsEntity, kDxfDataLength};
    Adesk::Int32 length = 0;
    for (AcDb::DxfCode code : header) {
        if (filer->readItem(&item) != Acad::eOk || item.restype != code) {
            // The group that did not fit is handed back, so the caller can still read it. Fields
            // of `savedClass` taken before it keep their new values.
            filer->pushBackItem();
            return Acad::eUnexpectedDxfGroupPushedBack;
        }
        switch (code) {
        case kDxfClassName:
            savedClass.name = item.resval.rstring;
            break;
        case kDxfDxfName:
            savedClass.dxfName = item.resval.rstring;
            break;
        case kDxfAppName:
            savedClass.appName = item.resval.rstring;
            break;
        case kDxfProxyFlags:
            savedClass.proxyFlags = item.resval.rlong;
            break;
        case kDxfIsEntity:
            savedClass.isEntity = item.resval.rint != 0;
            break;
        default:
            // The data length, the one header code without a case of its own.
            length = item.resval.rlong;
            break;
        }
    }
    // The chunks are taken as they come; the announced length must match
    // what they hold, so the count never sizes memory on its own.
    const auto readChunks = [filer](std::vector<Adesk::UInt8>& bytes, size_t length) {
        bytes.clear();
        db::readGroups(filer, [&](const resbuf& chunk) {
            // Stops once the announced length is reached, leaving later chunks out. For a length
            // of 300, chunks of 127, 127 and 46 add up and match; a last chunk of 60 would give
            // 314 and fail the comparison below.
            if (chunk.restype != AcDb::kDxfBinaryChunk || bytes.size() >= length)
                return false;
            bytes.insert(bytes.end(), chunk.resval.rbinary.buf,
                         chunk.resval.rbinary.buf + chunk.resval.rbinary.clen);
            return true;
        });
        return bytes.size() == length;
    };
    // The sign is tested before the cast to size_t, which would turn -1 into the largest size.
    if (length < 0 || !readChunks(dwgData, static_cast<size_t>(length)))
        return Acad::eInvalidInput;
    graphics.clear();
    // Graphics are optional: a record that ends here, or goes on with another group, leaves them
    // empty, and that other group is pushed back.
    if (savedClass.isEntity && !filer->atEOF() && filer->readItem(&item) == Acad::eOk) {
        if (item.restype != kDxfGraphicsLength) {
            filer->pushBackItem();
        } else if (item.resval.rlong <= 0 ||
                   !readChunks(graphics, static_cast<size_t>(item.resval.rlong))) {
            // A length of zero or less is refused, since dxfOutFields leaves the whole group out
            // when there are no graphics.
            return Acad::eInvalidInput;
        }
    }
    return filer->filerStatus();
}
