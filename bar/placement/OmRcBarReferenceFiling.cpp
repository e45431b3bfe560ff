// The bar placement's record in the DWG and DXF formats.
//
// After the entity bases' words the record holds, with no class mark of its
// own: the version, the frame, the two kept values, the definition and owner
// ids, the covers, the attached bar cuts and the two texts; the second text
// only from version 1 on. A record keeps the version it was read with and is
// written again in it, so a version-0 record never gains a second text.
//
// The DXF reader takes groups by their code, in any order, until the record
// ends; an unexpected group is pushed back for the caller and ends the read.
#include "bar/placement/OmRcBarReference.h"

#include "core/DxfCodes.h"
#include "core/OmRcDataVersion.h"
#include "core/ReadFailure.h"
#include "core/StringFiling.h"

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/HeldValues.h"

#include <cstdlib>

namespace {

constexpr const ACHAR* kSubclassName = L"OmRcBarReference";

constexpr int kCutIdKind = OmVxEntity::kSoftPointerIds;

constexpr AcDb::DxfCode kDxfVersion = AcDb::kDxfInt32;
constexpr AcDb::DxfCode kDxfCoverCount = dxfCodeAfter(AcDb::kDxfInt32, 1);
constexpr AcDb::DxfCode kDxfOrigin = AcDb::kDxfXCoord;
constexpr AcDb::DxfCode kDxfXAxis = dxfCodeAfter(AcDb::kDxfXCoord, 1);
constexpr AcDb::DxfCode kDxfYAxis = dxfCodeAfter(AcDb::kDxfXCoord, 2);
constexpr AcDb::DxfCode kDxfZAxis = dxfCodeAfter(AcDb::kDxfXCoord, 3);
constexpr AcDb::DxfCode kDxfValue71 = dxfCodeAfter(AcDb::kDxfInt16, 1);
constexpr AcDb::DxfCode kDxfValue72 = dxfCodeAfter(AcDb::kDxfInt16, 2);
constexpr AcDb::DxfCode kDxfCover = AcDb::kDxfReal;
constexpr AcDb::DxfCode kDxfSingleCover = dxfCodeAfter(AcDb::kDxfReal, 1);
constexpr AcDb::DxfCode kDxfText1 = AcDb::kDxfText;
constexpr AcDb::DxfCode kDxfText2 = dxfCodeAfter(AcDb::kDxfText, 1);

Acad::ErrorStatus dwgOutText(AcDbDwgFiler* filer, const std::optional<std::wstring>& text) {
    return dwgOutString(filer, text ? text->c_str() : nullptr);
}

void dwgInText(AcDbDwgFiler* filer, std::optional<std::wstring>* text) {
    ACHAR* read = nullptr;
    dwgInString(filer, &read);
    if (read != nullptr) {
        *text = read;
        std::free(read);
    }
}

AcDbObjectId idOf(const resbuf& item) {
    AcDbObjectId id;
    acdbGetObjectId(id, item.resval.rlname);
    return id;
}

AcGePoint3d pointOf(const resbuf& item) {
    return {item.resval.rpoint[0], item.resval.rpoint[1], item.resval.rpoint[2]};
}

AcGeVector3d vectorOf(const resbuf& item) {
    return {item.resval.rpoint[0], item.resval.rpoint[1], item.resval.rpoint[2]};
}

} // namespace

Acad::ErrorStatus OmRcBarReference::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = OmRcEntity::dwgOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeInt32(version);
    filer->writePoint3d(origin);
    filer->writeInt16(value71);
    filer->writeInt16(value72);
    filer->writeVector3d(xAxis);
    filer->writeVector3d(yAxis);
    filer->writeVector3d(zAxis);
    filer->writeHardPointerId(definitionId);
    filer->writeSoftPointerId(ownerId);
    filer->writeInt32(getCoverCount());
    if (covers != nullptr)
        for (double value : *covers)
            filer->writeDouble(value);
    dwgOutIdArray(cutIds.get(), filer, kCutIdKind);
    dwgOutText(filer, text1);
    if (version >= kVersionWithText2)
        dwgOutText(filer, text2);
    return filer->filerStatus();
}

void OmRcBarReference::noteLostCuts(AcDb::FilerType filerType) {
    const int nulls = dropNullIds(*cutIds);
    lostCuts = filerType == AcDb::kFileFiler ? nulls : 0;
}

Acad::ErrorStatus OmRcBarReference::dwgInFields(AcDbDwgFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    releaseOwned();
    if (Acad::ErrorStatus es = OmRcEntity::dwgInFields(filer); es != Acad::eOk)
        return es;
    filer->readInt32(&version);
    if (Acad::ErrorStatus es = refuseUnknownVersion(filer, version, kVersion); es != Acad::eOk)
        return es;
    filer->readPoint3d(&origin);
    filer->readInt16(&value71);
    filer->readInt16(&value72);
    filer->readVector3d(&xAxis);
    filer->readVector3d(&yAxis);
    filer->readVector3d(&zAxis);
    AcDbHardPointerId readDefinition;
    filer->readHardPointerId(&readDefinition);
    definitionId = readDefinition;
    previousDefinitionId = AcDbObjectId::kNull;
    AcDbSoftPointerId readOwner;
    filer->readSoftPointerId(&readOwner);
    ownerId = readOwner;
    Adesk::Int32 count = 0;
    filer->readInt32(&count);
    // The count comes from the file: a negative one is refused, and the
    // values are appended one by one as they are read, so a count beyond
    // the stream's end stops at its end with the filer's status instead of
    // sizing the list.
    if (count < 0)
        return failedRead(filer, Acad::eInvalidInput);
    covers = std::make_unique<AcGeDoubleArray>();
    for (Adesk::Int32 i = 0; i < count; ++i) {
        double value = 0.0;
        if (filer->readDouble(&value) != Acad::eOk)
            return failedRead(filer, Acad::eEndOfFile);
        covers->append(value);
    }
    AcDbObjectIdArray* read = nullptr;
    dwgInIdArray(&read, filer, kCutIdKind, NullIds::kept);
    cutIds.reset(read != nullptr ? read : new AcDbObjectIdArray(0, 8));
    noteLostCuts(filer->filerType());
    dwgInText(filer, &text1);
    if (version >= kVersionWithText2)
        dwgInText(filer, &text2);
    return filer->filerStatus();
}

std::wstring OmRcBarReference::heldValueFault() const {
    HeldValues held(OmRcEntity::heldValueFault());
    held.version(version, kVersion)
        .point(L"origin", origin)
        .direction(L"X axis", xAxis)
        .direction(L"Y axis", yAxis)
        .direction(L"Z axis", zAxis);
    for (int i = 0; covers != nullptr && i < covers->length() && held.isHeld(); ++i)
        held.real(L"cover", covers->at(i));
    return std::move(held).fault();
}

Acad::ErrorStatus OmRcBarReference::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = OmRcEntity::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeSubclassData(kSubclassName);
    filer->writeInt32(kDxfVersion, version);
    filer->writePoint3d(kDxfOrigin, origin);
    filer->writeInt16(kDxfValue71, value71);
    filer->writeInt16(kDxfValue72, value72);
    filer->writeVector3d(kDxfXAxis, xAxis);
    filer->writeVector3d(kDxfYAxis, yAxis);
    filer->writeVector3d(kDxfZAxis, zAxis);
    filer->writeObjectId(AcDb::kDxfHardPointerId, definitionId);
    filer->writeObjectId(AcDb::kDxfSoftPointerId, ownerId);
    filer->writeInt32(kDxfCoverCount, getCoverCount());
    if (covers != nullptr)
        for (double value : *covers)
            filer->writeDouble(kDxfCover, value);
    dxfOutIdArray(cutIds.get(), filer, kCutIdKind);
    filer->writeString(kDxfText1, getText1());
    if (version >= kVersionWithText2)
        filer->writeString(kDxfText2, getText2());
    return filer->filerStatus();
}

Acad::ErrorStatus OmRcBarReference::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    releaseOwned();
    if (Acad::ErrorStatus es = OmRcEntity::dxfInFields(filer); es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(kSubclassName))
        return filer->filerStatus();
    AcDbObjectIdArray* readCuts = nullptr;
    Acad::ErrorStatus status = Acad::eOk;
    while (status == Acad::eOk && !filer->atEOF()) {
        resbuf item{};
        if (Acad::ErrorStatus es = filer->readItem(&item); es != Acad::eOk) {
            status = failedRead(filer, es);
            break;
        }
        switch (item.restype) {
        case kDxfVersion:
            version = item.resval.rlong;
            status = refuseUnknownVersion(filer, version, kVersion);
            break;
        case kDxfOrigin:
            origin = pointOf(item);
            break;
        case kDxfXAxis:
            xAxis = vectorOf(item);
            break;
        case kDxfYAxis:
            yAxis = vectorOf(item);
            break;
        case kDxfZAxis:
            zAxis = vectorOf(item);
            break;
        case kDxfValue71:
            value71 = item.resval.rint;
            break;
        case kDxfValue72:
            value72 = item.resval.rint;
            break;
        case AcDb::kDxfHardPointerId:
            definitionId = idOf(item);
            previousDefinitionId = AcDbObjectId::kNull;
            break;
        case AcDb::kDxfSoftPointerId:
            ownerId = idOf(item);
            break;
        case kDxfCoverCount: {
            // Values are appended as they are read: the count never sizes
            // the list on its own.
            const auto count = static_cast<Adesk::Int16>(item.resval.rlong);
            for (int i = 0; i < count && status == Acad::eOk; ++i) {
                if (Acad::ErrorStatus es = filer->readItem(&item); es != Acad::eOk) {
                    status = failedRead(filer, es);
                } else if (item.restype != kDxfCover) {
                    filer->pushBackItem();
                    status = Acad::eUnexpectedDxfGroupPushedBack;
                } else {
                    if (covers == nullptr)
                        covers = std::make_unique<AcGeDoubleArray>();
                    covers->append(item.resval.rreal);
                }
            }
            // The attached cuts follow the covers; without a count group
            // the reader pushes the group back and the loop takes it.
            if (status == Acad::eOk)
                dxfInIdArray(&readCuts, filer, kCutIdKind, NullIds::kept);
            break;
        }
        case kDxfSingleCover:
            if (covers == nullptr)
                covers = std::make_unique<AcGeDoubleArray>();
            covers->append(item.resval.rreal);
            break;
        case kDxfText1:
            if (item.resval.rstring != nullptr && item.resval.rstring[0] != L'\0')
                text1 = item.resval.rstring;
            break;
        case kDxfText2:
            if (version >= kVersionWithText2 && item.resval.rstring != nullptr &&
                item.resval.rstring[0] != L'\0')
                text2 = item.resval.rstring;
            break;
        default:
            filer->pushBackItem();
            status = Acad::eUnexpectedDxfGroupPushedBack;
            break;
        }
    }
    cutIds.reset(readCuts != nullptr ? readCuts : new AcDbObjectIdArray(0, 8));
    // A record of no covers loads an empty list, as its DWG record does: a
    // list left absent would be made later by a read (getCovers), which no
    // undo records, so U after the command that read it would keep it.
    if (covers == nullptr)
        covers = std::make_unique<AcGeDoubleArray>();
    noteLostCuts(filer->filerType());
    if (status != Acad::eOk)
        return status;
    return filer->filerStatus();
}
