// The grip edit: the host drags hot grips of a placement, which reshape its
// definition. The new defining points are worked out in the definition's
// coordinates and handed to the definition, which decides whether the shape
// stays its own, is another item's or makes a new item; the placement then
// follows the answer. The frame (holding the definition, the shared test and
// the adoption of the answer) is the stretch edit's.
#include "bar/placement/OmRcBarReference.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarVertexArray.h"
#include "bar/placement/PlacementKindTraits.h"
#include "bar/placement/SpatialShapeCases.h"
#include "core/ScalingAndRounding.h"

#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeContext.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeLineSeg3d.h"

#include <string>

/// The working lists of the generic grip edit, in the definition's
/// coordinates and drawing units.
struct OmRcBarReference::GripLists {
    /// Every defining point, arc middles included.
    AcGePoint3dArray points;
    /// The points that are no arc middle.
    AcGePoint3dArray gripVertices;
    /// Per segment: 1 for an arc, 0 for a straight segment.
    AcArray<Adesk::Int32> kinds;
    /// Per point, and one more: 1 for the start, middle and end of an arc.
    AcArray<Adesk::Int32> arcMembers;
    int closure = -1;

    /// Fills the lists from a shape of two vertices or more: every vertex a
    /// point, each arc start with its middle, the arc's three points members.
    void fillFrom(const OmRcBarVertexArray& vertices) {
        const int vertexCount = vertices.length();
        arcMembers.setLogicalLength(vertexCount + 1);
        for (int position = 0; position <= vertexCount; ++position)
            arcMembers[position] = 0;
        int vertex = 0;
        while (vertex < vertexCount - 1) {
            points.append(vertices[vertex]->point);
            gripVertices.append(vertices[vertex]->point);
            const bool arc = vertices[vertex]->arcStart == 1 && vertex + 1 < vertexCount - 1;
            kinds.append(arc ? 1 : 0);
            if (arc) {
                ++vertex;
                points.append(vertices[vertex]->point);
                arcMembers[vertex - 1] = arcMembers[vertex] = arcMembers[vertex + 1] = 1;
            }
            ++vertex;
        }
        points.append(vertices[vertexCount - 1]->point);
        gripVertices.append(vertices[vertexCount - 1]->point);
    }

    int gripVertexCount() const { return gripVertices.length(); }
    int segmentCount() const { return gripVertices.length() - 1; }
    bool isArc(int segment) const {
        return segment >= 0 && segment < kinds.length() && kinds[segment] == 1;
    }
    bool isMember(int position) const {
        return position >= 0 && position < arcMembers.length() && arcMembers[position] == 1;
    }
    /// The position in `points` of grip `grip`: a vertex's own point, an
    /// arc's middle point; nothing (0) for a straight middle or the centre.
    int positionOfGrip(int grip) const {
        const int k = gripVertexCount();
        if (grip >= 0 && grip < k)
            return grip + countArcsBefore(kinds, grip);
        if (grip >= k && grip < 2 * k - 1 && isArc(grip - k))
            return grip - k + countArcsBefore(kinds, grip - k) + 1;
        return 0;
    }

    struct Drag;
};

namespace {

/// Adds `index` to the moved points unless it is there.
void recordMoved(int index) {
    if (!OmRcBarReference::movedPointIndices.contains(index))
        OmRcBarReference::movedPointIndices.append(index);
}

/// `vector` turned by +90 degrees about `axis` (a unit vector).
AcGeVector3d turnedQuarter(const AcGeVector3d& vector, const AcGeVector3d& axis) {
    return axis.crossProduct(vector);
}

/// The middle of the arc from `start` through `through` to `end`.
AcGePoint3d arcMiddle(const AcGePoint3d& start, const AcGePoint3d& through,
                      const AcGePoint3d& end) {
    AcGePoint3dArray samples;
    AcGeCircArc3d(start, through, end).getSamplePoints(/*count=*/3, samples);
    return samples.length() == 3 ? samples[1] : through;
}

/// Where the line through `a` and `b` meets the line through `point` along
/// `direction`; nothing when they do not meet.
bool meet(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& point,
          const AcGeVector3d& direction, AcGePoint3d* at) {
    if (direction.isZeroLength() || a.isEqualTo(b))
        return false;
    return AcGeLine3d(a, b).intersectWith(AcGeLine3d(point, direction), *at);
}

/// The grip index `value` gone from `list` (its first entry), keeping
/// `*cursor` on the entry it was on.
void removeFirst(AcDbIntArray& list, int value, int* cursor) {
    for (int i = 0; i < list.length(); ++i)
        if (list[i] == value) {
            list.removeAt(i);
            if (i <= *cursor)
                --*cursor;
            return;
        }
}

} // namespace

int OmRcBarReference::countArcsBefore(const AcArray<Adesk::Int32>& kinds, int count) {
    int arcs = 0;
    for (int i = 0; i < count && i < kinds.length(); ++i)
        arcs += kinds[i] == 1 ? 1 : 0;
    return arcs;
}

int OmRcBarReference::findCoincidentVertex(const AcGePoint3dArray& gripVertices,
                                           const AcArray<Adesk::Int32>& kinds, int vertex,
                                           int* index) {
    *index = -1;
    if (vertex < 0 || vertex >= gripVertices.length())
        return 0;
    for (int j = 0; j < gripVertices.length(); ++j)
        if (j != vertex && gripVertices[j].isEqualTo(gripVertices[vertex], AcGeContext::gTol)) {
            *index = j + countArcsBefore(kinds, j);
            return 1;
        }
    return 0;
}

int OmRcBarReference::pointsOnLine(const AcGePoint3d& p, const AcGePoint3d& q, const AcGePoint3d& a,
                                   const AcGePoint3d& b) {
    if (a.isEqualTo(b))
        return 0;
    const AcGeLine3d line(a, b);
    return line.isOn(p, AcGeContext::gTol) && line.isOn(q, AcGeContext::gTol) ? 1 : 0;
}

void OmRcBarReference::listMovedPoints(const AcGePoint3dArray& before,
                                       const AcGePoint3dArray& after, AcDbIntArray* moved) {
    for (int i = 0; i < before.length() && i < after.length(); ++i)
        moved->append(before[i].isEqualTo(after[i]) ? -1 : i);
}

namespace {

/// The one grip that moves a generated yard shape: its grips come from the
/// defining polygon, not from the chain it generates, so only the whole move
/// applies (the middle of two vertices, or the centre of more).
int wholeMoveGripOfGenerated(OmRcBarDefinition* definition) {
    OmRcBarVertexArray defining;
    definition->getDefiningShapeCopy(defining, /*startVector=*/nullptr, /*endVector=*/nullptr,
                                     /*startValue=*/nullptr, /*endValue=*/nullptr,
                                     /*closure=*/nullptr);
    const int count = defining.length();
    return count == 2 ? 2 : 2 * count - 1;
}

} // namespace

Acad::ErrorStatus OmRcBarReference::subMoveGripPointsAt(const AcDbIntArray& indices,
                                                        const AcGeVector3d& offset) {
    assertWriteEnabled();
    movedPointIndices.setLogicalLength(0);
    const bool stretched = stretching == 1;
    stretching = 0;

    EditFrame frame;
    if (Acad::ErrorStatus status = Acad::eOk; !beginEdit(indices, offset, &frame, &status))
        return status;
    OmRcBarDefinition* definition = frame.definition;
    const int shared = frame.shared;

    if (placement_grips::isGeneratedYardShape(definition)) {
        const int wholeGrip = wholeMoveGripOfGenerated(definition);
        releaseEditedDefinition();
        if (indices.length() != 1 || indices[0] != wholeGrip)
            return Acad::eOk;
        moveWhole(offset);
        notifyModified(/*source=*/nullptr, /*toCuts=*/false);
        return Acad::eOk;
    }

    OmRcBarVertexArray vertices;
    GripLists lists;
    definition->getShapeCopy(vertices, /*startVector=*/nullptr, /*endVector=*/nullptr,
                             /*startValue=*/nullptr, /*endValue=*/nullptr, &lists.closure);
    scaleVertexArray(&vertices, /*toDrawing=*/true);
    const int vertexCount = vertices.length();
    if (vertexCount < 2) {
        releaseEditedDefinition();
        return Acad::eInvalidInput;
    }
    // The middle grip of a single bar of two vertices moves it whole.
    if (vertexCount == 2 && indices.length() == 1 && indices[0] == 2 &&
        placementKindTraits(*this).barEditsMoveOrigin) {
        releaseEditedDefinition();
        moveWhole(offset);
        notifyModified(/*source=*/nullptr, /*toCuts=*/false);
        return Acad::eOk;
    }
    lists.fillFrom(vertices);

    const int shapeType = definition->getShapeType();
    if (shapeType == kShapeCode22 || shapeType == kShapeOvalStirrup) {
        int gripVertexCount = lists.gripVertexCount();
        const Acad::ErrorStatus es =
            shapeType == kShapeCode22
                ? moveShape22Grips(definition, gripVertexCount, frame.toWorld, lists.points,
                                   lists.gripVertices, indices, frame.localOffset,
                                   frame.placedOffset, shared)
                : moveShape17Grips(definition, gripVertexCount, frame.toWorld, lists.points,
                                   lists.gripVertices, indices, frame.localOffset,
                                   frame.placedOffset, shared);
        releaseEditedDefinition();
        return es;
    }

    bool refused = false;
    const AcGePoint3d newOrigin = moveGenericGrips(lists, indices, frame.toWorld, frame.localOffset,
                                                   frame.placedOffset, stretched, &refused);
    if (refused) {
        releaseEditedDefinition();
        return Acad::eOk;
    }

    const AcGeMatrix3d previousMatrix = definition->placementMatrix();
    const AcDbObjectId oldId = definitionId;
    AcDbObjectId newId = definitionId;
    AcGeMatrix3d change;
    const Acad::ErrorStatus committed =
        submitShapePoints(definition, lists.points, shared, &newId, &change);
    releaseEditedDefinition();
    return adoptCommittedDefinition(committed, oldId, newId, newOrigin, previousMatrix, change,
                                    frame.savedItem, !frame.others.isEmpty(),
                                    /*moveCounts=*/false);
}

/// One generic grip edit on the working lists: the grips still to move, the
/// offsets (a step may change them for the grips after it, as a U-bend
/// keeps only the part of the drag along its legs) and the origin the edit
/// gives the placement. The steps move points of `lists.points` and record
/// each one moved.
struct OmRcBarReference::GripLists::Drag {
    GripLists& lists;
    const AcGeMatrix3d& toWorld;
    AcDbIntArray hot;
    AcGeVector3d localOffset;
    AcGeVector3d placedOffset;
    AcGePoint3d newOrigin;
    bool keepsOrigin = false;

    /// How a straight segment's ends follow its slide: the move of each end
    /// and whether it found its place.
    struct SegmentEnds {
        AcGeVector3d startMove;
        AcGeVector3d endMove;
        bool startFound = false;
        bool endFound = false;
        bool bothFound() const { return startFound && endFound; }
    };

    AcGePoint3dArray& points() { return lists.points; }

    void movePoint(int index, const AcGeVector3d& by) {
        lists.points[index] += by;
        recordMoved(index);
    }

    /// True when two neighbouring points of one arc are among the hot grips:
    /// right after a stretch their positions decide, whatever grips named
    /// them, and such a drag is refused.
    bool dragsNeighboursOfOneArc() const {
        if (hot.length() >= lists.points.length())
            return false;
        AcDbIntArray positions;
        for (int grip : hot)
            positions.append(lists.positionOfGrip(grip));
        for (int position : positions)
            if (lists.isMember(position) &&
                ((positions.contains(position + 1) && lists.isMember(position + 1)) ||
                 (positions.contains(position - 1) && lists.isMember(position - 1))))
                return true;
        return false;
    }

    /// A vertex grip: the vertex moves, with a vertex lying on it in a closed
    /// shape (whose own grip is then dropped from the hot list, keeping
    /// `*entry` on its grip), and the arc middles beside it follow.
    void moveVertex(int vertex, int* entry) {
        const int arcsBefore = countArcsBefore(lists.kinds, vertex);
        const int coincident = moveCoincidentVertex(vertex, entry);
        if ((vertex == 0 || coincident == 0) && !(keepsOrigin && lists.points.length() == 2))
            newOrigin += placedOffset;
        const int position = vertex + arcsBefore;
        movePoint(position, localOffset);
        if (arcsBefore > 0)
            refitArcMiddlesBeside(vertex, position);
    }

    /// The position of the vertex that lies on `vertex` in a closed shape,
    /// moved along; -1 when there is none.
    int moveCoincidentVertex(int vertex, int* entry) {
        int coincident = -1;
        if (lists.closure <= -2 ||
            findCoincidentVertex(lists.gripVertices, lists.kinds, vertex, &coincident) != 1)
            return coincident;
        movePoint(coincident, localOffset);
        for (int other = 0; other < lists.gripVertexCount(); ++other)
            if (other + countArcsBefore(lists.kinds, other) == coincident) {
                removeFirst(hot, other, entry);
                break;
            }
        return coincident;
    }

    /// The middles of the arcs that end at the moved vertex at `position`
    /// put back on their arcs (the arc before only when its own grip is not
    /// dragged too).
    void refitArcMiddlesBeside(int vertex, int position) {
        AcGePoint3dArray& P = points();
        if (vertex > 0 && lists.isArc(vertex - 1) && !hot.contains(vertex - 1)) {
            P[position - 1] = arcMiddle(P[position - 2], P[position - 1], P[position]);
            recordMoved(position - 1);
        }
        if (vertex < lists.gripVertexCount() - 1 && lists.isArc(vertex)) {
            P[position + 1] = arcMiddle(P[position], P[position + 1], P[position + 2]);
            recordMoved(position + 1);
        }
    }

    /// A segment's middle grip: an arc reshapes, a straight segment slides.
    /// False when the edit stops there (no fillet fits the drag).
    bool moveSegmentMiddle(int segment) {
        const int start = segment + countArcsBefore(lists.kinds, segment);
        if (lists.isArc(segment))
            return moveArcMiddle(segment, start);
        slideStraightSegment(segment, start);
        return true;
    }

    /// An arc's middle grip. An end arc beside a straight segment (or alone)
    /// moves its middle and an arc next to an arc stays; an arc between two
    /// straight legs it is tangent to is a U-bend or a corner fillet, and any
    /// other moves its middle. False when no fillet fits the drag.
    bool moveArcMiddle(int segment, int start) {
        const int segments = lists.segmentCount();
        const bool straightNeighbours = segment > 0 && !lists.isArc(segment - 1) &&
                                        segment < segments - 1 && !lists.isArc(segment + 1);
        if (!straightNeighbours) {
            if ((segment == 0 && (segments == 1 || !lists.isArc(1))) ||
                (segment == segments - 1 && segment > 0 && !lists.isArc(segment - 1)))
                movePoint(start + 1, localOffset);
            return true;
        }
        const AcGePoint3dArray& P = points();
        const AcGeCircArc3d arc(P[start], P[start + 1], P[start + 2]);
        AcGeLine3d startTangent;
        AcGeLine3d endTangent;
        arc.tangent(P[start], startTangent, AcGeContext::gTol);
        arc.tangent(P[start + 2], endTangent, AcGeContext::gTol);
        const AcGeVector3d legBefore = P[start] - P[start - 1];
        const AcGeVector3d legAfter = P[start + 3] - P[start + 2];
        if (!startTangent.direction().isParallelTo(legBefore) ||
            !endTangent.direction().isParallelTo(legAfter)) {
            movePoint(start + 1, localOffset);
            return true;
        }
        if (startTangent.direction().isParallelTo(endTangent.direction())) {
            slideUBend(start, arc.normal(), startTangent.direction(), legBefore, legAfter);
            return true;
        }
        return refitCornerFillet(start, arc, startTangent, endTangent);
    }

    /// A U-bend slides along its legs only, never reversing one: the drag
    /// keeps its part along the legs, for this and every later grip.
    void slideUBend(int start, const AcGeVector3d& normal, const AcGeVector3d& legDirection,
                    const AcGeVector3d& legBefore, const AcGeVector3d& legAfter) {
        const AcGeVector3d across = turnedQuarter(legDirection, normal).normal();
        localOffset -= across * localOffset.dotProduct(across);
        const AcGePoint3dArray& P = points();
        if ((P[start] + localOffset - P[start - 1]).isCodirectionalTo(legBefore) &&
            (P[start + 3] - (P[start + 2] + localOffset)).isCodirectionalTo(legAfter))
            for (int position = start; position <= start + 2; ++position)
                movePoint(position, localOffset);
    }

    /// A corner fillet: the new arc touches both legs and the line across
    /// the bisector through the dragged middle. True when the drag is done
    /// with (refitted, or left as it was); false when the line across meets
    /// a leg nowhere.
    bool refitCornerFillet(int start, const AcGeCircArc3d& arc, const AcGeLine3d& startTangent,
                           const AcGeLine3d& endTangent) {
        AcGePoint3dArray& P = points();
        AcGePoint3d corner;
        if (!startTangent.intersectWith(endTangent, corner))
            return true;
        const AcGeVector3d bisector = (corner - arc.center()).normal();
        const AcGeVector3d across = turnedQuarter(bisector, arc.normal());
        const AcGePoint3d draggedMiddle = P[start + 1] + localOffset;
        AcGePoint3d onLegBefore;
        AcGePoint3d onLegAfter;
        if (!meet(draggedMiddle, draggedMiddle + across, P[start], startTangent.direction(),
                  &onLegBefore) ||
            !meet(draggedMiddle, draggedMiddle + across, P[start + 2], endTangent.direction(),
                  &onLegAfter))
            return false;
        const AcGeLineSeg3d first(onLegBefore, P[start - 1]);
        const AcGeLineSeg3d chord(onLegBefore, onLegAfter);
        const AcGeLineSeg3d third(onLegAfter, P[start + 3]);
        AcGeCircArc3d fillet;
        double firstParameter = 0.0, chordParameter = 0.0, thirdParameter = 0.0;
        Adesk::Boolean success = Adesk::kFalse;
        fillet.set(first, chord, third, firstParameter, chordParameter, thirdParameter, success);
        if (!success || !bisector.isCodirectionalTo(corner - fillet.center()))
            return true;
        P[start] = first.evalPoint(firstParameter);
        P[start + 1] = onLegBefore + (onLegAfter - onLegBefore) * 0.5;
        P[start + 2] = third.evalPoint(thirdParameter);
        for (int moved = start; moved <= start + 2; ++moved)
            recordMoved(moved);
        return true;
    }

    /// A straight segment slides across itself; its ends follow the
    /// neighbouring lines where they can, and a closed shape's closing ends
    /// with them.
    void slideStraightSegment(int segment, int start) {
        const SegmentEnds ends = endsOfSlidSegment(segment, start);
        carryClosingEnds(segment, ends);
        if (ends.bothFound()) {
            movePoint(start, ends.startMove);
            movePoint(start + 1, ends.endMove);
        }
    }

    /// Where the ends of the slid segment go: at an open end, across onto
    /// the slid line (the first end takes the origin along); next to a
    /// straight segment, along that segment's line; next to an arc, with the
    /// whole drag, the arc's middle moving half of it.
    SegmentEnds endsOfSlidSegment(int segment, int start) {
        const AcGePoint3dArray& P = points();
        const int segments = lists.segmentCount();
        const AcGePoint3d slidStart = P[start] + localOffset;
        const AcGePoint3d slidEnd = P[start + 1] + localOffset;
        const AcGeVector3d across = turnedQuarter(slidEnd - slidStart, AcGeVector3d::kZAxis);
        SegmentEnds ends;
        AcGePoint3d at;
        if (segment == 0) {
            ends.startMove = localOffset;
            if (meet(slidStart, slidEnd, P[start], across, &at)) {
                ends.startMove = at - P[start];
                ends.startFound = true;
                newOrigin += AcGeVector3d(ends.startMove).transformBy(toWorld);
            }
        }
        if (segment == segments - 1) {
            ends.endMove = localOffset;
            if (meet(slidStart, slidEnd, P[start + 1], across, &at)) {
                ends.endMove = at - P[start + 1];
                ends.endFound = true;
            }
        }
        if (lists.gripVertexCount() <= 2)
            return ends;
        if (segment > 0) {
            if (lists.isArc(segment - 1)) {
                ends.startMove = localOffset;
                ends.startFound = true;
                movePoint(start - 1, localOffset / 2.0);
            } else if (meet(slidStart, slidEnd, P[start], P[start] - P[start - 1], &at)) {
                ends.startMove = at - P[start];
                ends.startFound = true;
            }
        }
        if (segment < segments - 1) {
            if (lists.isArc(segment + 1)) {
                ends.endMove = localOffset;
                ends.endFound = true;
                movePoint(start + 2, localOffset / 2.0);
            } else if (meet(slidStart, slidEnd, P[start + 1], P[start + 2] - P[start + 1], &at)) {
                ends.endMove = at - P[start + 1];
                ends.endFound = true;
            }
        }
        return ends;
    }

    /// In a closed shape, the first or last segment slid takes the closing
    /// point at the other end along (and the point next to it when the two
    /// end segments lie on one line); moving the first point moves the
    /// origin by that move from then on.
    void carryClosingEnds(int segment, const SegmentEnds& ends) {
        if (lists.closure <= -2)
            return;
        AcGePoint3dArray& P = points();
        const int n = P.length();
        if (segment == lists.segmentCount() - 1) {
            if (pointsOnLine(P[0], P[1], P[n - 1], P[n - 2]) == 1 && ends.bothFound())
                movePoint(/*index=*/1, ends.startMove);
            if (ends.bothFound()) {
                movePoint(/*index=*/0, ends.startMove);
                placedOffset = AcGeVector3d(ends.startMove).transformBy(toWorld);
                newOrigin += placedOffset;
            }
        }
        if (segment == 0) {
            if (pointsOnLine(P[n - 1], P[n - 2], P[0], P[1]) == 1 && ends.bothFound())
                movePoint(n - 2, ends.endMove);
            if (ends.bothFound())
                movePoint(n - 1, ends.endMove);
        }
    }
};

AcGePoint3d OmRcBarReference::moveGenericGrips(GripLists& lists, const AcDbIntArray& indices,
                                               const AcGeMatrix3d& toWorld,
                                               AcGeVector3d localOffset, AcGeVector3d placedOffset,
                                               bool stretched, bool* refused) {
    const bool keepsOrigin = !placementKindTraits(*this).barEditsMoveOrigin;
    GripLists::Drag drag{lists, toWorld, indices, localOffset, placedOffset, origin, keepsOrigin};
    if (stretched && drag.dragsNeighboursOfOneArc()) {
        *refused = true;
        return drag.newOrigin;
    }
    const int vertices = lists.gripVertexCount();
    const int points = lists.points.length();
    for (int entry = 0; entry < drag.hot.length() && drag.hot.length() < points; ++entry) {
        const int grip = drag.hot[entry];
        if (grip >= 0 && grip < vertices) {
            drag.moveVertex(grip, &entry);
        } else if (grip >= vertices && grip < 2 * vertices - 1) {
            if (!drag.moveSegmentMiddle(grip - vertices))
                break;
        } else if (grip == 2 * vertices - 1 && points > 2 && !drag.keepsOrigin) {
            // The centre grip moves the whole placement.
            drag.newOrigin += drag.placedOffset;
            setOrigin(drag.newOrigin);
        }
    }
    if (drag.hot.length() == points && !drag.keepsOrigin) {
        drag.newOrigin += drag.placedOffset;
        setOrigin(drag.newOrigin);
    }
    return drag.newOrigin;
}
