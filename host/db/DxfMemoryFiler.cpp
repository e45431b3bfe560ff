// Items kept as resbuf values, their text and bytes in blocks of the filer.
#include "host/db/DxfMemoryFiler.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace {

// Room for the texts of a few ordinary objects at once.
constexpr size_t kStoreBlock = 4096;

} // namespace

// Hands out room by moving `used` forward in the current block; when the remainder is too small it
// goes on to the next block, and the skipped tail stays unused until reset(). With 4000 of 4096
// taken, a request for 200 leaves the last 96 behind.
template <class T> T* DxfMemoryFiler::Store<T>::allocate(size_t count) {
    while (current < blocks.size() && blocks[current].size - used < count) {
        ++current;
        used = 0;
    }
    if (current == blocks.size()) {
        // A request larger than a block gets one of exactly its own size: 5000 characters make a
        // block of 5000, full at once.
        const size_t size = std::max(kStoreBlock, count);
        // Growing the vector moves only the owning pointers, not the arrays, so pointers kept in
        // items stay good.
        blocks.push_back({std::unique_ptr<T[]>(new T[size]), size});
        used = 0;
    }
    T* room = blocks[current].data.get() + used;
    used += count;
    return room;
}

DxfMemoryFiler::DxfMemoryFiler(AcDbDatabase* database, AcDb::FilerType type)
    : db(database), type(type) {}

// The status is left as it is: an eEndOfFile from an earlier pass stays until resetFilerStatus()
// or clear().
void DxfMemoryFiler::rewind() {
    cursor = 0;
    canPushBack = false;
}

void DxfMemoryFiler::clear() {
    // Items go together with the stores, since the next texts and bytes overwrite the blocks their
    // values point into.
    items.clear();
    texts.reset();
    bytes.reset();
    cursor = 0;
    canPushBack = false;
    nonFinite = false;
    status = Acad::eOk;
}

Acad::ErrorStatus DxfMemoryFiler::admit(const resbuf& item, AcDb::DwgDataType& type) {
    type = acdbGroupCodeToType(static_cast<AcDb::DxfCode>(item.restype));
    switch (type) {
    case AcDb::kDwgNotRecognized:
    case AcDb::kDwgNull:
        status = Acad::eInvalidDxfCode;
        return status;
    case AcDb::kDwgBChunk:
        if (item.resval.rbinary.clen != 0 && item.resval.rbinary.buf == nullptr)
            return Acad::eInvalidInput;
        return Acad::eOk;
    case AcDb::kDwgReal:
        // The flag only ever turns on here, so one bad real stays noted whatever follows; the item
        // itself is still accepted.
        nonFinite = nonFinite || !std::isfinite(item.resval.rreal);
        return Acad::eOk;
    case AcDb::kDwg3Real:
        nonFinite = nonFinite || !std::isfinite(item.resval.rpoint[0]) ||
                    !std::isfinite(item.resval.rpoint[1]) || !std::isfinite(item.resval.rpoint[2]);
        return Acad::eOk;
    default:
        return Acad::eOk;
    }
}

Acad::ErrorStatus DxfMemoryFiler::writeResBuf(const resbuf& source) {
    Item item;
    item.code = source.restype;
    if (Acad::ErrorStatus es = admit(source, item.type); es != Acad::eOk)
        return es;
    switch (item.type) {
    case AcDb::kDwgText:
    case AcDb::kDwgHandle: {
        // A null text is kept as an empty string, so nextIsMarker can compare what is stored here
        // without a null check.
        const ACHAR* text = source.resval.rstring != nullptr ? source.resval.rstring : L"";
        const size_t length = std::wcslen(text);
        ACHAR* copy = texts.allocate(length + 1);
        std::copy(text, text + length + 1, copy);
        item.value.rstring = copy;
        break;
    }
    case AcDb::kDwgBChunk: {
        const ads_binary& chunk = source.resval.rbinary;
        item.value.rbinary.clen = chunk.clen;
        // An empty chunk keeps a null pointer rather than the source's, which the filer does not
        // own.
        item.value.rbinary.buf = nullptr;
        if (chunk.clen != 0) {
            item.value.rbinary.buf = bytes.allocate(chunk.clen);
            std::copy(chunk.buf, chunk.buf + chunk.clen, item.value.rbinary.buf);
        }
        break;
    }
    default:
        item.value = source.resval;
        break;
    }
    items.push_back(item);
    canPushBack = false;
    return Acad::eOk;
}

Acad::ErrorStatus DxfMemoryFiler::markPlanar(Acad::ErrorStatus written) {
    // After a failed write the last item is an earlier one, which must not be marked.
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
        // An earlier error is kept in the status; the caller still gets eEndOfFile.
        if (status == Acad::eOk)
            status = Acad::eEndOfFile;
        return Acad::eEndOfFile;
    }
    const Item& item = items[cursor++];
    out->restype = item.code;
    // Text and binary values are handed out as pointers into the stores, not as copies.
    out->resval = item.value;
    canPushBack = true;
    return Acad::eOk;
}

// Goes back one item at most: after item 4 is read the cursor is 5, one call makes it 4, and a
// second does nothing until another read.
void DxfMemoryFiler::pushBackItem() {
    if (!canPushBack)
        return;
    --cursor;
    canPushBack = false;
}

bool DxfMemoryFiler::nextIsMarker(AcDb::DxfCode code, const ACHAR* text) const {
    if (text == nullptr || cursor >= items.size())
        return false;
    // Looks without moving the cursor. The type is tested before the text because `value` is a
    // union, and rstring means something only for a text item.
    const Item& item = items[cursor];
    return item.code == code && item.type == AcDb::kDwgText &&
           std::wcscmp(item.value.rstring, text) == 0;
}

bool DxfMemoryFiler::atSubclassData(const ACHAR* subclassName) {
    if (!nextIsMarker(AcDb::kDxfSubclass, subclassName))
        return false;
    // The marker is consumed only on a match, so after a mismatch the caller can try another name
    // on the same item; pushBackItem can undo the step.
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
