// How a formwork cut takes the host's edits and tells its formwork and its
// placements: grips and stretch in its plane, transforms, the snapshot of
// the old outline, the close and erase notices, copies, explode and
// visibility.
//
// A door up to bar/, cuts/ (LAYERS.md): a formwork cut's edits move its placements and tell their
// bar cuts.
#include "formwork/OmRcFormworkCut.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/placement/OmRcBarReference.h"
#include "core/DatabaseUtilities.h"
#include "cuts/OmRcBarCut.h"
#include "formwork/FormworkSelection.h"
#include "formwork/OmRcFormwork.h"

#include "host/db/AcDbExtents.h"
#include "host/db/AcDbIdMapping.h"
#include "host/db/AcDbLayerTableRecord.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ed/SelectionSets.h"
#include "host/ge/AcGePlane.h"

#include <set>

namespace {

/// True when the world boxes of the two entities meet, with `tolerance`
/// on every side.
bool extentsMeet(const AcDbEntity& a, const AcDbEntity& b, double tolerance) {
    AcDbExtents first;
    AcDbExtents second;
    if (a.getGeomExtents(first) != Acad::eOk || b.getGeomExtents(second) != Acad::eOk)
        return false;
    const auto apart = [tolerance](double lowA, double highA, double lowB, double highB) {
        return lowA > highB + tolerance || lowB > highA + tolerance;
    };
    const AcGePoint3d& a0 = first.minPoint();
    const AcGePoint3d& a1 = first.maxPoint();
    const AcGePoint3d& b0 = second.minPoint();
    const AcGePoint3d& b1 = second.maxPoint();
    return !apart(a0.x, a1.x, b0.x, b1.x) && !apart(a0.y, a1.y, b0.y, b1.y) &&
           !apart(a0.z, a1.z, b0.z, b1.z);
}

} // namespace

void OmRcFormworkCut::moveSectionsAcross(const AcGeMatrix3d& xform,
                                         const AcDbObjectIdArray& selected) const {
    if (objectId().isNull() || formwork.isNull() || freshCopy)
        return;
    AcDbObjectIdArray cuts;
    {
        AcDbObjectPointer<OmRcFormwork> element(formwork, AcDb::kForRead);
        if (element.openStatus() != Acad::eOk)
            return;
        element->getFormworkCuts(&cuts);
    }
    if (!cuts.contains(objectId()))
        return;
    constexpr double kTouching = 1e-6;
    for (const AcDbObjectId id : cuts) {
        if (id == objectId() || selected.contains(id))
            continue;
        AcDbObjectPointer<OmRcFormworkCut> section(id, AcDb::kForWrite);
        if (section.openStatus() != Acad::eOk || section->zAxis.isParallelTo(zAxis) ||
            !extentsMeet(*this, *section.object(), kTouching))
            continue;
        // Carried as the element carries its cuts: its placements follow
        // it whole, and it carries no cut of its own along.
        section->setMovedWithFormwork(true);
        section->transformBy(xform);
    }
}

void OmRcFormworkCut::dropSnapshot() {
    if (pieceSnapshot == nullptr)
        return;
    for (AcDbEntity* piece : *pieceSnapshot)
        delete piece;
    delete pieceSnapshot;
    pieceSnapshot = nullptr;
}

AcGeVector3d OmRcFormworkCut::inPlane(const AcGeVector3d& offset) const {
    const AcGeMatrix3d toWorld = AcGeMatrix3d::alignCoordSys(
        referencePoint, xAxis, yAxis, zAxis, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
        AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    AcGeVector3d local = toWorld * offset;
    local.z = 0.0;
    return toWorld.inverse() * local;
}

Acad::ErrorStatus OmRcFormworkCut::subMoveGripPointsAt(const AcDbIntArray& indices,
                                                       const AcGeVector3d& offset) {
    const AcGeVector3d projected = inPlane(offset);
    flags |= kPiecesGripped;
    return OmRcOwner::subMoveGripPointsAt(indices, projected);
}

Acad::ErrorStatus OmRcFormworkCut::subMoveStretchPointsAt(const AcDbIntArray& indices,
                                                          const AcGeVector3d& offset) {
    // The grip starts must describe stretch points, whatever was asked last.
    AcGePoint3dArray scratch;
    getStretchPoints(scratch);
    const AcGeVector3d projected = inPlane(offset);
    flags |= kPiecesStretched;
    return OmRcOwner::subMoveStretchPointsAt(indices, projected);
}

Acad::ErrorStatus OmRcFormworkCut::subTransformBy(const AcGeMatrix3d& xform) {
    if (!objectId().isNull()) {
        AcDbObjectIdArray selected;
        acedGetCurrentSelectionSet(selected);
        if (selected.contains(formwork))
            movedWithFormwork = 1;
    }
    const bool translated =
        xform(0, 0) == 1.0 && xform(1, 1) == 1.0 && xform(2, 2) == 1.0 && xform(3, 3) == 1.0;
    flags |= translated ? kTransformed : kOtherChange;
    // A copy being placed is moved by the command with every other copy of
    // its element, its sections among them: it carries none of them along.
    const bool placingCopy = freshCopy != 0;
    if (freshCopy) {
        // The copy is being placed: it keeps the placements of its own
        // formwork and registers them with their definitions again.
        freshCopy = 0;
        flags = 0;
        for (int i = 0; i < barReferences.length();) {
            const AcDbObjectId placementId = barReferences[i];
            AcDbObjectPointer<OmRcEntity> entity(placementId, AcDb::kForRead);
            if (entity.openStatus() != Acad::eOk) {
                ++i;
                continue;
            }
            AcDbObjectId placementFormwork;
            entity->getFormworkId(&placementFormwork);
            if (placementFormwork != formwork) {
                barReferences.removeAt(i);
                continue;
            }
            if (auto* placement = OmRcBarReference::cast(entity.object());
                placement != nullptr && placement->upgradeOpen() == Acad::eOk)
                placement->setDefinitionId(placement->getDefinitionId(), /*unused=*/0);
            ++i;
        }
    }
    assertWriteEnabled();
    // A section made across the cut lies across the element's body, which
    // the cut defines: it goes where the cut goes, so that the element's box
    // keeps no part of where the cut was.
    if (!movedWithFormwork && !placingCopy) {
        AcDbObjectIdArray selected;
        acedGetCurrentSelectionSet(selected);
        moveSectionsAcross(xform, selected);
    }
    if ((flags & kTransformed) != 0 && !movedWithFormwork) {
        // Only the part of the move within the cut's plane reaches the
        // placements.
        const AcGePoint3d moved = xform * referencePoint;
        const AcGePlane plane(referencePoint, xAxis, yAxis);
        const AcGePoint3d projected = moved.project(plane, zAxis);
        transform = AcGeMatrix3d::translation(projected - referencePoint);
    } else {
        transform = xform;
    }
    referencePoint.transformBy(xform);
    xAxis = (xform * xAxis).normal();
    yAxis = (xform * yAxis).normal();
    zAxis = (xform * zAxis).normal();
    movedWithFormwork = 0;
    return OmRcOwner::subTransformBy(xform);
}

Acad::ErrorStatus OmRcFormworkCut::subOpen(AcDb::OpenMode mode) {
    const Acad::ErrorStatus es = OmRcOwner::subOpen(mode);
    if (mode == AcDb::kForWrite) {
        dropSnapshot();
        pieceSnapshot = new AcArray<AcDbEntity*>(/*physicalLength=*/0, /*growLength=*/8);
        clonePieces(pieceSnapshot);
    }
    return es;
}

Acad::ErrorStatus OmRcFormworkCut::subCancel() {
    const Acad::ErrorStatus es = OmRcOwner::subCancel();
    dropSnapshot();
    return es;
}

Acad::ErrorStatus OmRcFormworkCut::subClose() {
    const Acad::ErrorStatus es = OmRcOwner::subClose();
    if (isAcDbObjectIdsInFlux())
        return es;
    if (closing)
        return Acad::eOk;
    closing = 1;
    if (isModified()) {
        notifyOfEdit();
        flags = 0;
    }
    flushNotifications();
    dropSnapshot();
    closing = 0;
    return es;
}

void OmRcFormworkCut::notifyOfEdit() {
    if (!formwork.isNull() && !objectId().isNull() && isWriteEnabled()) {
        AcDbObject* object = nullptr;
        const Acad::ErrorStatus es = acdbOpenObject(object, formwork, AcDb::kForWrite);
        // A formwork open for write elsewhere (83) is told through that open.
        if ((es == Acad::eOk || es == Acad::eWasOpenForWrite) && object != nullptr) {
            if (auto* owner = OmRcFormwork::cast(object))
                owner->relatedObjectModified(this, /*changes=*/nullptr);
            if (es == Acad::eOk)
                object->close();
        }
    }
    if (!hasBarReferenceList || isErased() || objectId().isNull() || freshCopy || flags == 0 ||
        flags == kPiecesStretched)
        return;
    const AcDbObjectIdArray told = placementsToTell();
    AcDbVoidPtrArray snapshot;
    if (pieceSnapshot != nullptr)
        for (AcDbEntity* piece : *pieceSnapshot)
            snapshot.append(piece);
    for (const AcDbObjectId placementId : told) {
        AcDbObjectPointer<OmVxEntity> placement(placementId, AcDb::kForWrite);
        if (placement.openStatus() == Acad::eOk)
            placement->relatedObjectModified(this, pieceSnapshot != nullptr ? &snapshot : nullptr);
    }
}

AcDbObjectIdArray OmRcFormworkCut::placementsToTell() const {
    std::set<AcDbObjectId> selected;
    if ((flags & (kTransformed | kPiecesStretched | kOtherChange)) != 0) {
        AcDbObjectIdArray current;
        acedGetCurrentSelectionSet(current);
        selected.insert(current.begin(), current.end());
        // A selected bar cut stands for its placement.
        for (const AcDbObjectId id : current) {
            AcDbObjectPointer<OmRcBarCut> barCut(id, AcDb::kForRead);
            if (barCut.openStatus() == Acad::eOk)
                selected.insert(barCut->getPlacementId());
        }
    }
    const bool underMove = isRunningCommand(L"MOVE");
    AcDbObjectIdArray told;
    std::set<AcDbObjectId> toldOnce;
    std::set<AcDbObjectId> definitionsSeen;
    // An entry that is no placement counts with the definition before it.
    AcDbObjectId definition;
    for (const AcDbObjectId placementId : barReferences) {
        {
            AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
            if (placement.openStatus() == Acad::eOk)
                definition = placement->getDefinitionId();
        }
        const bool free = !toldOnce.contains(placementId) && !selected.contains(placementId);
        if (free && (underMove || !definitionsSeen.contains(definition))) {
            told.append(placementId);
            toldOnce.insert(placementId);
        } else {
            definitionsSeen.insert(definition);
        }
    }
    return told;
}

bool OmRcFormworkCut::holdsPlacementOnLockedLayer() const {
    for (const AcDbObjectId placementId : barReferences) {
        AcDbObjectId layerId;
        {
            AcDbObjectPointer<AcDbEntity> placement(placementId, AcDb::kForRead);
            if (placement.openStatus() != Acad::eOk)
                continue;
            layerId = placement->layerId();
        }
        AcDbObjectPointer<AcDbLayerTableRecord> layer(layerId, AcDb::kForRead);
        if (layer.openStatus() == Acad::eOk && layer->isLocked())
            return true;
    }
    return false;
}

Acad::ErrorStatus OmRcFormworkCut::subErase(Adesk::Boolean erasing) {
    const bool tells = !objectId().isNull() && !isAcDbObjectIdsInFlux();
    const bool tellsPlacements = tells && hasBarReferenceList && hasName && !isTemporary();
    // Placements erase themselves when told: a locked one must refuse the
    // whole erase before any of them is gone.
    if (tellsPlacements && holdsPlacementOnLockedLayer())
        return Acad::eOnLockedLayer;
    const Acad::ErrorStatus es = OmRcOwner::subErase(erasing);
    if (!tells)
        return es;
    if (tellsPlacements) {
        // A placement that erases itself leaves the list while it is told.
        for (const AcDbObjectId placementId : AcDbObjectIdArray(barReferences)) {
            AcDbObjectPointer<OmVxEntity> placement(placementId, AcDb::kForWrite);
            if (placement.openStatus() == Acad::eOnLockedLayer)
                return Acad::eOnLockedLayer;
            if (placement.openStatus() == Acad::eOk)
                placement->relatedObjectErased(this, erasing);
        }
    }
    AcDbObjectPointer<OmRcFormwork> owner(formwork, AcDb::kForWrite);
    if (owner.openStatus() == Acad::eOk)
        owner->relatedObjectErased(this, erasing);
    return es;
}

void OmRcFormworkCut::relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) {
    if (source == nullptr)
        return;
    bool upgraded = false;
    AcDbObjectId relockedLayer;
    if (!isWriteEnabled()) {
        Acad::ErrorStatus es = upgradeOpen();
        if (es == Acad::eOnLockedLayer && unlockLayer(layerId())) {
            relockedLayer = layerId();
            es = upgradeOpen();
        }
        if (es != Acad::eOk) {
            if (!relockedLayer.isNull())
                lockLayer(relockedLayer);
            return;
        }
        upgraded = true;
    }
    assertWriteEnabled();
    if (hasBarReferenceList && OmRcBarReference::cast(source) != nullptr) {
        const AcDbObjectId placementId = source->objectId();
        if (erasing)
            barReferences.remove(placementId);
        else if (!barReferences.contains(placementId))
            barReferences.append(placementId);
    } else if (hasBarReferenceList && source->isKindOf(OmRcBarDefinition::desc())) {
        for (const AcDbObjectId placementId : AcDbObjectIdArray(barReferences)) {
            AcDbObjectPointer<OmVxEntity> placement(placementId, AcDb::kForRead);
            if (placement.openStatus() == Acad::eOk)
                placement->relatedObjectErased(source, erasing);
        }
    }
    if (upgraded)
        downgradeOpen();
    if (!relockedLayer.isNull())
        lockLayer(relockedLayer);
    OmRcOwner::relatedObjectErased(source, erasing);
}

Acad::ErrorStatus OmRcFormworkCut::subDeepClone(AcDbObject* owner, AcDbObject*& clone,
                                                AcDbIdMapping& idMap,
                                                Adesk::Boolean isPrimary) const {
    clone = nullptr;
    AcDbIdPair pair(objectId(), AcDbObjectId::kNull, /*isCloned=*/false);
    if (idMap.compute(pair) && !pair.value().isNull())
        return Acad::eOk;
    const AcDb::DeepCloneType context = idMap.deepCloneContext();
    const Acad::ErrorStatus es = OmRcOwner::subDeepClone(owner, clone, idMap, isPrimary);
    auto* copy = OmRcFormworkCut::cast(clone);
    if (copy != nullptr)
        copy->freshCopy = 1;
    AcDbObjectIdArray selected;
    getSelectionIds(&selected, database());
    if (es != Acad::eOk || copy == nullptr || context == AcDb::kDcExplode ||
        context == AcDb::kDcInsert || context == AcDb::kDcWblock)
        return es;
    AcDbIdPair formworkCopy(formwork, AcDbObjectId::kNull, /*isCloned=*/false);
    if (selected.contains(formwork) ||
        (idMap.compute(formworkCopy) && !formworkCopy.value().isNull())) {
        // Copied with its element, the cut carries copies of its bars: they
        // go where the cut goes, as primary as the cut, so that the command
        // places them with it, and the id translation points the copy's
        // list at them.
        for (const AcDbObjectId placementId : barReferences) {
            AcDbObjectPointer<AcDbEntity> placement(placementId, AcDb::kForRead);
            if (placement.openStatus() != Acad::eOk)
                continue;
            AcDbObject* placementClone = nullptr;
            placement->deepClone(owner, placementClone, idMap, isPrimary);
            if (placementClone != nullptr)
                placementClone->close();
        }
        return es;
    }
    {
        AcDbObjectPointer<OmRcFormwork> owningFormwork(formwork, AcDb::kForWrite);
        if (owningFormwork.openStatus() == Acad::eOk)
            owningFormwork->appendFormworkCut(copy, /*hidden=*/false);
    }
    for (int i = copy->barReferences.length() - 1; i >= 0; --i)
        if (!selected.contains(copy->barReferences[i]))
            copy->barReferences.removeAt(i);
    return es;
}

Acad::ErrorStatus OmRcFormworkCut::subExplode(AcDbVoidPtrArray& entitySet) const {
    assertReadEnabled();
    if (barReferenceCount() != 0)
        return Acad::eNotApplicable;
    return OmRcOwner::subExplode(entitySet);
}

Acad::ErrorStatus OmRcFormworkCut::setVisibility(AcDb::Visibility visible,
                                                 Adesk::Boolean doSubents) {
    if (doSubents && hasBarReferenceList) {
        AcDbObjectIdArray unlocked;
        for (const AcDbObjectId placementId : AcDbObjectIdArray(barReferences)) {
            AcDbObjectPointer<AcDbEntity> placement(placementId, AcDb::kForRead);
            if (placement.openStatus() != Acad::eOk)
                continue;
            Acad::ErrorStatus es = placement->upgradeOpen();
            if (es == Acad::eOnLockedLayer) {
                const AcDbObjectId layer = placement->layerId();
                if (unlockLayer(layer) && !unlocked.contains(layer))
                    unlocked.append(layer);
                es = placement->upgradeOpen();
            }
            if (placement->isWriteEnabled())
                placement->setVisibility(visible, Adesk::kFalse);
        }
        for (const AcDbObjectId layer : unlocked)
            lockLayer(layer);
    }
    return OmRcOwner::setVisibility(visible, doSubents);
}
