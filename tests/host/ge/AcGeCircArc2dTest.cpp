// Plane arcs: the sign of a bulge, three-point arcs in both senses with
// angles from the X axis, the radius form, intersections with lines in arc
// order, tangents and the bounding box.
#include "host/ge/AcGeCircArc2d.h"

#include "host/ge/AcGeLine2d.h"
#include "host/ge/AcGeLineSeg2d.h"
#include "tests/support/GeExpect.h"

#include <cmath>
#include <numbers>

namespace {

// Builds plane arcs from a bulge, three points, a signed radius or a centre with angles, and
// checks them against values worked out by hand. Most tests run a table of cases that share one
// check, so a new shape usually needs just a new row. Angles are measured in the arc's own sense
// from the X axis, which makes the end angle exceed the start angle for clockwise arcs too.
constexpr double kPi = std::numbers::pi;

TEST(AcGeCircArc2d, TheBulgeSignGivesTheSense) {
    const AcGePoint2d start(0.0, 0.0);
    const AcGePoint2d end(2.0, 0.0);
    // A bulge is the tangent of a quarter of the swept angle, so a sweep of pi/2 gives tan(pi/8),
    // about 0.414. Its reciprocal, about 2.414, is tan(3*pi/8) and sweeps 3*pi/2.
    const double quarter = std::tan(kPi / 8); // a quarter turn
    struct Case {
        const char* name;
        double bulge;
        bool clockwise;
        AcGePoint2d middle;
        AcGePoint2d center;
    } cases[] = {
        {"half, counter-clockwise", 1.0, false, {1.0, -1.0}, {1.0, 0.0}},
        {"half, clockwise", -1.0, true, {1.0, 1.0}, {1.0, 0.0}},
        {"quarter, counter-clockwise", quarter, false, {1.0, -std::sqrt(2.0) + 1.0}, {1.0, 1.0}},
        {"quarter, clockwise", -quarter, true, {1.0, std::sqrt(2.0) - 1.0}, {1.0, -1.0}},
        {"three quarters", 1.0 / quarter, false, {1.0, -std::sqrt(2.0) - 1.0}, {1.0, -1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcGeCircArc2d arc(start, end, c.bulge);
        EXPECT_EQ(arc.isClockWise(), c.clockwise);
        EXPECT_TRUE(getest::near(arc.startPoint(), start));
        EXPECT_TRUE(getest::near(arc.endPoint(), end));
        EXPECT_TRUE(getest::near(arc.center(), c.center));
        EXPECT_NEAR(arc.endAng() - arc.startAng(), 4.0 * std::atan(std::fabs(c.bulge)), 1e-12);
        AcGePoint2dArray samples;
        // Three samples are the start, the middle and the end, so samples[1] shows which side of
        // the chord the arc takes, which the end points alone can't.
        arc.getSamplePoints(/*count=*/3, samples);
        ASSERT_EQ(samples.length(), 3);
        EXPECT_TRUE(getest::near(samples[1], c.middle));
    }
    const AcGeCircArc2d straight(start, end, /*value=*/0.0);
    EXPECT_TRUE(straight.isDegenerate());
    AcGePoint2dArray none;
    straight.getSamplePoints(/*count=*/3, none);
    EXPECT_TRUE(none.isEmpty()) << "a zero bulge makes no arc to sample";
}

TEST(AcGeCircArc2d, ThreePointArcsMeasureAnglesFromTheXAxis) {
    struct Case {
        const char* name;
        AcGePoint2d p1, p2, p3;
        bool clockwise;
        double startAng;
    } cases[] = {
        {"counter-clockwise from the top", {0, 1}, {-1, 0}, {0, -1}, false, kPi / 2},
        {"clockwise from the top", {0, 1}, {1, 0}, {0, -1}, true, 1.5 * kPi},
        {"counter-clockwise across the X axis", {0, -1}, {1, 0}, {0, 1}, false, 1.5 * kPi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcGeCircArc2d arc(c.p1, c.p2, c.p3);
        EXPECT_EQ(arc.isClockWise(), c.clockwise);
        EXPECT_TRUE(getest::near(arc.refVec(), AcGeVector2d(1.0, 0.0)));
        EXPECT_NEAR(arc.startAng(), c.startAng, 1e-12);
        EXPECT_NEAR(arc.endAng() - arc.startAng(), kPi, 1e-12);
        EXPECT_TRUE(getest::near(arc.startPoint(), c.p1));
        EXPECT_TRUE(arc.isOn(c.p2));
        EXPECT_TRUE(getest::near(arc.endPoint(), c.p3));
    }
}

TEST(AcGeCircArc2d, TheRadiusFormTakesTheShorterArc) {
    const AcGeCircArc2d ccw(AcGePoint2d(0, 0), AcGePoint2d(2, 0), /*value=*/2.0, /*isBulge=*/false);
    EXPECT_NEAR(ccw.radius(), 2.0, 1e-12);
    EXPECT_FALSE(ccw.isClockWise());
    // Radius 2 over a chord of 2 makes an equilateral triangle with the centre, hence pi/3; the
    // longer arc would sweep 5*pi/3. A negative radius turns the sense, not the size.
    EXPECT_NEAR(ccw.endAng() - ccw.startAng(), kPi / 3, 1e-12);
    const AcGeCircArc2d cw(AcGePoint2d(0, 0), AcGePoint2d(2, 0), /*value=*/-2.0, /*isBulge=*/false);
    EXPECT_TRUE(cw.isClockWise());
    EXPECT_TRUE(AcGeCircArc2d(AcGePoint2d(0, 0), AcGePoint2d(2, 0), 0.9, false).isDegenerate())
        << "a radius shorter than half the chord";
}

TEST(AcGeCircArc2d, LinesMeetTheArcInArcOrder) {
    // Clockwise over the top from (-5, 0) to (5, 0).
    const AcGeCircArc2d arc(AcGePoint2d(-5, 0), AcGePoint2d(0, 5), AcGePoint2d(5, 0));
    struct Case {
        const char* name;
        AcGePoint2d from, to;
        bool segment;
        int count;
        AcGePoint2d first, second;
    } cases[] = {
        {"line, left to right", {-9, 3}, {9, 3}, false, 2, {-4, 3}, {4, 3}},
        {"line, right to left", {9, 3}, {-9, 3}, false, 2, {-4, 3}, {4, 3}},
        {"segment from the middle", {0, 3}, {9, 3}, true, 1, {4, 3}, {}},
        {"below the arc", {-9, -3}, {9, -3}, false, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at a count no intersection can give, so a call that leaves it unset is noticed.
        int count = -1;
        AcGePoint2d first, second;
        if (c.segment)
            arc.intersectWith(AcGeLineSeg2d(c.from, c.to), count, first, second);
        else
            arc.intersectWith(AcGeLine2d(c.from, c.to), count, first, second);
        EXPECT_TRUE(getest::meetsAt(count, first, second, c.count, c.first, c.second));
    }
}

TEST(AcGeCircArc2d, TangentsAndNearestPointsFollowTheArc) {
    const AcGeCircArc2d arc(AcGePoint2d(-5, 0), AcGePoint2d(0, 5), AcGePoint2d(5, 0));
    AcGeLine2d tangent;
    ASSERT_TRUE(arc.tangent(AcGePoint2d(0, 5), tangent));
    EXPECT_TRUE(getest::near(tangent.direction(), AcGeVector2d(1, 0))) << "clockwise over the top";
    // The point is on the full circle but not on the arc, so there is no tangent.
    EXPECT_FALSE(arc.tangent(AcGePoint2d(0, -5), tangent));
    EXPECT_TRUE(getest::near(arc.closestPointTo(AcGePoint2d(0, 9)), AcGePoint2d(0, 5)));
    // The direction from the centre to (4, -1) leaves the arc's upper half, so the nearest point
    // is the closer end.
    EXPECT_TRUE(getest::near(arc.closestPointTo(AcGePoint2d(4, -1)), AcGePoint2d(5, 0)));
}

TEST(AcGeCircArc2d, TheBoundingBoxReachesTheExtremesTheArcPasses) {
    struct Case {
        const char* name;
        AcGeCircArc2d arc;
        AcGePoint2d min, max;
    } cases[] = {
        {"first quadrant", {{0, 0}, /*radius=*/2.0, /*startAngle=*/0.0, kPi / 2}, {0, 0}, {2, 2}},
        {"over the top",
         {{0, 0}, /*radius=*/2.0, kPi / 4, 3 * kPi / 4},
         {-std::sqrt(2.0), std::sqrt(2.0)},
         {std::sqrt(2.0), 2}},
        {"across the X axis", {{1, 1}, /*radius=*/1.0, 1.5 * kPi, 2.5 * kPi}, {1, 0}, {2, 2}},
        {"full circle", {{1, 1}, /*radius=*/3.0}, {-2, -2}, {4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcGeExtents2d box = c.arc.orthoBoundBlock();
        EXPECT_TRUE(getest::near(box.minPoint(), c.min));
        EXPECT_TRUE(getest::near(box.maxPoint(), c.max));
    }
}

} // namespace
