// Editing a bar cut edits its bar: the cut offers its placement's grips and
// stretch points as the view shows them and hands their moves back to the
// placement in model space; moving the image alone moves the bar with it,
// moving it with its view only places it anew.
//
// A door up to cutview/ (LAYERS.md): a bar cut's grips are its placement's, as its view shows them.
#include "cuts/OmRcBarCut.h"

#include "bar/placement/OmRcBarReference.h"
#include "cuts/OmRcBarRowCut.h"
#include "cutview/Miradex.h"
#include "formwork/FormworkSelection.h"
#include "formwork/OmRcFormworkCut2d.h"

#include <cmath>

namespace {

/// The points seen along the view and carried into the drawing's plane.
void placeInDrawing(AcGePoint3dArray& points, const AcGeMatrix3d& viewPlacement) {
    for (AcGePoint3d& point : points) {
        point.transformBy(viewPlacement);
        point.z = 0.0;
    }
}

} // namespace

AcDbObjectIdArray& OmRcBarCut::stretchedPlacementIds() {
    static AcDbObjectIdArray ids(/*physicalLength=*/0, /*growLength=*/8);
    return ids;
}

Acad::ErrorStatus OmRcBarCut::subGetGripPoints(AcGePoint3dArray& gripPoints,
                                               AcDbIntArray& osnapModes,
                                               AcDbIntArray& geomIds) const {
    assertReadEnabled();
    OmRcBarReference* placement = nullptr;
    if (acdbOpenObject(placement, placementId, AcDb::kForRead) != Acad::eOk)
        return Acad::eOk;
    placement->setStoredViewDirection(viewDirection);
    placement->getGripPoints(gripPoints, osnapModes, geomIds);
    placement->setStoredViewDirection(AcGeVector3d::kIdentity);
    placeInDrawing(gripPoints, viewPlacement);
    placement->close();
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarCut::subGetStretchPoints(AcGePoint3dArray& stretchPoints) const {
    assertReadEnabled();
    OmRcBarReference* placement = nullptr;
    if (acdbOpenObject(placement, placementId, AcDb::kForRead) != Acad::eOk)
        return Acad::eOk;
    placement->setStoredViewDirection(viewDirection);
    placement->getStretchPoints(stretchPoints);
    placement->setStoredViewDirection(AcGeVector3d::kIdentity);
    placeInDrawing(stretchPoints, viewPlacement);
    placement->close();
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarCut::subMoveGripPointsAt(const AcDbIntArray& indices,
                                                  const AcGeVector3d& offset) {
    assertWriteEnabled();
    if (!objectId().isValid())
        return Acad::eOk;
    // The placement takes the first gripped point only.
    AcDbIntArray first;
    if (!indices.isEmpty())
        first.append(indices.first());
    movePlacementPoints(kGripEdit, first, offset);
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarCut::subMoveStretchPointsAt(const AcDbIntArray& indices,
                                                     const AcGeVector3d& offset) {
    stretchPlacementOnce(stretchedPlacementIds(), indices, offset);
    return Acad::eOk;
}

void OmRcBarCut::stretchPlacementOnce(AcDbObjectIdArray& stretched, const AcDbIntArray& indices,
                                      const AcGeVector3d& offset) {
    if (isWholeFormworkSelected())
        return;
    // The host stretches a copy outside the drawing while the user drags:
    // a stretch starts there, so each starts with no placement stretched.
    if (!objectId().isValid()) {
        stretched.setLogicalLength(0);
        return;
    }
    assertWriteEnabled();
    if (stretched.contains(placementId))
        return;
    stretched.append(placementId);
    movePlacementPoints(kStretchEdit, indices, offset);
}

namespace {

/// How many cuts are moving their placement by a grip or a stretch (nested
/// when the placement's change reaches another cut that does so).
int placementsMovedByCuts = 0;

} // namespace

bool OmRcBarCut::isMovingAnyPlacement() {
    return placementsMovedByCuts != 0;
}

void OmRcBarCut::movePlacementPoints(int mode, const AcDbIntArray& indices,
                                     const AcGeVector3d& offset, AcDb::OpenMode reopenMode) {
    const AcGeVector3d modelOffset = viewPlacement.inverse() * offset;
    OmRcBarReference* placement = nullptr;
    if (acdbOpenObject(placement, placementId, AcDb::kForWrite) != Acad::eOk)
        return;
    placement->setStoredViewDirection(viewDirection);
    // The placement's close tells its cuts, this one among them: the cut
    // steps aside meanwhile and its view reads `editMode` to know why.
    editMode = mode;
    ++placementsMovedByCuts;
    const AcDbObjectId id = objectId();
    close();
    if (mode == kGripEdit)
        placement->moveGripPointsAt(indices, modelOffset);
    else
        placement->moveStretchPointsAt(indices, modelOffset);
    placement->setStoredViewDirection(AcGeVector3d::kIdentity);
    placement->close();
    --placementsMovedByCuts;
    OmRcBarCut* self = nullptr;
    acdbOpenObject(self, id, reopenMode);
    editMode = 0;
}

Acad::ErrorStatus OmRcBarCut::subTransformBy(const AcGeMatrix3d& xform) {
    bool movedWithView = false;
    return transformByEx(xform, /*selfOnly=*/false, /*force=*/false, &movedWithView);
}

Acad::ErrorStatus OmRcBarCut::transformByEx(const AcGeMatrix3d& matrix, bool selfOnly, bool force,
                                            bool* movedWithView) {
    assertWriteEnabled();
    AcDbObjectIdArray selected;
    getSelectionIds(&selected, database());
    // The view moves its cuts itself.
    if (isRunningCommand(L"MOVE") && selected.contains(cutViewId) && !selfOnly)
        return Acad::eOk;
    AcDbObjectIdArray list;
    if (selfOnly)
        list.append(cutViewId);
    else
        getSelectionIds(&list, database());
    const double factor = matrix.scale();
    if (list.length() == 1 && std::abs(std::abs(factor) - 1.0) > 1e-8) {
        cloned = 0;
        insertClone = 0;
        return Acad::eNotApplicable;
    }
    drawSize *= factor;
    list.remove(objectId());

    *movedWithView = false;
    for (const AcDbObjectId id : list) {
        if (*movedWithView)
            break;
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
            continue;
        Miradex* view = Miradex::cast(entity);
        if (view != nullptr || OmRcFormworkCut2d::cast(entity) != nullptr) {
            *movedWithView = true;
            viewPlacement = matrix * viewPlacement;
            if (view != nullptr && view->upgradeOpen() == Acad::eOk) {
                view->computeLimits();
                view->transformBy(AcGeMatrix3d::kIdentity);
                view->downgradeOpen();
            }
        }
        entity->close();
    }

    if (insertClone) {
        // A copy made with its section takes the whole section along.
        placementMatrix = matrix * placementMatrix;
        viewPlacement = matrix * viewPlacement * matrix.inverse();
        cutPlane.transformBy(matrix);
        depthPlane.transformBy(matrix);
        viewDirection.transformBy(matrix);
    } else if (!*movedWithView) {
        movePlacementWithImage(matrix, force);
    }

    const bool toldOfMove = !list.contains(cutViewId) && !cloned;
    AcDbVoidPtrArray moved;
    moved.append(const_cast<AcGeMatrix3d*>(&matrix));
    if (toldOfMove) {
        if (annotationIds != nullptr && !annotationIds->isEmpty() && objectId().isValid())
            tellAnnotations(annotationIds, &moved, &list);
        tellAnnotations(rowDimensionIds, &moved, &list);
    }
    rebuildGeometry();
    if (toldOfMove) {
        if (annotationIds != nullptr && !annotationIds->isEmpty() && objectId().isValid())
            tellAnnotations(annotationIds, /*changes=*/nullptr, &list);
        tellAnnotations(rowDimensionIds, /*changes=*/nullptr, &list);
    }
    // A row cut keeps its clone marks for its own follow-up.
    if (OmRcBarRowCut::cast(this) == nullptr) {
        cloned = 0;
        insertClone = 0;
    }
    return Acad::eOk;
}

void OmRcBarCut::movePlacementWithImage(const AcGeMatrix3d& matrix, bool force) {
    // The model-space motion that moves the image by `matrix`.
    AcGeMatrix3d motion = viewPlacement.inverse() * matrix * viewPlacement;
    if (objectId().isValid() || force) {
        OmRcBarReference* placement = nullptr;
        if (acdbOpenObject(placement, placementId, AcDb::kForWrite) == Acad::eOk) {
            if (cloned) {
                AcGeMatrix3d barMatrix;
                placement->getBarPlacement(/*barIndex=*/0, &barMatrix);
                motion = barMatrix == clonePlacement ? matrix.inverse() * motion
                                                     : motion * matrix.inverse();
            }
            if (!isRunningCommand(L"OMRCCOPYALL"))
                placement->transformBy(motion);
            placement->close();
        }
    }
    placementMatrix = motion * placementMatrix;
}
