// The shape solvers of the families whose points do not move one by one:
// the spring (a radius point and an axis), the ring (one diameter) and the
// plane shapes 17 and 22 with their fixed relations of sides and arcs; and
// the commit all solvers end with. Each solver reads its indices as grips of
// the family's list for the current view.
//
// The spring and ring take the drag in world coordinates, where the view
// and the placement's Z axis live, and work on the defining points in the
// definition's coordinates: world vectors are mapped into the definition
// with the inverse placement before they meet definition vectors, and the
// results mapped back where they move the origin. On a placement whose axes
// are the world axes nothing changes by this; on any other it is the same
// edit seen in the bar's own frame.
#include "bar/placement/OmRcBarReference.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarVertexArray.h"
#include "bar/placement/PlacementKindTraits.h"
#include "core/ScalingAndRounding.h"

#include "host/ge/AcGeLine3d.h"

#include <algorithm>
#include <array>
#include <span>

using Points = AcGePoint3dArray;

namespace {

AcGeVector3d mapped(const AcGeVector3d& vector, const AcGeMatrix3d& matrix) {
    return AcGeVector3d(vector).transformBy(matrix);
}

/// The points of the definition's defining shape, in drawing units.
Points definingPoints(OmRcBarDefinition* definition) {
    OmRcBarVertexArray vertices;
    definition->getDefiningShapeCopy(vertices, /*startVector=*/nullptr, /*endVector=*/nullptr,
                                     /*startValue=*/nullptr, /*endValue=*/nullptr,
                                     /*closure=*/nullptr);
    scaleVertexArray(&vertices, /*toDrawing=*/true);
    Points points;
    for (const OmRcBarVertex* vertex : vertices)
        points.append(vertex->point);
    return points;
}

/// The drag of a spring or ring in the definition's coordinates: within the
/// view plane when the axis is seen end-on, along the view plane when it is
/// seen from the side, nothing in other views.
AcGeVector3d familyDrag(const AcGeVector3d& offset, const AcGeVector3d& zAxis,
                        const AcGeVector3d& view, const AcGeMatrix3d& toDefinition) {
    AcGeVector3d drag;
    if (zAxis.isParallelTo(view))
        drag = offset.orthoProject(zAxis);
    else if (zAxis.isPerpendicularTo(view))
        drag = offset.orthoProject(view);
    return drag.transformBy(toDefinition);
}

/// Where the two lines meet (global tolerance); false when they do not.
bool meet(const AcGeLine3d& a, const AcGeLine3d& b, AcGePoint3d* point) {
    return a.intersectWith(b, *point);
}

AcGeVector3d turnedAboutWorldZ(const AcGeVector3d& vector) {
    return AcGeVector3d(vector).rotateBy(AcGeVector3d::kXAxis.angleTo(AcGeVector3d::kYAxis),
                                         AcGeVector3d::kZAxis);
}

} // namespace

Acad::ErrorStatus OmRcBarReference::moveWhole(const AcGeVector3d& offset) {
    transformBy(AcGeMatrix3d::translation(offset));
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarReference::submitShapePoints(OmRcBarDefinition* definition,
                                                      AcGePoint3dArray& points, int shared,
                                                      AcDbObjectId* newId, AcGeMatrix3d* change) {
    // The definition keeps its first point at its origin; the placement's
    // origin carries the move of that point.
    if (!points.isEmpty() && points[0] != AcGePoint3d::kOrigin) {
        const AcGeVector3d shift = points[0].asVector();
        for (AcGePoint3d& point : points)
            point -= shift;
    }
    scalePointArray(&points, /*toDrawing=*/false);
    const int mode = database() == nullptr ? -1 : shared == 1 ? 1 : 0;
    return definition->setPoints(points, objectId(), mode, newId, change);
}

Acad::ErrorStatus OmRcBarReference::commitShapePoints(OmRcBarDefinition* definition,
                                                      AcGePoint3dArray& points,
                                                      const AcGePoint3d& newOrigin, int shared) {
    const AcGeMatrix3d previous = definition->placementMatrix();
    const AcDbObjectId editedId = definitionId;
    AcDbObjectId newId = definition->objectId();
    AcGeMatrix3d change;
    const Acad::ErrorStatus es = submitShapePoints(definition, points, shared, &newId, &change);
    const bool accepted = es == Acad::eOk || es == Acad::eNothingChanged ||
                          es == Acad::eEqualExists || es == Acad::eNewItemMade;
    if (accepted && newOrigin != origin)
        setOrigin(newOrigin);
    if ((es == Acad::eEqualExists || es == Acad::eNewItemMade) && definitionId != newId)
        setDefinitionId(newId, /*unused=*/0);
    // While the placement keeps the edited definition, that definition is
    // the one held open (or the drag copy): its matrix is read from it, as a
    // second open of it would fail and leave the axes underived.
    placeByMatrix(previous, definitionId == editedId ? definition : nullptr, &change);
    return es;
}

Acad::ErrorStatus OmRcBarReference::moveSpringGrips(OmRcBarDefinition* definition,
                                                    const AcDbIntArray& indices,
                                                    const AcGeVector3d& offset,
                                                    const AcGeMatrix3d& toDefinition,
                                                    const AcGeMatrix3d& toWorld, int shared) {
    AcGeVector3d view;
    getViewDirection(&view);
    if (countSpringGrips(definition, toWorld, view) == indices.length())
        return moveWhole(offset);
    Points points = definingPoints(definition);
    if (points.length() < 3)
        return Acad::eInvalidInput;
    const bool alongAxis = zAxis.isParallelTo(view);
    const bool fromSide = !alongAxis && zAxis.isPerpendicularTo(view);
    const AcGeVector3d drag = familyDrag(offset, zAxis, view, toDefinition);
    const AcGeVector3d localZ = mapped(zAxis, toDefinition);
    const AcGeVector3d across = mapped(zAxis.crossProduct(view), toDefinition);
    AcGePoint3d newOrigin = origin;
    for (int index : indices) {
        if (alongAxis && index == 0) {
            // The coil radius becomes the dragged point's distance from the axis.
            points[0] += drag;
        } else if (alongAxis && index == 1) {
            // The axis seen end-on: the placement moves across it at once.
            if (placementKindTraits(*this).barEditsMoveOrigin) {
                newOrigin += mapped(drag.orthoProject(localZ), toWorld).orthoProject(view);
                setOrigin(newOrigin);
            }
            return Acad::eOk;
        } else if (fromSide && (index == 0 || index == 1)) {
            const AcGeVector3d alongCoil = drag.orthoProject(across);
            if (index == 1) {
                points[2] += alongCoil;
            } else {
                // The foot moves and the top stays where it was.
                points[2] -= alongCoil;
                newOrigin += mapped(alongCoil, toWorld).orthoProject(view);
            }
        }
    }
    return commitShapePoints(definition, points, newOrigin, shared);
}

Acad::ErrorStatus OmRcBarReference::moveRingGrips(OmRcBarDefinition* definition,
                                                  const AcDbIntArray& indices,
                                                  const AcGeVector3d& offset,
                                                  const AcGeMatrix3d& toDefinition,
                                                  const AcGeMatrix3d& toWorld, int shared) {
    AcGeVector3d view;
    getViewDirection(&view);
    if (countRingGrips(definition, toWorld, view) == indices.length())
        return moveWhole(offset);
    Points points = definingPoints(definition);
    if (points.length() < 2)
        return Acad::eInvalidInput;
    const bool facing = zAxis.isParallelTo(view);
    const bool edgeOn = !facing && zAxis.isPerpendicularTo(view);
    AcGeVector3d drag = familyDrag(offset, zAxis, view, toDefinition);
    AcGePoint3d a = points[0];
    const AcGePoint3d b = points[1];
    const AcGePoint3d centre = b + (a - b) / 2.0;
    const double radius = a.distanceTo(b) / 2.0;
    const AcGeVector3d diameter = (a - b).normal();
    const AcGeVector3d localZ = mapped(zAxis, toDefinition);
    const AcGeVector3d across = mapped(zAxis.crossProduct(view), toDefinition).normal();
    AcGePoint3d newOrigin = origin;
    for (int index : indices) {
        if (facing && index == 0) {
            // Resized about the centre, the diameter keeping its direction.
            a += drag;
            const double newRadius = a.distanceTo(centre);
            drag = diameter * newRadius;
            points[0] = centre + drag;
            points[1] = centre - drag;
        } else if (facing && index == 1) {
            if (placementKindTraits(*this).barEditsMoveOrigin) {
                newOrigin += offset.orthoProject(zAxis);
                setOrigin(newOrigin);
            }
            return Acad::eOk;
        } else if (edgeOn && (index == 0 || index == 1)) {
            // The dragged edge follows, the opposite one stays: the centre
            // moves by half the drag across the axis.
            AcGePoint3d near = centre - across * radius;
            AcGePoint3d far = centre + across * radius;
            const AcGeVector3d centreShift = drag.orthoProject(localZ) * 0.5;
            if (index == 1)
                near += drag;
            else
                far += drag;
            drag = diameter * (near.distanceTo(far) / 2.0);
            newOrigin += mapped(centreShift, toWorld).orthoProject(view);
            points[0] = centre + drag;
            points[1] = centre - drag;
        }
    }
    return commitShapePoints(definition, points, newOrigin, shared);
}

// Shape 17: straight sides along one direction joined by three arcs, with
// 11 defining points (sides first and last) or 9 (arcs first and last).

namespace {

struct Shape17Form {
    int pointCount;
    int gripVertexCount;
    /// The arc middles and their grips.
    std::array<int, 3> middles;
    std::array<int, 3> middleGrips;
    /// The grips whose new radius is taken at the first arc's end.
    std::array<int, 6> measuredAtEnd;
    int measuredAtEndCount;
    /// The points each arc-middle grip moves: the outer grips (first and
    /// last) move the two ends, the middle grip the middle loop.
    std::array<int, 8> outerPoints;
    int outerCount;
    std::array<int, 3> innerPoints;
    /// The points moved by the first arc's start, end, and the second arc's
    /// start and end.
    std::array<int, 3> byStart;
    int byStartCount;
    std::array<int, 3> byEnd;
    int byEndCount;
};

constexpr Shape17Form kShape17Long{
    11, 8,         {2, 5, 8}, {9, 11, 13}, {0, 1, 4, 5, 8, 12}, 6, {0, 1, 2, 3, 7, 8, 9, 10},
    8,  {4, 5, 6}, {0, 1, 7}, 3,           {3, 9, 10},          3};
constexpr Shape17Form kShape17Short{
    9, 6,         {1, 4, 7}, {6, 8, 10}, {0, 3, 4, 9}, 4, {0, 1, 2, 6, 7, 8},
    6, {3, 4, 5}, {0, 6},    2,          {2, 8},       2};

bool listed(std::span<const int> values, int value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

/// Shape 17's arc-middle grip `middleGrip` (0 to 2) slides that end's
/// points along the sides; the outer end moves the origin with them.
void slideShape17End(const Shape17Form& form, int middleGrip, Points& p,
                     const AcGeVector3d& localOffset, const AcGeVector3d& acrossSides,
                     const AcGeMatrix3d& toWorld, AcGePoint3d& newOrigin) {
    const AcGeVector3d slide = localOffset.orthoProject(acrossSides);
    if (middleGrip == 1) {
        for (int i : form.innerPoints)
            p[i] += slide;
        return;
    }
    for (int i = 0; i < form.outerCount; ++i)
        p[form.outerPoints[static_cast<size_t>(i)]] += slide;
    newOrigin += mapped(slide, toWorld);
}

/// Shape 17's other grips: the loops widen across the sides by half the
/// drag and the first two arcs take the new radius, measured from the end
/// or the start of the first arc as grip `c` says.
void widenShape17Loops(const Shape17Form& form, int c, Points& p, const AcGeVector3d& localOffset,
                       const AcGeVector3d& sides, const AcGeMatrix3d& toWorld,
                       AcGePoint3d& newOrigin) {
    const AcGeVector3d acrossSides = turnedAboutWorldZ(sides);
    const AcGeVector3d across = localOffset.orthoProject(sides);
    for (int i : form.middles)
        p[i] += across / 2.0;
    const int first = form.middles[0];
    const AcGePoint3d start = p[first - 1];
    const AcGePoint3d middle = p[first];
    const AcGePoint3d end = p[first + 1];
    const AcGeLine3d throughMiddle(middle, acrossSides);
    AcGePoint3d meeting;
    AcGeVector3d q;
    const std::span<const int> atEnd(form.measuredAtEnd.data(),
                                     static_cast<size_t>(form.measuredAtEndCount));
    if (listed(atEnd, c)) {
        if (!meet(throughMiddle, AcGeLine3d(end, sides), &meeting))
            return;
        q = middle - meeting;
    } else {
        if (!meet(throughMiddle, AcGeLine3d(start, sides), &meeting))
            return;
        q = meeting - middle;
    }
    const double rho = q.length();
    const AcGePoint3d centre1 = middle + sides * rho;
    const AcGeVector3d startMove = (centre1 + q) - start;
    const AcGeVector3d endMove = (centre1 - q) - end;
    const int second = form.middles[1];
    const AcGePoint3d centre2 = p[second] - sides * rho;
    const AcGeVector3d secondEndMove = (centre2 + q) - p[second + 1];
    const AcGeVector3d secondStartMove = (centre2 - q) - p[second - 1];
    for (int i = 0; i < form.byStartCount; ++i)
        p[form.byStart[static_cast<size_t>(i)]] += startMove;
    for (int i = 0; i < form.byEndCount; ++i)
        p[form.byEnd[static_cast<size_t>(i)]] += endMove;
    p[second - 1] += secondStartMove;
    p[second + 1] += secondEndMove;
    newOrigin += mapped(startMove, toWorld);
}

/// Shape 22's leg-middle grip `c` (6 to 10) dragged by `offset`: the first
/// or last leg slides across the last leg, another leg moves across itself
/// between its neighbours.
void moveShape22Leg(int c, Points& p, const AcGeVector3d& offset, const AcGeMatrix3d& toWorld,
                    AcGePoint3d& newOrigin) {
    AcGePoint3d at;
    if (c == 6 || c == 10) {
        const AcGeVector3d slide = offset.orthoProject(p[4] - p[5]);
        const AcGeVector3d fourthLeg = p[3] - p[4];
        for (int i : {0, 1, 4, 5})
            p[i] += slide;
        newOrigin += mapped(slide, toWorld);
        if (meet(AcGeLine3d(p[3], fourthLeg), AcGeLine3d(p[4], p[5]), &at))
            p[4] = at;
    } else if (c == 7) {
        const AcGeLine3d moved(p[2] + offset, p[1] - p[2]);
        const AcGeLine3d third(p[3], p[2]);
        if (meet(moved, AcGeLine3d(p[4], p[5]), &at)) {
            const AcGeVector3d shift = at - p[1];
            p[0] += shift;
            p[5] += shift;
            p[1] = at;
            newOrigin += mapped(shift, toWorld);
        }
        if (meet(moved, third, &at))
            p[2] = at;
    } else if (c == 9) {
        const AcGeLine3d moved(p[3] + offset, p[3] - p[4]);
        const AcGeLine3d third(p[3], p[2]);
        const AcGeLine3d last(p[4], p[5]);
        if (meet(moved, third, &at))
            p[3] = at;
        if (meet(moved, last, &at))
            p[4] = at;
    } else if (c == 8) {
        const AcGeLine3d moved(p[2] + offset, p[2] - p[3]);
        const AcGeLine3d second(p[1], p[2]);
        const AcGeLine3d fourth(p[3], p[4]);
        if (meet(moved, second, &at))
            p[2] = at;
        if (meet(moved, fourth, &at))
            p[3] = at;
    }
}

/// Shape 22's vertex grip `c` (0 to 5) dragged by `localOffset`
/// (`placedOffset` in the world), its neighbours kept on their lines.
void moveShape22Vertex(int c, Points& p, const AcGeVector3d& localOffset,
                       const AcGeVector3d& placedOffset, const AcGeMatrix3d& toWorld,
                       AcGePoint3d& newOrigin) {
    AcGePoint3d at;
    if (c == 0) {
        // Along the first leg, never so far that the leg turns over.
        const AcGeVector3d leg = p[1] - p[0];
        const AcGeVector3d slide = localOffset.orthoProject(turnedAboutWorldZ(leg));
        if (!slide.isCodirectionalTo(leg) || slide.length() < leg.length()) {
            p[0] += slide;
            newOrigin += mapped(slide, toWorld);
        }
    } else if (c == 1) {
        newOrigin += placedOffset;
        for (int i : {0, 1, 5})
            p[i] += localOffset;
        if (meet(AcGeLine3d(p[1], p[5]), AcGeLine3d(p[3], p[4]), &at))
            p[4] = at;
    } else if (c == 4) {
        const AcGeVector3d slide = localOffset.orthoProject(p[4] - p[5]);
        for (int i : {0, 1, 5})
            p[i] += slide;
        p[4] += localOffset;
        newOrigin += mapped(slide, toWorld);
    } else if (c == 5) {
        const AcGeVector3d lastLeg = p[4] - p[5];
        p[5] += localOffset.orthoProject(turnedAboutWorldZ(lastLeg));
        if (lastLeg.isCodirectionalTo(p[5] - p[1]))
            p[5] = p[1];
    } else if (c == 2 || c == 3) {
        p[c] += localOffset;
    }
}

} // namespace

Acad::ErrorStatus
OmRcBarReference::moveShape17Grips(OmRcBarDefinition* definition, int&, const AcGeMatrix3d& toWorld,
                                   AcGePoint3dArray& points, const AcGePoint3dArray&,
                                   const AcDbIntArray& indices, const AcGeVector3d& localOffset,
                                   const AcGeVector3d& placedOffset, int shared) {
    const Shape17Form* form = points.length() == 11  ? &kShape17Long
                              : points.length() == 9 ? &kShape17Short
                                                     : nullptr;
    if (form == nullptr)
        return Acad::eInvalidInput;
    const bool longForm = form == &kShape17Long;
    const int centreGrip = 2 * form->gripVertexCount - 1;
    AcGePoint3d newOrigin = origin;
    const bool wholeMove =
        (indices.length() == 1 && indices[0] == centreGrip) || indices.length() == points.length();
    for (int c : indices) {
        if (wholeMove) {
            newOrigin += placedOffset;
            setOrigin(newOrigin);
            break;
        }
        if (c == centreGrip) {
            newOrigin += placedOffset;
            setOrigin(newOrigin);
            return Acad::eOk;
        }
        const AcGeVector3d sides =
            longForm ? (points[0] - points[1]).normal() : (points[5] - points[0]).normal();
        const int middleGrip =
            static_cast<int>(std::find(form->middleGrips.begin(), form->middleGrips.end(), c) -
                             form->middleGrips.begin());
        if (middleGrip < 3)
            slideShape17End(*form, middleGrip, points, localOffset, turnedAboutWorldZ(sides),
                            toWorld, newOrigin);
        else
            widenShape17Loops(*form, c, points, localOffset, sides, toWorld, newOrigin);
    }
    return commitShapePoints(definition, points, newOrigin, shared);
}

// Shape 22: six points, five straight legs; the last leg ends on the line of
// the second.

Acad::ErrorStatus OmRcBarReference::moveShape22Grips(
    OmRcBarDefinition* definition, int& gripVertexCount, const AcGeMatrix3d& toWorld,
    AcGePoint3dArray& points, const AcGePoint3dArray&, const AcDbIntArray& indices,
    const AcGeVector3d& localOffset, const AcGeVector3d& placedOffset, int shared) {
    if (points.length() != 6)
        return Acad::eInvalidInput;
    Points& p = points;
    AcGePoint3d crossing;
    if (!meet(AcGeLine3d(p[1], p[2]), AcGeLine3d(p[4], p[5]), &crossing))
        return Acad::eInvalidInput;
    const double shortest = crossing.distanceTo(p[5]);
    const int k = gripVertexCount;
    AcGePoint3d newOrigin = origin;
    for (int c : indices) {
        if (c >= 6)
            moveShape22Leg(c, p, localOffset, toWorld, newOrigin);
        else
            moveShape22Vertex(c, p, localOffset, placedOffset, toWorld, newOrigin);
        if (p[4].distanceTo(p[5]) <= shortest)
            return Acad::eProductRefused;
        if (c == 2 * k - 1) {
            newOrigin += placedOffset;
            setOrigin(newOrigin);
            return Acad::eOk;
        }
    }
    return commitShapePoints(definition, points, newOrigin, shared);
}
