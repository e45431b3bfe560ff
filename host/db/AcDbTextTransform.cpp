// The text under a transform that keeps circles in its plane (moves, turns,
// uniform scales, mirrors); a transform that would shear or stretch the
// letters gives eNotApplicable and leaves the text as it was. The height
// scales with the plane. A mirror turns the normal round, so the text is
// mirrored with the drawing rather than kept readable.
#include "host/db/AcDbText.h"

#include "host/db/EditingGeometry.h"
#include "host/ge/AcGeMatrix3d.h"

Acad::ErrorStatus AcDbText::subTransformBy(const AcGeMatrix3d& xform) {
    const db::editing::PlaneImage image = db::editing::planeImage(xform, textNormal);
    if (!image.keepsCircles)
        return Acad::eNotApplicable;
    assertWriteEnabled();
    // The old axes are carried onto a turned copy of the new system's axes,
    // so the rotation turns by the angle of the X axis's image; a move keeps
    // it as it was.
    textRotation += db::editing::ecsAngleOf(image.xImage, image.normal);
    textNormal = image.normal;
    textHeight *= image.scale;
    textPosition.transformBy(xform);
    alignment.transformBy(xform);
    return Acad::eOk;
}
