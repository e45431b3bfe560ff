// The UCS and the current view set to a formwork cut's system.
#include "formwork/FormworkViewing.h"

#include "core/DatabaseUtilities.h"

#include "host/db/AcDbViewportTableRecord.h"
#include "host/ed/ActiveViewport.h"
#include "host/ed/CurrentUcs.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePlane.h"

namespace {

/// The twist that turns the line where the world XY plane meets `plane` onto
/// `xAxis`, seen along `zAxis`; 0 when the planes do not meet.
double twistOf(const AcGePlane& plane, const AcGeVector3d& xAxis, const AcGeVector3d& zAxis) {
    // The origin and Z normal make this the world XY plane. The line it shares with the system's
    // plane is the direction from which the twist is measured.
    const AcGePlane worldXy(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis);
    AcGeLine3d meeting;
    if (!worldXy.intersectWith(plane, meeting))
        return 0.0;
    // The reference vector is the reversed Z axis, so the angle is counted the opposite way round
    // from one measured about zAxis itself. Dropping the minus would turn the view to the wrong
    // side.
    return meeting.direction().angleTo(xAxis, -zAxis);
}

} // namespace

Acad::ErrorStatus setUcsToSystem(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                 const AcGeVector3d& yAxis, const AcGeVector3d& zAxis) {
    // The matrix carries the world origin and axes onto the given ones, so UCS point (1, 0, 0)
    // lies at origin + xAxis in the world.
    const AcGeMatrix3d ucs = AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                                         AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
                                                         origin, xAxis, yAxis, zAxis);
    return acedSetCurrentUCS(ucs);
}

bool viewLooksAlong(const AcGeVector3d& direction) {
    // The record is a scratch copy that is never added to a database, so it is deleted here and
    // not closed.
    auto* record = new AcDbViewportTableRecord();
    bool along = false;
    // A failed copy leaves the answer false. The opposite direction is false too, since
    // codirectional vectors must point the same way.
    if (copyActiveViewport(record) == Acad::eOk)
        along = record->viewDirection().isCodirectionalTo(direction);
    delete record;
    return along;
}

void setViewToSystem(const AcDbExtents& extents, const AcGePoint3d& origin,
                     const AcGeVector3d& xAxis, const AcGeVector3d& yAxis,
                     const AcGeVector3d& zAxis, double width, double height) {
    const AcGePoint3d centre = extents.minPoint() + (extents.maxPoint() - extents.minPoint()) / 2.0;
    // This turns world points into the system's axes about the world origin, without a shift. With
    // X = (0, 1, 0), Y = (0, 0, 1) and Z = (1, 0, 0), a centre of (5, 2, 3) becomes (2, 3, 5), and
    // the view centre is (2, 3).
    const AcGeMatrix3d turn = AcGeMatrix3d::alignCoordSys(
        AcGePoint3d::kOrigin, xAxis, yAxis, zAxis, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
        AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    const AcGePoint3d turned = turn * centre;
    AcDbViewTableRecord view;
    view.setViewDirection(zAxis);
    view.setWidth(width);
    view.setHeight(height);
    view.setPerspectiveEnabled(false);
    // The target must stay at the world origin, because the centre point above was turned about
    // that point.
    view.setTarget(AcGePoint3d::kOrigin);
    view.setCenterPoint(AcGePoint2d(turned.x, turned.y));
    view.setViewTwist(twistOf(AcGePlane(origin, xAxis, yAxis), xAxis, zAxis));
    acedSetCurrentView(&view, /*viewport=*/nullptr);
}
