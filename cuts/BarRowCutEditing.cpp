// Editing a row cut edits its row: the row's grips and stretch points as the
// view shows them, handed back to the row in model space; one stretch per row
// and command however many of its cuts are selected.
//
// A door up to description/ (LAYERS.md): a row cut's edits move the row dimensions on it.
#include "cuts/OmRcBarRowCut.h"

#include "bar/placement/OmRcBarReference.h"
#include "description/OmShBarRowDimension.h"
#include "formwork/FormworkSelection.h"

#include "host/db/AcDbIdMapping.h"

// The list is a function-local static, so every row cut works on the same one, and the reference
// lets callers change it.
AcDbObjectIdArray& OmRcBarRowCut::stretchedRowIds() {
    static AcDbObjectIdArray ids(/*physicalLength=*/0, /*growLength=*/8);
    return ids;
}

Acad::ErrorStatus OmRcBarRowCut::subGetGripPoints(AcGePoint3dArray& gripPoints,
                                                  AcDbIntArray& osnapModes,
                                                  AcDbIntArray& geomIds) const {
    return OmRcBarCut::subGetGripPoints(gripPoints, osnapModes, geomIds);
}

Acad::ErrorStatus OmRcBarRowCut::subGetStretchPoints(AcGePoint3dArray& stretchPoints) const {
    return OmRcBarCut::subGetStretchPoints(stretchPoints);
}

Acad::ErrorStatus OmRcBarRowCut::subMoveGripPointsAt(const AcDbIntArray& indices,
                                                     const AcGeVector3d& offset) {
    // A cut outside the drawing, such as a drag copy, has no object id; it leaves the row alone
    // and still reports success.
    if (!objectId().isValid())
        return Acad::eOk;
    // The mode must be read before upgradeOpen, after which the cut would count as open for write
    // in either case. movePlacementPoints is handed the mode the caller had.
    const AcDb::OpenMode entryMode = isWriteEnabled() ? AcDb::kForWrite : AcDb::kForRead;
    if (entryMode == AcDb::kForRead && upgradeOpen() != Acad::eOk)
        return Acad::eOk;
    // Only the first grip index goes on to the row: indices 5 and 7 become just 5. An empty list
    // stays empty.
    AcDbIntArray first;
    if (!indices.isEmpty())
        first.append(indices.first());
    movePlacementPoints(kGripEdit, first, offset, entryMode);
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarRowCut::subMoveStretchPointsAt(const AcDbIntArray& indices,
                                                        const AcGeVector3d& offset) {
    stretchPlacementOnce(stretchedRowIds(), indices, offset);
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarRowCut::cloneLinks(AcDbObject* owner, AcDbIdMapping& idMap,
                                            Adesk::Boolean isPrimary) {
    OmRcBarCut::cloneLinks(owner, idMap, isPrimary);
    return Acad::eOk;
}

// The two results are independent. The return value tells whether some row dimension that could be
// opened has a non-null id in its second list, while `ids` receives the placements of the other
// cuts on those dimensions even when the answer is false. Callers have to test both.
bool OmRcBarRowCut::collectGroupedPlacements(AcDbObjectIdArray* ids) const {
    bool grouped = false;
    if (rowDimensionIds == nullptr)
        return false;
    for (const AcDbObjectId dimensionId : *rowDimensionIds) {
        OmShBarRowDimension* dimension = nullptr;
        if (acdbOpenObject(dimension, dimensionId, AcDb::kForRead) != Acad::eOk)
            continue;
        AcDbObjectIdArray secondList;
        dimension->getSecondIdList(&secondList);
        for (const AcDbObjectId id : secondList)
            grouped = grouped || !id.isNull();
        AcDbObjectIdArray cutIds;
        dimension->getBarCutIds(&cutIds);
        dimension->close();
        for (const AcDbObjectId cutId : cutIds) {
            OmRcBarCut* cut = nullptr;
            // This cut is left out because subTransformBy moves its own placement through
            // transformByEx. A cut that cannot be opened is passed over.
            if (cutId == objectId() || acdbOpenObject(cut, cutId, AcDb::kForRead) != Acad::eOk)
                continue;
            ids->append(cut->getPlacementId());
            cut->close();
        }
    }
    return grouped;
}

// A cut in the drawing passes the transform to its placement and, where needed, to its bar
// matrices; one without an object id only remembers it in dragMatrix for drawBars. The flags
// cloned, insertClone and clonePending decide which steps apply, so they are read before being
// reset.
Acad::ErrorStatus OmRcBarRowCut::subTransformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    AcDbObjectIdArray selected;
    getSelectionIds(&selected, database());
    // With its own id removed, the list holds only what else is selected. It answers whether the
    // view moves too and later serves as the list of annotations not to be told.
    selected.remove(objectId());
    if (clonePending == 0 && isCutViewIn(selected))
        clonePending = 1;
    const bool inDrawing = objectId().isValid();
    if (inDrawing) {
        AcDbObjectIdArray grouped;
        // While copying, the originals stay where they are, so the rows grouped with this one must
        // not be moved.
        const bool copying =
            isRunningCommand(L"COPY") || isRunningCommand(L"MIRROR") || isRunningCommand(L"ARRAY");
        if (collectGroupedPlacements(&grouped) && !grouped.isEmpty() && !copying) {
            for (const AcDbObjectId id : grouped) {
                OmRcBarReference* placement = nullptr;
                if (acdbOpenObject(placement, id, AcDb::kForWrite) != Acad::eOk)
                    continue;
                placement->transformBy(xform);
                placement->close();
            }
        }
        bool movedWithView = false;
        transformByEx(xform, /*selfOnly=*/false, /*force=*/true, &movedWithView);
        // drawBars applies dragMatrix to each bar it draws, so a matrix left over from dragging
        // would shift the image on top of the finished move.
        delete dragMatrix;
        dragMatrix = nullptr;
        // A copy made by an insert or explode takes the transform as it is. Otherwise the matrices
        // change only for a clone or for a cut that did not move with its view; a cut carried
        // along by its view keeps them.
        if (insertClone) {
            transformBarMatrices(xform);
        } else if (cloned || !movedWithView) {
            // A pending clone uses up its flag and skips the matrices this once. Otherwise the
            // move is converted, because the matrices are drawn through viewPlacement: V * (V^-1 *
            // T * V * M) equals T * V * M. If V turns by 90 degrees about Z, a drawing move of 5
            // along X becomes 5 along -Y for the bars.
            if (clonePending) {
                clonePending = 0;
            } else {
                // A move in the drawing carried into the model.
                transformBarMatrices(viewPlacement.inverse() * xform * viewPlacement);
            }
        }
    } else {
        // Without a shown bar there is no image to drag, so no matrix is stored.
        bool shown = false;
        for (int i = 0; i < barMatrices.length() && !shown; ++i)
            shown = isBarDrawn(i);
        if (shown) {
            // The new matrix replaces the former one and is not multiplied onto it. The cut owns
            // the pointer, so the old matrix is freed first, and barMatrices stay untouched during
            // the drag.
            delete dragMatrix;
            dragMatrix = new AcGeMatrix3d(xform);
        }
    }
    // When the view is selected too, or the cut is a fresh clone, nothing is told. Annotations
    // also need a cut in the drawing, whereas row dimensions are told for a drag copy as well.
    if (annotationIds != nullptr && !annotationIds->isEmpty() && !selected.contains(cutViewId) &&
        !cloned && inDrawing)
        tellAnnotations(annotationIds, /*changes=*/nullptr, &selected);
    if (!selected.contains(cutViewId) && !cloned)
        tellAnnotations(rowDimensionIds, /*changes=*/nullptr, &selected);
    // Both flags hold for the first transform after cloning only, and the conditions above still
    // need them.
    cloned = 0;
    insertClone = 0;
    return Acad::eOk;
}

// Multiplying from the left applies the matrix after each bar's own placement. Null entries stand
// for bars without an image and keep their slot, since isBarDrawn uses the same index for the
// visibility flags.
void OmRcBarRowCut::transformBarMatrices(const AcGeMatrix3d& matrix) {
    for (AcGeMatrix3d* bar : barMatrices) {
        if (bar != nullptr)
            bar->preMultBy(matrix);
    }
}

namespace {

/// Whether `idMap` already maps `id` to a copy.
bool isMapped(AcDbIdMapping& idMap, AcDbObjectId id) {
    // A pair that is found but has no target id does not count as mapped.
    AcDbIdPair pair(id, AcDbObjectId::kNull, /*isCloned=*/false);
    return idMap.compute(pair) && !pair.value().isNull();
}

} // namespace

Acad::ErrorStatus OmRcBarRowCut::subDeepClone(AcDbObject* owner, AcDbObject*& clone,
                                              AcDbIdMapping& idMap,
                                              Adesk::Boolean isPrimary) const {
    assertReadEnabled();
    clone = nullptr;
    // A cut already copied in this operation is not copied twice; the caller gets success with a
    // null clone.
    if (isMapped(idMap, objectId()))
        return Acad::eOk;
    // The host's copy: a new row cut put into the owner and filled through
    // the deep-clone filer. An owner that cannot take a primary copy leaves
    // no object behind.
    if (Acad::ErrorStatus es = AcDbEntity::subDeepClone(owner, clone, idMap, isPrimary);
        es != Acad::eOk)
        return es;
    auto* copy = OmRcBarRowCut::cast(clone);
    // The mark keeps relatedObjectModified from rebuilding the copy until its first subTransformBy
    // clears it.
    copy->cloned = 1;
    const AcDb::DeepCloneType context = idMap.deepCloneContext();
    if (context == AcDb::kDcExplode || context == AcDb::kDcInsert)
        copy->insertClone = 1;

    for (const AcDbObjectIdArray* ids : {rowDimensionIds, annotationIds}) {
        if (ids == nullptr)
            continue;
        // The loop runs over a copy of the list, so a change to the cut's own list during cloning
        // cannot disturb it.
        for (const AcDbObjectId id : AcDbObjectIdArray(*ids)) {
            // An annotation that was copied earlier in the same operation already has its clone.
            if (isMapped(idMap, id))
                continue;
            AcDbObject* annotation = nullptr;
            if (acdbOpenObject(annotation, id, AcDb::kForRead) != Acad::eOk)
                continue;
            AcDbObject* annotationClone = nullptr;
            annotation->deepClone(owner, annotationClone, idMap, Adesk::kTrue);
            // A copied row dimension counts the copy among its bar cuts.
            if (auto* dimension = OmShBarRowDimension::cast(annotationClone);
                dimension != nullptr && ids == rowDimensionIds) {
                AcDbObjectIdArray cutIds;
                dimension->getBarCutIds(&cutIds);
                // The copy's id takes the place of this cut's id in the cloned dimension, so the
                // order stays: A, this, B becomes A, copy, B. The original dimension is open for
                // read only and is not changed.
                if (int at = 0; cutIds.find(objectId(), at)) {
                    cutIds[at] = copy->objectId();
                    dimension->setBarCutIds(cutIds);
                }
            }
            // deepClone hands its clone back open, so it has to be closed here; it stays null when
            // no clone was made.
            if (annotationClone != nullptr)
                annotationClone->close();
            annotation->close();
        }
    }
    return Acad::eOk;
}
