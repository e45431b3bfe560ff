// Following the owner cut's outline, and a diagnostic of the covers: when an edge of the outline
// moves, the ends and segments of a bar that lay at their cover from it move with it. Every
// placement of the definition in the cut votes; the followers take the new shape (a new item when
// some did not follow) and keep their bars where the moved shape puts them.
#include "bar/placement/OmRcBarReference.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarVertexArray.h"
#include "bar/markers/MarkerUtilities.h"
#include "core/ScalingAndRounding.h"
#include "formwork/OmRcFormworkCut.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcutPrintf.h"
#include "host/ed/AcEdUserInput.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeLineSeg3d.h"
#include "host/ge/AcGePlane.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

/// A distance equals a cover within the host's default equal-point value.
constexpr double kEqualDistance = AcGeTol().equalPoint();

/// Where the line through `point` along `direction` meets the edge as a
/// bounded segment.
bool meetsEdge(const AcGePoint3d& point, const AcGeVector3d& direction, const AcGePoint3d& start,
               const AcGePoint3d& end, AcGePoint3d* hit) {
    if (direction.isZeroLength() || start.isEqualTo(end))
        return false;
    return AcGeLine3d(point, direction).intersectWith(AcGeLineSeg3d(start, end), *hit);
}

/// Where the lines through `e` and `f` along `direction` meet the edge's
/// line, at least one of them within the edge.
bool segmentMeetsEdge(const AcGePoint3d& e, const AcGePoint3d& f, const AcGeVector3d& direction,
                      const AcGePoint3d& start, const AcGePoint3d& end, AcGePoint3d* hitE,
                      AcGePoint3d* hitF) {
    if (!meetsEdge(e, direction, start, end, hitE) && !meetsEdge(f, direction, start, end, hitF))
        return false;
    const AcGeLine3d edgeLine(start, end - start);
    return AcGeLine3d(e, direction).intersectWith(edgeLine, *hitE) &&
           AcGeLine3d(f, direction).intersectWith(edgeLine, *hitF);
}

/// Where the line through `a` and `b` meets the line through `c` and `d`.
bool linesMeet(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c,
               const AcGePoint3d& d, AcGePoint3d* at) {
    if (a.isEqualTo(b) || c.isEqualTo(d))
        return false;
    return AcGeLine3d(a, b).intersectWith(AcGeLine3d(c, d), *at);
}

/// The cover at `index`, 0 outside the list.
double coverAt(const AcGeDoubleArray& covers, int index) {
    return index >= 0 && index < covers.length() ? covers[index] : 0.0;
}

/// The definition's shape as its placements follow an edge, in drawing
/// units: the points, the direction each cover is measured along (the
/// start's, each segment's, the end's), and the shape's closure.
struct ShapeToFollow {
    AcGePoint3dArray points;
    AcGeVector3dArray coverDirections;
    int closure = -1;
};

/// The shape of the definition; eNotDone for a shape with an arc, which
/// does not follow an edge.
Acad::ErrorStatus readShapeToFollow(const AcDbObjectId& definitionId, ShapeToFollow* shape) {
    OmRcBarVertexArray vertices;
    AcGeVector3d startVector;
    AcGeVector3d endVector;
    {
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForWrite);
        if (definition.openStatus() != Acad::eOk)
            return definition.openStatus();
        definition->getShapeCopy(vertices, &startVector, &endVector, /*startValue=*/nullptr,
                                 /*endValue=*/nullptr, &shape->closure);
    }
    scaleVertexArray(&vertices, /*toDrawing=*/true);
    const int vertexCount = vertices.length();
    if (vertexCount == 0)
        return Acad::eOk;
    shape->coverDirections.append(startVector);
    for (int i = 0; i < vertexCount; ++i) {
        shape->points.append(vertices[i]->point);
        if (i < vertexCount - 1) {
            if (vertices[i]->arcStart == 1)
                return Acad::eNotDone;
            shape->coverDirections.append(vertices[i]->offsetDirection);
        }
    }
    shape->coverDirections.append(endVector);
    return Acad::eOk;
}

/// An outline edge before and after it moved.
struct EdgeMove {
    AcGePoint3d newStart;
    AcGePoint3d newEnd;
    AcGePoint3d oldStart;
    AcGePoint3d oldEnd;

    bool isStill() const {
        return (newStart.isEqualTo(oldStart) && newEnd.isEqualTo(oldEnd)) ||
               (newStart.isEqualTo(oldEnd) && newEnd.isEqualTo(oldStart));
    }
};

/// The world edge seen in a follower's definition coordinates: projected
/// onto its bar's plane and taken back through its placement.
EdgeMove edgeInPlacement(const OmRcBarReference& follower, const EdgeMove& world) {
    AcGeMatrix3d placement;
    AcGePoint3d placementOrigin;
    AcGeVector3d xAxis;
    AcGeVector3d yAxis;
    AcGeVector3d zAxis;
    follower.getBarPlacement(/*barIndex=*/-1, &placement, &placementOrigin, &xAxis, &yAxis, &zAxis);
    const AcGePlane plane(placementOrigin, zAxis);
    const AcGeMatrix3d toDefinition = placement.inverse();
    const auto local = [&](const AcGePoint3d& point) {
        return point.orthoProject(plane).transformBy(toDefinition);
    };
    return {local(world.newStart), local(world.newEnd), local(world.oldStart), local(world.oldEnd)};
}

/// What one placement answers to the moved edge: whether its shape follows
/// it, and then the moved points, shifted so the first is at the origin, and
/// that shift.
struct FollowerVote {
    bool follows = false;
    AcGePoint3dArray points;
    AcGeVector3d shift;
};

/// Moves the shape's ends and segments that lay at their covers from the
/// old edge with it. A closed shape whose first (or else last) segment
/// moved has its other end put on the moved one.
FollowerVote moveShapeWithEdge(OmRcBarReference* follower, const ShapeToFollow& shape,
                               const AcGeDoubleArray& covers, const EdgeMove& edge) {
    FollowerVote vote;
    vote.points = shape.points;
    AcGePoint3dArray& points = vote.points;
    const int vertexCount = points.length();
    const AcGeVector3dArray& directions = shape.coverDirections;
    bool firstMoved = false;
    bool lastMoved = false;
    follower->moveEndVertexToEdge(/*vertex=*/0, points, covers, directions[0], edge.newStart,
                                  edge.newEnd, edge.oldStart, edge.oldEnd, vote.follows);
    for (int segment = 0; segment <= vertexCount - 2; ++segment) {
        bool segmentMoved = false;
        follower->moveSegmentToEdge(segment, points, covers, directions[segment + 1], edge.newStart,
                                    edge.newEnd, edge.oldStart, edge.oldEnd, segmentMoved);
        if (segment == 0)
            firstMoved = segmentMoved;
        else if (segment == vertexCount - 2)
            lastMoved = segmentMoved;
        vote.follows = vote.follows || segmentMoved;
    }
    follower->moveEndVertexToEdge(vertexCount - 1, points, covers,
                                  directions[directions.length() - 1], edge.newStart, edge.newEnd,
                                  edge.oldStart, edge.oldEnd, vote.follows);
    if (!vote.follows)
        return vote;
    if (shape.closure >= 0 && shape.closure != 1 && vertexCount > 1) {
        if (firstMoved)
            points[vertexCount - 1] = points[0];
        else if (lastMoved)
            points[0] = points[vertexCount - 1];
    }
    vote.shift = points[0] != AcGePoint3d::kOrigin ? points[0].asVector() : AcGeVector3d();
    for (AcGePoint3d& point : points)
        point -= vote.shift;
    return vote;
}

/// The placement and every other placement of its definition in the owner
/// cut, the placement first.
AcDbObjectIdArray followersOf(const AcDbObjectId& placementId, const AcDbObjectId& definitionId,
                              AcDbEntity* cut) {
    AcDbObjectIdArray followers;
    followers.append(placementId);
    if (OmRcFormworkCut* ownerCut = OmRcFormworkCut::cast(cut)) {
        AcDbObjectIdArray others;
        ownerCut->getBarReferencesOfDefinition(definitionId, &others);
        followers.append(others);
    }
    return followers;
}

} // namespace

Acad::ErrorStatus OmRcBarReference::moveEndVertexToEdge(
    int vertex, AcGePoint3dArray& points, const AcGeDoubleArray& covers,
    const AcGeVector3d& direction, const AcGePoint3d& newStart, const AcGePoint3d& newEnd,
    const AcGePoint3d& oldStart, const AcGePoint3d& oldEnd, bool& moved) {
    if (vertex < 0 || vertex >= points.length())
        return Acad::eOk;
    const double cover = coverAt(covers, vertex == 0 ? 0 : vertex + 1);
    const AcGePoint3d point = points[vertex];
    AcGePoint3d before;
    if (!meetsEdge(point, direction, oldStart, oldEnd, &before) ||
        std::fabs(point.distanceTo(before) - cover) > kEqualDistance)
        return Acad::eOk;
    AcGePoint3d after;
    if (!meetsEdge(point, direction, newStart, newEnd, &after) ||
        std::fabs(point.distanceTo(after) - cover) < kEqualDistance)
        return Acad::eOk;
    points[vertex] += after - before;
    moved = true;
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarReference::moveSegmentToEdge(
    int segment, AcGePoint3dArray& points, const AcGeDoubleArray& covers,
    const AcGeVector3d& direction, const AcGePoint3d& newStart, const AcGePoint3d& newEnd,
    const AcGePoint3d& oldStart, const AcGePoint3d& oldEnd, bool& moved) {
    if (segment < 0 || segment + 1 >= points.length())
        return Acad::eOk;
    const double cover = coverAt(covers, segment + 1);
    if (cover == 0.0)
        return Acad::eOk;
    const AcGePoint3d e = points[segment];
    const AcGePoint3d f = points[segment + 1];
    AcGePoint3d hitE;
    AcGePoint3d hitF;
    if (!segmentMeetsEdge(e, f, direction, oldStart, oldEnd, &hitE, &hitF) ||
        std::fabs(e.distanceTo(hitE) - cover) > kEqualDistance ||
        std::fabs(f.distanceTo(hitF) - cover) > kEqualDistance)
        return Acad::eOk;
    AcGePoint3d newE;
    AcGePoint3d newF;
    if (!segmentMeetsEdge(e, f, direction, newStart, newEnd, &newE, &newF))
        return Acad::eOk;
    const double dE = e.distanceTo(newE);
    const double dF = f.distanceTo(newF);
    if (std::fabs(dE - cover) <= kEqualDistance || std::fabs(dE - dF) >= kEqualDistance)
        return Acad::eOk;
    const AcGeVector3d v = newE - hitE;
    const bool last = segment + 2 == points.length();
    AcGeVector3d moveE = segment == 0 ? v : AcGeVector3d();
    AcGeVector3d moveF = last ? v : AcGeVector3d();
    if (points.length() > 2) {
        // The neighbours keep their lines and change length; a neighbour
        // parallel to the displaced line leaves its end the translation.
        AcGePoint3d at;
        if (segment > 0)
            moveE = linesMeet(e + v, f + v, e, points[segment - 1], &at) ? at - e : v;
        if (!last)
            moveF = linesMeet(e + v, f + v, f, points[segment + 2], &at) ? at - f : v;
    }
    points[segment] += moveE;
    points[segment + 1] += moveF;
    moved = true;
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarReference::moveByLocalOffsets(const std::vector<FollowedShape>& shapes,
                                                       const AcGeVector3dArray& shifts,
                                                       const AcGeVector3d& half,
                                                       AcDbObjectId newDefinitionId) {
    for (size_t c = 0; c < shapes.size(); ++c) {
        const AcGeVector3d shift =
            static_cast<int>(c) < shifts.length() ? shifts[static_cast<int>(c)] : AcGeVector3d();
        if (shapes[c].placementId == objectId()) {
            if (!newDefinitionId.isNull())
                setDefinitionId(newDefinitionId, /*unused=*/0);
            if (!shift.isZeroLength()) {
                AcGeMatrix3d placement;
                getBarPlacement(/*barIndex=*/-1, &placement);
                setOrigin(origin + AcGeVector3d(shift).transformBy(placement));
            }
            continue;
        }
        AcDbObjectPointer<OmRcBarReference> other(shapes[c].placementId, AcDb::kForWrite);
        if (other.openStatus() != Acad::eOk)
            return other.openStatus();
        if (!newDefinitionId.isNull())
            other->setDefinitionId(newDefinitionId, /*unused=*/0);
        AcGePoint3d otherOrigin;
        other->getOrigin(&otherOrigin, /*barIndex=*/-1);
        other->transformPath(AcGeMatrix3d::translation(half), /*flag=*/0);
        AcGeMatrix3d placement;
        other->getBarPlacement(/*barIndex=*/-1, &placement);
        other->setOrigin(otherOrigin + AcGeVector3d(shift).transformBy(placement));
    }
    return static_cast<Acad::ErrorStatus>(2 * static_cast<int>(shapes.size()));
}

Acad::ErrorStatus OmRcBarReference::followMovedEdge(AcDbEntity* cut, const AcGePoint3d& newStart,
                                                    const AcGePoint3d& newEnd,
                                                    const AcGePoint3d& oldStart,
                                                    const AcGePoint3d& oldEnd) {
    const EdgeMove edge{newStart, newEnd, oldStart, oldEnd};
    if (edge.isStill())
        return Acad::eProductRefused;
    ShapeToFollow shape;
    if (Acad::ErrorStatus es = readShapeToFollow(definitionId, &shape); es != Acad::eOk)
        return es;
    if (shape.points.isEmpty())
        return Acad::eOk;

    std::vector<FollowedShape> moved;
    AcGeVector3dArray shifts;
    std::vector<bool> votes;
    for (const AcDbObjectId followerId : followersOf(objectId(), definitionId, cut)) {
        const bool self = followerId == objectId();
        AcDbObjectPointer<OmRcBarReference> opened;
        if (!self) {
            opened.open(followerId, AcDb::kForRead);
            if (opened.openStatus() != Acad::eOk)
                return opened.openStatus();
        }
        OmRcBarReference* follower = self ? this : opened.object();
        const AcGeDoubleArray* held = follower->getCovers();
        AcGeDoubleArray covers = held != nullptr ? *held : AcGeDoubleArray();
        if (covers.length() != shape.coverDirections.length()) {
            // A list of the wrong length is padded; that bar does not vote.
            while (covers.length() < shape.coverDirections.length())
                covers.append(0.0);
            if (!self)
                opened->upgradeOpen();
            follower->setCovers(covers);
            continue;
        }
        FollowerVote vote =
            moveShapeWithEdge(follower, shape, covers, edgeInPlacement(*follower, edge));
        if (!self)
            opened.close();
        if (vote.follows) {
            shifts.append(vote.shift);
            moved.push_back({followerId, vote.points});
        }
        votes.push_back(vote.follows);
    }
    if (std::find(votes.begin(), votes.end(), true) == votes.end())
        return Acad::eProductRefused;
    // The new shape becomes a new item when some placement did not follow.
    const int newItem = std::find(votes.begin(), votes.end(), false) != votes.end() ? 1 : 0;
    AcGePoint3dArray newShape = moved.back().points;
    scalePointArray(&newShape, /*toDrawing=*/false);

    AcDbObjectId newId = definitionId;
    AcGeMatrix3d change;
    Acad::ErrorStatus committed;
    {
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForWrite);
        if (definition.openStatus() != Acad::eOk)
            return definition.openStatus();
        const AcGeMatrix3d previous = definition->placementMatrix();
        committed = definition->setPoints(newShape, objectId(), newItem, &newId, &change);
        placeByMatrix(previous, definition.object(), &change);
    }
    const AcGeVector3d half = (newStart - oldStart) * 0.5;
    if (committed == Acad::eOk || committed == Acad::eNothingChanged)
        moveByLocalOffsets(moved, shifts, half, AcDbObjectId::kNull);
    else if (committed == Acad::eEqualExists || committed == Acad::eNewItemMade)
        moveByLocalOffsets(moved, shifts, half, newId);
    return committed;
}

// The cover diagnostic.

Acad::ErrorStatus OmRcBarReference::showCovers(const AcGeMatrix3d& display) {
    AcGeMatrix3d placement;
    getBarPlacement(/*barIndex=*/0, &placement);
    AcGePoint3dArray points;
    AcGePoint3dArray drawn;
    AcGeDoubleArray values;
    AcGeVector3dArray directions;
    double step = 0.0;
    getVertexData(&points, &drawn, &values, &directions, &step);
    for (AcGePoint3d& point : points)
        point.transformBy(placement);
    for (AcGePoint3d& point : drawn)
        point.transformBy(placement);
    const AcGeDoubleArray* held = getCovers();
    const AcGeDoubleArray covers = held != nullptr ? *held : AcGeDoubleArray();

    AcGeVector3d cutX;
    AcGeVector3d cutNormal;
    {
        AcDbObjectPointer<OmRcFormworkCut> cut(ownerId, AcDb::kForRead);
        if (cut.openStatus() == Acad::eOk) {
            AcGePoint3d cutPoint;
            AcGeVector3d cutY;
            cut->getCoordSystem(&cutPoint, &cutX, &cutY, &cutNormal);
        }
    }
    const int k = points.length();
    const auto placeOf = [k](const AcGePoint3dArray& list, int j) {
        if (j == 0)
            return list[0];
        if (j == k)
            return list[k - 1];
        return list[j - 1] + (list[j] - list[j - 1]) * 0.5;
    };
    AcDbObjectIdArray markers;
    for (int j = 0; k > 0 && j <= k && j < directions.length(); ++j) {
        if (directions[j].length() <= 0.0)
            continue;
        const AcGeVector3d direction = AcGeVector3d(directions[j]).transformBy(placement);
        const double angle = cutX.isZeroLength() ? 0.0 : cutX.angleTo(direction, cutNormal);
        double cover = coverAt(covers, j);
        acutPrintf(L"\n%d\t%.4f", j, cover);
        const AcGePoint3d place = placeOf(points, j);
        const AcGePoint3d end = place + direction.normal() * cover;
        const Acad::ErrorStatus tested =
            j > 0 && j < k ? testCoverAtSegment(points[j - 1], points[j], direction,
                                                AcGeMatrix3d::kIdentity, &cover)
                           : testCoverAtPoint(place, direction, AcGeMatrix3d::kIdentity, &cover);
        const AcGePoint3d shownPlace = placeOf(drawn, j).transformBy(display);
        const AcGePoint3d shownEnd = AcGePoint3d(end).transformBy(display);
        const AcGeVector3d shownNormal = AcGeVector3d(cutNormal).transformBy(display);
        const auto color = static_cast<Adesk::Int16>(j + 1);
        markers.append(tested == Acad::eOk
                           ? addArrowMarkerBetween(shownPlace, shownEnd, shownNormal, angle, color,
                                                   /*style=*/2, AcDbObjectId::kNull)
                           : addArrowMarker(shownPlace, shownNormal, angle, color, /*style=*/1,
                                            AcDbObjectId::kNull));
    }
    if (covers.length() > k + 1)
        acutPrintf(L"\n%d\t%.4f", k + 1, covers[k + 1]);
    int answer = 0;
    acedGetInt(L"\nEnter for continue...", &answer);
    eraseMarkers(markers, /*erase=*/true);
    return Acad::eOk;
}
