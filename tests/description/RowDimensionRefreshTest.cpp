// Bringing a row dimension up to date: its scale and the row's end offsets
// from its reference row cut, the row cuts of the view that line up with
// it, and one cut per placement.
#include "description/RowDimensionUpdate.h"

#include "cuts/OmRcBarRowCut.h"
#include "cutview/Miradex.h"
#include "description/BarPositionCache.h"
#include "description/OmShBarRowDimension.h"
#include "tests/support/BarUsers.h"
#include "tests/support/CutDrawing.h"
#include "tests/support/RowFixtures.h"

#include "host/db/AcDbObjectPointer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace omrc::test;

class RowDimensionRefreshTest : public CutTest {
protected:
    // The bar position cache is reached through free functions and outlives a test, so it is
    // emptied before another drawing is built.
    void TearDown() override { resetBarPositionCache(); }

    /// A row cut of `placement` with bars at the given shifts along y, in the
    /// drawing (and in the view with `inView`).
    AcDbObjectId addRowCut(AcDbObjectId placement, std::vector<double> shifts,
                           const AcGeMatrix3d& view = AcGeMatrix3d(), bool inView = true) {
        std::vector<AcGeMatrix3d> kept;
        // The array below stores addresses of these elements. Without the reservation a later
        // push_back could move the vector's storage and leave the earlier pointers dangling.
        kept.reserve(shifts.size());
        AcArray<AcGeMatrix3d*> matrices;
        for (double shift : shifts) {
            kept.push_back(AcGeMatrix3d::translation(AcGeVector3d(0, shift, 0)));
            matrices.append(&kept.back());
        }
        auto* cut = new OmRcBarRowCut(definitionId, placement, formworkCutId, matrices, AcGePlane(),
                                      AcGePlane(), AcGeVector3d::kZAxis, AcDbObjectId());
        cut->viewPlacement = view;
        if (inView)
            cut->setCutViewId(viewId);
        const AcDbObjectId id = appendToModelSpace(cut);
        // The link is kept on both sides: the cut holds the view's id and the view lists the cut.
        // The cut has to be in the drawing first, since its id exists only then. The view is
        // closed again at the end of this block.
        if (inView) {
            AcDbObjectPointer<Miradex> cutView(viewId, AcDb::kForWrite);
            cutView->addBarCut(id);
        }
        return id;
    }

    /// A row along the two points with one bulge, its start and end offsets.
    AcDbObjectId addRow(const AcGePoint3d& from, const AcGePoint3d& to, double bulge,
                        double startOffset, double endOffset) {
        auto* row = new RowProbe();
        row->definitionId = definitionId;
        row->fixedAngle = -1.0;
        AcGePoint3dArray points;
        points.append(from);
        points.append(to);
        // A bulge belongs to the segment that starts at its vertex, so the last vertex gets a 0.0
        // that bends nothing. A bulge is the tangent of a quarter of the arc's angle: 1 is a half
        // circle, and the sign picks the side.
        AcGeDoubleArray bulges;
        bulges.append(bulge);
        bulges.append(0.0);
        row->buildPath(points, bulges, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
        // The entered and the effective offset get the same value, so the expected results do not
        // depend on which of the two is read.
        row->startOffsetEntered = row->startOffset = startOffset;
        row->endOffsetEntered = row->endOffset = endOffset;
        return appendToModelSpace(row);
    }

    // Bar indices start at 0. This counts the bars of the row itself, which may be more than the
    // matrices a row cut of it was given.
    static int lastBarOf(AcDbObjectId rowId) {
        AcDbObjectPointer<OmRcBarRowReference> row(rowId, AcDb::kForRead);
        return row->getBarCount(false) - 1;
    }

    /// Where bar 0 of the row cut lies.
    static AcGePoint3d barPosition(AcDbObjectId rowCutId) {
        // The lookup fills the cache as a side effect. It is emptied again so that the code under
        // test starts without a position left by this helper.
        AcGePoint3d position;
        getCachedBarPositionById(position, rowCutId, /*barIndex=*/0);
        resetBarPositionCache();
        return position;
    }
};

TEST_F(RowDimensionRefreshTest, AStraightRowGivesScaledOffsetsTowardThePathsEnds) {
    const AcDbObjectId rowId =
        addRow({0, 0, 0}, {10, 0, 0}, /*bulge=*/0.0, /*startOffset=*/0.1, /*endOffset=*/0.1);
    const AcDbObjectId cutId = addRowCut(rowId, {0, 1});
    {
        // The extra block closes the cut before the update has to open it.
        AcDbObjectPointer<OmRcBarRowCut> cut(cutId, AcDb::kForWrite);
        cut->viewScale = AcGeMatrix3d::scaling(2.0);
    }
    // An end gets its offset only if the dimension includes the bar there, so starting at bar 2
    // clears the start. A zero direction means no projection. For (1, 1, 0), the part of (0.2, 0,
    // 0) along the unit direction is 0.141, which gives (0.1, 0.1, 0); across the row nothing
    // remains unless the offsets are kept unprojected.
    const struct {
        const char* name;
        int firstBar;
        bool reachesEnd;
        AcGeVector3d direction;
        bool keepUnprojected;
        AcGeVector3d start;
        AcGeVector3d end;
    } cases[] = {
        {"both ends", 0, true, {}, false, {-0.2, 0, 0}, {0.2, 0, 0}},
        {"from bar 2", 2, true, {}, false, {}, {0.2, 0, 0}},
        {"before the last bar", 0, false, {}, false, {-0.2, 0, 0}, {}},
        {"projected across", 0, true, {0, 3, 0}, false, {}, {}},
        {"projected askew", 0, true, {1, 1, 0}, false, {-0.1, -0.1, 0}, {0.1, 0.1, 0}},
        {"kept unprojected", 0, true, {0, 3, 0}, true, {-0.2, 0, 0}, {0.2, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dimension for each case, so that no offset from the case before can pass for a
        // result.
        OmShBarRowDimension dimension;
        dimension.rowCutMode = true;
        dimension.cutList.append(cutId);
        dimension.firstBarIndex = c.firstBar;
        dimension.lastBarIndex = c.reachesEnd ? lastBarOf(rowId) : lastBarOf(rowId) - 1;
        dimension.direction = c.direction;
        dimension.keepOffsetsUnprojected = c.keepUnprojected;
        ASSERT_EQ(prepareRowDimension(&dimension), Acad::eOk);
        EXPECT_DOUBLE_EQ(dimension.scale, 0.5);
        EXPECT_TRUE(dimension.startOffset.isEqualTo(c.start)) << dimension.startOffset.x;
        EXPECT_TRUE(dimension.endOffset.isEqualTo(c.end)) << dimension.endOffset.x;
        EXPECT_FALSE(dimension.reachesLastBar) << "the cut has two bars, not the row's";
    }
}

TEST_F(RowDimensionRefreshTest, AnArcAtTheEndsGivesOutwardOffsetsForEitherBulge) {
    // A half circle of radius 1 whose middle is bar 0: the offsets run 0.5
    // along the arc, toward vertex 0 and toward the last vertex.
    const AcDbObjectId probeCut = addRowCut(placementId, {0}, AcGeMatrix3d(), /*inView=*/false);
    const AcGePoint3d bar = barPosition(probeCut);
    // On radius 1 an arc length of 0.5 is an angle of 0.5 radians. Seen from the middle of the
    // half circle, the point there is sin 0.5 = 0.479 to the side and 1 - cos 0.5 = 0.122 toward
    // the centre.
    const double s = std::sin(0.5);
    const double c = 1.0 - std::cos(0.5);
    for (const double bulge : {1.0, -1.0}) {
        SCOPED_TRACE(bulge);
        // Bulge 1 runs below its chord, -1 above.
        const AcGeVector3d up(0, bulge, 0);
        // Both vertices are one radius to the side of the bar and one radius up or down, which
        // puts the centre at bar + up and the middle of the arc exactly on the bar. The same bar
        // position thus serves both bulges.
        const AcDbObjectId rowId =
            addRow(bar + AcGeVector3d(-1, 0, 0) + up, bar + AcGeVector3d(1, 0, 0) + up, bulge,
                   /*startOffset=*/0.5, /*endOffset=*/0.5);
        OmShBarRowDimension dimension;
        dimension.rowCutMode = true;
        dimension.cutList.append(addRowCut(rowId, {0}, AcGeMatrix3d(), /*inView=*/false));
        dimension.lastBarIndex = lastBarOf(rowId);
        ASSERT_EQ(prepareRowDimension(&dimension), Acad::eOk);
        // The y part follows the bulge because the centre changes sides with it: +0.122 for bulge
        // 1, -0.122 for -1. The x parts always point away from the bar.
        EXPECT_TRUE(dimension.startOffset.isEqualTo({-s, bulge * c, 0})) << dimension.startOffset.y;
        EXPECT_TRUE(dimension.endOffset.isEqualTo({s, bulge * c, 0})) << dimension.endOffset.y;
        // Drops the positions cached in this round before the next bulge builds its own row and
        // cut.
        resetBarPositionCache();
    }
}

TEST_F(RowDimensionRefreshTest, AnUpdateReadsTheBarsOfARowCutMovedSince) {
    const AcDbObjectId probeCut = addRowCut(placementId, {0}, AcGeMatrix3d(), /*inView=*/false);
    const AcGePoint3d bar = barPosition(probeCut);
    const AcDbObjectId rowId = addRow(bar + AcGeVector3d(-1, 1, 0), bar + AcGeVector3d(1, 1, 0),
                                      /*bulge=*/1.0, /*startOffset=*/0.5, /*endOffset=*/0.0);
    OmShBarRowDimension dimension;
    dimension.rowCutMode = true;
    dimension.cutList.append(addRowCut(rowId, {0}, AcGeMatrix3d(), /*inView=*/false));
    dimension.lastBarIndex = -1;
    updateBarRowDimension(&dimension);
    const AcGeVector3d before = dimension.startOffset;
    // The chord for 0.5 radians is 2 sin 0.25 = 0.495. Without this check, two zero offsets would
    // compare equal below and prove nothing.
    ASSERT_GT(before.length(), 0.4);
    {
        AcDbObjectPointer<OmRcBarRowCut> cut(dimension.cutList.first(), AcDb::kForWrite);
        // The view placement carries the bar and the row's path along together, so the offset
        // between them must not change. A bar position remembered from the first update would lie
        // 3 away from the moved path.
        cut->viewPlacement = AcGeMatrix3d::translation(AcGeVector3d(3, 0, 0));
    }
    // The cache is deliberately not reset here: the update itself has to get the new position.
    updateBarRowDimension(&dimension);
    EXPECT_TRUE(dimension.startOffset.isEqualTo(before))
        << dimension.startOffset.x << " " << dimension.startOffset.y;
}

// The first cut in the list is the reference the others are measured against. One cut differs in
// its bar count and another lies 0.5 off along y, and neither joins although both are in the view.
TEST_F(RowDimensionRefreshTest, LinedUpCutsJoinAndOneCutPerPlacementStays) {
    const AcDbObjectId reference = addRowCut(placementId, {0, 2});
    const AcDbObjectId samePlacement = addRowCut(placementId, {0, 2});
    const AcDbObjectId linedUp = addRowCut(drawing.addPlacement(definitionId), {0, 2});
    const AcDbObjectId oneBarMore = addRowCut(drawing.addPlacement(definitionId), {0, 2, 4});
    const AcDbObjectId moved = addRowCut(drawing.addPlacement(definitionId), {0, 2},
                                         AcGeMatrix3d::translation(AcGeVector3d(0, 0.5, 0)));
    // Left out of the view, so it can reach the dimension only through the cut list, where the
    // update has to remove it.
    const AcDbObjectId erased =
        addRowCut(drawing.addPlacement(definitionId), {0, 2}, {}, /*inView=*/false);
    {
        AcDbObjectPointer<OmRcBarRowCut> cut(erased, AcDb::kForWrite);
        ASSERT_EQ(cut->erase(), Acad::eOk);
    }
    // The lined-up cut is not listed here; the update has to find it through the view. The second
    // cut of the reference's placement is listed, and has to go.
    OmShBarRowDimension dimension;
    dimension.rowCutMode = true;
    dimension.cutList.append(reference);
    dimension.cutList.append(erased);
    dimension.cutList.append(samePlacement);
    updateBarRowDimension(&dimension);
    AcDbObjectIdArray expected;
    expected.append(reference);
    expected.append(linedUp);
    // The comparison includes the order: the reference stays first and the joined cut comes after
    // it.
    EXPECT_EQ(dimension.cutList, expected);
    EXPECT_FALSE(dimension.cutList.contains(oneBarMore));
    EXPECT_FALSE(dimension.cutList.contains(moved));
}

TEST_F(RowDimensionRefreshTest, ARowCutDimensionNeedsARowCut) {
    auto* single =
        new OmRcBarCut(definitionId, placementId, formworkCutId, /*placementMatrix=*/nullptr,
                       AcGePlane(), AcGePlane(), AcGeVector3d::kZAxis, AcDbObjectId());
    OmShBarRowDimension dimension;
    dimension.rowCutMode = true;
    dimension.cutList.append(appendToModelSpace(single));
    // A value that the function would not produce by itself: finding 1.0 afterwards shows that the
    // scale is reset even when the call ends in an error.
    dimension.scale = 3.0;
    EXPECT_EQ(prepareRowDimension(&dimension), Acad::eNotThatKindOfClass);
    EXPECT_EQ(dimension.scale, 1.0);
}

} // namespace
