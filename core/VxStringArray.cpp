// The string list: registration, list operations and its two saved forms.
#include "core/VxStringArray.h"

#include "core/ClassRegistration.h"
#include "core/ReadFailure.h"
#include "core/RegisteredClass.h"
#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/win/WinCrt.h"

#include <cwchar>

namespace {

// Keeps an ordered list of texts that is created on demand and filed in a binary and a group-coded
// form. Callers add through append, which refuses empty texts, while both loaders clear the list
// and refill it through appendStored, which accepts them. A null list pointer counts as an empty
// list, so code that touches the list directly must first go through isIndex, length or a null
// test.
constexpr int kListGrowth = 8;
constexpr const ACHAR* kSubclassName = L"VxStringArray";

} // namespace

OMRC_DEFINE_MEMBERS(VxStringArray)

VxStringArray::~VxStringArray() {
    // Inside a destructor this virtual call reaches this class's own clear, even if a derived
    // class overrides it.
    clear();
}

OMRC_DEFINE_REGISTRATION(VxStringArray, L"OmRcObject", 1, 0, 125, createObject, L"VXSTRINGARRAY",
                         L"M_STRINGARRAY_NAME")

AcRxObject* VxStringArray::createObject() {
    return new VxStringArray();
}

Adesk::Int32 VxStringArray::capabilityA(void*) {
    return 1;
}
Adesk::Int32 VxStringArray::capabilityB(void*) {
    return 1;
}
void VxStringArray::relatedObjectModified(const AcDbObject*, AcDbVoidPtrArray*) {}
void VxStringArray::relatedObjectErased(const AcDbObject*, Adesk::Boolean) {}

bool VxStringArray::isIndex(int index) const {
    // The unsigned comparison also rejects negative indexes: -1 becomes 4294967295, which is never
    // below the length.
    return texts != nullptr &&
           static_cast<unsigned>(index) < static_cast<unsigned>(texts->length());
}

void VxStringArray::appendStored(const ACHAR* text) {
    if (texts == nullptr)
        texts = std::make_unique<AcArray<std::wstring>>(0, kListGrowth);
    // The text must not be null here, because a std::wstring cannot be built from a null pointer;
    // the callers test for that first.
    texts->append(std::wstring(text));
}

Adesk::UInt32 VxStringArray::length() const {
    return texts != nullptr ? texts->length() : 0;
}

// Checked like getAt: an index from a caller outside the list must not read
// past it.
const ACHAR* VxStringArray::at(int index) const {
    return isIndex(index) ? texts->at(index).c_str() : nullptr;
}

bool VxStringArray::append(const ACHAR* text) {
    assertWriteEnabled();
    if (text == nullptr || *text == L'\0')
        return false;
    appendStored(text);
    return true;
}

bool VxStringArray::remove(const ACHAR* text, bool caseSensitive) {
    assertWriteEnabled();
    int index = 0;
    // The order matters: find fills the index that removeAt then uses, and removeAt is skipped
    // when nothing matched.
    return find(text, &index, caseSensitive) && removeAt(index);
}

bool VxStringArray::removeAt(int index) {
    assertWriteEnabled();
    if (!isIndex(index))
        return false;
    // Removing the last text leaves an empty list object behind, which length reports as 0 just
    // like a missing one.
    texts->removeAt(index);
    return true;
}

bool VxStringArray::find(const ACHAR* text, int* index, bool caseSensitive) const {
    if (texts == nullptr || text == nullptr)
        return false;
    for (int i = 0; i < texts->length(); ++i) {
        const ACHAR* stored = texts->at(i).c_str();
        // The first match ends the search, so of several equal texts the lowest index is answered.
        // Without a match *index keeps the caller's value.
        if ((caseSensitive ? std::wcscmp(stored, text) : _wcsicmp(stored, text)) == 0) {
            *index = i;
            return true;
        }
    }
    return false;
}

bool VxStringArray::getAt(int index, const ACHAR** text) const {
    if (!isIndex(index))
        return false;
    *text = texts->at(index).c_str();
    return true;
}

void VxStringArray::clear() {
    // Makes no check for write access; the destructor and a load by an id-translating filer come
    // through here without one.
    texts.reset();
}

Acad::ErrorStatus VxStringArray::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = OmRcObject::dwgOutFields(filer); es != Acad::eOk)
        return es;
    // For a missing list this writes the count 0, and the loop below then never touches the null
    // pointer.
    filer->writeUInt32(length());
    for (Adesk::UInt32 i = 0; i < length(); ++i)
        filer->writeString(texts->at(static_cast<int>(i)).c_str());
    return filer->filerStatus();
}

Acad::ErrorStatus VxStringArray::dwgInFields(AcDbDwgFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = OmRcObject::dwgInFields(filer); es != Acad::eOk)
        return es;
    // Cleared only after the base data was read, so a failure there keeps the old texts. A failure
    // further down leaves the texts read up to that point.
    clear();
    Adesk::UInt32 count = 0;
    filer->readUInt32(&count);
    for (Adesk::UInt32 i = 0; i < count; ++i) {
        ACHAR* text = nullptr;
        const Acad::ErrorStatus es = filer->readString(&text);
        // Takes ownership before the status is tested, so the buffer is freed on the error path as
        // well; appendStored makes its own copy.
        const std::unique_ptr<ACHAR[]> owned(text);
        if (es != Acad::eOk)
            return failedRead(filer, es);
        // A null text is skipped, so the list can end up shorter than the filed count.
        if (text != nullptr)
            appendStored(text);
    }
    return filer->filerStatus();
}

Acad::ErrorStatus VxStringArray::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = OmRcObject::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeSubclassData(kSubclassName);
    filer->writeUInt32(AcDb::kDxfInt32, length());
    for (Adesk::UInt32 i = 0; i < length(); ++i)
        filer->writeString(AcDb::kDxfText, texts->at(static_cast<int>(i)).c_str());
    return filer->filerStatus();
}

Acad::ErrorStatus VxStringArray::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = OmRcObject::dxfInFields(filer); es != Acad::eOk)
        return es;
    clear();
    // The list is already empty at this point, so a missing marker loses the earlier texts.
    if (!filer->atSubclassData(kSubclassName))
        return Acad::eDxfSubclassMissing;
    resbuf item{};
    if (Acad::ErrorStatus es = filer->readItem(&item); es != Acad::eOk)
        return failedRead(filer, es);
    if (item.restype != AcDb::kDxfInt32)
        return Acad::eDxfSubclassMissing;
    const auto count = static_cast<Adesk::UInt32>(item.resval.rlong);
    // The count only bounds the loop and reserves no memory; a count larger than the data ends at
    // the first item that fails to read or is not a text.
    for (Adesk::UInt32 i = 0; i < count; ++i) {
        if (Acad::ErrorStatus es = filer->readItem(&item); es != Acad::eOk)
            return failedRead(filer, es);
        if (item.restype != AcDb::kDxfText)
            return Acad::eDxfSubclassMissing;
        if (item.resval.rstring != nullptr)
            appendStored(item.resval.rstring);
    }
    return filer->filerStatus();
}
