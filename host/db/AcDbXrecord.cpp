// The extended record's chain and its DWG form.
#include "host/db/AcDbXrecord.h"

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/HostFiling.h"
#include "host/db/ResultBuffers.h"
#include "host/rx/AcRxClass.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

// Keeps a list of group codes with their values and moves it between result buffer chains, DWG and
// DXF. The code alone decides, through typeOf, which kind of value an item holds: itemOf and
// dwgInFields store by that rule, and bufferOf and dwgOutFields fetch by it, so a new kind has to
// be added to all four. bufferOf only lends the item's memory, which suits the iterator and the
// DXF writer; rbChain replaces the lent pointers with copies, as its chain outlives the call.
AcRxObject* makeXrecord() {
    return new AcDbXrecord();
}

AcDb::DwgDataType typeOf(short code) {
    return acdbGroupCodeToType(static_cast<AcDb::DxfCode>(code));
}

constexpr const ACHAR* kSubclassName = L"AcDbXrecord";
constexpr AcDb::DxfCode kDxfCloning = static_cast<AcDb::DxfCode>(280);
constexpr Adesk::Int16 kCloningKeepExisting = 1;

// Also true for kDwgInt32, which sits in another member of the buffer and has another width in
// DWG, so callers must test for that type before calling this.
bool isInteger(AcDb::DwgDataType type) {
    return type == AcDb::kDwgInt8 || type == AcDb::kDwgInt16 || type == AcDb::kDwgBool ||
           type == AcDb::kDwgInt32;
}

bool isText(AcDb::DwgDataType type) {
    return type == AcDb::kDwgText || type == AcDb::kDwgHandle;
}

bool isId(AcDb::DwgDataType type) {
    return type == AcDb::kDwgHardOwnershipId || type == AcDb::kDwgSoftOwnershipId ||
           type == AcDb::kDwgHardPointerId || type == AcDb::kDwgSoftPointerId;
}

// No binary item of a DXF file is longer.
constexpr Adesk::UInt32 kLongestBinary = 0xFFFF;

// Anything but the first three types is written as a soft pointer, so call it only after isId has
// accepted the type.
void writeId(AcDbDwgFiler* filer, AcDb::DwgDataType type, AcDbObjectId id) {
    if (type == AcDb::kDwgHardOwnershipId)
        filer->writeHardOwnershipId(id);
    else if (type == AcDb::kDwgSoftOwnershipId)
        filer->writeSoftOwnershipId(id);
    else if (type == AcDb::kDwgHardPointerId)
        filer->writeHardPointerId(id);
    else
        filer->writeSoftPointerId(id);
}

// The kind of reference read must be the one writeId wrote for the same type; keep the two in
// step.
AcDbObjectId readId(AcDbDwgFiler* filer, AcDb::DwgDataType type) {
    if (type == AcDb::kDwgHardOwnershipId) {
        AcDbHardOwnershipId id;
        filer->readHardOwnershipId(&id);
        return id;
    }
    if (type == AcDb::kDwgSoftOwnershipId) {
        AcDbSoftOwnershipId id;
        filer->readSoftOwnershipId(&id);
        return id;
    }
    if (type == AcDb::kDwgHardPointerId) {
        AcDbHardPointerId id;
        filer->readHardPointerId(&id);
        return id;
    }
    AcDbSoftPointerId id;
    filer->readSoftPointerId(&id);
    return id;
}

} // namespace

ACRX_DEFINE_HOST_MEMBERS(AcDbXrecord, AcDbObject, L"XRECORD", &makeXrecord);

// On false the code is already set but the value is not, so the caller must drop the item. The
// smaller integers are widened to Int32, so one alternative serves all of them.
bool AcDbXrecord::itemOf(const resbuf& buffer, Item* item) {
    const AcDb::DwgDataType type = typeOf(buffer.restype);
    item->code = buffer.restype;
    if (type == AcDb::kDwgInt32)
        item->value = static_cast<Adesk::Int32>(buffer.resval.rlong);
    else if (isInteger(type))
        item->value = static_cast<Adesk::Int32>(buffer.resval.rint);
    else if (type == AcDb::kDwgReal)
        item->value = buffer.resval.rreal;
    else if (isText(type))
        item->value = std::wstring(buffer.resval.rstring != nullptr ? buffer.resval.rstring : L"");
    else if (type == AcDb::kDwg3Real)
        item->value =
            AcGePoint3d(buffer.resval.rpoint[0], buffer.resval.rpoint[1], buffer.resval.rpoint[2]);
    else if (type == AcDb::kDwgInt64)
        item->value = buffer.resval.mnInt64;
    else if (type == AcDb::kDwgBChunk) {
        // The bytes are copied, so the item does not depend on the buffer afterwards; a null
        // pointer gives an empty value whatever the length says.
        const ads_binary& bytes = buffer.resval.rbinary;
        item->value = bytes.buf != nullptr ? std::vector<char>(bytes.buf, bytes.buf + bytes.clen)
                                           : std::vector<char>();
    } else if (isId(type)) {
        AcDbObjectId id;
        acdbGetObjectId(id, buffer.resval.rlname);
        item->value = id;
    } else
        return false;
    return true;
}

// Text and binary pointers lead into the item itself: they hold only while the item is unchanged,
// and the buffer must not be released as if it owned them.
void AcDbXrecord::bufferOf(const Item& item, resbuf* buffer) {
    buffer->restype = item.code;
    // Narrowing the smaller integers to short loses nothing, as itemOf and dwgInFields took them
    // from 16-bit values.
    const AcDb::DwgDataType type = typeOf(item.code);
    if (type == AcDb::kDwgInt32)
        buffer->resval.rlong = std::get<Adesk::Int32>(item.value);
    else if (isInteger(type))
        buffer->resval.rint = static_cast<short>(std::get<Adesk::Int32>(item.value));
    else if (type == AcDb::kDwgReal)
        buffer->resval.rreal = std::get<double>(item.value);
    else if (isText(type))
        buffer->resval.rstring = const_cast<ACHAR*>(std::get<std::wstring>(item.value).c_str());
    else if (type == AcDb::kDwgInt64)
        buffer->resval.mnInt64 = std::get<Adesk::Int64>(item.value);
    else if (type == AcDb::kDwgBChunk) {
        const std::vector<char>& bytes = std::get<std::vector<char>>(item.value);
        buffer->resval.rbinary.clen = static_cast<Adesk::UInt16>(bytes.size());
        buffer->resval.rbinary.buf = bytes.empty() ? nullptr : const_cast<char*>(bytes.data());
    } else if (isId(type))
        acdbGetAdsName(buffer->resval.rlname, std::get<AcDbObjectId>(item.value));
    else {
        // Reached only by points, since both ways of filling the list refuse types they do not
        // know; std::get would throw for any other value.
        const AcGePoint3d& p = std::get<AcGePoint3d>(item.value);
        buffer->resval.rpoint[0] = p.x;
        buffer->resval.rpoint[1] = p.y;
        buffer->resval.rpoint[2] = p.z;
    }
}

Acad::ErrorStatus AcDbXrecord::setFromRbChain(const resbuf& chain) {
    // Built aside and moved in at the end, so one unusable buffer anywhere in the chain leaves the
    // old items in place.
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

bool AcDbXrecordIterator::done() const {
    // An iterator without a record counts as finished. The other methods ask this first, which is
    // what makes their indexing valid.
    return record == nullptr || index >= record->items.size();
}

Acad::ErrorStatus AcDbXrecordIterator::next() {
    if (done())
        return Acad::eIteratorDone;
    ++index;
    return Acad::eOk;
}

int AcDbXrecordIterator::curRestype() const {
    return done() ? -1 : record->items[index].code;
}

Acad::ErrorStatus AcDbXrecordIterator::getCurResbuf(resbuf& item) const {
    if (done())
        return Acad::eIteratorDone;
    // The text and bytes still belong to the record, so a caller who wants them beyond its next
    // change must copy them.
    AcDbXrecord::bufferOf(record->items[index], &item);
    // Cut off so that the item stands alone; a chain that the caller had behind this buffer is no
    // longer reachable through it.
    item.rbnext = nullptr;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbXrecord::rbChain(resbuf** chain) const {
    *chain = nullptr;
    resbuf* last = nullptr;
    for (const Item& item : items) {
        resbuf* next = acutNewRb(item.code);
        if (next == nullptr) {
            // Releases the part built so far, so the caller gets either the whole chain or null.
            acutRelRb(*chain);
            *chain = nullptr;
            return Acad::eOutOfMemory;
        }
        bufferOf(item, next);
        // The lent pointers are replaced before the buffer joins the chain, so releasing the chain
        // does not free the record's own memory.
        if (isText(typeOf(item.code)))
            next->resval.rstring = acutNewString(next->resval.rstring);
        // An empty binary already has a null pointer and a length of 0, so there is nothing to
        // copy.
        if (typeOf(item.code) == AcDb::kDwgBChunk && next->resval.rbinary.clen != 0) {
            char* bytes = static_cast<char*>(std::malloc(next->resval.rbinary.clen));
            std::memcpy(bytes, next->resval.rbinary.buf, next->resval.rbinary.clen);
            next->resval.rbinary.buf = bytes;
        }
        (last != nullptr ? last->rbnext : *chain) = next;
        // Remembering the tail keeps the items in order without walking the chain for each one.
        last = next;
    }
    // A record without items gives eOk and a null chain, so callers must not take null for a
    // failure.
    return Acad::eOk;
}

Acad::ErrorStatus AcDbXrecord::dwgOutFields(AcDbDwgFiler* filer) const {
    if (Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer); es != Acad::eOk)
        return es;
    // The count leads because the items have no end mark. Each is a 16-bit code and then a value
    // whose size follows from the code: 70 is followed by 16 bits, 90 by 32.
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
        else if (isText(type))
            filer->writeString(std::get<std::wstring>(item.value).c_str());
        else if (type == AcDb::kDwgInt64)
            filer->writeInt64(std::get<Adesk::Int64>(item.value));
        else if (type == AcDb::kDwgBChunk) {
            const std::vector<char>& bytes = std::get<std::vector<char>>(item.value);
            // A binary is the one kind that files its own length, in 32 bits, which the reader
            // must take before the bytes.
            filer->writeUInt32(static_cast<Adesk::UInt32>(bytes.size()));
            if (!bytes.empty())
                filer->writeBytes(bytes.data(), bytes.size());
        } else if (isId(type))
            writeId(filer, type, std::get<AcDbObjectId>(item.value));
        else
            filer->writePoint3d(std::get<AcGePoint3d>(item.value));
    }
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbXrecord::dwgInFields(AcDbDwgFiler* filer) {
    if (Acad::ErrorStatus es = AcDbObject::dwgInFields(filer); es != Acad::eOk)
        return es;
    // The old items go before the new ones are read, so after a failure the record holds the items
    // read up to then, unlike setFromRbChain, which keeps the old list.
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
            // Read at the 16-bit width it was written with and then widened with its sign, so -1
            // stays -1.
            Adesk::Int16 value = 0;
            filer->readInt16(&value);
            item.value = Adesk::Int32{value};
        } else if (type == AcDb::kDwgReal) {
            double value = 0.0;
            filer->readDouble(&value);
            item.value = value;
        } else if (isText(type)) {
            // The filer hands over an array that this code must free; the item keeps its own copy.
            ACHAR* text = nullptr;
            filer->readString(&text);
            item.value = std::wstring(text != nullptr ? text : L"");
            delete[] text;
        } else if (type == AcDb::kDwg3Real) {
            AcGePoint3d point;
            filer->readPoint3d(&point);
            item.value = point;
        } else if (type == AcDb::kDwgInt64) {
            Adesk::Int64 value = 0;
            filer->readInt64(&value);
            item.value = value;
        } else if (type == AcDb::kDwgBChunk) {
            Adesk::UInt32 length = 0;
            filer->readUInt32(&length);
            // The length is checked against what is left, so a damaged
            // length never sizes memory.
            if (length > kLongestBinary ||
                static_cast<Adesk::Int64>(length) > db::bytesLeft(filer)) {
                // The error status both ends the loop and keeps this item out of the list.
                filer->setFilerStatus(Acad::eInvalidInput);
            } else {
                std::vector<char> bytes(length);
                if (length != 0)
                    filer->readBytes(bytes.data(), length);
                item.value = std::move(bytes);
            }
        } else if (isId(type)) {
            item.value = readId(filer, type);
        } else {
            // Without a known type the size of the value is unknown too, so nothing after it could
            // be read in step.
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
    // The same value is written on every save; a flag read from a file is skipped, not kept.
    filer->writeInt16(kDxfCloning, kCloningKeepExisting);
    for (const Item& item : items) {
        // The buffer borrows from the item for this one call, so there is nothing to release after
        // it.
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
    // One buffer serves every read; itemOf copies text and bytes out of it, so the next read
    // cannot disturb items already kept.
    resbuf buffer{};
    bool first = true;
    while (!filer->atEOF() && filer->readItem(&buffer) == Acad::eOk) {
        // The cloning flag leads the items; a 280 later on is an item.
        const bool cloningFlag = first && buffer.restype == kDxfCloning;
        first = false;
        // A code that itemOf does not know is passed over here, where the DWG reader has to stop:
        // a DXF group is read whole, so the next one can still be understood.
        Item item;
        if (!cloningFlag && itemOf(buffer, &item))
            items.push_back(std::move(item));
    }
    return filer->filerStatus();
}
