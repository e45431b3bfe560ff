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
// count beyond the stream ends the read at its end. A spacing list that could
// not come from a row (an odd number of values, a group count that is not a
// number of bars a row can hold, a spacing not above 0) is the row's own
// fault: its statement leaves the row alone out of the drawing the file
// opens into, and nothing is computed from the list before it is asked.
#include "bar/rows/OmRcBarRowReference.h"

#include "core/EmbeddedObjectFiling.h"
#include "core/OmRcDataVersion.h"
#include "core/ReadFailure.h"

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/HeldValues.h"
#include "host/ge/TypedGeometry.h"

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

/// The groups of a row in the words of its statement: pairs of a count
/// from 1 to 65535 (a fraction counts as the whole bars it starts) and a
/// spacing above 0, at most 65534 gaps in all, so that the row holds at
/// most 65535 bars with its first. `*length` takes the length they span.
void holdGroups(HeldValues& held, const AcGeDoubleArray* values, double* length) {
    *length = 0.0;
    if (values == nullptr)
        return;
    held.holds(values->length() % 2 == 0,
               L"its spacing list ends in a group count without a spacing");
    double bars = 0.0;
    for (int i = 0; i + 1 < values->length() && held.isHeld(); i += 2) {
        const double count = (*values)[i];
        const double spacing = (*values)[i + 1];
        held.within(L"group count", count, 1.0, OmRcBarRowReference::kMostBars)
            .aboveZero(L"spacing", spacing);
        bars += std::ceil(count);
        *length += std::ceil(count) * spacing;
    }
    held.holds(bars <= OmRcBarRowReference::kMostBars - 1,
               L"its groups hold " + heldRealText(bars + 1) +
                   L" bars, more than the 65535 a row holds");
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
    if (Acad::ErrorStatus es = refuseUnknownVersion(filer, rowVersion, kVersion); es != Acad::eOk)
        return es;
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
    // gives back: the row's marker is such a group. A placement its reader
    // leaves out stops before the marker.
    if (base == Acad::eUndrawableFileValue)
        return base;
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
            status = refuseUnknownVersion(filer, rowVersion, kVersion);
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

std::wstring OmRcBarRowReference::planarCurveFault(std::wstring_view name,
                                                   const AcDbPolyline& curve) {
    const std::wstring named(name);
    double constantWidth = 0.0;
    curve.getConstantWidth(constantWidth);
    HeldValues held;
    held.direction(named + L" normal", curve.normal())
        .real(named + L" elevation", curve.elevation())
        .real(named + L" width", constantWidth);
    const unsigned int count = curve.numVerts();
    for (unsigned int i = 0; i < count && held.isHeld(); ++i) {
        AcGePoint3d point;
        double bulge = 0.0;
        double startWidth = 0.0;
        double endWidth = 0.0;
        curve.getPointAt(i, point);
        curve.getBulgeAt(i, bulge);
        curve.getWidthsAt(i, startWidth, endWidth);
        held.point(named + L" point", point)
            .real(named + L" bulge", bulge)
            .real(named + L" width", startWidth)
            .real(named + L" width", endWidth);
        // An arc's radius grows with its bulge: a bulge within reach can
        // still make an arc no drawing holds.
        if (bulge != 0.0 && held.isHeld() && (i + 1 < count || curve.isClosed())) {
            AcGePoint3d next;
            curve.getPointAt((i + 1) % count, next);
            const double radius =
                point.distanceTo(next) * (1.0 + bulge * bulge) / (4.0 * std::fabs(bulge));
            held.holds(radius <= ge::kMostCoordinate,
                       L"an arc of its " + named + L" is beyond the drawing's reach");
        }
    }
    return std::move(held).fault();
}

std::wstring OmRcBarRowReference::heldValueFault() const {
    HeldValues held(OmRcBarReference::heldValueFault());
    held.version(rowVersion, kVersion);
    // The groups first: a length or offset beyond reach comes of them.
    double groupsLength = 0.0;
    holdGroups(held, spacings.get(), &groupsLength);
    held.flag(L"hiding flag", hiding)
        .real(L"fixed angle", fixedAngle)
        .notBelowZero(L"row length", rowLength)
        .real(L"entered start offset", startOffsetEntered)
        .real(L"entered end offset", endOffsetEntered)
        .notBelowZero(L"start offset", startOffset)
        .notBelowZero(L"end offset", endOffset)
        .real(L"start remainder", startRemainder)
        .real(L"end remainder", endRemainder)
        .notBelowZero(L"half outline width", halfOutlineWidth)
        .count(L"orientation mode", mode, kAlongPath, kAlongPathWithOffsets)
        .direction(L"normal", normal)
        .direction(L"reference direction", referenceDirection)
        .point(L"centre", centre)
        .holds(startOffset + groupsLength + endOffset <= ge::kMostCoordinate,
               L"its bars with its offsets span more than the drawing's reach");
    for (int i = 0; barOffsets != nullptr && i < barOffsets->length() && held.isHeld(); ++i)
        held.vector(L"bar offset", (*barOffsets)[i]);
    if (held.isHeld() && path != nullptr)
        if (std::wstring fault = planarCurveFault(L"path", *path); !fault.empty())
            held.holds(false, fault);
    return std::move(held).fault();
}
