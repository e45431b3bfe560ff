// The bar cut following what it shows: a changed bar definition, a moved or
// reshaped placement, and the changes a command made that the cut view hands
// on at its end. A whole formwork moved or turned with its bars takes the
// section along and leaves the drawn image where it is.
//
// A door up to cutview/ (LAYERS.md): a bar cut follows the changes its view hands on at a command's
// end.
#include "cuts/OmRcBarCut.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/placement/OmRcBarReference.h"
#include "core/OmVxEntity.h"
#include "cutview/Miradex.h"
#include "cutview/ObjectOpenRegistry.h"
#include "cutview/UpdateBatch.h"
#include "formwork/FormworkSelection.h"
#include "formwork/OmRcFormworkCut.h"

void OmRcBarCut::relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) {
    assertWriteEnabled();
    if (source == nullptr) {
        rebuildGeometry();
        return;
    }
    if (OmRcBarDefinition::cast(source) != nullptr && changes != nullptr && !changes->isEmpty() &&
        changes->at(0) != nullptr) {
        auto* coordinateSource = static_cast<AcDbObject*>(changes->at(0));
        if (!formworkCutId.isValid())
            formworkCutId = coordinateSource->objectId();
        if (recomputeGeometry(/*barIndex=*/-1, coordinateSource) == Acad::eOk)
            updateDrawSize();
        return;
    }
    if (const OmRcBarReference* placement = OmRcBarReference::cast(source);
        placement != nullptr && source->objectId().isValid()) {
        followPlacement(placement, changes);
        return;
    }
    if (Miradex::cast(source) != nullptr && changes != nullptr && changes->length() >= 2) {
        followRecordedChange(*static_cast<const ReferenceChange*>(changes->at(0)),
                             static_cast<ObjectOpenRegistry*>(changes->at(1)));
    }
}

void OmRcBarCut::followPlacement(const OmRcBarReference* placement, AcDbVoidPtrArray* changes) {
    bool follow = false;
    if (!placement->isStretching() && isWholeFormworkSelected()) {
        // A copied or mirrored formwork gets cuts of its own; the existing
        // ones keep showing the original.
        if (isRunningCommand(L"COPY") || isRunningCommand(L"MIRROR"))
            return;
        follow = isRunningCommand(L"MOVE") || isRunningCommand(L"ROTATE");
    }
    AcDbEntity* view = nullptr;
    if (acdbOpenObject(view, cutViewId, AcDb::kForWrite) != Acad::eOk)
        return;
    AcDbObject* coordinateSource = nullptr;
    if (changes != nullptr && changes->length() == 2)
        coordinateSource = OmRcFormworkCut::cast(static_cast<AcDbObject*>(changes->at(0)));
    if (!follow && !formworkCutId.isValid() && coordinateSource != nullptr)
        formworkCutId = coordinateSource->objectId();
    takePlacement(placement, follow, coordinateSource);
    view->close();
    tellAnnotationsOfChange();
}

void OmRcBarCut::followRecordedChange(const ReferenceChange& change, ObjectOpenRegistry* registry) {
    OmRcBarReference* placement = nullptr;
    Adesk::Int32 state = 0;
    if (registry->getBarReference(placement, change.referenceId, AcDb::kForRead, state,
                                  /*openErased=*/false) == Acad::eOk) {
        bool follow = false;
        if (!placement->isStretching() && change.wholeFormworkSelected) {
            if (change.compareName(L"COPY") == 0 || change.compareName(L"MIRROR") == 0) {
                registry->ungetObject(change.referenceId, state);
                return;
            }
            follow = change.compareName(L"MOVE") == 0 || change.compareName(L"ROTATE") == 0;
        }
        if (!formworkCutId.isValid())
            formworkCutId = placement->getOwnerId();
        takePlacement(placement, follow, /*coordinateSource=*/nullptr);
        registry->ungetObject(change.referenceId, state);
    }
    tellAnnotationsOfChange();
}

void OmRcBarCut::takePlacement(const OmRcBarReference* placement, bool follow,
                               AcDbObject* coordinateSource) {
    definitionId = placement->getDefinitionId();
    AcGeMatrix3d barMatrix;
    placement->getBarPlacement(/*barIndex=*/0, &barMatrix);
    if (follow) {
        followWithSection(barMatrix);
        return;
    }
    setPlacementMatrix(barMatrix);
    if (recomputeGeometry(/*barIndex=*/-1, coordinateSource) == Acad::eOk)
        updateDrawSize();
}

void OmRcBarCut::tellAnnotationsOfChange() {
    // A clone's annotations still belong to the original until it is linked.
    if (cloned)
        return;
    tellAnnotations(annotationIds, /*changes=*/nullptr, /*skipped=*/nullptr);
    tellAnnotations(rowDimensionIds, /*changes=*/nullptr, /*skipped=*/nullptr);
}

void OmRcBarCut::followWithSection(const AcGeMatrix3d& barMatrix) {
    absorbBarMotion(barMatrix, placementMatrix);
    setPlacementMatrix(barMatrix);
}

void OmRcBarCut::absorbBarMotion(const AcGeMatrix3d& newMatrix, const AcGeMatrix3d& oldMatrix) {
    // The motion from the bar's new place back to its old one: the view
    // absorbs it, so the image stays, and the section's planes and direction
    // move with the bar.
    AcGePoint3d newOrigin;
    AcGePoint3d oldOrigin;
    AcGeVector3d newAxes[3];
    AcGeVector3d oldAxes[3];
    newMatrix.getCoordSystem(newOrigin, newAxes[0], newAxes[1], newAxes[2]);
    oldMatrix.getCoordSystem(oldOrigin, oldAxes[0], oldAxes[1], oldAxes[2]);
    AcGeMatrix3d back;
    back.setToAlignCoordSys(newOrigin, newAxes[0], newAxes[1], newAxes[2], oldOrigin, oldAxes[0],
                            oldAxes[1], oldAxes[2]);
    viewPlacement = viewPlacement * back;
    const AcGeMatrix3d forward = back.inverse();
    cutPlane.transformBy(forward);
    depthPlane.transformBy(forward);
    viewDirection.transformBy(forward);
}

void OmRcBarCut::tellAnnotations(const AcDbObjectIdArray* ids, AcDbVoidPtrArray* changes,
                                 const AcDbObjectIdArray* skipped) {
    if (ids == nullptr)
        return;
    // A description may change the list it is told from.
    const AcDbObjectIdArray listed = *ids;
    for (const AcDbObjectId id : listed) {
        if (skipped != nullptr && skipped->contains(id))
            continue;
        OmVxEntity* annotation = nullptr;
        if (acdbOpenObject(annotation, id, AcDb::kForWrite) != Acad::eOk)
            continue;
        annotation->relatedObjectModified(this, changes);
        annotation->close();
    }
}
