// The arc under a transform that keeps circles in its plane (moves, turns,
// uniform scales, mirrors); any other gives eNotApplicable and leaves the arc
// as it was. Both angles turn by the same amount, so a move keeps them as
// they were; a mirror turns the normal round, and the arc still runs
// counter-clockwise about it from its start to its end.
#include "host/db/AcDbArc.h"

#include "host/db/EditingGeometry.h"
#include "host/ge/AcGeCircArc3d.h"

Acad::ErrorStatus AcDbArc::subTransformBy(const AcGeMatrix3d& xform) {
    if (!db::editing::planeImage(xform, arcNormal).keepsCircles)
        return Acad::eNotApplicable;
    assertWriteEnabled();
    AcGeCircArc3d arc = geometry();
    arc.transformBy(xform);
    // The geometry's reference vector is the old X axis of the object
    // coordinate system; its image measured in the new system turns both angles.
    const double turn = db::editing::ecsAngleOf(arc.refVec(), arc.normal());
    arcCenter = arc.center();
    arcNormal = arc.normal();
    arcRadius = arc.radius();
    start += turn;
    end += turn;
    return Acad::eOk;
}
