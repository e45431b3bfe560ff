// The description base's DWG and DXF records.
//
// DWG, after the host entity's data (no saving header of the system's
// levels): the template lines; Int32 23 and the class version (4); the text
// style id and a reserved id (hard pointers); position, base direction, text
// direction and height vector; width factor and line gap; Int32 n and n
// start and end points of the layout's text segments; leader mode and, from
// version 4, vertical leader (Booleans, read true only as 1); the reference
// lines.
//
// DXF, after the host entity's groups: 100 "OmShDescription", 70 23, 71 the
// version, the template lines, 340 and 341 the ids, 10 to 13 the point and
// vectors, 40 and 41, 72 n and n pairs of 14 and 15, 73 leader mode, the
// reference lines. DXF has no group for the vertical leader.
#include "description/OmShDescription.h"

#include "core/DxfCodes.h"
#include "description/DescriptionDxf.h"

#include "host/db/HeldValues.h"

#include <cmath>
#include <memory>
#include <string>

namespace {

// Both writers store this mark ahead of the class version. On reading, the value found goes into
// loadedMark, which neither read function compares with it.
constexpr Adesk::Int32 kMark = 23;

// Each code is a base code plus an offset that stays inside one value type's range: 70 to 73 carry
// 16-bit integers, 10 to 15 points and vectors, 40 and 41 reals. A new code has to stay in the
// range of the type written under it, or the group is read back as another kind of value.
constexpr AcDb::DxfCode kDxfMark = AcDb::kDxfInt16;                                // 70
constexpr AcDb::DxfCode kDxfVersion = dxfCodeAfter(AcDb::kDxfInt16, 1);            // 71
constexpr AcDb::DxfCode kDxfSegments = dxfCodeAfter(AcDb::kDxfInt16, 2);           // 72
constexpr AcDb::DxfCode kDxfLeaderMode = dxfCodeAfter(AcDb::kDxfInt16, 3);         // 73
constexpr AcDb::DxfCode kDxfReservedId = dxfCodeAfter(AcDb::kDxfHardPointerId, 1); // 341
constexpr AcDb::DxfCode kDxfPosition = AcDb::kDxfXCoord;                           // 10
constexpr AcDb::DxfCode kDxfBase = dxfCodeAfter(AcDb::kDxfXCoord, 1);              // 11
constexpr AcDb::DxfCode kDxfText = dxfCodeAfter(AcDb::kDxfXCoord, 2);              // 12
constexpr AcDb::DxfCode kDxfHeight = dxfCodeAfter(AcDb::kDxfXCoord, 3);            // 13
constexpr AcDb::DxfCode kDxfSegmentStart = dxfCodeAfter(AcDb::kDxfXCoord, 4);      // 14
constexpr AcDb::DxfCode kDxfSegmentEnd = dxfCodeAfter(AcDb::kDxfXCoord, 5);        // 15
constexpr AcDb::DxfCode kDxfWidth = AcDb::kDxfReal;                                // 40
constexpr AcDb::DxfCode kDxfLineGap = dxfCodeAfter(AcDb::kDxfReal, 1);             // 41

// False as soon as one coordinate is NaN or infinite; a zero vector passes.
bool isFinite(const AcGeVector3d& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

// DWG data carries no field tags, so dwgInFields can only match these writes by order and type. A
// field added, dropped or moved here needs the same change there, with a version test if older
// records lack it.
Acad::ErrorStatus OmShDescription::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    // The qualified call goes straight to AcDbEntity and passes over OmShEntity's own DWG level.
    // dwgInFields does the same; if only one of them changed, each later field would be read from
    // the wrong place.
    if (Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer); es != Acad::eOk)
        return filer->filerStatus();
    templateLines.dwgOutFields(filer);
    filer->writeInt32(kMark);
    filer->writeInt32(kVersion);
    filer->writeHardPointerId(textStyleId);
    filer->writeHardPointerId(reservedId);
    filer->writePoint3d(position);
    filer->writeVector3d(baseDirection);
    filer->writeVector3d(textDirection);
    filer->writeVector3d(heightVector);
    filer->writeDouble(widthFactor);
    filer->writeDouble(lineGap);
    // The count goes first because the reader has no other sign of where the point pairs end. It
    // comes from the same getSegmentCount that bounds the loop, so the two agree.
    filer->writeInt32(layout.getSegmentCount());
    for (int i = 0; i < layout.getSegmentCount(); ++i) {
        filer->writePoint3d(layout.getSegment(i)->startPoint());
        filer->writePoint3d(layout.getSegment(i)->endPoint());
    }
    filer->writeBoolean(leaderMode ? Adesk::kTrue : Adesk::kFalse);
    filer->writeBoolean(verticalLeader ? Adesk::kTrue : Adesk::kFalse);
    referenceLines.dwgOutFields(filer);
    return filer->filerStatus();
}

Acad::ErrorStatus OmShDescription::dwgInFields(AcDbDwgFiler* filer) {
    // A copy's ids are translated while it is open for read.
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer); es != Acad::eOk)
        return filer->filerStatus();
    templateLines.dwgInFields(filer);
    Adesk::Int32 mark = 0;
    Adesk::Int32 version = 0;
    // Both locals start at 0, so a failed read leaves defined values behind for the casts.
    filer->readInt32(&mark);
    filer->readInt32(&version);
    // The members keep 16 bits, while the test against kVersion below uses the full 32-bit value.
    // A version of 65540 would narrow to 4 and look current; compared in full it is refused.
    loadedMark = static_cast<Adesk::Int16>(mark);
    loadedVersion = static_cast<Adesk::Int16>(version);
    // The status is tested before the version because a version left at 0 by a failed read would
    // pass as an old record.
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    // Fields from here on may be laid out differently in a newer record, so reading stops before
    // they are touched. The template lines and the two loaded values have already been replaced by
    // then.
    if (version > kVersion)
        return Acad::eNewerDataVersion;
    AcDbHardPointerId styleId;
    AcDbHardPointerId reserved;
    filer->readHardPointerId(&styleId);
    filer->readHardPointerId(&reserved);
    textStyleId = styleId;
    reservedId = reserved;
    filer->readPoint3d(&position);
    filer->readVector3d(&baseDirection);
    filer->readVector3d(&textDirection);
    // A NaN or infinite text direction gives no usable angle, so the X axis takes its place. The
    // other values stay as read, and heldValueFault tests them afterwards.
    if (!isFinite(textDirection))
        textDirection = AcGeVector3d::kXAxis;
    filer->readVector3d(&heightVector);
    filer->readDouble(&widthFactor);
    filer->readDouble(&lineGap);
    Adesk::Int32 count = 0;
    filer->readInt32(&count);
    // Segments are read one by one: a count beyond the stream stops at its end.
    for (Adesk::Int32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        AcGePoint3d start;
        AcGePoint3d end;
        filer->readPoint3d(&start);
        // The segment is made only after its end point has been read, so a stream that ends
        // between the two points adds no half-read segment. It is handed to the layout and not
        // deleted here. A zero or negative count skips the loop.
        if (filer->readPoint3d(&end) == Acad::eOk)
            layout.setSegment(i, new AcGeLineSeg3d(start, end));
    }
    Adesk::Boolean flag = Adesk::kFalse;
    filer->readBoolean(&flag);
    leaderMode = flag == 1;
    // Older records have no such Boolean. Reading one anyway would take the first data of the
    // reference lines for it, so for those versions verticalLeader keeps the value it had.
    if (version >= kVerticalLeaderVersion) {
        // Cleared again so that a failed read gives false and not the leader mode's value.
        flag = Adesk::kFalse;
        filer->readBoolean(&flag);
        verticalLeader = flag == 1;
    }
    // The reference lines come last and are read only from a stream still in order; after an
    // earlier failure the present ones are left alone.
    if (filer->filerStatus() == Acad::eOk)
        referenceLines.dwgInFields(filer);
    return filer->filerStatus();
}

// Starts from the fault text of the base level and passes one HeldValues object through this
// class's fields, the segments, the template lines and the reference lines, so that all of them
// report into the same result. The version tested is the one stored by the last read.
std::wstring OmShDescription::heldValueFault() const {
    HeldValues held(OmShEntity::heldValueFault());
    held.version(loadedVersion, kVersion)
        .point(L"position", position)
        .vector(L"base direction", baseDirection)
        .direction(L"text direction", textDirection)
        .direction(L"height vector", heightVector)
        .aboveZero(L"width factor", widthFactor)
        .real(L"width factor times its text height", widthFactor * heightVector.length())
        .real(L"line gap", lineGap);
    // The loop ends once a fault is held, since further segments would not change the outcome, and
    // an empty segment slot is passed over.
    for (int i = 0; i < layout.getSegmentCount() && held.isHeld(); ++i)
        if (const AcGeLineSeg3d* segment = layout.getSegment(i); segment != nullptr)
            held.point(L"text segment", segment->startPoint())
                .point(L"text segment", segment->endPoint());
    templateLines.holdValues(held);
    referenceLines.holdValues(held);
    return std::move(held).fault();
}

// Unlike the DWG record, this one goes through OmShEntity's level, and the mark and version stand
// before the template lines instead of after them. dxfInFields expects exactly this sequence.
Acad::ErrorStatus OmShDescription::dxfOutFields(AcDbDxfFiler* filer) const {
    if (Acad::ErrorStatus es = OmShEntity::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeSubclassData(L"OmShDescription");
    filer->writeInt16(kDxfMark, static_cast<Adesk::Int16>(kMark));
    filer->writeInt16(kDxfVersion, static_cast<Adesk::Int16>(kVersion));
    templateLines.dxfOutFields(filer);
    filer->writeObjectId(AcDb::kDxfHardPointerId, textStyleId);
    filer->writeObjectId(kDxfReservedId, reservedId);
    filer->writePoint3d(kDxfPosition, position);
    filer->writeVector3d(kDxfBase, baseDirection);
    filer->writeVector3d(kDxfText, textDirection);
    filer->writeVector3d(kDxfHeight, heightVector);
    filer->writeDouble(kDxfWidth, widthFactor);
    filer->writeDouble(kDxfLineGap, lineGap);
    filer->writeInt16(kDxfSegments, static_cast<Adesk::Int16>(layout.getSegmentCount()));
    for (int i = 0; i < layout.getSegmentCount(); ++i) {
        filer->writePoint3d(kDxfSegmentStart, layout.getSegment(i)->startPoint());
        filer->writePoint3d(kDxfSegmentEnd, layout.getSegment(i)->endPoint());
    }
    filer->writeInt16(kDxfLeaderMode, leaderMode ? 1 : 0);
    referenceLines.dxfOutFields(filer);
    return filer->filerStatus();
}

// The groups are read in a fixed order, and es carries the first failure through the rest: later
// steps are skipped and that status is returned. Members read before the failure keep their new
// values, so a failed read leaves the description partly replaced.
Acad::ErrorStatus OmShDescription::dxfInFields(AcDbDxfFiler* filer) {
    if (Acad::ErrorStatus es = OmShEntity::dxfInFields(filer); es != Acad::eOk)
        return es;
    if (Acad::ErrorStatus es = readDescriptionSubclass(filer, L"OmShDescription"); es != Acad::eOk)
        return es;
    Acad::ErrorStatus es = readExpectedGroup(filer, kDxfMark, &loadedMark);
    if (es == Acad::eOk)
        es = readExpectedGroup(filer, kDxfVersion, &loadedVersion);
    if (es == Acad::eOk)
        es = templateLines.dxfInFields(filer);
    if (es == Acad::eOk)
        es = readExpectedGroup(filer, AcDb::kDxfHardPointerId, &textStyleId);
    if (es == Acad::eOk)
        es = readExpectedGroup(filer, kDxfReservedId, &reservedId);
    if (es == Acad::eOk)
        es = readExpectedGroup(filer, kDxfPosition, &position);
    if (es == Acad::eOk)
        es = readExpectedGroup(filer, kDxfBase, &baseDirection);
    if (es == Acad::eOk)
        es = readExpectedGroup(filer, kDxfText, &textDirection);
    if (es == Acad::eOk)
        es = readExpectedGroup(filer, kDxfHeight, &heightVector);
    if (es == Acad::eOk)
        es = readExpectedGroup(filer, kDxfWidth, &widthFactor);
    if (es == Acad::eOk)
        es = readExpectedGroup(filer, kDxfLineGap, &lineGap);
    // Stays 0 when an earlier group failed, and the loop also tests es, so no segment is read
    // after a failure.
    Adesk::Int32 count = 0;
    if (es == Acad::eOk)
        es = readExpectedGroup(filer, kDxfSegments, &count);
    for (Adesk::Int32 i = 0; es == Acad::eOk && i < count; ++i) {
        AcGePoint3d start;
        AcGePoint3d end;
        es = readExpectedGroup(filer, kDxfSegmentStart, &start);
        if (es == Acad::eOk)
            es = readExpectedGroup(filer, kDxfSegmentEnd, &end);
        // As in the DWG read, a segment is set only once both its points are there; a missing
        // group 15 ends the loop with the earlier segments in place.
        if (es == Acad::eOk)
            layout.setSegment(i, new AcGeLineSeg3d(start, end));
    }
    Adesk::Int32 leader = 0;
    if (es == Acad::eOk)
        es = readExpectedGroup(filer, kDxfLeaderMode, &leader);
    // Assigned only after a successful read, so a failure does not turn the leader mode off.
    if (es == Acad::eOk)
        leaderMode = leader == 1;
    if (es == Acad::eOk)
        es = referenceLines.dxfInFields(filer);
    if (es != Acad::eOk)
        return es;
    return filer->filerStatus();
}
