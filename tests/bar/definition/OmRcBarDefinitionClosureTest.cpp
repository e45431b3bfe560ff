// Closure detection, the boundary flags, and the bend samples at cut planes.
#include "bar/definition/OmRcBarDefinition.h"

#include "bar/definition/OmRcBarDefinitionFunctions.h"
#include "tests/support/BarShapeBuilders.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using omrc::test::expectNear;
using omrc::test::makeChain;
using omrc::test::makeDefinition;

// Covers how the declared closure, the chain and the shape type lead to two results. closure is
// the stored answer, effectiveClosure the one the geometry can follow, and they may differ: a
// closure of 0 whose first and last segments share a line comes out as 0 and -2.
TEST(OmRcBarDefinitionClosure, ClosureIsFoundFromTheDesignedChain) {
    struct Case {
        const char* name;
        std::unique_ptr<OmRcBarDefinition> definition;
        int declared;
        int shapeType;
        Acad::ErrorStatus status;
        int closure;
        int effective;
    };
    // A declared -1 leaves the decision to the search. A chain ending on its start then gives 0
    // and an L-shape -2. An end at (2,1), inside the segment from (2,0) to (2,2), gives that
    // segment's index 1 with shape type 5, but stays -1 with shape type 0. Declaring 0 or -2
    // against the chain keeps the declared value and reports the contradiction.
    Case cases[] = {
        {"RectangleEndingOnItsStart",
         makeDefinition({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}), -1, 0, Acad::eOk,
         0, 0},
        {"LShape", makeDefinition({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), -1, 0, Acad::eOk, -2, -2},
        {"BackOntoTheSegmentJustDrawn", makeDefinition({{0, 0, 0}, {2, 0, 0}, {1, 0, 0}}), -1, 0,
         Acad::eChainMismatch, -1, -1},
        {"DeclaredClosedButOpen", makeDefinition({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), 0, 0,
         Acad::eClosureContradictsChain, 0, -1},
        {"DeclaredOpenButTouching",
         makeDefinition({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}), -2, 0,
         Acad::eClosureContradictsChain, -2, -1},
        {"FirstAndLastSegmentsOnOneLine",
         makeDefinition({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {-1, 1, 0}, {-1, 0, 0}, {1, 0, 0}}), 0, 0,
         Acad::eOk, 0, -2},
        // The end touches the side it ends on, whose line then runs through
        // the end: closed, but not in a way the geometry can honour.
        {"ContactInsideASegmentOfAShape",
         makeDefinition({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 1, 0}, {2, 1, 0}}), -1, 5,
         Acad::eOk, 1, -2},
        {"ContactInsideASegmentOfNoShape",
         makeDefinition({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 1, 0}, {2, 1, 0}}), -1, 0,
         Acad::eOk, -1, -1},
        {"OnlyRepeatsOfOnePoint", makeDefinition({{1, 1, 0}, {1, 1, 0}}), -1, 0,
         Acad::eDegenerateGeometry, -1, -1},
        {"Empty", makeDefinition({}), -1, 0, Acad::eDegenerateGeometry, -1, -1},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both inputs must be set before the call, which reads them and overwrites closure with
        // its result.
        c.definition->closure = c.declared;
        c.definition->shapeType = c.shapeType;
        EXPECT_EQ(c.definition->removeRedundantVertices(nullptr, nullptr), c.status);
        EXPECT_EQ(c.definition->closure, c.closure);
        EXPECT_EQ(c.definition->effectiveClosure, c.effective);
    }
}

// Segments and vertices count from 0. Segment 1 runs from (2,0) to (2,2), and vertex 5 at (2,1)
// lies halfway along it.
TEST(OmRcBarDefinitionClosure, ContactNamesTheTouchedSegmentAndTheTouchingVertex) {
    auto definition =
        makeDefinition({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 1, 0}, {2, 1, 0}});
    // Starting at -1 makes an output that was not written show up as a failure.
    int segment = -1;
    int vertex = -1;
    ASSERT_EQ(definition->removeRedundantVertices(&segment, &vertex), Acad::eOk);
    EXPECT_EQ(segment, 1);
    EXPECT_EQ(vertex, 5);
}

TEST(OmRcBarDefinitionClosure, RepeatedPointsAreMergedBeforeTheSearch) {
    auto definition =
        makeDefinition({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}});
    // Six points become three: the origin occurs three times in a row and (1,1) twice, and one of
    // each is kept.
    definition->removeDuplicatePoints();
    ASSERT_EQ(definition->getVertexCount(), 3);
    expectNear(definition->vertices->at(0)->point, {0, 0, 0});
    expectNear(definition->vertices->at(2)->point, {1, 1, 0});
}

// The check can open a shape in two ways. An end at (1,0) on the first segment's line, short of
// the start, turns closure itself into -2. An inner segment from (1,1) to (-1,-1), which passes
// through the start, leaves closure at 0 and sets only effectiveClosure to -2. With two points
// both values stay 0.
TEST(OmRcBarDefinitionClosure, ClosureCheckOpensShapesThatCannotClose) {
    struct Case {
        const char* name;
        std::unique_ptr<OmRcBarDefinition> definition;
        int closure;
        int effective;
    };
    Case cases[] = {
        {"EndStopsOnTheFirstLineShortOfTheStart",
         makeDefinition({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 0, 0}}), -2, -2},
        {"InnerLineRunsThroughTheStart",
         makeDefinition({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {-1, -1, 0}, {-1, 1, 0}}), 0, -2},
        {"TwoPointsAreNotChecked", makeDefinition({{0, 0, 0}, {1, 0, 0}}), 0, 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.definition->closure = 0;
        c.definition->checkClosure(c.definition->getVertexCount());
        EXPECT_EQ(c.definition->closure, c.closure);
        EXPECT_EQ(c.definition->effectiveClosure, c.effective);
    }
}

/// A chain whose vertices at `flagged` are marked as lying on an outline.
std::unique_ptr<OmRcBarVertexArray> flaggedChain(std::initializer_list<AcGePoint3d> points,
                                                 std::initializer_list<int> flagged) {
    // Sets the drawn point of each vertex to its plain point, so the two positions agree
    // throughout the chain. The indices in `flagged` must exist in `points`.
    auto chain = makeChain(points);
    for (OmRcBarVertex* vertex : *chain)
        vertex->drawnPoint = vertex->point;
    for (int index : flagged)
        chain->at(index)->onBoundary = 1;
    return chain;
}

// Collects the flags in a vector so that one comparison covers their number as well as their
// values.
std::vector<int> boundaryFlags(const OmRcBarDefinition& definition) {
    std::vector<int> flags;
    for (const OmRcBarVertex* vertex : *definition.vertices)
        flags.push_back(vertex->onBoundary);
    return flags;
}

// Flags are copied by index over the length both chains share. A refused chain must leave the
// definition as it was, so the closed case expects five zeros and not a partial copy.
TEST(OmRcBarDefinitionClosure, BoundaryFlagsAreTakenOverUnlessTheyWouldOpenTheShape) {
    struct Case {
        const char* name;
        int closure;
        std::unique_ptr<OmRcBarVertexArray> chain;
        Acad::ErrorStatus status;
        std::vector<int> flags;
    };
    // For the closed rectangle, a flag on the last vertex alone is refused because it would pull
    // the end off the start, while flags on vertices 1 and 2 are accepted. A flag at index 5 of a
    // longer chain has no counterpart among five vertices and is dropped; a chain of two leaves
    // vertices 2 to 4 untouched.
    Case cases[] = {
        {"OpenShapeWithoutCheck",
         -1,
         flaggedChain({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}, {4}),
         Acad::eOk,
         {0, 0, 0, 0, 1}},
        {"ClosedShapeWhoseEndWouldMove",
         0,
         flaggedChain({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}, {4}),
         Acad::eOpensClosedShape,
         {0, 0, 0, 0, 0}},
        {"ClosedShapeWhoseMoveStopsAtTheNextBoundary",
         0,
         flaggedChain({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}, {1, 2}),
         Acad::eOk,
         {0, 1, 1, 0, 0}},
        {"LongerChainGivesTheCommonLength",
         -1,
         flaggedChain({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {5, 5, 0}}, {1, 5}),
         Acad::eOk,
         {0, 1, 0, 0, 0}},
        {"ShorterChainLeavesTheRest",
         -1,
         flaggedChain({{0, 0, 0}, {1, 0, 0}}, {1}),
         Acad::eOk,
         {0, 1, 0, 0, 0}},
        {"EmptyChain", -1, flaggedChain({}, {}), Acad::eInvalidInput, {0, 0, 0, 0, 0}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto definition = makeDefinition({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
        definition->closure = c.closure;
        EXPECT_EQ(definition->setBoundaryFlags(*c.chain), c.status);
        EXPECT_EQ(boundaryFlags(*definition), c.flags);
    }
}

TEST(OmRcBarDefinitionClosure, BoundaryVerticesAreCounted) {
    auto definition = makeDefinition({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    definition->vertices->at(0)->onBoundary = 1;
    definition->vertices->at(2)->onBoundary = 1;
    EXPECT_EQ(definition->getBoundaryVertexCount(), 2);
    // Without vertices the answer is -1 and not 0, so a caller can tell an empty bar from one that
    // has no boundary vertices.
    EXPECT_EQ(makeDefinition({})->getBoundaryVertexCount(), -1);
}

// The vector changes only if it reaches further along the axis than w does. For (1,0,3) with w
// (0,0,1) the axial 3 is removed and w's 1 taken off as well, giving (1,0,-1). With an axial part
// of 1 against 2, or one pointing backwards, it stays as it is, and so it does for a zero axis.
TEST(OmRcBarDefinitionClosure, ReducingAlongAnAxisDropsTheLongerAxialPart) {
    struct Case {
        const char* name;
        AcGeVector3d v;
        AcGeVector3d w;
        AcGeVector3d axis;
        AcGeVector3d result;
    };
    const Case cases[] = {
        {"ReachesFurtherThanW", {1, 0, 3}, {0, 0, 1}, {0, 0, 1}, {1, 0, -1}},
        {"ReachesLessFarThanW", {1, 0, 1}, {0, 0, 2}, {0, 0, 1}, {1, 0, 1}},
        {"PointsAwayFromTheAxis", {1, 0, -3}, {0, 0, 1}, {0, 0, 1}, {1, 0, -3}},
        {"SquareToTheAxis", {1, 0, 0}, {0, 0, 1}, {0, 0, 1}, {1, 0, 0}},
        {"AlongTheAxisWithoutW", {0, 0, 2}, {0, 0, 0}, {0, 0, 1}, {0, 0, 0}},
        {"ZeroAxis", {1, 0, 3}, {0, 0, 1}, {0, 0, 0}, {1, 0, 3}},
        {"ZeroVector", {0, 0, 0}, {0, 0, 1}, {0, 0, 1}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Works on a copy because the function alters its argument in place and the cases are
        // const.
        AcGeVector3d v = c.v;
        reduceAlongAxis(&v, c.w, c.axis);
        expectNear(v, c.result);
    }
}

// Starts from the sample at (1,0,0.5) on vertex 0 and expects one new sample each on vertices 2
// and 1, at the same height of 0.5. The plane x = 0 meets the unit circle at (0,1) and (0,-1); the
// point nearer to the given (0,2,0) is taken. Likewise y = 0 with (-2,0,0) yields (-1,0).
TEST(OmRcBarDefinitionClosure, BendSamplesLieWhereTheSectionCircleMeetsThePlanes) {
    auto definition = makeDefinition({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    definition->vertices->at(0)->samplePoints = std::make_unique<AcGePoint3dArray>();
    definition->vertices->at(0)->samplePoints->append({1, 0, 0.5});
    const AcGeCircArc3d arc({0, 0, 0}, {0, 0, 1}, /*radius=*/1.0);
    const AcGePlane acrossX({0, 0, 0}, AcGeVector3d(1, 0, 0));
    const AcGePlane acrossY({0, 0, 0}, AcGeVector3d(0, 1, 0));

    ASSERT_EQ(
        addBendSamplesAtPlanes(*definition, 2, 0, acrossX, {0, 2, 0}, acrossY, {-2, 0, 0}, arc),
        Acad::eOk);

    ASSERT_EQ(definition->vertices->at(2)->samplePoints->length(), 1);
    expectNear((*definition->vertices->at(2)->samplePoints)[0], {0, 1, 0.5});
    ASSERT_EQ(definition->vertices->at(1)->samplePoints->length(), 1);
    expectNear((*definition->vertices->at(1)->samplePoints)[0], {-1, 0, 0.5});

    // The plane x = 2 lies outside the circle of radius 1, so there is no intersection to take a
    // sample from.
    const AcGePlane beyond({2, 0, 0}, AcGeVector3d(1, 0, 0));
    EXPECT_EQ(
        addBendSamplesAtPlanes(*definition, 2, 0, beyond, {0, 2, 0}, acrossY, {-2, 0, 0}, arc),
        Acad::eNoMatchingSegment);
    EXPECT_EQ(
        addBendSamplesAtPlanes(*definition, 2, 3, acrossX, {0, 2, 0}, acrossY, {-2, 0, 0}, arc),
        Acad::eInvalidInput)
        << "no such sample";
    EXPECT_EQ(
        addBendSamplesAtPlanes(*definition, 1, 0, acrossX, {0, 2, 0}, acrossY, {-2, 0, 0}, arc),
        Acad::eInvalidInput)
        << "no vertex two places before";
}

} // namespace
