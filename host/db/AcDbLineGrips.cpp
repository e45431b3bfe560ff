// The line's grips (start, end), extents and object snaps (end points and
// the middle). Stretching goes through the host's default: both points
// selected move the line, one moves that end.
#include "host/db/AcDbLine.h"

#include "host/db/AcDbExtents.h"
#include "host/db/EditingGeometry.h"

namespace {

// Offers the two ends as grips, moves them by an offset, and gives the extents and the end and
// middle snaps. The grip numbers are the positions in which subGetGripPoints appends the points,
// so the constants and the append order must change together.
constexpr int kStartGrip = 0;
constexpr int kEndGrip = 1;
constexpr int kGripCount = 2;

} // namespace

Acad::ErrorStatus AcDbLine::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&,
                                             AcDbIntArray&) const {
    gripPoints.append(start);
    gripPoints.append(end);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::subMoveGripPointsAt(const AcDbIntArray& indices,
                                                const AcGeVector3d& offset) {
    // A status given here ends the call before the write assertion and before either point
    // changes.
    if (const auto early = db::editing::answerBeforeMoving(indices, kGripCount))
        return *early;
    assertWriteEnabled();
    // The two tests are independent, so selecting both grips shifts the whole line and keeps its
    // length.
    if (db::editing::isSelected(indices, kStartGrip))
        start += offset;
    if (db::editing::isSelected(indices, kEndGrip))
        end += offset;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::subGetGeomExtents(AcDbExtents& extents) const {
    // A straight segment lies inside the box of its ends, so two points are enough.
    extents.addPoint(start);
    extents.addPoint(end);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr,
                                              const AcGePoint3d&, const AcGePoint3d&,
                                              const AcGeMatrix3d&, AcGePoint3dArray& snapPoints,
                                              AcDbIntArray&) const {
    switch (osnapMode) {
    case AcDb::kOsModeEnd:
        snapPoints.append(start);
        snapPoints.append(end);
        break;
    case AcDb::kOsModeMid:
        // Ends (2, 0, 0) and (10, 4, 0) give (6, 2, 0).
        snapPoints.append(start + (end - start) / 2.0);
        break;
    // Other snap modes add no points and still answer eOk.
    default:
        break;
    }
    return Acad::eOk;
}
