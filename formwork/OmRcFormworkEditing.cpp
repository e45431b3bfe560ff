// The formwork in the drawing editor: its box, drawing, snaps, refused grips
// and explode, and how moving, copying, closing, erasing and hiding carry
// its cuts along.
#include "formwork/OmRcFormwork.h"

#include "core/OmRcException.h"
#include "formwork/FormworkNames.h"
#include "formwork/FormworkSelection.h"
#include "formwork/OmRcFormworkCut.h"

#include "host/db/AcDbBlockTable.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDeepCloneFiler.h"
#include "host/db/AcDbExtents.h"
#include "host/db/AcDbIdMapping.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ge/AcGePlane.h"
#include "host/gi/AcGiWorldDraw.h"
#include "host/gi/AcGiWorldGeometry.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

/// The cut ids of a list that is not `skip`, as a copy: transforming or
/// erasing a cut may change the formwork's lists.
AcDbObjectIdArray idsNotIn(const AcDbObjectIdArray& ids, const AcDbObjectIdArray& skip) {
    AcDbObjectIdArray result;
    for (const AcDbObjectId id : ids) {
        if (!skip.contains(id))
            result.append(id);
    }
    return result;
}

// Cuts that cannot be opened for write are passed over and stay where they are.
void moveCuts(const AcDbObjectIdArray& ids, const AcGeMatrix3d& xform) {
    for (const AcDbObjectId id : ids) {
        AcDbObjectPointer<OmRcFormworkCut> cut(id, AcDb::kForWrite);
        if (cut.openStatus() != Acad::eOk)
            continue;
        // The mark is set before the transform, so that the cut already carries it while its own
        // transformBy runs.
        cut->setMovedWithFormwork(true);
        cut->transformBy(xform);
    }
}

/// True when a formwork of model space other than `self` carries `text`.
bool otherFormworkCarries(const std::wstring& text, AcDbObjectId self) {
    AcDbObjectIdArray ids;
    collectModelSpaceFormworks(&ids, /*names=*/nullptr);
    for (const AcDbObjectId id : ids) {
        // The formwork itself is passed over, since its own name would otherwise always count as
        // taken.
        if (id == self)
            continue;
        AcDbObjectPointer<OmRcFormwork> other(id, AcDb::kForRead);
        if (other.openStatus() == Acad::eOk && other->hasName() && other->getName() == text)
            return true;
    }
    return false;
}

} // namespace

// The box.

void OmRcFormwork::computeBox() const {
    // A formwork whose cuts give no box has none: its corners lie at the
    // origin, where a drawing read from DXF, which does not hold them, has
    // them too, rather than where they stood before.
    const auto forgetBox = [this] {
        std::fill(std::begin(corners), std::end(corners), AcGePoint3d());
    };
    if (cutIds.isEmpty()) {
        forgetBox();
        return;
    }
    // The box lies along the axes of the first cut, not of the world, so the order of cutIds
    // decides how it is turned.
    AcGeMatrix3d toCut;
    {
        // The inner block closes the first cut before gather opens the same cut again.
        AcDbObjectPointer<OmRcFormworkCut> first(cutIds[0], AcDb::kForRead);
        if (first.openStatus() != Acad::eOk) {
            forgetBox();
            return;
        }
        AcGePoint3d origin;
        AcGeVector3d x, y, z;
        first->getCoordSystem(&origin, &x, &y, &z);
        toCut =
            AcGeMatrix3d::alignCoordSys(origin, x, y, z, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                        AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    }
    // Joins the world extents of the entities. Those that cannot be opened or give no extents are
    // left out, so the result may be empty.
    const auto gather = [](const AcDbObjectIdArray& ids) {
        AcDbExtents box;
        for (const AcDbObjectId id : ids) {
            AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
            AcDbExtents extents;
            if (entity.openStatus() == Acad::eOk && entity->getGeomExtents(extents) == Acad::eOk)
                box.addExt(extents);
        }
        return box;
    };
    AcDbExtents box = gather(cutIds);
    box.transformBy(toCut);
    if (!memberIds.isEmpty()) {
        // With members present, the depth plays no part: the box reaches just as far as the cuts
        // and members do.
        AcDbExtents members = gather(memberIds);
        members.transformBy(toCut);
        box.addExt(members);
    } else if (cutIds.length() <= 1 && !box.isEmpty()) {
        // A single cut is extruded downwards by the depth.
        const AcGePoint3d top = box.maxPoint();
        // Adding one point below the top is enough to stretch the box. A flat cut at z 0 with a
        // depth of 3 gives a box from z -3 to 0.
        box.addPoint(AcGePoint3d(top.x, top.y, top.z - depthValue));
    }
    if (box.isEmpty()) {
        forgetBox();
        return;
    }
    const AcGePoint3d low = box.minPoint();
    const AcGePoint3d high = box.maxPoint();
    // The two tables walk round the rectangle: high x with high y, high x with low y, low x with
    // low y, low x with high y. Neighbouring indices thus share an edge, and 3 joins back to 0.
    const double xs[4] = {high.x, high.x, low.x, low.x};
    const double ys[4] = {high.y, low.y, low.y, high.y};
    const AcGeMatrix3d toWorld = toCut.inverse();
    for (int i = 0; i < 4; ++i) {
        // Corners 0 to 3 are the top face and 4 to 7 the bottom, each bottom corner under the top
        // one with an index 4 less. Drawing and snapping both rely on this order.
        corners[i] = AcGePoint3d(xs[i], ys[i], high.z).transformBy(toWorld);
        corners[i + 4] = AcGePoint3d(xs[i], ys[i], low.z).transformBy(toWorld);
    }
}

// The corners are computed afresh before they are copied, and the caller's array must have room
// for all eight.
void OmRcFormwork::getBoxPoints(AcGePoint3d points[8]) {
    computeBox();
    std::copy(corners, corners + 8, points);
}

// Drawing.

Adesk::Boolean OmRcFormwork::subWorldDraw(AcGiWorldDraw* worldDraw) {
    // Outside a database the corners are drawn as they stand, since subTransformBy moves them
    // directly there; computing them from the cuts would overwrite that.
    if (database() != nullptr)
        computeBox();
    AcGiWorldGeometry& geometry = worldDraw->geometry();
    // A polyline through four points draws three edges, so the fourth edge of each face follows as
    // a line from its first corner to its last. With the four sides this makes the twelve edges of
    // the box.
    geometry.polyline(/*nbPoints=*/4, corners);
    const AcGePoint3d topClose[2] = {corners[0], corners[3]};
    geometry.polyline(/*nbPoints=*/2, topClose);
    geometry.polyline(/*nbPoints=*/4, corners + 4);
    const AcGePoint3d bottomClose[2] = {corners[4], corners[7]};
    geometry.polyline(/*nbPoints=*/2, bottomClose);
    for (int i = 0; i < 4; ++i) {
        const AcGePoint3d side[2] = {corners[i], corners[i + 4]};
        geometry.polyline(/*nbPoints=*/2, side);
    }
    return Adesk::kTrue;
}

void OmRcFormwork::subViewportDraw(AcGiViewportDraw*) {}

void OmRcFormwork::saveAs(AcGiWorldDraw* mode, AcDb::SaveType) {
    subWorldDraw(mode);
}

// The corners are added to the extents passed in, which are not emptied first.
Acad::ErrorStatus OmRcFormwork::subGetGeomExtents(AcDbExtents& extents) const {
    computeBox();
    for (const AcGePoint3d& corner : corners)
        extents.addPoint(corner);
    return Acad::eOk;
}

// Offers the corners for the end mode and the edge middles for the mid mode, and refuses other
// modes. It uses the corners from the last computation and does not compute them itself.
Acad::ErrorStatus OmRcFormwork::subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr,
                                                  const AcGePoint3d&, const AcGePoint3d&,
                                                  const AcGeMatrix3d&, AcGePoint3dArray& snapPoints,
                                                  AcDbIntArray&) const {
    assertReadEnabled();
    if (osnapMode == AcDb::kOsModeEnd) {
        for (const AcGePoint3d& corner : corners)
            snapPoints.append(corner);
    } else if (osnapMode == AcDb::kOsModeMid) {
        for (int i = 0; i < 8; ++i) {
            // Wraps round within each face: 3 goes back to 0 and 7 to 4, while 5 goes on to 6.
            const int next = i % 4 == 3 ? i - 3 : i + 1;
            snapPoints.append(corners[i] + (corners[next] - corners[i]) / 2.0);
            // Only the top corners start a vertical edge, so the loop yields eight middles on the
            // faces and four on the sides.
            if (i < 4)
                snapPoints.append(corners[i] + (corners[i + 4] - corners[i]) / 2.0);
        }
    } else {
        return Acad::eInvalidInput;
    }
    // When there is a temporary cut, the snap points are brought into its plane along its Z axis,
    // so that a pick lands on the cut and not on a face above or below it. The cut comes back open
    // and has to be closed here once its axes are read.
    if (OmRcFormworkCut* cut = temporaryCut()) {
        AcGePoint3d origin;
        AcGeVector3d x, y, z;
        cut->getCoordSystem(&origin, &x, &y, &z);
        cut->close();
        const AcGePlane plane(origin, x, y);
        for (AcGePoint3d& point : snapPoints)
            point = point.project(plane, z);
    }
    return Acad::eOk;
}

// Refused edits.

Acad::ErrorStatus OmRcFormwork::subGetGripPoints(AcGePoint3dArray&, AcDbIntArray&,
                                                 AcDbIntArray&) const {
    // The corners are derived from the cuts and members, so one dragged by a grip would be
    // overwritten at the next computeBox. The stretch methods below refuse for the same reason.
    return Acad::eNotDone;
}

Acad::ErrorStatus OmRcFormwork::subMoveGripPointsAt(const AcDbIntArray&, const AcGeVector3d&) {
    return Acad::eNotDone;
}

Acad::ErrorStatus OmRcFormwork::subGetStretchPoints(AcGePoint3dArray&) const {
    return Acad::eNotDone;
}

Acad::ErrorStatus OmRcFormwork::subMoveStretchPointsAt(const AcDbIntArray&, const AcGeVector3d&) {
    return Acad::eNotDone;
}

Acad::ErrorStatus OmRcFormwork::subExplode(AcDbVoidPtrArray&) const {
    return Acad::eNotApplicable;
}

// Moving, copying, closing, erasing and hiding.

Acad::ErrorStatus OmRcFormwork::subTransformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    // Outside a database there are no cuts to carry along, so the corners themselves are moved.
    if (database() == nullptr) {
        for (AcGePoint3d& corner : corners)
            corner.transformBy(xform);
        return Acad::eOk;
    }
    // The corners follow the cuts the next time the box is computed.
    if (freshCopy) {
        // fillClone sets this flag, and the first transform of the copy uses it up without moving
        // any cuts. From the second one on, the copy carries its cuts like any other formwork.
        freshCopy = false;
        return Acad::eOk;
    }
    AcDbObjectIdArray movedByCommand;
    // Cuts in the selection are moved by the command itself. Moved here as well, they would go
    // twice as far: a move by 100 would take them 200.
    getSelectionIds(&movedByCommand, database());
    if (!isRunningCommand(L"SCALE") && !isRunningCommand(L"AECDWGUNITSSETUP"))
        moveCuts(idsNotIn(cutIds, movedByCommand), xform);
    // Hidden cuts follow under these two commands as well, unlike the visible ones above.
    moveCuts(idsNotIn(hiddenCutIds, movedByCommand), xform);
    return Acad::eOk;
}

// The order matters: the copy is appended first to get its id, then filled, then entered in the
// map, and only then are the owned objects and cuts cloned. On success the clone is handed back
// open, for the caller to close.
Acad::ErrorStatus OmRcFormwork::subDeepClone(AcDbObject* owner, AcDbObject*& clone,
                                             AcDbIdMapping& idMap, Adesk::Boolean isPrimary) const {
    clone = nullptr;
    AcDbIdPair pair(objectId(), AcDbObjectId::kNull, /*isCloned=*/false, isPrimary,
                    /*isOwnerXlated=*/true);
    // A formwork already in the map is not cloned again; the answer is then eOk with a null clone,
    // so callers must test the pointer.
    if (idMap.compute(pair) && !pair.value().isNull())
        return Acad::eOk;
    auto* copy = OmRcFormwork::cast(isA()->create());
    if (copy == nullptr)
        return Acad::eOutOfMemory;
    if (Acad::ErrorStatus es = appendCloneTo(owner, isPrimary, copy); es != Acad::eOk) {
        // A copy that was not appended belongs to no database, so it is still this method's to
        // delete.
        delete copy;
        return es;
    }
    clone = copy;
    AcDbDeepCloneFiler filer;
    fillClone(*copy, filer);
    // Until the ids are translated, the copy still names the cuts of its source. This state makes
    // subClose leave them alone; otherwise closing the copy would link the source's cuts to it.
    copy->setAcDbObjectIdsInFlux();
    pair.setValue(copy->objectId());
    pair.setIsCloned(true);
    // Entered before anything further is cloned, so that a deepClone that comes back to this
    // formwork finds the pair and stops.
    idMap.assign(pair);
    cloneOwnedObjects(filer, copy, idMap);
    cloneCuts(idMap, isPrimary);
    return Acad::eOk;
}

// A block takes the copy as an entity and a block table's database as a plain object. Under any
// other owner only a clone that is not primary is accepted, and its owner id is set by hand; a
// null owner ends in eIllegalCloneOwner.
Acad::ErrorStatus OmRcFormwork::appendCloneTo(AcDbObject* owner, Adesk::Boolean isPrimary,
                                              OmRcFormwork* copy) {
    AcDbDatabase* destination = owner != nullptr ? owner->database() : nullptr;
    if (auto* block = AcDbBlockTableRecord::cast(owner))
        return block->appendAcDbEntity(copy);
    if (AcDbBlockTable::cast(owner) != nullptr)
        return destination->addAcDbObject(copy);
    if (isPrimary || destination == nullptr)
        return Acad::eIllegalCloneOwner;
    const Acad::ErrorStatus es = destination->addAcDbObject(copy);
    if (es == Acad::eOk)
        copy->setOwnerId(owner->objectId());
    return es;
}

void OmRcFormwork::fillClone(OmRcFormwork& copy, AcDbDeepCloneFiler& filer) const {
    // Reading the source's data also brings in the source's owner, so the owner given by the
    // append is kept aside and put back afterwards.
    const AcDbObjectId cloneOwner = copy.ownerId();
    dwgOut(&filer);
    // The filer is rewound so that the copy reads from the start of what was just written.
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    copy.dwgIn(&filer);
    copy.setOwnerId(cloneOwner);
    copy.freshCopy = true;
    // Members and cut views stay as far as the command copies them too.
    AcDbObjectIdArray selected;
    getSelectionIds(&selected, database());
    // The list read from the source is rebuilt from the selection: with members A, B and C and
    // only B selected, the copy keeps B.
    copy.memberIds = AcDbObjectIdArray();
    for (const AcDbObjectId id : memberIds) {
        if (selected.contains(id))
            copy.memberIds.append(id);
    }
    // Under this command the copy keeps every cut view it read from its source.
    if (!isRunningCommand(L"OMRCCOPYALL")) {
        copy.cutViewIds.setLogicalLength(0);
        for (const AcDbObjectId id : cutViewIds) {
            if (selected.contains(id))
                copy.cutViewIds.append(id);
        }
    }
    // A name that cannot be registered leaves the copy without one, so two
    // formworks never share a name; the exception stays inside the clone.
    // The name this formwork carries is registered first: a register that
    // a file brought damaged, or none, may lack it.
    if (named)
        registerFormworkName(name.c_str());
    const std::optional<std::wstring> fresh =
        makeUniqueFormworkName(named ? name.c_str() : nullptr);
    try {
        copy.setName(fresh ? fresh->c_str() : nullptr);
    } catch (const OmRcException&) {
        copy.setName(nullptr);
    }
}

// Works only after fillClone, because it walks the ids that the filer took in while this formwork
// was written to it.
void OmRcFormwork::cloneOwnedObjects(AcDbDeepCloneFiler& filer, OmRcFormwork* copy,
                                     AcDbIdMapping& idMap) {
    AcDbObjectId ownedId;
    while (filer.getNextOwnedObject(ownedId)) {
        AcDbObject* owned = nullptr;
        if (acdbOpenObject(owned, ownedId, AcDb::kForRead) != Acad::eOk)
            continue;
        AcDbObject* ownedClone = nullptr;
        owned->deepClone(copy, ownedClone, idMap, /*isPrimary=*/true);
        owned->close();
        if (ownedClone != nullptr)
            ownedClone->close();
    }
}

void OmRcFormwork::cloneCuts(AcDbIdMapping& idMap, Adesk::Boolean isPrimary) const {
    AcDbObject* formworkOwner = nullptr;
    // An owner that is already open for write refuses a read, so it is then opened for
    // notification. If both fail, no cuts are cloned.
    if (acdbOpenObject(formworkOwner, ownerId(), AcDb::kForRead) != Acad::eOk &&
        acdbOpenObject(formworkOwner, ownerId(), AcDb::kForNotify) != Acad::eOk)
        return;
    AcDbObjectIdArray cuts = cutIds;
    cuts.append(hiddenCutIds);
    for (const AcDbObjectId id : cuts) {
        AcDbObject* cut = nullptr;
        if (acdbOpenObject(cut, id, AcDb::kForRead) != Acad::eOk)
            continue;
        AcDbObject* cutClone = nullptr;
        cut->deepClone(formworkOwner, cutClone, idMap, isPrimary);
        cut->close();
        // The clone may be null, for instance when the map already held the cut.
        if (cutClone != nullptr)
            cutClone->close();
    }
    formworkOwner->close();
}

// When a changed formwork closes, each of its cuts, hidden ones included, is made to point back to
// it, which mends the link after the lists or ids have changed.
Acad::ErrorStatus OmRcFormwork::subClose() {
    const Acad::ErrorStatus es = AcDbEntity::subClose();
    if (es != Acad::eOk || !isModified() || isAcDbObjectIdsInFlux())
        return es;
    AcDbObjectIdArray cuts = cutIds;
    cuts.append(hiddenCutIds);
    for (const AcDbObjectId id : cuts) {
        AcDbObjectPointer<OmRcFormworkCut> cut(id, AcDb::kForWrite);
        if (cut.openStatus() != Acad::eOk || cut->isAcDbObjectIdsInFlux())
            continue;
        // The id is set only where it differs, so cuts already linked are not needlessly changed.
        if (cut->formworkId() != objectId())
            cut->setFormworkId(objectId());
    }
    return es;
}

Acad::ErrorStatus OmRcFormwork::subErase(Adesk::Boolean erasing) {
    // The base class goes first, so that a refused erase or unerase leaves the name register and
    // the cuts untouched.
    const Acad::ErrorStatus es = AcDbEntity::subErase(erasing);
    // The empty name counts as none, as it reads back from either form.
    if (es != Acad::eOk || !named || name.empty())
        return es;
    if (erasing) {
        unregisterFormworkName(name.c_str());
        // Cuts and cut views go with the formwork only under the ERASE command; erased in any
        // other way, it just gives up its name.
        if (isRunningCommand(L"ERASE")) {
            // The ids are gathered in an array of their own, because erasing a cut may change the
            // formwork's lists during the loop.
            AcDbObjectIdArray erased = cutIds;
            erased.append(hiddenCutIds);
            erased.append(cutViewIds);
            for (const AcDbObjectId id : erased) {
                AcDbObject* object = nullptr;
                if (acdbOpenObject(object, id, AcDb::kForWrite) != Acad::eOk)
                    continue;
                object->erase();
                object->close();
            }
            cutIds.setLogicalLength(0);
            hiddenCutIds.setLogicalLength(0);
            cutViewIds.setLogicalLength(0);
        }
        return es;
    }
    // Unerasing: the register may hold the name already when UNDO restored
    // it first; the name is taken only when another formwork carries it.
    if (!otherFormworkCarries(name, objectId())) {
        registerFormworkName(name.c_str());
        return es;
    }
    const std::optional<std::wstring> fresh = makeUniqueFormworkName(name.c_str());
    // The new name is stored only once it is registered. If none can be made or registered, the
    // formwork comes back without a name.
    storeName(fresh && registerFormworkName(fresh->c_str()) ? fresh->c_str() : nullptr);
    return es;
}

Acad::ErrorStatus OmRcFormwork::setVisibility(AcDb::Visibility visibility,
                                              Adesk::Boolean doSubents) {
    // Without a real change the cuts are not touched. Hiding a hidden formwork again would
    // otherwise replace the saved values with invisible ones.
    if (doSubents && visibility != this->visibility()) {
        const bool hiding = visibility == AcDb::kInvisible;
        if (hiding)
            savedVisibilities.setLogicalLength(0);
        AcDbObjectIdArray unlocked;
        const AcDbObjectIdArray cuts = cutIds;
        for (int i = 0; i < cuts.length(); ++i) {
            AcDbEntity* cut = nullptr;
            if (acdbOpenObject(cut, cuts[i], AcDb::kForRead) != Acad::eOk)
                continue;
            Acad::ErrorStatus upgrade = cut->upgradeOpen();
            // A cut on a locked layer cannot be opened for write, so the layer is unlocked and the
            // upgrade tried once more. Later cuts on that layer then open at once, so it is noted
            // only once.
            if (upgrade == Acad::eOnLockedLayer && unlockLayer(cut->layerId())) {
                unlocked.append(cut->layerId());
                upgrade = cut->upgradeOpen();
            }
            if (upgrade == Acad::eOk) {
                if (hiding) {
                    // The value is saved before the cut is hidden; the other way round, it would
                    // be the invisible state that is saved.
                    savedVisibilities.append(cut->visibility());
                    cut->setVisibility(visibility, Adesk::kTrue);
                } else {
                    // A cut without a saved value is shown.
                    const bool saved = i < savedVisibilities.length();
                    cut->setVisibility(saved ? static_cast<AcDb::Visibility>(savedVisibilities[i])
                                             : AcDb::kVisible,
                                       Adesk::kTrue);
                }
            }
            cut->close();
        }
        // The layers are locked again only after the last cut is closed, as further cuts may lie
        // on them.
        for (const AcDbObjectId layerId : unlocked)
            lockLayer(layerId);
    }
    return AcDbEntity::setVisibility(visibility, doSubents);
}
