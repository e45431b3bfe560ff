// Moving a shape into its local frame and back, and the nearest point of its
// centre line.
#include "bar/definition/OmRcBarDefinition.h"

#include "host/db/AcDbDatabase.h"
#include "tests/support/BarDrawing.h"
#include "tests/support/BarShapeBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using omrc::test::designedPoints;
using omrc::test::expectNear;
using omrc::test::makeDefinition;

/// After moveToOrigin the placement carries the local shape back to where it
/// was, less the shift handed out.
void expectPlacementRestores(const OmRcBarDefinition& definition,
                             const std::vector<AcGePoint3d>& original, const AcGeVector3d& shift) {
    // `original` has to be captured before the move, because the vertices are overwritten in
    // place. With a shift of minus the first point, vertex 0 is expected back at the drawing's
    // origin, so here the placement holds the turn alone and the caller keeps the translation.
    for (size_t i = 0; i < original.size(); ++i) {
        SCOPED_TRACE(i);
        expectNear(definition.placement * definition.vertices->at(static_cast<int>(i))->point,
                   original[i] + shift);
    }
}

// Local X follows the first segment and local Y the side the next one bends to. In SpatialHook the
// leg of length 2 up Z becomes (2, 0, 0) and the following step along Y ends at (2, 1, 0).
TEST(OmRcBarDefinitionTransforms, MoveToOriginPutsTheShapeIntoItsLocalPlane) {
    struct Case {
        const char* name;
        std::unique_ptr<OmRcBarDefinition> definition;
        std::vector<AcGePoint3d> local;
    };
    // Distance between neighbouring points of the diagonal chain, from (1, 1) to (2, 2), hence its
    // local X values 0, r and 2r.
    const double r = std::sqrt(2.0);
    Case cases[] = {
        {"SpatialHook",
         makeDefinition({{1, 1, 1}, {1, 1, 3}, {1, 2, 3}}),
         {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}}},
        {"AlreadyLocal",
         makeDefinition({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}}),
         {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}}},
        // Three points on one line fix no plane: the shape lies flat, its
        // second axis square to the first in plan.
        {"StraightChainOfThree",
         makeDefinition({{1, 1, 0}, {2, 2, 0}, {3, 3, 0}}),
         {{0, 0, 0}, {r, 0, 0}, {2 * r, 0, 0}}},
        {"VerticalChainOfThree",
         makeDefinition({{0, 0, 1}, {0, 0, 3}, {0, 0, 4}}),
         {{0, 0, 0}, {2, 0, 0}, {3, 0, 0}}},
    };
    // Taken by reference because each case owns its definition through a `unique_ptr` and cannot
    // be copied.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<AcGePoint3d> original = designedPoints(*c.definition);
        AcGeVector3d shift;
        c.definition->moveToOrigin(&shift);
        // The shift is minus the first vertex, (-1, -1, -1) for SpatialHook, and zero for a shape
        // that already starts at the origin.
        expectNear(shift, AcGePoint3d::kOrigin - original[0]);
        for (size_t i = 0; i < c.local.size(); ++i)
            expectNear(c.definition->vertices->at(static_cast<int>(i))->point, c.local[i]);
        expectPlacementRestores(*c.definition, original, shift);
    }
}

TEST(OmRcBarDefinitionTransforms, MoveToOriginTurnsTheShapeParametersWithIt) {
    auto definition = makeDefinition({{5, 0, 0}, {5, 2, 0}, {4, 2, 0}});
    definition->vertices->at(1)->offsetDirection = {-1, 0, 0};
    definition->startVector = {0, -1, 0};
    definition->endVector = {1, 0, 0};
    // Turned and moved with the shape this would become (9, -4, 9), so an unchanged value proves
    // it was left alone.
    definition->planePoint = {9, 9, 9};

    // The shift is optional: a null pointer still moves the shape.
    definition->moveToOrigin(nullptr);

    // A quarter turn clockwise takes +Y onto +X.
    expectNear(definition->vertices->at(1)->offsetDirection, {0, 1, 0});
    // The clockwise turn maps (x, y) to (y, -x): (0, -1) gives (-1, 0), and the end vector (1, 0)
    // gives (0, -1).
    expectNear(definition->startVector, {-1, 0, 0});
    expectNear(definition->endVector, {0, -1, 0});
    // a longer chain ignores the plane point
    expectNear(definition->planePoint, {9, 9, 9});
}

TEST(OmRcBarDefinitionTransforms, StraightBarKeepsOnlyTheSideOfItsHooks) {
    auto definition = makeDefinition({{1, 0, 0}, {1, 3, 0}});
    // Two vertices leave the turn about the bar open, and this point settles it. Less the first
    // vertex it is (1, 0, 0), which lands on local +Y; a plain quarter turn in plan would have put
    // it at (0, -1, 0).
    definition->planePoint = {2, 0, 0};
    definition->ends[0].direction = {0.3, -0.2, 0.9};
    definition->ends[1].direction = {0, 0, 1};
    const std::vector<AcGePoint3d> original = designedPoints(*definition);
    AcGeVector3d shift;

    definition->moveToOrigin(&shift);

    // The results fit the sign of Y as stored before the turn: -0.2 gives -1, and 0 counts as +1.
    // Turned with the bar, the first direction would have had a Y of +0.3 and landed on the other
    // side.
    expectNear(definition->ends[0].direction, {0, -1, 0});
    expectNear(definition->ends[1].direction, {0, 1, 0});
    expectNear(definition->vertices->at(1)->point, {3, 0, 0});
    // moved and turned with the bar
    expectNear(definition->planePoint, {0, 1, 0});
    expectPlacementRestores(*definition, original, shift);
}

TEST(OmRcBarDefinitionTransforms, LocalShapeKeepsItsPlacementAsItWas) {
    auto definition = makeDefinition({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}});
    // Deliberately not the identity, so that a move which reset or replaced the placement would
    // show.
    const AcGeMatrix3d placement = AcGeMatrix3d::translation({4, 5, 6});
    definition->placement = placement;
    definition->moveToOrigin(nullptr);
    EXPECT_TRUE(definition->placement.isEqualTo(placement));
    expectNear(definition->vertices->at(2)->point, {2, 1, 0});
}

// A single vertex gives no direction to turn to, so the placement stays the identity.
TEST(OmRcBarDefinitionTransforms, OneVertexOnlyMovesAndNoVertexStays) {
    auto single = makeDefinition({{3, 4, 5}});
    AcGeVector3d shift;
    single->moveToOrigin(&shift);
    expectNear(shift, {-3, -4, -5});
    expectNear(single->vertices->at(0)->point, {0, 0, 0});
    EXPECT_TRUE(single->placement.isEqualTo(AcGeMatrix3d::kIdentity));

    auto empty = makeDefinition({});
    // A marker value: with no vertices the shift is not written at all, not even as zero.
    AcGeVector3d untouched(7, 7, 7);
    empty->moveToOrigin(&untouched);
    expectNear(untouched, {7, 7, 7});
}

TEST(OmRcBarDefinitionTransforms, ApplyPlacementBakesTheMatrixIntoAWorkingCopy) {
    auto definition = makeDefinition({{0, 0, 0}, {2, 0, 0}});
    definition->vertices->at(1)->offsetDirection = {0, 1, 0};
    definition->planePoint = {0, 1, 0};
    definition->startVector = {1, 0, 0};
    definition->ends[0].type = 1;
    definition->ends[0].direction = {0, 1, 0};
    definition->ends[1].direction = {0, -0.5, 0};
    // Half a turn about X, then 10 along X.
    definition->placement =
        AcGeMatrix3d::translation({10, 0, 0}) * AcGeMatrix3d::rotation(std::numbers::pi, {1, 0, 0});
    // The shift is taken off the transformed vertices: x = 2 becomes 12, then 11. The plane point
    // does not take it and ends at x = 10, while directions follow the rotation only.
    const AcGeVector3d shift(1, 0, 0);

    ASSERT_EQ(definition->applyPlacement(&shift), Acad::eOk);

    expectNear(definition->vertices->at(0)->point, {9, 0, 0});
    expectNear(definition->vertices->at(1)->point, {11, 0, 0});
    expectNear(definition->vertices->at(1)->offsetDirection, {0, -1, 0});
    expectNear(definition->planePoint, {10, -1, 0});
    expectNear(definition->startVector, {1, 0, 0});
    // a hook turns with the bar
    expectNear(definition->ends[0].direction, {0, -1, 0});
    // a plain end keeps its side
    expectNear(definition->ends[1].direction, {0, -1, 0});
    // The geometry now holds the transform, so a placement left in force would apply it twice.
    EXPECT_TRUE(definition->placement.isEqualTo(AcGeMatrix3d::kIdentity));
}

TEST(OmRcBarDefinitionTransforms, ApplyPlacementRefusesAFiledDefinition) {
    omrc::test::registerBarClasses();
    AcDbDatabase database(false, true);
    // A raw pointer, because the database owns the object once it is added; it must be closed at
    // the end, not deleted.
    auto* definition = new OmRcBarDefinition();
    definition->vertices = omrc::test::makeChain({{0, 0, 0}, {2, 0, 0}});
    definition->placement = AcGeMatrix3d::translation({10, 0, 0});
    AcDbObjectId id;
    ASSERT_EQ(database.addAcDbObject(id, definition), Acad::eOk);

    EXPECT_EQ(definition->applyPlacement(nullptr), Acad::eProductRefused);

    // A refusal must leave vertices and placement both as they were, with nothing half applied.
    expectNear(definition->vertices->at(1)->point, {2, 0, 0});
    EXPECT_TRUE(definition->placement.isEqualTo(AcGeMatrix3d::translation({10, 0, 0})));
    definition->close();
}

TEST(OmRcBarDefinitionTransforms, ClosestPointComesFromTheNearestSegment) {
    // Vertex 2 opens a half circle of radius 1 about (3, 0) to (4, 0).
    auto definition = makeDefinition({{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}}, {2});
    // Raises vertex 1 to a peak, so that (1, 0) lies equally far, about 0.71, from the segments on
    // either side, at (0.5, 0.5) and (1.5, 0.5).
    definition->vertices->at(1)->point = {1, 1, 0};
    definition->vertices->at(2)->point = {2, 0, 0};
    struct Case {
        const char* name;
        int segment;
        AcGePoint3d point;
        AcGePoint3d closest;
        int segmentOut;
    };
    // Segment -1 searches the whole chain and reports the number of the segment found. In the
    // cases that name a segment, only that one is searched and 0 is reported. The last case also
    // shows the result held to the segment's end: the foot of the perpendicular from (3, 0) lies
    // beyond (2, 0).
    const Case cases[] = {
        {"WholeChain", -1, {3, 3, 0}, {3, 1, 0}, 2},
        {"TieKeepsTheEarlierSegment", -1, {1, 0, 0}, {0.5, 0.5, 0}, 0},
        {"ArcStartingAtVertexTwo", 2, {3, 3, 0}, {3, 1, 0}, 0},
        {"StraightSegmentAtVertexOne", 1, {3, 0, 0}, {2, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGePoint3d point = c.point;
        int segmentOut = -5;
        expectNear(definition->getClosestPoint(c.segment, point, &segmentOut), c.closest);
        EXPECT_EQ(segmentOut, c.segmentOut);
    }

    auto single = makeDefinition({{1, 1, 1}});
    AcGePoint3d point(5, 6, 7);
    // One vertex makes no segment, so the point itself comes back and this marker stays unwritten.
    int segmentOut = -5;
    expectNear(single->getClosestPoint(/*segment=*/-1, point, &segmentOut), {5, 6, 7});
    EXPECT_EQ(segmentOut, -5);
}

TEST(OmRcBarDefinitionTransforms, BendRadiiReplaceWhatTheArrayHeld) {
    auto definition = makeDefinition({{0, 0, 0}, {1, 0, 0}});
    definition->vertices->at(1)->bendRadius = 0.04;
    AcGeDoubleArray radii;
    // A stale entry that must be gone afterwards: the result has one radius per vertex, 0 where
    // none was set.
    radii.append(9.0);
    definition->getBendRadii(radii);
    omrc::test::expectLengths(radii, {0.0, 0.04});
    // Reuses the filled array, since a definition without vertices must still empty it.
    makeDefinition({})->getBendRadii(radii);
    EXPECT_TRUE(radii.isEmpty());
}

} // namespace
