// The cut view's record in the DWG and DXF formats.
//
// The DWG record holds, after the entity bases' words, a mark (23) and the
// record's version, which gates the fields: version 1 adds the display
// options and the scale text, 2 the section name and title style, 3 the
// title prefix and body, 4 the oblique-cut option, 5 the title layer key. A
// view keeps the version it was read with and is written back in it, unless
// it now holds a value that version cannot keep; then it is written as the
// current version, with every field.
//
// Reading filters the stored lists: bar cuts that open as something else
// and repeated formwork cuts are dropped. A read that the stream cannot
// serve ends with the filer's status; counts never size anything.
//
// The DXF record always says version 5 and carries neither the oblique-cut
// option nor the title layer key; its reader is positional
// (core/PositionalDxf.h).
#include "cutview/Miradex.h"

#include "core/DxfCodes.h"
#include "core/PositionalDxf.h"
#include "core/RecordReading.h"
#include "cuts/HeldParts.h"
#include "cuts/OmRcBarCut.h"
#include "formwork/OmRcFormworkCut.h"

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbText.h"
#include "host/db/HeldValues.h"

#include <algorithm>
#include <cwchar>
#include <string>

namespace {

constexpr Adesk::UInt32 kRecordMark = 23;
constexpr const ACHAR* kSubclassName = L"Miradex";
constexpr int kLimitCount = 4;

// What each version adds.
constexpr Adesk::UInt32 kVersionWithDisplay = 1;
constexpr Adesk::UInt32 kVersionWithName = 2;
constexpr Adesk::UInt32 kVersionWithTitleTexts = 3;
constexpr Adesk::UInt32 kVersionWithObliqueOption = 4;
constexpr Adesk::UInt32 kVersionWithTitleLayer = 5;

constexpr int kIdKind = OmVxEntity::kSoftPointerIds;

constexpr AcDb::DxfCode kDxfMark = AcDb::kDxfInt16;
constexpr AcDb::DxfCode kDxfWide = AcDb::kDxfInt8;
constexpr AcDb::DxfCode kDxfStyle1 = dxfCodeAfter(AcDb::kDxfInt8, 1);
constexpr AcDb::DxfCode kDxfStyle2 = dxfCodeAfter(AcDb::kDxfInt8, 2);
constexpr AcDb::DxfCode kDxfStyle3 = dxfCodeAfter(AcDb::kDxfInt8, 3);
constexpr AcDb::DxfCode kDxfStyle4 = dxfCodeAfter(AcDb::kDxfInt8, 4);
constexpr AcDb::DxfCode kDxfTitleStyle = dxfCodeAfter(AcDb::kDxfInt8, 5);
constexpr AcDb::DxfCode kDxfText = AcDb::kDxfText;
constexpr AcDb::DxfCode kDxfPoint = AcDb::kDxfXCoord;
constexpr AcDb::DxfCode kDxfFormwork = AcDb::kDxfSoftPointerId;
constexpr AcDb::DxfCode kDxfTitleText = dxfCodeAfter(AcDb::kDxfSoftPointerId, 1);
constexpr AcDb::DxfCode kDxfDefiningCut = dxfCodeAfter(AcDb::kDxfSoftPointerId, 2);
constexpr AcDb::DxfCode kDxfSectionMark = dxfCodeAfter(AcDb::kDxfSoftPointerId, 4);
constexpr AcDb::DxfCode kDxfCutPoint = AcDb::kDxfXCoord;
constexpr AcDb::DxfCode kDxfCutNormal = dxfCodeAfter(AcDb::kDxfXCoord, 1);
constexpr AcDb::DxfCode kDxfDepthPoint = dxfCodeAfter(AcDb::kDxfXCoord, 2);
constexpr AcDb::DxfCode kDxfDepthNormal = dxfCodeAfter(AcDb::kDxfXCoord, 3);
constexpr AcDb::DxfCode kDxfDirection = dxfCodeAfter(AcDb::kDxfXCoord, 4);
constexpr AcDb::DxfCode kDxfOffsetCount = dxfCodeAfter(AcDb::kDxfInt16, 2);
constexpr AcDb::DxfCode kDxfOrigin = dxfCodeAfter(AcDb::kDxfXCoord, 5);
constexpr AcDb::DxfCode kDxfXAxis = dxfCodeAfter(AcDb::kDxfXCoord, 6);
constexpr AcDb::DxfCode kDxfYAxis = dxfCodeAfter(AcDb::kDxfXCoord, 7);
constexpr AcDb::DxfCode kDxfZAxis = dxfCodeAfter(AcDb::kDxfXCoord, 8);
constexpr AcDb::DxfCode kDxfScale = AcDb::kDxfReal;
constexpr AcDb::DxfCode kDxfAnchorOffset = dxfCodeAfter(AcDb::kDxfXCoord, 9);

const ACHAR* textOrEmpty(const std::unique_ptr<ACHAR[]>& text) {
    return text != nullptr ? text.get() : L"";
}

/// The text read, as the view keeps it; an empty text stays empty.
std::unique_ptr<ACHAR[]> dwgInText(AcDbDwgFiler* filer) {
    ACHAR* read = nullptr;
    filer->readString(&read);
    return std::unique_ptr<ACHAR[]>(read);
}

/// A text item; an empty text leaves none.
void dxfInText(AcDbDxfFiler* filer, std::unique_ptr<ACHAR[]>* text) {
    std::wstring read;
    if (readPositional(filer, kDxfText, &read) != Acad::eOk)
        return;
    text->reset();
    if (read.empty())
        return;
    *text = std::make_unique<ACHAR[]>(read.size() + 1);
    std::wmemcpy(text->get(), read.c_str(), read.size() + 1);
}

/// Whether the object behind `id` opens and is not of `type`: an id that
/// does not open is kept.
bool opensAsOther(AcDbObjectId id, AcRxClass* type) {
    AcDbObjectPointer<AcDbObject> object(id, AcDb::kForRead);
    return object.openStatus() == Acad::eOk && !object->isKindOf(type);
}

/// Which ids each list keeps, in both forms: of the bar cuts those that are
/// bar cuts, of the formwork cuts the first of each that is one; an id that
/// does not open is kept.
bool keepsBarCut(const AcDbObjectIdArray&, AcDbObjectId id) {
    return !opensAsOther(id, OmRcBarCut::desc());
}

bool keepsFirstFormworkCut(const AcDbObjectIdArray& kept, AcDbObjectId id) {
    return !kept.contains(id) && !opensAsOther(id, OmRcFormworkCut::desc());
}

bool keepsAny(const AcDbObjectIdArray&, AcDbObjectId) {
    return true;
}

/// Appends to `list` each id of `read` that `keep` takes.
template <class Keep>
void appendKept(const AcDbObjectIdArray& read, AcDbObjectIdArray* list, Keep keep) {
    // Room for every id read at once: the list grows by a fixed step, which
    // would copy a view's thousands of bar cuts at every step.
    if (list->length() + read.length() > list->physicalLength())
        list->setPhysicalLength(list->length() + read.length());
    for (AcDbObjectId id : read)
        if (keep(*list, id))
            list->append(id);
}

/// How a list whose losses are counted reads its null ids: kept, to count.
OmVxEntity::NullIds nullIdsOf(const int* lost) {
    return lost != nullptr ? OmVxEntity::NullIds::kept : OmVxEntity::NullIds::dropped;
}

/// Takes the null ids out of `read` into `*lost`: read from a file, each
/// names an object the file lacks. Nothing when the list is not counted.
void countLost(AcDb::FilerType filerType, AcDbObjectIdArray* read, int* lost) {
    if (lost == nullptr)
        return;
    const int nulls = OmVxEntity::dropNullIds(*read);
    *lost = filerType == AcDb::kFileFiler ? nulls : 0;
}

/// Replaces `*list` by the ids read. A list stored empty empties it too:
/// undo reads the view back into itself, and a shown mark undone with the
/// view that made it must leave the list it joined.
template <class Keep>
Acad::ErrorStatus dwgInList(AcDbDwgFiler* filer, AcDbObjectIdArray* list, Keep keep,
                            int* lost = nullptr) {
    AcDbObjectIdArray* read = nullptr;
    if (Acad::ErrorStatus es = OmVxEntity::dwgInIdArray(&read, filer, kIdKind, nullIdsOf(lost));
        es != Acad::eOk) {
        delete read;
        return es;
    }
    list->setLogicalLength(0);
    if (read != nullptr) {
        countLost(filer->filerType(), read, lost);
        appendKept(*read, list, keep);
    }
    delete read;
    return filer->filerStatus();
}

/// Replaces `*list` by the ids read, keeping those the DWG reader keeps, so
/// that both forms read the same view; a list stored empty leaves it.
template <class Keep>
void dxfInList(AcDbDxfFiler* filer, AcDbObjectIdArray* list, Keep keep, int* lost = nullptr) {
    AcDbObjectIdArray* read = nullptr;
    OmVxEntity::dxfInIdArray(&read, filer, kIdKind, nullIdsOf(lost));
    if (read != nullptr)
        countLost(filer->filerType(), read, lost);
    if (read != nullptr && !read->isEmpty()) {
        list->setLogicalLength(0);
        appendKept(*read, list, keep);
    }
    delete read;
}

} // namespace

Adesk::UInt32 Miradex::versionToWrite() const {
    if (version >= kVersion)
        return version;
    // What the reader of the stored version would put in place of the
    // fields it lacks; a view holding anything else needs the current one.
    bool defaultsHeld = true;
    if (version < kVersionWithDisplay) {
        // Without settings the reader leaves the values a new view has.
        Adesk::Int32 display[5] = {0, 0, 0, 0, 0};
        bool hidden = false;
        barCutDisplayDefaults(display, &hidden);
        const Adesk::Int32 held[5] = {cutsWide, cutStyle1, cutStyle2, cutStyle3, cutStyle4};
        defaultsHeld = std::equal(held, held + 5, display) && scaleTextId.isNull();
    }
    if (version < kVersionWithName)
        defaultsHeld = defaultsHeld && sectionName == nullptr && titleStyle == 0;
    if (version < kVersionWithTitleTexts)
        defaultsHeld = defaultsHeld && titlePrefix == nullptr && titleBody == nullptr;
    if (version < kVersionWithObliqueOption)
        defaultsHeld = defaultsHeld && !obliqueCutsHidden;
    if (version < kVersionWithTitleLayer)
        defaultsHeld = defaultsHeld && titleLayerKey == nullptr;
    return defaultsHeld ? version : kVersion;
}

Acad::ErrorStatus Miradex::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = OmRcEntity::dwgOutFields(filer); es != Acad::eOk)
        return es;
    const Adesk::UInt32 written = versionToWrite();
    filer->writeUInt32(kRecordMark);
    filer->writeUInt32(written);
    if (written >= kVersionWithDisplay) {
        filer->writeBoolean(cutsWide);
        for (Adesk::Int32 style : {cutStyle1, cutStyle2, cutStyle3, cutStyle4})
            filer->writeInt8(static_cast<Adesk::Int8>(style));
    }
    if (written >= kVersionWithName) {
        filer->writeString(textOrEmpty(sectionName));
        filer->writeInt8(static_cast<Adesk::Int8>(titleStyle));
    }
    if (written >= kVersionWithTitleTexts) {
        filer->writeString(textOrEmpty(titlePrefix));
        filer->writeString(textOrEmpty(titleBody));
    }
    if (written >= kVersionWithObliqueOption)
        filer->writeBool(obliqueCutsHidden);
    if (written >= kVersionWithTitleLayer)
        filer->writeString(textOrEmpty(titleLayerKey));
    const bool hasLimits = limits != nullptr && limits->length() >= kLimitCount;
    for (int i = 0; i < kLimitCount; ++i)
        filer->writePoint3d(hasLimits ? limits->at(i) : AcGePoint3d::kOrigin);
    filer->writeSoftPointerId(formworkId);
    filer->writeSoftPointerId(titleTextId);
    if (written >= kVersionWithDisplay)
        filer->writeSoftPointerId(scaleTextId);
    filer->writeSoftPointerId(definingCutId);
    filer->writeSoftPointerId(sectionMarkId);
    filer->writePoint3d(cutPlane.pointOnPlane());
    filer->writeVector3d(cutPlane.normal());
    filer->writePoint3d(depthPlane.pointOnPlane());
    filer->writeVector3d(depthPlane.normal());
    filer->writeVector3d(viewDirection);
    // The bar cuts record their own changes for undo: the undo stream
    // leaves them out.
    if (filer->filerType() != AcDb::kUndoFiler)
        dwgOutIdArray(&static_cast<const AcDbObjectIdArray&>(barCutIds), filer, kIdKind);
    for (const AcDbObjectIdArray* list : {&formworkCutIds, &cut2dIds, &shownMarkIds})
        dwgOutIdArray(list, filer, kIdKind);
    filer->writeUInt32(static_cast<Adesk::UInt32>(offsetVectors.length()));
    for (const AcGeVector3d& offset : offsetVectors)
        filer->writeVector3d(offset);
    filer->writePoint3d(origin);
    filer->writeVector3d(xAxis);
    filer->writeVector3d(yAxis);
    filer->writeVector3d(zAxis);
    filer->writeDouble(scale);
    filer->writeVector3d(anchorOffset);
    return filer->filerStatus();
}

Acad::ErrorStatus Miradex::dwgInFields(AcDbDwgFiler* filer) {
    if (!isAcDbObjectIdsInFlux())
        assertWriteEnabled();
    if (Acad::ErrorStatus es = OmRcEntity::dwgInFields(filer); es != Acad::eOk)
        return es;
    Adesk::UInt32 mark = 0;
    filer->readUInt32(&mark);
    filer->readUInt32(&version);
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    if (version > kVersion)
        return Acad::eNewerDataVersion;
    if (version >= kVersionWithDisplay) {
        filer->readBoolean(&cutsWide);
        cutStyle1 = readInt8Value(filer);
        cutStyle2 = readInt8Value(filer);
        cutStyle3 = readInt8Value(filer);
        cutStyle4 = readInt8Value(filer);
    } else {
        loadBarCutDisplayDefaults();
    }
    sectionName.reset();
    titleStyle = 0;
    if (version >= kVersionWithName) {
        sectionName = dwgInText(filer);
        titleStyle = readInt8Value(filer);
    }
    titlePrefix.reset();
    titleBody.reset();
    if (version >= kVersionWithTitleTexts) {
        titlePrefix = dwgInText(filer);
        titleBody = dwgInText(filer);
    }
    obliqueCutsHidden = false;
    if (version >= kVersionWithObliqueOption)
        filer->readBool(&obliqueCutsHidden);
    titleLayerKey.reset();
    if (version >= kVersionWithTitleLayer)
        titleLayerKey = dwgInText(filer);
    limits = std::make_unique<AcGePoint3dArray>();
    for (int i = 0; i < kLimitCount; ++i) {
        AcGePoint3d corner;
        filer->readPoint3d(&corner);
        limits->append(corner);
    }
    formworkId = readSoftPointer(filer);
    titleTextId = readSoftPointer(filer);
    if (version >= kVersionWithDisplay)
        scaleTextId = readSoftPointer(filer);
    definingCutId = readSoftPointer(filer);
    sectionMarkId = readSoftPointer(filer);
    AcGePoint3d point;
    AcGeVector3d normal;
    filer->readPoint3d(&point);
    filer->readVector3d(&normal);
    cutPlane.set(point, normal);
    filer->readPoint3d(&point);
    filer->readVector3d(&normal);
    depthPlane.set(point, normal);
    filer->readVector3d(&viewDirection);
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();

    if (filer->filerType() != AcDb::kUndoFiler) {
        AcDbObjectIdArray read;
        if (Acad::ErrorStatus es = dwgInList(filer, &read, keepsBarCut); es != Acad::eOk)
            return es;
        barCutIds = read;
    }
    if (Acad::ErrorStatus es = dwgInList(filer, &formworkCutIds, keepsFirstFormworkCut);
        es != Acad::eOk)
        return es;
    if (Acad::ErrorStatus es = dwgInList(filer, &cut2dIds, keepsAny, &lostCuts2d); es != Acad::eOk)
        return es;
    if (Acad::ErrorStatus es = dwgInList(filer, &shownMarkIds, keepsAny); es != Acad::eOk)
        return es;

    offsetVectors.setLogicalLength(0);
    Adesk::UInt32 count = 0;
    filer->readUInt32(&count);
    for (Adesk::UInt32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        AcGeVector3d offset;
        if (filer->readVector3d(&offset) == Acad::eOk)
            offsetVectors.append(offset);
    }
    filer->readPoint3d(&origin);
    filer->readVector3d(&xAxis);
    filer->readVector3d(&yAxis);
    filer->readVector3d(&zAxis);
    filer->readDouble(&scale);
    filer->readVector3d(&anchorOffset);
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    updateViewMatrix(nullptr);
    return Acad::eOk;
}

std::wstring Miradex::heldValueFault() const {
    HeldValues held(OmRcEntity::heldValueFault());
    held.version(version, kVersion);
    holdScale(held, L"scale", scale);
    // A view that was never placed keeps axes of no length: it draws
    // nothing, but finite.
    held.point(L"origin", origin)
        .vector(L"X axis", xAxis)
        .vector(L"Y axis", yAxis)
        .vector(L"Z axis", zAxis)
        .vector(L"anchor offset", anchorOffset);
    holdPlane(held, L"cut plane", cutPlane);
    holdDepth(held, depthPlane, viewDirection);
    for (const AcGeVector3d& offset : offsetVectors)
        held.vector(L"offset", offset);
    // The title is a text of the host, which states nothing of what it
    // composes; a title a file holds but that is not read yet holds the
    // values a new text has. The frame holds the title: a title beyond the
    // reach is named before it.
    if (AcDbObjectPointer<AcDbText> title(titleTextId, AcDb::kForRead);
        held.isHeld() && title.openStatus() == Acad::eOk)
        holdText(held, L"title", *title.object());
    for (int i = 0; limits != nullptr && i < limits->length(); ++i)
        held.point(L"frame", limits->at(i));
    return std::move(held).fault();
}

Acad::ErrorStatus Miradex::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = OmRcEntity::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeSubclassData(kSubclassName);
    filer->writeInt16(kDxfMark, static_cast<Adesk::Int16>(kRecordMark));
    filer->writeInt16(kDxfMark, static_cast<Adesk::Int16>(kVersion));
    filer->writeInt8(kDxfWide, static_cast<Adesk::Int8>(cutsWide));
    filer->writeInt8(kDxfStyle1, static_cast<Adesk::Int8>(cutStyle1));
    filer->writeInt8(kDxfStyle2, static_cast<Adesk::Int8>(cutStyle2));
    filer->writeInt8(kDxfStyle3, static_cast<Adesk::Int8>(cutStyle3));
    filer->writeInt8(kDxfStyle4, static_cast<Adesk::Int8>(cutStyle4));
    filer->writeString(kDxfText, textOrEmpty(sectionName));
    filer->writeInt8(kDxfTitleStyle, static_cast<Adesk::Int8>(titleStyle));
    filer->writeString(kDxfText, textOrEmpty(titlePrefix));
    filer->writeString(kDxfText, textOrEmpty(titleBody));
    const bool hasLimits = limits != nullptr && limits->length() >= kLimitCount;
    for (int i = 0; i < kLimitCount; ++i)
        filer->writePoint3d(kDxfPoint, hasLimits ? limits->at(i) : AcGePoint3d::kOrigin);
    filer->writeObjectId(kDxfFormwork, formworkId);
    filer->writeObjectId(kDxfTitleText, titleTextId);
    filer->writeObjectId(kDxfTitleText, scaleTextId);
    filer->writeObjectId(kDxfDefiningCut, definingCutId);
    filer->writeObjectId(kDxfSectionMark, sectionMarkId);
    filer->writePoint3d(kDxfCutPoint, cutPlane.pointOnPlane());
    filer->writeVector3d(kDxfCutNormal, cutPlane.normal());
    filer->writePoint3d(kDxfDepthPoint, depthPlane.pointOnPlane());
    filer->writeVector3d(kDxfDepthNormal, depthPlane.normal());
    filer->writeVector3d(kDxfDirection, viewDirection);
    for (const AcDbObjectIdArray* list : {&static_cast<const AcDbObjectIdArray&>(barCutIds),
                                          &formworkCutIds, &cut2dIds, &shownMarkIds})
        dxfOutIdArray(list, filer, kIdKind);
    filer->writeInt16(kDxfOffsetCount, static_cast<Adesk::Int16>(offsetVectors.length()));
    for (const AcGeVector3d& offset : offsetVectors)
        filer->writeVector3d(kDxfPoint, offset);
    filer->writePoint3d(kDxfOrigin, origin);
    filer->writeVector3d(kDxfXAxis, xAxis);
    filer->writeVector3d(kDxfYAxis, yAxis);
    filer->writeVector3d(kDxfZAxis, zAxis);
    filer->writeDouble(kDxfScale, scale);
    filer->writeVector3d(kDxfAnchorOffset, anchorOffset);
    return filer->filerStatus();
}

Acad::ErrorStatus Miradex::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = OmRcEntity::dxfInFields(filer); es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(kSubclassName))
        return missingSubclassStatus(filer);
    Adesk::Int32 value = 0;
    readPositional(filer, kDxfMark, &value);
    if (readPositional(filer, kDxfMark, &value) == Acad::eOk)
        version = static_cast<Adesk::UInt32>(value);
    if (version >= kVersionWithDisplay) {
        if (readPositional(filer, kDxfWide, &value) == Acad::eOk)
            cutsWide = value;
        readPositional(filer, kDxfStyle1, &cutStyle1);
        readPositional(filer, kDxfStyle2, &cutStyle2);
        readPositional(filer, kDxfStyle3, &cutStyle3);
        readPositional(filer, kDxfStyle4, &cutStyle4);
    } else {
        loadBarCutDisplayDefaults();
    }
    if (version >= kVersionWithName) {
        dxfInText(filer, &sectionName);
        readPositional(filer, kDxfTitleStyle, &titleStyle);
    } else {
        sectionName.reset();
    }
    if (version >= kVersionWithTitleTexts) {
        dxfInText(filer, &titlePrefix);
        dxfInText(filer, &titleBody);
    } else {
        titlePrefix.reset();
        titleBody.reset();
    }
    // Fewer than four corners make no frame.
    limits = std::make_unique<AcGePoint3dArray>();
    for (int i = 0; i < kLimitCount; ++i) {
        AcGePoint3d corner;
        if (readPositional(filer, kDxfPoint, &corner) == Acad::eOk)
            limits->append(corner);
    }
    if (limits->length() < kLimitCount)
        limits.reset();
    readPositional(filer, kDxfFormwork, &formworkId);
    readPositional(filer, kDxfTitleText, &titleTextId);
    if (version >= kVersionWithDisplay)
        readPositional(filer, kDxfTitleText, &scaleTextId);
    readPositional(filer, kDxfDefiningCut, &definingCutId);
    readPositional(filer, kDxfSectionMark, &sectionMarkId);
    AcGePoint3d point;
    AcGeVector3d normal;
    readPositional(filer, kDxfCutPoint, &point);
    readPositional(filer, kDxfCutNormal, &normal);
    cutPlane.set(point, normal);
    readPositional(filer, kDxfDepthPoint, &point);
    readPositional(filer, kDxfDepthNormal, &normal);
    depthPlane.set(point, normal);
    readPositional(filer, kDxfDirection, &viewDirection);
    AcDbObjectIdArray barCutsRead = barCutIds;
    dxfInList(filer, &barCutsRead, keepsBarCut);
    barCutIds = barCutsRead;
    dxfInList(filer, &formworkCutIds, keepsFirstFormworkCut);
    dxfInList(filer, &cut2dIds, keepsAny, &lostCuts2d);
    dxfInList(filer, &shownMarkIds, keepsAny);
    Adesk::Int16 count = 0;
    readPositional(filer, kDxfOffsetCount, &count);
    offsetVectors.setLogicalLength(0);
    for (int i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        AcGeVector3d offset;
        if (readPositional(filer, kDxfPoint, &offset) == Acad::eOk)
            offsetVectors.append(offset);
    }
    readPositional(filer, kDxfOrigin, &origin);
    readPositional(filer, kDxfXAxis, &xAxis);
    readPositional(filer, kDxfYAxis, &yAxis);
    readPositional(filer, kDxfZAxis, &zAxis);
    readPositional(filer, kDxfScale, &scale);
    readPositional(filer, kDxfAnchorOffset, &anchorOffset);
    updateViewMatrix(nullptr);
    return Acad::eOk;
}
