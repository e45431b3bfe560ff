// The bar row's path ends: the groups fitted to a moved end, the offsets and
// bars fitted to a straight row's moved end, and the path-end moves.
#include "bar/rows/OmRcBarRowReference.h"
#include "tests/support/RowFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using namespace omrc::test;

class OmRcBarRowEndsTest : public RowTest {
protected:
    /// A straight row along world X from 0 to `length`.
    std::unique_ptr<RowProbe> straightRow(double length) {
        return makeRow({{0, 0, 0}, {length, 0, 0}});
    }

    static void setOffsets(RowProbe& row, double start, double end) {
        row.startOffsetEntered = row.startOffset = start;
        row.endOffsetEntered = row.endOffset = end;
    }

    static AcGePoint3d vertex(const RowProbe& row, unsigned int index) {
        AcGePoint3d point;
        row.getPath()->getPointAt(index, point);
        return point;
    }
};

TEST_F(OmRcBarRowEndsTest, AdjustsTheEndGroupAndKeepsARemainderGroup) {
    struct Move {
        int atEnd;
        double d;
        Acad::ErrorStatus status;
        std::vector<double> groups;
    };
    struct Case {
        const char* name;
        std::vector<double> start;
        std::vector<Move> moves;
    };
    const Case cases[] = {
        {"longer at the end, then again: the remainder group is taken back",
         {5, 100},
         {{1, 250, Acad::eOk, {7, 100, 1, 50}}, {1, 60, Acad::eOk, {8, 100, 1, 10}}}},
        {"shorter at the end", {5, 100}, {{1, -250, Acad::eOk, {2, 100, 1, 50}}}},
        {"shorter than every group", {5, 100}, {{1, -700, Acad::eInvalidInput, {5, 100}}}},
        {"a whole number of spacings at the start adds no remainder group",
         {5, 100, 2, 50},
         {{0, 300, Acad::eOk, {8, 100, 2, 50}}}},
        {"shorter at the start, the groups stay in order",
         {2, 100, 5, 50},
         {{0, -230, Acad::eOk, {1, 20, 4, 50}}}},
        {"a row without groups", {}, {{1, 100, Acad::eInvalidInput, {}}}},
        {"an end group of spacing 0",
         {5, 100, 2, 0},
         {{1, 100, Acad::eInvalidInput, {5, 100, 2, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto row = straightRow(10000);
        if (!c.start.empty()) {
            AcGeDoubleArray values;
            for (double v : c.start)
                values.append(v);
            row->appendSpacingPairs(values);
        }
        for (const Move& move : c.moves) {
            EXPECT_EQ(row->adjustGroupsAtEnd(move.atEnd, move.d), move.status);
            EXPECT_EQ(row->groups(), move.groups);
        }
    }
}

TEST_F(OmRcBarRowEndsTest, FitsBarsAndOffsetsToAMovedStraightStart) {
    auto row = straightRow(400);
    setOffsets(*row, /*start=*/50, /*end=*/50);
    addGroup(*row, /*count=*/3, /*spacing=*/100);
    double move = 0.0;
    ASSERT_EQ(row->fitStartMove(250, &move), Acad::eOk);
    EXPECT_EQ(row->groups(), (std::vector<double>{5, 100}));
    EXPECT_DOUBLE_EQ(row->startOffset, 75);
    EXPECT_DOUBLE_EQ(row->endOffset, 75);
    EXPECT_DOUBLE_EQ(move, 250);

    // Inward further than the bars and offsets reach: the start moves only
    // as far as they give way.
    auto shorter = straightRow(400);
    setOffsets(*shorter, /*start=*/50, /*end=*/50);
    addGroup(*shorter, /*count=*/3, /*spacing=*/100);
    ASSERT_EQ(shorter->fitStartMove(-1000, &move), Acad::eOk);
    EXPECT_EQ(shorter->groups(), (std::vector<double>{1, 100}));
    EXPECT_DOUBLE_EQ(shorter->startOffset, 0);
    EXPECT_DOUBLE_EQ(shorter->endOffset, 0);
    EXPECT_NEAR(move, -300 + 1e-6, 1e-9);
}

TEST_F(OmRcBarRowEndsTest, FitsTheEndAsTheStartAndSharesTheOffsetsByTheirExcess) {
    // Offsets in use above their entered values: the excess goes first, in
    // the shares each offset holds of it.
    auto row = straightRow(400);
    setOffsets(*row, /*start=*/50, /*end=*/50);
    row->startOffset = 80;
    row->endOffset = 60;
    addGroup(*row, /*count=*/2, /*spacing=*/100);
    addGroup(*row, /*count=*/1, /*spacing=*/60);
    double move = 0.0;
    ASSERT_EQ(row->fitEndMove(130, &move), Acad::eOk);
    // v = 130 + 40 = 170: two more gaps of 60 at the end, and
    // 170 - 120 - 40 = 10 left for the offsets.
    EXPECT_EQ(row->groups(), (std::vector<double>{2, 100, 3, 60}));
    EXPECT_DOUBLE_EQ(row->startOffset, 80 + 0.75 * 10);
    EXPECT_DOUBLE_EQ(row->endOffset, 60 + 0.25 * 10);
    EXPECT_DOUBLE_EQ(move, 130);
}

TEST_F(OmRcBarRowEndsTest, AStraightRowsEndMovesByTheDragsPartAlongTheRow) {
    const auto makeStraight = [&] {
        auto row = straightRow(1000);
        setOffsets(*row, /*start=*/50, /*end=*/50);
        addGroup(*row, /*count=*/9, /*spacing=*/100);
        return row;
    };
    struct Case {
        const char* name;
        AcGeVector3d drag;
        double along;
    };
    const Case cases[] = {
        {"at right angles", {0, 200, 0}, 0.0},
        {"at 45 degrees", {100, 100, 0}, 100.0},
        {"out of the plane and back", {-150, 0, 300}, -150.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dragged = makeStraight();
        ASSERT_EQ(dragged->movePathEnd(c.drag), Acad::eOk);
        auto asked = makeStraight();
        double move = 0.0;
        asked->fitEndMove(c.along, &move);
        EXPECT_EQ(dragged->groups(), asked->groups());
        EXPECT_DOUBLE_EQ(dragged->startOffset, asked->startOffset);
        EXPECT_DOUBLE_EQ(dragged->endOffset, asked->endOffset);
        EXPECT_TRUE(vertex(*dragged, 1).isEqualTo({1000 + move, 0, 0}));
    }
    // The start: a drag towards the end shortens the row; two gaps go and
    // the offsets take up the 80 they gave too much.
    auto row = makeStraight();
    ASSERT_EQ(row->movePathStart({120, 40, 0}), Acad::eOk);
    EXPECT_EQ(row->groups(), (std::vector<double>{7, 100}));
    EXPECT_DOUBLE_EQ(row->startOffset, 90);
    EXPECT_NEAR(vertex(*row, 0).x, 120 - 1e-6, 1e-9);
}

TEST_F(OmRcBarRowEndsTest, ACurvedRowsEndFollowsTheDragInItsPlane) {
    // A first segment that is a half circle of radius 500, centre (500, 0),
    // running below its chord, then a straight one.
    const auto makeCurved = [&] {
        auto row = makeRow({{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}}, /*start=*/0.0, {1.0, 0.0});
        addGroup(*row, /*count=*/5, /*spacing=*/100);
        return row;
    };
    // Back along the arc by 10 degrees: the arc grows by r times that angle.
    const double back = 10.0 * std::numbers::pi / 180.0;
    const AcGePoint3d onArc(500 - 500 * std::cos(back), 500 * std::sin(back), 0);
    auto row = makeCurved();
    ASSERT_EQ(row->movePathStart(onArc - AcGePoint3d::kOrigin), Acad::eOk);
    const std::vector<double> groups = row->groups();
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0], 1);
    EXPECT_NEAR(groups[1], 500 * back, 1e-6);
    EXPECT_EQ(groups[2], 5);

    // A drag out of the plane moves the vertex by its part in the plane,
    // and the groups take the length that part adds; the bulges stay.
    auto lifted = makeCurved();
    ASSERT_EQ(lifted->movePathStart({-100, 0, 50}), Acad::eOk);
    EXPECT_TRUE(vertex(*lifted, 0).isEqualTo({-100, 0, 0}));
    double bulge = 0.0;
    lifted->getPath()->getBulgeAt(/*index=*/0, bulge);
    EXPECT_DOUBLE_EQ(bulge, 1.0);
    auto flat = makeCurved();
    ASSERT_EQ(flat->movePathStart({-100, 0, 0}), Acad::eOk);
    EXPECT_EQ(lifted->groups(), flat->groups());

    // Shorter than every group: the vertex goes back.
    auto shortened = makeCurved();
    const AcGePoint3d end = vertex(*shortened, /*index=*/2);
    EXPECT_EQ(shortened->movePathEnd({0, -990, 0}), Acad::eInvalidInput);
    EXPECT_TRUE(vertex(*shortened, 2).isEqualTo(end));
    EXPECT_EQ(shortened->groups(), (std::vector<double>{5, 100}));

    // A path of one vertex is neither straight nor curved.
    auto point = makeRow({{0, 0, 0}});
    EXPECT_EQ(point->movePathStart({10, 0, 0}), Acad::eInvalidInput);
}

TEST_F(OmRcBarRowEndsTest, RefitsTheGroupsOnlyWithOneSharePerGroup) {
    auto row = straightRow(1000);
    setOffsets(*row, /*start=*/50, /*end=*/50);
    addGroup(*row, /*count=*/9, /*spacing=*/100);
    row->fillGroupShares();
    ASSERT_EQ(OmRcBarRowReference::groupShares.length(), 1);
    EXPECT_DOUBLE_EQ(OmRcBarRowReference::groupShares[0], 1.0);
    row->setPathEndFromStart({1200, 0, 0});
    ASSERT_EQ(row->fitGroupsFromStart(1200), Acad::eOk);
    EXPECT_EQ(row->groups(), (std::vector<double>{11, 100}));
    EXPECT_DOUBLE_EQ(row->startOffset, 50);
    EXPECT_DOUBLE_EQ(row->endOffset, 50);

    addGroup(*row, /*count=*/2, /*spacing=*/40);
    EXPECT_EQ(row->fitGroupsFromEnd(1200), Acad::eInvalidInput);
    EXPECT_EQ(row->groups(), (std::vector<double>{11, 100, 2, 40}));
}

TEST_F(OmRcBarRowEndsTest, RefittingEndsOnAGroupWithoutSpacing) {
    // A last group of spacing 0 (as a file or appendSpacingPairs may give)
    // takes no length, where counting its spacings into the carry would
    // never end. From the start a group of the small spacing of 0.1 then
    // closes the row; from the end the end offset leaves it a negative length.
    AcGeDoubleArray values;
    for (double v : {9.0, 100.0, 1.0, 0.0})
        values.append(v);
    for (bool fromStart : {true, false}) {
        SCOPED_TRACE(fromStart ? "from the start" : "from the end");
        auto row = straightRow(1000);
        setOffsets(*row, /*start=*/50, /*end=*/50);
        row->appendSpacingPairs(values);
        OmRcBarRowReference::groupShares.setLogicalLength(0);
        OmRcBarRowReference::groupShares.append(0.95);
        OmRcBarRowReference::groupShares.append(0.05);
        if (fromStart) {
            ASSERT_EQ(row->fitGroupsFromStart(1000), Acad::eOk);
            const std::vector<double> refitted = row->groups();
            ASSERT_EQ(refitted.size(), 4u);
            EXPECT_EQ(refitted[0], 9);
            EXPECT_EQ(refitted[1], 100);
            EXPECT_NEAR(refitted[3], 0.1, 1e-9);
            EXPECT_TRUE(std::isfinite(refitted[2]));
            EXPECT_TRUE(std::isfinite(row->startOffset));
        } else {
            EXPECT_EQ(row->fitGroupsFromEnd(1000), Acad::eInvalidInput);
            EXPECT_EQ(row->groups(), (std::vector<double>{9, 100}));
        }
    }
}

} // namespace
