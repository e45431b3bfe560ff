// The text's grip and extents. Its one grip is its position; dragging it
// moves the text (its alignment point with it). The extents are the box of
// the text by the stand-in's text metric (AcGiTextStyle), measured with the
// spaces at either end, from the position along the rotation: from the
// descent below the base line (when the text has descenders) to one height
// above it, slanted by the oblique angle, and turned back along the text or
// across it as its mirror flags draw it.
#include "host/db/AcDbText.h"

#include "host/db/AcDbExtents.h"
#include "host/db/EditingGeometry.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/gi/AcGiTextStyle.h"

#include <cmath>

namespace {

constexpr int kGripCount = 1;

} // namespace

Acad::ErrorStatus AcDbText::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&,
                                             AcDbIntArray&) const {
    gripPoints.append(textPosition);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbText::subMoveGripPointsAt(const AcDbIntArray& indices,
                                                const AcGeVector3d& offset) {
    if (const auto early = db::editing::answerBeforeMoving(indices, kGripCount))
        return *early;
    assertWriteEnabled();
    textPosition += offset;
    alignment += offset;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbText::subGetGeomExtents(AcDbExtents& extents) const {
    return getExtentsShowing(text.c_str(), extents);
}

Acad::ErrorStatus AcDbText::getExtentsShowing(const ACHAR* shown, AcDbExtents& extents) const {
    AcGiTextStyle metric;
    metric.setTextSize(textHeight);
    metric.setXScale(textWidthFactor);
    const AcGePoint2d size = metric.extents(shown, Adesk::kTrue, -1, Adesk::kFalse);
    if (!(size.x > 0.0 && size.y > 0.0))
        return Acad::eDegenerateGeometry;
    const AcGeMatrix3d toWorld = AcGeMatrix3d::planeToWorld(textNormal);
    // A mirrored text is drawn with its run and its rise turned back about
    // the position, so its box turns with them.
    const double backward = (generationFlags & kMirroredInX) != 0 ? -1.0 : 1.0;
    const double upsideDown = (generationFlags & kMirroredInY) != 0 ? -1.0 : 1.0;
    const AcGeVector3d run =
        toWorld * AcGeVector3d(std::cos(textRotation), std::sin(textRotation), 0.0);
    const AcGeVector3d along = run * backward;
    const AcGeVector3d up = textNormal.crossProduct(run) * upsideDown;
    const double bottom = textHeight - size.y;
    const double slant = std::tan(textOblique);
    for (const double y : {bottom, textHeight}) {
        for (const double x : {0.0, size.x})
            extents.addPoint(textPosition + along * (x + y * slant) + up * y);
    }
    return Acad::eOk;
}
