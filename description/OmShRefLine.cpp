// A reference line: offset, snapping, transform, drawing and filing.
//
// The DWG record's current layout marks itself with -26 after the points;
// the older layout has the bar index there and ends with it.
#include "description/OmShRefLine.h"

#include "core/AngleUtilities.h"
#include "core/DxfCodes.h"
#include "cuts/OmRcBarCut.h"
#include "description/CBarCutScout.h"
#include "description/DescriptionDxf.h"

#include "host/db/AcDbObject.h"
#include "host/db/HeldValues.h"
#include "host/ed/SelectionSets.h"
#include "host/ge/AcGeLineSeg3d.h"
#include "host/gi/AcGiCommonDraw.h"
#include "host/gi/AcGiGeometry.h"
#include "host/gi/AcGiSubEntityTraits.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Stands where the older layout keeps its bar index, so the reader takes every other value there
// as such an index and ends the record.
constexpr Adesk::Int32 kCurrentLayout = -26;
constexpr Adesk::Int16 kMark = 23;
constexpr Adesk::Int16 kVersion = 1;
/// 135 degrees.
constexpr double kMarkAngle = 3 * kEighthTurn;

constexpr AcDb::DxfCode kDxfCount = AcDb::kDxfInt16;                     // 70
constexpr AcDb::DxfCode kDxfBarIndex = dxfCodeAfter(AcDb::kDxfInt16, 1); // 71

bool isFinite(const AcGePoint3d& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The vector is taken by value, so the caller's stays unturned. Positive angles run
// counterclockwise seen from +Z.
AcGeVector3d turned(AcGeVector3d v, double angle) {
    return v.rotateBy(angle, AcGeVector3d::kZAxis);
}

// Expects `dir` as the unit direction of the last stretch. With `dir` (1,0,0) and size 10, the
// arrow arms end about (-7.07, 7.07) and (-7.07, -7.07) from the tip, so they point back along the
// line. Unknown codes and kNone draw nothing.
void drawEndMark(AcGiCommonDraw* drawer, int code, double size, const AcGePoint3d& end,
                 const AcGeVector3d& dir, bool tickSide) {
    AcGiGeometry& geometry = *drawer->rawGeometry();
    switch (code) {
    case RefLineEndMark::kStroke: {
        const AcGePoint3d stroke[2] = {
            end, end + turned(dir * size, tickSide ? kMarkAngle : -kMarkAngle)};
        geometry.polyline(2, stroke);
        return;
    }
    case RefLineEndMark::kOpenArrow:
    case RefLineEndMark::kFilledArrow: {
        const AcGePoint3d arrow[3] = {end + turned(dir * size, kMarkAngle), end,
                                      end + turned(dir * size, -kMarkAngle)};
        if (code == RefLineEndMark::kOpenArrow)
            geometry.polyline(3, arrow);
        else
            geometry.polygon(3, arrow);
        return;
    }
    case RefLineEndMark::kCircle:
    case RefLineEndMark::kFilledCircle:
        // The centre lies half a size beyond `end` because draw has pulled the line back by that
        // much. With size 10 and a true end at x = 100, the line stops at 95 and the circle of
        // radius 5 is centred on 100 again.
        geometry.circle(end + dir * (size / 2.0), size / 2.0, AcGeVector3d::kZAxis);
        return;
    default:
        return;
    }
}

bool isFilledMark(int code) {
    return code == RefLineEndMark::kFilledArrow || code == RefLineEndMark::kFilledCircle;
}

/// A scout of the bar cut of that id; null when the id is null, the object
/// does not open or is no bar cut.
std::unique_ptr<CBarCutScout> scoutOfBarCut(AcDbObjectId id) {
    AcDbObject* object = nullptr;
    if (id.isNull() || acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk)
        return nullptr;
    std::unique_ptr<CBarCutScout> scout;
    // The cast gives null for an object of another class. The close below runs in both cases, as
    // the object would otherwise stay open for read.
    if (auto* cut = OmRcBarCut::cast(object))
        scout = std::make_unique<CBarCutScout>(cut);
    object->close();
    return scout;
}

} // namespace

bool OmShRefLine::setPoint(int i, const AcGePoint3d& point) {
    if (i < 0 || i >= points.length())
        return false;
    points[i] = point;
    return true;
}

// `assigned` is not filed, and both read functions clear it, so a line just read is drawn with the
// free mark until the flag is set again.
void OmShRefLine::setObjectId(AcDbObjectId id) {
    objectId = id;
    assigned = true;
}

AcGePoint3d OmShRefLine::getEndPoint(const AcGePoint3d& base) const {
    if (offsetComputed)
        return base + offset;
    return points.isEmpty() ? base : points[0];
}

// On failure, offset and flag stay as they were, so draw tries again next time. With the first
// point at (12,5,0) and the cut point at (10,5,0) the offset is (2,0,0); if the cut point later
// lies at (20,5,0), getEndPoint gives (22,5,0).
void OmShRefLine::computeOffset() {
    if (points.isEmpty())
        return;
    const std::unique_ptr<CBarCutScout> scout = scoutOfBarCut(objectId);
    AcGePoint3d cutPoint;
    if (scout == nullptr || scout->getCutPoint(&cutPoint, barIndex) != Acad::eOk)
        return;
    offset = points[0] - cutPoint;
    offsetComputed = true;
}

void OmShRefLine::snapToBarCut(const AcGePoint3d& p) {
    if (points.isEmpty())
        return;
    const std::unique_ptr<CBarCutScout> scout = scoutOfBarCut(objectId);
    if (scout == nullptr)
        return;
    AcGePoint3dArray crossings;
    // The search segment is built from the first point before the loop starts replacing it, so all
    // crossings belong to the original line.
    scout->intersectLine(AcGeLineSeg3d(points[0], p), crossings, barIndex);
    // Starts at the present distance, so only a nearer crossing wins. With `p` at x = 0, the first
    // point at 10 and crossings at 8 and 6, the point ends at 6; without a crossing it stays at
    // 10.
    double best = p.distanceTo(points[0]);
    for (const AcGePoint3d& crossing : crossings) {
        if (p.distanceTo(crossing) < best) {
            best = p.distanceTo(crossing);
            points[0] = crossing;
        }
    }
}

// Only the points change, not the offset; OmShDescription::subTransformBy mirrors the offsets
// itself.
Acad::ErrorStatus OmShRefLine::transformBy(const AcGeMatrix3d& matrix, bool force) {
    if (!force) {
        AcDbObjectIdArray selected;
        acedGetCurrentSelectionSet(selected);
        force = selected.contains(objectId);
    }
    if (force)
        for (AcGePoint3d& point : points)
            point.transformBy(matrix);
    return Acad::eOk;
}

void OmShRefLine::draw(AcGiCommonDraw* drawer, int assignedMark, int freeMark, double markSize,
                       const AcGePoint3d& start, int* marker) {
    if (!offsetComputed)
        computeOffset();
    // The start point belongs to the caller and is not stored in `points`. A line without points
    // leaves a single entry and is not drawn.
    std::vector<AcGePoint3d> drawn{start};
    drawn.insert(drawn.end(), points.begin(), points.end());
    if (drawn.size() < 2)
        return;
    const int code = assigned ? assignedMark : freeMark;
    // The mark follows the last stretch of the line, not its overall direction. The length is
    // taken before normalizing because the circle test below needs it.
    AcGeVector3d dir = drawn.back() - drawn[drawn.size() - 2];
    const double length = dir.length();
    dir.normalize();
    // A circle mark stops the line at its edge, centred on the end as it was.
    if ((code == RefLineEndMark::kCircle || code == RefLineEndMark::kFilledCircle) &&
        length / markSize >= 0.5)
        drawn.back() -= dir * (markSize / 2.0);

    ++*marker;
    drawer->subEntityTraits().setSelectionMarker(*marker);
    drawer->rawGeometry()->polyline(static_cast<Adesk::UInt32>(drawn.size()), drawn.data());
    if (!isFilledMark(code)) {
        drawEndMark(drawer, code, markSize, drawn.back(), dir, tickSide);
        return;
    }
    // The fill type stays in force for whatever is drawn next, so it is switched on for the mark
    // alone and put back afterwards.
    const AcGiFillType previous = drawer->subEntityTraits().fillType();
    drawer->subEntityTraits().setFillType(kAcGiFillAlways);
    drawEndMark(drawer, code, markSize, drawn.back(), dir, tickSide);
    drawer->subEntityTraits().setFillType(previous);
}

Acad::ErrorStatus OmShRefLine::dwgOutFields(AcDbDwgFiler* filer) const {
    filer->writeHardPointerId(objectId);
    filer->writeInt32(points.length());
    for (const AcGePoint3d& point : points)
        filer->writePoint3d(point);
    filer->writeInt32(kCurrentLayout);
    filer->writeInt16(kMark);
    filer->writeInt16(kVersion);
    filer->writeInt32(barIndex);
    // The offset is the drawing's, made again at the first draw: a file
    // holds none, in either form, while a copy and an undo keep it.
    const bool keepsOffset = offsetComputed && filer->filerType() != AcDb::kFileFiler;
    // Without a kept offset a zero vector and false are written, so the record has the same fields
    // for every kind of filer.
    filer->writeVector3d(keepsOffset ? offset : AcGeVector3d::kIdentity);
    filer->writeBoolean(keepsOffset ? Adesk::kTrue : Adesk::kFalse);
    return filer->filerStatus();
}

// Must read in the order dwgOutFields writes. The old points are removed first, since the new ones
// are appended.
Acad::ErrorStatus OmShRefLine::dwgInFields(AcDbDwgFiler* filer) {
    AcDbHardPointerId id;
    filer->readHardPointerId(&id);
    objectId = id;
    assigned = false;
    points.removeAll();
    Adesk::Int32 count = 0;
    filer->readInt32(&count);
    // Points are read one by one: a count beyond the stream stops at its end.
    for (Adesk::Int32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        AcGePoint3d point;
        if (filer->readPoint3d(&point) == Acad::eOk && isFinite(point))
            points.append(point);
    }
    Adesk::Int32 layout = 0;
    filer->readInt32(&layout);
    // Cleared before the layouts part, because the older one holds no offset and returns early.
    // The next draw then computes it afresh.
    offsetComputed = false;
    if (layout != kCurrentLayout) {
        barIndex = layout;
        return filer->filerStatus();
    }
    // Mark and version are read to bring the stream to the bar index; their values are not used.
    Adesk::Int16 mark = 0;
    Adesk::Int16 version = 0;
    filer->readInt16(&mark);
    filer->readInt16(&version);
    Adesk::Int32 index = 0;
    filer->readInt32(&index);
    barIndex = index;
    filer->readVector3d(&offset);
    Adesk::Boolean computed = Adesk::kFalse;
    filer->readBoolean(&computed);
    offsetComputed = computed == 1;
    return filer->filerStatus();
}

// The offset is passed on even when it is not computed, since it is a stored value in either case.
void OmShRefLine::holdValues(HeldValues& held) const {
    for (const AcGePoint3d& point : points)
        held.point(L"reference line's point", point);
    held.vector(L"reference line's offset", offset);
}

Acad::ErrorStatus OmShRefLine::dxfOutFields(AcDbDxfFiler* filer) const {
    filer->writeSubclassData(L"OmShRefLine");
    filer->writeObjectId(AcDb::kDxfSoftPointerId, objectId);
    filer->writeInt16(kDxfCount, static_cast<Adesk::Int16>(points.length()));
    for (const AcGePoint3d& point : points)
        filer->writePoint3d(AcDb::kDxfXCoord, point);
    filer->writeInt16(kDxfBarIndex, static_cast<Adesk::Int16>(barIndex));
    return filer->filerStatus();
}

Acad::ErrorStatus OmShRefLine::dxfInFields(AcDbDxfFiler* filer) {
    // The subclass marker is checked before anything is cleared, so a record that starts wrongly
    // leaves the line as it was.
    if (Acad::ErrorStatus es = readDescriptionSubclass(filer, L"OmShRefLine"); es != Acad::eOk)
        return es;
    assigned = false;
    offsetComputed = false;
    points.removeAll();
    Adesk::Int32 count = 0;
    Acad::ErrorStatus es = readExpectedGroup(filer, AcDb::kDxfSoftPointerId, &objectId);
    if (es == Acad::eOk)
        es = readExpectedGroup(filer, kDxfCount, &count);
    // A missing point group ends the loop; the points read so far stay, while the bar index keeps
    // its old value.
    for (Adesk::Int32 i = 0; es == Acad::eOk && i < count; ++i) {
        AcGePoint3d point;
        es = readExpectedGroup(filer, AcDb::kDxfXCoord, &point);
        if (es == Acad::eOk)
            points.append(point);
    }
    Adesk::Int32 index = 0;
    if (es == Acad::eOk)
        es = readExpectedGroup(filer, kDxfBarIndex, &index);
    if (es == Acad::eOk)
        barIndex = index;
    return es;
}
