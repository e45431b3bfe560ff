// The formwork's filing in both drawing forms.
//
// The readers never trust a count from the stream: lists are read item by
// item, so a count the stream cannot hold ends the read with the filer's
// error status and nothing is allocated beyond what the stream holds.
#include "formwork/OmRcFormwork.h"

#include "core/ReadFailure.h"
#include "core/StringFiling.h"

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/HeldValues.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Written first among the formwork's own items in both forms. The DWG reader steps over it by
// position, and the DXF reader passes over its group, which none of its branches handles.
constexpr Adesk::UInt32 kClassMark = 23;
// The DXF reader refuses a record that is not positioned at this subclass marker, so the writer
// and the reader have to share the name.
constexpr const ACHAR* kSubclassName = L"OmRcFormwork";
/// The items of the DXF reader's fixed part.
constexpr int kDxfFixedItems = 15;
/// The count of the saved visibilities of the cuts, then each of them.
constexpr AcDb::DxfCode kDxfSavedVisibility = static_cast<AcDb::DxfCode>(94);

// Turns a plain number into a group code, so that a run of codes can be computed, such as code(42
// + i) for 42, 43 and 44.
constexpr AcDb::DxfCode code(int value) {
    return static_cast<AcDb::DxfCode>(value);
}

/// Replaces *text with what the filer holds; false when it cannot be read.
bool readText(AcDbDwgFiler* filer, std::wstring* text, bool* present) {
    // Starts as null, because a pointer still null after the read is how a missing text is told
    // from an empty one: the first gives *present false, the second true with L"".
    ACHAR* read = nullptr;
    const Acad::ErrorStatus es = dwgInString(filer, &read);
    *present = read != nullptr;
    *text = *present ? read : L"";
    // The text was copied above, so the buffer can go whatever the status was; std::free accepts
    // null.
    std::free(read);
    return es == Acad::eOk;
}

} // namespace

// The binary items carry no codes, so dwgInFields finds each by its place alone. An item added,
// moved or made conditional here needs the same change there, or every later item is read as
// something else. The status returned is the one the filer reports after the last write, as the
// results of the single writes are dropped.
Acad::ErrorStatus OmRcFormwork::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = OmRcEntity::dwgOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeUInt32(kClassMark);
    // Files the version the formwork holds, not the newest one, because this number decides which
    // of the conditional parts below are present.
    filer->writeUInt32(version);
    filer->writeDouble(depthValue);
    // A saved drawing holds the box its cuts give now, so that saving the
    // drawing again, after it was drawn, writes the same corners.
    if (filer->filerType() == AcDb::kFileFiler && database() != nullptr)
        computeBox();
    // A null pointer stands for a formwork without a name, which readText reports back through
    // `named`; an empty name stays a name. The concrete class below is handled alike.
    dwgOutString(filer, named ? name.c_str() : nullptr);
    dwgOutString(filer, hasConcreteClass ? concrete.c_str() : nullptr);
    for (const AcGePoint3d& corner : corners)
        filer->writePoint3d(corner);
    dwgOutIdArray(&cutIds, filer, kHardPointerIds);
    dwgOutIdArray(&hiddenCutIds, filer, kHardPointerIds);
    dwgOutIdArray(&memberIds, filer, kSoftPointerIds);
    dwgOutIdArray(&cutViewIds, filer, kSoftPointerIds);
    // These lists belong to versions above 1. For version 0 or 1 the stream goes straight from the
    // cut view ids to the view cuts, and dwgInFields makes the same test.
    if (version > 1) {
        dwgOutIdArray(barDefinitionIds.get(), filer, kHardPointerIds);
        // A missing array is filed as a count of 0, which the reader turns into an empty array.
        const int count = barCountsPerElement != nullptr ? barCountsPerElement->length() : 0;
        filer->writeUInt32(static_cast<Adesk::UInt32>(count));
        for (int i = 0; i < count; ++i)
            filer->writeUInt32(static_cast<Adesk::UInt32>((*barCountsPerElement)[i]));
    }
    for (const AcDbObjectId id : viewCuts)
        filer->writeSoftPointerId(id);
    // Follows the three view cuts directly; the reader takes all four ids in one run and splits
    // them by index.
    filer->writeSoftPointerId(actualCut);
    filer->writeBoolean(summary != 0);
    filer->writeDouble(elementCountValue);
    for (const double value : extraValues)
        filer->writeDouble(value);
    filer->writeBoolean(extraValuesSet != 0);
    filer->writeUInt32(static_cast<Adesk::UInt32>(savedVisibilities.length()));
    for (const Adesk::Int32 value : savedVisibilities)
        filer->writeUInt32(static_cast<Adesk::UInt32>(value));
    filer->writeUInt32(static_cast<Adesk::UInt32>(records.size()));
    for (const OmRcFormworkDataRecord& record : records)
        record.dwgOut(filer);
    // A record of the first version holds no level sets, as its reader
    // takes none: one a DXF file gave that version writes what it reads.
    if (version >= 1) {
        filer->writeUInt32(kLevelSetCount);
        for (const OmRcFormworkLevelSet& set : levelSets)
            set.dwgOut(filer);
    }
    return filer->filerStatus();
}

// Reads the items in the order dwgOutFields writes them. Any early return leaves the formwork
// partly filled with what was read up to that point, so the caller has to heed the status.
Acad::ErrorStatus OmRcFormwork::dwgInFields(AcDbDwgFiler* filer) {
    // An id translation filer is let through without the check that the object is open for write;
    // with every other filer the check is made.
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    // Has to come before the reading: the records are appended to and lists that read as null are
    // not assigned, so old contents would otherwise mix with the new.
    clearData();
    if (Acad::ErrorStatus es = OmRcEntity::dwgInFields(filer); es != Acad::eOk)
        return es;
    Adesk::UInt32 mark = 0;
    filer->readUInt32(&mark);
    filer->readUInt32(&version);
    // Tested before anything else is read, since a newer version may lay out the following items
    // differently. The member already holds the newer number when this returns.
    if (version > kClassVersion)
        return Acad::eNewerDataVersion;
    filer->readDouble(&depthValue);
    // The second text is not read when the first one fails.
    if (!readText(filer, &name, &named) || !readText(filer, &concrete, &hasConcreteClass))
        return filer->filerStatus();
    for (AcGePoint3d& corner : corners)
        filer->readPoint3d(&corner);
    AcDbObjectIdArray* lists[4] = {};
    const int kinds[4] = {kHardPointerIds, kHardPointerIds, kSoftPointerIds, kSoftPointerIds};
    AcDbObjectIdArray* targets[4] = {&cutIds, &hiddenCutIds, &memberIds, &cutViewIds};
    for (int i = 0; i < 4; ++i) {
        const Acad::ErrorStatus es = dwgInIdArray(&lists[i], filer, kinds[i]);
        // Takes ownership before the status is tested, so that an array handed out together with
        // an error is still copied and then released.
        const std::unique_ptr<AcDbObjectIdArray> read(lists[i]);
        if (read != nullptr)
            *targets[i] = *read;
        if (es != Acad::eOk)
            return failedRead(filer, es);
    }
    if (version > 1) {
        AcDbObjectIdArray* definitions = nullptr;
        const Acad::ErrorStatus es = dwgInIdArray(&definitions, filer, kHardPointerIds);
        // The member owns the array from here on, even when the status below ends the read. A null
        // result is replaced by an empty array further down.
        barDefinitionIds.reset(definitions);
        if (es != Acad::eOk)
            return failedRead(filer, es);
        Adesk::UInt32 count = 0;
        filer->readUInt32(&count);
        if (count > 0) {
            // Filled apart from the member and moved in when complete, so a read that fails
            // halfway does not leave a shortened list of counts in the formwork.
            auto counts = std::make_unique<AcArray<Adesk::Int32>>(0, 8);
            for (Adesk::UInt32 i = 0; i < count; ++i) {
                Adesk::UInt32 value = 0;
                if (Acad::ErrorStatus readEs = filer->readUInt32(&value); readEs != Acad::eOk)
                    return failedRead(filer, readEs);
                // The writer casts signed counts to unsigned, and this cast undoes it: -1 travels
                // as 4294967295 and comes back as -1, which heldValueFault then reports.
                counts->append(static_cast<Adesk::Int32>(value));
            }
            barCountsPerElement = std::move(counts);
        }
    }
    AcDbSoftPointerId softIds[4];
    for (AcDbSoftPointerId& id : softIds)
        filer->readSoftPointerId(&id);
    for (int i = 0; i < 3; ++i)
        viewCuts[i] = softIds[i];
    // Index 3 of the run is the actual cut; indexes 0 to 2 went to the view cuts.
    actualCut = softIds[3];
    Adesk::Boolean flag = Adesk::kFalse;
    filer->readBoolean(&flag);
    summary = flag ? 1 : 0;
    filer->readDouble(&elementCountValue);
    for (double& value : extraValues)
        filer->readDouble(&value);
    filer->readBoolean(&flag);
    extraValuesSet = flag ? 1 : 0;
    Adesk::UInt32 visibilityCount = 0;
    filer->readUInt32(&visibilityCount);
    savedVisibilities.setLogicalLength(0);
    for (Adesk::UInt32 i = 0; i < visibilityCount; ++i) {
        Adesk::UInt32 value = 0;
        if (Acad::ErrorStatus es = filer->readUInt32(&value); es != Acad::eOk)
            return failedRead(filer, es);
        savedVisibilities.append(static_cast<Adesk::Int32>(value));
    }
    // Versions 0 and 1 carry neither list, and a count of 0 creates no array above. From here on
    // both pointers are set, but a read that failed earlier returned before this point, so code
    // using them still has to allow for null.
    if (barDefinitionIds == nullptr)
        barDefinitionIds = std::make_unique<AcDbObjectIdArray>(0, 8);
    if (barCountsPerElement == nullptr)
        barCountsPerElement = std::make_unique<AcArray<Adesk::Int32>>(0, 8);
    Adesk::UInt32 recordCount = 0;
    filer->readUInt32(&recordCount);
    for (Adesk::UInt32 i = 0; i < recordCount; ++i) {
        // Read into a local record, so that one that fails, for instance with a version too new,
        // is not added to the formwork.
        OmRcFormworkDataRecord record;
        if (Acad::ErrorStatus es = record.dwgIn(filer); es != Acad::eOk)
            return failedRead(filer, es);
        records.push_back(record);
    }
    if (version >= 1) {
        // When the stream holds fewer than three sets, say 2, sets 0 and 1 are read and the last
        // one stays as clearData left it.
        Adesk::UInt32 setCount = 0;
        filer->readUInt32(&setCount);
        // The formwork holds three sets; any further ones stay unread.
        for (Adesk::UInt32 k = 0; k < setCount && k < kLevelSetCount; ++k) {
            if (Acad::ErrorStatus es = levelSets[k].dwgIn(filer); es != Acad::eOk)
                return failedRead(filer, es);
        }
    }
    return filer->filerStatus();
}

// Starts from what the base class finds and passes one collector through the formwork's own
// values, its records and its level sets. The DXF reader stores versions and reals without judging
// them, so their limits are applied here.
std::wstring OmRcFormwork::heldValueFault() const {
    HeldValues held(OmRcEntity::heldValueFault());
    held.version(version, kClassVersion)
        .aboveZero(L"depth", depthValue)
        .aboveZero(L"element count", elementCountValue);
    for (const AcGePoint3d& corner : corners)
        held.point(L"box", corner);
    for (const double value : extraValues)
        held.real(L"extra value", value);
    // A schedule counts a definition's bars as the count of one element
    // times the elements.
    for (int i = 0; barCountsPerElement != nullptr && i < barCountsPerElement->length(); ++i) {
        const Adesk::Int32 count = (*barCountsPerElement)[i];
        // The product is tested as well as the factors, as it can leave the allowed range while
        // both are inside it. A count of 12 over 2.5 elements tests 30.
        held.holds(count >= 0, L"its bar count " + std::to_wstring(count) + L" is below 0")
            .real(L"bar count over its elements", elementCountValue * count);
    }
    for (const OmRcFormworkDataRecord& record : records)
        record.holdValues(held);
    for (const OmRcFormworkLevelSet& set : levelSets)
        set.holdValues(held);
    return std::move(held).fault();
}

// Writes the same layout for every version, unlike dwgOutFields. The box corners and the level
// sets are not part of this form.
Acad::ErrorStatus OmRcFormwork::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = OmRcEntity::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeSubclassData(kSubclassName);
    // Starts the fixed part, which ends with the actual cut: seven items up to the element count,
    // three extra values, their flag, three view cuts and the actual cut make 15. That is
    // kDxfFixedItems, so an item added or dropped here must change the constant too.
    filer->writeInt32(AcDb::kDxfInt32, static_cast<Adesk::Int32>(kClassMark));
    filer->writeInt32(code(91), static_cast<Adesk::Int32>(version));
    filer->writeDouble(AcDb::kDxfReal, depthValue);
    filer->writeString(AcDb::kDxfText, name.c_str());
    filer->writeString(code(2), concrete.c_str());
    filer->writeInt32(code(92), summary);
    filer->writeDouble(code(41), elementCountValue);
    for (int i = 0; i < 3; ++i)
        filer->writeDouble(code(42 + i), extraValues[i]);
    filer->writeInt32(code(93), extraValuesSet);
    for (int i = 0; i < 3; ++i)
        filer->writeObjectId(code(330 + i), viewCuts[i]);
    filer->writeObjectId(code(333), actualCut);
    // The reader tells these five lists apart by their order, so it has to match the order of its
    // targets.
    dxfOutIdArray(&cutIds, filer, kHardPointerIds);
    dxfOutIdArray(&hiddenCutIds, filer, kHardPointerIds);
    dxfOutIdArray(&memberIds, filer, kSoftPointerIds);
    dxfOutIdArray(&cutViewIds, filer, kSoftPointerIds);
    dxfOutIdArray(barDefinitionIds.get(), filer, kHardPointerIds);
    const int count = barCountsPerElement != nullptr ? barCountsPerElement->length() : 0;
    // The count and the counts after it share one group code, which the reader checks on each of
    // them.
    filer->writeInt32(AcDb::kDxfInt32, count);
    for (int i = 0; i < count; ++i)
        filer->writeInt32(AcDb::kDxfInt32, (*barCountsPerElement)[i]);
    // Four bytes for the record count, then 96 for each record: two records give 196 bytes, and no
    // records still give a block of 4.
    std::vector<std::uint8_t> block(4 + OmRcFormworkDataRecord::kImageSize * records.size());
    const auto recordCount = static_cast<Adesk::UInt32>(records.size());
    // Lowest byte first, whatever the machine's own order: 300 records are stored as 44, 1, 0, 0.
    for (int i = 0; i < 4; ++i)
        block[i] = static_cast<std::uint8_t>(recordCount >> (8 * i));
    for (std::size_t i = 0; i < records.size(); ++i)
        records[i].toImage(block.data() + 4 + OmRcFormworkDataRecord::kImageSize * i);
    dxfOutBinary(filer, block.data(), static_cast<Adesk::UInt32>(block.size()));
    // What a hidden formwork's cuts showed before it hid them, as the binary
    // form keeps it; a file written before holds none.
    filer->writeInt32(kDxfSavedVisibility, savedVisibilities.length());
    for (const Adesk::Int32 value : savedVisibilities)
        filer->writeInt32(kDxfSavedVisibility, value);
    return filer->filerStatus();
}

// Appends to savedVisibilities, which the caller has to empty first. The first item is the count
// and the values follow under the same group code.
Acad::ErrorStatus OmRcFormwork::readSavedVisibilities(AcDbDxfFiler* filer) {
    // A file written before they were kept ends the record before them.
    resbuf saved{};
    if (filer->atEOF() || filer->readItem(&saved) != Acad::eOk)
        return Acad::eOk;
    if (saved.restype != kDxfSavedVisibility) {
        // The item belongs to whatever comes next, so it goes back for the next reader.
        filer->pushBackItem();
        return Acad::eOk;
    }
    // Read value by value: a count beyond the record ends at its end.
    for (Adesk::Int32 i = 0; i < saved.resval.rlong && !filer->atEOF(); ++i) {
        resbuf value{};
        if (Acad::ErrorStatus es = filer->readItem(&value); es != Acad::eOk)
            return failedRead(filer, es);
        // A foreign group before the count is used up is an error, whereas the end of the file is
        // not: a count of 5 followed by two values and the end keeps those two.
        if (value.restype != kDxfSavedVisibility) {
            filer->pushBackItem();
            return failedRead(filer, Acad::eUnexpectedDxfGroupPushedBack);
        }
        savedVisibilities.append(value.resval.rlong);
    }
    return Acad::eOk;
}

// Reads in stages that follow dxfOutFields: the fixed items, told apart by group code, then the id
// lists, the bar counts, the record block and the saved visibilities, each found by its place.
Acad::ErrorStatus OmRcFormwork::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    clearData();
    OmRcEntity::dxfInFields(filer);
    if (!filer->atSubclassData(kSubclassName))
        return Acad::eDxfSubclassMissing;
    for (int n = 0; n < kDxfFixedItems; ++n) {
        resbuf item{};
        // A failed read still uses up one of the 15 turns, so the loop ends even when the filer
        // gives nothing more.
        if (filer->readItem(&item) != Acad::eOk)
            continue;
        const int group = item.restype;
        if (group == AcDb::kDxfText) {
            if (item.resval.rstring != nullptr) {
                name = item.resval.rstring;
                named = true;
            }
        } else if (group == 2) {
            // The text form writes "" for no concrete class, which stays none.
            hasConcreteClass = item.resval.rstring != nullptr && item.resval.rstring[0] != L'\0';
            concrete = hasConcreteClass ? item.resval.rstring : L"";
        } else if (group == 40) {
            depthValue = item.resval.rreal;
        } else if (group == 41) {
            elementCountValue = item.resval.rreal;
        } else if (group >= 42 && group <= 44) {
            // The group gives the index: 43 sets extraValues[1].
            extraValues[group - 42] = item.resval.rreal;
        } else if (group == 91) {
            // The newest version allowed is tested in heldValueFault, not here.
            version = static_cast<Adesk::UInt32>(item.resval.rlong);
        } else if (group == 92) {
            summary = item.resval.rlong != 0 ? 1 : 0;
        } else if (group == 93) {
            extraValuesSet = item.resval.rlong != 0 ? 1 : 0;
        } else if (group >= 330 && group <= 333) {
            AcDbObjectId id;
            // A handle that gives no id leaves the cut as it was after clearData.
            if (acdbGetObjectId(id, item.resval.rlname) == Acad::eOk)
                (group == 333 ? actualCut : viewCuts[group - 330]) = id;
        }
    }
    AcDbObjectIdArray* targets[4] = {&cutIds, &hiddenCutIds, &memberIds, &cutViewIds};
    const int kinds[4] = {kHardPointerIds, kHardPointerIds, kSoftPointerIds, kSoftPointerIds};
    for (int i = 0; i < 4; ++i) {
        AcDbObjectIdArray* read = nullptr;
        dxfInIdArray(&read, filer, kinds[i]);
        const std::unique_ptr<AcDbObjectIdArray> owned(read);
        if (owned != nullptr)
            *targets[i] = *owned;
    }
    AcDbObjectIdArray* definitions = nullptr;
    dxfInIdArray(&definitions, filer, kHardPointerIds);
    barDefinitionIds.reset(definitions);
    resbuf item{};
    // The list of counts may be absent: an item of another group goes back to the filer and the
    // formwork ends with an empty list.
    if (filer->readItem(&item) == Acad::eOk && item.restype == AcDb::kDxfInt32) {
        const auto count = static_cast<Adesk::UInt32>(item.resval.rlong);
        auto counts = std::make_unique<AcArray<Adesk::Int32>>(0, 8);
        for (Adesk::UInt32 i = 0; i < count; ++i) {
            resbuf value{};
            if (Acad::ErrorStatus es = filer->readItem(&value); es != Acad::eOk)
                return failedRead(filer, es);
            if (value.restype != AcDb::kDxfInt32) {
                filer->pushBackItem();
                return failedRead(filer, Acad::eUnexpectedDxfGroupPushedBack);
            }
            counts->append(value.resval.rlong);
        }
        barCountsPerElement = std::move(counts);
    } else {
        filer->pushBackItem();
    }
    Adesk::UInt8* bytes = nullptr;
    const Adesk::UInt32 length = dxfInBinary(filer, &bytes);
    // Owns the bytes from here on, so they are released with delete[] on every way out.
    const std::unique_ptr<Adesk::UInt8[]> block(bytes);
    if (block != nullptr && length >= 4) {
        // Puts the count together from its four bytes, lowest first, as dxfOutFields stored them.
        const Adesk::UInt32 recordCount =
            static_cast<Adesk::UInt32>(block[0]) | static_cast<Adesk::UInt32>(block[1]) << 8 |
            static_cast<Adesk::UInt32>(block[2]) << 16 | static_cast<Adesk::UInt32>(block[3]) << 24;
        // Only the whole records that lie inside the block are read.
        const Adesk::UInt32 inside = (length - 4) / OmRcFormworkDataRecord::kImageSize;
        // Both limits matter: a block of 200 bytes has room for (200 - 4) / 96 = 2 whole records,
        // so a count of 5 still reads two.
        for (Adesk::UInt32 i = 0; i < recordCount && i < inside; ++i)
            records.push_back(OmRcFormworkDataRecord::fromImage(
                block.get() + 4 + OmRcFormworkDataRecord::kImageSize * i));
    }
    // readSavedVisibilities only appends, so the list has to be empty before the call.
    savedVisibilities.setLogicalLength(0);
    if (Acad::ErrorStatus es = readSavedVisibilities(filer); es != Acad::eOk)
        return es;
    // Gives the same end state as dwgInFields: after a complete read both arrays exist, if only
    // empty.
    if (barDefinitionIds == nullptr)
        barDefinitionIds = std::make_unique<AcDbObjectIdArray>(0, 8);
    if (barCountsPerElement == nullptr)
        barCountsPerElement = std::make_unique<AcArray<Adesk::Int32>>(0, 8);
    return filer->filerStatus();
}
