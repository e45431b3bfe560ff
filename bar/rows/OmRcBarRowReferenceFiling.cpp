// The bar row's record in the DWG and DXF formats.
//
// After the placement's fields the record holds its version, the fixed angle,
// the length, the four offsets, the two remainders, the hiding flag and width,
// the mode, the path as an embedded block with its layer and linetype beside
// it, the normal and reference direction, the spacing list, the variant
// indices, the centre (from version 1) and the bar offsets (from version 2).
// A record keeps the version it was read with and is written again in it.
//
// Every count comes from the file: lists grow one read value at a time, so a
// count beyond the stream ends the read at its end, and a spacing list that
// could not come from a row (an odd number of values, a group count that is
// not a number of bars a row can hold) ends it with 3: the record is damaged,
// not of a newer version.
#include "bar/rows/OmRcBarRowReference.h"

#include "core/EmbeddedObjectFiling.h"
#include "core/ReadFailure.h"

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"

#include <cmath>

namespace {

constexpr const ACHAR* kSubclassName = L"OmRcBarRowReference";

constexpr AcDb::DxfCode code(int value) {
    return static_cast<AcDb::DxfCode>(value);
}
constexpr AcDb::DxfCode kDxfVersion = code(90);
constexpr AcDb::DxfCode kDxfFixedAngle = code(41);
constexpr AcDb::DxfCode kDxfRowLength = code(42);
constexpr AcDb::DxfCode kDxfStartEntered = code(43);
constexpr AcDb::DxfCode kDxfEndEntered = code(44);
constexpr AcDb::DxfCode kDxfStartOffset = code(45);
constexpr AcDb::DxfCode kDxfEndOffset = code(46);
constexpr AcDb::DxfCode kDxfStartRemainder = code(47);
constexpr AcDb::DxfCode kDxfEndRemainder = code(48);
constexpr AcDb::DxfCode kDxfHiding = code(71);
constexpr AcDb::DxfCode kDxfHalfWidth = code(49);
constexpr AcDb::DxfCode kDxfMode = code(72);
constexpr AcDb::DxfCode kDxfNormal = code(11);
constexpr AcDb::DxfCode kDxfReference = code(12);
constexpr AcDb::DxfCode kDxfSpacingValue = code(40);
constexpr AcDb::DxfCode kDxfVariantIndex = code(91);
constexpr AcDb::DxfCode kDxfCentre = code(10);
constexpr AcDb::DxfCode kDxfBarOffset = code(13);

/// True when the values can be a row's groups: pairs whose counts are whole
/// or fractional numbers from 0 to 65535 adding up to at most 65534, so that
/// the row holds at most 65535 bars with its first.
bool isSoundSpacingList(const AcGeDoubleArray* values) {
    if (values == nullptr)
        return true;
    if (values->length() % 2 != 0)
        return false;
    double bars = 0.0;
    for (int i = 0; i < values->length(); i += 2) {
        const double count = (*values)[i];
        if (!(std::isfinite(count) && count >= 0.0 && count <= OmRcBarRowReference::kMostBars))
            return false;
        bars += count;
    }
    return bars <= OmRcBarRowReference::kMostBars - 1;
}

AcGePoint3d pointOf(const resbuf& item) {
    return {item.resval.rpoint[0], item.resval.rpoint[1], item.resval.rpoint[2]};
}

AcGeVector3d vectorOf(const resbuf& item) {
    return {item.resval.rpoint[0], item.resval.rpoint[1], item.resval.rpoint[2]};
}

} // namespace

Acad::ErrorStatus OmRcBarRowReference::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = OmRcBarReference::dwgOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeInt32(rowVersion);
    filer->writeDouble(fixedAngle);
    filer->writeDouble(rowLength);
    filer->writeDouble(startOffsetEntered);
    filer->writeDouble(endOffsetEntered);
    filer->writeDouble(startOffset);
    filer->writeDouble(endOffset);
    filer->writeDouble(startRemainder);
    filer->writeDouble(endRemainder);
    filer->writeBoolean(hiding != 0 ? Adesk::kTrue : Adesk::kFalse);
    filer->writeDouble(halfOutlineWidth);
    filer->writeUInt8(mode);
    // A row under construction has no path yet; it files an empty one.
    const AcDbPolyline empty;
    const AcDbPolyline* filed = path != nullptr ? path.get() : &empty;
    if (Acad::ErrorStatus es = dwgOutEmbeddedObject(filer, filed); es != Acad::eOk)
        return es;
    const AcDbObjectId pathLayer = filed->layerId();
    const AcDbObjectId pathLinetype = filed->linetypeId();
    filer->writeHardPointerId(pathLayer.isNull() ? layerId() : pathLayer);
    filer->writeHardPointerId(pathLinetype.isNull() ? linetypeId() : pathLinetype);
    filer->writeVector3d(normal);
    filer->writeVector3d(referenceDirection);
    filer->writeInt32(spacings != nullptr ? spacings->length() : 0);
    if (spacings != nullptr)
        for (double value : *spacings)
            filer->writeDouble(value);
    filer->writeInt32(variantIndices.length());
    for (int index : variantIndices)
        filer->writeUInt32(static_cast<Adesk::UInt32>(index));
    if (rowVersion >= 1)
        filer->writePoint3d(centre);
    if (rowVersion >= 2) {
        filer->writeInt32(barOffsets != nullptr ? barOffsets->length() : 0);
        if (barOffsets != nullptr)
            for (const AcGeVector3d& offset : *barOffsets)
                filer->writeVector3d(offset);
    }
    return filer->filerStatus();
}

Acad::ErrorStatus OmRcBarRowReference::dwgInFields(AcDbDwgFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    releaseRowOwned();
    if (Acad::ErrorStatus es = OmRcBarReference::dwgInFields(filer); es != Acad::eOk)
        return es;
    filer->readInt32(&rowVersion);
    if (rowVersion > kVersion)
        return Acad::eNewerDataVersion;
    filer->readDouble(&fixedAngle);
    filer->readDouble(&rowLength);
    filer->readDouble(&startOffsetEntered);
    filer->readDouble(&endOffsetEntered);
    filer->readDouble(&startOffset);
    filer->readDouble(&endOffset);
    startOffset = std::fabs(startOffset);
    endOffset = std::fabs(endOffset);
    filer->readDouble(&startRemainder);
    filer->readDouble(&endRemainder);
    Adesk::Boolean hidingRead = Adesk::kFalse;
    filer->readBoolean(&hidingRead);
    hiding = hidingRead ? 1 : 0;
    filer->readDouble(&halfOutlineWidth);
    filer->readUInt8(&mode);

    Adesk::UInt32 size = 0;
    if (filer->readUInt32(&size) != Acad::eOk || size == 0)
        return Acad::eNewerDataVersion;
    path = std::make_unique<AcDbPolyline>();
    if (dwgInEmbeddedBlock(filer, size, path.get()) != Acad::eOk)
        return Acad::eNewerDataVersion;
    AcDbHardPointerId pathLayer;
    AcDbHardPointerId pathLinetype;
    filer->readHardPointerId(&pathLayer);
    filer->readHardPointerId(&pathLinetype);
    path->setLayer(pathLayer.isNull() ? layerId() : AcDbObjectId(pathLayer), Adesk::kTrue, false);
    path->setLinetype(pathLinetype.isNull() ? linetypeId() : AcDbObjectId(pathLinetype));
    filer->readVector3d(&normal);
    filer->readVector3d(&referenceDirection);

    Adesk::Int32 count = 0;
    filer->readInt32(&count);
    for (Adesk::Int32 i = 0; i < count; ++i) {
        double value = 0.0;
        if (filer->readDouble(&value) != Acad::eOk)
            return failedRead(filer, Acad::eEndOfFile);
        appendListValue(&value);
    }
    if (!isSoundSpacingList(spacings.get()))
        return Acad::eInvalidInput;
    variantIndices.setLogicalLength(0);
    filer->readInt32(&count);
    for (Adesk::Int32 i = 0; i < count; ++i) {
        Adesk::UInt32 index = 0;
        if (filer->readUInt32(&index) != Acad::eOk)
            return failedRead(filer, Acad::eEndOfFile);
        variantIndices.append(static_cast<int>(index));
    }
    if (rowVersion >= 1)
        filer->readPoint3d(&centre);
    if (rowVersion >= 2) {
        filer->readInt32(&count);
        for (Adesk::Int32 i = 0; i < count; ++i) {
            AcGeVector3d offset;
            if (filer->readVector3d(&offset) != Acad::eOk)
                return failedRead(filer, Acad::eEndOfFile);
            appendBarOffset(&offset);
        }
    }
    return filer->filerStatus();
}

Acad::ErrorStatus OmRcBarRowReference::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = OmRcBarReference::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeSubclassData(kSubclassName);
    filer->writeInt32(kDxfVersion, rowVersion);
    filer->writeDouble(kDxfFixedAngle, fixedAngle);
    filer->writeDouble(kDxfRowLength, rowLength);
    filer->writeDouble(kDxfStartEntered, startOffsetEntered);
    filer->writeDouble(kDxfEndEntered, endOffsetEntered);
    filer->writeDouble(kDxfStartOffset, startOffset);
    filer->writeDouble(kDxfEndOffset, endOffset);
    filer->writeDouble(kDxfStartRemainder, startRemainder);
    filer->writeDouble(kDxfEndRemainder, endRemainder);
    filer->writeInt16(kDxfHiding, static_cast<Adesk::Int16>(hiding));
    filer->writeDouble(kDxfHalfWidth, halfOutlineWidth);
    filer->writeInt16(kDxfMode, mode);
    filer->writeVector3d(kDxfNormal, normal);
    filer->writeVector3d(kDxfReference, referenceDirection);
    if (spacings != nullptr)
        for (double value : *spacings)
            filer->writeDouble(kDxfSpacingValue, value);
    for (int index : variantIndices)
        filer->writeInt32(kDxfVariantIndex, index);
    if (rowVersion >= 1)
        filer->writePoint3d(kDxfCentre, centre);
    if (rowVersion >= 2 && barOffsets != nullptr)
        for (const AcGeVector3d& offset : *barOffsets)
            filer->writeVector3d(kDxfBarOffset, offset);
    filer->writeEmbeddedObjectStart();
    const AcDbPolyline empty;
    const AcDbPolyline* filed = path != nullptr ? path.get() : &empty;
    if (Acad::ErrorStatus es = filed->dxfOutFields(filer); es != Acad::eOk)
        return es;
    return filer->filerStatus();
}

Acad::ErrorStatus OmRcBarRowReference::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    variantIndices.setLogicalLength(0);
    releaseRowOwned();
    Acad::ErrorStatus base = OmRcBarReference::dxfInFields(filer);
    // The placement reads its groups until one it does not know, which it
    // gives back: the row's marker is such a group.
    if (base == Acad::eUnexpectedDxfGroupPushedBack && filer->filerStatus() == Acad::eOk)
        base = Acad::eOk;
    if (!filer->atSubclassData(kSubclassName))
        return Acad::eDxfSubclassMissing;
    if (base != Acad::eOk)
        return base;
    Acad::ErrorStatus status = Acad::eOk;
    bool embedded = false;
    while (status == Acad::eOk && !filer->atEOF()) {
        if (filer->atEmbeddedObjectStart()) {
            embedded = true;
            break;
        }
        resbuf item{};
        if (Acad::ErrorStatus es = filer->readItem(&item); es != Acad::eOk)
            return failedRead(filer, es);
        switch (item.restype) {
        case kDxfVersion:
            rowVersion = item.resval.rlong;
            if (rowVersion > kVersion)
                status = Acad::eNewerDataVersion;
            break;
        case kDxfFixedAngle:
            fixedAngle = item.resval.rreal;
            break;
        case kDxfRowLength:
            rowLength = item.resval.rreal;
            break;
        case kDxfStartEntered:
            startOffsetEntered = item.resval.rreal;
            break;
        case kDxfEndEntered:
            endOffsetEntered = item.resval.rreal;
            break;
        case kDxfStartOffset:
            startOffset = std::fabs(item.resval.rreal);
            break;
        case kDxfEndOffset:
            endOffset = std::fabs(item.resval.rreal);
            break;
        case kDxfStartRemainder:
            startRemainder = item.resval.rreal;
            break;
        case kDxfEndRemainder:
            endRemainder = item.resval.rreal;
            break;
        case kDxfHiding:
            hiding = item.resval.rint;
            break;
        case kDxfHalfWidth:
            halfOutlineWidth = item.resval.rreal;
            break;
        case kDxfMode:
            mode = static_cast<Adesk::UInt8>(item.resval.rint & 0xFF);
            break;
        case kDxfNormal:
            normal = vectorOf(item);
            break;
        case kDxfReference:
            referenceDirection = vectorOf(item);
            break;
        case kDxfSpacingValue:
            appendListValue(&item.resval.rreal);
            break;
        case kDxfVariantIndex:
            variantIndices.append(item.resval.rlong);
            break;
        case kDxfCentre:
            if (rowVersion >= 1)
                centre = pointOf(item);
            break;
        case kDxfBarOffset:
            if (rowVersion >= 2) {
                const AcGeVector3d offset = vectorOf(item);
                appendBarOffset(&offset);
            }
            break;
        default:
            filer->pushBackItem();
            status = Acad::eUnexpectedDxfGroupPushedBack;
            break;
        }
    }
    if (status != Acad::eOk)
        return status;
    if (!isSoundSpacingList(spacings.get()))
        return Acad::eInvalidInput;
    path = std::make_unique<AcDbPolyline>();
    if (!embedded)
        return Acad::eEmbeddedObjectMissing;
    if (Acad::ErrorStatus es = path->dxfInFields(filer); es != Acad::eOk)
        return es;
    // The path is the row's own and no object of the drawing: the binary
    // form, a copy and an undo step carry no owner for it, and the row
    // writes none. An owner a file names for it is dropped as it is read, so
    // that the row holds what its next save or undo gives back.
    if (!path->ownerId().isNull())
        path->setOwnerId(AcDbObjectId::kNull);
    return filer->filerStatus();
}
