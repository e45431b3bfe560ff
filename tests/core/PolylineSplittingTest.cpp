// Splitting and trimming polylines and 3D polylines, keeping the piece of a
// curve that holds a point, and the arc functions behind the split: tangent
// angles, bulges from tangents and centres, and angle normalising.
#include "core/PolylineSplitting.h"

#include "core/PolylineUtilities.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/GeExpect.h"
#include "tests/support/PlanPolyline.h"

#include "host/db/AcDb3dPolyline.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbPolyline.h"
#include "host/ge/AcGeCircArc3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using omrc::test::expectPlanVertices;
using omrc::test::planPolyline;
using omrc::test::PlanVertex;

constexpr double kPi = std::numbers::pi;

// The length comes back through the pointer. polylineLength gives 0 for a null polyline, so a part
// that was not made adds nothing to a sum of lengths.
double lengthOf(const AcDbPolyline* polyline) {
    double length = 0.0;
    polylineLength(polyline, &length);
    return length;
}

/// From (0,0) along X to (10,0), then a half circle about (10,5) bulging
/// towards +X, through (15,5) to (10,10).
std::unique_ptr<AcDbPolyline> lineThenArc() {
    return planPolyline({{0, 0, 0}, {10, 0, 1}, {10, 10, 0}});
}

/// The point of the half circle of lineThenArc at `angle` about its centre.
AcGePoint3d onTheArc(double angle) {
    // An angle of -pi/2 gives (10,0), 0 gives (15,5) and pi/2 gives (10,10), so a cut inside the
    // arc needs an angle strictly between -pi/2 and pi/2.
    return {10 + 5 * std::cos(angle), 5 + 5 * std::sin(angle), 0};
}

// What one call of the split gave. It owns the parts, and a part that was not made is a null
// pointer.
struct Split {
    Acad::ErrorStatus status;
    std::unique_ptr<AcDbPolyline> first;
    std::unique_ptr<AcDbPolyline> second;
};

// Runs the split in the polyline's own plane and takes ownership of what comes back. The raw
// pointers start as null, so a part that the call leaves alone ends up as an empty unique_ptr and
// can be compared with nullptr.
Split split(const AcGePoint3d& point, const AcDbPolyline& polyline, bool reverseFirst = false) {
    AcDbPolyline* first = nullptr;
    AcDbPolyline* second = nullptr;
    const Acad::ErrorStatus status =
        splitPolylineAtPoint(point, &polyline, &first, &second, polyline.normal(), reverseFirst);
    return {status, std::unique_ptr<AcDbPolyline>(first), std::unique_ptr<AcDbPolyline>(second)};
}

// One turn is added below zero or taken off from a full turn upwards, and nothing is repeated. So
// 13.0 becomes about 6.717, which is still more than a turn, and -7.5 becomes about -1.217, which
// is still negative. A result between 0 and 2 pi needs an input less than one turn outside that
// range.
TEST(PolylineSplittingAngles, NormalizeTakesOneTurnAtMost) {
    const struct {
        double angle;
        double expected;
    } cases[] = {
        {-0.5, 6.28318530717958 - 0.5},  {13.0, 13.0 - 6.28318530717958}, // still above a turn
        {6.28318530717958, 0.0},         {1.0, 1.0},
        {-7.5, -7.5 + 6.28318530717958},
    };
    for (const auto& c : cases) {
        // The function changes the angle in place, and the table is const, so it works on a copy.
        double angle = c.angle;
        normalizeAngle(&angle);
        EXPECT_DOUBLE_EQ(angle, c.expected) << c.angle;
    }
}

// A bulge is the tangent of a quarter of the arc's sweep, positive when the arc turns
// counter-clockwise. A bulge of 1 is therefore a half circle, and a bulge of 0 is a straight
// segment.
TEST(PolylineSplittingAngles, TangentsAndBulgesAgree) {
    const AcGePoint3d a(0, 0, 0), b(2, 0, 0);
    // A point far from the arcs used here, so that a centre which was not written can be told from
    // one that was.
    AcGePoint3d centre(99, 99, 99);
    EXPECT_DOUBLE_EQ(tangentAngleOfBulge(a, b, 0.0, 1, &centre), 0.0) << "the chord";
    EXPECT_TRUE(getest::near(centre, AcGePoint3d(99, 99, 99)))
        << "no centre for a straight segment";
    // A counter-clockwise half circle about (1, 0) leaves (0, 0) heading -Y
    // and arrives at (2, 0) heading +Y.
    EXPECT_NEAR(tangentAngleOfBulge(a, b, 1.0, 1, &centre), 1.5 * kPi, 1e-12);
    EXPECT_TRUE(getest::near(centre, AcGePoint3d(1, 0, 0)));
    // With whichEnd 2 the angle is the direction of travel on arrival at the second point, not the
    // direction back into the arc.
    EXPECT_NEAR(tangentAngleOfBulge(a, b, 1.0, 2, &centre), 0.5 * kPi, 1e-12);
    // The opposite sign mirrors the arc across the chord. The clockwise half circle leaves (0, 0)
    // heading +Y, which is a quarter turn instead of three quarters.
    EXPECT_NEAR(tangentAngleOfBulge(a, b, -1.0, 1, &centre), 0.5 * kPi, 1e-12);

    // The start tangent of an arc gives its bulge back, whatever its sweep
    // and turn.
    for (double bulge : {0.3, -0.7, 1.0, 2.5, -4.0}) {
        SCOPED_TRACE(bulge);
        // The chord is oblique, so a result that only holds along the X axis would show. Bulges of
        // 2.5 and -4.0 sweep about 273 and 304 degrees, which covers arcs longer than a half
        // circle in both directions.
        const AcGePoint3d end(3, 1, 0);
        double found = 0.0;
        // Besides returning the start tangent, the inner call stores the arc's centre, which the
        // check by centre below relies on.
        bulgeFromTangent(a, end, tangentAngleOfBulge(a, end, bulge, /*whichEnd=*/1, &centre),
                         &found);
        EXPECT_NEAR(found, bulge, 1e-9);
        // The centre is already filled by the call above, and the nested call writes the same
        // value again. The order in which the compiler evaluates these arguments therefore does
        // not matter.
        bulgeFromCentre(a, end, centre, tangentAngleOfBulge(a, end, bulge, /*whichEnd=*/1, &centre),
                        &found,
                        /*worldToUcs=*/false);
        EXPECT_NEAR(found, bulge, 1e-9);
    }
    // Starts away from zero, so the check proves that the function writes a 0 and does not just
    // leave the value alone.
    double straight = 5.0;
    bulgeFromTangent(a, b, /*startTangent=*/0.0, &straight);
    EXPECT_EQ(straight, 0.0) << "a tangent along the chord";
}

using PolylineSplittingUcs = omrc::test::EditorFixture;

// With X along (1,0,0) and Y along (0,-1,0), the UCS has its Z axis along world -Z, and a world
// point (x, y) reads as (x, -y) in it.
TEST_F(PolylineSplittingUcs, BulgeFromCentreCanReadWorldPointsInTheUcs) {
    // The UCS looks from below: a quarter turn counter-clockwise in it is a
    // clockwise one in the world.
    ASSERT_EQ(db()->setUcs(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, -1, 0)),
              Acad::eOk);
    // In the UCS the end reads as (1, 1) and the centre as (0, 1), so a start along +X turns left
    // through 90 degrees. In the world the centre lies to the right of that start, which makes the
    // same quarter a clockwise one. The X axis is shared, so the start tangent is 0 in both.
    const AcGePoint3d start(0, 0, 0), end(1, -1, 0), centre(0, -1, 0);
    double inUcs = 0.0, inWorld = 0.0;
    bulgeFromCentre(start, end, centre, /*startTangent=*/0.0, &inUcs, /*worldToUcs=*/true);
    bulgeFromCentre(start, end, centre, /*startTangent=*/0.0, &inWorld, /*worldToUcs=*/false);
    // A quarter turn has a bulge of tan(90 / 4 degrees), about 0.414. Only the sign depends on the
    // system in which the points are read.
    EXPECT_NEAR(inUcs, std::tan(kPi / 8), 1e-12);
    EXPECT_NEAR(inWorld, -std::tan(kPi / 8), 1e-12);
}

TEST(PolylineSplitting, AStraightCutKeepsTheLengthAndSharesThePoint) {
    const auto path = planPolyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    const Split parts = split(AcGePoint3d(4, 0, 0), *path);
    ASSERT_EQ(parts.status, Acad::eOk);
    expectPlanVertices(parts.first.get(), {{0, 0, 0}, {4, 0, 0}});
    expectPlanVertices(parts.second.get(), {{4, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    // The parts measure 4 and 16 against 20 for the whole path. A gap or an overlap at the cut
    // would change the sum.
    EXPECT_NEAR(lengthOf(parts.first.get()) + lengthOf(parts.second.get()), lengthOf(path.get()),
                1e-9);
}

TEST(PolylineSplitting, ACutArcKeepsItsCircleAndItsTangent) {
    const auto path = lineThenArc();
    // Cuts on both sides of the arc's middle. The first sub-arc sweeps the angle plus pi/2, from
    // about 0.37 radians at -1.2 to about 2.97 at 1.4, and the second takes the rest of the half
    // circle.
    for (double angle : {-1.2, -0.3, 0.8, 1.4}) {
        SCOPED_TRACE(angle);
        const AcGePoint3d cut = onTheArc(angle);
        const Split parts = split(cut, *path);
        ASSERT_EQ(parts.status, Acad::eOk);
        // These checks stop the test before the parts are dereferenced below.
        ASSERT_NE(parts.first, nullptr);
        ASSERT_NE(parts.second, nullptr);
        // The two vertices ahead of the cut, plus the cut itself as the new end.
        ASSERT_EQ(parts.first->numVerts(), 3u);
        AcGeCircArc3d firstArc, secondArc;
        // The arc is segment 1 of the first part, behind the straight one, but segment 0 of the
        // second part, which starts at the cut.
        ASSERT_EQ(parts.first->getArcSegAt(1, firstArc), Acad::eOk);
        ASSERT_EQ(parts.second->getArcSegAt(0, secondArc), Acad::eOk);
        for (const AcGeCircArc3d* arc : {&firstArc, &secondArc}) {
            EXPECT_TRUE(getest::near(arc->center(), AcGePoint3d(10, 5, 0)));
            EXPECT_NEAR(arc->radius(), 5.0, 1e-9);
        }
        EXPECT_TRUE(getest::near(firstArc.endPoint(), cut));
        EXPECT_TRUE(getest::near(secondArc.startPoint(), cut));
        EXPECT_NEAR(lengthOf(parts.first.get()) + lengthOf(parts.second.get()),
                    lengthOf(path.get()), 1e-9);
        // The second sub-arc leaves the cut the way the first arrives there.
        AcGePoint3d centre;
        // The bulge is read back from the part by a small lambda, because getBulgeAt returns it
        // through a reference. The angles can be compared directly: both should be the cut's angle
        // plus pi/2, between about 0.37 and 2.97, well away from the jump between 2 pi and 0.
        const double arriving = tangentAngleOfBulge(
            AcGePoint3d(10, 0, 0), cut,
            [&] {
                double bulge = 0.0;
                parts.first->getBulgeAt(/*index=*/1, bulge);
                return bulge;
            }(),
            /*whichEnd=*/2, &centre);
        double secondBulge = 0.0;
        parts.second->getBulgeAt(/*index=*/0, secondBulge);
        EXPECT_NEAR(tangentAngleOfBulge(cut, AcGePoint3d(10, 10, 0), secondBulge, 1, &centre),
                    arriving, 1e-9);
    }
}

// A status of eOk does not promise two parts. A cut at vertex 0 gives no first part, and a point
// off an open polyline gives the whole polyline as the first part and no second. The last vertex
// of an open polyline and a point off a closed one are errors without parts.
TEST(PolylineSplitting, WhereTheScanStops) {
    const struct {
        const char* name;
        std::vector<PlanVertex> path;
        bool closed;
        AcGePoint3d cut;
        Acad::ErrorStatus status;
        std::vector<PlanVertex> first; // empty: no part
        // Uses the same convention as the first part: an empty list means that a null pointer is
        // expected.
        std::vector<PlanVertex> second;
    } cases[] = {
        {"vertex 0",
         {{0, 0, 0}, {10, 0, 1}, {10, 10, 0}},
         false,
         {0, 0, 0},
         Acad::eOk,
         {},
         {{0, 0, 0}, {10, 0, 1}, {10, 10, 0}}},
        // An inner vertex after a straight segment keeps the next arc's bulge.
        {"inner vertex before an arc",
         {{0, 0, 0}, {10, 0, 1}, {10, 10, 0}},
         false,
         {10, 0, 0},
         Acad::eOk,
         {{0, 0, 0}, {10, 0, 0}},
         {{10, 0, 1}, {10, 10, 0}}},
        {"inner vertex after an arc",
         {{10, 0, 1}, {10, 10, 0}, {0, 10, 0}},
         false,
         {10, 10, 0},
         Acad::eOk,
         {{10, 0, 1}, {10, 10, 0}},
         {{10, 10, 0}, {0, 10, 0}}},
        {"off an open polyline",
         {{0, 0, 0}, {10, 0, 0}},
         false,
         {5, 5, 0},
         Acad::eOk,
         {{0, 0, 0}, {10, 0, 0}},
         {}},
        {"last vertex",
         {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}},
         false,
         {10, 10, 0},
         Acad::eInvalidInput,
         {},
         {}},
        {"off a closed polyline",
         {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}},
         true,
         {5, 2, 0},
         Acad::eInvalidInput,
         {},
         {}},
        // The closing segment ahead of the cut is not carried.
        {"closed, on the first segment",
         {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}},
         true,
         {5, 0, 0},
         Acad::eOk,
         {{0, 0, 0}, {5, 0, 0}},
         {{5, 0, 0}, {10, 0, 0}, {10, 10, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = planPolyline(c.path, c.closed);
        const Split parts = split(c.cut, *path);
        EXPECT_EQ(parts.status, c.status);
        // A missing part has to be a null pointer; a polyline without vertices would not do.
        if (c.first.empty())
            EXPECT_EQ(parts.first, nullptr);
        else
            expectPlanVertices(parts.first.get(), c.first);
        if (c.second.empty())
            EXPECT_EQ(parts.second, nullptr);
        else
            expectPlanVertices(parts.second.get(), c.second);
    }
}

// The first part runs (0,0), (10,0), (15,0) with bulge 0.5 on its first segment. Run backwards,
// that segment starts at (10,0), so the bulge moves to that vertex, and its sign flips because the
// direction of travel does.
TEST(PolylineSplitting, AReversedFirstPartRunsBackBendingTheSameWay) {
    const auto path = planPolyline({{0, 0, 0.5}, {10, 0, 0}, {20, 0, 0}});
    const Split parts = split(AcGePoint3d(15, 0, 0), *path, /*reverseFirst=*/true);
    ASSERT_EQ(parts.status, Acad::eOk);
    expectPlanVertices(parts.first.get(), {{15, 0, 0}, {10, 0, -0.5}, {0, 0, 0}});
    AcGePoint3d forward, backward;
    // A polyline's parameter grows by one per segment, so 0.5 is the middle of the arc here and
    // 1.5 is its middle in the reversed part. Both should be (5, -2.5); with the sign left as it
    // was, the reversed arc would pass through (5, 2.5).
    path->getPointAtParam(/*param=*/0.5, forward);
    parts.first->getPointAtParam(/*param=*/1.5, backward);
    EXPECT_TRUE(getest::near(backward, forward)) << "the arc's middle stays where it was";
}

TEST(PolylineSplitting, SplitsInThePlaneOfTheGivenNormal) {
    auto path = planPolyline({{0, 0, 0}, {10, 0, 0}});
    path->setNormal(AcGeVector3d::kXAxis);
    // The elevation is measured along the normal, so the polyline lies in the world plane x = 2.
    // With this normal its own X axis runs along world Y, which puts its middle at (2, 5, 0).
    path->setElevation(2.0);
    AcGePoint3d middle;
    path->getPointAtParam(/*param=*/0.5, middle);
    // The cut is a world point, while the vertices are stored in the polyline's plane. The helper
    // passes the polyline's normal, which the split needs to get from one to the other.
    const Split parts = split(middle, *path);
    ASSERT_EQ(parts.status, Acad::eOk);
    ASSERT_NE(parts.first, nullptr);
    AcGePoint3d start, end;
    parts.first->getStartPoint(start);
    parts.first->getEndPoint(end);
    EXPECT_TRUE(getest::near(end, middle));
    EXPECT_TRUE(getest::near(start, AcGePoint3d(2, 0, 0)));
    EXPECT_TRUE(getest::near(parts.first->normal(), AcGeVector3d::kXAxis));
}

// Trimming replaces the polyline behind the pointer by the part asked for. If that part does not
// exist, as with the piece before vertex 0, or if the split fails, the caller still has a polyline
// with the old vertices.
TEST(PolylineSplitting, TrimKeepsOnePartWhenItHasALength) {
    const struct {
        const char* name;
        AcGePoint3d cut;
        bool keepFirst;
        Acad::ErrorStatus status;
        // For a refused trim these are the vertices of the untrimmed polyline.
        std::vector<PlanVertex> kept;
    } cases[] = {
        {"first part", {4, 0, 0}, true, Acad::eOk, {{0, 0, 0}, {4, 0, 0}}},
        {"second part", {4, 0, 0}, false, Acad::eOk, {{4, 0, 0}, {10, 0, 0}, {10, 10, 0}}},
        {"nothing before vertex 0",
         {0, 0, 0},
         true,
         Acad::eProductRefused,
         {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}},
        {"from vertex 0", {0, 0, 0}, false, Acad::eOk, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}},
        {"the last vertex",
         {10, 10, 0},
         true,
         Acad::eInvalidInput,
         {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Ownership is released because the call may put a different polyline into the pointer. A
        // unique_ptr held across the call could be left with a stale one.
        AcDbPolyline* path = planPolyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}).release();
        EXPECT_EQ(trimPolylineAtPoint(c.cut, &path, c.keepFirst), c.status);
        const std::unique_ptr<AcDbPolyline> result(path);
        expectPlanVertices(result.get(), c.kept);
    }
}

// The same rules as for plan polylines, but in space: a cut at the first point gives no first
// part, and a point off the path gives the whole path as the first part with eOk.
TEST(PolylineSplitting, A3dPolylineSplitsOnItsSegmentsOrAtItsPoints) {
    AcGePoint3dArray points;
    for (const AcGePoint3d& point : {AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0),
                                     AcGePoint3d(10, 10, 5), AcGePoint3d(0, 10, 5)})
        points.append(point);
    const AcDb3dPolyline path(AcDb::k3dSimplePoly, points);
    // A null polyline reads as an empty list, so an empty list in the table stands for a missing
    // part.
    const auto pointsOf = [](const AcDb3dPolyline* polyline) {
        AcGePoint3dArray found;
        get3dPolylinePoints(polyline, &found);
        return std::vector<AcGePoint3d>(found.begin(), found.end());
    };
    // The middle of the segment from (10,0,0) to (10,10,5), so the height has to be on the segment
    // as well.
    const AcGePoint3d inSecond(10, 5, 2.5);
    const struct {
        const char* name;
        AcGePoint3d cut;
        bool reverseFirst;
        std::vector<AcGePoint3d> first;
        std::vector<AcGePoint3d> second;
    } cases[] = {
        {"inside the second segment",
         inSecond,
         false,
         {points[0], points[1], inSecond},
         {inSecond, points[2], points[3]}},
        {"reversed",
         inSecond,
         true,
         {inSecond, points[1], points[0]},
         {inSecond, points[2], points[3]}},
        {"at an inner point",
         points[2],
         false,
         {points[0], points[1], points[2]},
         {points[2], points[3]}},
        {"at the first point", points[0], false, {}, {points[0], points[1], points[2], points[3]}},
        {"off every segment", {3, 3, 3}, false, {points[0], points[1], points[2], points[3]}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AcDb3dPolyline* first = nullptr;
        AcDb3dPolyline* second = nullptr;
        // The table has no status column because its rows are expected to succeed, the one with a
        // point off the path included.
        ASSERT_EQ(split3dPolylineAtPoint(c.cut, &path, &first, &second, c.reverseFirst), Acad::eOk);
        const std::unique_ptr<AcDb3dPolyline> firstPart(first), secondPart(second);
        EXPECT_EQ(pointsOf(first), c.first);
        EXPECT_EQ(pointsOf(second), c.second);
    }
    AcDb3dPolyline* first = nullptr;
    AcDb3dPolyline* second = nullptr;
    EXPECT_EQ(split3dPolylineAtPoint(inSecond, nullptr, &first, &second, false),
              Acad::eProductRefused);
}

// The curve is split at one point, and the piece that holds the other point takes its place. The
// status alone does not tell whether a curve is left: a split point off the curve fails and keeps
// the curve, but a point on neither piece fails with a null pointer. After a split at the start
// there is one piece, which is kept without asking for the point to be on it.
TEST(PolylineSplitting, KeepsThePieceThatHoldsThePoint) {
    const struct {
        const char* name;
        AcGePoint3d splitAt;
        AcGePoint3d keep;
        Acad::ErrorStatus status;
        std::vector<PlanVertex> kept; // empty: no curve left
    } cases[] = {
        {"the second piece", {10, 0, 0}, {10, 5, 0}, Acad::eOk, {{10, 0, 0}, {10, 10, 0}}},
        {"the first piece", {4, 0, 0}, {3, 0, 0}, Acad::eOk, {{0, 0, 0}, {4, 0, 0}}},
        {"on neither piece", {4, 0, 0}, {3, 3, 0}, Acad::eInvalidInput, {}},
        {"split point off the curve",
         {4, 4, 0},
         {3, 0, 0},
         Acad::eInvalidInput,
         {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}},
        {"a split at the start leaves it whole",
         {0, 0, 0},
         {3, 3, 0},
         Acad::eOk,
         {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The function takes any curve by its base class, so the pointer has that type and the
        // result is cast back before its vertices are read.
        AcDbCurve* curve = planPolyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}).release();
        EXPECT_EQ(keepPieceWithPoint(c.splitAt, c.keep, &curve), c.status);
        const std::unique_ptr<AcDbCurve> result(curve);
        // Here the pointer itself must have been set to null, which also keeps the unique_ptr
        // above from deleting a curve that is gone.
        if (c.kept.empty())
            EXPECT_EQ(result, nullptr);
        else
            expectPlanVertices(AcDbPolyline::cast(result.get()), c.kept);
    }
}

} // namespace
