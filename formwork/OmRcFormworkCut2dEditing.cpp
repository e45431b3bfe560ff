// How the host's edits reach a 2D formwork image: grips and stretch move
// the source cut's pieces, snaps and intersections work piece by piece,
// explode gives plain entities, a transform or copy of the image carries
// its cut view along, erasing tells the cut view, the setters reach the
// source cut, and the view and UCS can be set to the image.
#include "formwork/OmRcFormworkCut2d.h"

#include "core/DatabaseUtilities.h"
#include "core/RegisteredClass.h"
#include "formwork/FormworkSelection.h"
#include "formwork/FormworkViewing.h"
#include "formwork/OmRcFormworkCut.h"
#include "formwork/OmRcOwner.h"
#include "formwork/OmShArc.h"
#include "formwork/OmShCircle.h"
#include "formwork/OmShEllipse.h"
#include "formwork/OmShLine.h"
#include "formwork/OmShPolyline.h"

#include "host/db/AcDbBlockTable.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDeepCloneFiler.h"
#include "host/db/AcDbExtents.h"
#include "host/db/AcDbIdMapping.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ed/SelectionSets.h"

#include <memory>

namespace {

/// The resident images stretched since a transient image was last
/// stretched: a stretch reaches the image once per drag, through the drag
/// copy the host stretches first.
AcDbObjectIdArray& stretchedImages() {
    // One static list serves the whole session and is built at the first call. It holds ids, so it
    // keeps no image open. The transient branch of subMoveStretchPointsAt empties it and the
    // resident branch adds to it.
    static AcDbObjectIdArray images(/*physicalLength=*/0, /*growLength=*/8);
    return images;
}

/// The local indices of the first three consecutive split entries that
/// belong to `piece`; false when there are no three.
bool findArcTriple(const AcDbIntArray& pieceIndices, const AcDbIntArray& localIndices, int piece,
                   AcDbIntArray* triple) {
    // With piece indices {0, 2, 2, 2} and piece 2 the match is at i = 1, and the triple gets the
    // local indices at 1, 2 and 3. Fewer than three entries never enter the loop.
    for (int i = 0; i + 2 < pieceIndices.length(); ++i) {
        if (pieceIndices[i] == piece && pieceIndices[i + 1] == piece &&
            pieceIndices[i + 2] == piece) {
            // The output is cleared only once a match is found, so a false result leaves the
            // caller's array as it was.
            triple->removeAll();
            for (int k = i; k < i + 3; ++k)
                triple->append(localIndices[k]);
            return true;
        }
    }
    return false;
}

AcDbIntArray single(int index) {
    AcDbIntArray indices;
    indices.append(index);
    return indices;
}

bool isSelected(AcDbObjectId id) {
    AcDbObjectIdArray selected;
    acedGetCurrentSelectionSet(selected);
    return selected.contains(id);
}

/// True for the shared drawing entities, which explode into their own
/// results; the shared point is registered by another module.
bool explodesItself(const AcDbEntity* piece) {
    if (piece->isKindOf(OmShArc::desc()) || piece->isKindOf(OmShCircle::desc()) ||
        piece->isKindOf(OmShEllipse::desc()) || piece->isKindOf(OmShLine::desc()) ||
        piece->isKindOf(OmShPolyline::desc()))
        return true;
    // The class is looked up by name at each call. While it is not registered the answer is false,
    // and subExplode then copies such a piece instead of exploding it.
    const AcRxClass* point = lookUpRegisteredClass(L"OmShPoint");
    return point != nullptr && piece->isKindOf(point);
}

/// Puts a new clone into `owner` as the host's deep clone does: a block
/// table record appends it, a block table adds it to its database, any
/// other owner takes a secondary clone as its own. eIllegalCloneOwner (221)
/// for a primary clone into another owner.
Acad::ErrorStatus putIntoOwner(AcDbObject* owner, AcDbEntity* copy, bool isPrimary) {
    // Appending to a block table record also makes the record the owner, so no separate setOwnerId
    // is needed here.
    if (auto* block = AcDbBlockTableRecord::cast(owner))
        return block->appendAcDbEntity(copy);
    // The clone gets its object id from the owner's database; without one there is nothing to add
    // it to.
    if (owner == nullptr || owner->database() == nullptr)
        return Acad::eInvalidInput;
    if (AcDbBlockTable::cast(owner) != nullptr)
        return owner->database()->addAcDbObject(copy);
    // The refusal comes before the clone enters the database, so the caller still holds a free
    // object that it can delete.
    if (isPrimary)
        return Acad::eIllegalCloneOwner;
    if (Acad::ErrorStatus es = owner->database()->addAcDbObject(copy); es != Acad::eOk)
        return es;
    return copy->setOwnerId(owner->objectId());
}

} // namespace

// Turns the host's running point numbers into a piece and a number within that piece. With counts
// {3, 2}, index 4 passes piece 0 (0 to 2) and falls in piece 1 (3 to 4) as local index 1. Both
// outputs are appended to together, so entry i of one belongs to entry i of the other. An index
// that is negative or past the last count is dropped, so the outputs may be shorter than the
// input.
void OmRcFormworkCut2d::splitPieceIndices(const AcDbIntArray& counts, const AcDbIntArray& indices,
                                          AcDbIntArray* pieceIndices, AcDbIntArray* localIndices) {
    for (const int index : indices) {
        int start = 0;
        for (int j = 0; j < counts.length(); ++j) {
            if (index >= start && index < start + counts[j]) {
                pieceIndices->append(j);
                localIndices->append(index - start);
                break;
            }
            start += counts[j];
        }
    }
}

// Null stands for an index outside the list; the move loops test for it and pass on to the next
// index.
AcDbEntity* OmRcFormworkCut2d::ownPiece(int index) const {
    return index >= 0 && index < pieces.length() ? pieces[index] : nullptr;
}

template <class Ask>
void OmRcFormworkCut2d::countPiecePoints(AcGePoint3dArray& points, Ask ask) const {
    // The counts describe the latest query, for grips or stretch points alike. The move methods
    // split the host's indices by them, so they must come from the same kind of points as those
    // being moved.
    piecePointCounts.removeAll();
    // A transform clears the pieces, so the first query after it builds them again at the new
    // place.
    if (pieces.isEmpty())
        buildPieces();
    // Points already in the list count towards the first piece.
    int counted = 0;
    for (const AcDbEntity* piece : pieces) {
        ask(piece);
        // The count is the growth of the shared list. If the list holds 3 points after the first
        // piece and 5 after the second, the counts are 3 and 2. A piece that adds no points still
        // gets a 0, which keeps the count index equal to the piece index.
        piecePointCounts.append(points.length() - counted);
        counted = points.length();
    }
}

Acad::ErrorStatus OmRcFormworkCut2d::subGetGripPoints(AcGePoint3dArray& gripPoints,
                                                      AcDbIntArray& osnapModes,
                                                      AcDbIntArray& geomIds) const {
    // The pieces append to the host's arrays in list order, and that order is what lets
    // splitPieceIndices find the piece again from a running index.
    countPiecePoints(gripPoints, [&](const AcDbEntity* piece) {
        piece->getGripPoints(gripPoints, osnapModes, geomIds);
    });
    return Acad::eOk;
}

Acad::ErrorStatus OmRcFormworkCut2d::subGetStretchPoints(AcGePoint3dArray& stretchPoints) const {
    countPiecePoints(stretchPoints,
                     [&](const AcDbEntity* piece) { piece->getStretchPoints(stretchPoints); });
    return Acad::eOk;
}

template <class Move>
bool OmRcFormworkCut2d::onSourcePiece(int pieceIndex, const AcGeVector3d& offset, Move move) const {
    // The cut is open for write only while this function runs; the pointer closes it on return,
    // and the close is what sends its notices. False means that the cut did not open or has no
    // such piece, and then nothing was changed.
    AcDbObjectPointer<OmRcFormworkCut> cut(source, AcDb::kForWrite);
    if (cut.openStatus() != Acad::eOk)
        return false;
    // The index comes from the image's own piece list, so the image and its source cut must hold
    // their pieces in the same order.
    AcDbEntity* piece = cut->entityAt(pieceIndex);
    if (piece == nullptr)
        return false;
    AcGePoint3d cutOrigin;
    AcGeVector3d cutX;
    AcGeVector3d cutY;
    AcGeVector3d cutZ;
    cut->getCoordSystem(&cutOrigin, &cutX, &cutY, &cutZ);
    // The cut changes with its piece: marked so, it tells its element's cut
    // views when it closes, as it does when its own grips move, and every
    // view that shows it, not only this image's, follows.
    cut->assertWriteEnabled();
    // The callback moves the piece and returns the flag for that kind of edit, so the cut is
    // flagged after the piece has moved and before it closes.
    cut->addChangeFlags(move(piece, offsetOnSource(offset, cutOrigin, cutX, cutY, cutZ)));
    return true;
}

AcGeVector3d OmRcFormworkCut2d::offsetOnSource(const AcGeVector3d& offset,
                                               const AcGePoint3d& cutOrigin,
                                               const AcGeVector3d& cutX, const AcGeVector3d& cutY,
                                               const AcGeVector3d& cutZ) const {
    // The length of the scaling vector is the image's scale factor. At scale 2 a drag of 4 units
    // on the image is a move of 2 on the cut. A zero length leaves the offset undivided.
    const double scale = scaling.length();
    const AcGeVector3d unscaled = scale > 0.0 ? offset / scale : offset;
    // The matrix carries the image's system onto the cut's. An offset is a vector, so only the
    // turn between the axes acts on it; the distance between the two origins does not.
    return AcGeMatrix3d::alignCoordSys(origin, xAxis, yAxis, zAxis, cutOrigin, cutX, cutY, cutZ) *
           unscaled;
}

Acad::ErrorStatus OmRcFormworkCut2d::subMoveGripPointsAt(const AcDbIntArray& indices,
                                                         const AcGeVector3d& offset) {
    assertWriteEnabled();
    AcDbIntArray pieceIndices;
    AcDbIntArray localIndices;
    splitPieceIndices(piecePointCounts, indices, &pieceIndices, &localIndices);
    // A null id marks a transient image, such as a drag copy. It moves its own pieces by the raw
    // offset, which is already in the image's space, and leaves the source cut alone until the
    // resident image is moved.
    if (objectId().isNull()) {
        for (int i = 0; i < pieceIndices.length(); ++i)
            if (AcDbEntity* piece = ownPiece(pieceIndices[i]))
                piece->moveGripPointsAt(single(localIndices[i]), offset);
        return Acad::eOk;
    }
    // Only the first index that reaches a piece is applied.
    for (int i = 0; i < pieceIndices.length(); ++i) {
        // An index whose piece cannot be reached gives false, and the loop tries the next one.
        const bool moved = onSourcePiece(
            pieceIndices[i], offset, [&](AcDbEntity* piece, const AcGeVector3d& moved) {
                piece->moveGripPointsAt(single(localIndices[i]), moved);
                // Unlike the stretch flag on its own, this flag lets the cut's notifyOfEdit go on
                // to the placements.
                return OmRcFormworkCut::kPiecesGripped;
            });
        if (moved)
            break;
    }
    return Acad::eOk;
}

Acad::ErrorStatus OmRcFormworkCut2d::subMoveStretchPointsAt(const AcDbIntArray& indices,
                                                            const AcGeVector3d& offset) {
    assertWriteEnabled();
    // This return comes before the transient and resident branches, so neither the image's own
    // pieces, the source cut nor the list of stretched images is touched.
    if (isWholeFormworkSelected())
        return Acad::eOk;
    AcDbIntArray pieceIndices;
    AcDbIntArray localIndices;
    splitPieceIndices(piecePointCounts, indices, &pieceIndices, &localIndices);
    if (objectId().isNull()) {
        // A stretch of a transient image opens a new round: resident images stretched earlier may
        // be stretched once more.
        stretchedImages().removeAll();
        for (int i = 0; i < pieceIndices.length(); ++i)
            if (AcDbEntity* piece = ownPiece(pieceIndices[i]))
                piece->moveStretchPointsAt(single(localIndices[i]), offset);
        return Acad::eOk;
    }
    // A second call for the same image in one round would add the offset to the source cut again.
    if (stretchedImages().contains(objectId()))
        return Acad::eOk;
    // The id is noted before the pieces move, so the image counts as stretched even when its
    // source cut does not open.
    stretchedImages().append(objectId());
    // Remembers the arc that has already moved with its triple. For piece indices {1, 1, 1, 2, 2,
    // 2}, both arcs, i = 0 moves the first whole, i = 1 and 2 are skipped, and i = 3 meets another
    // arc and moves that one. The pointer is only compared here, since the cut is closed between
    // the calls.
    const AcDbEntity* arcStretchedWhole = nullptr;
    for (int i = 0; i < pieceIndices.length(); ++i) {
        onSourcePiece(pieceIndices[i], offset, [&](AcDbEntity* piece, const AcGeVector3d& moved) {
            AcDbIntArray triple;
            if (OmShArc::cast(piece) == nullptr) {
                piece->moveStretchPointsAt(single(localIndices[i]), moved);
            } else if (piece != arcStretchedWhole) {
                // An arc with all three of its points in the window moves
                // once, with all three.
                if (findArcTriple(pieceIndices, localIndices, pieceIndices[i], &triple)) {
                    piece->moveStretchPointsAt(triple, moved);
                    arcStretchedWhole = piece;
                } else {
                    piece->moveStretchPointsAt(single(localIndices[i]), moved);
                }
            }
            // When this is the only flag set, the cut's notifyOfEdit tells the formwork but leaves
            // the placements alone.
            return OmRcFormworkCut::kPiecesStretched;
        });
    }
    return Acad::eOk;
}

// Finds the piece behind a marker of the image and gives, through pieceMarker, the marker to hand
// on to that piece. The callers take null to mean that no piece was hit.
const AcDbEntity* OmRcFormworkCut2d::pieceOfMarker(Adesk::LongPtr marker,
                                                   Adesk::LongPtr* pieceMarker) const {
    return OmRcOwner::pieceOfMarker(pieceDraw.traits(), pieces, marker, pieceMarker);
}

Acad::ErrorStatus
OmRcFormworkCut2d::subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr gsSelectionMark,
                                     const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                     const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                     AcDbIntArray& geomIds) const {
    Adesk::LongPtr own = 0;
    // A marker that belongs to no piece adds no snap points and is not an error, so the host sees
    // an empty result.
    if (const AcDbEntity* piece = pieceOfMarker(gsSelectionMark, &own))
        piece->getOsnapPoints(osnapMode, own, pickPoint, lastPoint, viewXform, snapPoints, geomIds);
    return Acad::eOk;
}

template <class Meet>
bool OmRcFormworkCut2d::intersectOther(const AcDbEntity* entity, AcDb::Intersect intType,
                                       AcGePoint3dArray& points, Adesk::LongPtr thisGsMarker,
                                       Adesk::LongPtr otherGsMarker, Meet meet) const {
    // False means that nothing was done: the image is being met with itself, and the caller must
    // pair two of its pieces by their markers instead.
    if (entity == this)
        return false;
    // Without a marker of its own every piece meets the other entity.
    if (thisGsMarker <= 0) {
        for (const AcDbEntity* each : pieces)
            if (each != nullptr)
                each->intersectWith(entity, intType, points, /*thisGsMarker=*/0,
                                    /*otherGsMarker=*/0);
    } else {
        // With a marker the callback decides how the one picked piece meets the other entity,
        // which lets the two subIntersectWith overloads share this function.
        Adesk::LongPtr own = 0;
        if (const AcDbEntity* piece = pieceOfMarker(thisGsMarker, &own))
            meet(piece, otherGsMarker);
    }
    return true;
}

Acad::ErrorStatus OmRcFormworkCut2d::subIntersectWith(
    const AcDbEntity* entity, AcDb::Intersect intType, const AcGePlane& projPlane,
    AcGePoint3dArray& points, Adesk::LongPtr thisGsMarker, Adesk::LongPtr otherGsMarker) const {
    if (intersectOther(entity, intType, points, thisGsMarker, otherGsMarker,
                       [&](const AcDbEntity* piece, Adesk::LongPtr otherMarker) {
                           piece->intersectWith(entity, intType, projPlane, points,
                                                /*thisGsMarker=*/0, otherMarker);
                       }))
        return Acad::eOk;
    // Reached only when the image meets itself. Each marker names one piece, and points are added
    // only when both are found, each piece getting its own marker.
    Adesk::LongPtr first = 0;
    Adesk::LongPtr second = 0;
    const AcDbEntity* piece = pieceOfMarker(thisGsMarker, &first);
    const AcDbEntity* other = pieceOfMarker(otherGsMarker, &second);
    if (piece != nullptr && other != nullptr)
        piece->intersectWith(other, intType, projPlane, points, first, second);
    return Acad::eOk;
}

Acad::ErrorStatus OmRcFormworkCut2d::subIntersectWith(const AcDbEntity* entity,
                                                      AcDb::Intersect intType,
                                                      AcGePoint3dArray& points,
                                                      Adesk::LongPtr thisGsMarker,
                                                      Adesk::LongPtr otherGsMarker) const {
    if (intersectOther(entity, intType, points, thisGsMarker, otherGsMarker,
                       [&](const AcDbEntity* piece, Adesk::LongPtr otherMarker) {
                           piece->intersectWith(entity, intType, points, /*thisGsMarker=*/0,
                                                otherMarker);
                       }))
        return Acad::eOk;
    // The same self-intersection as in the overload with a plane, but the pair goes through
    // OmRcOwner::intersectPieces.
    Adesk::LongPtr first = 0;
    Adesk::LongPtr second = 0;
    const AcDbEntity* piece = pieceOfMarker(thisGsMarker, &first);
    const AcDbEntity* other = pieceOfMarker(otherGsMarker, &second);
    if (piece != nullptr && other != nullptr)
        OmRcOwner::intersectPieces(piece, other, intType, points, first, second);
    return Acad::eOk;
}

Acad::ErrorStatus OmRcFormworkCut2d::subExplode(AcDbVoidPtrArray& entitySet) const {
    assertReadEnabled();
    for (const AcDbEntity* piece : pieces) {
        if (piece == nullptr)
            continue;
        // A separate list for each piece keeps the new entities apart from what the caller's array
        // already held, so the loop below touches nothing else.
        AcDbVoidPtrArray made;
        if (explodesItself(piece)) {
            // The result is new entities, not the image's pieces, so the caller may take them over
            // while the image keeps its own.
            piece->explode(made);
        } else if (AcDbEntity* copy = OmRcOwner::copyPiece(piece)) {
            made.append(copy);
        }
        for (void* entry : made) {
            auto* entity = static_cast<AcDbEntity*>(entry);
            // The results are made visible whatever the visibility of the piece they came from.
            entity->setVisibility(AcDb::kVisible, Adesk::kTrue);
            entitySet.append(entity);
        }
    }
    return Acad::eOk;
}

Acad::ErrorStatus OmRcFormworkCut2d::subTransformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    // The pieces still lie at the old place. They are dropped, not moved, and countPiecePoints
    // builds them again when points are next asked for.
    clearPieces();
    origin.transformBy(xform);
    // The axes are kept at unit length and the size of the transform goes into the scaling vector.
    // Scaling by 2 leaves xAxis at length 1 and doubles the length of scaling, which
    // offsetOnSource divides by.
    xAxis = (xform * xAxis).normal();
    yAxis = (xform * yAxis).normal();
    zAxis = (xform * zAxis).normal();
    scaling = xform * scaling;
    // A transient image stops here, so dragging it does not move the resident cut view.
    if (objectId().isNull())
        return Acad::eOk;
    // A selected cut view is moved by the command itself, and carrying it here would move it
    // twice. For a fresh clone this first transform is its placing, so the view is left alone
    // once; clearing the flag lets later transforms carry it.
    if (justCloned || isSelected(cutView)) {
        justCloned = false;
        return Acad::eOk;
    }
    AcDbObjectPointer<AcDbEntity> view(cutView, AcDb::kForWrite);
    if (view.openStatus() == Acad::eOk)
        view->transformBy(xform);
    return Acad::eOk;
}

Acad::ErrorStatus OmRcFormworkCut2d::subDeepClone(AcDbObject* owner, AcDbObject*& clone,
                                                  AcDbIdMapping& idMap,
                                                  Adesk::Boolean isPrimary) const {
    clone = nullptr;
    // Settled before cloning starts, since it decides at the end whether the cut view has to be
    // cloned from here.
    const bool viewSelected = isSelected(cutView);
    AcDbIdPair pair(objectId(), AcDbObjectId::kNull, /*isCloned=*/false);
    // An image already cloned in this operation is not cloned again: the clone stays null and the
    // status is eOk.
    if (idMap.compute(pair) && !pair.value().isNull())
        return Acad::eOk;
    // The instance is made from the runtime class, so a derived class clones as itself. The smart
    // pointer deletes it on each return before the owner has taken it.
    std::unique_ptr<OmRcFormworkCut2d> made(OmRcFormworkCut2d::cast(isA()->create()));
    if (made == nullptr)
        return Acad::eOutOfMemory;
    AcDbDeepCloneFiler filer;
    dwgOut(&filer);
    // The filer is rewound so that the clone reads from the first value the original wrote.
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    made->dwgIn(&filer);
    if (Acad::ErrorStatus es = putIntoOwner(owner, made.get(), isPrimary); es != Acad::eOk)
        return es;
    // The database holds the clone from here on, so the smart pointer must let go of it.
    auto* copy = made.release();
    clone = copy;
    // The ids read from the filer still name the original's objects. This state lasts until the
    // host translates them.
    copy->setAcDbObjectIdsInFlux();
    // The pair is recorded before the owned objects are cloned, so that their references to the
    // image can be translated. It is also what the check at the top finds on a second visit.
    idMap.assign(AcDbIdPair(objectId(), copy->objectId(), /*isCloned=*/true, isPrimary,
                            /*isOwnerXlated=*/true));
    AcDbObjectId ownedId;
    while (filer.getNextOwnedObject(ownedId)) {
        AcDbObjectPointer<AcDbObject> owned(ownedId, AcDb::kForRead);
        // An owned object that does not open is left out, and the rest are still cloned.
        if (owned.openStatus() != Acad::eOk)
            continue;
        AcDbObject* ownedClone = nullptr;
        owned->deepClone(copy, ownedClone, idMap, Adesk::kTrue);
        if (ownedClone != nullptr)
            ownedClone->close();
    }
    // The flag tells the copy's first transform, and an erase before it, to leave the cut view
    // alone.
    copy->justCloned = true;
    if (!viewSelected) {
        // An image copied alone takes a copy of its cut view along.
        AcDbObjectPointer<AcDbEntity> view(cutView, AcDb::kForWrite);
        if (view.openStatus() == Acad::eOk) {
            AcDbObject* viewClone = nullptr;
            // The view goes to the same owner with the same id map, so the translation can point
            // the copy's cutView at the new view. A selected view is cloned by the command and is
            // left out here.
            view->deepClone(owner, viewClone, idMap, isPrimary);
            if (viewClone != nullptr)
                viewClone->close();
        }
    }
    return Acad::eOk;
}

Acad::ErrorStatus OmRcFormworkCut2d::subWblockClone(AcRxObject*, AcDbObject*& clone, AcDbIdMapping&,
                                                    Adesk::Boolean) const {
    // A null clone with eOk makes the host go on without an image, so a wblock operation carries
    // none over.
    clone = nullptr;
    return Acad::eOk;
}

Acad::ErrorStatus OmRcFormworkCut2d::subErase(Adesk::Boolean erasing) {
    // The view is told before the image itself is erased, and again on unerase, when erasing is
    // false. A clone not yet placed tells nothing.
    if (!justCloned) {
        AcDbObjectPointer<OmVxEntity> view(cutView, AcDb::kForWrite);
        if (view.openStatus() == Acad::eOk)
            view->relatedObjectErased(this, erasing);
    }
    return AcDbEntity::subErase(erasing);
}

namespace {

/// Runs `set` on the image's source cut, open for write, when the change
/// reaches sub-entities; a cut that does not open is passed over.
template <class Set> void onSourceCut(AcDbObjectId source, Adesk::Boolean doSubents, Set set) {
    // Without sub-entities the change stays on the image and the source cut keeps its own
    // property.
    if (!doSubents)
        return;
    AcDbObjectPointer<OmRcFormworkCut> cut(source, AcDb::kForWrite);
    if (cut.openStatus() == Acad::eOk)
        set(cut.object());
}

} // namespace

Acad::ErrorStatus OmRcFormworkCut2d::setColor(const AcCmColor& color, Adesk::Boolean doSubents) {
    // The source cut is set first, then the image. The status returned is the image's own; a cut
    // that did not open does not show in it.
    onSourceCut(source, doSubents, [&](OmRcFormworkCut* cut) { cut->setColor(color, doSubents); });
    return AcDbEntity::setColor(color, doSubents);
}

Acad::ErrorStatus OmRcFormworkCut2d::setColorIndex(Adesk::UInt16 color, Adesk::Boolean doSubents) {
    onSourceCut(source, doSubents,
                [&](OmRcFormworkCut* cut) { cut->setColorIndex(color, doSubents); });
    return AcDbEntity::setColorIndex(color, doSubents);
}

Acad::ErrorStatus OmRcFormworkCut2d::setLinetype(AcDbObjectId linetype, Adesk::Boolean doSubents) {
    onSourceCut(source, doSubents,
                [&](OmRcFormworkCut* cut) { cut->setLinetype(linetype, doSubents); });
    return AcDbEntity::setLinetype(linetype, doSubents);
}

Acad::ErrorStatus OmRcFormworkCut2d::setLinetype(const ACHAR* linetypeName,
                                                 Adesk::Boolean doSubents) {
    onSourceCut(source, doSubents,
                [&](OmRcFormworkCut* cut) { cut->setLinetype(linetypeName, doSubents); });
    return AcDbEntity::setLinetype(linetypeName, doSubents);
}

Acad::ErrorStatus OmRcFormworkCut2d::setLinetypeScale(double scale, Adesk::Boolean doSubents) {
    onSourceCut(source, doSubents,
                [&](OmRcFormworkCut* cut) { cut->setLinetypeScale(scale, doSubents); });
    return AcDbEntity::setLinetypeScale(scale, doSubents);
}

Acad::ErrorStatus OmRcFormworkCut2d::setUcs() {
    xAxis.normalize();
    yAxis.normalize();
    zAxis.normalize();
    return setUcsToSystem(origin, xAxis, yAxis, zAxis);
}

void OmRcFormworkCut2d::setViewToCut(Adesk::Boolean force) {
    // The UCS is set even when the view then stays as it is. Without force, a view that already
    // looks along the image's normal is not touched.
    setUcs();
    if (!force && viewLooksAlong(zAxis))
        return;
    AcDbExtents extents;
    getGeomExtents(extents);
    // The size is that of the maximum corner in the image's own system.
    AcDbExtents local = extents;
    // Maps the image's system onto the world's, so x and y of the box are measured from origin
    // along xAxis and yAxis. The world box in extents is kept, since setViewToSystem takes it too.
    local.transformBy(AcGeMatrix3d::alignCoordSys(origin, xAxis, yAxis, zAxis, AcGePoint3d::kOrigin,
                                                  AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                                  AcGeVector3d::kZAxis));
    // A maximum corner at (10, 5) in the image's system gives a size of 11 by 5.5, a tenth more
    // than the corner.
    setViewToSystem(extents, origin, xAxis, yAxis, zAxis, 1.1 * local.maxPoint().x,
                    1.1 * local.maxPoint().y);
}
