// The circle under a transform that keeps circles in its plane (moves,
// turns, uniform scales, mirrors); any other gives eNotApplicable and leaves
// the circle as it was. A mirror turns the normal round.
#include "host/db/AcDbCircle.h"

#include "host/db/EditingGeometry.h"
#include "host/ge/AcGeCircArc3d.h"

Acad::ErrorStatus AcDbCircle::subTransformBy(const AcGeMatrix3d& xform) {
    if (!db::editing::planeImage(xform, circleNormal).keepsCircles)
        return Acad::eNotApplicable;
    assertWriteEnabled();
    AcGeCircArc3d circle = geometry();
    circle.transformBy(xform);
    circleCenter = circle.center();
    circleRadius = circle.radius();
    circleNormal = circle.normal();
    return Acad::eOk;
}
