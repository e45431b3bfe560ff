// Making the summaries of the summary commands and laying them out in rows:
// the free-offset search, the row frame, the factory's choice of class, and
// where placed summaries end up.
#include "modules/korvane/SchemeCreation.h"

#include "tests/modules/korvane/KorvaneModuleFixture.h"
#include "tests/support/RingFamilyFixtures.h"

#include "bar/subclasses/OmRcBarDefinitionSpatial.h"
#include "core/DatabaseUtilities.h"
#include "core/VxDataItemingBar.h"
#include "description/OmShBarDescription.h"
#include "formwork/OmRcFormwork.h"
#include "summary/KorvaneRing.h"
#include "summary/KorvaneSpatial.h"
#include "summary/KorvaneSpring.h"
#include "summary/SchemeGroup.h"
#include "summary/SummaryDialogLists.h"
#include "summary/SummaryParameters.h"

#include "host/db/AcDbLine.h"
#include "host/ed/CurrentUcs.h"
#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxDictionary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

constexpr double kTolerance = 1e-9;

/// A ring definition class of its own, derived from the ring.
class DerivedRing : public OmRcBarDefinitionRing {
public:
    using OmRcBarDefinitionRing::OmRcBarDefinitionRing;
    DerivedRing() = default;
    static AcRxClass* desc() {
        return AcRxClass::cast(acrxClassDictionary->at(L"DerivedRingDefinition"));
    }
    AcRxClass* isA() const override { return desc(); }
    static void rxInit() {
        if (desc() == nullptr)
            newAcRxClass(L"DerivedRingDefinition", L"OmRcBarDefinitionRing", /*dwgVersion=*/1,
                         /*maintenanceVersion=*/0, /*proxyFlags=*/0,
                         [] { return static_cast<AcRxObject*>(new DerivedRing()); });
    }
};

void expectNear(const AcGeVector3d& actual, const AcGeVector3d& expected) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

TEST(FindFreeOffset, TakesTheFirstGapLongerThanTheCandidate) {
    // Candidate at the origin, 2 long along X and 1 across (Y).
    const struct {
        const char* name;
        OccupiedRects rects;
        double offset;
    } cases[] = {
        {"empty row", {}, 0.0},
        {"starts 2.5 along", {{{2.5, 0, 0}, 1.0, 3.0}}, 0.0},
        {"starts exactly 2 along", {{{2.0, 0, 0}, 1.0, 3.0}}, 5.0},
        {"starts before, ends 3 after", {{{-1.0, 0, 0}, 1.0, 4.0}}, 3.0},
        {"touches above", {{{0.0, 1.0, 0}, 1.0, 3.0}}, 0.0},
        {"touches below", {{{0.0, -1.0, 0}, 1.0, 3.0}}, 0.0},
        {"overlaps below", {{{0.0, -0.5, 0}, 1.0, 3.0}}, 3.0},
        {"gap of 3 between", {{{0, 0, 0}, 1.0, 2.0}, {{5, 0, 0}, 1.0, 3.0}}, 2.0},
        {"gap of exactly 2 between", {{{4, 0, 0}, 1.0, 4.0}, {{0, 0, 0}, 1.0, 2.0}}, 8.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(findFreeOffset(c.rects, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                        AcGeVector3d::kYAxis, 1.0, 2.0),
                         c.offset);
    }
}

/// The offset findFreeOffset finds and the one reading every box finds
/// for the same search, as bits, so that even a changed sign of zero shows.
void expectSameOffset(const OccupiedRects& row, const AcGePoint3d& candidate,
                      const AcGeVector3d& along, const AcGeVector3d& across, double acrossExtent,
                      double alongExtent) {
    const double indexed = findFreeOffset(row, candidate, along, across, acrossExtent, alongExtent);
    const double read =
        findFreeOffsetReadingEveryBox(row, candidate, along, across, acrossExtent, alongExtent);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(indexed), std::bit_cast<std::uint64_t>(read))
        << indexed << " against " << read << " at " << candidate.x << ", " << candidate.y;
}

TEST(FindFreeOffset, TheBandOfTheIndexHoldsEveryBoxTheSearchWouldRead) {
    // A row along a direction 30 degrees off X, far from the origin, so
    // that the offsets across it round differently from the index's own.
    const AcGeVector3d along(std::cos(0.5235987755982988), std::sin(0.5235987755982988), 0.0);
    const AcGeVector3d across = AcGeVector3d::kZAxis.crossProduct(along);
    const AcGePoint3d base(123456.789, -98765.4321, 0.0);
    const auto at = [&](double a, double c) { return base + along * a + across * c; };
    // Boxes given by their corner along and across the row and their
    // extents across and along it.
    struct Box {
        double along, across, acrossExtent, alongExtent;
    };
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    const double kInfinity = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        std::vector<Box> boxes;
    } cases[] = {
        {"gaps between boxes in order", {{0, 0, 1, 2}, {5, 0, 1, 3}, {12, 0.5, 1, 1}}},
        {"boxes overlapping along and across", {{0, 0, 2, 6}, {3, 1, 2, 6}, {4, -1.5, 2, 1}}},
        {"offsets out of order", {{9, 0, 1, 2}, {-4, 0.25, 1, 3}, {2, -0.5, 1, 1}, {0.5, 0, 1, 1}}},
        {"boxes one tall, a third apart across", {{0, 1.0 / 3, 1, 2}, {1, 2.0 / 3, 1, 2}}},
        {"a tall box among low ones", {{0, -10, 30, 1}, {4, 0, 0.1, 2}}},
        {"boxes of no extent", {{0, 0, 0, 0}, {1, 0.5, 0, 0}}},
        {"a box that is not finite", {{kNaN, 0, 1, 1}, {1, kInfinity, 1, 1}, {2, 0, kNaN, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OccupiedRects row;
        // Far across the row, so that the band of each search holds little
        // of it and the index answers.
        for (int i = 0; i < 40; ++i)
            row.push_back({at(3.0 * i, 1000.0 + 2.0 * i), 1.0, 2.0});
        for (const Box& box : c.boxes)
            row.push_back({at(box.along, box.across), box.acrossExtent, box.alongExtent});
        // Candidates swept across the boxes in steps that meet their edges
        // exactly; one box tall and 2 long as the search sees them.
        for (int step = -24; step <= 24; ++step) {
            const AcGePoint3d candidate = at(0.0, step / 12.0);
            EXPECT_TRUE(row.boxesInBand(candidate, along, across, 1.0).has_value());
            expectSameOffset(row, candidate, along, across, 1.0, 2.0);
        }
    }
}

TEST(FindFreeOffset, ARowFilledAsSummariesJoinItTakesTheSamePlacesAsReadingEveryBox) {
    const struct {
        const char* name;
        AcGeVector3d along;
        double acrossSpread;
    } cases[] = {
        {"along X", AcGeVector3d::kXAxis, 150.0},
        {"turned, boxes spread wide across", AcGeVector3d(0.6, 0.8, 0.0), 400.0},
        {"turned by an angle that rounds", AcGeVector3d(std::cos(1.0), std::sin(1.0), 0.0), 100.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AcGeVector3d across = AcGeVector3d::kZAxis.crossProduct(c.along);
        const AcGePoint3d start(5000.25, 7000.5, 0.0);
        std::mt19937 random(56);
        std::uniform_real_distribution<double> spread(0.0, c.acrossSpread);
        std::uniform_real_distribution<double> extent(0.5, 6.0);
        OccupiedRects row;
        for (int i = 0; i < 600; ++i) {
            const AcGePoint3d candidate = start + across * spread(random);
            const double acrossExtent = extent(random);
            const double alongExtent = extent(random);
            const double offset = findFreeOffsetReadingEveryBox(row, candidate, c.along, across,
                                                                acrossExtent, alongExtent);
            expectSameOffset(row, candidate, c.along, across, acrossExtent, alongExtent);
            row.push_back({candidate + c.along * offset, acrossExtent, alongExtent});
        }
    }
}

TEST(FindFreeOffset, AtTheFrontierOfAPileItFindsWhatReadingEveryBoxFinds) {
    // Boxes piled along the row one after the other, each reaching across
    // the whole band of the candidates, as the summaries of a cut view's
    // bars pile up; the gaps the pile leaves decide where a box fits.
    const struct {
        const char* name;
        AcGeVector3d along;
        /// Gaps left after each box, in turn, and the lengths of the boxes.
        std::vector<double> gaps;
        std::vector<double> lengths;
    } cases[] = {
        {"boxes touching, along -Y", {0, -1, 0}, {0.0}, {16.371, 13.8}},
        {"gaps shorter, as long as and longer than boxes",
         AcGeVector3d::kXAxis,
         {0.0, 2.0, 16.371, 0.0, 16.371000000000002, 40.0, 0.5},
         {16.371, 3.0, 9.0}},
        {"turned by an angle that rounds",
         AcGeVector3d(std::cos(1.0), std::sin(1.0), 0.0),
         {0.0, 1.0 / 3.0, 7.0, 0.0, 0.0, 5.0 / 3.0},
         {1.0 / 3.0, 7.0, 5.0}},
        {"many gaps near the length", AcGeVector3d::kXAxis, {10.0, 10.0, 10.0, 9.0}, {10.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AcGeVector3d across = AcGeVector3d::kZAxis.crossProduct(c.along);
        const AcGePoint3d start(19500.0, 0.0, 0.0);
        OccupiedRects row;
        AcGePoint3d next = start - across * 500.0;
        for (std::size_t i = 0; i < 300; ++i) {
            const double length = c.lengths[i % c.lengths.size()];
            row.push_back({next, 1000.0 + static_cast<double>(i), length});
            next += c.along * (length + c.gaps[i % c.gaps.size()]);
            if (i % 7 != 6)
                continue;
            // Candidates from the row start, across the pile's band, of
            // each length the row holds and of lengths near its gaps.
            for (const double alongExtent : {1.0 / 3.0, 7.0, 9.0, 10.0, 16.371, 30.0}) {
                const AcGePoint3d candidate = start + across * static_cast<double>(i % 50);
                expectSameOffset(row, candidate, c.along, across, 5.0, alongExtent);
            }
        }
        const AcGePoint3d candidate = start + across * 20.0;
        EXPECT_TRUE(row.freeOffsetAtFrontier(candidate, c.along, across, 5.0, 16.371).has_value());
    }
}

TEST(FindFreeOffset, ACandidateAskedAgainTakesTheSamePlacesAsReadingEveryBox) {
    // The summaries of definitions all start from the row start, beside
    // the summaries of a view's bars that piled up elsewhere across the
    // row first; some boxes join the row elsewhere in between, in gaps of
    // the row start's band, across its edge and far away, so that the kept
    // offsets take boxes in their middle and the extents across asked meet
    // boxes between them.
    const struct {
        const char* name;
        AcGeVector3d along;
        /// Every how many summaries a box joins elsewhere, and how far
        /// across from the row start it may lie.
        int elsewhereEvery;
        double elsewhereAcross;
    } cases[] = {
        {"along X, the row start's band alone", AcGeVector3d::kXAxis, 0, 0.0},
        {"down the drawing, boxes among the summaries", {0, -1, 0}, 3, 6.0},
        {"turned by an angle that rounds, boxes across the band's edge",
         AcGeVector3d(std::cos(1.0), std::sin(1.0), 0.0), 2, 12.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AcGeVector3d across = AcGeVector3d::kZAxis.crossProduct(c.along);
        const AcGePoint3d start(1000.125, -250.5, 0.0);
        OccupiedRects row;
        for (int i = 0; i < 100; ++i)
            row.push_back({start + across * 20000.0 + c.along * (7.0 * i), 3.0, 7.0});
        std::mt19937 random(106);
        std::uniform_real_distribution<double> extent(2.0, 9.0);
        std::uniform_real_distribution<double> elsewhereAcross(-c.elsewhereAcross,
                                                               c.elsewhereAcross);
        std::uniform_real_distribution<double> elsewhereAlong(0.0, 900.0);
        for (int i = 0; i < 400; ++i) {
            const double acrossExtent = extent(random);
            const double alongExtent = extent(random);
            expectSameOffset(row, start, c.along, across, acrossExtent, alongExtent);
            const double offset = findFreeOffsetReadingEveryBox(row, start, c.along, across,
                                                                acrossExtent, alongExtent);
            // Below the row start across, as a description below its
            // figure puts a summary's corner.
            row.push_back({start + c.along * offset - across * 0.5, acrossExtent, alongExtent});
            if (c.elsewhereEvery > 0 && i % c.elsewhereEvery == 0) {
                const AcGePoint3d elsewhere =
                    start + across * elsewhereAcross(random) + c.along * elsewhereAlong(random);
                expectSameOffset(row, elsewhere, c.along, across, 1.0, 1.0);
                row.push_back({elsewhere, extent(random), extent(random)});
            }
        }
        // With the row start's band alone the kept offsets answer; boxes
        // across the band's edge may leave the search to the others.
        if (c.elsewhereEvery == 0)
            EXPECT_TRUE(
                row.freeOffsetOfRepeatedCandidate(start, c.along, across, 5.0, 5.0).has_value());
    }
}

/// Extents across of summaries of definitions that rise over the boxes of
/// a view's bars, with a dip every few summaries.
double risingExtent(int i) {
    return 5.0 + 0.375 * i - (i % 5 == 4 ? 1.0 : 0.0);
}

/// Extents across of summaries of definitions of three shapes in turn, as
/// a schedule of straight bars, L-bars and stirrups asks them: of five,
/// three rise slowly from 60, one from 300 and one from 200, so that each
/// turn from one shape to the next passes hundreds of the view's boxes.
double extentOfShapesInTurn(int i) {
    switch (i % 5) {
    case 3:
        return 300.0 + 0.1 * i;
    case 4:
        return 200.0 + 0.05 * i;
    default:
        return 60.0 + 0.1 * i;
    }
}

TEST(FindFreeOffset, ARepeatedCandidateOfVaryingExtentsAcrossTakesInAndLetsGoOfBoxes) {
    // The summaries of a view's bars lie across the row from the row start
    // first, one step further across each; then the summaries of
    // definitions start from the row start, their extents across rising
    // over those boxes, so that each search takes in boxes that joined
    // long before and lets some go again. Along X the extents meet the
    // boxes' offsets across exactly.
    // A long row keeps its offsets in many blocks, which boxes join and
    // leave in their middle. Extents of shapes in turn, far apart, keep
    // their answer from the kept offsets to the end, where taking in and
    // letting go of the boxes between them at every turn spends the row's
    // allowance within a few summaries.
    const struct {
        const char* name;
        AcGeVector3d along;
        int viewBoxes;
        int summaries;
        double (*acrossExtent)(int i);
        double lastExtent;
    } cases[] = {
        {"along X", AcGeVector3d::kXAxis, 200, 300, risingExtent, 60.0},
        {"down the drawing", {0, -1, 0}, 200, 300, risingExtent, 60.0},
        {"turned by an angle that rounds", AcGeVector3d(std::cos(1.0), std::sin(1.0), 0.0), 200,
         300, risingExtent, 60.0},
        {"along X, a row of many blocks", AcGeVector3d::kXAxis, 1000, 1000, risingExtent, 60.0},
        {"along X, shapes in turn", AcGeVector3d::kXAxis, 1000, 400, extentOfShapesInTurn,
         extentOfShapesInTurn(400)},
        {"turned, shapes in turn", AcGeVector3d(std::cos(1.0), std::sin(1.0), 0.0), 1000, 400,
         extentOfShapesInTurn, extentOfShapesInTurn(403)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AcGeVector3d across = AcGeVector3d::kZAxis.crossProduct(c.along);
        const AcGePoint3d start(1000.125, -250.5, 0.0);
        OccupiedRects row;
        for (int i = 0; i < c.viewBoxes; ++i)
            row.push_back({start + across * (10.0 + 0.5 * i) + c.along * (20.0 * i), 3.0, 7.0});
        for (int i = 0; i < c.summaries; ++i) {
            const double acrossExtent = c.acrossExtent(i);
            const double alongExtent = 6.0 + (i % 3);
            expectSameOffset(row, start, c.along, across, acrossExtent, alongExtent);
            const double offset = findFreeOffsetReadingEveryBox(row, start, c.along, across,
                                                                acrossExtent, alongExtent);
            row.push_back({start + c.along * offset - across * 0.5, acrossExtent, alongExtent});
        }
        EXPECT_TRUE(row.freeOffsetOfRepeatedCandidate(start, c.along, across, c.lastExtent, 6.0)
                        .has_value());
        expectSameOffset(row, start, c.along, across, c.lastExtent, 6.0);
    }
}

TEST(SortedOffsets, KeepsTheOrderAndPlacesOfOneSortedArray) {
    // Values go in and out at random, many of them equal, over enough
    // blocks that blocks split and empty; every place and value is that of
    // one sorted array, an equal going in after its equals and the first
    // equal coming out.
    std::mt19937 random(106);
    std::uniform_int_distribution<int> value(0, 300);
    SortedOffsets offsets;
    std::vector<double> expected;
    const auto valuesFrom = [&](std::size_t first) {
        std::vector<double> values;
        SortedOffsets::Reader reader(offsets, first);
        for (std::size_t place = first; place < offsets.size(); ++place)
            values.push_back(reader.next());
        return values;
    };
    const auto expectSame = [&] {
        ASSERT_EQ(offsets.size(), expected.size());
        EXPECT_EQ(valuesFrom(0), expected);
        for (std::size_t place = 0; place < expected.size(); place += 97)
            EXPECT_EQ(offsets[place], expected[place]);
        if (!expected.empty()) {
            EXPECT_EQ(offsets.front(), expected.front());
            EXPECT_EQ(offsets.back(), expected.back());
        }
    };
    const auto insert = [&](double v) {
        const auto place = std::ranges::upper_bound(expected, v);
        const auto at = static_cast<std::size_t>(place - expected.begin());
        expected.insert(place, v);
        EXPECT_EQ(offsets.insert(v), at);
    };
    const auto erase = [&](double v) {
        const auto place = std::ranges::lower_bound(expected, v);
        const auto at = static_cast<std::size_t>(place - expected.begin());
        expected.erase(place);
        EXPECT_EQ(offsets.erase(v), at);
    };
    for (int i = 0; i < 6000; ++i)
        insert(value(random) * 0.25);
    expectSame();
    EXPECT_EQ(valuesFrom(5000), std::vector<double>(expected.begin() + 5000, expected.end()));
    for (int i = 0; i < 8000; ++i) {
        if (i % 3 == 0 && !expected.empty())
            erase(expected[static_cast<std::size_t>(value(random)) * expected.size() / 301]);
        else if (i % 3 == 1 && !expected.empty())
            erase(expected[expected.size() / 2]);
        else
            insert(value(random) * 0.25);
    }
    expectSame();
    // A block emptied from the front, then the whole of them.
    while (!expected.empty())
        erase(expected.front());
    expectSame();
    offsets.assign({1.0, 2.0, 2.0, 3.0});
    expected = {1.0, 2.0, 2.0, 3.0};
    insert(2.0);
    erase(2.0);
    expectSame();
}

TEST(FindFreeOffset, OffsetsThatCouldSortEitherWayAreLeftToReadingEveryBox) {
    // Boxes of no extent at the candidate: a zero offset of either sign, as
    // the corner's coordinates give it, and one box that is not finite.
    const double kNegativeZero = -0.0;
    const double kInfinity = std::numeric_limits<double>::infinity();
    const AcGePoint3d candidate = AcGePoint3d::kOrigin;
    const struct {
        const char* name;
        OccupiedRects row;
    } cases[] = {
        {"zeros of both signs",
         {{{kNegativeZero, kNegativeZero, kNegativeZero}, 1.0, 0.0},
          {{0.0, 0.0, 0.0}, 1.0, 0.0},
          {{3.0, 0.0, 0.0}, 1.0, 1.0}}},
        {"a box reaching without end", {{{0.0, 0.0, 0.0}, 1.0, kInfinity}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const double alongExtent : {0.0, 1.0, 2.5}) {
            expectSameOffset(c.row, candidate, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 1.0,
                             alongExtent);
            EXPECT_FALSE(c.row
                             .freeOffsetOfRepeatedCandidate(candidate, AcGeVector3d::kXAxis,
                                                            AcGeVector3d::kYAxis, 1.0, alongExtent)
                             .has_value());
        }
    }
}

class SchemeCreationTest : public KorvaneModuleTest {
protected:
    void SetUp() override {
        KorvaneModuleTest::SetUp();
        placement.parameters = &parameters;
        placement.settings = &settings;
        placement.summaryLayer = drawing.db.clayer();
        for (AcDbObjectId& layer : placement.descriptionLayers)
            layer = drawing.db.clayer();
        findTextStyleId(L"STANDARD", &placement.textStyleId);
        // The summaries count the bars placed in the fixture's formwork cut.
        parameters.formworkFilter.append(formworkId);
        AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForWrite);
        formwork->cutIds.append(cutId);
    }
    void TearDown() override {
        acedSetCurrentUCS(AcGeMatrix3d::kIdentity);
        KorvaneModuleTest::TearDown();
    }

    /// A group of one new placement of the definition in the formwork's cut.
    std::unique_ptr<SchemeGroup> groupAt(AcDbObjectId definition, const AcGePoint3d& at) {
        auto group = std::make_unique<SchemeGroup>(7, definition);
        const AcDbObjectId placementId = drawing.addPlacement(definition, cutId);
        group->addIds(placementId, &placementId);
        group->matrix = AcGeMatrix3d::translation(at.asVector());
        return group;
    }

    /// The box of a placed summary with its description, as the placement
    /// measured it.
    void boxOf(AcDbObjectId summaryId, AcGePoint3d* corner, double size[2]) const {
        AcDbObjectPointer<Korvane> summary(summaryId, AcDb::kForRead);
        ASSERT_EQ(summary.openStatus(), Acad::eOk);
        AcGePoint3d outlineCorner;
        summary->getOrientedSize(placement.u, placement.v, size, corner, &outlineCorner,
                                 /*outlineAndLabelsOnly=*/false);
        ASSERT_NE(summary->description, nullptr);
        double descriptionSize[2] = {0.0, 0.0};
        summary->description->getTextSize(&descriptionSize[0], &descriptionSize[1]);
        summary->extendBoundsByDescription(placement.u, placement.v, descriptionSize, corner, size);
    }

    SummaryParameters parameters;
    VxDataItemingBar settings;
    SummaryPlacement placement;
};

TEST_F(SchemeCreationTest, RowDirectionsFollowTheUcsUnlessItFlattensThemAway) {
    const struct {
        const char* name;
        double angle;
        AcGeVector3d ucsX, ucsY, u, v;
    } cases[] = {
        {"270 degrees, world",
         4.712388980384685,
         AcGeVector3d::kXAxis,
         AcGeVector3d::kYAxis,
         {0, -1, 0},
         {1, 0, 0}},
        {"turned UCS", 0.0, AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis, {0, 1, 0}, {-1, 0, 0}},
        {"UCS X upright", 0.0, AcGeVector3d::kZAxis, AcGeVector3d::kYAxis, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AcGeMatrix3d ucs;
        const AcGeVector3d z = c.ucsX.crossProduct(c.ucsY);
        for (int row = 0; row < 3; ++row) {
            ucs(row, 0) = c.ucsX[row];
            ucs(row, 1) = c.ucsY[row];
            ucs(row, 2) = z[row];
        }
        ASSERT_EQ(acedSetCurrentUCS(ucs), Acad::eOk);
        AcGeVector3d u;
        AcGeVector3d v;
        summaryRowDirections(c.angle, &u, &v);
        expectNear(u, c.u);
        expectNear(v, c.v);
    }
}

TEST_F(SchemeCreationTest, TheSummaryClassFollowsTheDefinitionsExactClass) {
    DerivedRing::rxInit();
    const AcGeMatrix3d matrix = AcGeMatrix3d::translation({10, 5, 0}) *
                                AcGeMatrix3d::rotation(/*angle=*/0.5, AcGeVector3d::kZAxis) *
                                AcGeMatrix3d::scaling(2.0);
    const struct {
        const char* name;
        std::function<std::unique_ptr<OmRcBarDefinition>()> make;
        SummaryClass byKind, byExactClass;
        AcRxClass* summaryClass;
        bool scaleOnly;
    } cases[] = {
        {"plain",
         [] {
             return makeBar({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, L"40");
         },
         SummaryClass::Plain, SummaryClass::Plain, Korvane::desc(), false},
        {"ring", [] { return makeRing(/*ringDiameter=*/1.0, /*sweep=*/6.0, 12.0, L"41"); },
         SummaryClass::Ring, SummaryClass::Ring, KorvaneRing::desc(), true},
        {"spring",
         [] {
             return makeSpring(/*ringDiameter=*/1.0, {{0.1, 0.5}}, L"42");
         },
         SummaryClass::Spring, SummaryClass::Spring, KorvaneSpring::desc(), true},
        {"derived from the ring",
         [] { return makeRing<DerivedRing>(/*ringDiameter=*/1.0, /*sweep=*/6.0, 12.0, L"43"); },
         SummaryClass::Ring, SummaryClass::Plain, Korvane::desc(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId id = drawing.fileDefinition(c.make());
        AcDbObjectPointer<OmRcBarDefinition> definition(id, AcDb::kForRead);
        ASSERT_EQ(definition.openStatus(), Acad::eOk);
        EXPECT_EQ(summaryClassFor(definition.object(), SummaryClassMatch::Kind), c.byKind);
        EXPECT_EQ(summaryClassFor(definition.object(), SummaryClassMatch::Exact), c.byExactClass);

        SchemeGroup group(/*number=*/1, id);
        const std::unique_ptr<Korvane> summary(
            createSummaryFor(definition.object(), &parameters, &group, matrix,
                             placement.textStyleId, {}, /*viewKind=*/0));
        ASSERT_NE(summary, nullptr);
        EXPECT_EQ(summary->isA(), c.summaryClass);
        EXPECT_EQ(summary->colorIndex(), 256);
        if (c.scaleOnly)
            EXPECT_EQ(summary->placement, AcGeMatrix3d::scaling(2.0));
        else
            EXPECT_NE(summary->placement, AcGeMatrix3d::scaling(2.0));
    }
    AcDbLine line;
    EXPECT_EQ(summaryClassFor(&line, SummaryClassMatch::Kind), SummaryClass::None);
}

TEST_F(SchemeCreationTest, CutViewSummariesSlideAlongTheRowOnlyWhenTheyMeet) {
    const AcDbObjectId definition = fileBar(L"7");
    const struct {
        const char* name;
        AcGePoint3d second;
        bool behindFirst;
    } cases[] = {
        {"one height", {80, 0, 0}, true},
        {"clearly apart across the row", {50, 1000, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        placement.firstRow.clear();
        const auto first = groupAt(definition, {50, 0, 0});
        const auto second = groupAt(definition, c.second);
        ASSERT_EQ(placeCutViewSummary(first.get(), &placement, 0), 0);
        ASSERT_EQ(placeCutViewSummary(second.get(), &placement, 0), 0);
        ASSERT_EQ(placement.firstRow.size(), 2u);
        const OccupiedRect& a = placement.firstRow[0];
        const OccupiedRect& b = placement.firstRow[1];
        EXPECT_NEAR(a.origin.x, 0.0, kTolerance);
        EXPECT_NEAR(b.origin.x, c.behindFirst ? a.origin.x + a.along : 0.0, kTolerance);
        // Across the row each stays beside its bar.
        EXPECT_NEAR(b.origin.y - a.origin.y, c.second.y, kTolerance);
        for (const auto* group : {first.get(), second.get()}) {
            AcGePoint3d corner;
            double size[2] = {0.0, 0.0};
            boxOf(group->summaryId, &corner, size);
            const OccupiedRect& rect = group == first.get() ? a : b;
            EXPECT_NEAR(corner.x, rect.origin.x, 1e-6);
            EXPECT_NEAR(corner.y, rect.origin.y, 1e-6);
        }
    }
}

TEST_F(SchemeCreationTest, ADefinitionSummarysBoxBeginsExactlyAtItsFoundOffset) {
    const AcDbObjectId definition = fileBar(L"7");
    placement.firstRowStart = AcGePoint3d(10, 20, 0);
    // In the way across the whole row, from 3 before the row start to 7
    // after it.
    addOccupiedRect(&placement.firstRow, {7, -1000, 0}, /*acrossExtent=*/2000, /*alongExtent=*/10);
    const auto group = groupAt(definition, {300, 400, 0});
    ASSERT_EQ(placeDefinitionSummary(group.get(), &placement, 2), 0);
    ASSERT_EQ(placement.firstRow.size(), 2u);
    EXPECT_NEAR(placement.firstRow[1].origin.x, 17.0, kTolerance);

    AcGePoint3d corner;
    double size[2] = {0.0, 0.0};
    boxOf(group->summaryId, &corner, size);
    EXPECT_NEAR(corner.x, 17.0, 1e-6);
    AcDbObjectPointer<OmRcBarDefinition> opened(definition, AcDb::kForRead);
    EXPECT_TRUE(opened->getSummaryIds()->contains(group->summaryId));
}

TEST_F(SchemeCreationTest, TheSecondRowTakesSteepBarsOutsideThePlaneOnly) {
    const AcDbObjectId definition = fileBar(L"7");
    placement.useSecondRow = true;
    placement.crossRowLimit = 1.6;
    for (const Adesk::Int32 viewKind : {0, 2}) {
        SCOPED_TRACE(viewKind);
        placement.firstRow.clear();
        placement.secondRow.clear();
        const auto group = groupAt(definition, {50, 0, 0});
        ASSERT_EQ(placeCutViewSummary(group.get(), &placement, viewKind), 0);
        EXPECT_EQ(placement.secondRow.size(), viewKind == 0 ? 0u : 1u);
    }
}

TEST_F(SchemeCreationTest, WithoutTheLayerManagerOrOneOfItsLayersNothingIsMade) {
    const AcDbObjectId definition = fileBar(L"7");
    for (const bool withManager : {false, true}) {
        SCOPED_TRACE(withManager);
        if (withManager) {
            useModules({L"OmRcLayerManager.arx"});
            // No layer for an empty keyword.
            parameters.descriptionLayer4Keyword[0] = u'\0';
        }
        SchemeGroupArray inPlane;
        inPlane.append(groupAt(definition, {50, 0, 0}));
        SchemeGroupArray none;
        SummaryDialogLists lists;
        EXPECT_EQ(createSummaries(&inPlane, &none, &none, &none, &lists, &parameters, &settings),
                  kStatusNoSummaryLayers);
        EXPECT_TRUE(inPlane.at(0)->summaryId.isNull());
    }
    AcDbObjectPointer<OmRcBarDefinition> opened(definition, AcDb::kForRead);
    EXPECT_TRUE(opened->getSummaryIds()->isEmpty());
}

TEST_F(SchemeCreationTest, DefinitionSummariesAreBuiltAtTheRowStartOnceACutViewSummaryWasPlaced) {
    useModules({L"OmRcLayerManager.arx"});
    const AcDbObjectId definition = fileBar(L"7");
    for (const bool withCutView : {false, true}) {
        SCOPED_TRACE(withCutView);
        SchemeGroupArray inPlane;
        if (withCutView)
            inPlane.append(groupAt(definition, {50, 0, 0}));
        SchemeGroupArray definitions;
        definitions.append(groupAt(definition, {300, 400, 0}));
        SchemeGroupArray none;
        SummaryDialogLists lists;
        lists.scope = 0;
        lists.firstRowStart[0] = 10;
        lists.firstRowStart[1] = 20;
        ASSERT_EQ(
            createSummaries(&inPlane, &none, &none, &definitions, &lists, &parameters, &settings),
            0);
        const AcGePoint3d built = definitions.at(0)->matrix * AcGePoint3d::kOrigin;
        EXPECT_EQ(built, withCutView ? AcGePoint3d(10, 20, 0) : AcGePoint3d(300, 400, 0));
        EXPECT_TRUE(definitions.at(0)->summaryId.isValid());
    }
}

TEST_F(SchemeCreationTest, FailedCutViewShapesAreNamedInTheMessageAndOthersOnTheCommandLine) {
    useModules({L"OmRcLayerManager.arx"});
    // Two vertices at one point: the summary finds no direction for the
    // segment between them.
    const auto degenerate = [](OmRcBarDefinition& definition) {
        definition.vertices = makeChain({{0, 0, 0}, {100, 0, 0}, {100, 0, 0}, {100, 100, 0}}, {});
    };
    SchemeGroupArray inPlane;
    inPlane.append(groupAt(fileBar(L"8", degenerate), {50, 0, 0}));
    SchemeGroupArray definitions;
    definitions.append(groupAt(fileBar(L"9", degenerate), {50, 0, 0}));
    SchemeGroupArray none;
    SummaryDialogLists lists;
    lists.scope = 0;
    InProcessBaseModule::messages.clear();
    EXPECT_EQ(createSummaries(&inPlane, &none, &none, &definitions, &lists, &parameters, &settings),
              0);
    // The message says why and what to do, not the names alone; the bar of
    // the element's list, which the message does not name, is said on the
    // command line with the same reason.
    EXPECT_EQ(messages(),
              (std::vector<std::pair<std::wstring, unsigned>>{
                  {L"No summary could be drawn for the bar items: 8 \nA leg of each has no length "
                   L"(two of its points lie at one place), which a figure cannot draw: file each "
                   L"bar again with its points apart.",
                   64}}));
    EXPECT_THAT(hostTranscript().text(),
                ::testing::HasSubstr(L"No summary of the bar item 9: a leg of its shape has no "
                                     L"length (two of its points lie at one place)"));
    EXPECT_THAT(hostTranscript().text(), ::testing::Not(::testing::HasSubstr(L"bar item 8:")));
    EXPECT_TRUE(inPlane.at(0)->summaryId.isNull());
    EXPECT_TRUE(definitions.at(0)->summaryId.isNull());

    EXPECT_EQ(placeDefinitionSummary(definitions.at(0), &placement, 2), kStatusShapeFailed);
    EXPECT_TRUE(placement.leftovers.isEmpty());
    EXPECT_EQ(placeCutViewSummary(inPlane.at(0), &placement, 0), kStatusShapeFailed);
    EXPECT_EQ(placement.leftovers.length(), 1);
}

TEST_F(SchemeCreationTest, MainSummaryAndNamesOfDefinitions) {
    const AcDbObjectId seven = fileBar(L"7");
    const AcDbObjectId twelve = fileBar(L"12");
    std::wstring names;
    AcDbObjectIdArray ids;
    for (const AcDbObjectId id : {seven, formworkId, twelve})
        ids.append(id);
    ASSERT_TRUE(listDefinitionNames(ids, &names));
    EXPECT_EQ(names, L"7 12 ");

    EXPECT_FALSE(hasSummary(seven));
    const struct {
        const char* name;
        Adesk::UInt32 kind;
        bool secondary;
        bool main;
    } cases[] = {
        {"made from a definition", 2, false, false},
        {"secondary", 1, true, false},
        {"main", 1, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId definition = fileBar(std::to_wstring(20 + (&c - cases)).c_str());
        const AcDbObjectId summaryId = addRecordingSummary(definition);
        {
            AcDbObjectPointer<Korvane> summary(summaryId, AcDb::kForWrite);
            summary->summaryKind = c.kind;
            summary->secondary = c.secondary;
        }
        EXPECT_EQ(hasSummary(definition), c.main);
    }
}

TEST_F(SchemeCreationTest, TheBarsDirectionComesFromItsShapeOrTheMatrix) {
    const AcGeMatrix3d quarterTurn =
        AcGeMatrix3d::rotation(/*angle=*/1.570796326794895, AcGeVector3d::kZAxis);
    const AcGeMatrix3d upright =
        AcGeMatrix3d::rotation(/*angle=*/-1.570796326794895, AcGeVector3d::kYAxis);
    const AcDbObjectId diagonal = drawing.fileDefinition(makeBar({{0, 0, 0}, {1, 1, 0}}, L"3"));
    const struct {
        const char* name;
        AcGeMatrix3d matrix;
        Adesk::Int32 viewKind;
        AcGeVector3d direction;
    } cases[] = {
        {"shape, in plane", quarterTurn, 0, AcGeVector3d(-1, 1, 0).normal()},
        {"matrix X, edge-on", quarterTurn, 1, {0, 1, 0}},
        {"matrix Y when X stands upright", upright, 1, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbObjectPointer<OmRcBarDefinition> definition(diagonal, AcDb::kForRead);
        AcGeVector3d direction;
        orientationOfDefinition(definition.object(), c.matrix, c.viewKind, &direction);
        expectNear(direction, c.direction);
    }
}

} // namespace
