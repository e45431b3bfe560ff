// Saving and loading of a dictionary's entries. Undo and copies write every
// entry, also one whose object is erased, so they keep what the drawing
// holds; a file, which holds no erased object, leaves such an entry out. An
// entry whose object the reading database does not have is not read: it
// would name no object and still count as live.
#include "host/db/AcDbDictionary.h"

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/HostFiling.h"

#include <algorithm>
#include <utility>

namespace {

constexpr const ACHAR* kSubclassName = L"AcDbDictionary";
constexpr Adesk::Int16 kSoftOwner = 0;
constexpr Adesk::Int16 kMergeKeepExisting = 1;
constexpr AcDb::DxfCode kDxfHardOwnerFlag = AcDb::kDxfInt8;
constexpr AcDb::DxfCode kDxfMergeStyle = static_cast<AcDb::DxfCode>(AcDb::kDxfInt8 + 1);
constexpr AcDb::DxfCode kDxfEntryKey = AcDb::kDxfAttributePrompt;

/// Whether an entry is written: always, but in a file only while its
/// object is not erased.
bool isFiledEntry(const AcDbObjectId& id, bool inFile) {
    return !inFile || !id.isErased();
}

} // namespace

Acad::ErrorStatus AcDbDictionary::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer); es != Acad::eOk)
        return es;
    const bool inFile = filer->filerType() == AcDb::kFileFiler;
    filer->writeUInt32(static_cast<Adesk::UInt32>(
        std::count_if(entries.begin(), entries.end(),
                      [inFile](const auto& entry) { return isFiledEntry(entry.second, inFile); })));
    for (const auto& [key, id] : entries) {
        if (!isFiledEntry(id, inFile))
            continue;
        filer->writeString(key.c_str());
        filer->writeSoftOwnershipId(id);
    }
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbDictionary::dwgInFields(AcDbDwgFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbObject::dwgInFields(filer); es != Acad::eOk)
        return es;
    clearEntries();
    Adesk::UInt32 count = 0;
    filer->readUInt32(&count);
    for (Adesk::UInt32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        std::wstring key;
        AcDbSoftOwnershipId id;
        db::readText(filer, key);
        filer->readSoftOwnershipId(&id);
        if (!key.empty() && !id.isNull())
            addEntry(key, id); // the first of two equal keys stays
    }
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbDictionary::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbObject::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeSubclassData(kSubclassName);
    filer->writeInt16(kDxfHardOwnerFlag, kSoftOwner);
    filer->writeInt16(kDxfMergeStyle, kMergeKeepExisting);
    const bool inFile = filer->filerType() == AcDb::kFileFiler;
    for (const auto& [key, id] : entries) {
        if (!isFiledEntry(id, inFile))
            continue;
        filer->writeString(kDxfEntryKey, key.c_str());
        filer->writeObjectId(AcDb::kDxfSoftOwnershipId, id);
    }
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbDictionary::dxfInFields(AcDbDxfFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbObject::dxfInFields(filer); es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(kSubclassName))
        return Acad::eDxfSubclassMissing;
    clearEntries();
    resbuf item{};
    bool entriesBegun = false;
    bool hardOwnerFlagRead = false;
    bool mergeStyleRead = false;
    while (!filer->atEOF() && filer->readItem(&item) == Acad::eOk) {
        // A flag the dictionary does not write so stays with the file's
        // groups, in place of the one it writes. Each is taken once: a
        // repeated one stays with the file's groups too, so that every group
        // kept before the entries is written before them, however many
        // entries the drawing has by then.
        if (item.restype == kDxfHardOwnerFlag && item.resval.rint == kSoftOwner &&
            !std::exchange(hardOwnerFlagRead, true))
            continue;
        if (item.restype == kDxfMergeStyle && item.resval.rint == kMergeKeepExisting &&
            !std::exchange(mergeStyleRead, true))
            continue;
        if (item.restype != kDxfEntryKey) {
            filer->pushBackItem();
            // A group amid the entries would part the entries after it from
            // the dictionary, so it is refused; one before them is kept.
            if (!entriesBegun)
                break;
            return Acad::eUnexpectedDxfGroupPushedBack;
        }
        entriesBegun = true;
        const std::wstring key = item.resval.rstring;
        if (filer->readItem(&item) != Acad::eOk || (item.restype != AcDb::kDxfSoftOwnershipId &&
                                                    item.restype != AcDb::kDxfHardOwnershipId)) {
            filer->pushBackItem();
            return Acad::eUnexpectedDxfGroupPushedBack;
        }
        AcDbObjectId id;
        acdbGetObjectId(id, item.resval.rlname);
        if (!key.empty() && !id.isNull())
            addEntry(key, id); // the first of two equal keys stays
    }
    return filer->filerStatus();
}
