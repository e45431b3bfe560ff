// The bar cut in its view: the display style the view hands it and the
// place and scale at which the view draws it.
//
// A door up to cutview/ (LAYERS.md): a bar cut takes its style and place from its view.
#include "cuts/OmRcBarCut.h"

#include "cutview/Miradex.h"

void OmRcBarCut::initDisplayStyle(int wide, int mode, int ends, int option, int dashed) {
    wideSegments = wide;
    styleMode = mode;
    styleEnds = ends;
    styleOption = option;
    styleDashed = dashed;
}

Acad::ErrorStatus OmRcBarCut::takeStyleFromView(Miradex* view) {
    if (view != nullptr) {
        view->getBarCutDisplay(&wideSegments, &styleMode, &styleEnds, &styleOption, &styleDashed);
        return Acad::eOk;
    }
    Miradex* ownView = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(ownView, cutViewId, AcDb::kForRead); es != Acad::eOk)
        return es;
    ownView->getBarCutDisplay(&wideSegments, &styleMode, &styleEnds, &styleOption, &styleDashed);
    return ownView->close();
}

void OmRcBarCut::placeInView(double scale, const AcGePoint3d& targetOrigin,
                             const AcGeVector3d& targetX, const AcGeVector3d& targetY,
                             const AcGeVector3d& targetZ, const AcGePoint3d& sourceOrigin,
                             const AcGeVector3d& sourceX, const AcGeVector3d& sourceY,
                             const AcGeVector3d& sourceZ) {
    recordGraphicsModified(Adesk::kTrue);
    // A cut whose geometry cannot be derived keeps its place as it was.
    if (recomputeGeometry(/*barIndex=*/-1, /*source=*/nullptr) != Acad::eOk)
        return;
    setViewScale(scale);
    alignInView(targetOrigin, targetX, targetY, targetZ, sourceOrigin, sourceX, sourceY, sourceZ);
    updateDrawSize();
}
