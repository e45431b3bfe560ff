// The cut view edited: moving, turning and scaling it with everything it
// shows, erasing it with its texts and marks, copying it with its bar cuts
// and 2D cuts, and the matrix from the model into the drawn view.
#include "core/DatabaseUtilities.h"
#include "core/LayerLocking.h"
#include "core/OmVxEntity.h"
#include "cuts/OmRcBarCut.h"
#include "cutview/CutViewState.h"
#include "cutview/Miradex.h"
#include "cutview/MiradexMark.h"
#include "description/OmShBarRowDimension.h"
#include "formwork/FormworkSelection.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"
#include "formwork/OmRcFormworkCut2d.h"

#include "host/db/AcDbIdMapping.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ed/SelectionSets.h"

#include <utility>

namespace {

/// Opens `id` for write and transforms it by `matrix`, unless `skipped`
/// lists it; an object that does not open is passed over.
void transformEntity(AcDbObjectId id, const AcGeMatrix3d& matrix,
                     const AcDbObjectIdArray& skipped) {
    // Null ids are expected here: the callers pass the title, scale and element text ids without
    // checking that each one is set.
    if (id.isNull() || skipped.contains(id))
        return;
    AcDbEntityPointer entity(id, AcDb::kForWrite);
    if (entity.openStatus() == Acad::eOk)
        entity->transformBy(matrix);
}

/// Tells the OmVx entity of `id`, opened for write, that `source` changed.
void tellModified(AcDbObjectId id, const AcDbObject* source, AcDbVoidPtrArray* changes) {
    AcDbObjectPointer<OmVxEntity> told(id, AcDb::kForWrite);
    if (told.openStatus() == Acad::eOk)
        told->relatedObjectModified(source, changes);
}

/// Tells the OmVx entity of `id`, opened for write (also when erased), that
/// `source` was erased or unerased.
void tellErased(AcDbObjectId id, const AcDbObject* source, bool erasing) {
    // Erased objects must open too, since an unerase of the view comes through here and has to
    // reach links that are erased themselves.
    AcDbObjectPointer<OmVxEntity> told(id, AcDb::kForWrite, /*openErased=*/true);
    if (told.openStatus() == Acad::eOk)
        told->relatedObjectErased(source, erasing);
}

// Whether no object that opens is something other than a cut view. Ids that fail to open do not
// count against it, so an empty list gives true as well.
bool holdsCutViewsOnly(const AcDbObjectIdArray& ids) {
    for (const AcDbObjectId id : ids) {
        AcDbObjectPointer<AcDbObject> object(id, AcDb::kForRead);
        if (object.openStatus() == Acad::eOk && Miradex::cast(object.object()) == nullptr)
            return false;
    }
    return true;
}

/// The copy `idMap` holds of `id`; null when it holds none.
AcDbObjectId cloneOf(const AcDbIdMapping& idMap, AcDbObjectId id) {
    // The pair is only a search key. compute fills in its value when the map knows the original,
    // and returns false otherwise.
    AcDbIdPair pair(id, AcDbObjectId::kNull, /*isCloned=*/false);
    return idMap.compute(pair) ? pair.value() : AcDbObjectId::kNull;
}

/// Deep-clones the object of `id` (opened for read) into `owner`; the id of
/// its copy in `idMap`, null when there is none.
AcDbObjectId cloneLinked(AcDbObjectId id, AcDbObject* owner, AcDbIdMapping& idMap,
                         Adesk::Boolean isPrimary) {
    {
        AcDbObjectPointer<AcDbObject> linked(id, AcDb::kForRead);
        if (linked.openStatus() != Acad::eOk)
            return AcDbObjectId::kNull;
        // The copy stays null when the object was already cloned in this operation, for example
        // through another link. The result is therefore read from the map below and not from this
        // pointer.
        AcDbObject* copy = nullptr;
        linked->deepClone(owner, copy, idMap, isPrimary);
        if (copy != nullptr)
            copy->close();
    }
    return cloneOf(idMap, id);
}

/// Whether the bar cuts' annotations follow a transform of the view: when
/// the view is not selected or the selection holds cut views only; never
/// under a command that copies, always under MOVE.
bool carriesAnnotations(const AcDbObjectIdArray& selection, AcDbObjectId viewId) {
    // Example: with the view and one of its annotations selected, ROTATE gives false, as the
    // selection holds more than cut views, while MOVE still gives true further down. A view
    // outside the selection gives true without looking at the other objects.
    const bool carry = !selection.contains(viewId) || holdsCutViewsOnly(selection);
    if (isRunningCommand(L"COPY") || isRunningCommand(L"MIRROR") || isRunningCommand(L"ARRAY") ||
        isRunningCommand(L"OMRCCOPYALL"))
        return false;
    if (isRunningCommand(L"MOVE"))
        return true;
    return carry;
}

} // namespace

// Transforms the frame first, then the bar cuts and their annotations, then the 2D cuts, texts and
// marks, and last tells the dependent annotations, which thus see everything in its new place.
// Whatever the selection holds is mostly left to the running command, so that it is not
// transformed twice. With thisViewOnly the selection is taken to be this view alone, so parts the
// user selected are transformed here too.
Acad::ErrorStatus Miradex::transformPlacement(const AcGeMatrix3d& matrix, bool thisViewOnly,
                                              bool keepOrigin) {
    assertWriteEnabled();
    AcDbObjectIdArray selection;
    if (thisViewOnly)
        selection.append(objectId());
    else
        acedGetCurrentSelectionSet(selection);
    transformFrame(matrix, keepOrigin);

    // A view that is not yet in the database has no id, and then only its own frame is
    // transformed.
    const bool inDatabase = !objectId().isNull();
    // The flag set by subDeepClone serves for one transform only: the first one clears it, and
    // later transforms carry the parts along again.
    if (clonePending) {
        // A fresh copy: the host copies and moves what it shows itself.
        clonePending = false;
    } else if (inDatabase) {
        transformBarCuts(matrix, selection);
        transformShownParts(matrix, selection);
    }
    const bool carry = carriesAnnotations(selection, objectId());
    if (inDatabase && !barCutIds.isEmpty())
        tellAnnotationsOfMove(matrix, selection, carry);
    return Acad::eOk;
}

// Transforms the view's own geometry and leaves linked objects alone. The axes are not normalized,
// so scaling by 2 doubles their length; the same matrix turns a scale of 0.02 into 0.04. A pure
// move or rotation has a matrix scale of 1 and leaves the scale as it is.
void Miradex::transformFrame(const AcGeMatrix3d& matrix, bool keepOrigin) {
    // Cleared first, so that afterwards it speaks of this transform alone. It becomes true only
    // when limits were really transformed and the view is in the database.
    cutViewLimitsTransformed = false;
    if (!keepOrigin)
        origin.transformBy(matrix);
    xAxis.transformBy(matrix);
    yAxis.transformBy(matrix);
    zAxis.transformBy(matrix);
    scale *= matrix.scale();
    if (limits != nullptr && !limits->isEmpty()) {
        for (AcGePoint3d& corner : *limits)
            corner.transformBy(matrix);
        if (!objectId().isNull())
            cutViewLimitsTransformed = true;
    }
}

void Miradex::transformBarCuts(const AcGeMatrix3d& matrix, const AcDbObjectIdArray& selection) {
    if (barCutIds.isEmpty())
        return;
    // The list lives only for this run. An annotation linked to two bar cuts would otherwise be
    // transformed twice: a move by 100 would shift it by 200.
    transformedAnnotationIds = std::make_unique<AcDbObjectIdArray>();
    const bool underMove = isRunningCommand(L"MOVE");
    for (const AcDbObjectId id : barCutIds) {
        AcDbObjectPointer<OmRcBarCut> barCut(id, AcDb::kForWrite);
        if (barCut.openStatus() != Acad::eOk)
            continue;
        const AcDbObjectIdArray* annotations = barCut->annotationIds;
        for (int i = 0; annotations != nullptr && i < annotations->length(); ++i) {
            const AcDbObjectId annotation = annotations->at(i);
            if (transformedAnnotationIds->contains(annotation) || selection.contains(annotation))
                continue;
            // The empty list is enough, because selected annotations were already passed over
            // above.
            transformEntity(annotation, matrix, AcDbObjectIdArray());
            transformedAnnotationIds->append(annotation);
        }
        // Outside MOVE, a selected bar cut is left to the command that transforms the selection.
        // Under MOVE it is transformed from here even when selected.
        if (underMove || !selection.contains(id)) {
            // The bar cut may open its view while it follows it.
            downgradeOpen();
            bool movedWithView = false;
            barCut->transformByEx(matrix, /*selfOnly=*/true, /*force=*/false, &movedWithView);
            // Write access is taken back on each round, since the caller goes on to change members
            // of the view once the loop is done.
            upgradeOpen();
        }
    }
    transformedAnnotationIds.reset();
}

void Miradex::transformShownParts(const AcGeMatrix3d& matrix, const AcDbObjectIdArray& selection) {
    // Guards against an id listed twice in cut2dIds, which would otherwise be transformed twice.
    AcDbObjectIdArray done;
    for (const AcDbObjectId id : cut2dIds) {
        if (done.contains(id))
            continue;
        transformEntity(id, matrix, selection);
        done.append(id);
    }
    if (!titleTextId.isNull()) {
        AcDbObjectId elementTextId;
        // Called without a text buffer, as only the id of the element text is wanted.
        getElementText(/*prefix=*/nullptr, /*length=*/0, &elementTextId);
        for (const AcDbObjectId id : {titleTextId, scaleTextId, elementTextId})
            transformEntity(id, matrix, selection);
    }
    // These are the marks drawn in this view, which createSectionMark adds to their source view.
    // The view's own mark, sectionMarkId, is not transformed here.
    for (const AcDbObjectId id : shownMarkIds) {
        if (selection.contains(id))
            continue;
        AcDbObjectPointer<MiradexMark> mark(id, AcDb::kForWrite);
        if (mark.openStatus() == Acad::eOk)
            mark->transformGeometry(matrix, /*pushToView=*/false);
    }
}

// Without carry, annotations are not told at all, and a row dimension is told only when its group
// contains a selected object.
void Miradex::tellAnnotationsOfMove(const AcGeMatrix3d& matrix, const AcDbObjectIdArray& selection,
                                    bool carry) {
    anchorOffset.transformBy(matrix);
    // The change list holds plain non-const pointers, so it gets a local copy of the matrix. The
    // pointer is valid only until this method returns.
    AcGeMatrix3d moved = matrix;
    AcDbVoidPtrArray changes;
    changes.append(&moved);
    // Several bar cuts may share a row dimension. When carried, it is told once, by the first bar
    // cut that lists it.
    AcDbObjectIdArray toldRowDimensions;
    for (const AcDbObjectId id : barCutIds) {
        AcDbObjectPointer<OmRcBarCut> barCut(id, AcDb::kForWrite);
        if (barCut.openStatus() != Acad::eOk)
            continue;
        const AcDbObjectIdArray* annotations = barCut->annotationIds;
        for (int i = 0; carry && annotations != nullptr && i < annotations->length(); ++i)
            tellModified(annotations->at(i), barCut.object(), &changes);
        const AcDbObjectIdArray* rowDimensions = barCut->rowDimensionIds;
        for (int i = 0; rowDimensions != nullptr && i < rowDimensions->length(); ++i) {
            const AcDbObjectId rowDimensionId = rowDimensions->at(i);
            if (carry) {
                if (toldRowDimensions.contains(rowDimensionId))
                    continue;
                tellModified(rowDimensionId, barCut.object(), &changes);
                toldRowDimensions.append(rowDimensionId);
                continue;
            }
            AcDbObjectPointer<OmShBarRowDimension> rowDimension(rowDimensionId, AcDb::kForWrite);
            if (rowDimension.openStatus() != Acad::eOk)
                continue;
            // The row dimension's second id list decides: one selected member is enough for it to
            // be told of the transform.
            AcDbObjectIdArray grouped;
            rowDimension->getSecondIdList(&grouped);
            const bool touched = std::any_of(grouped.begin(), grouped.end(),
                                             [&](auto gid) { return selection.contains(gid); });
            if (touched)
                rowDimension->relatedObjectModified(barCut.object(), &changes);
        }
    }
}

Acad::ErrorStatus Miradex::subTransformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    // The cut plane, depth plane and view direction normally stay put when the drawn view is
    // moved. When the flag asks for it they follow once, with the full matrix, before its z part
    // is dropped below.
    if (transformPlanesOnce) {
        cutPlane.transformBy(xform);
        depthPlane.transformBy(xform);
        viewDirection.transformBy(xform);
    }
    transformPlanesOnce = false;
    // Drops the shift along z, so the drawn view keeps its elevation: a move by (100, 50, 30)
    // becomes (100, 50, 0).
    AcGeMatrix3d flat = xform;
    flat(2, 3) = 0.0;
    return transformPlacement(flat, /*thisViewOnly=*/false, /*keepOrigin=*/false);
}

// Serves erase and unerase alike, passing the flag on to the linked objects. The view's own state
// changes first; if that fails, or an undo is running, the linked objects are not touched.
Acad::ErrorStatus Miradex::subErase(Adesk::Boolean erasing) {
    const Acad::ErrorStatus status = AcDbEntity::subErase(erasing);
    if (status != Acad::eOk || undoCommandRunning)
        return status;
    // Linked objects on locked layers would not open for write. The layers unlocked here are
    // locked again at the end, so a return added in between must relock them too.
    AcDbObjectIdArray unlocked;
    unlockLayers(AcDbObjectId::kNull, &unlocked);

    if (erasing && !titleTextId.isNull() && !isRunningCommand(L"OMRCDRAWINGEXPLODE")) {
        AcDbObjectId elementTextId;
        getElementText(/*prefix=*/nullptr, /*length=*/0, &elementTextId);
        for (const AcDbObjectId id : {titleTextId, scaleTextId, elementTextId}) {
            AcDbObjectPointer<AcDbObject> text(id, AcDb::kForWrite);
            if (text.openStatus() == Acad::eOk)
                text->erase();
        }
    }
    for (const AcDbObjectIdArray* told :
         {&static_cast<const AcDbObjectIdArray&>(barCutIds), &std::as_const(cut2dIds)})
        for (const AcDbObjectId id : *told)
            tellErased(id, this, erasing);

    // With erasing false this unerases the mark, which works only if the mark was allowed to open
    // while erased.
    const auto eraseMark = [erasing](AcDbObjectId id, bool openErased) {
        AcDbObjectPointer<MiradexMark> mark(id, AcDb::kForWrite, openErased);
        if (mark.openStatus() != Acad::eOk)
            return;
        mark->beginOwnerErase();
        mark->erase(erasing);
        mark->endOwnerErase();
    };
    for (const AcDbObjectId id : shownMarkIds)
        eraseMark(id, true);
    eraseMark(sectionMarkId, false);
    // A copy of a mark links this view too, though the view names only its
    // own: each mark left linking the erased view goes with it, as a drawing
    // opened without the view takes it.
    if (erasing && database() != nullptr)
        for (const AcDbObjectId id : modelSpaceEntitiesOfClass(database(), MiradexMark::desc())) {
            AcDbObjectPointer<MiradexMark> mark(id, AcDb::kForRead);
            const bool links = mark.openStatus() == Acad::eOk &&
                               (mark->cutViewId == objectId() || mark->sourceViewId == objectId());
            // The mark must be closed before eraseMark opens it for write, which would fail while
            // it is still open for read.
            mark.close();
            if (links)
                eraseMark(id, false);
        }

    tellErased(formworkId, this, erasing);
    {
        // The owned cut is the section the view made for itself. A view made from chosen formwork
        // cuts has a null id here, so those cuts outlive it.
        AcDbObjectPointer<AcDbObject> owned(ownedCutId, AcDb::kForWrite, /*openErased=*/true);
        if (owned.openStatus() == Acad::eOk)
            owned->erase(erasing);
    }
    relockLayers(&unlocked);
    return status;
}

// Prefers the first 2D cut and its source cut, in which case formworkCutId is not used; the given
// cut and the view's own frame serve only when there is no such pair that opens. On false the
// matrix is left untouched, so callers must check the result before using it.
bool Miradex::getModelToViewMatrix(AcDbObjectId formworkCutId, AcGeMatrix3d* matrix,
                                   bool projectOrigin) {
    AcGePoint3d point;
    AcGeVector3d x;
    AcGeVector3d y;
    AcGeVector3d z;
    if (!cut2dIds.isEmpty()) {
        AcGePoint3d imageOrigin;
        AcGeVector3d imageX;
        AcGeVector3d imageY;
        AcGeVector3d imageZ;
        AcDbObjectId sourceId;
        bool opened = false;
        {
            AcDbObjectPointer<OmRcFormworkCut2d> image(cut2dIds.first(), AcDb::kForRead);
            if (image.openStatus() == Acad::eOk) {
                image->getCoordSystem(&imageOrigin, &imageX, &imageY, &imageZ);
                sourceId = image->sourceCut();
                AcDbObjectPointer<OmRcFormworkCut> source(sourceId, AcDb::kForRead);
                if (source.openStatus() == Acad::eOk) {
                    source->getCoordSystem(&point, &x, &y, &z);
                    opened = true;
                }
            }
        }
        // The source cut's system is laid onto the image's, then scaled about the image origin.
        // With unit axes, a scale of 0.02 and an image origin of (100, 50), a model point 1000
        // along the source's x lands 20 along the image's x, at (120, 50) if that axis is the
        // world's.
        if (opened) {
            // Shifts the source origin along the plane's normal only, so that it is the point in
            // the view's cut plane that lands on the image origin.
            if (projectOrigin)
                point = cutPlane.closestPointTo(point);
            *matrix =
                AcGeMatrix3d::scaling(scale, imageOrigin) *
                AcGeMatrix3d::alignCoordSys(point, x, y, z, imageOrigin, imageX, imageY, imageZ);
            return true;
        }
    }
    AcDbObjectPointer<OmRcFormworkCut> cut(formworkCutId, AcDb::kForRead);
    if (cut.openStatus() != Acad::eOk)
        return false;
    cut->getCoordSystem(&point, &x, &y, &z);
    *matrix = AcGeMatrix3d::alignCoordSys(point, x, y, z, origin, xAxis, yAxis, zAxis);
    return true;
}

Acad::ErrorStatus Miradex::subDeepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                        Adesk::Boolean isPrimary) const {
    assertReadEnabled();
    clone = nullptr;
    // Already copied in this operation: the clone stays null although the status is eOk, and
    // callers find the copy through the map.
    if (!cloneOf(idMap, objectId()).isNull())
        return Acad::eOk;
    // The host's copy, filled through the deep-clone filer; an owner that
    // cannot take a primary copy leaves no object behind.
    if (Acad::ErrorStatus es = AcDbEntity::subDeepClone(owner, clone, idMap, isPrimary);
        es != Acad::eOk || clone == nullptr)
        return es;
    auto* copy = Miradex::cast(clone);
    // Makes the copy's next transformPlacement leave the bar cuts and shown parts alone, as they
    // are copies that get transformed themselves.
    copy->clonePending = true;

    const bool copyAll = isRunningCommand(L"OMRCCOPYALL");
    if (!copyAll) {
        // Emptied before refilling, so that the copy lists only bar cuts that were really copied
        // and no originals. Under OMRCCOPYALL the list stays as the host's copy left it.
        copy->barCutIds.setLogicalLength(0);
        for (const AcDbObjectId id : barCutIds) {
            const AcDbObjectId barCutCopy = cloneLinked(id, owner, idMap, isPrimary);
            if (barCutCopy.isNull())
                continue;
            copy->barCutIds.append(barCutCopy);
            AcDbObjectPointer<OmRcBarCut> copied(barCutCopy, AcDb::kForWrite);
            if (copied.openStatus() == Acad::eOk)
                copied->setClonePending(1);
        }
    }
    // Unlike the bar cuts, the 2D cuts are cloned and relisted under OMRCCOPYALL as well.
    copy->cut2dIds.setLogicalLength(0);
    for (const AcDbObjectId id : cut2dIds) {
        const AcDbObjectId imageCopy = cloneLinked(id, owner, idMap, isPrimary);
        if (!imageCopy.isNull())
            copy->cut2dIds.append(imageCopy);
    }
    if (copyAll)
        return Acad::eOk;

    AcDbObjectIdArray selection;
    acedGetCurrentSelectionSet(selection);
    // When the formwork is not selected along with the view, the copy still belongs to the same
    // formwork, which has to list it as a further view.
    if (!selection.contains(formworkId)) {
        AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForWrite);
        if (formwork.openStatus() == Acad::eOk)
            formwork->appendCutView(copy->objectId());
    }
    return Acad::eOk;
}

// Reports success without a copy and without an entry in the map, so a view is not carried into
// another database by this route.
Acad::ErrorStatus Miradex::subWblockClone(AcRxObject*, AcDbObject*& clone, AcDbIdMapping&,
                                          Adesk::Boolean) const {
    clone = nullptr;
    return Acad::eOk;
}
