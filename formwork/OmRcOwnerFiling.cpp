// The owner entity's filing: its pieces travel as one byte stream written
// into an id-free copy filer, their layers and linetypes beside it.
//
// Every count of the stored form (grip starts, stream length, pieces) is
// read item by item, so a count the stream cannot hold ends the read at the
// first item that is missing and sizes nothing. Owners nest inside piece
// streams (an owner may be a piece); the depth is bounded.
#include "formwork/OmRcOwner.h"

#include "core/RegisteredClass.h"
#include "core/StringFiling.h"

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/HeldValues.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr Adesk::UInt32 kClassMark = 23;
constexpr Adesk::UInt32 kOwnerVersion = 0;
constexpr Adesk::UInt32 kCopyPiece = 4096;
constexpr const ACHAR* kSubclassName = L"OmRcOwner";

/// How many owners are being read inside each other's piece streams. The
/// host reads drawings on one thread; a plain counter keeps the modules
/// free of thread-local storage, which a module loaded and unloaded at run
/// time would otherwise carry as dynamic TLS.
int nestedReads = 0;

/// Counts one nesting level for the life of a read.
class NestedRead {
public:
    NestedRead() { ++nestedReads; }
    ~NestedRead() { --nestedReads; }
    NestedRead(const NestedRead&) = delete;
    NestedRead& operator=(const NestedRead&) = delete;
    bool tooDeep() const { return nestedReads > OmRcOwner::kMaxNestedOwners + 1; }
};

/// The bytes written to `stream` so far, from its start.
std::vector<Adesk::UInt8> bytesOf(OmRcOwnerDeepCloneFiler& stream) {
    stream.seek(/*offset=*/0, AcDb::kSeekFromEnd);
    const auto length = static_cast<Adesk::UInt32>(stream.tell());
    stream.seek(/*offset=*/0, AcDb::kSeekFromStart);
    std::vector<Adesk::UInt8> bytes(length);
    stream.readBytes(bytes.data(), length);
    return bytes;
}

} // namespace

AcDbEntity* OmRcOwner::createPiece(const ACHAR* name) {
    AcRxClass* pieceClass = name == nullptr ? nullptr : lookUpRegisteredClass(name);
    if (pieceClass == nullptr || !pieceClass->isDerivedFrom(AcDbEntity::desc()))
        return nullptr;
    AcRxObject* object = pieceClass->create();
    AcDbEntity* entity = AcDbEntity::cast(object);
    if (entity == nullptr)
        delete object;
    return entity;
}

Acad::ErrorStatus OmRcOwner::writePieces(OmRcOwnerDeepCloneFiler& stream) const {
    stream.writeUInt32(static_cast<Adesk::UInt32>(pieces.length()));
    for (const AcDbEntity* piece : pieces) {
        dwgOutShortString(&stream, piece->isA()->name());
        piece->dwgOut(&stream);
    }
    return stream.filerStatus();
}

template <class NextProperties>
Acad::ErrorStatus OmRcOwner::readPieces(OmRcOwnerDeepCloneFiler& stream, Adesk::UInt32 count,
                                        NextProperties nextProperties) {
    const NestedRead nested;
    if (nested.tooDeep())
        return Acad::eNewerDataVersion;
    for (Adesk::UInt32 i = 0; i < count; ++i) {
        ACHAR* name = nullptr;
        if (dwgInShortString(&stream, &name) != Acad::eOk) {
            std::free(name);
            return Acad::eNewerDataVersion;
        }
        AcDbEntity* piece = createPiece(name);
        std::free(name);
        if (piece == nullptr)
            return Acad::eNewerDataVersion;
        if (piece->dwgIn(&stream) != Acad::eOk) {
            delete piece;
            return Acad::eNewerDataVersion;
        }
        pieces.append(piece);
        AcDbObjectId layer;
        AcDbObjectId linetype;
        nextProperties(&layer, &linetype);
        if (layer.isValid())
            piece->setLayer(layer, Adesk::kTrue, /*allowHiddenLayer=*/false);
        if (linetype.isValid())
            piece->setLinetype(linetype, Adesk::kTrue);
    }
    return Acad::eOk;
}

Acad::ErrorStatus OmRcOwner::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = OmRcEntity::dwgOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeUInt32(kClassMark);
    filer->writeUInt32(ownerVersion);
    // The starts a grip query finds now, not those of the last query: what
    // is saved does not hang on which query ran last, nor on whether one did.
    AcGePoint3dArray points;
    AcDbIntArray osnapModes;
    AcDbIntArray geomIds;
    const AcDbIntArray starts = collectGripPoints(points, osnapModes, geomIds);
    filer->writeUInt32(static_cast<Adesk::UInt32>(starts.length()));
    for (const int start : starts)
        filer->writeUInt32(static_cast<Adesk::UInt32>(start));
    OmRcOwnerDeepCloneFiler stream(filer);
    writePieces(stream);
    const std::vector<Adesk::UInt8> bytes = bytesOf(stream);
    filer->writeUInt32(static_cast<Adesk::UInt32>(bytes.size()));
    if (!bytes.empty())
        filer->writeBytes(bytes.data(), bytes.size());
    filer->writeUInt32(static_cast<Adesk::UInt32>(pieces.length()));
    for (const AcDbEntity* piece : pieces) {
        filer->writeHardPointerId(piece->layerId());
        filer->writeHardPointerId(piece->linetypeId());
    }
    return filer->filerStatus();
}

Acad::ErrorStatus OmRcOwner::dwgInFields(AcDbDwgFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = OmRcEntity::dwgInFields(filer); es != Acad::eOk)
        return es;
    Adesk::UInt32 mark = 0;
    filer->readUInt32(&mark);
    filer->readUInt32(&ownerVersion);
    if (ownerVersion != kOwnerVersion)
        return Acad::eNewerDataVersion;
    clearPieces();
    gripStarts.removeAll();
    Adesk::UInt32 starts = 0;
    filer->readUInt32(&starts);
    for (Adesk::UInt32 i = 0; i < starts; ++i) {
        Adesk::UInt32 start = 0;
        if (filer->readUInt32(&start) != Acad::eOk)
            return Acad::eNewerDataVersion;
        gripStarts.append(static_cast<int>(start));
    }
    Adesk::UInt32 length = 0;
    filer->readUInt32(&length);
    OmRcOwnerDeepCloneFiler stream(filer);
    Adesk::UInt8 chunk[kCopyPiece];
    for (Adesk::UInt32 left = length; left > 0;) {
        const Adesk::UInt32 count = std::min(left, kCopyPiece);
        if (filer->readBytes(chunk, count) != Acad::eOk)
            return Acad::eNewerDataVersion;
        stream.writeBytes(chunk, count);
        left -= count;
    }
    stream.seek(/*offset=*/0, AcDb::kSeekFromStart);
    Adesk::UInt32 streamCount = 0;
    Adesk::UInt32 outerCount = 0;
    stream.readUInt32(&streamCount);
    filer->readUInt32(&outerCount);
    if (stream.filerStatus() != Acad::eOk || filer->filerStatus() != Acad::eOk ||
        streamCount != outerCount)
        return Acad::eNewerDataVersion;
    if (Acad::ErrorStatus es = readPieces(stream, streamCount,
                                          [filer](AcDbObjectId* layer, AcDbObjectId* linetype) {
                                              AcDbHardPointerId id;
                                              filer->readHardPointerId(&id);
                                              *layer = id;
                                              filer->readHardPointerId(&id);
                                              *linetype = id;
                                          });
        es != Acad::eOk)
        return es;
    return filer->filerStatus();
}

std::wstring OmRcOwner::heldValueFault() const {
    HeldValues held(OmRcEntity::heldValueFault());
    held.version(ownerVersion, kOwnerVersion);
    for (int i = 0; i < pieces.length() && held.isHeld(); ++i)
        if (std::wstring fault = pieces[i]->heldValueFault(); !fault.empty())
            held.holds(false, L"its piece " + std::to_wstring(i + 1) + L" (" +
                                  pieces[i]->isA()->name() + L"): " + fault);
    return std::move(held).fault();
}

Acad::ErrorStatus OmRcOwner::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = OmRcEntity::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeSubclassData(kSubclassName);
    AcDbObjectIdArray properties;
    for (const AcDbEntity* piece : pieces) {
        properties.append(piece->layerId());
        properties.append(piece->linetypeId());
    }
    dxfOutIdArray(&properties, filer, kHardPointerIds, NullIds::kept);
    OmRcOwnerDeepCloneFiler stream(filer);
    writePieces(stream);
    const std::vector<Adesk::UInt8> bytes = bytesOf(stream);
    dxfOutBinary(filer, bytes.data(), static_cast<Adesk::UInt32>(bytes.size()));
    return filer->filerStatus();
}

Acad::ErrorStatus OmRcOwner::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = OmRcEntity::dxfInFields(filer); es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(kSubclassName))
        return Acad::eDxfSubclassMissing;
    clearPieces();
    AcDbObjectIdArray* received = nullptr;
    // Each piece's layer and linetype stand at its own places, null or not.
    dxfInIdArray(&received, filer, kHardPointerIds, NullIds::kept);
    const std::unique_ptr<AcDbObjectIdArray> properties(received);
    Adesk::UInt8* block = nullptr;
    const Adesk::UInt32 length = dxfInBinary(filer, &block);
    const std::unique_ptr<Adesk::UInt8[]> bytes(block);
    if (length == 0 || bytes == nullptr)
        return filer->filerStatus();
    OmRcOwnerDeepCloneFiler stream(filer);
    stream.writeBytes(bytes.get(), length);
    stream.seek(/*offset=*/0, AcDb::kSeekFromStart);
    Adesk::UInt32 count = 0;
    if (stream.readUInt32(&count) != Acad::eOk)
        return Acad::eNewerDataVersion;
    int next = 0;
    if (Acad::ErrorStatus es =
            readPieces(stream, count,
                       [&properties, &next](AcDbObjectId* layer, AcDbObjectId* linetype) {
                           const int ids = properties == nullptr ? 0 : properties->length();
                           if (ids > 2 * next + 1) {
                               *layer = (*properties)[2 * next];
                               *linetype = (*properties)[2 * next + 1];
                           }
                           ++next;
                       });
        es != Acad::eOk)
        return es;
    return filer->filerStatus();
}
