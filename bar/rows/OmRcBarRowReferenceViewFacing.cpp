// How the current view sees a row's bars: edge-on, face-on or obliquely.
#include "bar/rows/OmRcBarRowReference.h"

#include "host/ge/AcGeTol.h"

// Answers 1 when the view is perpendicular to zAxis, 2 when it is parallel to zAxis or to that
// axis turned for one of the bars, and -1 otherwise. The row-wide tests come first, so positions
// are computed only for oblique views.
int OmRcBarRowReference::getViewFacing(Adesk::Int32*) const {
    AcGeVector3d view;
    getViewDirection(&view);
    if (view.isPerpendicularTo(zAxis))
        return 1;
    AcGeTol loose;
    loose.setEqualVector(0.001);
    if (view.isParallelTo(zAxis, loose))
        return 2;
    AcGePoint3dArray positions;
    AcGeVector3dArray directions;
    if (getBarPositions(&positions, &directions, 0) != Acad::eOk)
        return -1;
    for (int i = 0; i < directions.length(); ++i) {
        const double angle = angleToPath(referenceDirection, directions[i], normal);
        if (view.isParallelTo(AcGeVector3d(zAxis).rotateBy(angle, normal)))
            return 2;
    }
    return -1;
}
