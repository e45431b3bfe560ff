// The arc's grips (start, middle, end, centre), extents and object snaps.
// The centre grip moves the arc. Dragging any of the other three reshapes
// it into the arc through the three points as they are then; its normal
// stays on the side of the old one, so the arc keeps turning the same way
// (its start and end change places when the drag turns it over).
#include "host/db/AcDbArc.h"

#include "host/db/AcDbExtents.h"
#include "host/db/EditingGeometry.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/GeMath.h"

namespace {

constexpr int kCenterGrip = 3;
constexpr int kGripCount = 4;

/// Start, middle and end.
void appendArcPoints(const AcGeCircArc3d& arc, AcGePoint3dArray& points) {
    points.append(arc.startPoint());
    points.append(arc.evalPoint((arc.startAng() + arc.endAng()) / 2.0));
    points.append(arc.endPoint());
}

} // namespace

Acad::ErrorStatus AcDbArc::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&,
                                            AcDbIntArray&) const {
    appendArcPoints(geometry(), gripPoints);
    gripPoints.append(arcCenter);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::subMoveGripPointsAt(const AcDbIntArray& indices,
                                               const AcGeVector3d& offset) {
    if (const auto early = db::editing::answerBeforeMoving(indices, kGripCount))
        return *early;
    if (db::editing::isSelected(indices, kCenterGrip)) {
        assertWriteEnabled();
        arcCenter += offset;
        return Acad::eOk;
    }
    AcGePoint3dArray points;
    appendArcPoints(geometry(), points);
    for (const int index : indices)
        points[index] += offset;
    AcGeCircArc3d reshaped;
    if (!db::editing::arcThrough(points[0], points[1], points[2], arcNormal, &reshaped))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    const double refAngle = db::editing::ecsAngleOf(reshaped.refVec(), reshaped.normal());
    arcCenter = reshaped.center();
    arcNormal = reshaped.normal();
    arcRadius = reshaped.radius();
    start = ge::normalizedAngle(refAngle + reshaped.startAng());
    end = ge::normalizedAngle(refAngle + reshaped.endAng());
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::subGetGeomExtents(AcDbExtents& extents) const {
    db::editing::addArcExtents(geometry(), extents);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr,
                                             const AcGePoint3d&, const AcGePoint3d&,
                                             const AcGeMatrix3d&, AcGePoint3dArray& snapPoints,
                                             AcDbIntArray&) const {
    AcGePoint3dArray points;
    appendArcPoints(geometry(), points);
    switch (osnapMode) {
    case AcDb::kOsModeEnd:
        snapPoints.append(points[0]);
        snapPoints.append(points[2]);
        break;
    case AcDb::kOsModeMid:
        snapPoints.append(points[1]);
        break;
    case AcDb::kOsModeCen:
        snapPoints.append(arcCenter);
        break;
    default:
        break;
    }
    return Acad::eOk;
}
