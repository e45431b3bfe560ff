// The owner entity's drawing, listing, transforms, extents, grips, stretch,
// snaps, intersections, subentities and explode: each handed to the pieces.
#include "formwork/OmRcOwner.h"

#include "formwork/OmShPolyline.h"

#include "host/db/AcDbExtents.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcutPrintf.h"
#include "host/ge/AcGePlane.h"
#include "host/gi/AcGiViewportDraw.h"

#include <algorithm>

void OmRcOwner::setPieceTraits(AcGiSubEntityTraits& traits, const AcDbEntity* piece) {
    // Takes the colour as an index, so by block (0) is the one value changed on the way out: 0
    // becomes 256, while 1 stays 1 and 256 stays 256.
    const Adesk::UInt16 color = piece->colorIndex();
    traits.setColor(color == AcDbEntity::kColorByBlock ? AcDbEntity::kColorByLayer : color);
    traits.setLayer(piece->layerId());
    traits.setLineType(piece->linetypeId());
    traits.setLineTypeScale(piece->linetypeScale());
    traits.setLineWeight(piece->lineWeight());
}

Adesk::Boolean OmRcOwner::subWorldDraw(AcGiWorldDraw*) {
    return Adesk::kFalse;
}

// Each piece is drawn through the owner's pieceDraw rather than the host's draw object.
// pieceOfMarker later puts its questions to those same traits, so drawing and marker lookup must
// keep using one pieceDraw.
void OmRcOwner::subViewportDraw(AcGiViewportDraw* viewportDraw) {
    pieceDraw.setDraw(viewportDraw);
    VxSubEntityTraits& traits = pieceDraw.traits();
    for (int i = 0; i < pieces.length(); ++i) {
        AcDbEntity* piece = pieces[i];
        // The index goes in before any marker is set, because a marker can be set both here and by
        // the piece while it draws. Moving this below the marker call would leave the traits on
        // the previous piece's index.
        traits.setCurrentIndex(i);
        setPieceTraits(traits, piece);
        // Markers start at 1 because pieceOfMarker takes 0 and below as naming no piece: the piece
        // at index 0 gets marker 1, the one at index 2 gets marker 3.
        if (AcDbPolyline::cast(piece) == nullptr)
            traits.setSelectionMarker(i + 1);
        piece->viewportDraw(&pieceDraw);
    }
}

void OmRcOwner::subList() const {
    AcDbEntity::subList();
    acutPrintf(L"\n\t\tNumber of entities %d\n", pieces.length());
    for (const AcDbEntity* piece : pieces)
        acutPrintf(L"\n\t\t%s\n", piece->isA()->name());
    acutPrintf(L"\n");
}

// The pieces are in no database, so the audit is passed on to them from here. What a piece answers
// does not change the owner's answer.
Acad::ErrorStatus OmRcOwner::audit(AcDbAuditInfo* auditInfo) {
    for (AcDbEntity* piece : pieces)
        piece->audit(auditInfo);
    return Acad::eOk;
}

void OmRcOwner::saveAs(AcGiWorldDraw* mode, AcDb::SaveType saveType) {
    // The worldDraw call already draws a piece that answers true; only one that answers false goes
    // on to saveAs, so no piece is output by both routes.
    for (AcDbEntity* piece : pieces)
        if (!piece->worldDraw(mode))
            piece->saveAs(mode, saveType);
}

Acad::ErrorStatus OmRcOwner::subTransformBy(const AcGeMatrix3d& xform) {
    for (AcDbEntity* piece : pieces)
        piece->transformBy(xform);
    return Acad::eOk;
}

Acad::ErrorStatus OmRcOwner::subGetGeomExtents(AcDbExtents& extents) const {
    bool any = false;
    for (const AcDbEntity* piece : pieces) {
        // A fresh box for each piece keeps a failed or empty query from adding anything to the
        // owner's extents.
        AcDbExtents box;
        if (piece->getGeomExtents(box) == Acad::eOk && !box.isEmpty()) {
            extents.addExt(box);
            any = true;
        }
    }
    // An owner with no pieces, or with none that has extents, still answers eOk with a box holding
    // one point.
    if (!any)
        extents.addPoint(AcGePoint3d::kOrigin);
    return Acad::eOk;
}

// Each start is noted before its piece appends, and is relative to the list's length on entry. If
// the list already holds 5 points and three pieces add 3, 0 and 4, the starts are 0, 3 and 3: a
// piece without points shares its start with the next one.
AcDbIntArray OmRcOwner::collectGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                          AcDbIntArray& geomIds) const {
    // The argument reserves room only; the length stays 0, so the appends below fill the array
    // from index 0.
    AcDbIntArray starts(pieces.length());
    const int start = gripPoints.length();
    for (const AcDbEntity* piece : pieces) {
        starts.append(gripPoints.length() - start);
        piece->getGripPoints(gripPoints, osnapModes, geomIds);
    }
    return starts;
}

Acad::ErrorStatus OmRcOwner::subGetGripPoints(AcGePoint3dArray& gripPoints,
                                              AcDbIntArray& osnapModes,
                                              AcDbIntArray& geomIds) const {
    // Replaces the starts of any earlier query. subMoveGripPointsAt subtracts these, so it depends
    // on this numbering.
    gripStarts = collectGripPoints(gripPoints, osnapModes, geomIds);
    return Acad::eOk;
}

Acad::ErrorStatus OmRcOwner::subGetStretchPoints(AcGePoint3dArray& stretchPoints) const {
    // Grip and stretch queries share gripStarts, so the old starts go first; otherwise the new
    // ones would land behind them and no longer line up with the piece indices.
    gripStarts.removeAll();
    const int start = stretchPoints.length();
    for (const AcDbEntity* piece : pieces) {
        gripStarts.append(stretchPoints.length() - start);
        piece->getStretchPoints(stretchPoints);
    }
    return Acad::eOk;
}

Acad::ErrorStatus OmRcOwner::subMoveGripPointsAt(const AcDbIntArray& indices,
                                                 const AcGeVector3d& offset) {
    assertWriteEnabled();
    // A piece without a grip start (no query since the pieces changed) is
    // left alone.
    const int shifted = std::min(pieces.length(), gripStarts.length());
    for (int i = 0; i < shifted; ++i) {
        // Each piece starts from the original indices, since the shift is made in place. With
        // starts 0 and 3, index 4 reaches the first piece as 4 and the second as 1. Nothing is
        // filtered here, so a piece also receives indices outside its own range, negative ones
        // included.
        AcDbIntArray own(indices);
        for (int& index : own)
            index -= gripStarts[i];
        pieces[i]->moveGripPointsAt(own, offset);
    }
    return Acad::eOk;
}

Acad::ErrorStatus OmRcOwner::subMoveStretchPointsAt(const AcDbIntArray& indices,
                                                    const AcGeVector3d& offset) {
    assertWriteEnabled();
    // indices.last() below needs at least one element.
    if (indices.isEmpty())
        return Acad::eOk;
    const int shifted = std::min(pieces.length(), gripStarts.length());
    for (int i = 0; i < shifted; ++i) {
        const int start = gripStarts[i];
        // The last piece with a start reaches up to the last index given.
        const int end = i + 1 < shifted ? gripStarts[i + 1] : indices.last() + 1;
        // Keeps the indices in [start, end) and renumbers them from 0. With starts 0, 4, 6 and
        // indices 1, 5, 7, the ranges are [0, 4), [4, 6) and [6, 8), and each piece gets index 1.
        // A piece without points has start equal to end, so it gets none and is not called.
        AcDbIntArray own;
        for (const int index : indices)
            if (index >= start && index < end)
                own.append(index - start);
        if (!own.isEmpty())
            pieces[i]->moveStretchPointsAt(own, offset);
    }
    return Acad::eOk;
}

const AcDbEntity* OmRcOwner::pieceOfMarker(const VxSubEntityTraits& traits,
                                           const AcArray<AcDbEntity*>& pieces,
                                           Adesk::LongPtr marker, Adesk::LongPtr* pieceMarker) {
    if (marker <= 0)
        return nullptr;
    const Adesk::Int32 index = traits.indexOfMarker(marker);
    // The index comes from the traits and not from the list, so it is checked against the list's
    // present length. On every null answer *pieceMarker is left untouched, which is why callers
    // set it to 0 first.
    if (index < 0 || index >= pieces.length())
        return nullptr;
    *pieceMarker = traits.pieceMarker(marker);
    return pieces[index];
}

const AcDbEntity* OmRcOwner::pieceOfMarker(Adesk::LongPtr marker,
                                           Adesk::LongPtr* pieceMarker) const {
    return pieceOfMarker(pieceDraw.traits(), pieces, marker, pieceMarker);
}

void OmRcOwner::intersectPieces(const AcDbEntity* piece, const AcDbEntity* other,
                                AcDb::Intersect intType, AcGePoint3dArray& points,
                                Adesk::LongPtr pieceMarker, Adesk::LongPtr otherMarker) {
    if (const OmShPolyline* polyline = OmShPolyline::cast(piece)) {
        // u is perpendicular to the normal n, and u x n is perpendicular to both, so the two span
        // the plane through the origin parallel to the polyline's own. With n = (0, 0, 1) and u =
        // (1, 0, 0), the second axis is (0, -1, 0), which gives the XY plane.
        const AcGeVector3d u = polyline->normal().perpVector();
        const AcGePlane plane(AcGePoint3d::kOrigin, u, u.crossProduct(polyline->normal()));
        piece->intersectWith(other, intType, plane, points, pieceMarker, otherMarker);
    } else {
        piece->intersectWith(other, intType, points, pieceMarker, otherMarker);
    }
}

Acad::ErrorStatus
OmRcOwner::subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr gsSelectionMark,
                             const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                             const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                             AcDbIntArray& geomIds) const {
    Adesk::LongPtr own = 0;
    // A marker that names no piece adds no snap points and still answers eOk.
    if (const AcDbEntity* piece = pieceOfMarker(gsSelectionMark, &own))
        piece->getOsnapPoints(osnapMode, own, pickPoint, lastPoint, viewXform, snapPoints, geomIds);
    return Acad::eOk;
}

Acad::ErrorStatus OmRcOwner::subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                              AcGePoint3dArray& points, Adesk::LongPtr thisGsMarker,
                                              Adesk::LongPtr otherGsMarker) const {
    Adesk::LongPtr first = 0;
    const AcDbEntity* piece = pieceOfMarker(thisGsMarker, &first);
    if (piece == nullptr)
        return Acad::eOk;
    // Another entity's marker is passed on as it came, since only that entity can read it. When
    // the owner meets itself, both markers are its own and both must be turned into pieces.
    if (entity != this) {
        piece->intersectWith(entity, intType, points, first, otherGsMarker);
        return Acad::eOk;
    }
    Adesk::LongPtr second = 0;
    if (const AcDbEntity* other = pieceOfMarker(otherGsMarker, &second))
        intersectPieces(piece, other, intType, points, first, second);
    return Acad::eOk;
}

Acad::ErrorStatus OmRcOwner::subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                              const AcGePlane& projPlane, AcGePoint3dArray& points,
                                              Adesk::LongPtr thisGsMarker,
                                              Adesk::LongPtr otherGsMarker) const {
    Adesk::LongPtr first = 0;
    const AcDbEntity* piece = pieceOfMarker(thisGsMarker, &first);
    if (piece == nullptr)
        return Acad::eOk;
    if (entity != this) {
        piece->intersectWith(entity, intType, projPlane, points, first, otherGsMarker);
        return Acad::eOk;
    }
    // The caller's projection plane serves for two pieces of this owner too, so intersectPieces,
    // which picks a plane itself, is not used here.
    Adesk::LongPtr second = 0;
    if (const AcDbEntity* other = pieceOfMarker(otherGsMarker, &second))
        piece->intersectWith(other, intType, projPlane, points, first, second);
    return Acad::eOk;
}

Acad::ErrorStatus OmRcOwner::subGetSubentPathsAtGsMarker(AcDb::SubentType, Adesk::LongPtr,
                                                         const AcGePoint3d&, const AcGeMatrix3d&,
                                                         int&, AcDbFullSubentPath*&, int,
                                                         AcDbObjectId*) const {
    return Acad::eNotApplicable;
}

AcDbEntity* OmRcOwner::subSubentPtr(const AcDbFullSubentPath& path) const {
    if (path.objectIds().isEmpty())
        return nullptr;
    AcDbEntity* entity = nullptr;
    if (acdbOpenAcDbEntity(entity, path.objectIds().first(), AcDb::kForRead) != Acad::eOk)
        return nullptr;
    // The copy is made while the source is still open for read, and the source is closed whether
    // or not a copy came back.
    AcDbEntity* copy = copyPiece(entity);
    entity->close();
    return copy;
}

Acad::ErrorStatus OmRcOwner::subExplode(AcDbVoidPtrArray& entitySet) const {
    for (const AcDbEntity* piece : pieces) {
        // The caller receives copies, and the pieces stay with the owner. A piece that cannot be
        // copied is left out, so the set may hold fewer entities than there are pieces.
        AcDbEntity* copy = copyPiece(piece);
        if (copy == nullptr)
            continue;
        // A piece keeps its own visibility, so without this a hidden piece would explode into a
        // hidden entity.
        copy->setVisibility(AcDb::kVisible, Adesk::kTrue);
        entitySet.append(copy);
    }
    return Acad::eOk;
}
