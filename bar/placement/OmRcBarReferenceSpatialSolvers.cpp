// The grip edits of the spatial shapes. Each shape is edited only from the
// sides from which it shows grips; a row of its table says, for one grip of
// one view case, which points move by the drag taken across a reference
// vector of the shape, and whether the placement's origin follows.
//
// The drag arrives in world coordinates and is taken into the view plane,
// then into the definition's coordinates, where the points and their
// reference vectors are; the origin's share is mapped back into the world.
#include "bar/placement/OmRcBarReference.h"

#include "bar/definition/BarShapeCodes.h"
#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarVertexArray.h"
#include "bar/placement/SpatialShapeCases.h"
#include "core/ScalingAndRounding.h"

#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeLine3d.h"

#include <array>
#include <span>

using namespace placement_grips;

namespace {

AcGeVector3d mappedVector(const AcGeVector3d& vector, const AcGeMatrix3d& matrix) {
    return AcGeVector3d(vector).transformBy(matrix);
}

/// A reference vector of a row: P[b] - P[a], the cross product of two such
/// differences, or (types 54, 57) P1 - F, F the foot of P2 on the plane
/// through P1 normal to the leg 0-1.
struct Reference {
    enum Kind { kDiff, kCross, kFoot };
    Kind kind;
    int a;
    int b;
    int c;
    int d;
};

constexpr Reference diff(int a, int b) {
    return {Reference::kDiff, a, b, 0, 0};
}
constexpr Reference cross(int a, int b, int c, int d) {
    return {Reference::kCross, a, b, c, d};
}
constexpr Reference kFoot{Reference::kFoot, 0, 0, 0, 0};

enum class Origin { kStays, kFollows, kWholeDrag };
/// Rows that move one end of a half-circle arc P2, P3, P4 keep it a half
/// circle on its new chord.
enum class Apex { kNone, kStartMoves, kEndMoves };
/// Points that slide back onto a neighbouring leg after the row's move.
enum class FollowUp {
    kNone,
    kFirstLegEnd,
    kLastLegStart,
    kCornerAtP1,
    kCornerAtLast,
    kBothCorners
};

constexpr int kEnd = -1;

struct SolverRow {
    std::array<int, 2> grips;
    Reference reference;
    std::array<int, 6> moved;
    Origin origin;
    Apex apex = Apex::kNone;
    FollowUp followUp = FollowUp::kNone;
};

constexpr std::array<int, 2> g(int a, int b = kEnd) {
    return {a, b};
}

struct SolverCase {
    ViewCase view;
    int centreGrip;
    std::span<const SolverRow> rows;
};

struct SolverShape {
    int type;
    /// The point after the third segment: the last two points follow it.
    int b;
    std::span<const SolverCase> cases;
};

constexpr ViewCase seg(int k) {
    return {ViewCase::kSegment, k, k};
}
constexpr ViewCase plane(int a, int b) {
    return {ViewCase::kPlane, a, b};
}

using O = Origin;
using A = Apex;
using U = FollowUp;

// Type 37 (and the two cases it shares with type 42).
constexpr SolverRow k37Seg0[] = {
    {g(0), diff(2, 3), {0, 1, kEnd}, O::kFollows}, {g(1), diff(1, 2), {0, 1, 2, kEnd}, O::kFollows},
    {g(2), diff(2, 3), {2, 3, kEnd}, O::kStays},   {g(3), diff(1, 2), {3, 4, 5, kEnd}, O::kStays},
    {g(4), diff(2, 3), {4, 5, kEnd}, O::kStays},
};
constexpr SolverRow k37Seg2[] = {
    {g(0), diff(1, 2), {0, kEnd}, O::kFollows},
    {g(1, 3), diff(1, 2), {1, 2, 3, 4, kEnd}, O::kStays},
    {g(2), diff(0, 1), {2, 3, kEnd}, O::kStays},
    {g(4), diff(1, 2), {5, kEnd}, O::kStays},
};
constexpr SolverRow k37Seg1[] = {
    {g(0), diff(2, 3), {0, kEnd}, O::kFollows},
    {g(1), diff(0, 1), {0, 1, 2, kEnd}, O::kFollows},
    {g(2), diff(2, 3), {1, 2, 3, 4, kEnd}, O::kStays},
    {g(3), diff(0, 1), {3, 4, 5, kEnd}, O::kStays},
    {g(4), diff(2, 3), {5, kEnd}, O::kStays},
};
constexpr SolverRow k42Seg2[] = {
    {g(0), diff(1, 2), {0, kEnd}, O::kFollows},
    {g(1), diff(0, 1), {0, 1, kEnd}, O::kFollows},
    {g(2, 4), diff(1, 2), {1, 2, 3, 4, kEnd}, O::kStays},
    {g(3), diff(0, 1), {2, 3, kEnd}, O::kStays},
    {g(5), diff(0, 1), {4, 5, kEnd}, O::kStays},
    {g(6), diff(1, 2), {5, kEnd}, O::kStays},
};
constexpr SolverCase k37[] = {{seg(0), 5, k37Seg0}, {seg(2), 5, k37Seg2}, {seg(1), 5, k37Seg1}};
constexpr SolverCase k42[] = {{seg(1), 5, k37Seg1}, {seg(2), 7, k42Seg2}, {seg(0), 5, k37Seg0}};

// Type 48 (b = 3) and type 51 (b = 4, a half circle P2, P3, P4).
constexpr SolverRow k48Seg0[] = {
    {g(0), diff(2, 3), {0, 1, kEnd}, O::kFollows}, {g(1), diff(1, 2), {0, 1, 2, kEnd}, O::kFollows},
    {g(2), diff(2, 3), {2, 3, kEnd}, O::kStays},   {g(3), diff(1, 2), {3, 4, 5, kEnd}, O::kStays},
    {g(4), diff(2, 3), {4, 5, kEnd}, O::kStays},
};
constexpr SolverRow k48Seg1[] = {
    {g(0), diff(2, 3), {0, kEnd}, O::kFollows},
    {g(1), diff(0, 1), {0, 1, 2, kEnd}, O::kFollows},
    {g(2), diff(2, 3), {1, 2, 3, 4, kEnd}, O::kStays},
    {g(3), diff(0, 1), {3, 4, 5, kEnd}, O::kStays},
    {g(4), diff(2, 3), {5, kEnd}, O::kStays},
};
constexpr SolverRow k48Plane01[] = {
    {g(0), diff(1, 2), {0, kEnd}, O::kFollows},
    {g(1), diff(0, 1), {0, 1, kEnd}, O::kFollows},
    {g(2, 4), diff(1, 2), {1, 2, 3, 4, kEnd}, O::kStays},
    {g(3), cross(1, 2, 2, 4), {2, 3, kEnd}, O::kStays},
    {g(5), diff(0, 1), {4, 5, kEnd}, O::kStays},
    {g(6), diff(1, 2), {5, kEnd}, O::kStays},
};
constexpr SolverRow k51Seg0[] = {
    {g(0), diff(2, 4), {0, 1, kEnd}, O::kFollows},
    {g(1), diff(1, 2), {0, 1, 2, kEnd}, O::kFollows, A::kStartMoves},
    {g(2), diff(1, 2), {4, 5, 6, kEnd}, O::kStays, A::kEndMoves},
    {g(3), diff(2, 4), {5, 6, kEnd}, O::kStays},
};
constexpr SolverRow k51Seg1[] = {
    {g(0), diff(2, 4), {0, kEnd}, O::kFollows},
    {g(1), diff(0, 1), {0, 1, 2, kEnd}, O::kFollows, A::kStartMoves},
    {g(2), diff(2, 4), {1, 2, 3, 4, 5, kEnd}, O::kStays},
    {g(3), diff(0, 1), {4, 5, 6, kEnd}, O::kStays, A::kEndMoves},
    {g(4), diff(2, 4), {6, kEnd}, O::kStays},
};
constexpr SolverRow k51Plane01[] = {
    {g(0), diff(1, 2), {0, kEnd}, O::kFollows},
    {g(1), diff(0, 1), {0, 1, kEnd}, O::kFollows},
    {g(2, 4), diff(1, 2), {1, 2, 3, 4, 5, kEnd}, O::kStays},
    {g(3), cross(1, 2, 2, 4), {2, 3, 4, kEnd}, O::kStays},
    {g(5), diff(0, 1), {5, 6, kEnd}, O::kStays},
    {g(6), diff(1, 2), {6, kEnd}, O::kStays},
};
constexpr SolverCase k48[] = {
    {seg(0), 5, k48Seg0}, {seg(1), 5, k48Seg1}, {plane(0, 1), 7, k48Plane01}};
constexpr SolverCase k51[] = {
    {seg(0), 4, k51Seg0}, {seg(1), 5, k51Seg1}, {plane(0, 1), 7, k51Plane01}};

// Type 57 (b = 3) and type 54 (b = 4, a half circle P2, P3, P4).
constexpr SolverRow k57Plane02[] = {
    {g(0), diff(2, 3), {0, kEnd}, O::kFollows},
    {g(1), diff(0, 1), {0, 1, 2, kEnd}, O::kFollows},
    {g(2), diff(0, 1), {3, 4, 5, kEnd}, O::kStays},
    {g(3), diff(2, 3), {5, kEnd}, O::kStays},
};
constexpr SolverRow k57Seg0[] = {
    {g(0), diff(2, 3), {0, kEnd}, O::kWholeDrag, A::kNone, U::kFirstLegEnd},
    {g(1), kFoot, {0, 1, 2, kEnd}, O::kFollows},
    {g(2), kFoot, {3, 4, 5, kEnd}, O::kStays},
    {g(3), diff(2, 3), {5, kEnd}, O::kStays, A::kNone, U::kLastLegStart},
};
constexpr SolverRow k57Plane01[] = {
    {g(0), cross(0, 1, 2, 3), {0, kEnd}, O::kFollows},
    {g(1), diff(0, 1), {0, 1, kEnd}, O::kFollows, A::kNone, U::kCornerAtP1},
    {g(2, 4), diff(1, 2), {1, 2, 3, 4, kEnd}, O::kStays, A::kNone, U::kBothCorners},
    {g(3), cross(1, 2, 2, 3), {2, 3, kEnd}, O::kStays},
    {g(5), diff(0, 1), {4, 5, kEnd}, O::kStays, A::kNone, U::kCornerAtLast},
    {g(6), cross(0, 1, 2, 3), {5, kEnd}, O::kStays},
};
constexpr SolverRow k54Plane02[] = {
    {g(0), diff(2, 4), {0, kEnd}, O::kFollows},
    {g(1), diff(0, 1), {0, 1, 2, kEnd}, O::kFollows, A::kStartMoves},
    {g(2), diff(0, 1), {4, 5, 6, kEnd}, O::kStays, A::kEndMoves},
    {g(3), diff(2, 4), {6, kEnd}, O::kStays},
};
constexpr SolverRow k54Seg0[] = {
    {g(0), diff(2, 4), {0, kEnd}, O::kWholeDrag, A::kNone, U::kFirstLegEnd},
    {g(1), kFoot, {0, 1, 2, kEnd}, O::kFollows, A::kStartMoves},
    {g(2), kFoot, {4, 5, 6, kEnd}, O::kStays, A::kEndMoves},
    {g(3), diff(2, 4), {6, kEnd}, O::kStays, A::kNone, U::kLastLegStart},
};
constexpr SolverRow k54Plane01[] = {
    {g(0), cross(0, 1, 2, 4), {0, kEnd}, O::kFollows},
    {g(1), diff(0, 1), {0, 1, kEnd}, O::kFollows, A::kNone, U::kCornerAtP1},
    {g(2, 4), diff(1, 2), {1, 2, 3, 4, 5, kEnd}, O::kStays, A::kNone, U::kBothCorners},
    {g(3), cross(1, 2, 2, 4), {2, 3, 4, kEnd}, O::kStays},
    {g(5), diff(0, 1), {5, 6, kEnd}, O::kStays, A::kNone, U::kCornerAtLast},
    {g(6), cross(0, 1, 2, 4), {6, kEnd}, O::kStays},
};
constexpr SolverCase k57[] = {
    {plane(0, 2), 4, k57Plane02}, {seg(0), 4, k57Seg0}, {plane(0, 1), 7, k57Plane01}};
constexpr SolverCase k54[] = {
    {plane(0, 2), 4, k54Plane02}, {seg(0), 4, k54Seg0}, {plane(0, 1), 7, k54Plane01}};

constexpr SolverShape kSolverShapes[] = {
    {kShapeCode37, 3, k37}, {kShapeCode42, 3, k42}, {kShapeCode48, 3, k48},
    {kShapeCode51, 4, k51}, {kShapeCode54, 4, k54}, {kShapeCode57, 3, k57},
};

const SolverShape* findSolverShape(int type) {
    for (const SolverShape& shape : kSolverShapes)
        if (shape.type == type)
            return &shape;
    return nullptr;
}

AcGeVector3d referenceOf(const Reference& reference, const AcGePoint3dArray& p) {
    switch (reference.kind) {
    case Reference::kDiff:
        return p[reference.b] - p[reference.a];
    case Reference::kCross:
        return (p[reference.b] - p[reference.a]).crossProduct(p[reference.d] - p[reference.c]);
    case Reference::kFoot: {
        const AcGeVector3d leg = (p[1] - p[0]).normal();
        const AcGePoint3d foot = p[2] - leg * (p[2] - p[1]).dotProduct(leg);
        return p[1] - foot;
    }
    }
    return {};
}

/// Where the line through `point` along `direction` meets the line through
/// `a` and `b`; the point stays where it is when they do not meet.
void slideOnto(AcGePoint3d* point, const AcGePoint3d& from, const AcGeVector3d& direction,
               const AcGePoint3d& a, const AcGePoint3d& b) {
    AcGePoint3d meeting;
    if (AcGeLine3d(from, direction).intersectWith(AcGeLine3d(a, b), meeting))
        *point = meeting;
}

/// The half circle P2, P3, P4 before a row moves one of its ends by `drag`:
/// where its middle goes so that it stays a half circle on the new chord,
/// bulging to the same side.
AcGePoint3d apexAfter(const AcGePoint3dArray& p, const AcGeVector3d& drag, Apex apex) {
    AcGePoint3d chordMiddle = p[2] + (p[4] - p[2]) / 2.0;
    AcGePoint3dArray samples;
    AcGeCircArc3d(p[2], p[3], p[4]).getSamplePoints(/*count=*/3, samples);
    const AcGeVector3d bulge = (samples[1] - chordMiddle).normal();
    chordMiddle += drag / 2.0;
    const double radius = apex == Apex::kStartMoves ? (p[2] + drag).distanceTo(p[4]) / 2.0
                                                    : p[2].distanceTo(p[4] + drag) / 2.0;
    return chordMiddle + bulge * radius;
}

/// Applies one row: the listed points move by the drag across the row's
/// reference; the arc and the neighbouring legs follow as the row says.
/// `placedDrag` is the drag in the view plane in definition coordinates,
/// replaced by its projection where the origin follows.
void applyRow(const SolverRow& row, int b, AcGePoint3dArray& p, const AcGeVector3d& drag,
              AcGeVector3d* placedDrag, AcGeVector3d* originMove) {
    const AcGeVector3d reference = referenceOf(row.reference, p);
    const AcGeVector3d across = drag.orthoProject(reference);
    const bool hasArc = b == 4;
    const AcGePoint3d apex =
        hasArc && row.apex != Apex::kNone ? apexAfter(p, across, row.apex) : p[3];
    const AcGeVector3d firstLeg = p[1] - p[0];
    const AcGeVector3d secondLeg = p[2] - p[1];
    const AcGeVector3d lastLegBack = p[b + 1] - p[b + 2];
    for (int index : row.moved) {
        if (index == kEnd)
            break;
        p[index] += across;
    }
    if (hasArc && row.apex != Apex::kNone)
        p[3] = apex;
    switch (row.origin) {
    case Origin::kStays:
        break;
    case Origin::kFollows:
        *placedDrag = placedDrag->orthoProject(reference);
        *originMove += *placedDrag;
        break;
    case Origin::kWholeDrag:
        *originMove += *placedDrag;
        break;
    }
    switch (row.followUp) {
    case FollowUp::kNone:
        break;
    case FollowUp::kFirstLegEnd:
        slideOnto(&p[1], p[0], firstLeg, p[1], p[2]);
        break;
    case FollowUp::kLastLegStart:
        slideOnto(&p[b + 1], p[b + 2], lastLegBack, p[b + 1], p[b]);
        break;
    case FollowUp::kCornerAtP1:
        slideOnto(&p[1], p[2], secondLeg, p[0], p[1]);
        break;
    case FollowUp::kCornerAtLast:
        slideOnto(&p[b + 1], p[b], secondLeg, p[b + 1], p[b + 2]);
        break;
    case FollowUp::kBothCorners:
        slideOnto(&p[1], p[0], firstLeg, p[1], p[2]);
        slideOnto(&p[b + 1], p[b + 2], firstLeg, p[b + 1], p[b]);
        break;
    }
}

const SolverRow* rowFor(const SolverCase& seen, int grip) {
    for (const SolverRow& row : seen.rows)
        if (row.grips[0] == grip || row.grips[1] == grip)
            return &row;
    return nullptr;
}

} // namespace

Acad::ErrorStatus OmRcBarReference::moveSpatialGrips(OmRcBarDefinition* definition,
                                                     const AcDbIntArray& indices,
                                                     const AcGeVector3d& offset,
                                                     const AcGeMatrix3d& toDefinition,
                                                     const AcGeMatrix3d& toWorld, int shared) {
    int type = 0;
    if (Acad::ErrorStatus es = definition->getShapeNumber(&type); es != Acad::eOk)
        return es;
    OmRcBarVertexArray vertices;
    definition->getShapeCopy(vertices, /*startVector=*/nullptr, /*endVector=*/nullptr,
                             /*startValue=*/nullptr, /*endValue=*/nullptr, /*closure=*/nullptr);
    if (vertices.isEmpty())
        return Acad::eInvalidInput;
    scaleVertexArray(&vertices, /*toDrawing=*/true);
    AcGePoint3dArray points;
    for (const OmRcBarVertex* vertex : vertices)
        points.append(vertex->point);
    AcGeVector3d view;
    getViewDirection(&view);
    switch (type) {
    case kShapeCode37:
        return moveShape37Grips(definition, indices, offset, view, toDefinition, toWorld, points,
                                shared);
    case kShapeCode42:
        return moveShape42Grips(definition, indices, offset, view, toDefinition, toWorld, points,
                                shared);
    case kShapeCode45:
        return moveShape45Grips(definition, indices, offset, view, toDefinition, toWorld, points,
                                shared);
    case kShapeCode48:
    case kShapeCode51:
        return moveShape48Grips(definition, indices, offset, view, toDefinition, toWorld, points,
                                shared, type);
    case kShapeCode54:
    case kShapeCode57:
        return moveShape54Grips(definition, indices, offset, view, toDefinition, toWorld, points,
                                shared, type);
    default:
        return Acad::eInvalidInput;
    }
}

namespace {

/// The view plane's part of the drag, in definition coordinates.
AcGeVector3d viewPlaneDrag(const AcGeVector3d& offset, const AcGeVector3d& view,
                           const AcGeMatrix3d& toDefinition) {
    return mappedVector(offset.orthoProject(view), toDefinition);
}

} // namespace

// The tabled spatial shapes: a whole move when every grip of the view is
// dragged, nothing from a side without grips, else the rows of the case
// seen, then the commit. The centre grip moves the placement at once; in a
// stretch it is ignored.
Acad::ErrorStatus OmRcBarReference::moveTabledSpatialGrips(
    int type, int gripCount, OmRcBarDefinition* definition, const AcDbIntArray& indices,
    const AcGeVector3d& offset, const AcGeVector3d& view, const AcGeMatrix3d& toDefinition,
    const AcGeMatrix3d& toWorld, AcGePoint3dArray& points, int shared) {
    if (gripCount == indices.length())
        return moveWhole(offset);
    const SolverShape* shape = findSolverShape(type);
    const SpatialShape* gripShape = findSpatialShape(type);
    if (shape == nullptr || gripShape == nullptr || points.length() != gripShape->vertexCount)
        return Acad::eInvalidInput;
    const SolverCase* seen = nullptr;
    for (const SolverCase& candidate : shape->cases) {
        if (viewCaseHolds(*this, definition, toWorld, view, zAxis, candidate.view)) {
            seen = &candidate;
            break;
        }
    }
    if (seen == nullptr)
        return Acad::eOk;
    const AcGeVector3d drag = viewPlaneDrag(offset, view, toDefinition);
    AcGeVector3d placedDrag = drag;
    AcGeVector3d originMove;
    for (int grip : indices) {
        if (grip == seen->centreGrip) {
            if (stretching != 0)
                continue;
            setOrigin(origin + mappedVector(originMove + placedDrag, toWorld));
            return Acad::eOk;
        }
        if (const SolverRow* row = rowFor(*seen, grip))
            applyRow(*row, shape->b, points, drag, &placedDrag, &originMove);
    }
    return commitShapePoints(definition, points, origin + mappedVector(originMove, toWorld),
                             shared);
}

Acad::ErrorStatus
OmRcBarReference::moveShape37Grips(OmRcBarDefinition* definition, const AcDbIntArray& indices,
                                   const AcGeVector3d& offset, const AcGeVector3d& view,
                                   const AcGeMatrix3d& toDefinition, const AcGeMatrix3d& toWorld,
                                   AcGePoint3dArray& points, int shared) {
    return moveTabledSpatialGrips(kShapeCode37, countShape37Grips(definition, toWorld, view),
                                  definition, indices, offset, view, toDefinition, toWorld, points,
                                  shared);
}

Acad::ErrorStatus
OmRcBarReference::moveShape42Grips(OmRcBarDefinition* definition, const AcDbIntArray& indices,
                                   const AcGeVector3d& offset, const AcGeVector3d& view,
                                   const AcGeMatrix3d& toDefinition, const AcGeMatrix3d& toWorld,
                                   AcGePoint3dArray& points, int shared) {
    return moveTabledSpatialGrips(kShapeCode42, countShape42Grips(definition, toWorld, view),
                                  definition, indices, offset, view, toDefinition, toWorld, points,
                                  shared);
}

Acad::ErrorStatus
OmRcBarReference::moveShape48Grips(OmRcBarDefinition* definition, const AcDbIntArray& indices,
                                   const AcGeVector3d& offset, const AcGeVector3d& view,
                                   const AcGeMatrix3d& toDefinition, const AcGeMatrix3d& toWorld,
                                   AcGePoint3dArray& points, int shared, int shapeType) {
    return moveTabledSpatialGrips(
        shapeType, countShape48Grips(definition, toWorld, view, shapeType), definition, indices,
        offset, view, toDefinition, toWorld, points, shared);
}

Acad::ErrorStatus
OmRcBarReference::moveShape54Grips(OmRcBarDefinition* definition, const AcDbIntArray& indices,
                                   const AcGeVector3d& offset, const AcGeVector3d& view,
                                   const AcGeMatrix3d& toDefinition, const AcGeMatrix3d& toWorld,
                                   AcGePoint3dArray& points, int shared, int shapeType) {
    return moveTabledSpatialGrips(shapeType, countShape54Grips(definition, toWorld, view),
                                  definition, indices, offset, view, toDefinition, toWorld, points,
                                  shared);
}

namespace {

/// How far a type 45 drag has got: the drag in the definition's plane, the
/// part of it the placement follows, and the origin's move so far.
struct Shape45Drag {
    AcGeVector3d drag;
    AcGeVector3d placedDrag;
    AcGeVector3d originMove;
};

/// Seen across the placement's Z axis: grip 0 moves the first leg's outer
/// end (and the origin with it), grip 1 the second's, across the first leg.
void moveShape45End(int grip, AcGePoint3dArray& p, const AcGeVector3d& localView, Shape45Drag& d) {
    const AcGeVector3d u = (p[1] - p[0]).crossProduct(localView);
    if (grip == 0) {
        p[0] += d.drag.orthoProject(u);
        d.placedDrag = d.placedDrag.orthoProject(u);
        d.originMove += d.placedDrag;
    } else if (grip == 1) {
        p[4] += d.drag.orthoProject(u);
    }
}

/// A leg seen end-on (grip 0 the first, 2 the second) slides round the
/// bend circle by a chord as long as the drag, to the crossing nearer the
/// dragged point; the first leg moves the origin.
void slideShape45Leg(int grip, AcGePoint3dArray& p, const AcGeCircArc3d& bend, Shape45Drag& d) {
    const int inner = grip == 0 ? 1 : 3;
    const int outer = grip == 0 ? 0 : 4;
    const AcGeVector3d leg = p[outer] - p[inner];
    const AcGePoint3d firstBefore = p[0];
    const AcGeCircArc3d reach(p[inner], bend.normal(), d.drag.length());
    const AcGeCircArc3d circle(bend.center(), bend.normal(), bend.radius());
    int count = 0;
    AcGePoint3d first;
    AcGePoint3d second;
    if (!reach.intersectWith(circle, count, first, second) || count == 0)
        return;
    const AcGePoint3d aim = p[inner] + d.drag;
    const AcGePoint3d nearer =
        count == 1 || first.distanceTo(aim) <= second.distanceTo(aim) ? first : second;
    p[inner] = nearer;
    p[outer] = nearer + leg;
    if (grip == 0) {
        d.drag = p[0] - firstBefore;
        d.placedDrag = d.drag;
        d.originMove += d.placedDrag;
    }
}

/// The bend takes the radius to the dragged middle; the legs move out or
/// in with its ends, the origin with the first.
void resizeShape45Bend(AcGePoint3dArray& p, const AcGeCircArc3d& bend, Shape45Drag& d) {
    const double radius = bend.center().distanceTo(p[2] + d.drag);
    const AcGeCircArc3d resized(bend.center(), bend.normal(), bend.refVec(), radius,
                                bend.startAng(), bend.endAng());
    AcGePoint3dArray before;
    AcGePoint3dArray after;
    bend.getSamplePoints(/*count=*/3, before);
    resized.getSamplePoints(/*count=*/3, after);
    const AcGeVector3d startMove = after[0] - before[0];
    p[0] += startMove;
    p[1] += startMove;
    p[2] += after[1] - before[1];
    p[3] += after[2] - before[2];
    p[4] += after[2] - before[2];
    d.placedDrag = startMove;
    d.originMove += d.placedDrag;
}

} // namespace

// Type 45: two legs joined by one bend arc P1, P2, P3. Seen along its first
// leg the legs slide round the bend circle and the arc's middle sets the
// bend radius; seen across the placement's Z axis the outer ends move. The
// cases are tried in the order of the grip list, so that a view in which
// both hold reads the grips that list shows.
Acad::ErrorStatus
OmRcBarReference::moveShape45Grips(OmRcBarDefinition* definition, const AcDbIntArray& indices,
                                   const AcGeVector3d& offset, const AcGeVector3d& view,
                                   const AcGeMatrix3d& toDefinition, const AcGeMatrix3d& toWorld,
                                   AcGePoint3dArray& points, int shared) {
    if (countShape45Grips(definition, toWorld, view) == indices.length())
        return moveWhole(offset);
    if (points.length() != findSpatialShape(kShapeCode45)->vertexCount)
        return Acad::eInvalidInput;
    const SpatialCase* seen =
        findViewCase(*this, definition, toWorld, view, zAxis, *findSpatialShape(kShapeCode45));
    if (seen == nullptr)
        return Acad::eOk;
    const bool alongFirstLeg = seen->view.kind == ViewCase::kSegment;
    const int centreGrip = seen->gripCount;
    AcGePoint3dArray& p = points;
    Shape45Drag d;
    d.drag = viewPlaneDrag(offset, view, toDefinition);
    d.placedDrag = d.drag;
    const AcGeVector3d localView = mappedVector(view, toDefinition);
    for (int grip : indices) {
        if (grip == centreGrip) {
            if (stretching != 0)
                continue;
            setOrigin(origin + mappedVector(d.originMove + d.placedDrag, toWorld));
            return Acad::eOk;
        }
        if (!alongFirstLeg) {
            moveShape45End(grip, p, localView, d);
            continue;
        }
        const AcGeCircArc3d bend(p[1], p[2], p[3]);
        if (grip == 0 || grip == 2)
            slideShape45Leg(grip, p, bend, d);
        else if (grip == 1)
            resizeShape45Bend(p, bend, d);
    }
    return commitShapePoints(definition, points, origin + mappedVector(d.originMove, toWorld),
                             shared);
}
