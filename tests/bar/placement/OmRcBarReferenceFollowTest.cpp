// Following a moved outline edge: the ends and segments of the placements of
// one definition in the cut that lay at their cover from the old edge move
// with it; the definition takes the shape (or an item is found or made when
// not every placement followed), and each follower keeps its bar in place.
#include "tests/bar/placement/EditedPlacementFixture.h"

#include "bar/definition/OmRcBarVertexArray.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace omrc::test;

using Edge = std::pair<AcGePoint3d, AcGePoint3d>;

/// The edge along the bar, 30 below it.
const Edge kBelow = {{-50, -30, 0}, {150, -30, 0}};

// Files a bar measured downwards, places it with chosen covers and calls followMovedEdge on one
// placement, then looks at the bar, its item and the neighbour if there is one. The bars lie along
// y = 0 and the edge at y = -30, so a segment cover of 30 puts a bar at its cover. A fitting cover
// list has two numbers more than the bar has segments, which makes three for a straight bar and
// four for an L.
class OmRcBarReferenceFollow : public EditedPlacementTest {
protected:
    /// A definition through the points, each segment measuring its cover
    /// downwards, filed; `arcStart` opens an arc at that vertex when not -1.
    AcDbObjectId fileMeasured(std::initializer_list<AcGePoint3d> points, int arcStart = -1) {
        auto definition = makeBar(points, L"1");
        for (OmRcBarVertex* vertex : *definition->vertices)
            vertex->offsetDirection = AcGeVector3d(0, -1, 0);
        if (arcStart >= 0)
            definition->vertices->at(arcStart)->arcStart = 1;
        // The vertices were edited directly, so the derived geometry is rebuilt before the
        // definition is handed over; after the move below it can no longer be reached from here.
        definition->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
        return file(std::move(definition));
    }
    /// A placement with the covers given.
    AcDbObjectId placeCovered(AcDbObjectId definitionId, const AcGePoint3d& origin,
                              std::initializer_list<double> covers) {
        const AcDbObjectId id = addViewedPlacement(*drawing, definitionId, cutId, origin);
        // Holds the placement open for write until the function returns, so the test can open the
        // returned id again.
        AcDbObjectPointer<OmRcBarReference> placement(id, AcDb::kForWrite);
        AcGeDoubleArray list;
        for (double cover : covers)
            list.append(cover);
        placement->setCovers(list);
        return id;
    }
    // The new edge comes first, then the old one. Both objects are closed again on return, so the
    // test can read the placement straight after.
    Acad::ErrorStatus follow(AcDbObjectId placementId, const Edge& now, const Edge& before) {
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForRead);
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForWrite);
        return placement->followMovedEdge(cut.object(), now.first, now.second, before.first,
                                          before.second);
    }
};

TEST_F(OmRcBarReferenceFollow, BarsAtTheirCoverFollowTheMovedEdge) {
    const AcGeVector3d down50(0, -50, 0);
    // The edge drops from y = -30 to y = -80 and keeps its direction and length.
    const Edge moved50 = {kBelow.first + down50, kBelow.second + down50};
    struct Case {
        const char* name;
        std::initializer_list<AcGePoint3d> shape;
        int arcStart;
        std::initializer_list<double> covers;
        /// A second placement of the definition at this origin, with these
        /// covers, when it has any.
        AcGePoint3d otherOrigin;
        std::initializer_list<double> otherCovers;
        Edge now;
        Edge before;
        // The status speaks of the item, not of the bar: eNothingChanged is expected where a
        // straight bar moves by 50 with its shape unchanged, while eProductRefused goes with a bar
        // left in place.
        Acad::ErrorStatus status;
        /// The placed points of the followed bar afterwards.
        std::vector<AcGePoint3d> placed;
        // False only for the L whose neighbour stays, as that one gets a new item.
        bool sameDefinition;
    };
    // The L's first segment drops to y = -50 and its corner slides along the line x = 100 to (100,
    // -50). The end stays at (100, 50), so the second leg grows from 50 to 100. A neighbour at y =
    // 500 lies 530 from the edge instead of 30 and does not follow, so the shared item must keep
    // its shape and the follower gets another. A straight bar keeps its length, so moving the
    // placement is enough and the item stays shared.
    const Case cases[] = {
        {"a straight bar moves with its edge",
         {{0, 0, 0}, {100, 0, 0}},
         -1,
         {0, 30, 0},
         {},
         {},
         moved50,
         kBelow,
         Acad::eNothingChanged,
         {{0, -50, 0}, {100, -50, 0}},
         true},
        {"an edge slid along itself is not followed",
         {{0, 0, 0}, {100, 0, 0}},
         -1,
         {0, 30, 0},
         {},
         {},
         {{-40, -30, 0}, {160, -30, 0}},
         kBelow,
         Acad::eProductRefused,
         {{0, 0, 0}, {100, 0, 0}},
         true},
        {"a bar off its cover stays",
         {{0, 0, 0}, {100, 0, 0}},
         -1,
         {0, 30.0001, 0},
         {},
         {},
         moved50,
         kBelow,
         Acad::eProductRefused,
         {{0, 0, 0}, {100, 0, 0}},
         true},
        {"a rotated edge is not followed",
         {{0, 0, 0}, {100, 0, 0}},
         -1,
         {0, 30, 0},
         {},
         {},
         {{-50, -30, 0}, {150, -60, 0}},
         kBelow,
         Acad::eProductRefused,
         {{0, 0, 0}, {100, 0, 0}},
         true},
        {"an L keeps its second segment's line",
         {{0, 0, 0}, {100, 0, 0}, {100, 50, 0}},
         -1,
         {0, 30, 0, 0},
         {},
         {},
         moved50,
         kBelow,
         Acad::eOk,
         {{0, -50, 0}, {100, -50, 0}, {100, 50, 0}},
         true},
        {"an L whose other placement stays gets a new item",
         {{0, 0, 0}, {100, 0, 0}, {100, 50, 0}},
         -1,
         {0, 30, 0, 0},
         {0, 500, 0},
         {0, 30, 0, 0},
         moved50,
         kBelow,
         Acad::eNewItemMade,
         {{0, -50, 0}, {100, -50, 0}, {100, 50, 0}},
         false},
        {"a straight bar that only moves keeps its item beside one that stays",
         {{0, 0, 0}, {100, 0, 0}},
         -1,
         {0, 30, 0},
         {0, 500, 0},
         {0, 30, 0},
         moved50,
         kBelow,
         Acad::eNothingChanged,
         {{0, -50, 0}, {100, -50, 0}},
         true},
        {"a follower whose covers do not fit is padded and stays",
         {{0, 0, 0}, {100, 0, 0}},
         -1,
         {0, 30, 0},
         {0, 0, 0},
         {30},
         moved50,
         kBelow,
         Acad::eNothingChanged,
         {{0, -50, 0}, {100, -50, 0}},
         true},
        {"a shape with an arc does not follow",
         {{0, 0, 0}, {50, 50, 0}, {100, 0, 0}},
         0,
         {0, 30, 0},
         {},
         {},
         moved50,
         kBelow,
         static_cast<Acad::ErrorStatus>(1),
         {{0, 0, 0}, {50, 50, 0}, {100, 0, 0}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId definitionId = fileMeasured(c.shape, c.arcStart);
        const AcDbObjectId bar = placeCovered(definitionId, AcGePoint3d::kOrigin, c.covers);
        AcDbObjectId other;
        std::vector<AcGePoint3d> otherBefore;
        // An empty list means the case has no neighbour. The neighbour's points are taken before
        // the follow, as the check further down compares against them.
        if (c.otherCovers.size() != 0) {
            other = placeCovered(definitionId, c.otherOrigin, c.otherCovers);
            otherBefore = placedOf(other).points;
        }
        EXPECT_EQ(follow(bar, c.now, c.before), c.status);
        const Placed after = placedOf(bar);
        EXPECT_EQ(after.definitionId == definitionId, c.sameDefinition);
        // The loop below indexes both lists by the expected length, so a different number of
        // points has to stop the test.
        ASSERT_EQ(after.points.size(), c.placed.size());
        for (size_t i = 0; i < c.placed.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(after.points[i].isEqualTo(c.placed[i]));
        }
        if (!other.isNull()) {
            const Placed stayed = placedOf(other);
            EXPECT_EQ(stayed.definitionId, definitionId) << "the other keeps its item";
            // This check lets the test go on, so the loop after it is bounded by both lengths.
            EXPECT_EQ(stayed.points.size(), otherBefore.size());
            for (size_t i = 0; i < otherBefore.size() && i < stayed.points.size(); ++i)
                EXPECT_TRUE(stayed.points[i].isEqualTo(otherBefore[i]));
            // Both placements share the shape, so the neighbour must end with as many covers as
            // the followed bar: the one that starts with the single cover 30 ends with three.
            AcDbObjectPointer<OmRcBarReference> padded(other, AcDb::kForRead);
            EXPECT_EQ(padded->getCovers()->length(), static_cast<int>(c.covers.size()));
        }
        // Bars left from this case could otherwise count as further placements or equal items in
        // the next one. The pointers opened above are closed by now.
        startNewDrawing();
    }
}

} // namespace
