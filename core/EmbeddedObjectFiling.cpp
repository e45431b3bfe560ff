// Saving and loading an embedded host object through the id-free copy stream.
//
// The block's size comes from the stream, so the loader copies it over in
// pieces and stops at the first piece the outer stream cannot serve.
#include "core/EmbeddedObjectFiling.h"

#include "core/OmRcOwnerDeepCloneFiler.h"
#include "core/OmVxEntity.h"
#include "core/ReadFailure.h"
#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Carries one host object inside the data of another by way of a copy filer made from the outer
// one. For saving, fileInto lets the object write itself into the copy and takes the bytes out;
// for loading, the bytes are put into a fresh copy and loadFrom lets the object read itself back.
// The DWG, DXF and image functions differ in how the bytes travel between those two halves. Each
// call builds its own copy filer, so no state is kept from one call to the next.
constexpr Adesk::UInt32 kCopyPiece = 4096;

/// Files `object` into `copy` and answers the bytes written.
Acad::ErrorStatus fileInto(OmRcOwnerDeepCloneFiler& copy, const AcDbObject* object,
                           std::vector<Adesk::UInt8>* bytes) {
    if (Acad::ErrorStatus es = object->dwgOut(&copy); es != Acad::eOk)
        return es;
    // The position at the end of the stream gives the number of bytes written. The seek back to
    // the start must come before readBytes, which reads from the current position.
    copy.seek(0, AcDb::kSeekFromEnd);
    const auto size = static_cast<Adesk::UInt32>(copy.tell());
    copy.seek(0, AcDb::kSeekFromStart);
    bytes->resize(size);
    return copy.readBytes(bytes->data(), size);
}

Acad::ErrorStatus loadFrom(OmRcOwnerDeepCloneFiler& copy, AcDbObject* object) {
    // The callers have just written the bytes, so the position stands behind the last one; without
    // the rewind the object would start reading at the end.
    copy.seek(0, AcDb::kSeekFromStart);
    return object->dwgIn(&copy);
}

} // namespace

Acad::ErrorStatus dwgOutEmbeddedObject(AcDbDwgFiler* outer, const AcDbObject* object) {
    OmRcOwnerDeepCloneFiler copy(outer);
    std::vector<Adesk::UInt8> bytes;
    if (Acad::ErrorStatus es = fileInto(copy, object, &bytes); es != Acad::eOk)
        return es;
    const auto size = static_cast<Adesk::UInt32>(bytes.size());
    outer->writeUInt32(size);
    outer->writeBytes(bytes.data(), size);
    return outer->filerStatus();
}

Acad::ErrorStatus dwgInEmbeddedObject(AcDbDwgFiler* outer, AcDbObject* object) {
    Adesk::UInt32 size = 0;
    if (Acad::ErrorStatus es = outer->readUInt32(&size); es != Acad::eOk)
        return failedRead(outer, es);
    return dwgInEmbeddedBlock(outer, size, object);
}

Acad::ErrorStatus dwgInEmbeddedBlock(AcDbDwgFiler* outer, Adesk::UInt32 size, AcDbObject* object) {
    OmRcOwnerDeepCloneFiler copy(outer);
    Adesk::UInt8 piece[kCopyPiece];
    // A size of 10000 is copied as 4096, 4096 and 1808 bytes. A size of 0 skips the loop, and the
    // object then reads from an empty copy.
    for (Adesk::UInt32 left = size; left > 0;) {
        const Adesk::UInt32 count = std::min(left, kCopyPiece);
        // A failed piece returns before loadFrom, so the object is not left half read from a
        // cut-off block.
        if (Acad::ErrorStatus es = outer->readBytes(piece, count); es != Acad::eOk)
            return failedRead(outer, es);
        copy.writeBytes(piece, count);
        left -= count;
    }
    return loadFrom(copy, object);
}

Acad::ErrorStatus dxfOutEmbeddedObject(AcDbDxfFiler* outer, const AcDbObject* object) {
    OmRcOwnerDeepCloneFiler copy(outer);
    std::vector<Adesk::UInt8> bytes;
    if (Acad::ErrorStatus es = fileInto(copy, object, &bytes); es != Acad::eOk)
        return es;
    OmVxEntity::dxfOutBinary(outer, bytes.data(), static_cast<Adesk::UInt32>(bytes.size()));
    return outer->filerStatus();
}

Acad::ErrorStatus dxfInEmbeddedObject(AcDbDxfFiler* outer, AcDbObject* object) {
    OmRcOwnerDeepCloneFiler copy(outer);
    Adesk::UInt8* received = nullptr;
    const Adesk::UInt32 size = OmVxEntity::dxfInBinary(outer, &received);
    // Takes over the received array before the status is checked, so that the early return frees
    // it too.
    const std::unique_ptr<Adesk::UInt8[]> bytes(received);
    if (outer->filerStatus() != Acad::eOk)
        return outer->filerStatus();
    copy.writeBytes(bytes.get(), size);
    return loadFrom(copy, object);
}

Acad::ErrorStatus embeddedImage(AcDbDxfFiler* outer, const AcDbObject* object,
                                std::vector<Adesk::UInt8>* bytes) {
    OmRcOwnerDeepCloneFiler copy(outer);
    return fileInto(copy, object, bytes);
}

Acad::ErrorStatus loadEmbeddedImage(AcDbDxfFiler* outer, const Adesk::UInt8* bytes,
                                    std::size_t size, AcDbObject* object) {
    OmRcOwnerDeepCloneFiler copy(outer);
    // An empty image may come with a null pointer, so nothing is written for it; the object still
    // reads, and its own status decides the answer.
    if (size != 0)
        copy.writeBytes(bytes, static_cast<Adesk::UInt32>(size));
    return loadFrom(copy, object);
}
