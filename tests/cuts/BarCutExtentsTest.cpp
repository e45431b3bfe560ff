// The bar cut's extents and object snaps, answered from its drawn image on
// cuts built in code.
#include "cuts/OmRcBarCut.h"

#include "cuts/BarCutClasses.h"
#include "cuts/OmRcBarCutRing.h"
#include "tests/cuts/CutTestSupport.h"
#include "tests/support/BarDrawing.h"
#include "tests/support/GeExpect.h"

#include "host/db/AcDbExtents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace omrc::test {
namespace {

using getest::near;

// The call must succeed even when there is nothing to snap to; a mode without an answer shows up
// as an empty list, not as an error.
std::vector<AcGePoint3d> snapsOf(const OmRcBarCut& cut, AcDb::OsnapMode mode,
                                 Adesk::LongPtr marker = 1,
                                 const AcGePoint3d& pick = AcGePoint3d::kOrigin) {
    AcGePoint3dArray points;
    AcDbIntArray ids;
    // The pick serves as the last point too, so a perpendicular snap is dropped from the pick
    // itself.
    EXPECT_EQ(cut.getOsnapPoints(mode, marker, pick, pick, AcGeMatrix3d(), points, ids), Acad::eOk);
    return std::vector<AcGePoint3d>(points.begin(), points.end());
}

/// A ring cut of eight vertices on the unit circle about (5, 5), drawn in
/// the plane.
void fillRing(OmRcBarCut& cut) {
    auto chain = std::make_unique<OmRcBarVertexArray>();
    for (int i = 0; i < 8; ++i) {
        // Steps of 45 degrees put vertices 0, 2, 4 and 6 on the quadrants: (6, 5), (5, 6), (4, 5)
        // and (5, 4).
        const double a = i * std::numbers::pi / 4;
        auto* vertex = new OmRcBarVertex();
        vertex->drawnPoint = AcGePoint3d(5 + std::cos(a), 5 + std::sin(a), 0);
        vertex->onBoundary = 1;
        chain->append(vertex);
    }
    setDrawVertices(cut, std::move(chain));
}

TEST(BarCutExtents, TheExtentsHoldWhatIsDrawn) {
    struct Case {
        const char* name;
        void (*fill)(OmRcBarCut&);
        AcGePoint3d low;
        AcGePoint3d high;
    } cases[] = {
        {"form 2: both segment points, whatever their order",
         [](OmRcBarCut& cut) {
             cut.crossing = 1;
             cut.styleMode = 2;
             cut.hasSegmentPoints = 1;
             // Neither point is a corner of the box: the low corner takes x from the second and y
             // from the first, so both must be merged by coordinate.
             cut.segmentPoints[0] = AcGePoint3d(4, 1, 0);
             cut.segmentPoints[1] = AcGePoint3d(1, 3, 0);
         },
         {1, 1, 0},
         {4, 3, 0}},
        {"form 0: every crossing point drawn as a dot",
         [](OmRcBarCut& cut) {
             cut.crossing = 1;
             cut.styleMode = 0;
             // The largest x stands in the middle, so taking just the first and last point would
             // miss the high corner (7, 3.5).
             for (double x : {2.0, 7.0, 4.0})
                 cut.crossingPoints.append(AcGePoint3d(x, x / 2, 0));
         },
         {2, 1, 0},
         {7, 3.5, 0}},
        {"along the plane: every drawn point",
         [](OmRcBarCut& cut) {
             // The second point gives the low y and the high x, the third the high y, so leaving
             // out either one shrinks the box.
             setDrawVertices(cut, chainOf({{{0, 0, 0}}, {{3, -1, 0}}, {{2, 5, 0}}}));
         },
         {0, -1, 0},
         {3, 5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh cut for each case keeps the points of one form out of the next.
        OmRcBarCut cut;
        c.fill(cut);
        AcDbExtents extents;
        ASSERT_EQ(cut.getGeomExtents(extents), Acad::eOk);
        EXPECT_EQ(extents.minPoint(), c.low);
        EXPECT_EQ(extents.maxPoint(), c.high);
    }
}

TEST(BarCutExtents, ACutWithNothingDrawnHasNoExtents) {
    OmRcBarCut cut;
    AcDbExtents extents;
    EXPECT_EQ(cut.getGeomExtents(extents), Acad::eDegenerateGeometry);
    // Drawn as dots but without a crossing point, the cut is as empty as one with no vertices.
    cut.crossing = 1;
    cut.styleMode = 0;
    EXPECT_EQ(cut.getGeomExtents(extents), Acad::eDegenerateGeometry);
}

TEST(BarCutSnaps, ARingSnapsToItsCircle) {
    registerBarClasses();
    registerBarCutClasses();
    OmRcBarCutRing ring;
    fillRing(ring);
    // The order is fixed as well: right, left, top, bottom of the centre.
    const std::vector<AcGePoint3d> quadrants = snapsOf(ring, AcDb::kOsModeQuad);
    ASSERT_EQ(quadrants.size(), 4u);
    EXPECT_TRUE(near(quadrants[0], AcGePoint3d(6, 5, 0)));
    EXPECT_TRUE(near(quadrants[1], AcGePoint3d(4, 5, 0)));
    EXPECT_TRUE(near(quadrants[2], AcGePoint3d(5, 6, 0)));
    EXPECT_TRUE(near(quadrants[3], AcGePoint3d(5, 4, 0)));
    const std::vector<AcGePoint3d> centre = snapsOf(ring, AcDb::kOsModeCen);
    ASSERT_EQ(centre.size(), 1u);
    EXPECT_TRUE(near(centre[0], AcGePoint3d(5, 5, 0)));
    EXPECT_TRUE(snapsOf(ring, AcDb::kOsModeMid).empty());

    // The same eight vertices on a plain cut give no quadrants, so the circle comes from the ring
    // class and not from the shape of the points.
    OmRcBarCut notARing;
    fillRing(notARing);
    EXPECT_TRUE(snapsOf(notARing, AcDb::kOsModeQuad).empty());
}

// Markers count segments from 1, and 0 is taken like 1 for an end snap. The pick (3, 0.5) lies
// nearer to (4, 0) than to (0, 0) and drops onto the first segment at (3, 0). Marker 3 names the
// last vertex, where no segment begins.
TEST(BarCutSnaps, TheSelectionMarkerNamesTheSegmentSnappedTo) {
    OmRcBarCut cut;
    setDrawVertices(cut, chainOf({{{0, 0, 0}}, {{4, 0, 0}}, {{4, 4, 0}}}));
    const AcGePoint3d pick(3, 0.5, 0);
    struct Case {
        const char* name;
        AcDb::OsnapMode mode;
        Adesk::LongPtr marker;
        std::vector<AcGePoint3d> points;
    } cases[] = {
        {"end, marker 0", AcDb::kOsModeEnd, 0, {{4, 0, 0}}},
        {"end, marker 1", AcDb::kOsModeEnd, 1, {{4, 0, 0}}},
        {"middle of the second segment", AcDb::kOsModeMid, 2, {{4, 2, 0}}},
        {"nearest", AcDb::kOsModeNear, 1, {{3, 0, 0}}},
        {"perpendicular from the pick", AcDb::kOsModePerp, 1, {{3, 0, 0}}},
        {"a marker past the list", AcDb::kOsModeEnd, 9, {}},
        {"perpendicular at the last vertex", AcDb::kOsModePerp, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(snapsOf(cut, c.mode, c.marker, pick), c.points);
    }
}

TEST(BarCutSnaps, ACutSeenEdgeOnHasNoCentre) {
    OmRcBarCut cut;
    setDrawVertices(cut, chainOf({{{0, 0, 0}, 1, 1}, {{1, 1, 0}, 1}, {{2, 0, 0}, 1}}));
    // The three points lie on a circle of radius 1 about (1, 0), which the radius set here
    // matches.
    cut.drawVertices->at(0)->bendRadius = 1.0;
    EXPECT_EQ(snapsOf(cut, AcDb::kOsModeCen).size(), 1u) << "the arc's centre";
    cut.crossing = 1;
    cut.styleMode = 1;
    // The vertices and the radius are still there; the crossing form alone takes the centre away.
    EXPECT_TRUE(snapsOf(cut, AcDb::kOsModeCen).empty());
}

} // namespace
} // namespace omrc::test
