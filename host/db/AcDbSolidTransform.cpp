// The solid under a transform: the corners move with it, the normal becomes
// the normal of the carried plane and the thickness is measured along it. A
// transform that flattens the plane gives eNotApplicable and leaves the
// solid as it was.
#include "host/db/AcDbSolid.h"

#include "host/db/EditingGeometry.h"

Acad::ErrorStatus AcDbSolid::subTransformBy(const AcGeMatrix3d& xform) {
    const db::editing::PlaneImage image = db::editing::planeImage(xform, solidNormal);
    if (!image.keepsPlane)
        return Acad::eNotApplicable;
    assertWriteEnabled();
    for (AcGePoint3d& corner : corners)
        corner.transformBy(xform);
    solidThickness =
        db::editing::transformedThickness(solidThickness, xform, solidNormal, image.normal);
    solidNormal = image.normal;
    return Acad::eOk;
}
