// The formwork cut's filing, after its owner level.
//
// A door up to bar/ (LAYERS.md): a formwork cut files the list of its placements.
#include "formwork/OmRcFormworkCut.h"

#include "bar/placement/OmRcBarReference.h"
#include "core/DxfCodes.h"
#include "core/StringFiling.h"

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/HeldValues.h"
#include "host/db/HostFiling.h"

#include <cfloat>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The DWG form opens with this mark and then the version. Both have to be read before the fields,
// because the data carries no tags to search by.
constexpr Adesk::UInt32 kClassMark = 23;
// The one version dwgInFields accepts: a cut with any other value is refused with
// eNewerDataVersion. The DXF form does not carry it.
constexpr Adesk::UInt32 kCutVersion = 0;
// dxfOutFields writes this name and dxfInFields looks for it. After a change here, DXF data
// written before would end in eDxfSubclassMissing.
constexpr const ACHAR* kSubclassName = L"OmRcFormworkCut";

/// Only placements stay, and ids whose object merely cannot be opened now.
/// Both readers filter alike, so that a cut read from either form saves,
/// opens and saves to the same file in the other. Answers how many null ids
/// it dropped: a file names a placement it lacks by a null id.
int keepOnlyPlacements(AcDbObjectIdArray& ids) {
    int nulls = 0;
    // The index moves on only when an id stays, since removeAt slides the next id into the same
    // place. For a null id, a placement and a line, the null id goes at 0 and is counted, the
    // placement stays and moves the index to 1, and the line goes at 1 uncounted, so the answer is
    // 1.
    for (int i = 0; i < ids.length();) {
        AcDbObject* object = nullptr;
        const Acad::ErrorStatus es = acdbOpenObject(object, ids[i], AcDb::kForRead);
        bool drop = es == Acad::eNullObjectId;
        nulls += drop ? 1 : 0;
        if (es == Acad::eOk) {
            // The kind can be asked only while the object is open, so the close comes after it.
            drop = !object->isKindOf(OmRcBarReference::desc());
            object->close();
        }
        if (drop)
            ids.removeAt(i);
        else
            ++i;
    }
    return nulls;
}

} // namespace

// The order of the writes is the format: dwgInFields must take the same kinds of value in the same
// order, and a change on one side alone would shift every value after it.
Acad::ErrorStatus OmRcFormworkCut::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = OmRcOwner::dwgOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeUInt32(kClassMark);
    filer->writeUInt32(cutVersion);
    filer->writePoint3d(referencePoint);
    filer->writeVector3d(xAxis);
    filer->writeVector3d(yAxis);
    filer->writeVector3d(zAxis);
    filer->writeDouble(areaReinforcement);
    filer->writeDouble(cutDepth);
    filer->writeHardPointerId(formwork);
    // The type as it lies in memory, little-endian.
    const auto bits = static_cast<Adesk::UInt32>(type);
    // The shifts fix the byte order whatever the processor's own: a value of 258 gives 2, 1, 0, 0.
    const Adesk::UInt8 bytes[4] = {
        static_cast<Adesk::UInt8>(bits), static_cast<Adesk::UInt8>(bits >> 8),
        static_cast<Adesk::UInt8>(bits >> 16), static_cast<Adesk::UInt8>(bits >> 24)};
    filer->writeBytes(bytes, sizeof bytes);
    dwgOutString(filer, getName());
    // The list records its own changes for undo: the undo stream keeps
    // only whether there is one.
    if (filer->filerType() == AcDb::kUndoFiler)
        filer->writeBool(hasBarReferenceList);
    else
        dwgOutIdArray(hasBarReferenceList ? &static_cast<const AcDbObjectIdArray&>(barReferences)
                                          : nullptr,
                      filer, kSoftPointerIds);
    return filer->filerStatus();
}

// Clears what an earlier state left, then reads in the order of dwgOutFields. An early return
// therefore leaves the cut without a name and with its list flag off.
Acad::ErrorStatus OmRcFormworkCut::dwgInFields(AcDbDwgFiler* filer) {
    // The id translation pass also runs through this reader and is exempt from the write check.
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    const bool isUndo = filer->filerType() == AcDb::kUndoFiler;
    setName(nullptr);
    // Undo data holds only the flag for the list, so the ids must outlast an undo read; emptied
    // here, they could not be read back from it.
    if (!isUndo)
        barReferences.removeAll();
    hasBarReferenceList = false;
    dropSnapshot();
    if (Acad::ErrorStatus es = OmRcOwner::dwgInFields(filer); es != Acad::eOk)
        return es;
    Adesk::UInt32 mark = 0;
    filer->readUInt32(&mark);
    filer->readUInt32(&cutVersion);
    // The field already holds the refused version at this point, and heldValueFault checks that
    // same field.
    if (cutVersion != kCutVersion)
        return Acad::eNewerDataVersion;
    filer->readPoint3d(&referencePoint);
    filer->readVector3d(&xAxis);
    filer->readVector3d(&yAxis);
    filer->readVector3d(&zAxis);
    filer->readDouble(&areaReinforcement);
    filer->readDouble(&cutDepth);
    AcDbHardPointerId formworkRead;
    filer->readHardPointerId(&formworkRead);
    formwork = formworkRead;
    Adesk::UInt8 bytes[4] = {};
    filer->readBytes(bytes, sizeof bytes);
    // Each byte is widened to 32 unsigned bits before its shift, so a high top byte never shifts
    // into a sign. The bytes 2, 1, 0, 0 give 2 + 256 = 258.
    type = static_cast<Adesk::Int32>(
        static_cast<Adesk::UInt32>(bytes[0]) | static_cast<Adesk::UInt32>(bytes[1]) << 8 |
        static_cast<Adesk::UInt32>(bytes[2]) << 16 | static_cast<Adesk::UInt32>(bytes[3]) << 24);
    // The text read is this method's to free, which it does only once setName is done with it.
    ACHAR* text = nullptr;
    dwgInString(filer, &text);
    setName(text);
    std::free(text);
    if (isUndo) {
        bool hasList = false;
        filer->readBool(&hasList);
        hasBarReferenceList = hasList;
        return filer->filerStatus();
    }
    AcDbObjectIdArray* ids = nullptr;
    // Null ids have to come through, because keepOnlyPlacements counts them; dropped earlier, they
    // would leave no trace of the lost placements.
    dwgInIdArray(&ids, filer, kSoftPointerIds, NullIds::kept);
    const std::unique_ptr<AcDbObjectIdArray> read(ids);
    if (read != nullptr) {
        const int nulls = keepOnlyPlacements(*read);
        // Losses count only when a file is read; a read through another filer, such as a copy's,
        // sets the count to 0. An undo read has returned by now and leaves the count alone.
        lostPlacements = filer->filerType() == AcDb::kFileFiler ? nulls : 0;
        barReferences = *read;
    }
    // Set even when no array came, so a cut written without a list comes back from this read with
    // an empty one.
    hasBarReferenceList = true;
    return filer->filerStatus();
}

// Starts from the fault the owner level reports and adds this level's checks, among them that the
// type lies from kPlanCut to kObliqueCut. It changes nothing in the cut.
std::wstring OmRcFormworkCut::heldValueFault() const {
    HeldValues held(OmRcOwner::heldValueFault());
    held.version(cutVersion, kCutVersion)
        .point(L"reference point", referencePoint)
        .direction(L"X axis", xAxis)
        .direction(L"Y axis", yAxis)
        .direction(L"Z axis", zAxis)
        .count(L"type", type, kPlanCut, kObliqueCut)
        .real(L"area reinforcement", areaReinforcement);
    // A cut no view deepened yet keeps the largest real as its depth.
    if (cutDepth != DBL_MAX)
        held.real(L"depth", cutDepth);
    return std::move(held).fault();
}

Acad::ErrorStatus OmRcFormworkCut::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = OmRcOwner::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeSubclassData(kSubclassName);
    // The list goes straight after the subclass marker, because dxfInFields reads it there before
    // its loop over the other groups.
    dxfOutIdArray(hasBarReferenceList ? &static_cast<const AcDbObjectIdArray&>(barReferences)
                                      : nullptr,
                  filer, kSoftPointerIds);
    filer->writePoint3d(AcDb::kDxfXCoord, referencePoint);
    // The steps 1 to 3 keep the axes apart from the reference point under codes of their own; the
    // cases in dxfInFields use the same steps.
    filer->writeVector3d(dxfCodeAfter(AcDb::kDxfXCoord, 1), xAxis);
    filer->writeVector3d(dxfCodeAfter(AcDb::kDxfXCoord, 2), yAxis);
    filer->writeVector3d(dxfCodeAfter(AcDb::kDxfXCoord, 3), zAxis);
    filer->writeDouble(AcDb::kDxfReal, areaReinforcement);
    filer->writeDouble(dxfCodeAfter(AcDb::kDxfReal, 1), cutDepth);
    filer->writeObjectId(AcDb::kDxfHardPointerId, formwork);
    filer->writeInt16(AcDb::kDxfInt16, static_cast<Adesk::Int16>(type));
    // A missing name goes out as empty text, which dxfInFields turns back into no name, so the two
    // are one in DXF.
    filer->writeString(AcDb::kDxfText, hasName ? name.c_str() : L"");
    return filer->filerStatus();
}

Acad::ErrorStatus OmRcFormworkCut::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = OmRcOwner::dxfInFields(filer); es != Acad::eOk)
        return es;
    setName(nullptr);
    barReferences.removeAll();
    hasBarReferenceList = false;
    dropSnapshot();
    if (!filer->atSubclassData(kSubclassName))
        return Acad::eDxfSubclassMissing;
    AcDbObjectIdArray* ids = nullptr;
    dxfInIdArray(&ids, filer, kSoftPointerIds, NullIds::kept);
    const std::unique_ptr<AcDbObjectIdArray> read(ids);
    if (read != nullptr) {
        const int nulls = keepOnlyPlacements(*read);
        lostPlacements = filer->filerType() == AcDb::kFileFiler ? nulls : 0;
        barReferences = *read;
    }
    hasBarReferenceList = true;
    // Groups in any order up to the end of the object's data.
    while (!filer->atEOF()) {
        resbuf item{};
        if (filer->readItem(&item) != Acad::eOk)
            break;
        // A field whose group is absent keeps the value it had before the read, and when a code
        // comes twice the later group wins.
        switch (item.restype) {
        case AcDb::kDxfText:
            setName(item.resval.rstring != nullptr && item.resval.rstring[0] != L'\0'
                        ? item.resval.rstring
                        : nullptr);
            break;
        case AcDb::kDxfXCoord:
            referencePoint = db::pointOf(item);
            break;
        case AcDb::kDxfXCoord + 1:
            xAxis = db::vectorOf(item);
            break;
        case AcDb::kDxfXCoord + 2:
            yAxis = db::vectorOf(item);
            break;
        case AcDb::kDxfXCoord + 3:
            zAxis = db::vectorOf(item);
            break;
        case AcDb::kDxfReal:
            areaReinforcement = item.resval.rreal;
            break;
        case AcDb::kDxfReal + 1:
            cutDepth = item.resval.rreal;
            break;
        case AcDb::kDxfInt16:
            type = item.resval.rint;
            break;
        case AcDb::kDxfHardPointerId: {
            AcDbObjectId id;
            if (acdbGetObjectId(id, item.resval.rlname) != Acad::eOk)
                return filer->filerStatus();
            formwork = id;
            break;
        }
        default:
            break;
        }
    }
    return filer->filerStatus();
}
