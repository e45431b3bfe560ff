// The bar row dimension's class: its lists, their filing and the notices it
// records.
//
// The record holds, after the entity bases' words: the bar cut ids, the
// shown flags (a count and the flags), whether all cuts are shown, and the
// second id list. The DXF record holds the same, in the same order.
#include "description/OmShBarRowDimension.h"

#include "description/BarPositionCache.h"

#include "core/ClassRegistration.h"
#include "core/DxfCodes.h"
#include "core/PositionalDxf.h"
#include "core/RecordReading.h"

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"

// Stores a row dimension's id lists and shown flags in DWG and DXF, hands out copies of them and
// logs change notices. Each output method sets an order that its input counterpart must follow
// step by step, so a value added to one belongs at the same place in the other. All four run the
// base class first and stop if it fails. Reading replaces the lists instead of extending them.
OMRC_DEFINE_MEMBERS(OmShBarRowDimension)
OMRC_DEFINE_REGISTRATION(OmShBarRowDimension, L"OmShEntity", 23, 0, 125, createObject,
                         L"OMSHBARROWDIMENSION", L"OmShBarRowDimension")

namespace {

constexpr const ACHAR* kSubclassName = L"OmShBarRowDimension";
constexpr int kIdKind = OmVxEntity::kSoftPointerIds;
constexpr AcDb::DxfCode kDxfFlagCount = dxfCodeAfter(AcDb::kDxfInt32, 1);
constexpr AcDb::DxfCode kDxfFlag = dxfCodeAfter(AcDb::kDxfInt32, 2);
constexpr AcDb::DxfCode kDxfAllShown = AcDb::kDxfInt8;

// Takes ownership of the array behind `read`: its ids are copied and it is deleted, so the caller
// must not use the pointer again. A null pointer empties the target, so ids from an earlier read
// do not survive.
void takeIds(AcDbObjectIdArray* target, AcDbObjectIdArray* read) {
    if (read != nullptr)
        *target = *read;
    else
        target->setLogicalLength(0);
    delete read;
}

} // namespace

AcRxObject* OmShBarRowDimension::createObject() {
    return new OmShBarRowDimension();
}

// True tells the host that the drawing is complete, so it asks for no separate drawing per
// viewport.
Adesk::Boolean OmShBarRowDimension::subWorldDraw(AcGiWorldDraw*) {
    return Adesk::kTrue;
}

void OmShBarRowDimension::subViewportDraw(AcGiViewportDraw*) {}

Acad::ErrorStatus OmShBarRowDimension::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = OmShEntity::dwgOutFields(filer); es != Acad::eOk)
        return es;
    dwgOutIdArray(&cutList, filer, kIdKind);
    // The count must precede the flags, because the reader uses it to tell where they end: flags
    // 1, 0, 1 are written as 3, 1, 0, 1.
    filer->writeUInt32(static_cast<Adesk::UInt32>(cutShownFlags.length()));
    for (Adesk::Int32 flag : cutShownFlags)
        filer->writeInt32(flag);
    filer->writeBool(allCutsShown);
    dwgOutIdArray(&linkedCutList, filer, kIdKind);
    return filer->filerStatus();
}

Acad::ErrorStatus OmShBarRowDimension::dwgInFields(AcDbDwgFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = OmShEntity::dwgInFields(filer); es != Acad::eOk)
        return es;
    AcDbObjectIdArray* read = nullptr;
    dwgInIdArray(&read, filer, kIdKind);
    takeIds(&cutList, read);
    cutShownFlags.setLogicalLength(0);
    Adesk::UInt32 count = 0;
    filer->readUInt32(&count);
    // A count larger than the flags present ends the loop once the filer reports an error. A flag
    // whose read failed is not appended.
    for (Adesk::UInt32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        Adesk::Int32 flag = 0;
        if (filer->readInt32(&flag) == Acad::eOk)
            cutShownFlags.append(flag);
    }
    filer->readBool(&allCutsShown);
    // takeIds has deleted the first array, so the pointer is cleared before its next use; a stale
    // value could be deleted twice.
    read = nullptr;
    dwgInIdArray(&read, filer, kIdKind);
    takeIds(&linkedCutList, read);
    return filer->filerStatus();
}

Acad::ErrorStatus OmShBarRowDimension::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = OmShEntity::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeSubclassData(kSubclassName);
    dxfOutIdArray(&cutList, filer, kIdKind);
    filer->writeInt32(kDxfFlagCount, cutShownFlags.length());
    for (Adesk::Int32 flag : cutShownFlags)
        filer->writeInt32(kDxfFlag, flag);
    filer->writeInt8(kDxfAllShown, allCutsShown ? 1 : 0);
    dxfOutIdArray(&linkedCutList, filer, kIdKind);
    return filer->filerStatus();
}

Acad::ErrorStatus OmShBarRowDimension::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = OmShEntity::dxfInFields(filer); es != Acad::eOk)
        return es;
    // The marker is checked before any member changes, so a record without it leaves the lists and
    // flags as they were.
    if (!filer->atSubclassData(kSubclassName))
        return missingSubclassStatus(filer);
    AcDbObjectIdArray* read = nullptr;
    dxfInIdArray(&read, filer, kIdKind);
    takeIds(&cutList, read);
    cutShownFlags.setLogicalLength(0);
    // The count is signed here: zero or a negative number skips the loop and leaves the flags
    // empty.
    Adesk::Int32 count = 0;
    readPositional(filer, kDxfFlagCount, &count);
    for (Adesk::Int32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        Adesk::Int32 flag = 0;
        if (readPositional(filer, kDxfFlag, &flag) == Acad::eOk)
            cutShownFlags.append(flag);
    }
    readPositional(filer, kDxfAllShown, &allCutsShown);
    read = nullptr;
    dxfInIdArray(&read, filer, kIdKind);
    takeIds(&linkedCutList, read);
    return filer->filerStatus();
}

Adesk::Int32 OmShBarRowDimension::capabilityA(void*) {
    return 1;
}

Adesk::Int32 OmShBarRowDimension::capabilityB(void*) {
    return 1;
}

// Every notice adds one entry: an object changed twice is listed twice, and a null source is
// logged as a null id.
void OmShBarRowDimension::relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray*) {
    notifiedBy.append(source != nullptr ? source->objectId() : AcDbObjectId::kNull);
}

void OmShBarRowDimension::relatedObjectErased(const AcDbObject*, Adesk::Boolean) {}

void OmShBarRowDimension::getBarCutIds(AcDbObjectIdArray* ids) const {
    *ids = cutList;
}

void OmShBarRowDimension::getSecondIdList(AcDbObjectIdArray* ids) const {
    *ids = linkedCutList;
}

void OmShBarRowDimension::getCutShownFlags(AcArray<Adesk::Int32>* flags) const {
    *flags = cutShownFlags;
}

bool OmShBarRowDimension::showsAllCuts() const {
    return allCutsShown;
}

void OmShBarRowDimension::setBarCutIds(AcDbObjectIdArray ids) {
    assertWriteEnabled();
    cutList = ids;
}

bool OmShBarRowDimension::getPrefixText(std::wstring*) const {
    return false;
}

Acad::ErrorStatus OmShBarRowDimension::getDescriptionValue(int, AcDbObjectId, int, int,
                                                           std::wstring*, int, int, int, bool*,
                                                           bool) const {
    // `text` and `formatted` are not written, so the caller must test the status before using
    // them.
    return Acad::eNotConcerned;
}

// Both ends are taken on the first cut and keep the order of the arguments: for bars 5 and 2,
// ends[0] belongs to bar 5 and ends[1] to bar 2. Without cuts `ends` is left untouched.
bool OmShBarRowDimension::getIndexSegment(int first, int second, AcGePoint3d ends[2]) const {
    if (cutList.isEmpty())
        return false;
    getCachedBarPositionById(ends[0], cutList[0], first);
    getCachedBarPositionById(ends[1], cutList[0], second);
    return true;
}
