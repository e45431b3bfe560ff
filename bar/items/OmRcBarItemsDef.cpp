// The item number register object: registration and its two saved forms.
#include "bar/items/OmRcBarItemsDef.h"

#include "core/ClassRegistration.h"
#include "core/ReadFailure.h"
#include "core/RecordReading.h"
#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/HeldValues.h"
#include "host/ed/OpenRepairs.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

static_assert(std::endian::native == std::endian::little,
              "the numbers are filed in the little-endian memory form");

namespace {

constexpr const ACHAR* kSubclassName = L"OmRcBarItemsDef";
constexpr AcDb::DxfCode kDxfItem = static_cast<AcDb::DxfCode>(91);

} // namespace

OMRC_DEFINE_MEMBERS(OmRcBarItemsDef)
OMRC_DEFINE_REGISTRATION(OmRcBarItemsDef, L"OmRcObject", 23, 1, 0, createObject, L"OMRCBARITEMSDEF",
                         L"OmRcBarItemsDef")

AcRxObject* OmRcBarItemsDef::createObject() {
    return new OmRcBarItemsDef();
}

Adesk::Int32 OmRcBarItemsDef::capabilityA(void*) {
    return 1;
}
Adesk::Int32 OmRcBarItemsDef::capabilityB(void*) {
    return 1;
}
void OmRcBarItemsDef::relatedObjectModified(const AcDbObject*, AcDbVoidPtrArray*) {}
void OmRcBarItemsDef::relatedObjectErased(const AcDbObject*, Adesk::Boolean) {}

std::wstring OmRcBarItemsDef::heldValueFault() const {
    HeldValues held(OmRcObject::heldValueFault());
    // The numbers found to hold before hold still where neither they nor
    // their neighbours changed since.
    const RecordedArray<int>::Span changed = items.changedSpan();
    for (int i = changed.from; i < changed.to && held.isHeld(); ++i) {
        held.count(L"item number", items[i], 1, std::numeric_limits<Adesk::Int32>::max());
        if (i > 0 && !(items[i - 1] < items[i]))
            held.holds(false, L"its item " + std::to_wstring(items[i]) + L" follows item " +
                                  std::to_wstring(items[i - 1]) + L", where the numbers ascend");
    }
    if (held.isHeld())
        items.markUnchanged();
    return std::move(held).fault();
}

Acad::ErrorStatus OmRcBarItemsDef::applyPartialUndo(AcDbDwgFiler* filer, AcRxClass* classObj) {
    if (classObj != desc())
        return OmRcObject::applyPartialUndo(filer, classObj);
    assertWriteEnabled(Adesk::kFalse);
    return items.applyRecord(filer);
}

Acad::ErrorStatus OmRcBarItemsDef::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = OmRcObject::dwgOutFields(filer); es != Acad::eOk)
        return es;
    if (filer->filerType() == AcDb::kUndoFiler)
        return filer->filerStatus();
    const Adesk::Int32 byteCount = items.length() * static_cast<Adesk::Int32>(sizeof(int));
    filer->writeInt32(byteCount);
    if (byteCount > 0)
        filer->writeBytes(items.asArrayPtr(), static_cast<Adesk::UIntPtr>(byteCount));
    return filer->filerStatus();
}

Acad::ErrorStatus OmRcBarItemsDef::dwgInFields(AcDbDwgFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = OmRcObject::dwgInFields(filer); es != Acad::eOk)
        return es;
    if (filer->filerType() == AcDb::kUndoFiler)
        return filer->filerStatus();
    items.removeAll();
    Adesk::Int32 byteCount = 0;
    filer->readInt32(&byteCount);
    if (byteCount == 0)
        return filer->filerStatus();
    // A negative count is damage, not an empty list: the record is refused.
    if (byteCount < 0)
        return failedRead(filer, Acad::eInvalidInput);
    // The block is read in pieces, so a count beyond the stream fails at the
    // stream's end without a buffer sized from the count.
    constexpr Adesk::Int32 kPiece = 4096;
    std::vector<unsigned char> bytes;
    for (Adesk::Int32 left = byteCount; left > 0;) {
        const Adesk::Int32 size = left < kPiece ? left : kPiece;
        const size_t at = bytes.size();
        bytes.resize(at + static_cast<size_t>(size));
        if (Acad::ErrorStatus es =
                filer->readBytes(bytes.data() + at, static_cast<Adesk::UIntPtr>(size));
            es != Acad::eOk)
            return failedRead(filer, es);
        left -= size;
    }
    // Bytes after the last whole number are read and dropped.
    AcArray<int> numbers(static_cast<int>(bytes.size() / sizeof(int)));
    for (size_t at = 0; at + sizeof(int) <= bytes.size(); at += sizeof(int)) {
        int number = 0;
        std::memcpy(&number, bytes.data() + at, sizeof number);
        numbers.append(number);
    }
    items = numbers;
    if (filer->filerStatus() == Acad::eOk && filer->filerType() == AcDb::kFileFiler)
        repairFileNumbers();
    return filer->filerStatus();
}

Acad::ErrorStatus OmRcBarItemsDef::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = OmRcObject::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeSubclassData(kSubclassName);
    filer->writeInt32(AcDb::kDxfInt32, items.length());
    for (int number : items)
        filer->writeInt32(kDxfItem, number);
    return filer->filerStatus();
}

Acad::ErrorStatus OmRcBarItemsDef::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = OmRcObject::dxfInFields(filer); es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(kSubclassName))
        return missingSubclassStatus(filer);
    items.setLogicalLength(0);
    resbuf item{};
    if (Acad::ErrorStatus es = filer->readItem(&item); es != Acad::eOk)
        return failedRead(filer, es);
    if (item.restype != AcDb::kDxfInt32) {
        filer->pushBackItem();
        return Acad::eUnexpectedDxfGroup;
    }
    const Adesk::Int32 count = item.resval.rlong;
    if (count < 0)
        return failedRead(filer, Acad::eInvalidInput);
    // Numbers are appended as they are read, so the stored count never sizes
    // the list on its own; a count beyond the stream's end refuses the record.
    for (Adesk::Int32 i = 0; i < count; ++i) {
        if (Acad::ErrorStatus es = filer->readItem(&item); es != Acad::eOk) {
            items.setLogicalLength(0);
            return failedRead(filer, es);
        }
        if (item.restype != kDxfItem) {
            filer->pushBackItem();
            return keepZeroTail(count - i);
        }
        items.append(item.resval.rlong);
    }
    if (filer->filerStatus() == Acad::eOk && filer->filerType() == AcDb::kFileFiler)
        repairFileNumbers();
    return filer->filerStatus();
}

// The numbers book the items the definitions hold; leaving the register out
// would free every one of them for the next bar. What its statement refuses
// is put right instead, keeping every number that can be an item.
void OmRcBarItemsDef::repairFileNumbers() {
    if (heldValueFault().empty())
        return;
    std::vector<int> numbers(items.begin(), items.end());
    std::ranges::sort(numbers);
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    std::erase_if(numbers, [](int number) { return number < 1; });
    AcArray<int> repaired(static_cast<int>(numbers.size()));
    for (int number : numbers)
        repaired.append(number);
    items = repaired;
    reportOpenRepair(L"the item register h:" + objectId().handle().asText() +
                     L": its numbers ascend now, each once, and none below 1 is kept");
}

// A group out of place leaves the numbers read with zeros for the rest of
// the count, as the list was always kept. A tail longer than what was read
// means the count itself is damaged: it would size the list from the file
// alone, so the list is emptied instead.
Acad::ErrorStatus OmRcBarItemsDef::keepZeroTail(Adesk::Int32 missing) {
    if (missing > items.length() + 1) {
        items.setLogicalLength(0);
        return Acad::eUnexpectedDxfGroup;
    }
    for (Adesk::Int32 i = 0; i < missing; ++i)
        items.append(0);
    return Acad::eUnexpectedDxfGroup;
}
