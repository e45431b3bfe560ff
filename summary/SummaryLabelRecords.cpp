// Filing and operations of the oblique labels and radius marks.
#include "summary/SummaryLabelRecords.h"

#include "core/PositionalDxf.h"
#include "core/ReadFailure.h"
#include "host/db/HeldValues.h"
#include "host/db/HostFiling.h"
#include "host/gi/AcGiWorldDraw.h"
#include "host/gi/AcGiWorldGeometry.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

/// Runs the positional reads in order and stops at the first that does not
/// store its field, answering its status; the fields read before stay.
template <class... Reads> Acad::ErrorStatus readInOrder(AcDbDxfFiler* filer, Reads... reads) {
    // The fold runs left to right and calls a read only while es is still eOk, so one failure
    // turns the remaining reads into no-ops.
    Acad::ErrorStatus es = Acad::eOk;
    ((es == Acad::eOk ? (es = reads(), 0) : 0), ...);
    // Even when each read reports success, the filer's own status has the last word.
    return es == Acad::eOk ? filer->filerStatus() : es;
}

// Packs one read for readInOrder without performing it. The pointers are captured by copy, so the
// field must outlive the call, and nothing is consumed from the filer until readInOrder reaches
// this step.
template <class Value> auto field(AcDbDxfFiler* filer, AcDb::DxfCode code, Value* value) {
    return [=] { return readPositional(filer, code, value); };
}

// Several fields of a record share one of these codes, so a group's position, not its code, tells
// which field it belongs to. Writers and readers must therefore keep the same order.
constexpr auto kPoint = AcDb::kDxfXCoord;
constexpr auto kNormal = AcDb::kDxfNormalX;
constexpr auto kInt32 = AcDb::kDxfInt32;
constexpr auto kReal = AcDb::kDxfReal;

/// The end of a stroke of `length` from `start` toward `target`.
AcGePoint3d strokeEnd(const AcGePoint3d& start, const AcGePoint3d& target, double length) {
    // Only the direction to the target counts, not its distance: from (0,0,0) toward (3,4,0) with
    // length 2 the end is (1.2,1.6,0). Nothing here stops a stroke passing the target; clampOffset
    // keeps the length short enough.
    return start + (target - start).normal() * length;
}

} // namespace

// ---- ObliqueLabelDirection -------------------------------------------------

void ObliqueLabelDirection::stateHeldValues(HeldValues& held) const {
    if (isLabelled())
        held.direction(L"oblique label's direction", direction);
    else
        held.vector(L"oblique label's direction", direction);
}

Acad::ErrorStatus ObliqueLabelDirection::dwgOutFields(AcDbDwgFiler* filer) const {
    filer->writeInt32(flags);
    filer->writeVector3d(direction);
    return filer->filerStatus();
}

Acad::ErrorStatus ObliqueLabelDirection::dwgInFields(AcDbDwgFiler* filer) {
    // DWG values carry no tags, so this order must mirror dwgOutFields exactly. The status is
    // looked at once, after the last read, unlike the DXF reader, which stops at the first
    // failure.
    filer->readInt32(&flags);
    filer->readVector3d(&direction);
    return filer->filerStatus();
}

Acad::ErrorStatus ObliqueLabelDirection::dxfOutFields(AcDbDxfFiler* filer) const {
    filer->writeInt32(kInt32, flags);
    filer->writeVector3d(kNormal, direction);
    return filer->filerStatus();
}

Acad::ErrorStatus ObliqueLabelDirection::dxfInFields(AcDbDxfFiler* filer) {
    return readInOrder(filer, field(filer, kInt32, &flags), field(filer, kNormal, &direction));
}

// ---- ObliqueLabel ----------------------------------------------------------

void ObliqueLabel::stateHeldValues(HeldValues& held) const {
    held.point(L"oblique label's segment start", segmentStart)
        .point(L"oblique label's corner", corner)
        .point(L"oblique label's segment end", segmentEnd);
}

Acad::ErrorStatus ObliqueLabel::dwgOutFields(AcDbDwgFiler* filer) const {
    filer->writePoint3d(segmentStart);
    filer->writePoint3d(corner);
    filer->writePoint3d(segmentEnd);
    filer->writeInt32(firstTextIndex);
    filer->writeInt32(secondTextIndex);
    filer->writeInt32(segmentIndex);
    return filer->filerStatus();
}

Acad::ErrorStatus ObliqueLabel::dwgInFields(AcDbDwgFiler* filer) {
    filer->readPoint3d(&segmentStart);
    filer->readPoint3d(&corner);
    filer->readPoint3d(&segmentEnd);
    filer->readInt32(&firstTextIndex);
    filer->readInt32(&secondTextIndex);
    filer->readInt32(&segmentIndex);
    return filer->filerStatus();
}

Acad::ErrorStatus ObliqueLabel::dxfOutFields(AcDbDxfFiler* filer) const {
    filer->writePoint3d(kPoint, segmentStart);
    filer->writePoint3d(kPoint, corner);
    filer->writePoint3d(kPoint, segmentEnd);
    filer->writeInt32(kInt32, firstTextIndex);
    filer->writeInt32(kInt32, secondTextIndex);
    filer->writeInt32(kInt32, segmentIndex);
    return filer->filerStatus();
}

Acad::ErrorStatus ObliqueLabel::dxfInFields(AcDbDxfFiler* filer) {
    // Three groups of one code follow three of another, so swapping two fields of the same kind
    // here would raise no error and silently exchange their values.
    return readInOrder(filer, field(filer, kPoint, &segmentStart), field(filer, kPoint, &corner),
                       field(filer, kPoint, &segmentEnd), field(filer, kInt32, &firstTextIndex),
                       field(filer, kInt32, &secondTextIndex), field(filer, kInt32, &segmentIndex));
}

int transformThreePoints(ObliqueLabel* label, const AcGeMatrix3d& matrix) {
    // The corner is moved like the other two points and not rebuilt from the label direction, so
    // rotation, mirroring and uniform scaling keep the angle between the legs.
    label->segmentStart.transformBy(matrix);
    label->corner.transformBy(matrix);
    label->segmentEnd.transformBy(matrix);
    return 0;
}

AcGePoint3d cornerPoint(const ObliqueLabel& label) {
    return label.corner;
}

// ---- DimensionItem ---------------------------------------------------------

void DimensionItem::setOffsetOnce(double length) {
    // Only the exact value 1 blocks the setting.
    if (offsetSet == 1)
        return;
    // The clamp works on the stored field, so the length goes in first. The points and
    // minimumOffset must already be filled: with r = 5 and a minimum of 1, a length of 8 becomes 5
    // and one of 0.2 becomes 1.
    offset = length;
    clampOffset();
    offsetSet = 1;
}

void DimensionItem::clampOffset() {
    // Only the first end is measured, and the result serves both strokes; on an arc both ends lie
    // equally far from the centre.
    const double reach = firstPoint.distanceTo(linePoint);
    // The upper limit is tested first, so it holds even when the minimum is larger: with r = 3 and
    // a minimum of 5, offsets of 4 and of 1 both end at 3. With r = 10 and a minimum of 2, an
    // offset of 1 becomes 2.
    if (reach < offset)
        offset = reach;
    else if (offset < minimumOffset)
        offset = std::min(reach, minimumOffset);
}

void DimensionItem::firstStroke2d(AcGePoint2d* start, AcGePoint2d* end) const {
    // The end is found in space and its Z dropped afterwards, so the plan stroke has the full
    // length only if both points share one Z, as they do after transformBy.
    const AcGePoint3d to = strokeEnd(firstPoint, linePoint, offset);
    *start = AcGePoint2d(firstPoint.x, firstPoint.y);
    *end = AcGePoint2d(to.x, to.y);
}

void DimensionItem::secondStroke2d(AcGePoint2d* start, AcGePoint2d* end) const {
    const AcGePoint3d to = strokeEnd(secondPoint, linePoint, offset);
    *start = AcGePoint2d(secondPoint.x, secondPoint.y);
    *end = AcGePoint2d(to.x, to.y);
}

void DimensionItem::draw(AcGiWorldDraw* worldDraw) const {
    // Uses the same ends as the 2D strokes but keeps Z, so a change to the stroke rule belongs in
    // strokeEnd, where both forms pick it up.
    const AcGePoint3d first[2] = {firstPoint, strokeEnd(firstPoint, linePoint, offset)};
    const AcGePoint3d second[2] = {secondPoint, strokeEnd(secondPoint, linePoint, offset)};
    worldDraw->geometry().polyline(2, first);
    worldDraw->geometry().polyline(2, second);
}

void DimensionItem::transformBy(const AcGeMatrix3d& matrix) {
    // The points go first because the closing clamp measures r from their new, flattened
    // positions.
    for (AcGePoint3d* point : {&firstPoint, &secondPoint, &linePoint}) {
        point->transformBy(matrix);
        point->z = 0.0;
    }
    // The minimum itself does not scale: with a minimum of 2, an offset of 5 and a scale of 2, the
    // result is 2 + 3 * 2 = 8. An offset held below the minimum by a small r gives a negative
    // excess, which the clamp then corrects against the new r.
    offset = minimumOffset + (offset - minimumOffset) * matrix.scale();
    clampOffset();
}

void DimensionItem::stateHeldValues(HeldValues& held) const {
    // No condition is stated for kind or offsetSet.
    held.notBelowZero(L"radius mark's least stroke", minimumOffset)
        .notBelowZero(L"radius mark's stroke", offset)
        .point(L"radius mark's first point", firstPoint)
        .point(L"radius mark's second point", secondPoint)
        .point(L"radius mark's centre", linePoint);
}

Acad::ErrorStatus DimensionItem::dwgOutFields(AcDbDwgFiler* filer) const {
    filer->writeInt32(kind);
    filer->writeUInt32(offsetSet);
    filer->writeDouble(minimumOffset);
    filer->writeDouble(offset);
    filer->writePoint3d(firstPoint);
    filer->writePoint3d(secondPoint);
    filer->writePoint3d(linePoint);
    return filer->filerStatus();
}

Acad::ErrorStatus DimensionItem::dwgInFields(AcDbDwgFiler* filer) {
    filer->readInt32(&kind);
    filer->readUInt32(&offsetSet);
    filer->readDouble(&minimumOffset);
    filer->readDouble(&offset);
    filer->readPoint3d(&firstPoint);
    filer->readPoint3d(&secondPoint);
    filer->readPoint3d(&linePoint);
    return filer->filerStatus();
}

Acad::ErrorStatus DimensionItem::dxfOutFields(AcDbDxfFiler* filer) const {
    filer->writeInt32(kInt32, kind);
    filer->writeUInt32(kInt32, offsetSet);
    filer->writeDouble(kReal, minimumOffset);
    filer->writeDouble(kReal, offset);
    filer->writePoint3d(kPoint, firstPoint);
    filer->writePoint3d(kPoint, secondPoint);
    filer->writePoint3d(kPoint, linePoint);
    return filer->filerStatus();
}

Acad::ErrorStatus DimensionItem::dxfInFields(AcDbDxfFiler* filer) {
    // The flag is written as an unsigned word in an Int32 group.
    Adesk::Int32 flag = static_cast<Adesk::Int32>(offsetSet);
    // The flag is copied into offsetSet at the start of the following step, which runs only once
    // the flag's group has been read. A failure at the flag thus leaves offsetSet as it was, and a
    // later failure keeps the new value. The casts preserve all 32 bits.
    const Acad::ErrorStatus es = readInOrder(
        filer, field(filer, kInt32, &kind), field(filer, kInt32, &flag),
        [&] {
            offsetSet = static_cast<Adesk::UInt32>(flag);
            return readPositional(filer, kReal, &minimumOffset);
        },
        field(filer, kReal, &offset), field(filer, kPoint, &firstPoint),
        field(filer, kPoint, &secondPoint), field(filer, kPoint, &linePoint));
    return es;
}

// ---- The legacy record -----------------------------------------------------

Acad::ErrorStatus skipLegacySummaryRecord(AcDbDwgFiler* filer) {
    double unused = 0.0;
    // The values are read only to move the stream past them.
    for (int i = 0; i < 5; ++i)
        filer->readDouble(&unused);
    Adesk::Int32 count = 0;
    filer->readInt32(&count);
    // The status is checked before count is used, since a failed read gives no count to rely on.
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    // The count comes from the file: one past what the stream still holds
    // would size a buffer the stream can never fill.
    if (count < 0 || count > db::bytesLeft(filer))
        return failedRead(filer, Acad::eEndOfFile);
    // The non-throwing form turns a failed allocation into a status instead of an exception
    // crossing the filing code. A count of 0 still yields a non-null block, so an empty record
    // passes through the normal path.
    std::unique_ptr<Adesk::UInt8[]> block(new (std::nothrow) Adesk::UInt8[count]);
    if (block == nullptr)
        return Acad::eOutOfMemory;
    filer->readBytes(block.get(), static_cast<Adesk::UIntPtr>(count));
    return filer->filerStatus();
}
