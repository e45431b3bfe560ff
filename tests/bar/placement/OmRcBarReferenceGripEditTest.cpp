// The grip edit of a placement: the hot grips reshape the definition in its
// own coordinates (vertices, arc middles, straight middles, the centre), the
// placement moves with the bar's first point, and the definition decides
// between a change in place, an equal item and a new one.
#include "tests/bar/placement/EditedPlacementFixture.h"

#include "bar/definition/OmRcBarVertexArray.h"
#include "bar/subclasses/OmRcBarYardDefinitionRing.h"
#include "bar/subclasses/OmRcBarYardDefinitionSpring.h"
#include "tests/support/RingFamilyFixtures.h"

#include "host/ed/SelectionSets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using namespace omrc::test;

// The sine and cosine of 45 degrees, about 0.7071, which place the middle of a quarter arc.
const double kRoot = std::numbers::sqrt2 / 2.0;

// Files a bar from points, places it, drags some of its grips by an offset and compares the placed
// points and the item. Grip numbers count the vertices without the arc middles first, then one
// middle for each segment or arc, then the centre. The L thus has vertices 0 to 2, middles 3 and
// 4, and centre 5. In kHook, whose third point is an arc middle, grip 2 is the last point, 3 the
// straight middle and 4 the arc's middle.
class OmRcBarReferenceGripEdit : public EditedPlacementTest {
protected:
    /// A plain definition through the points, arcs opening at `arcStarts`,
    /// filed, with the closure given.
    AcDbObjectId fileBar(const std::vector<AcGePoint3d>& points,
                         const std::vector<int>& arcStarts = {}, int closure = -1,
                         const ACHAR* item = L"1") {
        // makeBar gets two provisional points, cleared at once, so that the real ones can come
        // from a vector of any length.
        auto definition = makeBar({AcGePoint3d::kOrigin, {1, 0, 0}}, item);
        definition->vertices->clear();
        for (const AcGePoint3d& point : points)
            definition->vertices->append(new OmRcBarVertex(point));
        // An arc takes three points: the flagged one, the middle after it and the end. The flags
        // are set by index, so they have to wait until the points are in the array.
        for (int index : arcStarts)
            definition->vertices->at(index)->arcStart = 1;
        definition->setClosureDirect(closure);
        // Points, arc flags and closure were set directly, so the geometry is rebuilt from them
        // before filing.
        definition->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
        return file(std::move(definition));
    }
    // The default origin lies away from zero, so a drag that mixed up the bar's own coordinates
    // with the drawing's would show in the placed points.
    AcDbObjectId place(AcDbObjectId definitionId, const AcGePoint3d& origin = {100, 50, 0}) {
        return addViewedPlacement(*drawing, definitionId, cutId, origin);
    }
    static Acad::ErrorStatus drag(AcDbObjectId placementId, const std::vector<int>& grips,
                                  const AcGeVector3d& offset, int stretching = 0) {
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForWrite);
        // Set on each drag, also to 0, so the result does not depend on what the placement held
        // before.
        probe(placement)->stretching = stretching;
        AcDbIntArray list;
        for (int grip : grips)
            list.append(grip);
        return placement->moveGripPointsAt(list, offset);
    }
};

/// An L: along X, then up.
const std::vector<AcGePoint3d> kL = {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}};
/// A leg down, a quarter fillet of radius 5 about (5, -15), a leg along X;
/// the legs meet at (0, -20).
const std::vector<AcGePoint3d> kFillet = {
    {0, 0, 0}, {0, -15, 0}, {5 - 5 * kRoot, -15 - 5 * kRoot, 0}, {5, -20, 0}, {20, -20, 0}};
/// A leg down, a half circle to the right, a leg up.
const std::vector<AcGePoint3d> kU = {{0, 0, 0}, {0, -20, 0}, {5, -25, 0}, {10, -20, 0}, {10, 0, 0}};
/// Two half circles.
const std::vector<AcGePoint3d> kWave = {
    {0, 0, 0}, {10, 10, 0}, {20, 0, 0}, {30, -10, 0}, {40, 0, 0}};
/// A straight segment, then a half circle.
const std::vector<AcGePoint3d> kHook = {{0, 0, 0}, {10, 0, 0}, {15, 5, 0}, {20, 0, 0}};

TEST_F(OmRcBarReferenceGripEdit, DragsReshapeTheBarOrMoveItWhole) {
    // The middle of a fillet of radius r lies r(1 - kRoot) from each leg line, so the two
    // distances add up to r(2 - sqrt2), about 2.93 for r = 5. The drag by (-1, -1) takes 2 off
    // that sum and leaves 0.93; divided by 0.586 this gives a new radius of about 1.586.
    const double filletRadius = (2 * 5 * (1 - kRoot) - 2) / (2 - std::numbers::sqrt2);
    struct Case {
        const char* name;
        std::vector<AcGePoint3d> shape;
        std::vector<int> arcStarts;
        int closure;
        std::vector<int> grips;
        AcGeVector3d offset;
        /// The placed points after the drag, relative to the placed first
        /// point before it.
        std::vector<AcGePoint3d> expected;
        // Last and with a default, so that only the one case after a stretch has to name it.
        int stretching = 0;
    };
    // The L's first middle dragged by (1, 4) has two outcomes: with closure -2 the corner goes to
    // (10, 4) and the end stays at (10, 5), with -1 the end goes along to (10, 9). The 1 along the
    // segment is dropped in both. A drag that cannot be met leaves the shape alone: the fillet's
    // 2.93 less 16 would be negative, and raising the U's bend by 25 would take it past the free
    // ends of legs 20 long.
    const Case cases[] = {
        {"a straight bar's middle grip moves it whole",
         {{0, 0, 0}, {10, 0, 0}},
         {},
         -1,
         {2},
         {0, 5, 0},
         {{0, 5, 0}, {10, 5, 0}}},
        {"the centre grip of an L moves it whole",
         kL,
         {},
         -1,
         {5},
         {3, 3, 0},
         {{3, 3, 0}, {13, 3, 0}, {13, 8, 0}}},
        {"vertex 0 moves alone", kL, {}, -1, {0}, {2, 1, 0}, {{2, 1, 0}, {10, 0, 0}, {10, 5, 0}}},
        {"every point's grip moves it whole",
         kL,
         {},
         -1,
         {0, 1, 2},
         {2, 1, 0},
         {{2, 1, 0}, {12, 1, 0}, {12, 6, 0}}},
        {"an open first segment slides, its end along the second",
         kL,
         {},
         -2,
         {3},
         {1, 4, 0},
         {{0, 4, 0}, {10, 4, 0}, {10, 5, 0}}},
        {"a closable first segment moves the whole bar across",
         kL,
         {},
         -1,
         {3},
         {1, 4, 0},
         {{0, 4, 0}, {10, 4, 0}, {10, 9, 0}}},
        {"a first segment whose end cannot follow keeps its points, the origin moves",
         {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}},
         {},
         -2,
         {3},
         {0, 4, 0},
         {{0, 4, 0}, {10, 4, 0}, {20, 4, 0}}},
        {"a fillet takes the radius tangent to its legs and the dragged line",
         kFillet,
         {1},
         -2,
         {5},
         {-1, -1, 0},
         {{0, 0, 0},
          {0, -20 + filletRadius, 0},
          {4 - 5 * kRoot, -16 - 5 * kRoot, 0},
          {filletRadius, -20, 0},
          {20, -20, 0}}},
        {"a fillet dragged past the corner stays", kFillet, {1}, -2, {5}, {-8, -8, 0}, kFillet},
        {"a U-bend slides along its legs",
         kU,
         {1},
         -2,
         {5},
         {3, -4, 0},
         {{0, 0, 0}, {0, -24, 0}, {5, -29, 0}, {10, -24, 0}, {10, 0, 0}}},
        {"a U-bend that would reverse a leg stays", kU, {1}, -2, {5}, {0, 25, 0}, kU},
        {"an arc beside an arc stays", kWave, {0, 2}, -2, {3}, {0, 4, 0}, kWave},
        {"a straight middle beside an arc moves the arc's middle by half",
         kHook,
         {1},
         -2,
         {3},
         {0, 2, 0},
         {{0, 2, 0}, {10, 2, 0}, {15, 6, 0}, {20, 0, 0}}},
        {"after a stretch, an arc's start and middle together stay",
         kHook,
         {1},
         -2,
         {1, 4},
         {0, 2, 0},
         kHook,
         1},
        {"without a stretch the same drag edits the bar",
         kHook,
         {1},
         -2,
         {1, 4},
         {0, 2, 0},
         {{0, 0, 0}, {10, 2, 0}, {15, 7, 0}, {20, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId definitionId = fileBar(c.shape, c.arcStarts, c.closure);
        const AcDbObjectId bar = place(definitionId);
        const Placed before = placedOf(bar);
        // A drag the shape cannot follow is expected to answer eOk as well, so only the points
        // tell whether the bar changed.
        ASSERT_EQ(drag(bar, c.grips, c.offset, c.stretching), Acad::eOk);
        const Placed after = placedOf(bar);
        EXPECT_EQ(after.definitionId, definitionId) << "the only placement changes in place";
        ASSERT_EQ(after.points.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            SCOPED_TRACE(i);
            // Measured from the first point as it was before the drag. Taken from its new
            // position, a move of the whole bar would cancel out.
            const AcGeVector3d moved = after.points[i] - before.points[0];
            EXPECT_NEAR(moved.x, c.expected[i].x, 1e-6);
            EXPECT_NEAR(moved.y, c.expected[i].y, 1e-6);
        }
        // Each case files its bar as item 1; a fresh drawing keeps earlier bars from affecting
        // whether the definition changes in place.
        startNewDrawing();
    }
}

TEST_F(OmRcBarReferenceGripEdit, MovedPointIndicesHoldTheMovedVertexAndItsRecentredMiddles) {
    // Grip 1 is the point shared by the two half circles, vertex 2 of the shape. Moving it
    // recentres the arc middles at 1 and 3, while vertices 0 and 4 stay.
    const AcDbObjectId wave = place(fileBar(kWave, {0, 2}, /*closure=*/-2));
    ASSERT_EQ(drag(wave, {1}, {0, 3, 0}), Acad::eOk);
    // The list is static, so a copy is sorted instead; the order of its entries is not part of the
    // check.
    std::vector<int> moved(OmRcBarReference::movedPointIndices.begin(),
                           OmRcBarReference::movedPointIndices.end());
    std::ranges::sort(moved);
    EXPECT_EQ(moved, (std::vector<int>{1, 2, 3}));

    auto ring = makeRing(/*ringDiameter=*/20.0, 2 * std::numbers::pi, 12.0, L"2");
    ring->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
    const AcDbObjectId ringBar = place(file(std::move(ring)));
    // The answer has to be queued before the drag that asks for it.
    hostScriptedAnswers().push(6); // the small ring may stand
    // The status is left unchecked, as only the list counts here. It held three entries after the
    // wave's drag, so finding it empty means this drag cleared it.
    drag(ringBar, {0}, {1, 0, 0});
    EXPECT_TRUE(OmRcBarReference::movedPointIndices.isEmpty()) << "a solver leaves it empty";
}

TEST_F(OmRcBarReferenceGripEdit, ASharedDefinitionGivesAnotherItemAndALoneOneGivesUpItsNumber) {
    for (const bool secondPlacement : {true, false}) {
        SCOPED_TRACE(secondPlacement ? "shared in the cut" : "the only placement");
        const AcDbObjectId definitionId =
            fileBar({{0, 0, 0}, {10, 0, 0}}, {}, /*closure=*/-1, L"1");
        // Dragging the end of the 10 long bar by 5 gives a length of 15, exactly this second item,
        // which has no placement until then.
        const AcDbObjectId equalId = fileBar({{0, 0, 0}, {15, 0, 0}}, {}, /*closure=*/-1, L"2");
        const AcDbObjectId bar = place(definitionId);
        AcDbObjectId other;
        if (secondPlacement)
            other = place(definitionId, {0, 200, 0});
        hostSelectionSets().setCurrent({bar});
        EXPECT_EQ(drag(bar, {1}, {5, 0, 0}), Acad::eOk);
        EXPECT_EQ(placedOf(bar).definitionId, equalId);
        if (secondPlacement) {
            EXPECT_EQ(placedOf(other).definitionId, definitionId);
        }
        {
            // With a single placement the old item is gone after the drag and must fail to open;
            // with two it must open. The block closes both definitions before the drawing is
            // replaced.
            AcDbObjectPointer<OmRcBarDefinition> old(definitionId, AcDb::kForRead);
            AcDbObjectPointer<OmRcBarDefinition> survivor(equalId, AcDb::kForRead);
            EXPECT_EQ(old.openStatus() == Acad::eOk, secondPlacement)
                << "the old item stays only for the other placement";
            // The item is read through this pointer next, so a failed open has to stop the test
            // here.
            ASSERT_EQ(survivor.openStatus(), Acad::eOk);
            EXPECT_STREQ(survivor->getItem(), secondPlacement ? L"2" : L"1")
                << "a lone survivor takes the lower number";
        }
        startNewDrawing();
    }
    // Nothing filed equals the dragged shape this time: the L's end goes from (10, 5) to (10, 10),
    // and the second placement still needs the old item, so another has to be made.
    const AcDbObjectId definitionId = fileBar(kL);
    const AcDbObjectId bar = place(definitionId);
    place(definitionId, {0, 200, 0});
    EXPECT_EQ(drag(bar, {2}, {0, 5, 0}), Acad::eOk);
    EXPECT_NE(placedOf(bar).definitionId, definitionId) << "a new item";
}

TEST_F(OmRcBarReferenceGripEdit, APlacementOutsideTheDrawingEditsOnlyItsPrivateCopy) {
    const AcDbObjectId definitionId = fileBar(kL);
    // The placement has no owner and no covers and is not added to the drawing. Its origin and
    // axes are the world's, so the offset means the same in the bar's coordinates.
    ViewedPlacement outside(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                            AcGeVector3d::kZAxis, AcDbObjectId::kNull, definitionId, nullptr, 1.0);
    // The drawing's definition is held open for read: an open for write of
    // it would fail the drag.
    OpenDefinition database(definitionId, AcDb::kForRead);
    EXPECT_EQ(outside.moveGripPointsAt(indexList({2}), {0, 5, 0}), Acad::eOk);
    OmRcBarVertexArray shape;
    // Only the vertices are wanted, so null is passed for the other outputs.
    database->getShapeCopy(shape, /*startVector=*/nullptr, /*endVector=*/nullptr,
                           /*startValue=*/nullptr, /*endValue=*/nullptr, /*closure=*/nullptr);
    // 5 is the filed height of the last point; an edit that reached the drawing's definition would
    // have put it at 10.
    EXPECT_NEAR(shape[2]->point.y, 5.0, 1e-9) << "the drawing's definition stays";
    EXPECT_EQ(outside.getDefinitionId(), definitionId);
}

TEST_F(OmRcBarReferenceGripEdit, YardRingsAndSpringsMoveOnlyWhole) {
    struct Case {
        const char* name;
        bool spring;
        int grip;
        bool moves;
    };
    // Middle and centre grips carry the whole bar along, vertex grips leave it where it is, and
    // the shape is the same afterwards in both cases.
    const Case cases[] = {
        {"a yard ring's vertex", false, 0, false},
        {"a yard ring's middle", false, 2, true},
        {"a yard spring's centre", true, 5, true},
        {"a yard spring's vertex", true, 1, false},
    };
    const AcGeVector3d offset(0, 7, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId definitionId = addYardShape(c.spring);
        const AcDbObjectId bar = place(definitionId);
        const Placed before = placedOf(bar);
        // eOk is expected for the vertex grips too; the origin tells whether the move took place.
        EXPECT_EQ(drag(bar, {c.grip}, offset), Acad::eOk);
        const Placed after = placedOf(bar);
        EXPECT_TRUE(after.origin.isEqualTo(c.moves ? before.origin + offset : before.origin));
        EXPECT_EQ(after.definitionId, definitionId);
        // Checked first because the loop indexes both lists up to the old length. Comparing each
        // point by the full offset also rules out a change of shape during the move.
        ASSERT_EQ(after.points.size(), before.points.size());
        for (size_t i = 0; i < before.points.size(); ++i)
            EXPECT_TRUE(
                after.points[i].isEqualTo(c.moves ? before.points[i] + offset : before.points[i]));
        startNewDrawing();
    }
}

} // namespace
