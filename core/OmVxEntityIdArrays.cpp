// Id arrays in both formats.
//
// The readers never size anything from the stored count: ids are appended one
// by one as they are read, and the first read the stream cannot serve ends
// the loop with the filer's status.
#include "core/OmVxEntity.h"

#include "core/ArrayGrowth.h"
#include "core/ReadFailure.h"
#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"

#include <algorithm>

namespace {

constexpr int kArrayGrowth = 8;

bool isIdArrayKind(int kind) {
    return kind >= OmVxEntity::kHardPointerIds && kind <= OmVxEntity::kSoftOwnershipIds;
}

AcDb::DxfCode dxfCodeOf(int kind) {
    constexpr AcDb::DxfCode kCodes[] = {AcDb::kDxfHardPointerId, AcDb::kDxfSoftPointerId,
                                        AcDb::kDxfHardOwnershipId, AcDb::kDxfSoftOwnershipId};
    return kCodes[kind];
}

Acad::ErrorStatus writeIdOfKind(AcDbDwgFiler* filer, const AcDbObjectId& id, int kind) {
    switch (kind) {
    case OmVxEntity::kHardPointerIds:
        return filer->writeHardPointerId(id);
    case OmVxEntity::kSoftPointerIds:
        return filer->writeSoftPointerId(id);
    case OmVxEntity::kHardOwnershipIds:
        return filer->writeHardOwnershipId(id);
    default:
        return filer->writeSoftOwnershipId(id);
    }
}

template <class TypedId>
Acad::ErrorStatus readTyped(AcDbDwgFiler* filer, Acad::ErrorStatus (AcDbDwgFiler::*read)(TypedId*),
                            AcDbObjectId* id) {
    TypedId typed;
    const Acad::ErrorStatus es = (filer->*read)(&typed);
    *id = typed;
    return es;
}

Acad::ErrorStatus readIdOfKind(AcDbDwgFiler* filer, AcDbObjectId* id, int kind) {
    switch (kind) {
    case OmVxEntity::kHardPointerIds:
        return readTyped(filer, &AcDbDwgFiler::readHardPointerId, id);
    case OmVxEntity::kSoftPointerIds:
        return readTyped(filer, &AcDbDwgFiler::readSoftPointerId, id);
    case OmVxEntity::kHardOwnershipIds:
        return readTyped(filer, &AcDbDwgFiler::readHardOwnershipId, id);
    default:
        return readTyped(filer, &AcDbDwgFiler::readSoftOwnershipId, id);
    }
}

/// Whether a filer of `filerType` writes `id`: a file holds no erased
/// object, so its id would name none on reading and the next save
/// would differ. Outside files (undo, copies) every id stays as it is.
bool isFiled(const AcDbObjectId& id, AcDb::FilerType filerType) {
    return filerType != AcDb::kFileFiler || !id.isErased();
}

/// Puts a new empty array in the place of the caller's.
AcDbObjectIdArray* replaceArray(AcDbObjectIdArray** ids) {
    delete *ids;
    *ids = new AcDbObjectIdArray(0, kArrayGrowth);
    return *ids;
}

/// Appends `id`, doubling the room when the array is full: a list of
/// thousands of ids read by the fixed step would be copied at every step.
/// The count read tells nothing sure of what follows, so nothing is
/// reserved from it.
void appendRead(AcDbObjectIdArray* ids, AcDbObjectId id) {
    makeRoomFor(*ids, 1);
    ids->append(id);
}

} // namespace

Acad::ErrorStatus OmVxEntity::dwgOutIdArray(const AcDbObjectIdArray* ids, AcDbDwgFiler* filer,
                                            int kind) {
    if (!isIdArrayKind(kind))
        return Acad::eInvalidInput;
    if (ids == nullptr) {
        filer->writeUInt32(0);
        return filer->filerStatus();
    }
    const AcDb::FilerType filerType = filer->filerType();
    const auto filed = [filerType](const AcDbObjectId& id) { return isFiled(id, filerType); };
    filer->writeUInt32(static_cast<Adesk::UInt32>(std::count_if(ids->begin(), ids->end(), filed)));
    for (const AcDbObjectId& id : *ids)
        if (filed(id))
            writeIdOfKind(filer, id, kind);
    return filer->filerStatus();
}

int OmVxEntity::dropNullIds(AcDbObjectIdArray& ids) {
    int nulls = 0;
    for (int i = 0; i < ids.length();) {
        if (ids[i].isNull()) {
            ids.removeAt(i);
            ++nulls;
        } else {
            ++i;
        }
    }
    return nulls;
}

Acad::ErrorStatus OmVxEntity::dwgInIdArray(AcDbObjectIdArray** ids, AcDbDwgFiler* filer, int kind,
                                           NullIds nullIds) {
    if (!isIdArrayKind(kind))
        return Acad::eInvalidInput;
    Adesk::UInt32 count = 0;
    filer->readUInt32(&count);
    AcDbObjectIdArray* read = replaceArray(ids);
    for (Adesk::UInt32 i = 0; i < count; ++i) {
        AcDbObjectId id;
        if (Acad::ErrorStatus es = readIdOfKind(filer, &id, kind); es != Acad::eOk)
            return failedRead(filer, es);
        if (!id.isNull() || nullIds == NullIds::kept)
            appendRead(read, id);
    }
    return filer->filerStatus();
}

Acad::ErrorStatus OmVxEntity::dxfOutIdArray(const AcDbObjectIdArray* ids, AcDbDxfFiler* filer,
                                            int kind, NullIds nullIds) {
    if (!isIdArrayKind(kind))
        return Acad::eInvalidInput;
    if (ids == nullptr) {
        filer->writeInt32(AcDb::kDxfInt32, 0);
        return filer->filerStatus();
    }
    // An erased id is left out where the reader drops null ids, and written
    // as a null one where it keeps their places.
    const AcDb::FilerType filerType = filer->filerType();
    const auto filed = [filerType](const AcDbObjectId& id) { return isFiled(id, filerType); };
    const bool dropped = nullIds == NullIds::dropped;
    filer->writeInt32(AcDb::kDxfInt32, dropped ? static_cast<Adesk::Int32>(
                                                     std::count_if(ids->begin(), ids->end(), filed))
                                               : ids->length());
    for (const AcDbObjectId& id : *ids)
        if (filed(id))
            filer->writeObjectId(dxfCodeOf(kind), id);
        else if (!dropped)
            filer->writeObjectId(dxfCodeOf(kind), AcDbObjectId::kNull);
    return filer->filerStatus();
}

Acad::ErrorStatus OmVxEntity::dxfInIdArray(AcDbObjectIdArray** ids, AcDbDxfFiler* filer, int kind,
                                           NullIds nullIds) {
    if (!isIdArrayKind(kind))
        return Acad::eInvalidInput;
    resbuf item{};
    if (Acad::ErrorStatus es = filer->readItem(&item); es != Acad::eOk)
        return failedRead(filer, es);
    if (item.restype != AcDb::kDxfInt32) {
        filer->pushBackItem();
        return Acad::eUnexpectedDxfGroupPushedBack;
    }
    const auto count = static_cast<Adesk::UInt32>(item.resval.rlong);
    AcDbObjectIdArray* read = replaceArray(ids);
    for (Adesk::UInt32 i = 0; i < count; ++i) {
        if (Acad::ErrorStatus es = filer->readItem(&item); es != Acad::eOk)
            return failedRead(filer, es);
        if (item.restype != dxfCodeOf(kind)) {
            filer->pushBackItem();
            return Acad::eUnexpectedDxfGroupPushedBack;
        }
        AcDbObjectId id;
        acdbGetObjectId(id, item.resval.rlname);
        if (!id.isNull() || nullIds == NullIds::kept)
            appendRead(read, id);
    }
    return filer->filerStatus();
}
