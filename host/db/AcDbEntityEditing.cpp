// The entity's editing entry points and the host's defaults behind them:
// grips, stretch, transformed copies, explode, extents, object snaps and
// subentities. The defaults describe an entity that offers none of these;
// each entity class overrides what it has.
#include "host/db/AcDbEntity.h"

#include "host/db/AcDbExtents.h"
#include "host/db/AcDbFullSubentPath.h"
#include "host/db/EditingGeometry.h"
#include "host/db/HatchAssociativity.h"
#include "host/ge/AcGeMatrix3d.h"

// Entry points.

Acad::ErrorStatus AcDbEntity::getGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                            AcDbIntArray& geomIds) const {
    assertReadEnabled();
    return subGetGripPoints(gripPoints, osnapModes, geomIds);
}

// The subclass does the move in subMoveGripPointsAt, and the hatches are dealt with only once that
// has succeeded. A failed move or an empty index list leaves the hatches' associativity as it was,
// because no grip has moved.
Acad::ErrorStatus AcDbEntity::moveGripPointsAt(const AcDbIntArray& indices,
                                               const AcGeVector3d& offset) {
    const Acad::ErrorStatus es = subMoveGripPointsAt(indices, offset);
    if (es == Acad::eOk && !indices.isEmpty())
        dropAssociativityOfHatchesOn(*this);
    return es;
}

Acad::ErrorStatus AcDbEntity::getStretchPoints(AcGePoint3dArray& stretchPoints) const {
    assertReadEnabled();
    return subGetStretchPoints(stretchPoints);
}

// Follows the same order as moveGripPointsAt. When the default subMoveStretchPointsAt moves only
// some of the points, it goes through moveGripPointsAt, so the associativity has already been
// dropped once before the call here repeats it.
Acad::ErrorStatus AcDbEntity::moveStretchPointsAt(const AcDbIntArray& indices,
                                                  const AcGeVector3d& offset) {
    const Acad::ErrorStatus es = subMoveStretchPointsAt(indices, offset);
    if (es == Acad::eOk && !indices.isEmpty())
        dropAssociativityOfHatchesOn(*this);
    return es;
}

Acad::ErrorStatus AcDbEntity::getTransformedCopy(const AcGeMatrix3d& xform,
                                                 AcDbEntity*& entity) const {
    // The output pointer is not reset here. Setting it to null before anything can fail is left to
    // the sub method, as the default does.
    assertReadEnabled();
    return subGetTransformedCopy(xform, entity);
}

Acad::ErrorStatus AcDbEntity::explode(AcDbVoidPtrArray& entitySet) const {
    assertReadEnabled();
    return subExplode(entitySet);
}

Acad::ErrorStatus AcDbEntity::getGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    return subGetGeomExtents(extents);
}

Acad::ErrorStatus
AcDbEntity::getOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr gsSelectionMark,
                           const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                           const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                           AcDbIntArray& geomIds) const {
    assertReadEnabled();
    return subGetOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, viewXform,
                             snapPoints, geomIds);
}

Acad::ErrorStatus AcDbEntity::getSubentPathsAtGsMarker(AcDb::SubentType type, Adesk::LongPtr gsMark,
                                                       const AcGePoint3d& pickPoint,
                                                       const AcGeMatrix3d& viewXform, int& numPaths,
                                                       AcDbFullSubentPath*& subentPaths,
                                                       int numInserts,
                                                       AcDbObjectId* entAndInsertStack) const {
    assertReadEnabled();
    // Both outputs are cleared before the sub method runs. The default returns without touching
    // them, so a caller would otherwise be left with stale values beside the error status.
    numPaths = 0;
    subentPaths = nullptr;
    return subGetSubentPathsAtGsMarker(type, gsMark, pickPoint, viewXform, numPaths, subentPaths,
                                       numInserts, entAndInsertStack);
}

Acad::ErrorStatus AcDbEntity::getGsMarkersAtSubentPath(const AcDbFullSubentPath& subPath,
                                                       AcArray<Adesk::LongPtr>& gsMarkers) const {
    assertReadEnabled();
    return subGetGsMarkersAtSubentPath(subPath, gsMarkers);
}

AcDbEntity* AcDbEntity::subentPtr(const AcDbFullSubentPath& path) const {
    assertReadEnabled();
    return subSubentPtr(path);
}

// The host's defaults.

Acad::ErrorStatus AcDbEntity::subGetGripPoints(AcGePoint3dArray&, AcDbIntArray&,
                                               AcDbIntArray&) const {
    // Having no grips is a valid answer and not a failure: the arrays stay as they were passed.
    // subGetStretchPoints hands this result on, so such an entity also reports success with no
    // stretch points.
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::subMoveGripPointsAt(const AcDbIntArray&, const AcGeVector3d&) {
    return Acad::eNotApplicable;
}

// Uses the grips as stretch points, so a class that overrides only its grips gets stretching too.
// The snap modes and ids are discarded. Stretch point i is then grip i, which
// subMoveStretchPointsAt relies on when it passes its indices to moveGripPointsAt.
Acad::ErrorStatus AcDbEntity::subGetStretchPoints(AcGePoint3dArray& stretchPoints) const {
    AcDbIntArray osnapModes;
    AcDbIntArray geomIds;
    return getGripPoints(stretchPoints, osnapModes, geomIds);
}

Acad::ErrorStatus AcDbEntity::subMoveStretchPointsAt(const AcDbIntArray& indices,
                                                     const AcGeVector3d& offset) {
    // Starts empty, so its length after the call is the entity's own number of stretch points.
    AcGePoint3dArray stretchPoints;
    if (Acad::ErrorStatus es = getStretchPoints(stretchPoints); es != Acad::eOk)
        return es;
    // A value here settles the call and is returned as it stands; the move goes on only without
    // one.
    if (const auto early = db::editing::answerBeforeMoving(indices, stretchPoints.length()))
        return *early;
    // Every stretch point moves by the same offset: the whole entity moves,
    // which its grips alone may not be able to say (an arc's centre, say).
    for (int i = 0; i < stretchPoints.length(); ++i) {
        // One unselected point is enough to make this a grip edit. With three points and indices 0
        // and 2, the loop stops at i = 1 and moves those two grips; with 0, 1 and 2 it runs to its
        // end and the entity is translated.
        if (!db::editing::isSelected(indices, i))
            return moveGripPointsAt(indices, offset);
    }
    return transformBy(AcGeMatrix3d::translation(offset));
}

Acad::ErrorStatus AcDbEntity::subGetTransformedCopy(const AcGeMatrix3d& xform,
                                                    AcDbEntity*& entity) const {
    // Cleared first, so both failure returns below leave the caller with null.
    entity = nullptr;
    AcDbEntity* copy = AcDbEntity::cast(clone());
    if (copy == nullptr)
        return Acad::eOutOfMemory;
    if (Acad::ErrorStatus es = copy->transformBy(xform); es != Acad::eOk) {
        // Nothing else holds the copy yet, so it has to be deleted here or it would leak.
        delete copy;
        return es;
    }
    // Handed out only after the transform has succeeded; from here on the caller is responsible
    // for the copy.
    entity = copy;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::subExplode(AcDbVoidPtrArray&) const {
    return Acad::eNotApplicable;
}

Acad::ErrorStatus AcDbEntity::subGetGeomExtents(AcDbExtents&) const {
    // The extents are left untouched, so a caller must check the status before using them.
    return Acad::eDegenerateGeometry;
}

Acad::ErrorStatus AcDbEntity::subGetOsnapPoints(AcDb::OsnapMode, Adesk::LongPtr, const AcGePoint3d&,
                                                const AcGePoint3d&, const AcGeMatrix3d&,
                                                AcGePoint3dArray&, AcDbIntArray&) const {
    // Success with nothing added means no snap points; the caller learns that from the array, not
    // from the status.
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::subGetSubentPathsAtGsMarker(AcDb::SubentType, Adesk::LongPtr,
                                                          const AcGePoint3d&, const AcGeMatrix3d&,
                                                          int&, AcDbFullSubentPath*&, int,
                                                          AcDbObjectId*) const {
    return Acad::eNotApplicable;
}

Acad::ErrorStatus AcDbEntity::subGetGsMarkersAtSubentPath(const AcDbFullSubentPath&,
                                                          AcArray<Adesk::LongPtr>&) const {
    // The marker array is not cleared here or in the entry point, so it keeps whatever the caller
    // had in it.
    return Acad::eNotApplicable;
}

AcDbEntity* AcDbEntity::subSubentPtr(const AcDbFullSubentPath&) const {
    // There is no status to go with this result, so null is the only sign that the path yields no
    // subentity.
    return nullptr;
}
