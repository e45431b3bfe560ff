// The shape solvers, driven as the grip edit calls them: the placement open
// for write with its definition open for write (or a placement outside the
// drawing with a private copy), the shared flag as the caller sets it. Each
// case drags grips of the list the view shows and reads the placement's
// origin and the definition's points back.
#include "tests/bar/placement/EditedPlacementFixture.h"

#include "bar/items/OmRcItemsRegister.h"
#include "tests/support/ProductModulesFixture.h"
#include "tests/support/RingFamilyFixtures.h"

#include "host/ed/SelectionSets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

using namespace omrc::test;

// Drags grips of springs, rings, spatial bars and plane shapes through the placement's solvers and
// checks what changed: the origin, the definition's points, or which definition the placement
// uses. A case builds and files a definition, places it, takes a state with stateOf, runs a solver
// through drag or runPlaneSolver, and takes the state again. Both helpers close what they opened
// for write before they return, so the second read sees the finished result. The view direction
// set with lookAlong decides what a grip number means, so it must be set before the drag.
constexpr double kTurn = 2 * std::numbers::pi;

using Solver = std::function<Acad::ErrorStatus(OmRcBarReference&, OmRcBarDefinition*,
                                               const AcDbIntArray&, const AcGeVector3d&,
                                               const AcGeMatrix3d&, const AcGeMatrix3d&, int)>;

// The three solvers for springs, rings and spatial bars are wrapped to one signature, so a case
// table can name the solver and drag can call any of them alike.
const Solver kSpring = [](OmRcBarReference& p, OmRcBarDefinition* d, const AcDbIntArray& i,
                          const AcGeVector3d& o, const AcGeMatrix3d& inv, const AcGeMatrix3d& m,
                          int s) { return p.moveSpringGrips(d, i, o, inv, m, s); };
const Solver kRing = [](OmRcBarReference& p, OmRcBarDefinition* d, const AcDbIntArray& i,
                        const AcGeVector3d& o, const AcGeMatrix3d& inv, const AcGeMatrix3d& m,
                        int s) { return p.moveRingGrips(d, i, o, inv, m, s); };
const Solver kSpatial = [](OmRcBarReference& p, OmRcBarDefinition* d, const AcDbIntArray& i,
                           const AcGeVector3d& o, const AcGeMatrix3d& inv, const AcGeMatrix3d& m,
                           int s) { return p.moveSpatialGrips(d, i, o, inv, m, s); };

AcDbIntArray gripList(std::initializer_list<int> grips) {
    AcDbIntArray list;
    for (int grip : grips)
        list.append(grip);
    return list;
}

/// Type 37 seen along its first segment (world Z).
const std::vector<AcGePoint3d> kShape37 = {{0, 0, 0},    {0, 0, 10},  {10, 0, 10},
                                           {10, 10, 10}, {10, 10, 0}, {20, 10, 0}};
/// Type 45: a leg along Z, a quarter bend about (10, 0, 10), a leg back down.
const double kR = 10.0 / std::numbers::sqrt2;
// The bend's middle is (10 - 7.07, 7.07, 10), which lies 10 from (10, 0, 10) just as both arc ends
// do.
const std::vector<AcGePoint3d> kShape45 = {
    {0, 0, 0}, {0, 0, 10}, {10 - kR, kR, 10}, {10, 10, 10}, {10, 10, 0}};
/// Types 51 and 54: a leg along Z, a leg along X, a half circle about
/// (10, 5, 10), a leg back along X and down.
const std::vector<AcGePoint3d> kShape51 = {{0, 0, 0},    {0, 0, 10},  {10, 0, 10}, {15, 5, 10},
                                           {10, 10, 10}, {0, 10, 10}, {0, 10, 0}};
/// Type 57: legs along Z, X, Y, -X and down.
const std::vector<AcGePoint3d> kShape57 = {{0, 0, 0},    {0, 0, 10},  {10, 0, 10},
                                           {10, 10, 10}, {0, 10, 10}, {0, 10, 0}};

/// What a solver may change: the placement's origin, definition and axes,
/// and the definition's points (and defining points), also as placed.
struct PlacementState {
    // Everything is held by value, so a state stays usable after the objects are closed and a new
    // drawing has begun.
    AcGePoint3d origin;
    AcDbObjectId definitionId;
    AcGeVector3d xAxis;
    std::vector<AcGePoint3d> points;
    std::vector<AcGePoint3d> defining;
    std::vector<AcGePoint3d> placed;
};

// Opens the placement and its definition for read, so a caller must first close whatever it holds
// open on them for write.
PlacementState stateOf(AcDbObjectId placementId) {
    PlacementState state;
    AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
    state.origin = probe(placement)->origin;
    state.definitionId = placement->getDefinitionId();
    state.xAxis = probe(placement)->xAxis;
    AcGeMatrix3d matrix;
    placement->getBarPlacement(/*barIndex=*/0, &matrix);
    OpenDefinition definition(state.definitionId, AcDb::kForRead);
    for (const OmRcBarVertex* vertex : *definition->vertices) {
        // The same vertex is kept twice: as stored in the definition, and in world coordinates
        // through the matrix of bar 0. A solver may move the origin and shift the stored points
        // against it, and then only the placed ones show where the bar really lies.
        state.points.push_back(vertex->point);
        state.placed.push_back(AcGePoint3d(vertex->point).transformBy(matrix));
    }
    OmRcBarVertexArray defining;
    definition->getDefiningShapeCopy(defining, /*startVector=*/nullptr, /*endVector=*/nullptr,
                                     /*startValue=*/nullptr, /*endValue=*/nullptr,
                                     /*closure=*/nullptr);
    // The defining shape is read apart from the drawn vertices because rings and springs are
    // judged by it: a ring's points 0 and 1 span its diameter, a spring's 0 to 1 its radius and 1
    // to 2 its height.
    for (const OmRcBarVertex* vertex : defining)
        state.defining.push_back(vertex->point);
    return state;
}

double distance(const std::vector<AcGePoint3d>& points, size_t a, size_t b) {
    return points[a].distanceTo(points[b]);
}

class OmRcBarReferenceSolvers : public EditedPlacementTest {
protected:
    /// The definition filed and placed at `origin`, turned by `turn` about Z.
    AcDbObjectId placeFiled(std::unique_ptr<OmRcBarDefinition> definition,
                            const AcGePoint3d& origin = AcGePoint3d::kOrigin, double turn = 0.0) {
        const AcDbObjectId id = file(std::move(definition));
        // rotateBy turns a vector in place, so it works on a copy of the constant axis. Both axes
        // get the same turn, which keeps the frame right-handed.
        const AcGeVector3d x =
            AcGeVector3d(AcGeVector3d::kXAxis).rotateBy(turn, AcGeVector3d::kZAxis);
        const AcGeVector3d y =
            AcGeVector3d(AcGeVector3d::kYAxis).rotateBy(turn, AcGeVector3d::kZAxis);
        return addViewedPlacement(*drawing, id, cutId, origin, /*scale=*/1.0, x, y);
    }

    AcDbObjectId placeRing(const ACHAR* item = L"1", double turn = 0.0) {
        auto ring = makeRing(/*ringDiameter=*/20.0, kTurn, 12.0, item);
        // The rebuild makes the defining shape the solvers start from; without it a drag is
        // refused, as the test of empty shapes shows for a spring.
        ring->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
        return placeFiled(std::move(ring), AcGePoint3d::kOrigin, turn);
    }
    AcDbObjectId placeSpring(double turn = 0.0) {
        // Wide enough for the bend check of its 12 mm bar at any height.
        auto spring = makeSpring(/*ringDiameter=*/40.0, {{5.0, 30.0}});
        // The result is a coil of radius 20 and height 30, the numbers the spring tests count
        // from.
        spring->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
        return placeFiled(std::move(spring), AcGePoint3d::kOrigin, turn);
    }
    AcDbObjectId placeSpatial(int type, const std::vector<AcGePoint3d>& points,
                              std::initializer_list<int> arcStarts, double turn = 0.0) {
        return placeFiled(makeSpatial(type, points, arcStarts), AcGePoint3d::kOrigin, turn);
    }

    /// Runs the solver on the placement and its definition, both open for
    /// write, with the placement of bar 0 and its inverse.
    Acad::ErrorStatus drag(AcDbObjectId placementId, const Solver& solver,
                           std::initializer_list<int> grips, const AcGeVector3d& offset,
                           int shared = 0) {
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForWrite);
        // The id is read from the open placement, so a second drag on the same bar works on
        // whichever definition the placement uses by then.
        OpenDefinition definition(placement->getDefinitionId());
        AcGeMatrix3d toWorld;
        placement->getBarPlacement(/*barIndex=*/0, &toWorld);
        return solver(*placement.object(), definition.definition, gripList(grips), offset,
                      toWorld.inverse(), toWorld, shared);
    }

    using PlaneSolver = Acad::ErrorStatus (OmRcBarReference::*)(
        OmRcBarDefinition*, int&, const AcGeMatrix3d&, AcGePoint3dArray&, const AcGePoint3dArray&,
        const AcDbIntArray&, const AcGeVector3d&, const AcGeVector3d&, int);

    /// A plain definition of the shape type through the points, filed and
    /// placed with world axes, and the solver run on it with the points as
    /// the grip edit hands them over (local and placed drag are then one);
    /// the status and the placement's state before and after.
    std::tuple<Acad::ErrorStatus, PlacementState, PlacementState>
    runPlaneSolver(PlaneSolver solver, int type, const std::vector<AcGePoint3d>& points,
                   std::initializer_list<int> arcStarts, int gripVertexCount, int grip,
                   const AcGeVector3d& offset) {
        auto definition = makeBar({}, L"1");
        // The vertices are built by hand so that single ones can be marked as arc starts. Each
        // index in arcStarts must be below the point count, and the arc takes that vertex and the
        // next two.
        definition->vertices = std::make_unique<OmRcBarVertexArray>();
        for (const AcGePoint3d& point : points)
            definition->vertices->append(new OmRcBarVertex(point));
        for (int index : arcStarts)
            definition->vertices->at(index)->arcStart = 1;
        definition->shapeType = type;
        definition->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
        const AcDbObjectId bar = placeFiled(std::move(definition));
        // Taken before the scope below opens both objects for write.
        const PlacementState before = stateOf(bar);
        Acad::ErrorStatus status;
        {
            AcDbObjectPointer<OmRcBarReference> placement(bar, AcDb::kForWrite);
            OpenDefinition opened(placement->getDefinitionId());
            AcGePoint3dArray p;
            for (const AcGePoint3d& point : points)
                p.append(point);
            // The identity matrix goes with passing the points and the offset twice: the bar
            // stands at the world origin with world axes, so local and placed values are equal.
            // The solver takes the grip vertex count by reference, so it can change only this
            // function's own copy.
            status = (placement.object()->*solver)(opened.definition, gripVertexCount,
                                                   AcGeMatrix3d::kIdentity, p, p, gripList({grip}),
                                                   offset, offset, 0);
        }
        // The scope above has closed the placement and its definition, so the state can be read
        // here.
        return {status, before, stateOf(bar)};
    }
};

// With all grips dragged the origin takes the full offset, including the part along the view that
// a single grip drops in other tests. The points are compared exactly, since the definition must
// not be touched at all.
TEST_F(OmRcBarReferenceSolvers, DraggingEveryGripTheViewShowsMovesThePlacementWhole) {
    struct Case {
        const char* name;
        std::function<AcDbObjectId()> place;
        const Solver& solver;
        std::initializer_list<int> grips;
    };
    const Case cases[] = {
        {"a spring along its axis", [this] { return placeSpring(); }, kSpring, {0, 1}},
        {"a ring facing the viewer", [this] { return placeRing(); }, kRing, {1, 0}},
        {"type 37 along its first segment",
         [this] { return placeSpatial(/*type=*/37, kShape37, {}); },
         kSpatial,
         {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId bar = c.place();
        const PlacementState before = stateOf(bar);
        EXPECT_EQ(drag(bar, c.solver, c.grips, {3, 4, 5}), Acad::eOk);
        const PlacementState after = stateOf(bar);
        expectNear(after.origin, before.origin + AcGeVector3d(3, 4, 5));
        EXPECT_EQ(after.definitionId, before.definitionId) << "the definition keeps its item";
        EXPECT_EQ(after.points, before.points);
        // Each case gets a fresh drawing, so item numbers can be used again and nothing filed by
        // one case is found by the next. Ids from the old drawing must not be used after this.
        startNewDrawing();
    }
}

TEST_F(OmRcBarReferenceSolvers, ASpringSeenAlongItsAxisResizesFromV0AndMovesFromV1) {
    const AcDbObjectId bar = placeSpring();
    // V0 goes from (20, 0) to (25, 5), so the new radius is hypot(25, 5), about 25.5. The height
    // stays 30.
    ASSERT_EQ(drag(bar, kSpring, {0}, {5, 5, 0}), Acad::eOk);
    PlacementState state = stateOf(bar);
    EXPECT_NEAR(distance(state.defining, 0, 1), std::hypot(25.0, 5.0), 1e-9)
        << "the radius is the dragged point's distance from the axis";
    EXPECT_NEAR(distance(state.defining, 1, 2), 30.0, 1e-9);

    const PlacementState before = stateOf(bar);
    EXPECT_EQ(drag(bar, kSpring, {1}, {2, 3, 7}), Acad::eOk);
    state = stateOf(bar);
    // The 7 along the view direction is dropped; only the part across the view moves the origin.
    expectNear(state.origin, before.origin + AcGeVector3d(2, 3, 0));
    EXPECT_EQ(state.definitionId, before.definitionId);
    EXPECT_EQ(state.defining, before.defining) << "no definition change";
}

TEST_F(OmRcBarReferenceSolvers, ASpringSeenFromTheSideChangesItsTopOrItsFoot) {
    // Seen from the side, grips 0 and 1 are V1 and V2, whereas seen along the axis they are V0 and
    // V1.
    lookAlong(AcGeVector3d(0, -1, 0));
    struct Case {
        const char* name;
        int grip;
        AcGeVector3d offset;
        double height;
        double originZ;
    };
    for (const Case& c :
         {Case{"V2 shortens the coil at its top", 1, {3, 0, -10}, 20.0, 0.0},
          Case{"V1 moves the foot and the origin, the top stays", 0, {3, 0, 10}, 20.0, 10.0}}) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId bar = placeSpring();
        // Only the part along the axis counts, so the 3 in x leaves the radius at 20. Raising the
        // foot by 10 gives origin z = 10 and height 20, which keeps the top at 10 + 20 = 30;
        // lowering the top by 10 gives the same height with the origin at 0.
        ASSERT_EQ(drag(bar, kSpring, {c.grip}, c.offset), Acad::eOk);
        const PlacementState state = stateOf(bar);
        EXPECT_NEAR(distance(state.defining, 1, 2), c.height, 1e-9);
        EXPECT_NEAR(distance(state.defining, 0, 1), 20.0, 1e-9);
        expectNear(state.origin, AcGePoint3d(0, 0, c.originZ));
        startNewDrawing();
    }
}

TEST_F(OmRcBarReferenceSolvers, ARingResizesAboutItsCentreFacingAndFromItsEdgeEdgeOn) {
    struct Case {
        const char* name;
        AcGeVector3d view;
        int grip;
        AcGeVector3d offset;
        double diameter;
        AcGePoint3d origin;
    };
    // Facing, V0 goes from x = -10 to -15 about a fixed centre, so the diameter grows by twice the
    // drag, from 20 to 30. Edge-on, the dragged edge goes from 10 to 14 while the other stays at
    // -10: the diameter is 24 and the centre moves by half the drag, to 2.
    const Case cases[] = {
        {"facing: V0 sets the radius about the centre", {0, 0, 1}, 0, {-5, 0, 0}, 30.0, {0, 0, 0}},
        {"edge-on: the dragged edge follows, the other stays",
         {0, -1, 0},
         0,
         {4, 0, 0},
         24.0,
         {2, 0, 0}},
        {"edge-on, the other edge", {0, -1, 0}, 1, {-4, 0, 0}, 24.0, {-2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The view is set before the drag because grip 0 is a different point of the ring in each
        // view.
        lookAlong(c.view);
        const AcDbObjectId bar = placeRing();
        ASSERT_EQ(drag(bar, kRing, {c.grip}, c.offset), Acad::eOk);
        const PlacementState state = stateOf(bar);
        EXPECT_NEAR(distance(state.defining, 0, 1), c.diameter, 1e-9);
        expectNear(state.origin, c.origin);
        startNewDrawing();
    }
}

TEST_F(OmRcBarReferenceSolvers, Type45AlongItsFirstLegBendsFromTheArcAndSlidesItsLegs) {
    const AcGePoint3d centre(10, 0, 10);
    {
        SCOPED_TRACE("the arc's middle sets the bend radius; the legs follow its ends");
        const AcDbObjectId bar = placeSpatial(/*type=*/45, kShape45, {1});
        const AcGeVector3d outward = (kShape45[2] - centre).normal();
        // Seen along the first leg, grip 1 is the arc's middle, which is vertex 2 in the
        // definition.
        ASSERT_EQ(drag(bar, kSpatial, {1}, outward * 5.0), Acad::eOk);
        const PlacementState state = stateOf(bar);
        for (size_t i : {1u, 2u, 3u})
            EXPECT_NEAR(state.placed[i].distanceTo(centre), 15.0, 1e-9);
        // The radius grows from 10 to 15 about a fixed centre: the arc's start goes from x = 0 to
        // -5 and its end from y = 10 to 15, and each leg keeps its direction and length.
        expectNear(state.placed[0], {-5, 0, 0});
        expectNear(state.placed[4], {10, 15, 0});
    }
    startNewDrawing();
    {
        SCOPED_TRACE("a leg slides round the bend circle by a chord of the drag's length");
        const AcDbObjectId bar = placeSpatial(/*type=*/45, kShape45, {1});
        // The new arc start must lie on the circle of radius 10 and 4 from the old start. Two
        // points fit, about (0.8, 3.92, 10) and (0.8, -3.92, 10), and the drag towards -y picks
        // the second.
        ASSERT_EQ(drag(bar, kSpatial, {0}, {0, -4, 0}), Acad::eOk);
        const PlacementState state = stateOf(bar);
        EXPECT_NEAR(state.placed[1].distanceTo(centre), 10.0, 1e-9);
        EXPECT_NEAR(state.placed[1].distanceTo(kShape45[1]), 4.0, 1e-9);
        EXPECT_LT(state.placed[1].y, 0.0) << "the intersection nearer the drag";
        expectNear(state.placed[0], state.placed[1] - AcGeVector3d(0, 0, 10));
        expectNear(state.placed[3], kShape45[3]);
    }
}

TEST_F(OmRcBarReferenceSolvers, AHalfCircleStaysAHalfCircleOnItsNewChord) {
    for (int type : {51, 54}) {
        SCOPED_TRACE(type);
        const AcDbObjectId bar = placeSpatial(type, kShape51, {2});
        // The first leg seen end-on; its neighbour dragged across the leg
        // along X, which moves the arc's start.
        ASSERT_EQ(drag(bar, kSpatial, {1}, {3, 4, 0}), Acad::eOk);
        const PlacementState state = stateOf(bar);
        // Only the 4 across the leg along X counts. The chord now runs from y = 4 to 10, so the
        // radius is 3, the centre (10, 7, 10) and the arc's middle (13, 7, 10).
        expectNear(state.placed[2], {10, 4, 10});
        expectNear(state.placed[3], {13, 7, 10}); // bulging to the same side
        expectNear(state.placed[4], {10, 10, 10});
        // The first leg moves along with its neighbour, and the origin follows so that the leg's
        // foot stays on it.
        expectNear(state.origin, {0, 4, 0});
        startNewDrawing();
    }
}

TEST_F(OmRcBarReferenceSolvers, Types54And57MoveTheOriginByTheWholeDragOfV0AlongTheirFirstLeg) {
    const AcDbObjectId bar = placeSpatial(/*type=*/57, kShape57, {});
    ASSERT_EQ(drag(bar, kSpatial, {0}, {3, 4, 0}), Acad::eOk);
    const PlacementState state = stateOf(bar);
    // Both parts of the drag reach the origin here, whereas the half circle test above drops the
    // part along X. The placed first point equals the origin, so in the definition it is still at
    // zero.
    expectNear(state.origin, {3, 4, 0});
    expectNear(state.placed[0], {3, 4, 0});
    // Within the bar P0 moved only across P3 - P2 (along X), and P1 slid
    // along the second leg above it.
    expectNear(state.placed[1], {3, 4, 10});
    // The far end of the second leg takes only the y part, so the leg becomes 7 long instead of
    // 10.
    expectNear(state.placed[2], {10, 4, 10});
}

TEST_F(OmRcBarReferenceSolvers, ASpatialBarIgnoresViewsWithoutCasesAndItsCentreMovesItAtOnce) {
    const AcDbObjectId bar = placeSpatial(/*type=*/37, kShape37, {});
    const PlacementState before = stateOf(bar);
    // An oblique view has no case of its own: the drag answers eOk but leaves the origin and the
    // points exactly as they were.
    lookAlong(AcGeVector3d(0.3, 0.5, 0.81));
    EXPECT_EQ(drag(bar, kSpatial, {1}, {3, 4, 0}), Acad::eOk);
    PlacementState state = stateOf(bar);
    EXPECT_EQ(state.origin, before.origin);
    EXPECT_EQ(state.points, before.points);

    lookAlong(AcGeVector3d::kZAxis);
    // Grip 5 is the bar's centre in this view. Dragged alone it moves the origin at once, without
    // going through a change of the definition.
    EXPECT_EQ(drag(bar, kSpatial, {5}, {3, 4, 5}), Acad::eOk);
    state = stateOf(bar);
    expectNear(state.origin, {3, 4, 0}); // the drag's part in the view plane
    EXPECT_EQ(state.points, before.points) << "not committed";

    {
        AcDbObjectPointer<OmRcBarReference> placement(bar, AcDb::kForWrite);
        // With the stretching flag set the same drag must leave the origin at (3, 4, 0); a second
        // move would take it to (6, 8, 0).
        probe(placement)->stretching = 1;
    }
    EXPECT_EQ(drag(bar, kSpatial, {5}, {3, 4, 5}), Acad::eNothingChanged);
    expectNear(stateOf(bar).origin, {3, 4, 0}); // a stretch ignores the centre
}

TEST_F(OmRcBarReferenceSolvers, Shape22KeepsItsFirstLegAndRefusesAShortLastLeg) {
    const std::vector<AcGePoint3d> legs = {{0, 0, 0},  {10, 0, 0}, {10, 10, 0},
                                           {0, 10, 0}, {0, 5, 0},  {8, 5, 0}};
    auto run = [this](const std::vector<AcGePoint3d>& points, int grip,
                      const AcGeVector3d& offset) {
        return runPlaneSolver(&OmRcBarReference::moveShape22Grips, /*type=*/22, points, {},
                              /*gripVertexCount=*/6, grip, offset);
    };
    struct Case {
        const char* name;
        std::vector<AcGePoint3d> points;
        int grip;
        AcGeVector3d offset;
        Acad::ErrorStatus status;
        AcGePoint3d origin;
    };
    std::vector<AcGePoint3d> parallel = legs;
    // The last leg now runs along Y from (0, 5) to (0, 1), parallel to the second leg at x = 10,
    // so their lines have no intersection.
    parallel[5] = {0, 1, 0};
    // The first leg is 10 long: a drag of (4, 3, 0) keeps only the 4 along it, and 15 would pass
    // its other end and reverse it. The last leg is 8 long, so -7 leaves 1, which is too short.
    const Case cases[] = {
        {"the first leg's end moves along it", legs, 0, {4, 3, 0}, Acad::eOk, {4, 0, 0}},
        {"but never turns the leg over", legs, 0, {15, 0, 0}, Acad::eNothingChanged, {0, 0, 0}},
        {"a last leg shortened to dmin is refused",
         legs,
         5,
         {-7, 0, 0},
         Acad::eProductRefused,
         {0, 0, 0}},
        {"second and last legs that do not meet",
         parallel,
         0,
         {4, 0, 0},
         Acad::eInvalidInput,
         {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [status, before, after] = run(c.points, c.grip, c.offset);
        EXPECT_EQ(status, c.status);
        expectNear(after.origin, c.origin);
        // Any status but eOk must leave the points exactly equal. On success the origin has moved
        // by 4, yet the placed second vertex must still be at (10, 0, 0).
        if (c.status != Acad::eOk) {
            EXPECT_EQ(after.points, before.points) << "nothing committed";
        } else {
            expectNear(after.placed[1], {10, 0, 0});
        }
        startNewDrawing();
    }
}

TEST_F(OmRcBarReferenceSolvers, Shape17WidensItsLoopsSlidesItsEndsAndMovesWhole) {
    struct Form {
        const char* name;
        std::vector<AcGePoint3d> points;
        std::initializer_list<int> arcStarts;
        std::array<size_t, 3> middles;
        // Grips number the vertices without arc middles, then the segment middles, then the
        // centre. With 11 points that is 8 vertices and 7 segments, so the middle arc, the fourth
        // segment, is 8 + 3 = 11 and the centre 8 + 7 = 15. With 9 points it is 6 + 2 = 8 and 6 +
        // 5 = 11.
        int innerMiddleGrip;
        int centreGrip;
    };
    const Form forms[] = {
        {"11 points",
         {{0, 0, 0},
          {-20, 0, 0},
          {-25, 5, 0},
          {-20, 10, 0},
          {0, 10, 0},
          {5, 15, 0},
          {0, 20, 0},
          {-20, 20, 0},
          {-25, 25, 0},
          {-20, 30, 0},
          {0, 30, 0}},
         {1, 4, 7},
         {2, 5, 8},
         11,
         15},
        {"9 points",
         {{0, 0, 0},
          {-5, 5, 0},
          {0, 10, 0},
          {20, 10, 0},
          {25, 5, 0},
          {20, 0, 0},
          {10, 0, 0},
          {5, -5, 0},
          {10, -10, 0}},
         {0, 3, 6},
         {1, 4, 7},
         8,
         11},
    };
    for (const Form& form : forms) {
        auto run = [&](int grip) {
            // The grip vertex count leaves out the three arc middles: 11 - 3 = 8 and 9 - 3 = 6.
            return runPlaneSolver(&OmRcBarReference::moveShape17Grips, /*type=*/17, form.points,
                                  form.arcStarts, form.points.size() == 11 ? 8 : 6, grip,
                                  {3, 4, 0});
        };
        {
            SCOPED_TRACE(testing::Message() << form.name << ": an end grip");
            const auto [status, before, after] = run(0);
            EXPECT_EQ(status, Acad::eOk);
            for (size_t i : form.middles)
                expectNear(after.placed[i], before.placed[i] + AcGeVector3d(0, 2, 0));
            // The first arc is a half circle of the new radius.
            const size_t m = form.middles[0];
            const AcGePoint3d chordMiddle =
                after.placed[m - 1] + (after.placed[m + 1] - after.placed[m - 1]) / 2.0;
            EXPECT_NEAR(after.placed[m].distanceTo(chordMiddle), 3.0, 1e-9);
            EXPECT_NEAR(after.placed[m - 1].distanceTo(after.placed[m + 1]), 6.0, 1e-9);
            startNewDrawing();
        }
        {
            SCOPED_TRACE(testing::Message() << form.name << ": the middle loop's arc");
            const auto [status, before, after] = run(form.innerMiddleGrip);
            EXPECT_EQ(status, Acad::eOk);
            const size_t m = form.middles[1];
            for (size_t i : {m - 1, m, m + 1})
                expectNear(after.placed[i], before.placed[i] + AcGeVector3d(3, 0, 0));
            expectNear(after.placed[0], before.placed[0]);
            startNewDrawing();
        }
        {
            SCOPED_TRACE(testing::Message() << form.name << ": the centre");
            const auto [status, before, after] = run(form.centreGrip);
            // The origin has moved by the whole drag, yet the status says nothing changed, because
            // the definition was left alone.
            EXPECT_EQ(status, Acad::eNothingChanged);
            expectNear(after.origin, before.origin + AcGeVector3d(3, 4, 0));
            EXPECT_EQ(after.points, before.points);
            startNewDrawing();
        }
    }
}

// With the shared flag set a drag must not alter the definition in place. Either the result is
// filed as a new item, or a filed definition equal to it is found; the placement then switches to
// that one, and the status tells which happened.
TEST_F(OmRcBarReferenceSolvers, ASharedDefinitionIsCommittedAsAnotherItemAndThePlacementSwitches) {
    struct Case {
        const char* name;
        bool equalFiled;
        Acad::ErrorStatus status;
    };
    for (const Case& c : {Case{"a new item", false, Acad::eNewItemMade},
                          Case{"an equal filed item", true, Acad::eEqualExists}}) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId bar = placeRing();
        AcDbObjectId equalId;
        if (c.equalFiled) {
            // This ring has the 30 diameter the drag will reach. Its item number differs, which
            // must not stop it from counting as equal.
            auto equal = makeRing(/*ringDiameter=*/30.0, kTurn, 12.0, L"2");
            equal->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
            equalId = file(std::move(equal));
        }
        const PlacementState before = stateOf(bar);
        EXPECT_EQ(drag(bar, kRing, {0}, {-5, 0, 0}, /*shared=*/1), c.status);
        const PlacementState after = stateOf(bar);
        EXPECT_NE(after.definitionId, before.definitionId);
        if (c.equalFiled) {
            EXPECT_EQ(after.definitionId, equalId);
        }
        EXPECT_NEAR(distance(after.defining, 0, 1), 30.0, 1e-9);
        {
            // The placement has left its former definition, which is opened by the id saved before
            // the drag and must still have diameter 20.
            OpenDefinition old(before.definitionId, AcDb::kForRead);
            EXPECT_NEAR(static_cast<OmRcBarDefinitionRing*>(old.definition)->getRingDiameter(),
                        20.0, 1e-9)
                << "the shared definition is not changed in place";
        }
        startNewDrawing();
    }
}

TEST_F(OmRcBarReferenceSolvers, WithoutTheSharedFlagTheSelectionDecides) {
    struct Case {
        const char* name;
        bool otherSelected;
        Acad::ErrorStatus status;
    };
    for (const Case& c :
         {Case{"the other placement left out: a new item", false, Acad::eNewItemMade},
          Case{"both selected: changed in place", true, Acad::eOk}}) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId bar = placeSpatial(/*type=*/37, kShape37, {});
        const AcDbObjectId definitionId = stateOf(bar).definitionId;
        const AcDbObjectId other =
            addViewedPlacement(*drawing, definitionId, cutId, AcGePoint3d(50, 0, 0));
        hostSelectionSets().setCurrent(c.otherSelected ? std::vector<AcDbObjectId>{bar, other}
                                                       : std::vector<AcDbObjectId>{bar});
        // drag passes shared = 0 here, so the choice rests on whether every placement of the
        // definition is in the current selection.
        EXPECT_EQ(drag(bar, kSpatial, {1}, {3, 4, 0}), c.status);
        // The definition id must change exactly when a new item was made. Changed in place, both
        // placements keep their id.
        EXPECT_EQ(stateOf(bar).definitionId != definitionId, c.status == Acad::eNewItemMade);
        EXPECT_EQ(stateOf(other).definitionId, definitionId);
        startNewDrawing();
    }
}

TEST_F(OmRcBarReferenceSolvers, APlacementOutsideTheDrawingChangesOnlyItsPrivateCopy) {
    const AcDbObjectId bar = placeRing();
    const AcDbObjectId definitionId = stateOf(bar).definitionId;
    auto copy = makeRing(/*ringDiameter=*/20.0, kTurn);
    copy->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
    // The placement has no owner but still names the drawing's definition by id, while the solver
    // is given the private copy.
    ViewedPlacement outside(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                            AcGeVector3d::kZAxis, AcDbObjectId::kNull, definitionId, nullptr, 1.0);
    // The drawing's definition stays open for read: an open for write of it
    // would fail.
    OpenDefinition database(definitionId, AcDb::kForRead);
    AcGeMatrix3d toWorld;
    outside.getBarPlacement(/*barIndex=*/0, &toWorld);
    // Even with the shared flag set no new item is made: the copy itself goes from 20 to 30, the
    // answer is eOk, and the placement keeps its definition id.
    EXPECT_EQ(outside.moveRingGrips(copy.get(), gripList({0}), {-5, 0, 0}, toWorld.inverse(),
                                    toWorld, /*shared=*/1),
              Acad::eOk);
    EXPECT_NEAR(copy->getRingDiameter(), 30.0, 1e-9);
    EXPECT_NEAR(static_cast<OmRcBarDefinitionRing*>(database.definition)->getRingDiameter(), 20.0,
                1e-9);
    EXPECT_EQ(outside.getDefinitionId(), definitionId);
}

TEST_F(OmRcBarReferenceSolvers, AFailedCommitLeavesOriginDefinitionAndAxes) {
    // Shape 22's points handed to a definition of two vertices: the
    // definition refuses the point count.
    const AcDbObjectId bar = placeFiled(makeBar({{0, 0, 0}, {10, 0, 0}}, L"1"));
    const PlacementState before = stateOf(bar);
    {
        AcDbObjectPointer<OmRcBarReference> placement(bar, AcDb::kForWrite);
        OpenDefinition opened(placement->getDefinitionId());
        AcGePoint3dArray p;
        for (const AcGePoint3d& point : std::initializer_list<AcGePoint3d>{
                 {0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 5, 0}, {8, 5, 0}})
            p.append(point);
        // The solver takes the count by reference, so a named variable is needed.
        int k = 6;
        // In the shape 22 test a drag along the first leg moves the origin by 4. Here the commit
        // fails, so an unchanged origin shows that no half of the change is left behind.
        EXPECT_EQ(placement->moveShape22Grips(opened.definition, k, AcGeMatrix3d::kIdentity, p, p,
                                              gripList({0}), {4, 0, 0}, {4, 0, 0}, 0),
                  Acad::eIndexOutOfRange);
    }
    const PlacementState after = stateOf(bar);
    EXPECT_EQ(after.origin, before.origin);
    EXPECT_EQ(after.definitionId, before.definitionId);
    EXPECT_EQ(after.xAxis, before.xAxis);
    EXPECT_EQ(after.points, before.points);
}

TEST_F(OmRcBarReferenceSolvers, AnEmptyShapeAnswers3AndANameWithoutShapeCode16) {
    auto spring =
        makeSpring(/*ringDiameter=*/20.0, {{5.0, 30.0}}); // never built: no defining shape
    const AcDbObjectId springBar = placeFiled(std::move(spring));
    EXPECT_EQ(drag(springBar, kSpring, {0}, {1, 0, 0}), Acad::eInvalidInput);
    auto empty = makeSpatial(/*type=*/37, {}, {});
    // All three definitions are filed in one drawing, so the second and third are given item
    // numbers of their own.
    empty->item = std::wstring(L"2");
    EXPECT_EQ(drag(placeFiled(std::move(empty)), kSpatial, {0}, {1, 0, 0}), Acad::eInvalidInput);
    auto unnamed = makeSpatial(/*type=*/37, kShape37, {});
    unnamed->item = std::wstring(L"3");
    // The points are the same ones that work in other tests; only the name is missing, and that
    // alone must give a different status from an empty shape.
    unnamed->name.reset();
    EXPECT_EQ(drag(placeFiled(std::move(unnamed)), kSpatial, {1}, {1, 0, 0}), Acad::eNullObjectId);
}

// World vectors are mapped into the bar's own frame: the same drag seen on a
// placement turned about Z gives the same definition.
TEST_F(OmRcBarReferenceSolvers, ATurnedPlacementWithATurnedDragGivesTheSameDefinition) {
    struct Case {
        const char* name;
        std::function<AcDbObjectId(double)> place;
        const Solver& solver;
        int grip;
        AcGeVector3d offset;
    };
    const Case cases[] = {
        {"spring", [this](double turn) { return placeSpring(turn); }, kSpring, 0, {5, 0, 0}},
        {"ring", [this](double turn) { return placeRing(L"1", turn); }, kRing, 0, {-5, 0, 0}},
        {"type 37",
         [this](double turn) { return placeSpatial(/*type=*/37, kShape37, {}, turn); },
         kSpatial,
         1,
         {3, 4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<AcGePoint3d>> results;
        for (double turn : {0.0, std::numbers::pi / 2}) {
            const AcDbObjectId bar = c.place(turn);
            // The offset turns with the placement: the ring's (-5, 0, 0) becomes (0, -5, 0) at a
            // quarter turn. In the bar's own frame both drags are the same.
            ASSERT_EQ(drag(bar, c.solver, {c.grip},
                           AcGeVector3d(c.offset).rotateBy(turn, AcGeVector3d::kZAxis)),
                      Acad::eOk);
            // The defining points are in the bar's frame, so the two runs compare directly, within
            // a tolerance because the turn brings rounding.
            results.push_back(stateOf(bar).defining);
            startNewDrawing();
        }
        expectPointsNear(results[1], results[0]);
    }
}

TEST_F(OmRcBarReferenceSolvers, Type45SeenBothWaysReadsItsGripsAsTheGripListShowsThem) {
    // The first leg along X is seen end-on and lies across the placement's
    // Z axis: the list shows the leg's case, whose grip 1 is the arc middle.
    const AcGePoint3d centre(10, 0, 10);
    const std::vector<AcGePoint3d> points = {
        {0, 0, 0}, {10, 0, 0}, {10, kR, 10 - kR}, {10, 10, 10}, {0, 10, 10}};
    const AcDbObjectId bar = placeSpatial(/*type=*/45, points, {1});
    // The view must be set before the grips are listed and before the drag, since both read the
    // grip numbers from it.
    lookAlong(AcGeVector3d::kXAxis);
    const auto [status, grips] = gripsOf(bar);
    // Five vertices give four grips here, so grip 1 is vertex 2. The solver must number them as
    // the list does, or the drag would move a leg instead of changing the radius from 10 to 15.
    ASSERT_EQ(grips.size(), 4u);
    expectNear(grips[1], points[2]);
    ASSERT_EQ(drag(bar, kSpatial, {1}, (points[2] - centre).normal() * 5.0), Acad::eOk);
    const PlacementState state = stateOf(bar);
    EXPECT_NEAR(state.placed[2].distanceTo(centre), 15.0, 1e-9) << "the bend radius changed";
}

} // namespace
