// The summary's DWG and DXF forms.
//
// Both open with a format mark (1) and the object version. The DWG form keeps
// the version the object was loaded with and writes that version's fields, so
// an old summary saved unedited stays readable by the release that wrote it.
// The DXF form is always written as the current version, every field
// included, since its reader gates fields by the version it finds. Both
// forms end with the description, whole, behind a flag.
//
// Counts come from the file and never size anything: entries are appended
// one by one while the stream serves them, and a negative count, or one the
// rest of a DWG stream cannot hold, ends the read (the filer's status in DWG,
// eUnexpectedDxfGroup in DXF).
#include "summary/Korvane.h"

#include "core/DxfGroupReading.h"
#include "core/PositionalDxf.h"
#include "core/ReadFailure.h"
#include "core/RecordReading.h"
#include "core/StringFiling.h"
#include "description/OmShBarDescription.h"
#include "summary/SummaryArcRecord.h"
#include "summary/SummaryLabelRecords.h"
#include "summary/VariableLengthList.h"

#include "host/db/HeldValues.h"
#include "host/db/HostFiling.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

// Both readers compare the mark they find with this one. A different mark gives eNewerDataVersion
// in DWG and a refused value in DXF.
constexpr Adesk::UInt32 kFormatMark = 1;
// The size goes to the writer and the reader of the fixed template blocks alike. The two must
// agree, or the fields behind a template would be read from the wrong place.
constexpr int kTemplateBytes = static_cast<int>(Korvane::kTemplateLength);
// Versions that brought a field: see dwgOutFields.
constexpr Adesk::UInt32 kSideFlagsUntil = 7;

// Writer and reader share these group codes. The DXF reader stops at a group out of place, so a
// field written under another code has to be read under that code too.
constexpr auto kInt32 = AcDb::kDxfInt32;
constexpr auto kInt16 = AcDb::kDxfInt16;
constexpr auto kReal = AcDb::kDxfReal;
constexpr auto kPoint = AcDb::kDxfXCoord;
constexpr auto kVector = AcDb::kDxfNormalX;
constexpr auto kText = AcDb::kDxfText;
constexpr auto kSoftPointer = AcDb::kDxfSoftPointerId;
constexpr auto kHardPointer = AcDb::kDxfHardPointerId;

// ---- DWG ------------------------------------------------------------------

void writeCoordSystem(AcDbDwgFiler* filer, const AcGeMatrix3d* matrix) {
    // Origin and axes start as the identity's, so a null matrix needs no branch of its own when
    // the four parts are written.
    AcGePoint3d origin;
    AcGeVector3d x = AcGeVector3d::kXAxis;
    AcGeVector3d y = AcGeVector3d::kYAxis;
    AcGeVector3d z = AcGeVector3d::kZAxis;
    // A text without a transform is written as the identity.
    if (matrix != nullptr)
        matrix->getCoordSystem(origin, x, y, z);
    filer->writePoint3d(origin);
    filer->writeVector3d(x);
    filer->writeVector3d(y);
    filer->writeVector3d(z);
}

// Takes the origin and the three axes in the order writeCoordSystem puts them, twelve reals in
// all. It tests no status itself: a failed read shows in the filer's status, which the callers
// check before they go on.
AcGeMatrix3d readCoordSystem(AcDbDwgFiler* filer) {
    AcGePoint3d origin;
    AcGeVector3d x;
    AcGeVector3d y;
    AcGeVector3d z;
    filer->readPoint3d(&origin);
    filer->readVector3d(&x);
    filer->readVector3d(&y);
    filer->readVector3d(&z);
    AcGeMatrix3d matrix;
    matrix.setCoordSystem(origin, x, y, z);
    return matrix;
}

/// Reads a count the rest of the stream can hold: one byte at least per
/// entry. Otherwise the filer fails and false is answered.
bool readCount(AcDbDwgFiler* filer, Adesk::Int32* count) {
    *count = 0;
    if (filer->readInt32(count) != Acad::eOk)
        return false;
    // With 400 bytes left, a count of 401 is refused and 400 passes. Entries usually take more
    // than one byte, so the bound is a loose one, and the loops that use the count also stop once
    // the filer fails.
    if (*count < 0 || *count > db::bytesLeft(filer)) {
        failedRead(filer, Acad::eEndOfFile);
        return false;
    }
    return true;
}

/// A template's fixed block, read as the fixed buffer's reader reads it.
void readTemplate(AcDbDwgFiler* filer, Korvane::Template* target,
                  Acad::ErrorStatus (*read)(AcDbDwgFiler*, std::wstring*, int)) {
    // `read` is the escaped or the plain reader, whichever matches the writer used for that
    // template. Its status is not passed on; callers learn of a failure from the filer.
    std::wstring text;
    read(filer, &text, kTemplateBytes);
    *target = text;
}

// Single reads are mostly left unchecked in this form. The loops and the check points between
// groups of fields ask here instead whether the filer has failed.
bool serving(AcDbDwgFiler* filer) {
    return filer->filerStatus() == Acad::eOk;
}

// The length goes first, then the ids with no flags between them, which is the shape readSoftIds
// expects.
void writeSoftIds(AcDbDwgFiler* filer, const AcDbObjectIdArray& ids) {
    filer->writeInt32(ids.length());
    for (const AcDbObjectId& id : ids)
        filer->writeSoftPointerId(id);
}

/// Reads a count and that many soft pointers; `keep` decides which join.
template <class Keep> bool readSoftIds(AcDbDwgFiler* filer, AcDbObjectIdArray* ids, Keep keep) {
    // The list is emptied before the count is read, so ids held from before do not survive a
    // failed or empty read.
    ids->setLogicalLength(0);
    Adesk::Int32 count = 0;
    if (!readCount(filer, &count))
        return false;
    for (Adesk::Int32 i = 0; i < count && serving(filer); ++i) {
        // The id is taken from the stream before `keep` is asked, so a rejected one still moves
        // the reading on to the next. The status is tested again because an id from a filer that
        // has just failed must not join the list.
        const AcDbObjectId id = readSoftPointer(filer);
        if (serving(filer) && keep(id))
            ids->append(id);
    }
    return serving(filer);
}

// Null ids pass as well, so a list read with this keeps the length and the positions it was filed
// with.
bool keepAll(const AcDbObjectId&) {
    return true;
}

/// Records that may be missing: a presence flag before each.
template <class Record>
void writeOptionalRecords(AcDbDwgFiler* filer, const std::vector<std::unique_ptr<Record>>& list) {
    // The count includes the null entries, since each of them still writes its flag.
    filer->writeInt32(static_cast<Adesk::Int32>(list.size()));
    for (const auto& record : list) {
        filer->writeUInt32(record != nullptr ? 1 : 0);
        if (record != nullptr)
            record->dwgOutFields(filer);
    }
}

/// `keepMissing` appends a null entry for a record marked absent.
template <class Record>
bool readOptionalRecords(AcDbDwgFiler* filer, std::vector<std::unique_ptr<Record>>* list,
                         bool keepMissing) {
    // Mirrors writeOptionalRecords: a count, then for each entry a flag and, if that is not zero,
    // the record's own fields.
    list->clear();
    Adesk::Int32 count = 0;
    if (!readCount(filer, &count))
        return false;
    for (Adesk::Int32 i = 0; i < count && serving(filer); ++i) {
        Adesk::UInt32 present = 0;
        filer->readUInt32(&present);
        if (!serving(filer))
            break;
        // Nothing follows a zero flag, so the next entry starts right here. For three entries with
        // the middle one absent, keepMissing gives three places with a null in the second; without
        // it the list closes up to two.
        if (present == 0) {
            if (keepMissing)
                list->push_back(nullptr);
            continue;
        }
        // A record that reports an error is left out of the list. The loop goes on if the filer
        // itself still serves, otherwise its condition ends it.
        auto record = std::make_unique<Record>();
        if (record->dwgInFields(filer) == Acad::eOk)
            list->push_back(std::move(record));
    }
    return serving(filer);
}

/// Records always present; a missing one is written as a fresh record so
/// the stream keeps its shape.
template <class Record>
void writeRecords(AcDbDwgFiler* filer, const std::vector<std::unique_ptr<Record>>& list) {
    // Null entries are counted too, because each is written as a full record. They come back from
    // readRecords as default records and not as nulls.
    filer->writeInt32(static_cast<Adesk::Int32>(list.size()));
    for (const auto& record : list)
        (record != nullptr ? *record : Record{}).dwgOutFields(filer);
}

// The counterpart of writeRecords, with no presence flag to read. A record that fails to read is
// dropped, and the answer tells whether the filer still serves.
template <class Record>
bool readRecords(AcDbDwgFiler* filer, std::vector<std::unique_ptr<Record>>* list) {
    list->clear();
    Adesk::Int32 count = 0;
    if (!readCount(filer, &count))
        return false;
    for (Adesk::Int32 i = 0; i < count && serving(filer); ++i) {
        auto record = std::make_unique<Record>();
        if (record->dwgInFields(filer) == Acad::eOk)
            list->push_back(std::move(record));
    }
    return serving(filer);
}

bool readFlag(AcDbDwgFiler* filer) {
    // Starting from false means that a read which fails without setting the value answers false.
    Adesk::Boolean value = Adesk::kFalse;
    filer->readBoolean(&value);
    return value != Adesk::kFalse;
}

// ---- DXF ------------------------------------------------------------------

void writeCoordSystem(AcDbDxfFiler* filer, const AcGeMatrix3d* matrix) {
    AcGePoint3d origin;
    AcGeVector3d x = AcGeVector3d::kXAxis;
    AcGeVector3d y = AcGeVector3d::kYAxis;
    AcGeVector3d z = AcGeVector3d::kZAxis;
    if (matrix != nullptr)
        matrix->getCoordSystem(origin, x, y, z);
    // One point group and three vector groups, in the order GroupReader::coordSystem asks for
    // them. A null matrix goes out as the identity here too.
    filer->writePoint3d(kPoint, origin);
    filer->writeVector3d(kVector, x);
    filer->writeVector3d(kVector, y);
    filer->writeVector3d(kVector, z);
}

// GroupReader::softIds reads this back: a 32-bit count, then one soft pointer group per id.
void writeSoftIds(AcDbDxfFiler* filer, const AcDbObjectIdArray& ids) {
    filer->writeInt32(kInt32, ids.length());
    for (const AcDbObjectId& id : ids)
        filer->writeObjectId(kSoftPointer, id);
}

/// The DXF form's groups in their written order, in the forms its fields
/// take: the first group out of place stops the reading.
class GroupReader : public DxfFieldSequence {
public:
    using DxfFieldSequence::DxfFieldSequence;

    // A number other than zero counts as true. The target is set only after a good read, so a
    // failed one leaves the field as it was.
    bool flag(bool* value) {
        Adesk::Int32 number = 0;
        read(kInt32, &number);
        if (ok())
            *value = number != 0;
        return ok();
    }
    // DXF carries the unsigned word as a signed 32-bit number, and the cast brings the same bits
    // back: 4294967295 is written as -1 and read as 4294967295 again.
    bool word(Adesk::UInt32* value) {
        Adesk::Int32 number = 0;
        read(kInt32, &number);
        if (ok())
            *value = static_cast<Adesk::UInt32>(number);
        return ok();
    }
    /// A count of entries that follow; a negative one stops the reading.
    bool count(Adesk::Int32* value) { return readCount(kInt32, value); }
    // Goes through a local string so that the template is assigned only when its group was there.
    bool text(Korvane::Template* target) {
        std::wstring value;
        read(kText, &value);
        if (ok())
            *target = value;
        return ok();
    }
    // The four reads need no checks between them, as the first failure stops the sequence. The
    // matrix is set only when all four parts have arrived, so it is never built from half a
    // transform.
    bool coordSystem(AcGeMatrix3d* matrix) {
        AcGePoint3d origin;
        AcGeVector3d x;
        AcGeVector3d y;
        AcGeVector3d z;
        read(kPoint, &origin);
        read(kVector, &x);
        read(kVector, &y);
        read(kVector, &z);
        if (ok())
            matrix->setCoordSystem(origin, x, y, z);
        return ok();
    }
    // Works as readSoftIds does for DWG. A negative or unreadable count clears ok(), so the loop
    // does not start and the list stays empty.
    template <class Keep> bool softIds(AcDbObjectIdArray* ids, Keep keep) {
        ids->setLogicalLength(0);
        Adesk::Int32 n = 0;
        count(&n);
        for (Adesk::Int32 i = 0; i < n && ok(); ++i) {
            AcDbObjectId id;
            // Ids turned down by `keep` have already been consumed, which leaves the sequence at
            // the next group.
            if (read(kSoftPointer, &id) && keep(id))
                ids->append(id);
        }
        return ok();
    }
    /// Records behind a presence group. A record's own failure is ignored
    /// (`strict` false) or ends the reading with its status.
    template <class Record>
    bool optionalRecords(std::vector<std::unique_ptr<Record>>* list, bool keepMissing,
                         bool strict) {
        // The count, presence and keepMissing rules are those of readOptionalRecords; the handling
        // of a record that fails differs, as `strict` decides it.
        list->clear();
        Adesk::Int32 n = 0;
        count(&n);
        for (Adesk::Int32 i = 0; i < n && ok(); ++i) {
            Adesk::Int32 present = 0;
            if (!read(kInt32, &present))
                break;
            if (present == 0) {
                if (keepMissing)
                    list->push_back(nullptr);
                continue;
            }
            auto record = std::make_unique<Record>();
            // The record takes its groups straight from the filer, not through this sequence, so
            // its failure is known here only by the status it returns.
            const Acad::ErrorStatus es = record->dxfInFields(filer);
            // Without `strict` a record that failed is still appended, holding whatever it managed
            // to read, so the entries after it keep their positions. With `strict` it is discarded
            // and its status becomes the result of the whole reading.
            if (strict && es != Acad::eOk)
                fail(es);
            else
                list->push_back(std::move(record));
        }
        return ok();
    }
    // For lists without presence groups. There is no lenient mode: the first record that fails
    // ends the reading with its own status, and the loop stops on ok().
    template <class Record> bool records(std::vector<std::unique_ptr<Record>>* list) {
        list->clear();
        Adesk::Int32 n = 0;
        count(&n);
        for (Adesk::Int32 i = 0; i < n && ok(); ++i) {
            auto record = std::make_unique<Record>();
            if (const Acad::ErrorStatus es = record->dxfInFields(filer); es != Acad::eOk)
                fail(es);
            else
                list->push_back(std::move(record));
        }
        return ok();
    }
};

/// The opening counts of a version that kept one flag per side.
void countsFromSideFlags(bool firstSide, bool secondSide, Adesk::Int32* first,
                         Adesk::Int32* second) {
    *first = firstSide ? 1 : 0;
    *second = secondSide ? 1 : 0;
}

} // namespace

// Hands the matrix over entry by entry. The entries share one name, so a fault tells which matrix
// is wrong but not which entry.
void Korvane::stateMatrix(HeldValues& held, std::wstring_view name, const AcGeMatrix3d& matrix) {
    for (const auto& row : matrix.entry)
        for (double value : row)
            held.real(name, value);
}

// Gathers its checks in one HeldValues that starts from the base class's fault, and answers that
// object's text. An empty text means that the values can be held.
std::wstring Korvane::heldValueFault() const {
    // The opening counts are 32-bit integers already, so this upper bound cannot be passed; a
    // negative count is what the check can refuse.
    constexpr long long kMostCount = std::numeric_limits<Adesk::Int32>::max();
    HeldValues held(OmRcEntity::heldValueFault());
    // The product of text height and width factor is stated besides its two factors because finite
    // factors can still overflow together: 1e200 times 1e200 does not fit a double.
    held.version(version, kCurrentVersion)
        .aboveZero(L"text height", textHeight)
        .aboveZero(L"text width factor", textWidthFactor)
        .real(L"text height times width factor", textHeight * textWidthFactor)
        .notBelowZero(L"text gap", textOffset)
        .notBelowZero(L"bar diameter", barDiameter)
        .notBelowZero(L"fillet diameter", filletDiameter)
        .real(L"first opening angle", openingAngle1)
        .real(L"second opening angle", openingAngle2)
        .count(L"first opening count", openingCount1, 0, kMostCount)
        .count(L"second opening count", openingCount2, 0, kMostCount)
        .direction(L"base direction", baseDirection)
        .point(L"reference point", referencePoint);
    stateMatrix(held, L"placement entry", placement);
    // The entries may pass one by one while the matrix is useless as a placement. With nothing but
    // zeros in it the scale is 0, and this check refuses it.
    held.aboveZero(L"placement's scale", placement.scale());
    stateMatrix(held, L"definition matrix entry", definitionMatrix);
    for (const AcGePoint3d& vertex : vertices)
        held.point(L"outline vertex", vertex);
    for (double bulge : bulges)
        held.real(L"outline bulge", bulge);
    for (const AcGePoint3d& position : textPositions)
        held.point(L"text position", position);
    for (const AcGeVector3d& direction : textDirections)
        held.vector(L"text direction", direction);
    // A null transform is skipped, since both forms write it as the identity.
    for (const auto& matrix : textMatrices)
        if (matrix != nullptr)
            stateMatrix(held, L"text transform entry", *matrix);
    stateRecords(held, arcDimensions);
    stateRecords(held, bendDimensions);
    stateRecords(held, labelDirections);
    stateRecords(held, obliqueLabels);
    stateRecords(held, arcRecords);
    // The figures of the label it shows come from its formworks: an element
    // count no drawing holds gives a count no label can show.
    if (shownFigures) {
        // The count is a real, so three tests are needed. For -1 the part above the floor is 0,
        // and the lower bound refuses it. For NaN or infinity the difference from the floor is
        // NaN, the comparison is false, and the value is refused as well.
        const double count = shownFigures->barCount;
        held.holds(count - std::floor(count) <= kPartOfABar && count >= 0.0 &&
                       count <= kMostShownBars,
                   L"its label's count of bars " + heldRealText(count) +
                       L" is no whole number from 0 to " + std::to_wstring(kMostCount))
            .real(L"label's length", shownFigures->length);
    }
    // The description is asked last and only while nothing else has failed. Its fault text is put
    // behind a prefix, so the message says where the value sits.
    if (description != nullptr && held.isHeld())
        if (std::wstring fault = description->heldValueFault(); !fault.empty())
            held.holds(false, L"its description holds what no drawing can: " + fault);
    // The fault is taken out of `held` as an rvalue, so this has to stay its last use.
    return std::move(held).fault();
}

// Both writers ask this, so a DWG and a DXF of the same summary agree on whether a description
// follows.
bool Korvane::hasDescriptionToFile() const {
    // A summary whose definition is gone is obsolete: it erases itself at its
    // next drawing, and its description is not kept.
    return description != nullptr && definitionId.isValid() && !definitionId.isErased();
}

// Writes in exactly the order dwgInFields reads. DWG fields carry no tags, so a new field needs
// the same place and the same version test in both methods. Apart from the old side flags, the
// fields up to the description are common to the versions; those after it depend on the version.
Acad::ErrorStatus Korvane::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = OmRcEntity::dwgOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeUInt32(kFormatMark);
    // The object's own version goes out, not the current one. The tests further down use the same
    // number the reader will find, and that keeps the two in step.
    filer->writeUInt32(version);

    filer->writeInt32(static_cast<Adesk::Int32>(vertices.size()));
    // The vertices set the number of entries. Bulges and kinds run parallel to them, and where one
    // of those lists is shorter a zero fills the place, so that each entry has its three fields.
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        filer->writePoint3d(vertices[i]);
        filer->writeDouble(i < bulges.size() ? bulges[i] : 0.0);
        filer->writeInt32(i < vertexKinds.size() ? vertexKinds[i] : 0);
    }

    filer->writeInt32(static_cast<Adesk::Int32>(textPositions.size()));
    // The positions lead here. A missing direction, text, transform or flag word is replaced by a
    // default, so the five fields of an entry are written whatever the lengths of the other lists.
    for (std::size_t i = 0; i < textPositions.size(); ++i) {
        filer->writePoint3d(textPositions[i]);
        filer->writeVector3d(i < textDirections.size() ? textDirections[i] : AcGeVector3d());
        dwgOutStringInt32(filer, i < texts.size() ? texts[i].c_str() : L"");
        writeCoordSystem(filer, i < textMatrices.size() ? textMatrices[i].get() : nullptr);
        filer->writeInt32(i < textFlags.size() ? textFlags[i] : 0);
    }

    writeSoftIds(filer, referenceIds);
    // The reader still expects a count at this place, so an empty list has to be written.
    filer->writeInt32(0); // the retired list
    writeSoftIds(filer, formworkIds);
    writeOptionalRecords(filer, arcDimensions);
    writeOptionalRecords(filer, bendDimensions);
    writeRecords(filer, labelDirections);
    writeRecords(filer, obliqueLabels);

    filer->writeBoolean(hasEndHook);
    filer->writeBoolean(hasStartHook);
    filer->writeBoolean(autoLabelDirections);
    filer->writeBoolean(drawBarWidth);
    filer->writeBoolean(labelBends);
    filer->writeBoolean(secondary);
    filer->writeBoolean(openingOn);
    // Before version 7 a side has a flag and no count, so an opening count of 3 goes out as true
    // and is read back as 1. The second flag here is a filler the reader throws away; the second
    // side is filed further down from version 4 on, and worked out by the reader before that.
    if (version < kSideFlagsUntil) {
        filer->writeBoolean(openingCount1 != 0);
        filer->writeBoolean(Adesk::kFalse);
    }
    filer->writeBoolean(showHiddenTexts);
    filer->writeInt16(itemColor);
    filer->writeInt32(createdFlag);
    filer->writeUInt32(summaryKind);
    filer->writeUInt32(updateFlags);
    filer->writeDouble(barDiameter);
    filer->writeDouble(filletDiameter);
    filer->writeDouble(textOffset);
    filer->writeDouble(textHeight);
    filer->writeDouble(textWidthFactor);
    filer->writeDouble(openingAngle1);
    filer->writeVector3d(baseDirection);
    filer->writePoint3d(referencePoint);
    filer->writeHardPointerId(definitionId);
    filer->writeSoftPointerId(sourceId);
    filer->writeHardPointerId(linetypeId);
    filer->writeHardPointerId(textStyleId);
    // These three templates are fixed blocks in escaped form, and dwgInFields must read them with
    // the escaped reader.
    dwgOutFixedEscapedString(filer, labelTemplate.c_str(), kTemplateBytes);
    dwgOutFixedEscapedString(filer, secondaryLabelTemplate.c_str(), kTemplateBytes);
    dwgOutFixedEscapedString(filer, radiusTemplate.c_str(), kTemplateBytes);
    writeCoordSystem(filer, &placement);

    // The answer is taken once, so the flag and the presence of the fields behind it cannot
    // disagree.
    const bool withDescription = hasDescriptionToFile();
    filer->writeUInt32(withDescription ? 1 : 0);
    if (withDescription)
        description->dwgOutFields(filer);

    // From here the tests follow the order in which dwgInFields makes them. A version 5 summary
    // writes the matrix, the base flag, the second side's flag, the second angle and the three
    // description settings, then stops; from version 9 on the layer filter is written as well.
    if (version > 1) {
        // Row by row, each entry a real of its own, so that the filer
        // sees one that is not finite, in writing as in reading.
        for (const auto& row : definitionMatrix.entry)
            for (double value : row)
                filer->writeDouble(value);
        // Zero tells the reader that no block follows, so it goes straight on to the next field.
        filer->writeUInt32(0); // the retired variable-length block
    }
    if (version > 2)
        filer->writeBoolean(isBaseDefinition);
    // Only versions 4 to 6 file this flag. From version 7 the full count takes its place.
    if (version >= 4 && version < kSideFlagsUntil)
        filer->writeBoolean(openingCount2 != 0);
    if (version > 3)
        filer->writeDouble(openingAngle2);
    if (version > 4) {
        filer->writeBoolean(descriptionOnMain);
        filer->writeBoolean(descriptionOnSecondary);
        filer->writeInt32(labelBendDiameters);
    }
    if (version > 5)
        writeOptionalRecords(filer, arcRecords);
    // The same limit as kSideFlagsUntil: a version either writes side flags or these two counts,
    // not both.
    if (version > 6) {
        filer->writeInt32(openingCount1);
        filer->writeInt32(openingCount2);
    }
    // This template is a plain fixed block, unlike the three escaped ones above, and is read back
    // with dwgInFixedString.
    if (version > 7)
        dwgOutFixedString(filer, bendDiameterTemplate.c_str(), kTemplateBytes);
    if (version > 8)
        writeSoftIds(filer, layerFilter);
    // The single writes are not checked; an error in one of them is reported here through the
    // filer's status.
    return filer->filerStatus();
}

// Fields are overwritten as they are read, so after an error the object holds a mix of new and
// former values. The version read near the top decides which later fields are expected.
Acad::ErrorStatus Korvane::dwgInFields(AcDbDwgFiler* filer) {
    if (Acad::ErrorStatus es = OmRcEntity::dwgInFields(filer); es != Acad::eOk)
        return es;
    // The label held is the one read, whatever the summary built before.
    shownFigures.reset();
    Adesk::UInt32 mark = 0;
    filer->readUInt32(&mark);
    filer->readUInt32(&version);
    // Tested before the mark, so a stream that ends here reports its own failure and is not taken
    // for a newer version because the mark stayed 0.
    if (!serving(filer))
        return filer->filerStatus();
    // The layout behind this point depends on both numbers, so an unknown one has to end the
    // reading before the first count is taken.
    if (mark != kFormatMark || version > kCurrentVersion)
        return Acad::eNewerDataVersion;

    vertices.clear();
    bulges.clear();
    vertexKinds.clear();
    Adesk::Int32 count = 0;
    if (!readCount(filer, &count))
        return filer->filerStatus();
    // The three lists grow together, even for an entry cut short by a failure, so they stay
    // equally long. The loop condition then ends the reading of vertices.
    for (Adesk::Int32 i = 0; i < count && serving(filer); ++i) {
        AcGePoint3d vertex;
        double bulge = 0.0;
        Adesk::Int32 kind = 0;
        filer->readPoint3d(&vertex);
        filer->readDouble(&bulge);
        filer->readInt32(&kind);
        vertices.push_back(vertex);
        bulges.push_back(bulge);
        vertexKinds.push_back(kind);
    }

    textPositions.clear();
    textDirections.clear();
    texts.clear();
    textMatrices.clear();
    textFlags.clear();
    if (!readCount(filer, &count))
        return filer->filerStatus();
    for (Adesk::Int32 i = 0; i < count && serving(filer); ++i) {
        AcGePoint3d position;
        AcGeVector3d direction;
        filer->readPoint3d(&position);
        filer->readVector3d(&direction);
        ACHAR* text = nullptr;
        // The string arrives in memory the caller has to release. It is copied into `texts` first
        // and then freed; a null one becomes an empty text, and freeing null does nothing.
        dwgInStringInt32(filer, &text);
        texts.emplace_back(text != nullptr ? text : L"");
        free(text);
        textPositions.push_back(position);
        textDirections.push_back(direction);
        // Each text read gets a matrix of its own. One filed without a transform therefore comes
        // back with an identity matrix and not with a null entry.
        textMatrices.push_back(std::make_unique<AcGeMatrix3d>(readCoordSystem(filer)));
        Adesk::Int32 flags = 0;
        filer->readInt32(&flags);
        textFlags.push_back(flags);
    }

    // Older streams may hold ids in this list. They are read to get past them and dropped with the
    // local array.
    AcDbObjectIdArray retired;
    // The reads depend on being evaluated from left to right, which the || operators guarantee;
    // the first one to fail keeps the rest from touching the stream.
    if (!readSoftIds(filer, &referenceIds, keepAll) || !readSoftIds(filer, &retired, keepAll) ||
        !readSoftIds(filer, &formworkIds, keepAll))
        return filer->filerStatus();
    if (!readOptionalRecords(filer, &arcDimensions, /*keepMissing=*/true) ||
        !readOptionalRecords(filer, &bendDimensions, /*keepMissing=*/true) ||
        !readRecords(filer, &labelDirections) || !readRecords(filer, &obliqueLabels))
        return filer->filerStatus();

    hasEndHook = readFlag(filer);
    hasStartHook = readFlag(filer);
    autoLabelDirections = readFlag(filer);
    drawBarWidth = readFlag(filer);
    labelBends = readFlag(filer);
    secondary = readFlag(filer);
    openingOn = readFlag(filer);
    // These keep the sides of an older version until the opening counts are set near the end. The
    // first side comes from its flag, the second from a later flag or from the opening switch,
    // depending on the version.
    bool firstSide = false;
    bool secondSide = false;
    if (version < kSideFlagsUntil) {
        firstSide = readFlag(filer);
        // The filler written for the second side has to be consumed, but its value plays no part.
        readFlag(filer);
    }
    showHiddenTexts = readFlag(filer);
    filer->readInt16(&itemColor);
    filer->readInt32(&createdFlag);
    filer->readUInt32(&summaryKind);
    filer->readUInt32(&updateFlags);
    filer->readDouble(&barDiameter);
    filer->readDouble(&filletDiameter);
    filer->readDouble(&textOffset);
    filer->readDouble(&textHeight);
    filer->readDouble(&textWidthFactor);
    filer->readDouble(&openingAngle1);
    filer->readVector3d(&baseDirection);
    filer->readPoint3d(&referencePoint);
    // The filer fills typed ids, so the values pass through these two before they reach the
    // members. The order is definition, source, linetype and text style, as written.
    AcDbHardPointerId hardId;
    AcDbSoftPointerId softId;
    filer->readHardPointerId(&hardId);
    definitionId = hardId;
    filer->readSoftPointerId(&softId);
    sourceId = softId;
    filer->readHardPointerId(&hardId);
    linetypeId = hardId;
    filer->readHardPointerId(&hardId);
    textStyleId = hardId;
    readTemplate(filer, &labelTemplate, dwgInFixedEscapedString);
    readTemplate(filer, &secondaryLabelTemplate, dwgInFixedEscapedString);
    readTemplate(filer, &radiusTemplate, dwgInFixedEscapedString);
    placement = readCoordSystem(filer);

    Adesk::UInt32 withDescription = 0;
    filer->readUInt32(&withDescription);
    // Catches a failure in the unchecked reads since the label lists, before the flag is trusted
    // to say that a description follows.
    if (!serving(filer))
        return filer->filerStatus();
    if (withDescription != 0) {
        // A description already held is read over in place; a new one is made only if there is
        // none.
        if (description == nullptr)
            description = std::make_unique<OmShBarDescription>();
        if (Acad::ErrorStatus es = description->dwgInFields(filer); es != Acad::eOk)
            return failedRead(filer, es);
    }

    if (version > 1) {
        for (auto& row : definitionMatrix.entry)
            for (double& value : row)
                filer->readDouble(&value);
    } else {
        variableLengths.reset();
    }
    if (version > 1) {
        // An older stream can carry a record behind this number. It has to be stepped over to
        // reach the next field, and its content is not used.
        Adesk::UInt32 oldBlock = 0;
        filer->readUInt32(&oldBlock);
        if (serving(filer) && oldBlock != 0 && skipLegacySummaryRecord(filer) != Acad::eOk)
            return failedRead(filer, Acad::eEndOfFile);
    }
    if (version > 2)
        isBaseDefinition = readFlag(filer);
    // Before version 4 one angle serves both sides, and the second side has no flag of its own.
    // With the opening on, a cleared first flag means the second side, giving counts 0 and 1; a
    // set one gives 1 and 0. With the opening off, the second count is 0.
    if (version < 4) {
        openingAngle2 = openingAngle1;
        secondSide = openingOn && !firstSide;
    } else {
        if (version < kSideFlagsUntil)
            secondSide = readFlag(filer);
        filer->readDouble(&openingAngle2);
    }
    if (version > 4) {
        descriptionOnMain = readFlag(filer);
        descriptionOnSecondary = readFlag(filer);
        filer->readInt32(&labelBendDiameters);
    }
    // Absent arc records are left out here, whereas the two dimension lists above keep a null in
    // their place.
    if (version > 5 && !readOptionalRecords(filer, &arcRecords, /*keepMissing=*/false))
        return filer->filerStatus();
    // The flags become counts of 1 or 0, so the rest of the class can work with counts whichever
    // version was read.
    if (version < kSideFlagsUntil) {
        countsFromSideFlags(firstSide, secondSide, &openingCount1, &openingCount2);
    } else {
        filer->readInt32(&openingCount1);
        filer->readInt32(&openingCount2);
    }
    if (version > 7)
        readTemplate(filer, &bendDiameterTemplate, dwgInFixedString);
    // Emptied outside the version test, so a stream older than version 9 does not leave a former
    // filter in place. Null ids are dropped while reading.
    layerFilter.setLogicalLength(0);
    if (version > 8 &&
        !readSoftIds(filer, &layerFilter, [](const AcDbObjectId& id) { return !id.isNull(); }))
        return filer->filerStatus();

    // The status is taken before the text style is reloaded, so the answer speaks of the reading
    // alone. The early returns above skip the reload.
    const Acad::ErrorStatus es = filer->filerStatus();
    reloadTextStyle();
    return es;
}

// The order is close to the DWG form's but not the same: the base definition flag joins the other
// flags, the reference point comes before the base direction, and the description is last.
// dxfInFields follows this order.
Acad::ErrorStatus Korvane::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = OmRcEntity::dxfOutFields(filer); es != Acad::eOk)
        return es;
    // The marker dxfInFields looks for before it reads a group of this class.
    filer->writeSubclassData(L"Korvane");
    // A negative number cannot be a vertex count, so it tells the reader that a format mark and a
    // version come before the count.
    filer->writeInt32(kInt32, /*value=*/-1);
    filer->writeInt32(kInt32, static_cast<Adesk::Int32>(kFormatMark));
    // Every field is written, so the form is the current version's whatever
    // version the object was loaded with.
    filer->writeInt32(kInt32, static_cast<Adesk::Int32>(kCurrentVersion));

    filer->writeInt32(kInt32, static_cast<Adesk::Int32>(vertices.size()));
    // Missing bulges and kinds are filled with zeros, as in the DWG form, because the reader
    // expects three groups per vertex.
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        filer->writePoint3d(kPoint, vertices[i]);
        filer->writeDouble(kReal, i < bulges.size() ? bulges[i] : 0.0);
        filer->writeInt32(kInt32, i < vertexKinds.size() ? vertexKinds[i] : 0);
    }
    filer->writeInt32(kInt32, static_cast<Adesk::Int32>(textPositions.size()));
    for (std::size_t i = 0; i < textPositions.size(); ++i) {
        filer->writePoint3d(kPoint, textPositions[i]);
        filer->writeVector3d(kVector,
                             i < textDirections.size() ? textDirections[i] : AcGeVector3d());
        filer->writeString(kText, i < texts.size() ? texts[i].c_str() : L"");
        writeCoordSystem(filer, i < textMatrices.size() ? textMatrices[i].get() : nullptr);
        filer->writeInt32(kInt32, i < textFlags.size() ? textFlags[i] : 0);
    }
    writeSoftIds(filer, referenceIds);
    filer->writeInt32(kInt32, /*value=*/0); // the retired list
    writeSoftIds(filer, formworkIds);
    // Arc dimensions first, then bend dimensions; swapping them would hand each list's groups to
    // the other on reading. The count includes null entries, which write a 0 and nothing more.
    for (const auto* list : {&arcDimensions, &bendDimensions}) {
        filer->writeInt32(kInt32, static_cast<Adesk::Int32>(list->size()));
        for (const auto& item : *list) {
            filer->writeInt32(kInt32, item != nullptr ? 1 : 0);
            if (item != nullptr)
                item->dxfOutFields(filer);
        }
    }
    filer->writeInt32(kInt32, static_cast<Adesk::Int32>(labelDirections.size()));
    for (const auto& record : labelDirections)
        (record != nullptr ? *record : ObliqueLabelDirection{}).dxfOutFields(filer);
    filer->writeInt32(kInt32, static_cast<Adesk::Int32>(obliqueLabels.size()));
    for (const auto& label : obliqueLabels)
        (label != nullptr ? *label : ObliqueLabel{}).dxfOutFields(filer);

    // The order matters, as these groups differ in nothing but their place. No side flags stand
    // between openingOn and showHiddenTexts, since the reader expects them there only below
    // version 7.
    for (bool flag : {hasEndHook, hasStartHook, autoLabelDirections, drawBarWidth, labelBends,
                      secondary, openingOn, showHiddenTexts, isBaseDefinition})
        filer->writeInt32(kInt32, flag ? 1 : 0);
    // The one 16-bit group in this form, and the reader asks for it under that code.
    filer->writeInt16(kInt16, itemColor);
    filer->writeInt32(kInt32, createdFlag);
    filer->writeInt32(kInt32, static_cast<Adesk::Int32>(summaryKind));
    filer->writeInt32(kInt32, static_cast<Adesk::Int32>(updateFlags));
    // Six reals in the order of the reader's own list. The second opening angle is not among them;
    // it follows after the matrices.
    for (double value :
         {barDiameter, filletDiameter, textOffset, textHeight, textWidthFactor, openingAngle1})
        filer->writeDouble(kReal, value);
    filer->writePoint3d(kPoint, referencePoint);
    filer->writeVector3d(kVector, baseDirection);
    filer->writeObjectId(kHardPointer, definitionId);
    filer->writeObjectId(kSoftPointer, sourceId);
    filer->writeObjectId(kHardPointer, linetypeId);
    filer->writeObjectId(kHardPointer, textStyleId);
    // Text groups take the templates as they are, without the fixed blocks or the escaping of the
    // DWG form.
    filer->writeString(kText, labelTemplate.c_str());
    filer->writeString(kText, secondaryLabelTemplate.c_str());
    filer->writeString(kText, radiusTemplate.c_str());
    writeCoordSystem(filer, &placement);
    writeCoordSystem(filer, &definitionMatrix);
    filer->writeInt32(kInt32, /*value=*/0); // the retired variable-length block
    filer->writeDouble(kReal, openingAngle2);
    filer->writeInt32(kInt32, descriptionOnMain ? 1 : 0);
    filer->writeInt32(kInt32, descriptionOnSecondary ? 1 : 0);
    filer->writeInt32(kInt32, labelBendDiameters);
    // Null arc records are counted and marked 0. On reading they are dropped, so the list may come
    // back shorter than it was.
    filer->writeInt32(kInt32, static_cast<Adesk::Int32>(arcRecords.size()));
    for (const auto& record : arcRecords) {
        filer->writeInt32(kInt32, record != nullptr ? 1 : 0);
        if (record != nullptr)
            record->dxfOutFields(filer);
    }
    filer->writeInt32(kInt32, openingCount1);
    filer->writeInt32(kInt32, openingCount2);
    filer->writeString(kText, bendDiameterTemplate.c_str());
    writeSoftIds(filer, layerFilter);
    // The description goes as in the DWG form, so that a summary read back
    // from either form draws its label.
    const bool withDescription = hasDescriptionToFile();
    // The flag is written even when nothing follows it, because the reader asks for it at every
    // version.
    filer->writeInt32(kInt32, withDescription ? 1 : 0);
    if (withDescription)
        description->dxfOutFields(filer);
    return filer->filerStatus();
}

// Reads in the order of dxfOutFields. Most calls go unchecked because `in` remembers the first
// failure; the status is tested where the code leaves `in` for the filer itself, or where a value
// read decides what follows.
Acad::ErrorStatus Korvane::dxfInFields(AcDbDxfFiler* filer) {
    if (Acad::ErrorStatus es = OmRcEntity::dxfInFields(filer); es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(L"Korvane"))
        return missingSubclassStatus(filer);
    shownFigures.reset();
    GroupReader in(filer);

    // The first number has two meanings. The run -1, 1, 8, 4 gives mark 1, version 8 and four
    // vertices, while a leading 4 is itself the vertex count, with no mark or version before it.
    Adesk::Int32 first = 0;
    if (!in.read(kInt32, &first))
        return in.result();
    Adesk::Int32 vertexCount = first;
    if (first < 0) {
        Adesk::Int32 mark = 0;
        in.read(kInt32, &mark);
        in.word(&version);
        in.read(kInt32, &vertexCount);
        // Comes before the mark is judged, so that a missing group is reported as such and not as
        // an unknown mark.
        if (!in.ok())
            return in.result();
        // Another program's later record leaves this summary out of the
        // drawing, as its DWG form does, and the rest opens.
        if (mark != static_cast<Adesk::Int32>(kFormatMark))
            return filer->refuseValue(L"its format mark " + std::to_wstring(mark) +
                                      L" is not one this program reads");
        // A fresh HeldValues checks the version alone; a text that is not empty is the reason
        // given for the refusal.
        if (std::wstring fault = HeldValues().version(version, kCurrentVersion).fault();
            !fault.empty())
            return filer->refuseValue(std::move(fault));
    }
    // The count may come from either branch and was read as a plain number, so the test for a
    // negative one that in.count() makes elsewhere is made here.
    if (vertexCount < 0)
        return Acad::eUnexpectedDxfGroup;

    vertices.clear();
    bulges.clear();
    vertexKinds.clear();
    for (Adesk::Int32 i = 0; i < vertexCount && in.ok(); ++i) {
        AcGePoint3d vertex;
        double bulge = 0.0;
        Adesk::Int32 kind = 0;
        in.read(kPoint, &vertex);
        in.read(kReal, &bulge);
        // Testing the last of the three reads is enough, since an earlier failure stops the
        // sequence too. An incomplete vertex joins none of the lists, which keeps them equally
        // long.
        if (!in.read(kInt32, &kind))
            break;
        vertices.push_back(vertex);
        bulges.push_back(bulge);
        vertexKinds.push_back(kind);
    }

    textPositions.clear();
    textDirections.clear();
    texts.clear();
    textMatrices.clear();
    textFlags.clear();
    Adesk::Int32 textCount = 0;
    // If the count cannot be read or is negative, ok() turns false and the loop below does not
    // run.
    in.count(&textCount);
    for (Adesk::Int32 i = 0; i < textCount && in.ok(); ++i) {
        AcGePoint3d position;
        AcGeVector3d direction;
        std::wstring text;
        AcGeMatrix3d matrix;
        Adesk::Int32 flags = 0;
        in.read(kPoint, &position);
        in.read(kVector, &direction);
        in.read(kText, &text);
        in.coordSystem(&matrix);
        // As with the vertices, a text goes into the five lists only once its last group has been
        // read.
        if (!in.read(kInt32, &flags))
            break;
        textPositions.push_back(position);
        textDirections.push_back(direction);
        texts.push_back(std::move(text));
        textMatrices.push_back(std::make_unique<AcGeMatrix3d>(matrix));
        textFlags.push_back(flags);
    }

    AcDbObjectIdArray retired;
    // The results are not needed here, as `in` holds any failure. After one, these calls still
    // empty their lists but add nothing to them.
    in.softIds(&referenceIds, keepAll);
    in.softIds(&retired, keepAll);
    in.softIds(&formworkIds, keepAll);
    // A dimension that fails to read does not by itself end the reading here; the arc records
    // further down are read strictly.
    in.optionalRecords(&arcDimensions, /*keepMissing=*/true, /*strict=*/false);
    in.optionalRecords(&bendDimensions, /*keepMissing=*/true, /*strict=*/false);
    in.records(&labelDirections);
    in.records(&obliqueLabels);

    in.flag(&hasEndHook);
    in.flag(&hasStartHook);
    in.flag(&autoLabelDirections);
    in.flag(&drawBarWidth);
    in.flag(&labelBends);
    in.flag(&secondary);
    in.flag(&openingOn);
    bool firstSide = false;
    bool secondSide = false;
    // Older forms have two more flags at this place. The second is read to keep the order and then
    // ignored, as in DWG.
    if (version < kSideFlagsUntil) {
        bool dropped = false;
        in.flag(&firstSide);
        in.flag(&dropped);
    }
    in.flag(&showHiddenTexts);
    // Read whatever the version is, like the definition matrix below, while the DWG form has both
    // behind a version test.
    in.flag(&isBaseDefinition);
    in.read(kInt16, &itemColor);
    in.read(kInt32, &createdFlag);
    in.word(&summaryKind);
    in.word(&updateFlags);
    for (double* value : {&barDiameter, &filletDiameter, &textOffset, &textHeight, &textWidthFactor,
                          &openingAngle1})
        in.read(kReal, value);
    // Needed before the next step, which reads from the filer directly and would not notice that
    // `in` had already stopped.
    if (!in.ok())
        return in.result();
    // The point is read past the sequence, so its failure is turned into a status here:
    // eUnexpectedDxfGroup if the filer itself has failed, eInvalidInput if the filer is still in
    // order.
    if (readPositional(filer, kPoint, &referencePoint) != Acad::eOk)
        return filer->filerStatus() != Acad::eOk ? Acad::eUnexpectedDxfGroup : Acad::eInvalidInput;
    in.read(kVector, &baseDirection);
    in.read(kHardPointer, &definitionId);
    in.read(kSoftPointer, &sourceId);
    in.read(kHardPointer, &linetypeId);
    in.read(kHardPointer, &textStyleId);
    in.text(&labelTemplate);
    in.text(&secondaryLabelTemplate);
    in.text(&radiusTemplate);
    in.coordSystem(&placement);
    in.coordSystem(&definitionMatrix);
    // Just the number is taken, to keep the order of the groups. Its value is not used and no
    // record is skipped behind it.
    Adesk::Int32 oldBlock = 0;
    in.read(kInt32, &oldBlock);
    // The same rule as in dwgInFields: the second side takes the first one's angle, and it counts
    // as open when the opening is on and the first side's flag is not set.
    if (version < 4) {
        openingAngle2 = openingAngle1;
        secondSide = openingOn && !firstSide;
    } else {
        if (version < kSideFlagsUntil)
            in.flag(&secondSide);
        in.read(kReal, &openingAngle2);
    }
    if (version > 4) {
        in.flag(&descriptionOnMain);
        in.flag(&descriptionOnSecondary);
        in.read(kInt32, &labelBendDiameters);
    }
    if (version > 5)
        in.optionalRecords(&arcRecords, /*keepMissing=*/false, /*strict=*/true);
    // Must come after the branch that settles the second side, because both flags are turned into
    // counts here.
    if (version < kSideFlagsUntil) {
        countsFromSideFlags(firstSide, secondSide, &openingCount1, &openingCount2);
    } else {
        in.read(kInt32, &openingCount1);
        in.read(kInt32, &openingCount2);
    }
    if (version > 7)
        in.text(&bendDiameterTemplate);
    // Cleared for older versions too, so the filter matches what was read. Null ids do not join
    // it.
    layerFilter.setLogicalLength(0);
    if (version > 8)
        in.softIds(&layerFilter, [](const AcDbObjectId& id) { return !id.isNull(); });
    Adesk::Int32 withDescription = 0;
    in.read(kInt32, &withDescription);
    // The last test of the sequence before the description takes over the filer and reads its own
    // groups.
    if (!in.ok())
        return in.result();
    if (withDescription != 0) {
        if (description == nullptr)
            description = std::make_unique<OmShBarDescription>();
        if (Acad::ErrorStatus es = description->dxfInFields(filer); es != Acad::eOk)
            return es;
    }
    // The result is fixed before the text style is reloaded, in the same order as at the end of
    // dwgInFields.
    const Acad::ErrorStatus es = in.result();
    reloadTextStyle();
    return es;
}
