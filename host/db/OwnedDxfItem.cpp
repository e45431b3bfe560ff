// Items by value, and their binary form.
#include "host/db/OwnedDxfItem.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/HostFiling.h"

#include <algorithm>
#include <limits>

// Derived from the code on every call and never stored, so changing `code` also changes which
// member counts as the value. dwgInDxfItems relies on this when it turns a negated code back
// before asking for the type.
AcDb::DwgDataType OwnedDxfItem::type() const {
    return acdbGroupCodeToType(static_cast<AcDb::DxfCode>(code));
}

OwnedDxfItem OwnedDxfItem::fromResbuf(const resbuf& source) {
    OwnedDxfItem item;
    item.assign(source);
    return item;
}

// Every value member is reset before the switch, because the item may be reused and the switch
// fills only the member of the new type. Without that, an item that held text and now takes a real
// would keep the old string. `planar` goes back to false too, since nothing in a resbuf is read
// for it here; a caller that knows better sets it afterwards, as ProxyContent::dxfInFields does.
void OwnedDxfItem::assign(const resbuf& source) {
    code = source.restype;
    std::fill(std::begin(reals), std::end(reals), 0.0);
    integer = 0;
    handle = AcDbHandle();
    text.clear();
    bytes.clear();
    planar = false;
    switch (type()) {
    case AcDb::kDwgText:
    case AcDb::kDwgHandle:
        // A null string leaves the text empty, so it is later written as an empty string and not
        // as a missing value.
        if (source.resval.rstring != nullptr)
            text.assign(source.resval.rstring);
        break;
    case AcDb::kDwgBChunk:
        if (source.resval.rbinary.buf != nullptr)
            bytes.assign(source.resval.rbinary.buf,
                         source.resval.rbinary.buf + source.resval.rbinary.clen);
        break;
    case AcDb::kDwgHardOwnershipId:
    case AcDb::kDwgSoftOwnershipId:
    case AcDb::kDwgHardPointerId:
    case AcDb::kDwgSoftPointerId: {
        AcDbObjectId id;
        acdbGetObjectId(id, source.resval.rlname);
        handle = id.handle();
        break;
    }
    case AcDb::kDwgReal:
        reals[0] = source.resval.rreal;
        break;
    case AcDb::kDwg3Real:
        for (int i = 0; i < 3; ++i)
            reals[i] = source.resval.rpoint[i];
        break;
    case AcDb::kDwgInt8:
    case AcDb::kDwgInt16:
    case AcDb::kDwgBool:
        // These three types share the 16-bit union member; 32-bit and 64-bit codes have members of
        // their own. The case must match the member that was filled, as reading a wider one would
        // take in bytes that were not set.
        integer = source.resval.rint;
        break;
    case AcDb::kDwgInt32:
        integer = source.resval.rlong;
        break;
    case AcDb::kDwgInt64:
        integer = source.resval.mnInt64;
        break;
    // The item keeps its code but has no value; writeTo refuses it with eInvalidDxfCode.
    case AcDb::kDwgNull:
    case AcDb::kDwgNotRecognized:
        break;
    }
}

// Builds a resbuf on the stack that borrows the text and bytes of this item instead of copying
// them. The const_casts are there because resbuf holds non-const pointers; the pointers hold good
// only while this item is unchanged.
Acad::ErrorStatus OwnedDxfItem::writeTo(AcDbDxfFiler* filer, AcDbDatabase* database) const {
    resbuf item{};
    item.restype = code;
    switch (type()) {
    case AcDb::kDwgText:
    case AcDb::kDwgHandle:
        item.resval.rstring = const_cast<ACHAR*>(text.c_str());
        break;
    case AcDb::kDwgBChunk:
        // The resbuf counts bytes in 16 bits: 65535 still fits, while 65536 would be cast to 0 and
        // the chunk would go out empty.
        if (bytes.size() > 0xFFFF)
            return Acad::eInvalidInput;
        item.resval.rbinary.clen = static_cast<Adesk::UInt16>(bytes.size());
        item.resval.rbinary.buf = bytes.empty() ? nullptr : const_cast<char*>(bytes.data());
        break;
    case AcDb::kDwgHardOwnershipId:
    case AcDb::kDwgSoftOwnershipId:
    case AcDb::kDwgHardPointerId:
    case AcDb::kDwgSoftPointerId: {
        // The id starts null and stays so when there is no database or the handle is null. The
        // lookup is told not to create anything, so writing an item adds no entry to the database
        // for an unknown handle.
        AcDbObjectId id;
        if (database != nullptr && !handle.isNull())
            database->getAcDbObjectId(id, /*createIfNotFound=*/false, handle);
        // A file holds no erased object: its id is written null, as the
        // reader takes a handle that names no object, so that the next save
        // writes the same.
        if (filer->filerType() == AcDb::kFileFiler && id.isErased())
            id = AcDbObjectId::kNull;
        acdbGetAdsName(item.resval.rlname, id);
        break;
    }
    case AcDb::kDwgReal:
        item.resval.rreal = reals[0];
        break;
    case AcDb::kDwg3Real:
        // Returns past writeResBuf at the end, because a resbuf point has three coordinates and no
        // way to say that Z is absent.
        if (planar)
            return filer->writePoint2d(static_cast<AcDb::DxfCode>(code), {reals[0], reals[1]});
        for (int i = 0; i < 3; ++i)
            item.resval.rpoint[i] = reals[i];
        break;
    case AcDb::kDwgInt8:
    case AcDb::kDwgInt16:
    case AcDb::kDwgBool:
        item.resval.rint = static_cast<short>(integer);
        break;
    case AcDb::kDwgInt32:
        item.resval.rlong = static_cast<Adesk::Int32>(integer);
        break;
    case AcDb::kDwgInt64:
        item.resval.mnInt64 = integer;
        break;
    case AcDb::kDwgNull:
    case AcDb::kDwgNotRecognized:
        // Refused before the filer is given anything, so a failed item leaves no partial group
        // behind.
        return Acad::eInvalidDxfCode;
    }
    return filer->writeResBuf(item);
}

// The layout must stay in step with dwgInDxfItems: items carry no length of their own, so one
// value written wider or narrower shifts everything read after it. Errors are not returned but
// stay in the filer's status.
void dwgOutDxfItems(AcDbDwgFiler* filer, const std::vector<OwnedDxfItem>& items) {
    filer->writeUInt32(static_cast<Adesk::UInt32>(items.size()));
    for (const OwnedDxfItem& item : items) {
        // A planar point writes its code negated and no Z.
        const bool planar = item.planar && item.type() == AcDb::kDwg3Real;
        // A planar point of code 10 goes out as -10 followed by two doubles; with a Z it goes out
        // as 10 and three doubles.
        filer->writeInt16(planar ? static_cast<Adesk::Int16>(-item.code) : item.code);
        switch (item.type()) {
        case AcDb::kDwgText:
        case AcDb::kDwgHandle:
            filer->writeString(item.text.c_str());
            break;
        case AcDb::kDwgBChunk:
            filer->writeUInt32(static_cast<Adesk::UInt32>(item.bytes.size()));
            if (!item.bytes.empty())
                filer->writeBytes(item.bytes.data(), item.bytes.size());
            break;
        case AcDb::kDwgHardOwnershipId:
        case AcDb::kDwgSoftOwnershipId:
        case AcDb::kDwgHardPointerId:
        case AcDb::kDwgSoftPointerId:
            filer->writeAcDbHandle(item.handle);
            break;
        case AcDb::kDwgReal:
            filer->writeDouble(item.reals[0]);
            break;
        case AcDb::kDwg3Real:
            for (int axis = 0; axis < (planar ? 2 : 3); ++axis)
                filer->writeDouble(item.reals[axis]);
            break;
        case AcDb::kDwgInt8:
        case AcDb::kDwgInt16:
        case AcDb::kDwgBool:
        case AcDb::kDwgInt32:
        case AcDb::kDwgInt64:
            // Integers of every width, Booleans included, take 64 bits in the stream; the reader
            // checks the range of the code after reading.
            filer->writeInt64(item.integer);
            break;
        case AcDb::kDwgNull:
        case AcDb::kDwgNotRecognized:
            break;
        }
    }
}

// Codes of 8 bits and Booleans are held to the 16-bit range, not to their own: 300 passes for
// kDwgInt8. 40000 fails for kDwgInt16, whose limit is 32767, but passes for kDwgInt32.
bool fitsIntegerType(AcDb::DwgDataType type, Adesk::Int64 value) {
    if (type == AcDb::kDwgInt8 || type == AcDb::kDwgInt16 || type == AcDb::kDwgBool)
        return value >= std::numeric_limits<Adesk::Int16>::min() &&
               value <= std::numeric_limits<Adesk::Int16>::max();
    if (type == AcDb::kDwgInt32)
        return value >= std::numeric_limits<Adesk::Int32>::min() &&
               value <= std::numeric_limits<Adesk::Int32>::max();
    return true;
}

// Replaces what `items` held. On a failure the items read before it remain in the vector, so the
// caller has to look at the filer's status to know whether the run is complete.
void dwgInDxfItems(AcDbDwgFiler* filer, std::vector<OwnedDxfItem>& items) {
    items.clear();
    Adesk::UInt32 count = 0;
    filer->readUInt32(&count);
    // The status is tested before each item, so a count larger than the stream can supply ends the
    // loop at the first failed read.
    for (Adesk::UInt32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        OwnedDxfItem item;
        filer->readInt16(&item.code);
        // The smallest short is left as it is, since its negation, 32768, does not fit a short.
        if (item.code < 0 && item.code != std::numeric_limits<short>::min()) {
            item.code = static_cast<short>(-item.code);
            item.planar = true;
            // Asked after the sign is restored, as the type belongs to the positive code. Only
            // points may be marked planar, so a negated text code fails the filer.
            if (item.type() != AcDb::kDwg3Real) {
                filer->setFilerStatus(Acad::eInvalidDxfCode);
                break;
            }
        }
        switch (item.type()) {
        case AcDb::kDwgText:
        case AcDb::kDwgHandle:
            db::readText(filer, item.text);
            break;
        case AcDb::kDwgBChunk: {
            // The limit of 0xFFFF is the one writeTo has for a chunk, so a chunk accepted here can
            // also go out as DXF.
            Adesk::UInt32 length = 0;
            filer->readUInt32(&length);
            // The length is checked against what is left, so a damaged
            // count never sizes memory.
            if (length > 0xFFFF || static_cast<Adesk::Int64>(length) > db::bytesLeft(filer)) {
                filer->setFilerStatus(Acad::eEndOfFile);
                // Leaves the switch only, not the loop; the status check below keeps the item out
                // of the list and the loop condition then ends the run.
                break;
            }
            item.bytes.resize(length);
            if (length != 0)
                filer->readBytes(item.bytes.data(), length);
            break;
        }
        case AcDb::kDwgHardOwnershipId:
        case AcDb::kDwgSoftOwnershipId:
        case AcDb::kDwgHardPointerId:
        case AcDb::kDwgSoftPointerId:
            filer->readAcDbHandle(&item.handle);
            break;
        case AcDb::kDwgReal:
            filer->readDouble(&item.reals[0]);
            break;
        case AcDb::kDwg3Real:
            for (int axis = 0; axis < (item.planar ? 2 : 3); ++axis)
                filer->readDouble(&item.reals[axis]);
            break;
        case AcDb::kDwgInt8:
        case AcDb::kDwgInt16:
        case AcDb::kDwgBool:
        case AcDb::kDwgInt32:
        case AcDb::kDwgInt64:
            filer->readInt64(&item.integer);
            if (!fitsIntegerType(item.type(), item.integer))
                filer->setFilerStatus(Acad::eInvalidDxfCode);
            break;
        case AcDb::kDwgNull:
        case AcDb::kDwgNotRecognized:
            filer->setFilerStatus(Acad::eInvalidDxfCode);
            break;
        }
        // An item whose value failed to read or did not fit is dropped here, never kept half
        // filled.
        if (filer->filerStatus() == Acad::eOk)
            items.push_back(std::move(item));
    }
}
