// The object snaps of a placed bar per segment, a ring snapped as its circle,
// a scaled placement, and the vertex queries on the placed shape.
#include "tests/support/PlacementDrawing.h"

#include "bar/subclasses/OmRcBarDefinitionRing.h"

#include "host/db/AcDbHostApplicationServices.h"
#include "host/ed/CurrentUcs.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace omrc::test;

// Places bars in a scratch drawing and checks the points a placement gives for each object snap
// mode, then its frame, vertex and segment queries. The fixture makes a formwork and a cut for
// every test, and the placements are added with that cut's id. A test files a definition, places
// it at an origin and scale, and passes the placement's id to snap, which returns the points for
// expectPoints to compare in order. Expected points are world coordinates: a local point is scaled
// first, then shifted by the placement's origin.
class OmRcBarReferenceSnaps : public ::testing::Test {
protected:
    void SetUp() override {
        registerBarClasses();
        // The order matters: the bar classes are registered before anything is added, and the cut
        // is made from the formwork's id.
        formworkId = drawing.addFormwork(1.0);
        cutId = drawing.addCut(formworkId);
    }

    // Holds the placement open for read only during the call, so a test can open it again
    // afterwards. A refused snap is tested by passing its status as expected, together with an
    // empty point list.
    std::vector<AcGePoint3d> snap(AcDbObjectId placementId, AcDb::OsnapMode mode, int marker,
                                  const AcGePoint3d& pick = AcGePoint3d::kOrigin,
                                  const AcGePoint3d& last = AcGePoint3d::kOrigin,
                                  Acad::ErrorStatus expected = Acad::eOk,
                                  const AcGeMatrix3d& view = AcGeMatrix3d::kIdentity) {
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
        AcGePoint3dArray points;
        AcDbIntArray geomIds;
        // EXPECT is needed here because a gtest ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_EQ(placement->getOsnapPoints(mode, marker, pick, last, view, points, geomIds),
                  expected);
        EXPECT_TRUE(geomIds.isEmpty());
        return {points.begin(), points.end()};
    }

    static void expectPoints(const std::vector<AcGePoint3d>& actual,
                             const std::vector<AcGePoint3d>& expected) {
        // The ASSERT leaves this helper on a size mismatch, so the loop below never indexes past
        // the shorter list. The calling test still runs on.
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
            expectNear(actual[i], expected[i], /*tolerance=*/1e-9);
    }

    PlacementDrawing drawing;
    AcDbObjectId formworkId;
    AcDbObjectId cutId;
};

TEST_F(OmRcBarReferenceSnaps, SnapsToThePickedSegment) {
    const AcDbObjectId bar = drawing.addPlacement(
        drawing.addBar({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {3, 2, 0}}), cutId, {10, 0, 0});
    // Marker 2 is the second segment, (1, 0, 0) to (1, 2, 0) in the bar; the origin (10, 0, 0)
    // puts it at x = 11.
    expectPoints(snap(bar, AcDb::kOsModeEnd, /*marker=*/2), {{11, 0, 0}, {11, 2, 0}});
    expectPoints(snap(bar, AcDb::kOsModeMid, /*marker=*/2), {{11, 1, 0}});
    // A straight segment has no centre, yet the call succeeds with no points, unlike the modes
    // refused below.
    expectPoints(snap(bar, AcDb::kOsModeCen, /*marker=*/2), {});
    // The foot may lie beyond the segment; a last point on the line is its
    // own foot.
    expectPoints(snap(bar, AcDb::kOsModePerp, /*marker=*/2, {}, {15, 7, 0}), {{11, 7, 0}});
    expectPoints(snap(bar, AcDb::kOsModePerp, /*marker=*/2, {}, {11, 1.5, 0}), {{11, 1.5, 0}});
    for (AcDb::OsnapMode mode : {AcDb::kOsModeNode, AcDb::kOsModeTan})
        expectPoints(snap(bar, mode, /*marker=*/2, {}, {}, Acad::eInvalidInput), {});
    // Markers count from 1, so 0 names no segment and is answered with a status of its own.
    expectPoints(snap(bar, AcDb::kOsModeEnd, /*marker=*/0, {}, {}, Acad::eProductRefused), {});
}

TEST_F(OmRcBarReferenceSnaps, SnapsAnArcAsAnArc) {
    // A straight segment, then a half circle about (2, 0, 0) of radius 1.
    const AcDbObjectId bar = drawing.addPlacement(
        drawing.addBar({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 0, 0}}, {1}), cutId);
    // The arc takes three vertices but one marker: its start and end are the end snaps, and its
    // middle vertex is only the mid snap.
    expectPoints(snap(bar, AcDb::kOsModeEnd, /*marker=*/2), {{1, 0, 0}, {3, 0, 0}});
    expectPoints(snap(bar, AcDb::kOsModeMid, /*marker=*/2), {{2, 1, 0}});
    expectPoints(snap(bar, AcDb::kOsModeCen, /*marker=*/2), {{2, 0, 0}});
    // Perpendicular and near succeed on an arc but give no point, even when the pick lies on the
    // arc itself.
    expectPoints(snap(bar, AcDb::kOsModePerp, /*marker=*/2, {}, {5, 5, 0}), {});
    expectPoints(snap(bar, AcDb::kOsModeNear, /*marker=*/2, {2, 1, 0}), {});
}

TEST_F(OmRcBarReferenceSnaps, AScaledPlacementScalesEverySnapAboutItsOrigin) {
    const AcDbObjectId definitionId =
        drawing.addBar({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 0, 0}}, {1});
    const AcDbObjectId bar = drawing.addPlacement(definitionId, cutId, {10, 0, 0}, /*scale=*/2.0);
    // With scale 2 the local point (1, 0, 0) lands at 10 + 2 * 1 = 12, while the first point stays
    // on the origin. The arc's centre (2, 0, 0) likewise goes to 14.
    expectPoints(snap(bar, AcDb::kOsModeEnd, /*marker=*/1), {{10, 0, 0}, {12, 0, 0}});
    expectPoints(snap(bar, AcDb::kOsModeCen, /*marker=*/2), {{14, 0, 0}});
    expectPoints(snap(bar, AcDb::kOsModeMid, /*marker=*/2), {{14, 2, 0}});

    AcDbObjectPointer<OmRcBarReference> placement(bar, AcDb::kForRead);
    AcGeMatrix3d matrix;
    AcGePoint3d origin;
    AcGeVector3d x;
    AcGeVector3d y;
    AcGeVector3d z;
    placement->getPlacement(/*definition=*/nullptr, /*barIndex=*/0, &matrix, &origin, &x, &y, &z);
    EXPECT_EQ(origin, AcGePoint3d(10, 0, 0));
    EXPECT_EQ(x, AcGeVector3d::kXAxis) << "the frame outputs stay unit axes";
    // The scale is carried by the matrix alone: it takes (1, 0, 0) to (12, 0, 0), although the
    // axes read out beside it have length 1.
    expectNear(AcGePoint3d(1, 0, 0).transformBy(matrix), AcGePoint3d(12, 0, 0));
}

TEST_F(OmRcBarReferenceSnaps, SnapsARingAsItsCircle) {
    auto ring = std::make_unique<OmRcBarDefinitionRing>();
    // The two vertices are the ends of a diameter: the centre is (1, 0, 0) and the radius 1.
    ring->vertices = makeChain({{0, 0, 0}, {2, 0, 0}});
    // Its defining shape, as a rebuild of the ring would leave it.
    for (const OmRcBarVertex* vertex : *ring->vertices) {
        auto* defining = new OmRcBarVertex(*vertex);
        defining->drawnPoint = vertex->point;
        ring->definingShape.append(defining);
    }
    const AcDbObjectId ringId = drawing.addDefinition(std::move(ring));
    struct Case {
        const char* name;
        double scale;
        AcGePoint3d centre;
    };
    for (const Case& c :
         {Case{"at scale 1", 1.0, {11, 0, 0}},
          Case{"at scale 2 the centre is scaled, the radius not", 2.0, {12, 0, 0}}}) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId bar = drawing.addPlacement(ringId, cutId, {10, 0, 0}, c.scale);
        // The centre is 10 + 1 = 11 at scale 1 and 10 + 2 * 1 = 12 at scale 2.
        expectPoints(snap(bar, AcDb::kOsModeCen, /*marker=*/1), {c.centre});
        const std::vector<AcGePoint3d> quadrants = snap(bar, AcDb::kOsModeQuad, /*marker=*/1);
        ASSERT_EQ(quadrants.size(), 4u);
        for (const AcGePoint3d& q : quadrants) {
            // The quadrants are checked by their distance from the centre, so their order and the
            // angle they start from stay open.
            EXPECT_NEAR(q.distanceTo(c.centre), 1.0, 1e-9);
            EXPECT_NEAR(q.z, 0.0, 1e-12) << "in the plane normal to the placement's Z";
        }
    }
}

TEST_F(OmRcBarReferenceSnaps, InsertionSnapsToTheBarsCentre) {
    const AcDbObjectId bar =
        drawing.addPlacement(drawing.addBar({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}}), cutId);
    // (2, 1, 0) is the middle of the bar's 4 by 2 extent. The average of its three vertices would
    // be about (2.67, 0.67, 0).
    expectPoints(snap(bar, AcDb::kOsModeIns, /*marker=*/1), {{2, 1, 0}});
}

TEST_F(OmRcBarReferenceSnaps, TheUcsSetToAPlacementIsItsFrame) {
    const AcDbObjectId bar = drawing.addPlacement(drawing.addBar({{0, 0, 0}, {4, 0, 0}}), cutId,
                                                  {3, 2, 1}, /*scale=*/2.0);
    {
        AcDbObjectPointer<OmRcBarReference> placement(bar, AcDb::kForWrite);
        // A quarter turn about Z: both axes are set together so that the frame stays right-handed.
        probe(placement)->xAxis = AcGeVector3d::kYAxis;
        probe(placement)->yAxis = -AcGeVector3d::kXAxis;
    }
    AcDbHostApplicationServices* services = acdbHostApplicationServices();
    AcDbDatabase* const formerWorking = services->workingDatabase();
    // The working database is switched to the test's drawing for the call and put back before the
    // first ASSERT, so a failing check cannot leave it switched for later tests.
    services->setWorkingDatabase(&drawing.db);
    // The record of UCS changes outlives a test, so it is emptied before the call and again at the
    // end.
    recordedUcsChanges().clear();
    AcDbObjectPointer<OmRcBarReference> placement(bar, AcDb::kForRead);
    EXPECT_EQ(placement->setUcsToPlacement(0), Acad::eOk);
    services->setWorkingDatabase(formerWorking);

    ASSERT_EQ(recordedUcsChanges().size(), 1U);
    AcGeMatrix3d frame;
    placement->getBarPlacement(/*barIndex=*/0, &frame);
    EXPECT_TRUE(recordedUcsChanges().front().isEqualTo(frame));
    expectNear(drawing.db.ucsorg(), {3, 2, 1}, /*tolerance=*/1e-12);
    // Only the direction is compared, so the placement's scale of 2 has no bearing on this check.
    EXPECT_TRUE(drawing.db.ucsxdir().isCodirectionalTo(AcGeVector3d::kYAxis));
    recordedUcsChanges().clear();
}

TEST_F(OmRcBarReferenceSnaps, NearSeenObliquelyLiesOnTheSegmentUnderTheCursor) {
    // The view looks along -Z tilted in x: the screen is the world's XY
    // plane sheared, so the cursor's point is found back along the view.
    const AcDbObjectId bar = drawing.addPlacement(drawing.addBar({{0, 0, 0}, {4, 0, 0}}), cutId);
    AcGeVector3d view;
    {
        AcDbObjectPointer<OmRcBarReference> placement(bar, AcDb::kForRead);
        placement->getCurrentViewDirection(&view);
    }
    ASSERT_FALSE(view.isZeroLength());
    // The pick is moved three view lengths off the bar, so dropping it square onto the segment
    // would miss x = 1.5 for a tilted view; following the view direction back finds it.
    const AcGePoint3d pick = AcGePoint3d(1.5, 0, 0) + view * 3.0;
    const std::vector<AcGePoint3d> near = snap(bar, AcDb::kOsModeNear, /*marker=*/1, pick);
    expectPoints(near, {{1.5, 0, 0}});
}

TEST_F(OmRcBarReferenceSnaps, VertexQueriesListEverySegmentOnce) {
    const AcDbObjectId bar = drawing.addPlacement(
        drawing.addBar({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}}, {2}), cutId);
    AcDbObjectPointer<OmRcBarReference> placement(bar, AcDb::kForRead);
    AcGePoint3dArray vertices;
    ASSERT_EQ(placement->getVertexPoints(&vertices, 0, 0), Acad::eOk);
    EXPECT_EQ(vertices.length(), 4) << "the arc's middle is passed over";
    AcArray<int> kinds;
    ASSERT_EQ(placement->getSegmentKinds(&kinds), Acad::eOk);
    // Five vertices make three segments: two straight ones of kind 0, then the arc over vertices 2
    // to 4 of kind 1.
    EXPECT_EQ(std::vector<int>(kinds.begin(), kinds.end()), (std::vector<int>{0, 0, 1}));
    AcGePoint3dArray middles;
    ASSERT_EQ(placement->getSegmentMidPoints(&middles, 0), Acad::eOk);
    EXPECT_EQ(middles.length(), 3);
    // Index 2 is the vertex where the arc starts; index 1 lies between two straight segments.
    EXPECT_EQ(placement->isBendVertex(2), 1);
    EXPECT_EQ(placement->isBendVertex(1), 0);
}

} // namespace
