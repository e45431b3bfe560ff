// The grip edit: the host drags hot grips of a placement, which reshape its
// definition. The new defining points are worked out in the definition's
// coordinates and handed to the definition, which decides whether the shape
// stays its own, is another item's or makes a new item; the placement then
// follows the answer. The frame (holding the definition, the shared test and
// the adoption of the answer) is the stretch edit's.
#include "bar/placement/OmRcBarReference.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarVertexArray.h"
#include "bar/placement/OmRcBarReferenceOpen.h"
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
    AcGeCircArc3d(start, through, end).getSamplePoints(3, samples);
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
        // Their grips come from the defining polygon, not from the chain it
        // generates: only the whole move applies (the middle of the two
        // vertices, or the centre of more).
        OmRcBarVertexArray defining;
        definition->getDefiningShapeCopy(defining, nullptr, nullptr, nullptr, nullptr, nullptr);
        const int count = defining.length();
        const int wholeGrip = count == 2 ? 2 : 2 * count - 1;
        releaseEditedDefinition();
        if (indices.length() != 1 || indices[0] != wholeGrip)
            return Acad::eOk;
        moveWhole(offset);
        notifyModified(nullptr, false);
        return Acad::eOk;
    }

    OmRcBarVertexArray vertices;
    GripLists lists;
    definition->getShapeCopy(vertices, nullptr, nullptr, nullptr, nullptr, &lists.closure);
    scaleVertexArray(&vertices, /*toDrawing=*/true);
    const int n = vertices.length();
    if (n < 2) {
        releaseEditedDefinition();
        return Acad::eInvalidInput;
    }
    if (n == 2 && indices.length() == 1 && indices[0] == 2 && !isRow(this)) {
        releaseEditedDefinition();
        moveWhole(offset);
        notifyModified(nullptr, false);
        return Acad::eOk;
    }

    lists.arcMembers.setLogicalLength(n + 1);
    for (int i = 0; i <= n; ++i)
        lists.arcMembers[i] = 0;
    int j = 0;
    while (j < n - 1) {
        lists.points.append(vertices[j]->point);
        lists.gripVertices.append(vertices[j]->point);
        const bool arc = vertices[j]->arcStart == 1 && j + 1 < n - 1;
        lists.kinds.append(arc ? 1 : 0);
        if (arc) {
            ++j;
            lists.points.append(vertices[j]->point);
            lists.arcMembers[j - 1] = lists.arcMembers[j] = lists.arcMembers[j + 1] = 1;
        }
        ++j;
    }
    lists.points.append(vertices[n - 1]->point);
    lists.gripVertices.append(vertices[n - 1]->point);

    const int shapeType = definition->getShapeType();
    if (shapeType == kShapeCode22 || shapeType == kShapeCode17) {
        int k = lists.gripVertexCount();
        const Acad::ErrorStatus es =
            shapeType == kShapeCode22
                ? moveShape22Grips(definition, k, frame.toWorld, lists.points, lists.gripVertices,
                                   indices, frame.localOffset, frame.placedOffset, shared)
                : moveShape17Grips(definition, k, frame.toWorld, lists.points, lists.gripVertices,
                                   indices, frame.localOffset, frame.placedOffset, shared);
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

AcGePoint3d OmRcBarReference::moveGenericGrips(GripLists& lists, const AcDbIntArray& indices,
                                               const AcGeMatrix3d& toWorld,
                                               AcGeVector3d localOffset, AcGeVector3d placedOffset,
                                               bool stretched, bool* refused) {
    AcGePoint3dArray& P = lists.points;
    const int n = P.length();
    const int k = lists.gripVertexCount();
    const int segs = lists.segmentCount();
    const bool row = isRow(this);
    AcGePoint3d newOrigin = origin;
    AcDbIntArray hot = indices;

    // Right after a stretch, neighbouring points of one arc are not dragged
    // together: their positions decide, whatever grips named them.
    if (stretched && hot.length() < n) {
        AcDbIntArray positions;
        for (int grip : hot)
            positions.append(lists.positionOfGrip(grip));
        for (int position : positions)
            if (lists.isMember(position) &&
                ((positions.contains(position + 1) && lists.isMember(position + 1)) ||
                 (positions.contains(position - 1) && lists.isMember(position - 1)))) {
                *refused = true;
                return newOrigin;
            }
    }

    const auto movePoint = [&](int index, const AcGeVector3d& by) {
        P[index] += by;
        recordMoved(index);
    };
    for (int entry = 0; entry < hot.length() && hot.length() < n; ++entry) {
        const int i = hot[entry];
        if (i >= 0 && i < k) {
            // A vertex, with a vertex lying on it in a closed shape.
            const int ab = countArcsBefore(lists.kinds, i);
            int co = -1;
            if (lists.closure > -2 &&
                findCoincidentVertex(lists.gripVertices, lists.kinds, i, &co) == 1) {
                movePoint(co, localOffset);
                for (int other = 0; other < k; ++other)
                    if (other + countArcsBefore(lists.kinds, other) == co) {
                        removeFirst(hot, other, &entry);
                        break;
                    }
            }
            if ((i == 0 || co == 0) && !(row && n == 2))
                newOrigin += placedOffset;
            movePoint(i + ab, localOffset);
            if (ab > 0) {
                if (i > 0 && lists.isArc(i - 1) && !hot.contains(i - 1)) {
                    P[i + ab - 1] = arcMiddle(P[i + ab - 2], P[i + ab - 1], P[i + ab]);
                    recordMoved(i + ab - 1);
                }
                if (i < k - 1 && lists.isArc(i)) {
                    P[i + ab + 1] = arcMiddle(P[i + ab], P[i + ab + 1], P[i + ab + 2]);
                    recordMoved(i + ab + 1);
                }
            }
        } else if (i >= k && i < 2 * k - 1) {
            const int D = i - k;
            const int s0 = D + countArcsBefore(lists.kinds, D);
            if (lists.isArc(D)) {
                const bool straightNeighbours =
                    D > 0 && !lists.isArc(D - 1) && D < segs - 1 && !lists.isArc(D + 1);
                if (!straightNeighbours) {
                    // An end arc beside a straight segment (or alone) moves
                    // its middle; an arc next to an arc stays.
                    if ((D == 0 && (segs == 1 || !lists.isArc(1))) ||
                        (D == segs - 1 && D > 0 && !lists.isArc(D - 1)))
                        movePoint(s0 + 1, localOffset);
                    continue;
                }
                const AcGeCircArc3d arc(P[s0], P[s0 + 1], P[s0 + 2]);
                AcGeLine3d t0;
                AcGeLine3d t1;
                arc.tangent(P[s0], t0, AcGeContext::gTol);
                arc.tangent(P[s0 + 2], t1, AcGeContext::gTol);
                const AcGeVector3d g = P[s0] - P[s0 - 1];
                const AcGeVector3d h = P[s0 + 3] - P[s0 + 2];
                if (!t0.direction().isParallelTo(g) || !t1.direction().isParallelTo(h)) {
                    movePoint(s0 + 1, localOffset);
                    continue;
                }
                const AcGeVector3d normal = arc.normal();
                if (t0.direction().isParallelTo(t1.direction())) {
                    // A U-bend slides along its legs only, never reversing one.
                    const AcGeVector3d across = turnedQuarter(t0.direction(), normal).normal();
                    localOffset -= across * localOffset.dotProduct(across);
                    if ((P[s0] + localOffset - P[s0 - 1]).isCodirectionalTo(g) &&
                        (P[s0 + 3] - (P[s0 + 2] + localOffset)).isCodirectionalTo(h))
                        for (int m = s0; m <= s0 + 2; ++m)
                            movePoint(m, localOffset);
                    continue;
                }
                // A corner fillet: the new arc touches both legs and the line
                // across the bisector through the dragged middle.
                AcGePoint3d corner;
                if (!t0.intersectWith(t1, corner))
                    continue;
                const AcGeVector3d bisector = (corner - arc.center()).normal();
                const AcGeVector3d across = turnedQuarter(bisector, normal);
                AcGePoint3d l;
                AcGePoint3d m;
                if (!meet(P[s0 + 1] + localOffset, P[s0 + 1] + localOffset + across, P[s0],
                          t0.direction(), &l) ||
                    !meet(P[s0 + 1] + localOffset, P[s0 + 1] + localOffset + across, P[s0 + 2],
                          t1.direction(), &m))
                    break;
                const AcGeLineSeg3d first(l, P[s0 - 1]);
                const AcGeLineSeg3d chord(l, m);
                const AcGeLineSeg3d third(m, P[s0 + 3]);
                AcGeCircArc3d fillet;
                double p1 = 0.0, p2 = 0.0, p3 = 0.0;
                Adesk::Boolean success = Adesk::kFalse;
                fillet.set(first, chord, third, p1, p2, p3, success);
                if (!success || !bisector.isCodirectionalTo(corner - fillet.center()))
                    continue;
                P[s0] = first.evalPoint(p1);
                P[s0 + 1] = l + (m - l) * 0.5;
                P[s0 + 2] = third.evalPoint(p3);
                for (int moved = s0; moved <= s0 + 2; ++moved)
                    recordMoved(moved);
                continue;
            }
            // A straight segment slides across itself; its ends follow the
            // neighbouring lines where they can.
            const AcGePoint3d a = P[s0] + localOffset;
            const AcGePoint3d b = P[s0 + 1] + localOffset;
            const AcGeVector3d q = turnedQuarter(b - a, AcGeVector3d::kZAxis);
            AcGeVector3d vs;
            AcGeVector3d ve;
            bool fs = false;
            bool fe = false;
            AcGePoint3d at;
            if (D == 0) {
                vs = localOffset;
                if (meet(a, b, P[s0], q, &at)) {
                    vs = at - P[s0];
                    fs = true;
                    newOrigin += AcGeVector3d(vs).transformBy(toWorld);
                }
            }
            if (D == segs - 1) {
                ve = localOffset;
                if (meet(a, b, P[s0 + 1], q, &at)) {
                    ve = at - P[s0 + 1];
                    fe = true;
                }
            }
            if (k > 2) {
                if (D > 0) {
                    if (lists.isArc(D - 1)) {
                        vs = localOffset;
                        fs = true;
                        movePoint(s0 - 1, localOffset / 2.0);
                    } else if (meet(a, b, P[s0], P[s0] - P[s0 - 1], &at)) {
                        vs = at - P[s0];
                        fs = true;
                    }
                }
                if (D < segs - 1) {
                    if (lists.isArc(D + 1)) {
                        ve = localOffset;
                        fe = true;
                        movePoint(s0 + 2, localOffset / 2.0);
                    } else if (meet(a, b, P[s0 + 1], P[s0 + 2] - P[s0 + 1], &at)) {
                        ve = at - P[s0 + 1];
                        fe = true;
                    }
                }
            }
            if (D == segs - 1 && lists.closure > -2) {
                if (pointsOnLine(P[0], P[1], P[n - 1], P[n - 2]) == 1 && fs && fe)
                    movePoint(1, vs);
                if (fs && fe) {
                    movePoint(0, vs);
                    placedOffset = AcGeVector3d(vs).transformBy(toWorld);
                    newOrigin += placedOffset;
                }
            }
            if (D == 0 && lists.closure > -2) {
                if (pointsOnLine(P[n - 1], P[n - 2], P[0], P[1]) == 1 && fs && fe)
                    movePoint(n - 2, ve);
                if (fs && fe)
                    movePoint(n - 1, ve);
            }
            if (fs && fe) {
                movePoint(s0, vs);
                movePoint(s0 + 1, ve);
            }
        } else if (i == 2 * k - 1 && n > 2 && !row) {
            newOrigin += placedOffset;
            setOrigin(newOrigin);
        }
    }
    if (hot.length() == n && !row) {
        newOrigin += placedOffset;
        setOrigin(newOrigin);
    }
    return newOrigin;
}
