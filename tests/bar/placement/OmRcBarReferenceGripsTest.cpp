// Grip and stretch points of placed bars: the generic lists with their
// middle grips on the outline, the special families by the side they are
// seen from, the counts that match the lists, and the linked grips.
#include "tests/support/GripShapes.h"

#include "bar/placement/SpatialShapeCases.h"
#include "bar/subclasses/OmRcBarYardDefinitionRing.h"
#include "tests/support/RingFamilyFixtures.h"

#include "host/ed/LispSymbols.h"
#include "host/ed/Transcript.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using namespace omrc::test;

/// A spatial chain with no two segments parallel; shapes take its first
/// points.
const std::vector<AcGePoint3d> kSkewChain = {{0, 0, 0},  {3, 1, 2},  {5, -2, 4}, {9, 0, 1},
                                             {12, 4, 3}, {15, 1, 7}, {19, 3, 5}};

// Hands back a fresh copy of the leading points, so a caller may keep or change it. Nothing checks
// the count: it must lie between 0 and 7, the length of the chain, or the end iterator runs past
// the vector.
std::vector<AcGePoint3d> firstOf(int count) {
    return {kSkewChain.begin(), kSkewChain.begin() + count};
}

// Gives each test its own drawing with one formwork cut, on which the bars are placed. The active
// viewport and the LISP symbols live outside the fixture, so TearDown resets both; otherwise a
// view direction or a POINTSONCUT value set by one test would alter the grips of the next.
class OmRcBarReferenceGrips : public ::testing::Test {
protected:
    void SetUp() override {
        registerBarClasses();
        cutId = drawing.addCut(drawing.addFormwork(1.0));
    }
    void TearDown() override {
        hostActiveViewport() = ActiveViewport();
        clearLispSymbols();
    }

    // Takes over the definition, stores it in the drawing and returns the id of the placement, not
    // of the definition. Tests that need the definition again reach it through getDefinitionId of
    // the opened placement.
    AcDbObjectId place(std::unique_ptr<OmRcBarDefinition> definition,
                       const AcGePoint3d& origin = AcGePoint3d::kOrigin, double scale = 1.0) {
        return addViewedPlacement(drawing, drawing.addDefinition(std::move(definition)), cutId,
                                  origin, scale);
    }

    /// A spatial bar of the type on the skew chain, arcs where the type has
    /// them.
    AcDbObjectId placeSkew(int type, int pointCount) {
        return place(makeSpatial(type, firstOf(pointCount), arcStartsOf(type)));
    }
    // Returns the named static lists because an initializer_list merely refers to its elements: a
    // braced {1} returned from here would refer to an array that ends with the call. The empty
    // list at the end has no elements to lose.
    static std::initializer_list<int> arcStartsOf(int type) {
        if (type == 45)
            return kArcAt1;
        if (type == 51 || type == 54)
            return kArcAt2;
        return {};
    }
    // Static storage keeps the arrays behind these lists alive for the whole run, which
    // arcStartsOf relies on.
    static constexpr std::initializer_list<int> kArcAt1 = {1};
    static constexpr std::initializer_list<int> kArcAt2 = {2};

    /// A direction from which the case holds for the placed bar: along the
    /// segment, along the normal of the two segments, or across world Z.
    static AcGeVector3d directionOf(AcDbObjectId bar, const placement_grips::ViewCase& view) {
        // Works on the definition's own points without applying the placement's matrix. The result
        // therefore fits bars whose axes are those of the world, as the skew bars are placed; a
        // turned placement would need its direction transformed first.
        AcDbObjectPointer<OmRcBarReference> placement(bar, AcDb::kForRead);
        OpenDefinition definition(placement->getDefinitionId(), AcDb::kForRead);
        AcGePoint3dArray a;
        AcGePoint3dArray b;
        definition->getSegmentPoints(view.first, a);
        definition->getSegmentPoints(view.second, b);
        switch (view.kind) {
        case placement_grips::ViewCase::kSegment:
            return (a[1] - a[0]).normal();
        case placement_grips::ViewCase::kPlane:
            // Uses the first and last point of both segments, so a segment with more than two
            // points counts by its chord. The cross product needs two directions that are not
            // parallel, which is why the chain has no parallel segments: parallel ones would give
            // a zero vector with no direction to look along.
            return (a.last() - a.first()).crossProduct(b.last() - b.first()).normal();
        case placement_grips::ViewCase::kSide:
            // X is one of many directions across world Z; the bar's own points play no part in
            // this kind.
            return AcGeVector3d::kXAxis;
        }
        return {};
    }

    PlacementDrawing drawing;
    AcDbObjectId cutId;
};

// The bars are placed at x = 10, so the lists prove to be in world coordinates. The centre is that
// of the bounding box, arc middles included: for the third bar the box runs from 10 to 14 in x and
// from 0 to 1 in y, giving (12, 0.5, 0), where the ends of the segments alone would give y = 0.
TEST_F(OmRcBarReferenceGrips, GenericBarsShowVerticesThenMiddlesThenTheCentre) {
    struct Case {
        const char* name;
        std::initializer_list<AcGePoint3d> points;
        std::initializer_list<int> arcStarts;
        std::vector<AcGePoint3d> grips;
    };
    const Case cases[] = {
        {"a straight bar: two ends and the middle, no centre",
         {{0, 0, 0}, {4, 0, 0}},
         {},
         {{10, 0, 0}, {14, 0, 0}, {12, 0, 0}}},
        {"an L: three vertices, two middles, the centre of their box",
         {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}},
         {},
         {{10, 0, 0}, {14, 0, 0}, {14, 2, 0}, {12, 0, 0}, {14, 1, 0}, {12, 1, 0}}},
        {"a first arc: its middle vertex is the first middle grip",
         {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {4, 0, 0}},
         {0},
         {{10, 0, 0}, {12, 0, 0}, {14, 0, 0}, {11, 1, 0}, {13, 0, 0}, {12, 0.5, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId bar =
            drawing.addPlacement(drawing.addBar(c.points, c.arcStarts), cutId, {10, 0, 0});
        const auto [status, grips] = gripsOf(bar);
        EXPECT_EQ(status, Acad::eOk);
        expectPointsNear(grips, c.grips);
    }
}

// Takes the same bar as the arc case of the grips. The stretch list keeps the order of the
// vertices, so the arc's middle (11, 1, 0) stands second instead of after the ends, and neither
// the straight middle (13, 0, 0) nor the centre is in it.
TEST_F(OmRcBarReferenceGrips, GenericStretchPointsAreEveryVertexArcMiddlesIncluded) {
    const AcDbObjectId bar = drawing.addPlacement(
        drawing.addBar({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {4, 0, 0}}, {0}), cutId, {10, 0, 0});
    const auto [status, points] = gripsOf(bar, /*stretch=*/true);
    EXPECT_EQ(status, Acad::eOk);
    expectPointsNear(points, {{10, 0, 0}, {11, 1, 0}, {12, 0, 0}, {14, 0, 0}});
}

// The symbol POINTSONCUT and the placement's covers together decide how far a straight middle
// moves. The unmoved middle of the first segment is (1, 0, 0); the cases shift it along the offset
// direction of its start vertex and leave the arc's middle alone.
TEST_F(OmRcBarReferenceGrips, PointsOnCutMovesStraightMiddlesOntoTheOutline) {
    // A straight first segment whose vertex points away from the outline
    // by -Y, then a half circle.
    auto definition = makeDefinition({{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}}, {1});
    // A length of 2 shows that the direction is made a unit vector before use: the middle moves by
    // 1 or by the cover 5, where the raw vector would move it by 2 or 10.
    definition->vertices->at(0)->offsetDirection = AcGeVector3d(0, -2, 0);
    const AcDbObjectId bar =
        drawing.addPlacement(drawing.addPrepared(std::move(definition)), cutId);
    resbuf t{};
    t.restype = RTT;
    ACHAR text[] = L"T";
    resbuf tText{};
    // Carries the same letter as the symbol T but as a string type, so a check of the value's text
    // instead of its type would wrongly switch the moving on. The buffer points into the local
    // array, which must outlive the loop.
    tText.restype = RTSTR;
    tText.resval.rstring = text;
    struct Case {
        const char* name;
        resbuf* symbol;
        bool withCovers;
        AcGePoint3d straightMiddle;
    };
    const Case cases[] = {
        {"T with covers: moved by the segment's cover", &t, true, {1, -5, 0}},
        {"T without covers: moved by the unit direction", &t, false, {1, -1, 0}},
        {"a text \"T\" is not T", &tText, true, {1, 0, 0}},
        {"no symbol", nullptr, true, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass replaces the value of the pass before. The null of the last case has to remove
        // the text put by the third one, so the order of the cases matters little as long as every
        // pass sets the symbol.
        ASSERT_EQ(acedPutSym(L"POINTSONCUT", c.symbol), RTNORM);
        {
            // The inner block closes the placement before gripsOf opens it again. Covers are
            // replaced in every pass, since the same bar serves all cases; the first segment takes
            // the second entry of the list, 5, which gives y = -5.
            AcDbObjectPointer<OmRcBarReference> placement(bar, AcDb::kForWrite);
            probe(placement)->covers = c.withCovers ? std::make_unique<AcGeDoubleArray>() : nullptr;
            if (c.withCovers)
                for (double value : {0.0, 5.0, 7.0, 7.0, 0.0})
                    probe(placement)->covers->append(value);
        }
        const auto [status, grips] = gripsOf(bar);
        // Three vertices without the arc's middle, two middles and the centre make six. The
        // assertion stops the case before indices 3 and 4, the two middles, are read from a
        // shorter list.
        ASSERT_EQ(grips.size(), 6u);
        expectNear(grips[3], c.straightMiddle);
        expectNear(grips[4], AcGePoint3d(3, 1, 0)); // the arc's middle never moves
    }
}

// The sixth grip is the centre of the five grips before it, not of the bar. Their box runs from 0
// to 10 on all three axes, hence (5, 5, 5); the whole bar reaches x = 20 and would give x = 10.
TEST_F(OmRcBarReferenceGrips, Type37ShowsGripsOnlyAlongOneOfItsSegments) {
    // Seen along its first segment, and seen obliquely.
    const AcDbObjectId bar = place(makeSpatial(
        /*type=*/37, {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 10, 10}, {10, 10, 0}, {20, 10, 0}},
        {}));
    lookAlong(AcGeVector3d(0, 0, 1));
    auto [status, grips] = gripsOf(bar);
    EXPECT_EQ(status, Acad::eOk);
    expectPointsNear(grips,
                     {{0, 0, 10}, {5, 0, 10}, {10, 5, 10}, {10, 10, 5}, {10, 10, 0}, {5, 5, 5}});
    {
        AcDbObjectPointer<OmRcBarReference> placement(bar, AcDb::kForRead);
        OpenDefinition definition(placement->getDefinitionId(), AcDb::kForRead);
        AcGeMatrix3d matrix;
        placement->getBarPlacement(/*barIndex=*/0, &matrix);
        // The count is asked with an explicit direction, independent of the active viewport, and
        // includes the centre. An oblique direction gives 0, matching the empty list below.
        EXPECT_EQ(placement->countShape37Grips(definition.definition, matrix, {0, 0, 1}), 6);
        EXPECT_EQ(placement->countShape37Grips(definition.definition, matrix, {1, 1, 1}), 0);
    }
    lookAlong(AcGeVector3d(1, 1, 1));
    // Assigns to the names bound earlier, which is why that binding is not const. A view that fits
    // no segment is no error: the status stays eOk and the list is empty.
    std::tie(status, grips) = gripsOf(bar);
    EXPECT_EQ(status, Acad::eOk);
    EXPECT_TRUE(grips.empty());
}

// With a direction of its own, the placement is judged by that direction while the viewport looks
// along Z. Of the two other views the first runs along segment 1 itself, yet gives nothing: once
// an own direction is set, the viewport's direction does not stand in for it.
TEST_F(OmRcBarReferenceGrips, AnOwnViewDirectionCountsOnlyWhileTheViewLooksAlongZ) {
    const AcDbObjectId bar = place(makeSpatial(
        /*type=*/37, {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 10, 10}, {10, 10, 0}, {20, 10, 0}},
        {}));
    {
        AcDbObjectPointer<OmRcBarReference> placement(bar, AcDb::kForWrite);
        // Segment 1 runs along +X with length 10. The opposite sense and a length of 3 show that
        // neither the sign nor the length of the stored direction matters, just the line it lies
        // on.
        probe(placement)->viewDirection = AcGeVector3d(-3, 0, 0); // along segment 1
    }
    lookAlong(AcGeVector3d(0, 0, 1));
    EXPECT_EQ(gripsOf(bar).second.size(), 6u) << "seen along segment 1 through its own direction";
    for (const AcGeVector3d& view : {AcGeVector3d(1, 0, 0), AcGeVector3d(0, 1, 1)}) {
        lookAlong(view);
        EXPECT_TRUE(gripsOf(bar).second.empty());
    }
}

// The ring is placed at scale 2 so that scaled and unscaled grips can be told apart. Facing the
// viewer, V0 lies 2 * 10 = 20 from the centre, at x = 5 - 20 = -15. Edge-on, the plain radius 10
// is used, giving x = 15 and x = -5.
TEST_F(OmRcBarReferenceGrips, RingsAndSpringsShowTheirGripsFacingAndSideOn) {
    auto ring = makeRing(/*ringDiameter=*/20.0, 2 * std::numbers::pi);
    // The shape has to be built before the bar is placed: a ring left unbuilt answers
    // eInvalidInput and an empty list, as a later test shows.
    ring->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
    const AcDbObjectId ringBar = place(std::move(ring), {5, 5, 0}, /*scale=*/2.0);
    auto spring = makeSpring(/*ringDiameter=*/20.0, {{5.0, 30.0}});
    spring->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
    const AcDbObjectId springBar = place(std::move(spring), {5, 5, 0});
    // Though made like the ring, this class takes the generic path: two vertices and their middle,
    // shown even in the oblique view where the plain ring shows nothing.
    auto yard = makeRing<OmRcBarYardDefinitionRing>(/*ringDiameter=*/20.0, 2 * std::numbers::pi);
    yard->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
    const AcDbObjectId yardBar = place(std::move(yard), {5, 5, 0});
    struct Case {
        const char* name;
        AcDbObjectId bar;
        AcGeVector3d view;
        std::vector<AcGePoint3d> grips;
    };
    const Case cases[] = {
        {"a ring facing the viewer: V0 and its centre",
         ringBar,
         {0, 0, 1},
         {{-15, 5, 0}, {5, 5, 0}}},
        {"a ring edge-on: the radius across the view, unscaled",
         ringBar,
         {0, -1, 0},
         {{15, 5, 0}, {-5, 5, 0}}},
        {"a ring seen obliquely: nothing", ringBar, {0, 1, 1}, {}},
        {"a spring along its axis: V0, V1", springBar, {0, 0, 1}, {{15, 5, 0}, {5, 5, 0}}},
        {"a spring from the side: V1, V2", springBar, {1, 0, 0}, {{5, 5, 0}, {5, 5, 30}}},
        {"a yard ring: the generic grips of its diameter",
         yardBar,
         {0, 1, 1},
         {{-5, 5, 0}, {15, 5, 0}, {5, 5, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lookAlong(c.view);
        for (bool stretch : {false, true}) {
            const auto [status, points] = gripsOf(c.bar, stretch);
            EXPECT_EQ(status, Acad::eOk);
            // The status has been checked by now; just the comparison is passed over, because the
            // expected list holds the middle grip, which generic stretch points leave out. The
            // ring and the spring give the same list for both kinds.
            if (stretch && c.bar == yardBar)
                continue; // generic stretch points: the vertices alone
            expectPointsNear(points, c.grips);
        }
    }
}

// Type 37 needs six vertices and gets five here. The view runs along the first segment, where a
// complete bar shows its grips, so the error comes from the vertex count and not from the view.
TEST_F(OmRcBarReferenceGrips, ASpecialShapeOfTheWrongVertexCountAnswers3WithNoPoints) {
    const AcDbObjectId bar = placeSkew(/*type=*/37, /*pointCount=*/5);
    lookAlong(kSkewChain[1] - kSkewChain[0]);
    for (bool stretch : {false, true}) {
        const auto [status, points] = gripsOf(bar, stretch);
        EXPECT_EQ(status, Acad::eInvalidInput);
        EXPECT_TRUE(points.empty());
    }
    AcDbObjectPointer<OmRcBarReference> placement(bar, AcDb::kForRead);
    OpenDefinition definition(placement->getDefinitionId(), AcDb::kForRead);
    AcGeMatrix3d matrix;
    placement->getBarPlacement(/*barIndex=*/0, &matrix);
    // The count does not look at the number of vertices: it gives 6 for a bar whose list has just
    // been refused. A caller may rely on count and list agreeing only for a bar with the right
    // number of vertices.
    EXPECT_EQ(placement->countShape37Grips(definition.definition, matrix,
                                           (kSkewChain[1] - kSkewChain[0]).normal()),
              6)
        << "the count answers by the view alone";
}

// Every case of every spatial type, seen along its segment or plane normal:
// the list the host gets (centre included) is as long as the count says,
// the stretch points are the same list, and a view of no case gives none.
TEST_F(OmRcBarReferenceGrips, CountsMatchTheListsOfEveryTypeAndCase) {
    // The counts are read by the index of the type's own cases, so a case added to a spatial type
    // needs its entry here too, in the same place; otherwise the read runs past the vector.
    struct Case {
        int type;
        int vertices;
        std::vector<int> counts; // per case, in the type's order
    };
    const Case cases[] = {
        {37, 6, {6, 6, 6}}, {42, 6, {6, 8, 6}}, {45, 5, {4, 3}},    {48, 6, {6, 8, 6}},
        {51, 7, {6, 8, 5}}, {54, 7, {8, 5, 5}}, {57, 6, {8, 5, 5}},
    };
    for (const Case& c : cases) {
        const AcDbObjectId bar = placeSkew(c.type, c.vertices);
        const placement_grips::SpatialShape& shape = *placement_grips::findSpatialShape(c.type);
        for (size_t i = 0; i < shape.cases.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "type " << c.type << " case " << i);
            const placement_grips::ViewCase& view = shape.cases[i].view;
            const AcGeVector3d along = directionOf(bar, view);
            lookAlong(along);
            const auto [status, grips] = gripsOf(bar);
            EXPECT_EQ(status, Acad::eOk);
            EXPECT_EQ(static_cast<int>(grips.size()), c.counts[i]);
            EXPECT_EQ(gripsOf(bar, /*stretch=*/true).second, grips);
            AcDbObjectPointer<OmRcBarReference> placement(bar, AcDb::kForRead);
            OpenDefinition definition(placement->getDefinitionId(), AcDb::kForRead);
            AcGeMatrix3d matrix;
            placement->getBarPlacement(/*barIndex=*/0, &matrix);
            const AcGeVector3d& seen = along;
            // Types 48 and 51 share one function and pass their type, since their last cases
            // differ: 6 grips against 5. Types 54 and 57 share another that takes no type, as
            // their counts 8, 5, 5 are the same although one has seven vertices and the other six.
            const int count =
                c.type == 37   ? placement->countShape37Grips(definition.definition, matrix, seen)
                : c.type == 42 ? placement->countShape42Grips(definition.definition, matrix, seen)
                : c.type == 45 ? placement->countShape45Grips(definition.definition, matrix, seen)
                : c.type == 48 || c.type == 51
                    ? placement->countShape48Grips(definition.definition, matrix, seen, c.type)
                    : placement->countShape54Grips(definition.definition, matrix, seen);
            EXPECT_EQ(count, c.counts[i]);
        }
        SCOPED_TRACE(testing::Message() << "type " << c.type << " seen from no case");
        // Lies along none of the segments and normals that the cases use, and is not across world
        // Z either, so it fits no case of the seven types.
        lookAlong(AcGeVector3d(0.3, 0.5, 0.81).normal());
        EXPECT_TRUE(gripsOf(bar).second.empty());
    }
}

// The answer and the index are independent results. Past the end of the straight bar the call
// returns false but still writes 1 + 1 = 2, while an index outside the vertices returns false and
// writes nothing. Rings and springs return true without writing, so a caller must set the index
// beforehand.
TEST_F(OmRcBarReferenceGrips, LinkedGripsOfGenericBarsRingsAndSprings) {
    const AcDbObjectId straight =
        drawing.addPlacement(drawing.addBar({{0, 0, 0}, {4, 0, 0}}), cutId);
    auto ring = makeRing(/*ringDiameter=*/20.0, 2 * std::numbers::pi);
    ring->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
    const AcDbObjectId ringBar = place(std::move(ring));
    auto spring = makeSpring(/*ringDiameter=*/20.0, {{5.0, 30.0}});
    spring->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
    const AcDbObjectId springBar = place(std::move(spring));
    struct Case {
        const char* name;
        AcDbObjectId bar;
        int index;
        int side;
        bool answer;
        int linked;
    };
    const Case cases[] = {
        {"the next vertex", straight, 0, 1, true, 1},
        {"past the end: false, the index still set", straight, 1, 1, false, 2},
        {"an index outside the vertices", straight, 2, -1, false, 99},
        {"a ring leaves the index", ringBar, 1, 1, true, 99},
        {"a spring leaves the index", springBar, 2, 1, true, 99},
        {"a spring's index outside its vertices", springBar, 3, 1, false, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbObjectPointer<OmRcBarReference> placement(c.bar, AcDb::kForRead);
        // A value that no row expects as a real link, so that an index left untouched can be told
        // from one that was written.
        int linked = 99;
        EXPECT_EQ(placement->getLinkedVertexIndex(c.index, c.side, &linked), c.answer);
        EXPECT_EQ(linked, c.linked);
    }
}

// The same index and side can link differently from one view to the next: for type 37, index 1 and
// side 0 give 0 in the first case but false in the second. Links are not simply the neighbours
// either: type 54 goes from 4 to 6, and type 37 has a grip 4 that links to itself.
TEST_F(OmRcBarReferenceGrips, LinkedGripsOfTheSpatialTypesFollowTheirViewsTables) {
    struct Case {
        int type;
        int vertices;
        int viewCase; // index into the type's cases
        int index;
        int side;
        bool answer;
        int linked; // 99: left as it was
    };
    const Case cases[] = {
        {37, 6, 0, 1, 1, true, 2},   {37, 6, 0, 1, 0, true, 0},   {37, 6, 0, 0, 1, false, 99},
        {37, 6, 1, 1, 1, true, 2},   {37, 6, 1, 1, 0, false, 99}, {37, 6, 2, 4, 1, true, 4},
        {42, 6, 1, 4, 0, true, 0},   {48, 6, 1, 3, 1, true, 3},   {51, 7, 2, 2, 1, true, 2},
        {51, 7, 2, 3, 0, true, 2},   {45, 5, 0, 0, 0, false, 99}, {45, 5, 1, 0, 0, true, 0},
        {45, 5, 1, 2, 1, true, 1},   {45, 5, 1, 2, 0, false, 99}, {54, 7, 0, 4, 1, true, 6},
        {54, 7, 1, 4, 1, true, 3},   {57, 6, 2, 4, 1, true, 3},   {57, 6, 0, 0, 2, true, 0},
        {57, 6, 0, 0, 1, false, 99}, {57, 6, 0, 5, 1, false, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " case " << c.viewCase << " index "
                                        << c.index << " side " << c.side);
        const AcDbObjectId bar = placeSkew(c.type, c.vertices);
        const placement_grips::ViewCase& view =
            placement_grips::findSpatialShape(c.type)->cases[static_cast<size_t>(c.viewCase)].view;
        // The direction comes from the bar of this very row and is set before the call, since
        // getLinkedVertexIndex picks its table by the current view.
        lookAlong(directionOf(bar, view));
        AcDbObjectPointer<OmRcBarReference> placement(bar, AcDb::kForRead);
        int linked = 99;
        EXPECT_EQ(placement->getLinkedVertexIndex(c.index, c.side, &linked), c.answer);
        EXPECT_EQ(linked, c.linked);
    }
    SCOPED_TRACE("no case holds: true, the index left");
    const AcDbObjectId bar = placeSkew(/*type=*/37, /*pointCount=*/6);
    lookAlong(AcGeVector3d(0.3, 0.5, 0.81));
    AcDbObjectPointer<OmRcBarReference> placement(bar, AcDb::kForRead);
    int linked = 99;
    // A view of no case differs from a missing link: it returns true and leaves the index, where a
    // missing link in the table above returns false.
    EXPECT_TRUE(placement->getLinkedVertexIndex(1, 1, &linked));
    EXPECT_EQ(linked, 99);
}

// Leaving out rebuildGeometry makes the shape unreadable. Both lists then report the failure in a
// message box and return eInvalidInput with no points, while the linked grip fails silently with
// false.
TEST_F(OmRcBarReferenceGrips, AnUnreadableShapeShowsTheConsistencyBoxAndAnswersItsStatus) {
    const AcDbObjectId bar =
        place(makeRing(/*ringDiameter=*/20.0, 2 * std::numbers::pi)); // never built
    for (bool stretch : {false, true}) {
        SCOPED_TRACE(stretch ? "stretch points" : "grips");
        // The transcript gathers text across calls, so it is emptied before each pass; otherwise
        // the box of the first pass would satisfy the check of the second.
        hostTranscript().clear();
        const auto [status, points] = gripsOf(bar, stretch);
        EXPECT_EQ(status, Acad::eInvalidInput);
        EXPECT_TRUE(points.empty());
        const std::wstring shown = hostTranscript().text();
        EXPECT_NE(shown.find(L"[message box \"OmRcBarReference\", flags 48"), std::wstring::npos)
            << testing::PrintToString(shown);
        EXPECT_NE(shown.find(L"File '..\\..\\..\\..\\Concrete\\Bar\\Arx\\OmRcBarReference'"),
                  std::wstring::npos);
    }
    hostTranscript().clear();
    AcDbObjectPointer<OmRcBarReference> placement(bar, AcDb::kForRead);
    int linked = 99;
    EXPECT_FALSE(placement->getLinkedVertexIndex(0, 1, &linked));
    EXPECT_EQ(hostTranscript().text().find(L"message box"), std::wstring::npos) << "no box";
}

// The box of the three points runs from -2 to 6, 0 to 4 and -3 to 1, so its middle is (2, 2, -1).
// An average of the points would give x = 5/3 instead. The empty list has no box and has to stay
// empty.
TEST(AppendCenterOfPoints, AppendsTheMiddleOfTheBoxAndNothingToAnEmptyList) {
    AcGePoint3dArray points;
    appendCenterOfPoints(points);
    EXPECT_TRUE(points.isEmpty());
    points.append({-2, 4, 1});
    points.append({6, 0, 1});
    points.append({1, 1, -3});
    appendCenterOfPoints(points);
    ASSERT_EQ(points.length(), 4);
    expectNear(points[3], AcGePoint3d(2, 2, -1));
}

} // namespace
