// Segment queries, the minimum-segment and bend-tangent checks, and the small
// list operations.
#include "bar/definition/OmRcBarDefinition.h"

#include "bar/definition/OmRcBarDefinitionFunctions.h"
#include "core/ProductSettings.h"
#include "core/VxDataBar.h"
#include "tests/support/BarShapeBuilders.h"
#include "tests/support/ProductModulesFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using omrc::test::expectNear;
using omrc::test::makeDefinition;

constexpr double kPi = std::numbers::pi;

/// Vertices 0 to 4, where vertex 1 opens an arc to vertex 3.
std::unique_ptr<OmRcBarDefinition> chainWithArc() {
    // Segment 0 runs from vertex 0 to 1, segment 1 is the arc over vertices 1, 2 and 3, and
    // segment 2 runs from vertex 3 to 4. From the arc onwards, segment and vertex indices no
    // longer match.
    auto definition = makeDefinition({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 0, 0}, {4, 0, 0}}, {1});
    definition->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/true);
    return definition;
}

TEST(OmRcBarDefinitionSegments, AnArcCountsAsOneSegment) {
    struct Case {
        const char* name;
        std::unique_ptr<OmRcBarDefinition> definition;
        int count;
    };
    // An arc needs two more vertices after its start. A mark on vertex 1 of three has only one, so
    // it is passed over and both pieces count as straight. Chains with fewer than two vertices
    // give 0, never a negative count.
    Case cases[] = {
        {"ArcInTheMiddle", chainWithArc(), 3},
        {"StraightChain", makeDefinition({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), 2},
        {"SingleArc", makeDefinition({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {0}), 1},
        {"ArcMarkWithoutRoomForAnArc", makeDefinition({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {1}), 2},
        {"OneVertex", makeDefinition({{0, 0, 0}}), 0},
        {"Empty", makeDefinition({}), 0},
    };
    for (Case& c : cases)
        EXPECT_EQ(c.definition->getSegmentCount(), c.count) << c.name;
}

TEST(OmRcBarDefinitionSegments, SegmentPointsAreItsDrawnPoints) {
    auto definition = chainWithArc();
    // The drawn point is moved off the designed (2, 1, 0), so reading 1.5 back shows which of the
    // two is returned.
    definition->vertices->at(2)->drawnPoint = {2, 1.5, 0};
    AcGePoint3dArray points;
    // A leftover point: the length of 3 after the call holds only if the array is emptied before
    // it is filled.
    points.append({9, 9, 9});

    ASSERT_EQ(definition->getSegmentPoints(1, points), Acad::eOk);
    ASSERT_EQ(points.length(), 3);
    expectNear(points[0], {1, 0, 0});
    expectNear(points[1], {2, 1.5, 0});
    expectNear(points[2], {3, 0, 0});

    // Segment 2 has to start at vertex 3, past the middle of the arc, and not at vertex 2.
    ASSERT_EQ(definition->getSegmentPoints(2, points), Acad::eOk);
    ASSERT_EQ(points.length(), 2);
    expectNear(points[0], {3, 0, 0});

    // One past the last segment and one below the first. A refusal also empties the array, so
    // points of the previous call can't be taken for an answer.
    for (int segment : {3, -1}) {
        EXPECT_EQ(definition->getSegmentPoints(segment, points), Acad::eProductRefused) << segment;
        EXPECT_TRUE(points.isEmpty());
    }
}

TEST(OmRcBarDefinitionSegments, PointsOfAVariableBarComeFromOneVariant) {
    auto definition = makeDefinition({{0, 0, 0}, {1, 0, 0}});
    AcGePoint3dArray points;
    EXPECT_TRUE(definition->getPoints(points, 7, false)) << "the variant is ignored";
    ASSERT_EQ(points.length(), 2);

    // From here on the bar has exactly one variant, so 0 is the only index that gives points.
    omrc::test::addVariantsMoving(*definition, /*vertex=*/1, {{0.5, 0, 0}});

    // The array still holds two points from the call above, and the failing call has to clear
    // them.
    EXPECT_FALSE(definition->getPoints(points, -1, false));
    EXPECT_TRUE(points.isEmpty());
    EXPECT_FALSE(definition->getPoints(points, 1, false)) << "no such variant";

    // The variant's offset is added to the chain point: 1 + 0.5 = 1.5.
    ASSERT_TRUE(definition->getPoints(points, 0, true));
    ASSERT_EQ(points.length(), 2);
    expectNear(points[1], {1.5, 0, 0});
}

using OmRcBarDefinitionSegmentChecks = omrc::test::ProductModulesTest;

TEST_F(OmRcBarDefinitionSegmentChecks, SegmentsBetweenBendsMustHoldBothTangents) {
    struct Case {
        const char* name;
        std::unique_ptr<OmRcBarDefinition> definition;
        double bendRadius;
        int checkFlags;
        Acad::ErrorStatus status;
        int vertex;
        int segment;
    };
    // Two right-angle bends share the base of length 100. Each takes a tangent of radius ×
    // tan(45°), which equals the radius.
    auto uShape = [] {
        return makeDefinition({{0, 200, 0}, {0, 0, 0}, {100, 0, 0}, {100, 200, 0}});
    };
    // With radius 60 the base needs 60 + 60 = 120 and is too short; with 40 it needs 80 and fits.
    // Flags 7 and 5 differ only in bit 2, which switches this check on. A bend between collinear
    // segments has a tangent of 0, and an end segment must hold the tangent of its one bend only,
    // here 60 against 50. Segments that touch an arc are passed over, even the one of length 5.
    Case cases[] = {
        {"ShorterThanTwoRightAngleTangents", uShape(), 60, 7, Acad::eSegmentShorterThanBends, 2, 1},
        {"CheckOff", uShape(), 60, 5, Acad::eOk, -1, -1},
        {"LongEnough", uShape(), 40, 7, Acad::eOk, -1, -1},
        {"CollinearSegmentsHaveNoTangent",
         makeDefinition({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}}), 60, 7, Acad::eOk, -1, -1},
        {"LastSegmentShorterThanItsOneBend", makeDefinition({{0, 200, 0}, {0, 0, 0}, {50, 0, 0}}),
         60, 7, Acad::eSegmentShorterThanBends, 2, 1},
        {"ArcNeighboursAreNotTested",
         makeDefinition({{0, 0, 0}, {10, 0, 0}, {20, 10, 0}, {30, 0, 0}, {30, -5, 0}}, {1}), 60, 7,
         Acad::eOk, -1, -1},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (OmRcBarVertex* vertex : *c.definition->vertices)
            vertex->bendRadius = c.bendRadius;
        c.definition->checkFlags = c.checkFlags;
        // Both start at -1, the value expected when no segment is at fault.
        int vertex = -1;
        int segment = -1;
        EXPECT_EQ(checkSegmentLengths(*c.definition, false, &vertex, &segment), c.status);
        EXPECT_EQ(vertex, c.vertex);
        EXPECT_EQ(segment, c.segment);
    }
}

TEST_F(OmRcBarDefinitionSegmentChecks, SegmentsBelowTheMinimumAreReported) {
    VxDataBar* settings = currentDataBar();
    ASSERT_NE(settings, nullptr);
    // The limit is changed in the current settings object itself, so the old value is kept and put
    // back at the end. The EXPECT checks in between don't leave the test early, so that last line
    // is reached.
    const double previous = settings->values[VxDataBar::kMinSegmentLength];
    settings->values[VxDataBar::kMinSegmentLength] = 0.1;

    auto definition = makeDefinition({{0, 0, 0}, {1, 0, 0}, {1, 0.05, 0}, {2, 0.05, 0}});
    int vertex = -1;
    int segment = -1;
    // Segment 1 is 0.05 long against a limit of 0.1. The vertex given here is the start of the
    // segment, whereas the bend check above gives its far end, vertex 2 for segment 1.
    EXPECT_EQ(checkSegmentLengths(*definition, false, &vertex, &segment), Acad::eBelowMinSegment);
    EXPECT_EQ(vertex, 1);
    EXPECT_EQ(segment, 1);
    // Without bit 2 the minimum length isn't tested either. The call also shows that both output
    // pointers may be null.
    definition->checkFlags = 5;
    EXPECT_EQ(checkSegmentLengths(*definition, false, nullptr, nullptr), Acad::eOk);

    settings->values[VxDataBar::kMinSegmentLength] = previous;
}

TEST(OmRcBarDefinitionSegments, ClosestPointOfTheFirstSegmentInPlan) {
    struct Case {
        const char* name;
        std::unique_ptr<OmRcBarDefinition> definition;
        AcGePoint3d point;
        Acad::ErrorStatus status;
        AcGePoint3d closest;
    };
    // Heights are dropped: the segment lies at z = 5 and the point at z = 9, yet the answer is (1,
    // 0, 0). On the arc of radius 1 about the origin, (0, 3) is drawn in to (0, 1). The last chain
    // rises straight up, so it has no length in plan and no direction to give.
    Case cases[] = {
        {"StraightFirstSegment",
         makeDefinition({{0, 0, 5}, {4, 0, 5}, {4, 3, 5}}),
         {1, 2, 9},
         Acad::eOk,
         {1, 0, 0}},
        {"ArcFirstSegment",
         makeDefinition({{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}}, {0}),
         {0, 3, 0},
         Acad::eOk,
         {0, 1, 0}},
        {"OneVertex", makeDefinition({{0, 0, 0}}), {0, 0, 0}, Acad::eIndexOutOfRange, {7, 7, 7}},
        {"FirstSegmentWithoutLength",
         makeDefinition({{2, 2, 0}, {2, 2, 1}}),
         {0, 0, 0},
         Acad::eInvalidInput,
         {7, 7, 7}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.definition->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/true);
        // A marker value: the failing cases expect it back, so a refused call must leave the point
        // alone.
        AcGePoint3d closest(7, 7, 7);
        AcGeVector3d direction;
        EXPECT_EQ(closestPointOnFirstSegment(*c.definition, c.point, &closest, &direction),
                  c.status);
        expectNear(closest, c.closest);
        if (c.status == Acad::eOk) {
            EXPECT_NEAR(direction.length(), 1.0, 1e-12);
            EXPECT_EQ(direction.z, 0.0);
        }
    }
}

TEST(OmRcBarDefinitionSegments, SpanAndFirstAngleAreTakenInTheGivenAxes) {
    // The heights 7 and -3 must not count: the span is √(1² + 2²) = √5 in plan alone.
    auto definition = makeDefinition({{0, 0, 0}, {0, 2, 7}, {1, 0, -3}});
    const AcGeVector3d x(0, 1, 0);
    const AcGeVector3d y(-1, 0, 0);
    const AcGeVector3d z(0, 0, 1);
    // Turned a quarter turn, (0, 2) lies on −X and (1, 0) on +Y.
    EXPECT_NEAR(maxVertexSpan(*definition, x, y, z), std::sqrt(5.0), 1e-12);
    // The second vertex turns into 0·x + 2·y = (-2, 0), at an angle of pi. With the plain axes
    // below it stays at (0, 2), at pi / 2.
    EXPECT_NEAR(firstSegmentAngle(*definition, x, y, z), kPi, 1e-12);
    EXPECT_NEAR(firstSegmentAngle(*definition, {1, 0, 0}, {0, 1, 0}, z), kPi / 2.0, 1e-12);

    // An empty chain gives -1, so it can be told from a single vertex, whose span is a true 0. The
    // angle makes no such difference and is 0 for an empty chain.
    EXPECT_EQ(maxVertexSpan(*makeDefinition({}), x, y, z), -1.0);
    EXPECT_EQ(maxVertexSpan(*makeDefinition({{3, 3, 3}}), x, y, z), 0.0);
    EXPECT_EQ(firstSegmentAngle(*makeDefinition({}), x, y, z), 0.0);
}

TEST(OmRcBarDefinitionSegments, SummaryListIsReplacedOrEmptied) {
    OmRcBarDefinition definition;
    // The list is dropped first, to show that clearing accepts a missing one and that setting
    // makes it anew.
    definition.summaryIds.reset();
    clearSummaryIds(definition);
    EXPECT_EQ(definition.summaryIds, nullptr) << "clearing makes no list";

    // Two equal null ids: both are expected in the list, so it is filled without sorting out nulls
    // or duplicates.
    AcDbObjectIdArray ids;
    ids.append(AcDbObjectId());
    ids.append(AcDbObjectId());
    setSummaryIds(definition, ids);
    ASSERT_NE(definition.summaryIds, nullptr);
    EXPECT_EQ(definition.summaryIds->length(), 2);

    clearSummaryIds(definition);
    ASSERT_NE(definition.summaryIds, nullptr);
    EXPECT_TRUE(definition.summaryIds->isEmpty());
}

TEST(OmRcBarDefinitionSegments, SubstringIsFoundWhereTheLibraryFindsIt) {
    const wchar_t* text = L"TT2;300,200";
    // The result points into the searched text itself, here at index 4, just after the semicolon.
    EXPECT_EQ(findSubstring(text, L"300"), text + 4);
    EXPECT_EQ(findSubstring(text, L""), text);
    EXPECT_EQ(findSubstring(text, L"400"), nullptr);
    // The library's own search must not be given null, so the function has to answer null text or
    // a null pattern itself.
    EXPECT_EQ(findSubstring(nullptr, L"3"), nullptr);
    EXPECT_EQ(findSubstring(text, nullptr), nullptr);
}

} // namespace
