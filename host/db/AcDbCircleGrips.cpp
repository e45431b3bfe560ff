// The circle's grips (the centre, then the quadrant points at 0, 90, 180 and
// 270 degrees of its object coordinate system), extents and object snaps.
// The centre grip moves the circle; a quadrant grip sets the radius to the
// dragged point's distance from the centre within the circle's plane.
#include "host/db/AcDbCircle.h"

#include "host/db/AcDbExtents.h"
#include "host/db/CircularCurve.h"
#include "host/db/EditingGeometry.h"
#include "host/ge/AcGeCircArc3d.h"

#include <numbers>

namespace {

constexpr int kCenterGrip = 0;
constexpr int kQuadrants = 4;
constexpr int kGripCount = 1 + kQuadrants;

void appendQuadrants(const AcGeCircArc3d& circle, AcGePoint3dArray& points) {
    for (int quadrant = 0; quadrant < kQuadrants; ++quadrant)
        points.append(circle.evalPoint(quadrant * std::numbers::pi / 2.0));
}

} // namespace

Acad::ErrorStatus AcDbCircle::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&,
                                               AcDbIntArray&) const {
    gripPoints.append(circleCenter);
    appendQuadrants(geometry(), gripPoints);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::subMoveGripPointsAt(const AcDbIntArray& indices,
                                                  const AcGeVector3d& offset) {
    if (const auto early = db::editing::answerBeforeMoving(indices, kGripCount))
        return *early;
    if (db::editing::isSelected(indices, kCenterGrip)) {
        assertWriteEnabled();
        circleCenter += offset;
        return Acad::eOk;
    }
    // Several quadrant grips dragged together: the first one listed decides.
    AcGePoint3dArray grips;
    appendQuadrants(geometry(), grips);
    const AcGeVector3d fromCenter = grips[indices.first() - 1] + offset - circleCenter;
    const double newRadius =
        (fromCenter - circleNormal * fromCenter.dotProduct(circleNormal)).length();
    if (!db::circular::isValidRadius(newRadius))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    circleRadius = newRadius;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::subGetGeomExtents(AcDbExtents& extents) const {
    db::editing::addArcExtents(geometry(), extents);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr,
                                                const AcGePoint3d& pickPoint,
                                                const AcGePoint3d& lastPoint, const AcGeMatrix3d&,
                                                AcGePoint3dArray& snapPoints, AcDbIntArray&) const {
    const AcGeCircArc3d circle = geometry();
    switch (osnapMode) {
    case AcDb::kOsModeCen:
        snapPoints.append(circleCenter);
        break;
    case AcDb::kOsModeQuad:
        appendQuadrants(circle, snapPoints);
        break;
    case AcDb::kOsModePerp:
        // The foot of the last point: where the radius through it meets the
        // circle, on the near side.
        snapPoints.append(circle.closestPointTo(lastPoint));
        break;
    case AcDb::kOsModeNear:
        snapPoints.append(circle.closestPointTo(pickPoint));
        break;
    default:
        break;
    }
    return Acad::eOk;
}
