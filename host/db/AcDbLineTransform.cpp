// The line under any transform: both points move; the normal (the
// extrusion direction) follows the matrix, and the thickness is measured
// along it afterwards.
#include "host/db/AcDbLine.h"

#include "host/db/EditingGeometry.h"
#include "host/ge/AcGeMatrix3d.h"

Acad::ErrorStatus AcDbLine::subTransformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    start.transformBy(xform);
    end.transformBy(xform);
    const AcGeVector3d normalImage = xform * lineNormal;
    // A transform that flattens the extrusion away leaves the old direction.
    if (normalImage.isZeroLength())
        return Acad::eOk;
    const AcGeVector3d newNormal = normalImage.normal();
    lineThickness = db::editing::transformedThickness(lineThickness, xform, lineNormal, newNormal);
    lineNormal = newNormal;
    return Acad::eOk;
}
