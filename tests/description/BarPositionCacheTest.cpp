// The arcs of bulged segments and the cache of one row cut's bar positions.
#include "description/BarPositionCache.h"

#include "cuts/OmRcBarRowCut.h"
#include "tests/support/CutDrawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace omrc::test;

// Checks two things: the arc built from two points and a bulge, and the bar positions served from
// one shared cache. The second part puts row cuts into the test drawing and asks for positions by
// cut id and bar index. The cache remembers a single cut at a time, so a request for another cut
// replaces what it held.
TEST(ArcThroughPoints, BulgesGiveTheirCentreAndSide) {
    const struct {
        const char* name;
        AcGePoint3d end;
        // Tangent of a quarter of the swept angle: 1.0 sweeps 180 degrees, tan(pi/8) sweeps 90. A
        // positive value runs counterclockwise from start to end, so it bulges below a chord
        // towards +x.
        double bulge;
        AcGePoint3d centre;
        AcGePoint3d onArc;
    } cases[] = {
        {"half circle clockwise under", {2, 0, 0}, 1.0, {1, 0, 0}, {1, -1, 0}},
        {"half circle over", {2, 0, 0}, -1.0, {1, 0, 0}, {1, 1, 0}},
        {"quarter circle",
         {1, 1, 0},
         std::tan(std::numbers::pi / 8),
         {0, 1, 0},
         {std::sqrt(0.5), 1 - std::sqrt(0.5), 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AcGeCircArc3d arc;
        arcThroughPoints(arc, AcGePoint3d::kOrigin, c.end, c.bulge, AcGeVector3d::kZAxis);
        EXPECT_TRUE(arc.center().isEqualTo(c.centre));
        EXPECT_NEAR(arc.radius(), 1.0, 1e-9);
        EXPECT_TRUE(arc.isOn(c.onArc));
        EXPECT_TRUE(arc.isOn(AcGePoint3d::kOrigin));
        EXPECT_TRUE(arc.isOn(c.end));
    }
}

class BarPositionCacheTest : public CutTest {
protected:
    // The cache is shared between tests, so its contents are dropped before the next one.
    void TearDown() override { resetBarPositionCache(); }
    AcDbObjectId addRow(double shift) {
        AcGeMatrix3d first;
        AcGeMatrix3d second = AcGeMatrix3d::translation(AcGeVector3d(0, shift, 0));
        AcArray<AcGeMatrix3d*> matrices;
        matrices.append(&first);
        matrices.append(&second);
        auto* cut =
            new OmRcBarRowCut(definitionId, placementId, formworkCutId, matrices, AcGePlane(),
                              AcGePlane(), AcGeVector3d::kZAxis, AcDbObjectId());
        cut->viewPlacement.setToTranslation({10, 0, 0});
        return appendToModelSpace(cut);
    }
};

TEST_F(BarPositionCacheTest, BarsLieAtTheExtremeVertexAndAnotherCutRefillsTheCache) {
    const AcDbObjectId near = addRow(2.0);
    const AcDbObjectId far = addRow(5.0);
    AcGePoint3d position;
    // The L-shaped bar's extreme vertex along y (its X axis runs along the
    // drawing's) is its first, (0, 0).
    EXPECT_EQ(getCachedBarPositionById(position, near, 1), AcGePoint3d(10, 2, 0));
    // Vertex (0, 0) is raised 5 by the second bar's matrix, then moved 10 right by the view
    // placement.
    EXPECT_EQ(getCachedBarPositionById(position, far, 1), AcGePoint3d(10, 5, 0));
    EXPECT_EQ(barPositionCache.cutId, far);
    // Going back to the first cut must not return the 5 left by the other one.
    EXPECT_EQ(getCachedBarPositionById(position, near, 1), AcGePoint3d(10, 2, 0));
    EXPECT_EQ(getCachedBarPositionById(position, near, 7), AcGePoint3d(0, 0, 0))
        << "beyond the row: the vertex itself";
    EXPECT_EQ(getCachedBarPositionById(position, AcDbObjectId::kNull, 0), AcGePoint3d::kOrigin);
}

} // namespace
