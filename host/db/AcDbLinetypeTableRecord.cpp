// Linetype patterns and their filing.
#include "host/db/AcDbLinetypeTableRecord.h"

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/HostFiling.h"
#include "host/rx/AcRxClass.h"

#include <cmath>

namespace {

// Holds a linetype's description, pattern length and dash list, with checked setters and DWG and
// DXF filing. The pattern length is stored on its own and is not recomputed when dashes change, so
// a caller who edits the dashes must set it as well. The setters, the DWG reader and the DXF
// reader each hold the list to kMaxDashes. DWG stores a count ahead of the lengths, while DXF
// reading builds the list from the dash groups themselves. Both readers let the base class read
// first and check the pattern length last.
AcRxObject* makeLinetypeTableRecord() {
    return new AcDbLinetypeTableRecord();
}

constexpr const ACHAR* kSubclassName = L"AcDbLinetypeTableRecord";
constexpr std::initializer_list<const ACHAR*> kPermanentNames = {L"ByBlock", L"ByLayer",
                                                                 L"Continuous"};

constexpr AcDb::DxfCode kDxfDescription = AcDb::kDxfAttributePrompt;
constexpr AcDb::DxfCode kDxfAlignment = static_cast<AcDb::DxfCode>(72);
constexpr AcDb::DxfCode kDxfDashCount = static_cast<AcDb::DxfCode>(73);
constexpr AcDb::DxfCode kDxfPatternLength = AcDb::kDxfReal;
constexpr AcDb::DxfCode kDxfElementType = static_cast<AcDb::DxfCode>(74);
constexpr Adesk::Int16 kAlignedAtEnds = 'A';
constexpr Adesk::Int16 kSimpleDash = 0;

// More dashes than any pattern needs: a count above it is a damaged file,
// not a reason to allocate.
constexpr Adesk::Int32 kMaxDashes = 4096;

bool isValidLength(double length) {
    // NaN fails the comparison and infinity fails isfinite, so both are refused along with
    // negative lengths.
    return length >= 0.0 && std::isfinite(length);
}

} // namespace

ACRX_DEFINE_HOST_MEMBERS(AcDbLinetypeTableRecord, AcDbSymbolTableRecord, L"LTYPE",
                         &makeLinetypeTableRecord);

bool AcDbLinetypeTableRecord::isPermanent() const {
    return isNamedInDatabase(kPermanentNames);
}

Acad::ErrorStatus AcDbLinetypeTableRecord::comments(const ACHAR*& text) const {
    assertReadEnabled();
    // The caller gets a pointer into the record's own string, which a later setComments or a read
    // from a file can invalidate.
    text = description.c_str();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLinetypeTableRecord::setComments(const ACHAR* text) {
    assertWriteEnabled();
    // Null clears the description, as a std::wstring cannot be assigned from a null pointer.
    description = text != nullptr ? text : L"";
    return Acad::eOk;
}

double AcDbLinetypeTableRecord::patternLength() const {
    assertReadEnabled();
    return pattern;
}

Acad::ErrorStatus AcDbLinetypeTableRecord::setPatternLength(double length) {
    if (!isValidLength(length))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    pattern = length;
    return Acad::eOk;
}

int AcDbLinetypeTableRecord::numDashes() const {
    assertReadEnabled();
    return static_cast<int>(dashes.size());
}

Acad::ErrorStatus AcDbLinetypeTableRecord::setNumDashes(int count) {
    if (count < 0 || count > kMaxDashes)
        return Acad::eInvalidInput;
    assertWriteEnabled();
    // Lengths below the new count are kept: {0.5, -0.25} resized to 3 becomes {0.5, -0.25, 0}, and
    // resized to 1 becomes {0.5}.
    dashes.resize(static_cast<size_t>(count), 0.0);
    return Acad::eOk;
}

double AcDbLinetypeTableRecord::dashLengthAt(int index) const {
    assertReadEnabled();
    return index >= 0 && index < static_cast<int>(dashes.size())
               ? dashes[static_cast<size_t>(index)]
               : 0.0;
}

Acad::ErrorStatus AcDbLinetypeTableRecord::setDashLengthAt(int index, double length) {
    // A negative length is valid here because it stands for a gap; only values that are not finite
    // are refused.
    if (index < 0 || index >= static_cast<int>(dashes.size()) || !std::isfinite(length))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    dashes[static_cast<size_t>(index)] = length;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLinetypeTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeString(description.c_str());
    filer->writeDouble(pattern);
    // The count has to come before the lengths, since dwgInFields sizes the list from it.
    filer->writeInt32(static_cast<Adesk::Int32>(dashes.size()));
    for (double dash : dashes)
        filer->writeDouble(dash);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbLinetypeTableRecord::dwgInFields(AcDbDwgFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgInFields(filer); es != Acad::eOk)
        return es;
    Adesk::Int32 count = 0;
    db::readText(filer, description);
    filer->readDouble(&pattern);
    filer->readInt32(&count);
    // The count is checked before it sizes the list, so a damaged file cannot ask for a huge or
    // negative allocation. It is judged only when the filer is still in order; a filer error is
    // reported further down instead.
    if (filer->filerStatus() == Acad::eOk && (count < 0 || count > kMaxDashes))
        return Acad::eInvalidInput;
    // After a failed read the list is emptied, so no dashes of the earlier pattern remain.
    dashes.assign(static_cast<size_t>(filer->filerStatus() == Acad::eOk ? count : 0), 0.0);
    for (double& dash : dashes)
        filer->readDouble(&dash);
    if (Acad::ErrorStatus es = filer->filerStatus(); es != Acad::eOk)
        return es;
    return isValidLength(pattern) ? Acad::eOk : Acad::eInvalidInput;
}

Acad::ErrorStatus AcDbLinetypeTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dxfOutFields(filer); es != Acad::eOk)
        return es;
    dxfOutRecordHead(filer, kSubclassName, 0);
    filer->writeString(kDxfDescription, description.c_str());
    filer->writeInt16(kDxfAlignment, kAlignedAtEnds);
    // The cast loses nothing, as the list never holds more than 4096 dashes and an Int16 reaches
    // 32767.
    filer->writeInt16(kDxfDashCount, static_cast<Adesk::Int16>(dashes.size()));
    filer->writeDouble(kDxfPatternLength, pattern);
    for (double dash : dashes) {
        filer->writeDouble(AcDb::kDxfDashLength, dash);
        filer->writeInt16(kDxfElementType, kSimpleDash);
    }
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbLinetypeTableRecord::dxfInFields(AcDbDxfFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dxfInFields(filer); es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(kSubclassName))
        return Acad::eDxfSubclassMissing;
    // The dash groups are appended one by one, so dashes from before the read must go first.
    dashes.clear();
    // The callback can only say whether it took a group, so an overlong pattern is remembered here
    // and refused after the groups have been read.
    bool tooManyDashes = false;
    const Acad::ErrorStatus es = db::readGroups(filer, [&](const resbuf& item) {
        switch (item.restype) {
        case AcDb::kDxfSymbolTableName:
            takeName(item.resval.rstring);
            return true;
        case kDxfDescription:
            description = item.resval.rstring;
            return true;
        case kDxfPatternLength:
            pattern = item.resval.rreal;
            return true;
        case AcDb::kDxfDashLength:
            // Once set, the flag stays set: the 4097th dash raises it, and further dashes are
            // taken from the file but not stored.
            tooManyDashes = tooManyDashes || dashes.size() >= static_cast<size_t>(kMaxDashes);
            if (!tooManyDashes)
                dashes.push_back(item.resval.rreal);
            return true;
        // The flags, the alignment and the dash count are taken and dropped. The number of dashes
        // comes from the dash groups that actually arrive, so a wrong count in the file has no
        // effect.
        case AcDb::kDxfInt16:
        case kDxfAlignment:
        case kDxfDashCount:
            return true;
        case kDxfElementType:
            // A text or shape element stays with the file's groups, the
            // element's own after it as well.
            return item.resval.rint == kSimpleDash;
        default:
            return false;
        }
    });
    // A reading error takes precedence over a complaint about the pattern.
    if (es != Acad::eOk)
        return es;
    return !tooManyDashes && isValidLength(pattern) ? Acad::eOk : Acad::eInvalidInput;
}
