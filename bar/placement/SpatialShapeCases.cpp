// The view cases of the spatial shapes. A case holds when the view runs
// along the placed segment (or along the normal of the two placed segments)
// that the case names; type 45 has a second case, seen across the
// placement's Z axis.
#include "bar/placement/SpatialShapeCases.h"

#include "bar/definition/BarShapeCodes.h"
#include "bar/placement/OmRcBarReference.h"
#include "bar/subclasses/OmRcBarDefinitionSpatial.h"
#include "bar/subclasses/OmRcBarYardDefinitionRing.h"
#include "bar/subclasses/OmRcBarYardDefinitionSpring.h"

namespace placement_grips {

namespace {

// Holds constant tables that tell, by shape type, which grips show from which viewing side and
// which grip each one links to. A caller gets the type's row from findSpatialShape and passes it
// to findViewCase, which puts one case after another to viewCaseHolds and returns the first that
// fits. The small builders keep the tables readable, and F marks a link with no answer. The tables
// are constant, so the pointers handed out stay valid and must not be deleted.
constexpr int F = -1;

constexpr GripSpec v(int i) {
    return {i, i};
}
constexpr GripSpec m(int i, int j) {
    return {i, j};
}
// No vertex has a negative index, so this value cannot collide with a v or m entry. Code that
// places grips must test for it before it indexes the vertices.
constexpr GripSpec kArcMiddle{-1, -1};

constexpr ViewCase seg(int k) {
    return {ViewCase::kSegment, k, k};
}
constexpr ViewCase plane(int a, int b) {
    return {ViewCase::kPlane, a, b};
}
constexpr ViewCase kSide{ViewCase::kSide, 0, 0};

// Grips of the generic spatial links: an end vertex links to the grip two
// on (side 1) or itself, and so on.
constexpr LinkTable kAlongSeg0{{{F, F}, {2, 0}, {3, 1}, {4, 2}, {F, F}}};
constexpr LinkTable kAlongSeg1{{{2, 0}, {F, F}, {3, 1}, {F, F}, {4, 2}}};
// Each row is a grip, its columns side 1 and any other side: grip 1 links to 3 on side 1, else to
// itself. The table ends at grip 4, so grips 5 and 6 of the seven-grip lists have no row to look
// up.
constexpr LinkTable kAcrossLegs{{{2, 0}, {3, 1}, {F, F}, {3, 1}, {2, 0}}};

// Entries past gripCount are zero-filled, and {0, 0} reads as vertex 0, so a loop must stop at
// gripCount. The first case here lists 5 grips and leaves two such entries.
constexpr SpatialCase kShape37[] = {
    {seg(0), {v(1), m(1, 2), m(2, 3), m(3, 4), v(4)}, 5, kAlongSeg0},
    {seg(2),
     {v(0), m(1, 2), m(2, 3), m(3, 4), v(5)},
     5,
     {{{1, 0}, {2, F}, {F, F}, {2, F}, {3, 1}}}},
    {seg(1), {v(0), m(0, 1), m(2, 3), m(4, 5), v(5)}, 5, kAlongSeg1},
};
constexpr SpatialCase kShape42[] = {
    {seg(1), {v(0), m(0, 1), m(2, 3), m(4, 5), v(5)}, 5, kAlongSeg1},
    {seg(2), {v(0), m(0, 1), m(1, 2), m(2, 3), m(3, 4), m(4, 5), v(5)}, 7, kAcrossLegs},
    {seg(0), {v(1), m(1, 2), m(2, 3), m(3, 4), v(4)}, 5, kAlongSeg0},
};
// A view along segment 0 can also be square to the Z axis. The segment case comes first, so in the
// default order it wins.
constexpr SpatialCase kShape45[] = {
    {seg(0), {m(0, 1), kArcMiddle, m(3, 4)}, 3, {{{F, F}, {F, F}, {F, F}, {F, F}, {F, F}}}},
    {kSide, {v(0), v(4)}, 2, {{{F, 0}, {F, F}, {1, F}, {F, F}, {F, F}}}},
};
constexpr SpatialCase kShape48[] = {
    {seg(1), {v(0), m(0, 1), m(2, 3), m(4, 5), v(5)}, 5, kAlongSeg1},
    {plane(0, 1), {v(0), m(0, 1), m(1, 2), m(2, 3), m(3, 4), m(4, 5), v(5)}, 7, kAcrossLegs},
    {seg(0), {m(0, 1), m(1, 2), m(2, 3), m(3, 4), m(4, 5)}, 5, kAlongSeg0},
};
constexpr SpatialCase kShape51[] = {
    {seg(1), {v(0), m(0, 1), v(3), m(5, 6), v(6)}, 5, kAlongSeg1},
    {plane(0, 1), {v(0), m(0, 1), m(1, 2), v(3), m(4, 5), m(5, 6), v(6)}, 7, kAcrossLegs},
    {seg(0), {m(0, 1), m(1, 2), m(4, 5), m(5, 6)}, 4, {{{F, F}, {2, 0}, {2, 1}, {3, 2}, {F, F}}}},
};
// Types 54 and 57 link only their first grip (to itself) and grip 4.
constexpr LinkTable kEndsTo6{{{F, 0}, {F, F}, {F, F}, {F, F}, {6, F}}};
// The same pattern for the four-grip lists, whose last grip is 3 instead of 6.
constexpr LinkTable kEndsTo3{{{F, 0}, {F, F}, {F, F}, {F, F}, {3, F}}};
constexpr SpatialCase kShape54[] = {
    {plane(0, 1), {v(0), m(0, 1), m(1, 2), v(3), m(4, 5), m(5, 6), v(6)}, 7, kEndsTo6},
    {seg(0), {v(0), m(1, 2), m(4, 5), v(6)}, 4, kEndsTo3},
    {plane(0, 2), {v(0), m(0, 1), m(5, 6), v(6)}, 4, kEndsTo3},
};
constexpr SpatialCase kShape57[] = {
    {plane(0, 1), {v(0), m(0, 1), m(1, 2), v(3), m(3, 4), m(4, 5), v(5)}, 7, kEndsTo6},
    {seg(0), {v(0), m(1, 2), m(3, 4), v(5)}, 4, kEndsTo3},
    {plane(0, 2), {v(0), m(0, 1), m(4, 5), v(5)}, 4, kEndsTo3},
};

// The vertex count is one more than the highest vertex index in the shape's cases: type 45 reaches
// v(4) and has 5, type 51 reaches v(6) and has 7. The spans take their case count from the arrays
// above.
constexpr SpatialShape kShapes[] = {
    {kShapeCode37, 6, kShape37}, {kShapeCode42, 6, kShape42}, {kShapeCode45, 5, kShape45},
    {kShapeCode48, 6, kShape48}, {kShapeCode51, 7, kShape51}, {kShapeCode54, 7, kShape54},
    {kShapeCode57, 6, kShape57},
};

} // namespace

const SpatialShape* findSpatialShape(int type) {
    for (const SpatialShape& shape : kShapes)
        if (shape.type == type)
            return &shape;
    return nullptr;
}

bool isGeneratedYardShape(const OmRcBarDefinition* definition) {
    return definition->isKindOf(OmRcBarYardDefinitionRing::desc()) ||
           definition->isKindOf(OmRcBarYardDefinitionSpring::desc());
}

bool hasSpatialGrips(const OmRcBarDefinition* definition) {
    return definition->isKindOf(OmRcBarDefinitionSpatial::desc()) &&
           findSpatialShape(definition->getShapeType()) != nullptr;
}

// The parallel test accepts the opposite direction too, so a bar seen from in front or from behind
// takes the same case.
bool viewCaseHolds(const OmRcBarReference& placement, OmRcBarDefinition* definition,
                   const AcGeMatrix3d& matrix, const AcGeVector3d& view, const AcGeVector3d& zAxis,
                   const ViewCase& viewCase) {
    AcGeVector3d seen;
    switch (viewCase.kind) {
    case ViewCase::kSegment:
        seen = placement.getViewedSegmentDirection(definition, matrix, viewCase.first);
        break;
    case ViewCase::kPlane:
        seen = placement.getViewedPlaneNormal(definition, matrix, viewCase.first, viewCase.second);
        break;
    case ViewCase::kSide:
        return view.isPerpendicularTo(zAxis);
    }
    // A zero answer stands for "not seen this way" and satisfies no case.
    return !seen.isZeroLength() && view.isParallelTo(seen);
}

const SpatialCase* findViewCase(const OmRcBarReference& placement, OmRcBarDefinition* definition,
                                const AcGeMatrix3d& matrix, const AcGeVector3d& view,
                                const AcGeVector3d& zAxis, const SpatialShape& shape,
                                std::span<const int> order) {
    const int count =
        order.empty() ? static_cast<int>(shape.cases.size()) : static_cast<int>(order.size());
    for (int i = 0; i < count; ++i) {
        // An order of {2, 0} tries case 2, then case 0, and leaves out case 1. The indices are not
        // checked here, so the caller must keep them below the shape's case count, which is 2 for
        // type 45 and 3 for the others.
        const SpatialCase& candidate = shape.cases[order.empty() ? i : order[i]];
        if (viewCaseHolds(placement, definition, matrix, view, zAxis, candidate.view))
            return &candidate;
    }
    return nullptr;
}

} // namespace placement_grips
