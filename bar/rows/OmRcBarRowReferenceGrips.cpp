// The bar row's grips and stretch points, and what dragging them does.
//
// Seen edge-on (the view lies in the bars' plane) the grips are the row's:
// its path ends and middle, or a circular row's centre and start; dragging
// them lengthens, shortens, resizes or moves the row. Seen face-on the grips
// are the first bar's; dragging them reshapes the definition, and so every
// bar, through the placement's own edit, after which the row's start follows
// the shift of the bar's centre. Seen obliquely the row offers no grips.
#include "bar/rows/OmRcBarRowReference.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarVertexArray.h"
#include "bar/rows/OmRcBarRowVarReference.h"
#include "bar/subclasses/OmRcBarDefinitionRing.h"
#include "core/ErrorReports.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/ge/AcGeCircArc3d.h"

#include <cmath>
#include <memory>
#include <optional>

namespace {

constexpr const ACHAR* kSourcePath = L"..\\..\\..\\..\\Concrete\\Bar\\Arx\\OmRcBarRowReference";

// The lines the error boxes of the grip and stretch edits name.
constexpr int kBarGripsLine = 5105;
constexpr int kGripCopyLine = 4445;
constexpr int kGripOpenLine = 4457;
constexpr int kGripReopenLine = 4535;
constexpr int kStretchCopyLine = 4174;
constexpr int kStretchOpenLine = 4186;
constexpr int kStretchReopenLine = 4212;

/// The answers of the placement's edits after which the row follows.
bool isEditDone(Acad::ErrorStatus es) {
    // The no-change and already-exists answers count as done too, so the caller goes on to measure
    // the bar's centre and simply finds no shift.
    return es == Acad::eOk || es == Acad::eNothingChanged || es == Acad::eEqualExists ||
           es == Acad::eNewItemMade;
}

} // namespace

// Shows the box and hands the same status back, so a caller can report and return in one
// statement.
Acad::ErrorStatus OmRcBarRowReference::reportRowError(Acad::ErrorStatus es, int line) const {
    showErrorBox(es, line, kSourcePath, L"" __DATE__, L"" __TIME__, isA()->name());
    return es;
}

// How the row is seen.

int OmRcBarRowReference::getViewFacing(Adesk::Int32*) const {
    // Returns 1 for a view across zAxis, 2 for a view along the axis of at least one bar, and -1
    // for anything between. The grip and stretch code branches on these numbers.
    AcGeVector3d view;
    getViewDirection(&view);
    if (view.isPerpendicularTo(zAxis))
        return 1;
    // The view may be slightly off the axis and still count as face-on; the edge-on test above
    // keeps the default tolerance.
    AcGeTol loose;
    loose.setEqualVector(0.001);
    if (view.isParallelTo(zAxis, loose))
        return 2;
    AcGePoint3dArray positions;
    AcGeVector3dArray directions;
    if (getBarPositions(&positions, &directions, /*firstOnly=*/0) != Acad::eOk)
        return -1;
    // Bars on a curved or bent path need not share zAxis. Each bar's own axis is zAxis turned
    // about the row normal by the angle from the reference direction to that bar's direction, and
    // one bar seen face-on is enough.
    for (const AcGeVector3d& direction : directions) {
        AcGeVector3d barZ = zAxis;
        barZ.rotateBy(angleToPath(referenceDirection, direction, normal), normal);
        if (view.isParallelTo(barZ))
            return 2;
    }
    return -1;
}

// Grip and stretch points.

Acad::ErrorStatus OmRcBarRowReference::getCircleCentre(AcGePoint3d* point) const {
    // Only the first segment is looked at, so the path must begin with an arc. resizeCircle keeps
    // the arcs of a circular path on one centre, which makes the first one sufficient.
    if (path == nullptr || path->numVerts() < 2 || path->segType(0) != AcDbPolyline::kArc)
        return Acad::eInvalidInput;
    AcGeCircArc3d arc;
    if (path->getArcSegAt(/*index=*/0, arc) != Acad::eOk)
        return Acad::eInvalidInput;
    *point = arc.center();
    return Acad::eOk;
}

// The order of the points is a contract with moveRowGrip, which acts on the index alone: centre
// then start for kAlongPathOwnGrips, otherwise start, end, middle. Nothing is appended when the
// method fails.
Acad::ErrorStatus OmRcBarRowReference::getPathGripPoints(AcGePoint3dArray* points) const {
    if (path == nullptr || path->numVerts() < 1)
        return Acad::eInvalidInput;
    AcGePoint3d start;
    path->getPointAt(/*index=*/0, start);
    if (mode == kAlongPathOwnGrips) {
        AcGePoint3d circleCentre;
        if (Acad::ErrorStatus es = getCircleCentre(&circleCentre); es != Acad::eOk)
            return es;
        points->append(circleCentre);
        points->append(start);
        return Acad::eOk;
    }
    AcGePoint3d end;
    path->getPointAt(path->numVerts() - 1, end);
    AcGePoint3d middle;
    // The middle is measured along the path, not between its ends. On legs of 300 and 100 it lies
    // 200 from the start, still on the first leg.
    if (Acad::ErrorStatus es = path->getPointAtDist(getPathLength() / 2.0, middle); es != Acad::eOk)
        return es;
    points->append(start);
    points->append(end);
    points->append(middle);
    return Acad::eOk;
}

// Collects the grips of one bar, placed by that bar's own placement. With allKinds the list holds
// vertex grips, segment grips and the centre; without it, vertex grips only, which is what the
// stretch list needs.
Acad::ErrorStatus OmRcBarRowReference::getBarGripPoints(AcGePoint3dArray* points,
                                                        const int* barIndex, bool allKinds) const {
    OmRcBarVertexArray vertices;
    if (Acad::ErrorStatus es = getDefinitionVertices(&vertices); es != Acad::eOk)
        return reportRowError(es, kBarGripsLine);
    AcGeVector3d view;
    getViewDirection(&view);
    AcGeMatrix3d placement;
    getBarPlacement(*barIndex, &placement);
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return definition.openStatus();
    // A ring has its own set of grips and leaves here, so the vertex and segment numbering below
    // does not apply to it.
    if (definition->isKindOf(OmRcBarDefinitionRing::desc()))
        return getRingGripPoints(definition.object(), placement, vertices, view, *points,
                                 /*secondPoint=*/true);
    const bool variable = definition->isVariable();
    definition.close();
    // Each bar of a variable definition has its own shape, so the defining vertices are only a
    // template whose drawn points are replaced by this bar's points.
    if (variable) {
        AcGePoint3dArray shapePoints;
        if (Acad::ErrorStatus es =
                getBarShapePoints(*barIndex, &shapePoints, /*definition=*/nullptr);
            es != Acad::eOk)
            return es;
        // The points are in the definition's units, as the defining shape
        // was before its scaling.
        scaleVertexArray(&vertices, /*toDrawing=*/false);
        // The shorter list sets the limit; a vertex without a matching shape point keeps the point
        // of the defining shape.
        for (int i = 0; i < vertices.length() && i < shapePoints.length(); ++i)
            vertices.at(i)->drawnPoint = shapePoints[i];
        // Undoes the scaling above, so that the replaced points and the rest of the vertex data
        // are in drawing units again before they are placed.
        scaleVertexArray(&vertices, /*toDrawing=*/true);
    }
    if (vertices.isEmpty())
        return Acad::eOk;
    AcGePoint3dArray vertexGrips;
    AcGePoint3dArray segmentGrips;
    getVertexAndSegmentGrips(vertices, placement, &vertexGrips, &segmentGrips);
    points->append(vertexGrips);
    // The centre must stay last, because moveRowGrip finds it by index. With 4 vertex grips (0 to
    // 3) and 3 segment grips (4 to 6) it is grip 7, that is 2 * 4 - 1.
    if (allKinds) {
        points->append(segmentGrips);
        appendCenterOfPoints(*points);
    }
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarRowReference::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&,
                                                        AcDbIntArray&) const {
    assertReadEnabled();
    switch (getViewFacing(nullptr)) {
    case 1: {
        fillGroupShares();
        // Collected apart from gripPoints, so that the removal below takes only path points and
        // not points the caller's array already held.
        AcGePoint3dArray points;
        const Acad::ErrorStatus es = getPathGripPoints(&points);
        // Needed just to learn whether the bars vary. During a stretch query a variable row keeps
        // its path ends, since the stretch list must start with them; kAlongPathWithOffsets loses
        // them in both queries.
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        if (definition.openStatus() != Acad::eOk)
            return definition.openStatus();
        // Only the middle is left to drag (none of a circular row's).
        if (es == Acad::eOk &&
            ((definition->isVariable() && !stretchQuery) || mode == kAlongPathWithOffsets))
            for (int k = 0; k < 2 && !points.isEmpty(); ++k)
                points.removeFirst();
        gripPoints.append(points);
        return es;
    }
    case 2: {
        // Face-on, a stretch query gets the placement's own stretch points, which carry no centre
        // point that would have to be removed afterwards.
        if (stretchQuery)
            return OmRcBarReference::subGetStretchPoints(gripPoints);
        const int first = 0;
        return getBarGripPoints(&gripPoints, &first, /*allKinds=*/true);
    }
    default:
        return Acad::eNotDone;
    }
}

// Builds the stretch list from the grip list: the path points without the last one, then, for an
// edge-on row of constant bars, the vertices of one bar. subMoveStretchPointsAt relies on this
// order to split the indices again.
Acad::ErrorStatus OmRcBarRowReference::collectStretchPoints(AcGePoint3dArray* points) const {
    stretchQuery = true;
    AcGePoint3dArray grips;
    AcDbIntArray osnapModes;
    AcDbIntArray geomIds;
    const Acad::ErrorStatus es = subGetGripPoints(grips, osnapModes, geomIds);
    // Must be cleared before returning: with the flag left set, the next grip query seen face-on
    // would yield stretch points instead of grips.
    stretchQuery = false;
    // An oblique view ends here with an empty list, and its eNotDone is not passed on as an error.
    if (grips.isEmpty())
        return Acad::eOk;
    // Edge-on, the last grip is the middle, or the start of a circular row, and is not a stretch
    // point. Three path grips leave two, a circular row's two leave one, and the lone middle of
    // kAlongPathWithOffsets leaves none.
    const int facing = getViewFacing(nullptr);
    if (es == Acad::eOk && facing != 2)
        grips.removeLast();
    // classify is not const, hence the cast.
    auto* self = const_cast<OmRcBarRowReference*>(this);
    if (facing == 1 &&
        self->OmRcBarRowReference::classify(kDefinitionKind) == kConstantDefinition) {
        // One bar near the middle of the row lends its vertices, hidden positions counted: 9
        // positions give index 5.
        const int n = getBarCount(/*countHidden=*/true);
        const int stretchBar = (n + 1) / 2;
        getBarGripPoints(&grips, &stretchBar, /*allKinds=*/false);
    }
    points->append(grips);
    return es;
}

Acad::ErrorStatus OmRcBarRowReference::subGetStretchPoints(AcGePoint3dArray& stretchPoints) const {
    assertReadEnabled();
    return collectStretchPoints(&stretchPoints);
}

// The edits.

Acad::ErrorStatus OmRcBarRowReference::holdRowDefinition(int copyLine, int openLine) {
    // A row in a database opens the shared definition itself for writing, and
    // releaseEditedDefinition has to follow on every path. openLine and copyLine only tell the
    // error box which of the two branches failed.
    if (database() != nullptr) {
        OmRcBarDefinition* opened = nullptr;
        if (Acad::ErrorStatus es = acdbOpenObject(opened, definitionId, AcDb::kForWrite);
            es != Acad::eOk)
            return reportRowError(es, openLine);
        dragDefinition = opened;
        return Acad::eOk;
    }
    // A drag copy keeps a fresh copy of the definition for the drag.
    if (dragDefinition != nullptr && dragDefinition->objectId().isNull())
        delete dragDefinition;
    // Cleared before the source is opened, so that a failure below leaves no pointer to the copy
    // just deleted. A null object id is what tells an owned copy from a definition that lives in
    // the database.
    dragDefinition = nullptr;
    AcDbObjectPointer<OmRcBarDefinition> source(definitionId, AcDb::kForRead);
    if (source.openStatus() != Acad::eOk)
        return reportRowError(source.openStatus(), copyLine);
    std::unique_ptr<OmRcBarDefinition> copy = privateCopyOf(*source.object());
    if (copy == nullptr)
        return Acad::eOutOfMemory;
    // Ownership passes to the raw pointer; the deletion above is what frees this copy when the
    // next drag begins.
    dragDefinition = copy.release();
    return Acad::eOk;
}

// Measures the centre through the placement's getBarCenter, not the row's. Outside a database it
// uses whatever dragDefinition holds, so holdRowDefinition has to have run first; inside one it
// opens the definition itself, which must not still be held for writing.
Acad::ErrorStatus OmRcBarRowReference::barCentreWithHeldDefinition(AcGePoint3d* point,
                                                                   int reopenLine) {
    if (database() != nullptr) {
        OmRcBarDefinition* opened = nullptr;
        if (Acad::ErrorStatus es = acdbOpenObject(opened, definitionId, AcDb::kForRead);
            es != Acad::eOk)
            return reportRowError(es, reopenLine);
        dragDefinition = opened;
    }
    OmRcBarReference::getBarCenter(dragDefinition, point, /*barIndex=*/-1);
    releaseEditedDefinition();
    return Acad::eOk;
}

// Does nothing for a row that is not a variable one. The guide curves move first, because the
// variants are rebuilt from their new position.
void OmRcBarRowReference::followVariantsAt(const AcGeMatrix3d& xform, const AcArray<int>& indices) {
    auto* variable = OmRcBarRowVarReference::cast(this);
    if (variable == nullptr)
        return;
    OmRcBarRowVarReference::transformGuideCurvesAt(variable, xform, indices);
    variable->rebuildVariants(nullptr);
}

// The origin is shifted by the same vector as the row, so that the two keep their distance. The
// centre goes along only when the caller asks for it.
void OmRcBarRowReference::moveRowWithOrigin(const AcGeVector3d& vector, bool withCentre) {
    translate(vector, /*notify=*/1, /*unused=*/0);
    origin += vector;
    if (withCentre)
        centre += vector;
}

// Dragging the start changes the radius but neither the centre nor the direction of the start.
// With the centre at (0,0) and the start at (500,0), a drag by (0,500) reaches (500,500), 707 from
// the centre, so the start lands on (707,0).
Acad::ErrorStatus OmRcBarRowReference::resizeCircle(const AcGeVector3d& offset) {
    AcGePoint3d circleCentre;
    if (Acad::ErrorStatus es = getCircleCentre(&circleCentre); es != Acad::eOk)
        return es;
    // Three vertices are written below: the start, the point opposite, and the start again to
    // close the circle.
    if (path->numVerts() < 3)
        return Acad::eInvalidInput;
    AcGePoint3d start;
    path->getPointAt(/*index=*/0, start);
    const AcGePoint3d dragged = start + offset.orthoProject(normal.normal());
    const AcGeVector3d u = (start - circleCentre).normal();
    const double radius = dragged.distanceTo(circleCentre);
    AcGePoint2d kept0;
    AcGePoint2d kept1;
    path->getPointAt(/*index=*/0, kept0);
    path->getPointAt(/*index=*/1, kept1);
    // Taken before the vertices move, since the groups are adjusted by the growth in length. A
    // radius going from 500 to 600 adds about 628.
    const double before = getPathLength();
    setPathVertex(/*index=*/0, circleCentre + radius * u);
    setPathVertex(/*index=*/1, circleCentre - radius * u);
    setPathVertex(/*index=*/2, circleCentre + radius * u);
    // When the groups cannot take the change, the old circle is put back. Vertex 2 gets the first
    // kept point because it coincides with vertex 0.
    if (adjustGroupsAtEnd(/*atEnd=*/0, getPathLength() - before) != Acad::eOk) {
        path->setPointAt(/*index=*/0, kept0);
        path->setPointAt(/*index=*/1, kept1);
        path->setPointAt(/*index=*/2, kept0);
        return Acad::eInvalidInput;
    }
    return Acad::eOk;
}

// An empty shift means the centre stayed where it was. Otherwise the part along the bar axis is
// dropped, so a centre that moved only along that axis gives a zero vector and not an empty shift.
Acad::ErrorStatus OmRcBarRowReference::barCentreShift(const AcGePoint3d& before, int reopenLine,
                                                      std::optional<AcGeVector3d>* shift) {
    AcGePoint3d after;
    if (Acad::ErrorStatus es = barCentreWithHeldDefinition(&after, reopenLine); es != Acad::eOk)
        return es;
    if (after.isEqualTo(before))
        shift->reset();
    else
        *shift = (after - before).orthoProject(zAxis.normal());
    return Acad::eOk;
}

// Reshapes the definition through the placement's edit and makes the row follow. The centre has to
// be measured before and after the edit, and vertexGrips is counted from the shape as it was
// before.
Acad::ErrorStatus OmRcBarRowReference::reshapeBarByGrips(const AcDbIntArray& indices,
                                                         const AcGeVector3d& offset,
                                                         int* vertexGrips) {
    if (Acad::ErrorStatus es = holdRowDefinition(kGripCopyLine, kGripOpenLine); es != Acad::eOk)
        return es;
    const bool variable = dragDefinition->isVariable();
    OmRcBarVertexArray shape;
    dragDefinition->getShapeCopy(shape, /*startVector=*/nullptr, /*endVector=*/nullptr,
                                 /*startValue=*/nullptr, /*endValue=*/nullptr,
                                 /*closure=*/nullptr);
    // A vertex grip per vertex but the inner ends of arcs.
    for (int i = 0; i < shape.length(); ++i) {
        // The last vertex counts even when it ends an arc. Of four vertices with an arc starting
        // at the second, the third is skipped and three grips remain.
        if (i == 0 || !shape.at(i - 1)->isArcStart() || i == shape.length() - 1)
            ++*vertexGrips;
    }
    releaseEditedDefinition();
    AcGePoint3d before;
    if (Acad::ErrorStatus es = barCentreWithHeldDefinition(&before, kGripOpenLine); es != Acad::eOk)
        return es;
    if (Acad::ErrorStatus es = OmRcBarReference::subMoveGripPointsAt(indices, offset);
        !isEditDone(es))
        return es;
    std::optional<AcGeVector3d> shift;
    if (Acad::ErrorStatus es = barCentreShift(before, kGripReopenLine, &shift); es != Acad::eOk)
        return es;
    if (shift) {
        AcGePoint3dArray stretchPoints;
        collectStretchPoints(&stretchPoints);
        // Two stretch points mean a bar of a single segment. Moving one end of it moves its centre
        // by half the drag, so a straight row uses half the offset, (0,100,0) for a drag of
        // (0,200,0), in place of the measured shift.
        if (stretchPoints.length() == 2 && classify(kPathShape) == kStraightPath)
            shift = offset / 2.0;
        if (!variable || mode == kAlongPath)
            moveStartAlongPath(*shift, /*notify=*/0, /*unused=*/0);
    }
    // Uses movedPointIndices and not the grip indices, because those also number segments and the
    // centre, which are no points of a guide curve.
    followVariantsAt(AcGeMatrix3d::translation(offset), movedPointIndices);
    return Acad::eOk;
}

// The same index means different things in the two views. Seen face-on, reshapeBarByGrips has
// already run, so what remains here is only the part that moves the row.
Acad::ErrorStatus OmRcBarRowReference::moveRowGrip(int grip, int facing, const AcGeVector3d& offset,
                                                   const GripMove& move) {
    const AcGeVector3d& inView = move.inView;
    if (grip == 0 && facing == 1) {
        // The only grip of a variable row or of mode 4 is the middle.
        if (mode == kAlongPathOwnGrips || mode == kAlongPathWithOffsets || move.variable) {
            moveRowWithOrigin(inView, /*withCentre=*/true);
            return Acad::eOk;
        }
        return movePathStart(offset);
    }
    if (grip == 0 && facing == 2) {
        if (move.variable && mode == kAsPlaced)
            moveRowWithOrigin(inView, /*withCentre=*/true);
    } else if (grip == 1 && facing == 1) {
        return mode == kAlongPathOwnGrips ? resizeCircle(offset) : movePathEnd(offset);
    } else if (grip == 1 && facing == 2) {
        if (move.ring)
            moveRowWithOrigin(inView, /*withCentre=*/false);
    } else if (grip >= 2) {
        // The middle, or the bar's centre grip, moves the whole row.
        if (facing == 1 || (facing == 2 && grip == 2 * move.vertexGrips - 1)) {
            // Taken for the row's middle seen edge-on and for the bar's centre seen face-on. The
            // origin is moved separately after the translation, as in moveRowWithOrigin.
            translate(inView, /*notify=*/0, /*unused=*/0);
            AcArray<int> shapeIndices;
            // Every vertex index is listed, so the guide curves move as a whole and keep their
            // shape.
            for (int i = 0; i < move.vertexGrips; ++i)
                shapeIndices.append(i);
            followVariantsAt(AcGeMatrix3d::translation(inView), shapeIndices);
            origin += inView;
        }
        moveRowDimensionsBy(offset);
    }
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarRowReference::subMoveGripPointsAt(const AcDbIntArray& indices,
                                                           const AcGeVector3d& offset) {
    assertWriteEnabled();
    stretching = 0;
    if (offset.isZeroLength())
        return Acad::eOk;
    const int facing = getViewFacing(nullptr);
    GripMove move;
    if (facing == 2) {
        // The reshaping pass: the placement's own edit reshapes the bar, and
        // the row's start follows the shift of the bar's centre.
        if (Acad::ErrorStatus es = reshapeBarByGrips(indices, offset, &move.vertexGrips);
            es != Acad::eOk)
            return es;
    }
    {
        // The block closes the definition before the grips are moved; an object still open for
        // reading would refuse to be opened for writing.
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        if (definition.openStatus() != Acad::eOk)
            return definition.openStatus();
        move.ring = definition->isKindOf(OmRcBarDefinitionRing::desc());
        move.variable = definition->isVariable();
    }
    AcGeVector3d view;
    getViewDirection(&view);
    // Removes the part of the drag along the line of sight. Seen along (0,0,1), an offset of
    // (30,40,5) becomes (30,40,0).
    move.inView = offset.orthoProject(view);
    for (int grip : indices)
        if (Acad::ErrorStatus es = moveRowGrip(grip, facing, offset, move); es != Acad::eOk)
            return es;
    notifyModified(/*source=*/nullptr, /*toCuts=*/false);
    return Acad::eOk;
}

// The stretch counterpart of reshapeBarByGrips. The selection holds vertex numbers of the bar,
// already freed of the path points, and the row follows by a plain translation.
Acad::ErrorStatus OmRcBarRowReference::stretchBar(const AcDbIntArray& selection,
                                                  const AcGeVector3d& offset, int facing,
                                                  int stretchPointCount) {
    if (Acad::ErrorStatus es = holdRowDefinition(kStretchCopyLine, kStretchOpenLine);
        es != Acad::eOk)
        return es;
    const bool variable = dragDefinition->isVariable();
    releaseEditedDefinition();
    AcGePoint3d before;
    if (Acad::ErrorStatus es = barCentreWithHeldDefinition(&before, kStretchOpenLine);
        es != Acad::eOk)
        return es;

    Acad::ErrorStatus stretched = Acad::eOk;
    // With only path points selected the bar is not edited; the status stays eOk and the centre is
    // found unmoved.
    if (!selection.isEmpty())
        stretched = OmRcBarReference::subMoveStretchPointsAt(selection, offset);
    // A refused product ends the bar's part without an error, so the caller still moves the
    // selected path points.
    if (!isEditDone(stretched))
        return stretched == Acad::eProductRefused ? Acad::eOk : stretched;
    std::optional<AcGeVector3d> shift;
    if (Acad::ErrorStatus es = barCentreShift(before, kStretchReopenLine, &shift); es != Acad::eOk)
        return es;
    if (shift) {
        // Both counts describe a bar with two vertices: face-on the list is just those two,
        // edge-on two path points come before them.
        if (classify(kPathShape) == kStraightPath &&
            ((facing == 2 && stretchPointCount == 2) || (facing == 1 && stretchPointCount == 4)))
            shift = offset / 2.0;
        if (!variable || mode == kAlongPath)
            translate(*shift, /*notify=*/0, /*unused=*/0);
    }
    followVariantsAt(AcGeMatrix3d::translation(offset), selection);
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarRowReference::moveRowStretchPoint(int point, int facing, int pathPoints,
                                                           const AcGeVector3d& offset,
                                                           const GripMove& move,
                                                           bool barStretched) {
    // The comparison with pathPoints matters when there are none: index 0 is then a vertex of the
    // bar and must not move the path.
    if (facing == 1 && point == 0 && point < pathPoints) {
        if (mode == kAlongPathOwnGrips || move.variable) {
            moveRowWithOrigin(move.inView, /*withCentre=*/false);
            return Acad::eOk;
        }
        if (Acad::ErrorStatus es = movePathStart(offset); es != Acad::eOk)
            return es;
        if (barStretched)
            moveRowDimensionsBy(offset);
    } else if (facing == 2 && point == 0) {
        if (move.variable && mode == kAsPlaced)
            moveRowWithOrigin(move.inView, /*withCentre=*/false);
    } else if (facing == 1 && point == 1 && point < pathPoints) {
        if (mode == kAlongPathOwnGrips)
            return resizeCircle(offset);
        // A path end is dragged only for constant bars; for variable ones this point changes
        // nothing.
        if (classify(kDefinitionKind) == kConstantDefinition)
            return movePathEnd(offset);
    }
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarRowReference::subMoveStretchPointsAt(const AcDbIntArray& indices,
                                                              const AcGeVector3d& offset) {
    assertWriteEnabled();
    AcGePoint3dArray stretchPoints;
    collectStretchPoints(&stretchPoints);
    // With every point selected nothing is deformed, so the row is moved as a whole and neither
    // the definition nor the groups are edited.
    if (!stretchPoints.isEmpty() && indices.length() == stretchPoints.length()) {
        transformBy(AcGeMatrix3d::translation(offset));
        return Acad::eOk;
    }
    stretching = 1;
    const int facing = getViewFacing(nullptr);
    if (offset.isZeroLength())
        return Acad::eOk;

    // The path points the stretch list starts with; the rest count the
    // vertices of the stretch bar.
    int pathPoints = 0;
    // Must agree with what collectStretchPoints leaves of the path: the centre of a circular row,
    // nothing for kAlongPathWithOffsets, and otherwise the two ends.
    if (facing == 1)
        pathPoints = mode == kAlongPathOwnGrips ? 1 : mode == kAlongPathWithOffsets ? 0 : 2;
    AcDbIntArray selection;
    // With two path points, the indices 0 and 3 give a selection of 1: the path start stays out
    // and the bar's second vertex goes in.
    for (int index : indices) {
        if (index >= pathPoints)
            selection.append(index - pathPoints);
    }
    if (Acad::ErrorStatus es = stretchBar(selection, offset, facing, stretchPoints.length());
        es != Acad::eOk)
        return es;

    GripMove move;
    {
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        if (definition.openStatus() == Acad::eOk)
            move.variable = definition->isVariable();
    }
    AcGeVector3d view;
    getViewDirection(&view);
    move.inView = offset.orthoProject(view);
    for (int point : indices)
        if (Acad::ErrorStatus es =
                moveRowStretchPoint(point, facing, pathPoints, offset, move, !selection.isEmpty());
            es != Acad::eOk)
            return es;
    // Sent once, after the bar and all selected path points have their final position.
    notifyModified(/*source=*/nullptr, /*toCuts=*/false);
    return Acad::eOk;
}
