// Farthest pairs, their end segments, and the chain joined from two pairs.
#include "core/PointPairs.h"

#include "tests/support/GeExpect.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

using getest::near;

AcArray<int> labelsOf(std::initializer_list<int> labels) {
    AcArray<int> array;
    for (int label : labels)
        array.append(label);
    return array;
}

/// Points on the X axis, for chains whose order is the point of the test.
AcGePoint3dArray onXAxis(std::initializer_list<double> xs) {
    AcGePoint3dArray array;
    for (double x : xs)
        array.append(AcGePoint3d(x, 0, 0));
    return array;
}

// The search returns both indices and both points. The triangle has sides 3, 4 and 5, so the pair
// is 1 and 2. The square's diagonals 0-2 and 1-3 are equally long, and the one found first stays.
// A single point, or points that all coincide, give the pair 0, 0 and still count as success.
TEST(PointPairs, FarthestPairKeepsTheFirstOfEqualPairsAndPairsAPointWithItself) {
    struct PairCase {
        const char* name;
        AcGePoint3dArray points;
        int first;
        int second;
    };
    const PairCase cases[] = {
        {"Triangle", getest::pointArray({{0, 0, 0}, {3, 0, 0}, {0, 4, 0}}), 1, 2},
        {"OnePoint", getest::pointArray({{2, 2, 2}}), 0, 0},
        {"SquareDiagonalsTie", getest::pointArray({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}), 0,
         2},
        {"RepeatedPoints", getest::pointArray({{5, 5, 0}, {5, 5, 0}, {5, 5, 0}}), 0, 0},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from -1, which is no valid index, shows that the call really wrote both
        // indices.
        int first = -1;
        int second = -1;
        AcGePoint3d p1;
        AcGePoint3d p2;
        ASSERT_TRUE(farthestPair(c.points, &first, &p1, &second, &p2));
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
        EXPECT_TRUE(near(p1, c.points[c.first]));
        EXPECT_TRUE(near(p2, c.points[c.second]));
    }
    int first = -1;
    int second = -1;
    AcGePoint3d p1;
    AcGePoint3d p2;
    // An empty list is the refused input, and the index passed in keeps its value.
    EXPECT_FALSE(farthestPair(AcGePoint3dArray(), &first, &p1, &second, &p2));
    EXPECT_EQ(first, -1);
}

// The farthest pair is (0,0,0) and (10,0,0), 10 apart; (9,-1,0) is about 9.06 from the origin. The
// first end touches segment 0 alone. The second is visited at points 1 and 3, so segments 0 to 3
// compete with the values 4, 3, 1 and 2, and segment 2 wins with 1.
TEST(PointPairs, EndSegmentsTakeTheSmallestValueOverEveryVisitOfAnEnd) {
    // The chain visits (10,0,0) twice, so segments 0 to 3 all touch that end.
    const AcGePoint3dArray chain =
        getest::pointArray({{0, 0, 0}, {10, 0, 0}, {5, 1, 0}, {10, 0, 0}, {9, -1, 0}});
    const std::vector<double> values = {4.0, 3.0, 1.0, 2.0};
    int segment1 = -1;
    int segment2 = -1;
    AcGePoint3d end1;
    AcGePoint3d end2;
    ASSERT_TRUE(farthestPairEndSegments(chain, values, &segment1, &end1, &segment2, &end2));
    EXPECT_EQ(segment1, 0);
    EXPECT_TRUE(near(end1, AcGePoint3d(0, 0, 0)));
    EXPECT_EQ(segment2, 2);
    EXPECT_TRUE(near(end2, AcGePoint3d(10, 0, 0)));
}

// An open chain of n points has n - 1 segments and needs exactly that many values: three points
// take two, and two points take one. A single point matches its empty value list in count but is
// refused because it has no segment to report.
TEST(PointPairs, EndSegmentsNeedOneValuePerSegmentAndASegmentAtEachEnd) {
    struct Refused {
        const char* name;
        AcGePoint3dArray points;
        std::vector<double> values;
    };
    const Refused cases[] = {
        {"TooFewValues", onXAxis({0, 1, 2}), {1.0}},
        {"TooManyValues", onXAxis({0, 1}), {1.0, 2.0}},
        {"NoPoints", AcGePoint3dArray(), {}},
        {"OnePointHasNoSegment", onXAxis({4}), {}},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        // Both indices must still be -1 after a refusal, so a caller's earlier values survive it.
        int segment1 = -1;
        int segment2 = -1;
        AcGePoint3d end1;
        AcGePoint3d end2;
        EXPECT_FALSE(
            farthestPairEndSegments(c.points, c.values, &segment1, &end1, &segment2, &end2));
        EXPECT_EQ(segment1, -1);
        EXPECT_EQ(segment2, -1);
    }
}

// The test compares the distances from the point to p1 and p2, added together, with the segment's
// length of 10. At (5, 0.0001, 0) the sum exceeds 10 by about 2e-9, which counts as on the
// segment. At (12, 0, 0) it is 12 + 2 = 14, and at (5, 3, 0) about 11.66, so both are outside. In
// the last case the ends are equally near and p2 is taken as the nearer.
TEST(PointPairs, OutsideASegmentMeansMoreThan1e5InTheSumOfDistances) {
    struct OutsideCase {
        const char* name;
        AcGePoint3d point;
        bool outside;
        AcGePoint3d nearer;
    };
    const AcGePoint3d p1(0, 0, 0);
    const AcGePoint3d p2(10, 0, 0);
    const OutsideCase cases[] = {
        {"JustOffTheMiddle", {5, 0.0001, 0}, false, {}},
        {"OnTheSegment", {3, 0, 0}, false, {}},
        {"BeyondTheEnd", {12, 0, 0}, true, p2},
        {"BeforeTheStart", {-3, 0, 0}, true, p1},
        {"AboveTheMiddleTakesTheEnd", {5, 3, 0}, true, p2},
    };
    for (const OutsideCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A point far from both ends marks the outputs, which must keep it when the answer is
        // false.
        const AcGePoint3d untouched(-7, -7, -7);
        AcGePoint3d nearer = untouched;
        AcGePoint3d farther = untouched;
        EXPECT_EQ(isOutsideSegment(p1, p2, c.point, &nearer, &farther), c.outside);
        EXPECT_TRUE(near(nearer, c.outside ? c.nearer : untouched));
        EXPECT_TRUE(near(farther, c.outside ? (c.nearer == p1 ? p2 : p1) : untouched));
    }
}

// One input pair of lists with the chain and labels expected from it. The labels tell apart points
// that share a position, such as the end of A at 10 and a point of B at 10.
struct JoinCase {
    const char* name;
    AcGePoint3dArray a;
    AcGePoint3dArray b;
    AcGePoint3dArray chain;
    std::vector<int> labels;
};

/// Every point of A is labelled 1, 2, … and every point of B 11, 12, …, so
/// the chain's labels say where each of its points came from.
AcArray<int> numbered(int count, int first) {
    AcArray<int> labels;
    for (int i = 0; i < count; ++i)
        labels.append(first + i);
    return labels;
}

// With A at 0 and 10, the point -5 goes before 0 and 15 goes after 10. A point of B between the
// ends is left out. When 12 comes first, the chain is turned to start there: 12, 10, 0. A
// following 15 then takes the place of 12, while a following -4 goes after 0. In the last case 10
// already is an end, so 14 replaces it and label 2 disappears.
TEST(PointPairs, JoinedChainGrowsAtTheEndNearerToEachPointOfB) {
    const JoinCase cases[] = {
        {"OnlyB", AcGePoint3dArray(), onXAxis({0, 3}), onXAxis({0, 3}), {11, 12}},
        {"OnlyASinglePoint", onXAxis({4}), AcGePoint3dArray(), onXAxis({4}), {1}},
        {"BOnBothSides",
         onXAxis({0, 10}),
         onXAxis({-5, 15}),
         onXAxis({-5, 0, 10, 15}),
         {11, 1, 2, 12}},
        {"BInside", onXAxis({0, 10}), onXAxis({2, 8}), onXAxis({0, 10}), {1, 2}},
        {"BBeyondTheSecondEnd",
         onXAxis({0, 10}),
         onXAxis({12, 15}),
         onXAxis({15, 10, 0}),
         {12, 2, 1}},
        {"BFirstBeyondTheSecondEndThenBeforeTheFirst",
         onXAxis({0, 10}),
         onXAxis({12, -4}),
         onXAxis({12, 10, 0, -4}),
         {11, 2, 1, 12}},
        {"BFirstOutsideSecondInside",
         onXAxis({0, 10}),
         onXAxis({-3, 5}),
         onXAxis({-3, 0, 10}),
         {11, 1, 2}},
        {"BFirstOnAnEndSecondFurther",
         onXAxis({0, 10}),
         onXAxis({10, 14}),
         onXAxis({0, 14}),
         {1, 12}},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both outputs start with a stale 99, which must be gone afterwards: a successful join
        // replaces the lists and does not append to them.
        AcGePoint3dArray chain = onXAxis({99});
        AcArray<int> labels = labelsOf({99});
        ASSERT_TRUE(joinFarthestPairs(c.a, numbered(c.a.length(), 1), c.b,
                                      numbered(c.b.length(), 11), &chain, &labels));
        // The lengths must agree before the loop, which indexes both lists by the same i.
        ASSERT_EQ(chain.length(), c.chain.length());
        for (int i = 0; i < chain.length(); ++i)
            EXPECT_TRUE(near(chain[i], c.chain[i])) << "point " << i;
        EXPECT_EQ(std::vector<int>(labels.begin(), labels.end()), c.labels);
    }
}

// One empty list is accepted, as the cases OnlyB and OnlyASinglePoint show, but two are not. Each
// point needs a label, so two points with one label are refused, whichever list is short.
TEST(PointPairs, JoiningRefusesEmptyListsAndShortLabelListsWithoutTouchingTheOutputs) {
    struct Refused {
        const char* name;
        AcGePoint3dArray a;
        AcArray<int> labelsA;
        AcGePoint3dArray b;
        AcArray<int> labelsB;
    };
    const Refused cases[] = {
        {"BothEmpty", AcGePoint3dArray(), AcArray<int>(), AcGePoint3dArray(), AcArray<int>()},
        {"ShortLabelsOfA", onXAxis({0, 1}), labelsOf({1}), onXAxis({3}), labelsOf({2})},
        {"ShortLabelsOfB", onXAxis({0}), labelsOf({1}), onXAxis({3, 4}), AcArray<int>()},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        AcGePoint3dArray chain = onXAxis({99});
        AcArray<int> labels = labelsOf({99});
        EXPECT_FALSE(joinFarthestPairs(c.a, c.labelsA, c.b, c.labelsB, &chain, &labels));
        // This check is fatal because the next line reads the first element.
        ASSERT_EQ(chain.length(), 1);
        EXPECT_TRUE(near(chain[0], AcGePoint3d(99, 0, 0)));
        EXPECT_EQ(labels[0], 99);
    }
}

} // namespace
