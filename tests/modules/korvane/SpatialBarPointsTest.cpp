// The spatial bar preview: vertices and arc samples in the three views, the
// mirrored view for a bar of the opposite handedness to its reference, and
// the refusals that leave the caller's view kind alone.
#include "modules/korvane/SpatialBarPoints.h"

#include "bar/subclasses/OmRcBarDefinitionSpatial.h"
#include "core/UnitSettings.h"
#include "core/UnitsAndInputs.h"
#include "tests/support/BarShapeBuilders.h"
#include "tests/support/BarUsers.h"

#include "host/ge/AcGeMatrix3d.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

using namespace omrc::test;

constexpr double kPi = 3.14159265358979323846;

struct PassedPoint {
    double x;
    double y;
    double z;
    bool isVertex;
};

// The export is given a plain function and no context to pass back to it, so the callback can only
// reach a list that lives outside the test. This list outlives each test and has to be emptied
// before a call.
std::vector<PassedPoint>& passedPoints() {
    static std::vector<PassedPoint> points;
    return points;
}

// The coordinates are copied at once, so nothing here relies on how long the caller's array lives.
void recordPoint(const double* point, bool isVertex) {
    passedPoints().push_back({point[0], point[1], point[2], isVertex});
}

int countOf(const std::vector<PassedPoint>& points, bool isVertex) {
    int count = 0;
    for (const PassedPoint& point : points)
        count += point.isVertex == isVertex ? 1 : 0;
    return count;
}

// Files definitions in a test drawing and collects what the export passes for them. The list of
// points is shared by the tests, so it is emptied at the start of each.
class SpatialBarPointsTest : public testing::Test {
protected:
    void SetUp() override { passedPoints().clear(); }

    /// Files a spatial definition of the points under `item`.
    void fileSpatial(int item, std::initializer_list<AcGePoint3d> points,
                     std::initializer_list<int> arcStarts = {},
                     const AcGeMatrix3d& placement = AcGeMatrix3d()) {
        auto definition = std::make_unique<OmRcBarDefinitionSpatial>();
        definition->vertices = makeChain(points, arcStarts);
        // Definitions are filed under text, while the export is asked by number: item 1 is stored
        // as "1".
        definition->item = std::to_wstring(item);
        definition->placement = placement;
        drawing.fileDefinition(std::move(definition));
    }

    /// The points passed for `item` against `reference` in `*viewKind`.
    std::vector<PassedPoint> pointsOf(int item, int reference, int* viewKind, bool* answer) {
        // Emptying the list first means the result holds the points of this call alone. It is
        // returned as a copy, so a test can keep one result while it asks for the next. `viewKind`
        // goes in and out: the export may replace it.
        passedPoints().clear();
        *answer = GetBarPointsSpatial(item, reference, viewKind, &recordPoint);
        return passedPoints();
    }

    BarUsersDrawing drawing;
};

// An arc takes three points from its start index: start, a point on the way, and end. The ends are
// passed as vertices and the point between them is dropped, so a quarter arc's 8 samples come out
// as 2 vertices and 6 samples. A start index without two points behind it makes no arc, and all 3
// points stay vertices. Collinear points give no samples, but the middle one is still dropped.
TEST_F(SpatialBarPointsTest, ArcsPassTheirSamplesBetweenTheirEndsAndNeverTheirMiddle) {
    // (r, r) lies on the unit circle at 45 degrees, halfway along the quarter arc.
    const double r = std::sqrt(0.5);
    // Three degrees in radians. The arc runs from 0 to `few` with its middle point at half of
    // that.
    const double few = 3.0 * kPi / 180.0;
    struct Case {
        const char* what;
        std::initializer_list<AcGePoint3d> points;
        std::initializer_list<int> arcStarts;
        int vertices;
        int samples;
    } const cases[] = {
        {"a quarter arc: 8 samples", {{1, 0, 0}, {r, r, 0}, {0, 1, 0}}, {0}, 2, 6},
        {"a half circle: 16 samples", {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}}, {0}, 2, 14},
        {"a few degrees: 3 samples",
         {{1, 0, 0}, {std::cos(few / 2), std::sin(few / 2), 0}, {std::cos(few), std::sin(few), 0}},
         {0},
         2,
         1},
        {"an arc start second to last", {{1, 0, 0}, {r, r, 0}, {0, 1, 0}}, {1}, 3, 0},
        {"an arc start last", {{1, 0, 0}, {r, r, 0}, {0, 1, 0}}, {2}, 3, 0},
        {"three collinear points", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0}, 2, 0},
        {"an arc after a straight leg",
         {{1, -5, 0}, {1, 0, 0}, {r, r, 0}, {0, 1, 0}, {-5, 1, 0}},
         {1},
         4,
         6},
    };
    // Each case is filed under its own number, so it cannot be answered from the definition of an
    // earlier one.
    int item = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fileSpatial(item, c.points, c.arcStarts);
        int viewKind = 1;
        bool answer = false;
        // A bar set against itself has the same handedness, so no mirroring disturbs the counts
        // and the view kind has to come back as 1.
        const std::vector<PassedPoint> points = pointsOf(item, item, &viewKind, &answer);
        ++item;
        EXPECT_TRUE(answer);
        EXPECT_EQ(viewKind, 1);
        EXPECT_EQ(countOf(points, true), c.vertices);
        EXPECT_EQ(countOf(points, false), c.samples);
        ASSERT_FALSE(points.empty());
        EXPECT_TRUE(points.front().isVertex);
        EXPECT_TRUE(points.back().isVertex);
        for (const PassedPoint& point : points)
            EXPECT_EQ(point.z, 0.0);
    }
}

TEST_F(SpatialBarPointsTest, TheSamplesOfAQuarterArcAreEvenFromStartToEnd) {
    const double r = std::sqrt(0.5);
    fileSpatial(/*item=*/1, {{1, 0, 0}, {r, r, 0}, {0, 1, 0}}, {0});
    int viewKind = 1;
    bool answer = false;
    const std::vector<PassedPoint> points =
        pointsOf(/*item=*/1, /*reference=*/1, &viewKind, &answer);
    // The loop below indexes up to 6, so a wrong number of points has to end the test here.
    ASSERT_EQ(points.size(), 8u);
    // Eight samples over a quarter turn: seven steps, the ends passed as
    // vertices.
    for (int k = 1; k <= 6; ++k) {
        // One step is 90 / 7, about 12.86 degrees. The arc's middle point at 45 degrees falls
        // between k = 3 (38.57) and k = 4 (51.43), so none of the samples can be mistaken for it.
        const double angle = k * (kPi / 2) / 7;
        EXPECT_NEAR(points[k].x, std::cos(angle), 1e-12) << k;
        EXPECT_NEAR(points[k].y, std::sin(angle), 1e-12) << k;
    }
    EXPECT_NEAR(points.back().x, 0.0, 1e-12);
    EXPECT_NEAR(points.back().y, 1.0, 1e-12);
}

// The end point has three different coordinates, so the pair that comes back tells which axes were
// kept and in which order. View 3 puts world z first: (1, 2, 3) becomes (3, 2). A kind outside 1
// to 3 leaves x and y as they are.
TEST_F(SpatialBarPointsTest, EachViewKeepsItsTwoWorldAxes) {
    struct Case {
        int viewKind;
        AcGePoint3d end;
        double x;
        double y;
    } const cases[] = {
        {1, {1, 2, 3}, 1, 2},
        {2, {1, 2, 3}, 1, 3},
        {3, {1, 2, 3}, 3, 2},
        {7, {1, 2, 3}, 1, 2},
        // The front view drops world y: a bar along it is a single point.
        {2, {0, 5, 0}, 0, 0},
    };
    int item = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "view " << c.viewKind);
        fileSpatial(item, {{0, 0, 0}, c.end});
        int viewKind = c.viewKind;
        bool answer = false;
        const std::vector<PassedPoint> points = pointsOf(item, item, &viewKind, &answer);
        ++item;
        EXPECT_EQ(viewKind, c.viewKind);
        // Both ends are passed even where they fall on the same place, as they do for the bar
        // along y in view 2.
        ASSERT_EQ(points.size(), 2u);
        EXPECT_NEAR(points[0].x, 0.0, 1e-12);
        EXPECT_NEAR(points[0].y, 0.0, 1e-12);
        EXPECT_NEAR(points[1].x, c.x, 1e-12);
        EXPECT_NEAR(points[1].y, c.y, 1e-12);
    }
}

// The order shows in x: 1 * 2 + 100 = 102, whereas placing first would give (1 + 100) * 2 = 202.
// The translation itself is not scaled.
TEST_F(SpatialBarPointsTest, PointsAreScaledFirstThenPlaced) {
    UnitSettings settings;
    settings.sizeFactor = 2.0;
    // `scope` is given the address of `settings`, which is declared before it and so outlives it.
    UnitsAndInputs scope(&settings);
    ASSERT_EQ(UnitsAndInputs().sizeFactor(), 2.0) << "the base module keeps the record";
    fileSpatial(/*item=*/1, {{0, 0, 0}, {1, 2, 3}}, {},
                AcGeMatrix3d::translation(AcGeVector3d(100, 0, 0)));
    int viewKind = 1;
    bool answer = false;
    const std::vector<PassedPoint> points =
        pointsOf(/*item=*/1, /*reference=*/1, &viewKind, &answer);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points[1].x, 102.0, 1e-12);
    EXPECT_NEAR(points[1].y, 4.0, 1e-12);
}

// Handedness is the sign of the triple product of a bar's legs. The legs of `kBar` run along +x,
// +y and +z and give +1000. The mirror image starts along -x and gives -1000. The flat bar's legs
// lie in one plane and give 0, which is neither hand. `kPlain` is filed but is not a spatial
// definition, and nothing is filed under `kMissing`.
class SpatialMirroringTest : public SpatialBarPointsTest {
protected:
    void SetUp() override {
        SpatialBarPointsTest::SetUp();
        fileSpatial(kBar, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {10, 10, 10}});
        fileSpatial(kMirrorImage, {{0, 0, 0}, {-10, 0, 0}, {-10, 10, 0}, {-10, 10, 10}});
        fileSpatial(kFlat, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
        auto plain = makeDefinition({{0, 0, 0}, {10, 0, 0}});
        plain->item = std::to_wstring(kPlain);
        drawing.fileDefinition(std::move(plain));
    }

    static constexpr int kBar = 1;
    static constexpr int kMirrorImage = 2;
    static constexpr int kFlat = 3;
    static constexpr int kPlain = 4;
    static constexpr int kMissing = 99;
};

// A mirrored view is reported by adding 3 to its kind: 1 becomes 4 and 9 becomes 12. INT_MAX has
// no room for that and has to come back unchanged. A reference without a handedness of its own,
// whether flat, plain or not filed, leaves the view as it is.
TEST_F(SpatialMirroringTest, OnlyAReferenceOfTheOppositeHandednessMirrorsTheView) {
    struct Case {
        const char* what;
        int reference;
        int viewKind;
        int expectedKind;
    } const cases[] = {
        {"the same item", kBar, 1, 1},
        {"the mirror image", kMirrorImage, 1, 4},
        {"the mirror image, front view", kMirrorImage, 2, 5},
        {"the mirror image, side view", kMirrorImage, 3, 6},
        {"the mirror image, unknown view", kMirrorImage, 9, 12},
        {"the mirror image, the largest kind", kMirrorImage, INT_MAX, INT_MAX},
        {"a flat reference", kFlat, 1, 1},
        {"a plain reference", kPlain, 1, 1},
        {"no reference", kMissing, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int normalKind = c.viewKind;
        bool answer = false;
        // The bar against itself gives the unmirrored points that the others are compared with.
        const std::vector<PassedPoint> normal = pointsOf(kBar, kBar, &normalKind, &answer);
        int viewKind = c.viewKind;
        const std::vector<PassedPoint> seen = pointsOf(kBar, c.reference, &viewKind, &answer);
        EXPECT_TRUE(answer);
        EXPECT_EQ(viewKind, c.expectedKind);
        ASSERT_EQ(seen.size(), normal.size());
        const bool mirrored = c.reference == kMirrorImage;
        // Kinds above 3 have no view of their own to turn over. For 9 against the mirror image the
        // reported kind still rises to 12, but x keeps its sign, whereas in view 1 the vertex at x
        // = 10 comes back at -10.
        const bool identity = c.viewKind > 3;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            const double expected = mirrored && !identity ? -normal[i].x : normal[i].x;
            EXPECT_NEAR(seen[i].x, expected, 1e-12) << i;
            EXPECT_NEAR(seen[i].y, normal[i].y, 1e-12) << i;
        }
    }
}

// The reference is one that would mirror the view, so a kind raised too early would come back as 5
// and not as 2.
TEST_F(SpatialMirroringTest, AnItemThatIsNoSpatialDefinitionPassesNothing) {
    for (const int item : {kMissing, kPlain}) {
        SCOPED_TRACE(item);
        int viewKind = 2;
        bool answer = true;
        const std::vector<PassedPoint> points = pointsOf(item, kMirrorImage, &viewKind, &answer);
        EXPECT_FALSE(answer);
        EXPECT_TRUE(points.empty());
        EXPECT_EQ(viewKind, 2);
    }
}

// The matrix stands for the item's placement and view together and is applied to the item, not to
// the reference. Scaling by -1 in three dimensions has the determinant -1, so it turns the hand
// over and makes the bar agree with its mirror image.
TEST_F(SpatialMirroringTest, HandednessIsComparedAfterTheItemsPlacementAndView) {
    EXPECT_TRUE(sameOrientation(L"1", L"1", AcGeMatrix3d()));
    EXPECT_FALSE(sameOrientation(L"1", L"2", AcGeMatrix3d()));
    // A mirroring view turns the item's handedness over.
    EXPECT_TRUE(sameOrientation(L"1", L"2", AcGeMatrix3d::scaling(-1.0)));
    // An empty reference counts as the same hand, so it does not cause mirroring.
    EXPECT_TRUE(sameOrientation(L"1", L"", AcGeMatrix3d()));
}

} // namespace
