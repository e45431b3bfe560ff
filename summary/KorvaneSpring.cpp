// The spring's summary: construction and registration, its sections and its
// saved forms.
#include "summary/KorvaneSpring.h"

#include "bar/subclasses/OmRcBarDefinitionSpring.h"
#include "core/ClassRegistration.h"
#include "core/PositionalDxf.h"
#include "core/ReadFailure.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/db/HeldValues.h"
#include "host/db/HostFiling.h"

#include <new>

OMRC_DEFINE_MEMBERS(KorvaneSpring)
OMRC_DEFINE_REGISTRATION(KorvaneSpring, L"KorvaneRing", 23, 0, 1, createObject, L"KORVANESPRING",
                         L"KorvaneSpring")

namespace {

/// Bytes of one dimension record in the DWG form: three points and a vector.
constexpr Adesk::Int64 kRecordBytes = 4 * 3 * 8;

} // namespace

KorvaneSpring::KorvaneSpring() = default;

KorvaneSpring::KorvaneSpring(const SummaryParameters& parameters, const SchemeGroup& group,
                             const AcGeMatrix3d& placementMatrix, AcDbObjectId textStyle,
                             AcDbObjectId linetype)
    : KorvaneRing(parameters, group, placementMatrix, textStyle, linetype) {}

KorvaneSpring::KorvaneSpring(AcDbObjectId id) : KorvaneRing(id) {}

KorvaneSpring::~KorvaneSpring() = default;

AcRxObject* KorvaneSpring::createObject() {
    return new KorvaneSpring();
}

// Refreshes only the ring diameter and the section lists. When the id does not open as a spring,
// it is opened again as a plain object: an object of another class then answers eOk with the
// sections left as they were, while an id that cannot be opened at all answers its own error.
Acad::ErrorStatus KorvaneSpring::rebuildOutline() {
    AcDbObjectPointer<OmRcBarDefinitionSpring> spring(definitionId, AcDb::kForRead);
    if (spring.openStatus() != Acad::eOk) {
        AcDbObjectPointer<AcDbObject> other(definitionId, AcDb::kForRead);
        return other.openStatus();
    }
    takeSections(spring.object());
    return Acad::eOk;
}

// Replaces the held sections with those of the spring. Both lists are sized and filled with zeros
// first, so an entry for which the getter stores nothing reads as 0. Pitches and heights have
// separate counts and may differ in length.
void KorvaneSpring::takeSections(OmRcBarDefinitionSpring* spring) {
    diameter = spring->getRingDiameter();
    pitches.assign(static_cast<std::size_t>(spring->pitchCount()), 0.0);
    for (int i = 0; i < spring->pitchCount(); ++i)
        spring->getPitch(i, &pitches[static_cast<std::size_t>(i)]);
    heights.assign(static_cast<std::size_t>(spring->heightCount()), 0.0);
    for (int i = 0; i < spring->heightCount(); ++i)
        spring->getHeight(i, &heights[static_cast<std::size_t>(i)]);
}

// Compares for the exact class, so a class derived from the spring definition is refused.
bool KorvaneSpring::canSummarize(AcRxClass* definitionClass) const {
    return definitionClass == OmRcBarDefinitionSpring::desc();
}

// The ring diameter is not reset here; takeSections overwrites it on the next rebuild.
void KorvaneSpring::clearGeometry() {
    KorvaneRing::clearGeometry();
    pitches.clear();
    heights.clear();
    dimensions.clear();
}

// Filing.

std::wstring KorvaneSpring::heldValueFault() const {
    // Starts from the base's finding, then adds the values this class files itself.
    HeldValues held(KorvaneRing::heldValueFault());
    for (double height : heights)
        held.real(L"section height", height);
    for (double pitch : pitches)
        held.real(L"section pitch", pitch);
    stateRecords(held, dimensions);
    return std::move(held).fault();
}

// Writes the base's fields, then exactly kSections pairs of height and pitch, then a count and the
// records. Short lists are padded with zeros: one height of 50 and no pitch gives the pair 50, 0,
// and further pairs are 0, 0. Entries beyond kSections are not written. dwgInFields reads in this
// same order, so the two must change together.
Acad::ErrorStatus KorvaneSpring::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = KorvaneRing::dwgOutFields(filer); es != Acad::eOk)
        return es;
    for (std::size_t i = 0; i < kSections; ++i) {
        filer->writeDouble(i < heights.size() ? heights[i] : 0.0);
        filer->writeDouble(i < pitches.size() ? pitches[i] : 0.0);
    }
    // Null entries are not written, so they must not be counted either; otherwise the reader would
    // take the data that follows for a record.
    Adesk::Int32 count = 0;
    for (const auto& record : dimensions)
        count += record != nullptr ? 1 : 0;
    filer->writeInt32(count);
    for (const auto& record : dimensions)
        if (record != nullptr)
            record->dwgOutFields(filer);
    return filer->filerStatus();
}

Acad::ErrorStatus KorvaneSpring::dwgInFields(AcDbDwgFiler* filer) {
    // The base asserts the write open, except for the translation of a
    // copy's ids, which reads into a clone open for read.
    if (Acad::ErrorStatus es = KorvaneRing::dwgInFields(filer); es != Acad::eOk)
        return es;
    // After a read both lists hold kSections entries, so the zeros written as padding come back as
    // sections of 0.
    heights.assign(kSections, 0.0);
    pitches.assign(kSections, 0.0);
    for (std::size_t i = 0; i < kSections; ++i) {
        filer->readDouble(&heights[i]);
        filer->readDouble(&pitches[i]);
    }
    Adesk::Int32 count = 0;
    if (filer->readInt32(&count) != Acad::eOk)
        return filer->filerStatus();
    // Refuses a count that the remaining data cannot hold before any record is allocated. With 200
    // bytes left at 96 bytes a record, 2 passes and 3 fails. Dividing the bytes left, instead of
    // multiplying the count, also avoids overflow.
    if (count < 0 || count > db::bytesLeft(filer) / kRecordBytes)
        return failedRead(filer, Acad::eEndOfFile);
    dimensions.clear();
    // Stops at the first filer error. The records made up to then, including the one being read,
    // stay in the list, and the error is answered below.
    for (Adesk::Int32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        auto record =
            std::unique_ptr<SpringDimensionRecord>(new (std::nothrow) SpringDimensionRecord());
        if (record == nullptr)
            return Acad::eOutOfMemory;
        record->dwgInFields(filer);
        dimensions.push_back(std::move(record));
    }
    return filer->filerStatus();
}

// Same sequence as the DWG form, after the class's own subclass marker. Heights and pitches share
// one group code, so only their position tells them apart.
Acad::ErrorStatus KorvaneSpring::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = KorvaneRing::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeSubclassData(L"KorvaneSpring");
    for (std::size_t i = 0; i < kSections; ++i) {
        filer->writeDouble(AcDb::kDxfReal, i < heights.size() ? heights[i] : 0.0);
        filer->writeDouble(AcDb::kDxfReal, i < pitches.size() ? pitches[i] : 0.0);
    }
    Adesk::Int32 count = 0;
    for (const auto& record : dimensions)
        count += record != nullptr ? 1 : 0;
    filer->writeInt32(AcDb::kDxfInt32, count);
    for (const auto& record : dimensions)
        if (record != nullptr)
            record->dxfOutFields(filer);
    return filer->filerStatus();
}

Acad::ErrorStatus KorvaneSpring::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = KorvaneRing::dxfInFields(filer); es != Acad::eOk)
        return es;
    // Without the marker the section lists and records stay as they were, and the answer is the
    // filer's status.
    if (!filer->atSubclassData(L"KorvaneSpring"))
        return filer->filerStatus();
    heights.assign(kSections, 0.0);
    pitches.assign(kSections, 0.0);
    // The height must be read before the pitch, as they were written; the short-circuit keeps that
    // order and stops at the first value that fails.
    for (std::size_t i = 0; i < kSections; ++i)
        if (readPositional(filer, AcDb::kDxfReal, &heights[i]) != Acad::eOk ||
            readPositional(filer, AcDb::kDxfReal, &pitches[i]) != Acad::eOk)
            return Acad::eUnexpectedDxfGroup;
    Adesk::Int32 count = 0;
    // By now the section lists have already been replaced, so a refused count leaves the new
    // sections beside the old dimension records.
    if (readPositional(filer, AcDb::kDxfInt32, &count) != Acad::eOk || count < 0)
        return Acad::eUnexpectedDxfGroup;
    // Records are made as the stream serves them, so a count beyond it
    // allocates nothing more.
    dimensions.clear();
    for (Adesk::Int32 i = 0; i < count; ++i) {
        // A stream that ends before the stated count is an error, and the records read so far
        // remain in the list.
        if (filer->atEOF())
            return Acad::eUnexpectedDxfGroup;
        auto record =
            std::unique_ptr<SpringDimensionRecord>(new (std::nothrow) SpringDimensionRecord());
        if (record == nullptr)
            return Acad::eOutOfMemory;
        record->dxfInFields(filer);
        dimensions.push_back(std::move(record));
    }
    return filer->filerStatus();
}
