// The segment points of an edge-on bar: the search for the leg that crosses
// the slab, on chains built in code under the level section (cut plane
// z = 0, depth plane z = -depth, every listed vertex in the slab).
#include "cuts/OmRcBarCut.h"

#include "tests/cuts/CutTestSupport.h"
#include "tests/support/GeExpect.h"

#include <gtest/gtest.h>

#include <vector>

namespace omrc::test {
namespace {

using getest::near;

const AcGePoint3d kUnset(99, 99, 99);

/// A chain of points all in the slab.
std::unique_ptr<OmRcBarVertexArray> inSlab(std::initializer_list<AcGePoint3d> points) {
    auto chain = std::make_unique<OmRcBarVertexArray>();
    for (const AcGePoint3d& point : points) {
        auto* vertex = new OmRcBarVertex(point);
        vertex->drawnPoint = point;
        vertex->onBoundary = 1;
        chain->append(vertex);
    }
    return chain;
}

/// Whether the cut's first two segment points are `a` and `b`, in either
/// order.
bool segmentPointsAre(const OmRcBarCut& cut, const AcGePoint3d& a, const AcGePoint3d& b) {
    return (cut.segmentPoints[0].isEqualTo(a) && cut.segmentPoints[1].isEqualTo(b)) ||
           (cut.segmentPoints[0].isEqualTo(b) && cut.segmentPoints[1].isEqualTo(a));
}

TEST(BarCutSegmentPoints, TheLegNearestTheCutPlaneGivesThePointsWhenItCrossesTheSlab) {
    const double w = 1.0;
    struct Case {
        const char* name;
        std::unique_ptr<OmRcBarVertexArray> chain;
        int has;
        AcGePoint3d first;
        AcGePoint3d second;
    } cases[] = {
        // Distances 2, 3, 1, 0: the joining leg tilts towards the cut plane.
        {"a leg tilted towards the cut plane",
         inSlab({{0, 0, -2}, {0, 0, -3}, {1, 0, -1}, {1, 0, 0}}),
         1,
         {0, 0, -3},
         {1, 0, -1}},
        // Distances 0, w/2, w/2, 0: a stirrup's side leg between the top and
        // bottom legs' crossings.
        {"a side leg parallel to the cut plane",
         inSlab({{0, 0, 0}, {0, 0, -w / 2}, {1, 0, -w / 2}, {1, 0, 0}}),
         0,
         {0, 0, -w / 2},
         {1, 0, -w / 2}},
        {"no vertex in the slab", chainOf({{{0, 0, 1}}, {{0, 0, 2}}, {{1, 0, 2}}, {{1, 0, 1}}}), 0,
         kUnset, kUnset},
        // Split at both planes: outside, cut plane, depth plane, outside.
        {"a straight bar through the slab",
         chainOf({{{0, 0, 1}}, {{0, 0, 0}, 1}, {{0, 0, -1}, 1}, {{0, 0, -2}}}), 0, kUnset, kUnset},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        OmRcBarCut cut;
        setLevelSection(cut, w);
        cut.segmentPoints[0] = cut.segmentPoints[1] = kUnset;
        cut.computeSegmentPoints(c.chain.get());
        EXPECT_EQ(cut.hasSegmentPoints, c.has);
        EXPECT_TRUE(segmentPointsAre(cut, c.first, c.second));
    }
}

TEST(BarCutSegmentPoints, HookVerticesAreNeverPartOfACandidate) {
    // The candidate of distances 2, 3, 1, 0 lies in the first four vertices;
    // with a hook at each end those are hook vertices.
    const auto chain = [] {
        auto list = inSlab({{0, 0, -2},
                            {0, 0, -3},
                            {1, 0, -1},
                            {1, 0, 0},
                            {5, 0, 5},
                            {6, 0, 5},
                            {7, 0, 5},
                            {8, 0, 5},
                            {9, 0, 5},
                            {10, 0, 5}});
        for (int i = 4; i < list->length(); ++i)
            list->at(i)->onBoundary = 0;
        return list;
    };
    OmRcBarCut plain;
    setLevelSection(plain);
    plain.computeSegmentPoints(chain().get());
    EXPECT_EQ(plain.hasSegmentPoints, 1);

    OmRcBarCut hooked;
    setLevelSection(hooked);
    hooked.barEnds[0].type = 2;
    hooked.barEnds[1].type = 2;
    hooked.computeSegmentPoints(chain().get());
    EXPECT_EQ(hooked.hasSegmentPoints, 0);
}

TEST(BarCutSegmentPoints, ALaterCandidateFartherAwayEndsTheSearchAnEqualOneDoesNot) {
    struct Case {
        const char* name;
        double fifth; // distances of the last two vertices from the cut plane
        double sixth;
        AcGePoint3d first;
        AcGePoint3d second;
    } cases[] = {
        {"a larger sum: the first candidate stays", 3, 5, {0, 0, -3}, {1, 0, -1}},
        {"an equal sum: the second candidate wins", 2, 3, {1, 0, 0}, {2, 0, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto chain = inSlab(
            {{0, 0, -2}, {0, 0, -3}, {1, 0, -1}, {1, 0, 0}, {2, 0, -c.fifth}, {2, 0, -c.sixth}});
        OmRcBarCut cut;
        setLevelSection(cut, /*depth=*/5.0);
        cut.computeSegmentPoints(chain.get());
        EXPECT_EQ(cut.hasSegmentPoints, 1);
        EXPECT_TRUE(segmentPointsAre(cut, c.first, c.second));
    }
}

TEST(BarCutSegmentPoints, TheHalfWidthAlongTheViewIsZeroWithoutTheView) {
    OmRcBarCut cut;
    cut.drawSize = 2.0;
    EXPECT_EQ(cut.halfSizeAlongViewX(), AcGeVector3d());
}

} // namespace
} // namespace omrc::test
