// The placement drag of a new cut view.
#include "cutview/MiradexJig.h"

#include "cutview/CutViewSettings.h"
#include "cutview/CutViewState.h"
#include "cutview/Miradex.h"
#include "formwork/OmRcFormworkCut.h"
#include "formwork/OmRcFormworkCut2d.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbText.h"
#include "host/ge/AcGeMatrix3d.h"

#include <cfloat>
#include <cmath>

double lastViewAngle = 0.0;
double lastTitleAngle = 0.0;
AcDbText* currentJigTitle = nullptr;

AcDbText* getJigTitleText() {
    return currentJigTitle;
}

namespace {

/// User input controls of the rotation drags: governed by ortho mode, Enter
/// accepted, 3D points accepted.
constexpr int kRotationControls = 131;

} // namespace

MiradexJig::MiradexJig(Miradex* placedView, double angle) : view(placedView), startAngle(angle) {
    currentJigTitle = nullptr;
    if (view == nullptr)
        return;
    if (currentCutViewSettings != nullptr)
        view->scale = currentCutViewSettings->scale;
    anchorOffset = view->placeView(AcGePoint3d::kOrigin, sampleAngle + startAngle, false);
    AcDbObjectPointer<OmRcFormworkCut> cut;
    if (view->openReferenceCut(cut) != Acad::eOk)
        return;
    cut->getCoordSystem(&cutOrigin, &cutXAxis, &cutYAxis, &cutZAxis);
    flipped = cutZAxis.isCodirectionalTo(view->viewDirection);
}

MiradexJig::~MiradexJig() {
    currentJigTitle = nullptr;
    if (title != nullptr && title->objectId().isNull())
        delete title;
}

void MiradexJig::deleteView() {
    if (view != nullptr && view->objectId().isNull())
        delete view;
    view = nullptr;
}

AcEdJig::DragStatus MiradexJig::sampleAngleWith(double& angle, double enterAngle) {
    setUserInputControls(UserInputControls(kRotationControls));
    const DragStatus status = acquireAngle(angle, samplePoint);
    if (status == kNull) {
        angle = enterAngle;
        return kNormal;
    }
    return status;
}

AcEdJig::DragStatus MiradexJig::sampler() {
    switch (mode) {
    case 0: {
        AcGePoint3d point = samplePoint;
        const DragStatus status = acquirePoint(point);
        if (status != kNormal)
            return status;
        if (point == samplePoint)
            return kNoChange;
        samplePoint = point;
        return kNormal;
    }
    case 1: {
        double angle = sampleAngle;
        const DragStatus status = sampleAngleWith(angle, lastViewAngle);
        if (status != kNormal)
            return status;
        const bool unchanged = std::fabs(angle - sampleAngle) < DBL_MIN;
        sampleAngle = angle;
        return unchanged ? kNoChange : kNormal;
    }
    case 2: {
        const DragStatus status = acquirePoint(samplePoint);
        if (status != kNormal)
            return status;
        return title != nullptr && samplePoint == title->position() ? kNoChange : kNormal;
    }
    case 3: {
        const DragStatus status = sampleAngleWith(sampleAngle, lastTitleAngle);
        if (status != kNormal)
            return status;
        return title != nullptr && std::fabs(sampleAngle + startAngle - title->rotation()) < DBL_MIN
                   ? kNoChange
                   : kNormal;
    }
    default:
        return kCancel;
    }
}

Adesk::Boolean MiradexJig::update() {
    if (mode == 2 && title != nullptr)
        title->setPosition(samplePoint);
    else if (mode == 3 && title != nullptr)
        title->setRotation(sampleAngle + startAngle);
    else if (mode == 0 || mode == 1)
        placeViewAndCuts();
    return Adesk::kTrue;
}

AcDbEntity* MiradexJig::entity() const {
    if (mode == 2 || mode == 3)
        return title;
    return view;
}

void MiradexJig::placeViewAndCuts() {
    if (view == nullptr)
        return;
    viewPosition = samplePoint;
    if (currentCutViewSettings != nullptr) {
        startAngle = currentCutViewSettings->rotation;
        view->anchorIndex = currentCutViewSettings->anchorPosition;
        view->scale = currentCutViewSettings->scale;
    }
    anchorOffset = view->placeView(samplePoint, sampleAngle + startAngle, flipped);
    AcGeMatrix3d placement;
    if (view->getPlacementMatrix(&placement) != Acad::eOk)
        return;
    for (OmRcFormworkCut2d* image : view->transientCuts2d) {
        AcDbObjectPointer<OmRcFormworkCut> source(image->sourceCut(), AcDb::kForRead);
        if (source.openStatus() != Acad::eOk)
            continue;
        AcGePoint3d point;
        AcGeVector3d x;
        AcGeVector3d y;
        AcGeVector3d z;
        source->getCoordSystem(&point, &x, &y, &z);
        AcGeMatrix3d system;
        system.setCoordSystem(point, x, y, z);
        const AcGeMatrix3d unscale = AcGeMatrix3d::scaling(image->scaleVector().length()).inverse();
        const AcGePoint3d placed = placement * point;
        const AcGeMatrix3d moved = AcGeMatrix3d::translation(AcGeVector3d(0.0, 0.0, -placed.z)) *
                                   placement * system * unscale;
        moved.getCoordSystem(point, x, y, z);
        image->setCoordSystem(point, x, y, z);
        image->clearPieces();
    }
}
