// Space arcs: the sense of three-point arcs, degenerate points, parameters
// across a full turn, sample points and lengths, nearest points, and
// intersections with lines, circles and planes in ascending arc parameter.
#include "host/ge/AcGeCircArc3d.h"

#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeLineSeg3d.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePlane.h"
#include "tests/support/GeExpect.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

/// The upper half of the circle of radius 5 about the origin, from (5, 0, 0)
/// counter-clockwise to (-5, 0, 0).
AcGeCircArc3d upperHalf() {
    // With Z as the normal and X as the reference direction, the parameter a lies at (5 cos a, 5
    // sin a, 0), so pi / 2 gives the top, (0, 5, 0). Several tests below read their expected order
    // from this.
    return AcGeCircArc3d(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis,
                         /*radius=*/5.0, /*startAngle=*/0.0, kPi);
}

// The order of the three points decides the normal: it has the sense of (p2 - p1) x (p3 - p1).
// Over the top that product is (0, 0, 2), so the normal is +Z; with the middle point below it is
// (0, 0, -2), so the arc turns about -Z and is still counter-clockwise as seen from its own
// normal. The upright row gives (-8, 0, 0), hence -X.
TEST(AcGeCircArc3d, ThreePointArcsRunCounterClockwiseAboutTheirNormal) {
    struct Case {
        const char* name;
        AcGePoint3d p1, p2, p3;
        AcGeVector3d normal;
        AcGePoint3d center;
        double sweep;
    } cases[] = {
        {"over the top", {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 0}, kPi},
        {"under the bottom", {1, 0, 0}, {0, -1, 0}, {-1, 0, 0}, {0, 0, -1}, {0, 0, 0}, kPi},
        {"three quarters", {1, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, 0}, 1.5 * kPi},
        {"upright", {2, 0, 3}, {2, 2, 5}, {2, 4, 3}, {-1, 0, 0}, {2, 2, 3}, kPi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcGeCircArc3d arc(c.p1, c.p2, c.p3);
        EXPECT_FALSE(arc.isDegenerate());
        EXPECT_TRUE(getest::near(arc.normal(), c.normal, 1e-12));
        EXPECT_TRUE(getest::near(arc.center(), c.center));
        // Only the difference of the angles is fixed by the three points. Where angle zero lies
        // depends on the reference direction the constructor picks, so the test does not pin the
        // single angles.
        EXPECT_NEAR(arc.endAng() - arc.startAng(), c.sweep, 1e-12);
        EXPECT_TRUE(getest::near(arc.startPoint(), c.p1));
        EXPECT_TRUE(getest::near(arc.endPoint(), c.p3));
        // The two arcs of one circle between p1 and p3 share both ends, so only the middle point
        // shows that the right one was taken.
        EXPECT_TRUE(arc.isOn(c.p2));
        // Parameters are radians, so the length is sweep times radius: the upright row has radius
        // 2 and gives 2 * pi.
        EXPECT_NEAR(arc.length(arc.startAng(), arc.endAng()), c.sweep * arc.radius(), 1e-12);
    }
}

// Three points that fix no circle must still construct an arc, one with radius zero that yields no
// samples. Coinciding points count as well as collinear ones: where start and end are the same
// point, infinitely many circles pass through the two places left.
TEST(AcGeCircArc3d, PointsThatSpanNoCircleGiveTheDegenerateArc) {
    struct Case {
        const char* name;
        AcGePoint3d p1, p2, p3;
        bool degenerate;
    } cases[] = {
        {"collinear", {0, 0, 0}, {1, 1, 1}, {3, 3, 3}, true},
        {"middle past the end", {0, 0, 0}, {5, 0, 0}, {3, 0, 0}, true},
        {"first two coincide", {1, 2, 3}, {1, 2, 3}, {4, 0, 0}, true},
        {"start meets end", {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, true},
        {"middle within tolerance of the line", {0, 0, 0}, {1, 0.5e-10, 0}, {2, 0, 0}, true},
        {"middle just off the line", {0, 0, 0}, {1, 1e-6, 0}, {2, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcGeCircArc3d arc(c.p1, c.p2, c.p3);
        // The comparison with zero is exact on purpose: a degenerate arc has the radius 0.0
        // itself, not merely a small one, and a proper arc must not have it.
        EXPECT_EQ(arc.radius() == 0.0, c.degenerate);
        AcGePoint3dArray samples;
        arc.getSamplePoints(/*count=*/3, samples);
        EXPECT_EQ(samples.length(), c.degenerate ? 0 : 3);
    }
    // A nearly straight arc is a proper arc, but degenerate at a coarser
    // tolerance: its sagitta (1e-6) is below that tolerance.
    const AcGeCircArc3d flat(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1e-6, 0), AcGePoint3d(2, 0, 0));
    // Half the chord is 1 and the sagitta 1e-6, so the radius is about 1 / (2 * 1e-6) = 500000.
    // Degeneracy therefore depends on how far the arc bows from its chord, and not only on a small
    // radius.
    EXPECT_FALSE(flat.isDegenerate());
    AcGeTol coarse;
    coarse.setEqualPoint(1e-5);
    EXPECT_TRUE(flat.isDegenerate(coarse));
}

// A count of n divides the sweep into n - 1 equal steps, both ends included. For 16 points the
// step is 1.5 * pi / 15 = 0.1 * pi, and with radius 4 the chord is 8 * sin(0.05 * pi), about
// 1.251.
TEST(AcGeCircArc3d, SamplePointsSpreadEvenlyFromStartToEnd) {
    const AcGeCircArc3d arc(AcGePoint3d(1, 2, 3), AcGeVector3d(0, 1, 1), AcGeVector3d(1, 0, 0),
                            /*radius=*/4.0,
                            /*startAngle=*/0.5, 0.5 + 1.5 * kPi);
    for (int count : {3, 16, 50}) {
        SCOPED_TRACE(count);
        AcGePoint3dArray points;
        points.append(AcGePoint3d(99, 99, 99)); // replaced, not kept
        arc.getSamplePoints(count, points);
        // The checks below index up to count - 1, so a wrong length has to stop the test here.
        ASSERT_EQ(points.length(), count);
        EXPECT_TRUE(getest::near(points.first(), arc.startPoint()));
        EXPECT_TRUE(getest::near(points.last(), arc.endPoint()));
        // On one circle, equal steps of angle give equal chords, so comparing the others with the
        // first chord proves even spacing without computing any angle.
        const double chord = points[0].distanceTo(points[1]);
        for (int i = 1; i < count; ++i) {
            EXPECT_NEAR(points[i - 1].distanceTo(points[i]), chord, 1e-9);
            EXPECT_TRUE(arc.isOn(points[i]));
        }
    }
    AcGePoint3dArray three;
    upperHalf().getSamplePoints(/*count=*/3, three);
    EXPECT_TRUE(getest::near(three[1], AcGePoint3d(0, 5, 0)))
        << "the middle of three is the midpoint";
    // One point leaves no step to divide the sweep by, as n - 1 is zero. The call must still
    // return a single point, and it replaces the three already in the array.
    upperHalf().getSamplePoints(/*count=*/1, three);
    EXPECT_EQ(three.length(), 1);
}

// An arc keeps the angles it was given, even above 2 * pi, and answers with parameters from that
// same range, so that a parameter can be fed back to evalPoint or compared with the interval's
// bounds.
TEST(AcGeCircArc3d, ParametersRunAcrossAFullTurn) {
    // From 270 degrees past 360 to 450 degrees: the quarter that crosses the X axis.
    const AcGeCircArc3d arc(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis,
                            /*radius=*/2.0, 1.5 * kPi, 2.5 * kPi);
    AcGeInterval interval;
    arc.getInterval(interval);
    EXPECT_DOUBLE_EQ(interval.lowerBound(), 1.5 * kPi);
    EXPECT_DOUBLE_EQ(interval.upperBound(), 2.5 * kPi);
    EXPECT_EQ(interval.tolerance(), 1e-12);
    const AcGePoint3d at45(std::sqrt(2.0), std::sqrt(2.0), 0.0);
    // The plain angle of this point is 0.25 * pi, which lies outside the range from 1.5 * pi to
    // 2.5 * pi. A full turn has to be added to reach 2.25 * pi.
    EXPECT_NEAR(arc.paramOf(at45), 2.25 * kPi, 1e-12);
    EXPECT_TRUE(getest::near(arc.evalPoint(arc.paramOf(at45)), at45));
    EXPECT_NEAR(arc.paramOf(AcGePoint3d(0, -2, 0)), 1.5 * kPi, 1e-12);

    const AcGeCircArc3d backwards(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis,
                                  /*radius=*/1.0, /*startAngle=*/1.0, /*endAngle=*/0.5);
    // The end 0.5 becomes 0.5 + 2 * pi, and less the start 1.0 that leaves a sweep of 2 * pi -
    // 0.5, about 5.783.
    EXPECT_NEAR(backwards.endAng() - backwards.startAng(), 2 * kPi - 0.5, 1e-12)
        << "an end below the start moves up by a turn";
}

// The nearest point is found from the foot of p in the arc's plane, pushed out or in to the
// circle; where that place is outside the sweep, the nearer end takes over. For (0, 2, 7) the foot
// is (0, 2, 0) and the result (0, 5, 0), at a distance of sqrt(9 + 49). The row at (3, 4, 0) is
// already on the arc, since 9 + 16 = 25.
TEST(AcGeCircArc3d, NearestPointsKeepToTheArc) {
    const AcGeCircArc3d arc = upperHalf();
    struct Case {
        const char* name;
        AcGePoint3d p;
        // On the axis all points of the arc are equally far, sqrt(25 + 9), so the tie needs a
        // fixed answer: the start of the arc.
        AcGePoint3d nearest;
    } cases[] = {
        {"outside, above the middle", {0, 9, 0}, {0, 5, 0}},
        {"inside", {3, 4, 0}, {3, 4, 0}},
        {"off the plane", {0, 2, 7}, {0, 5, 0}},
        {"below, nearer the start", {4, -1, 0}, {5, 0, 0}},
        {"below, nearer the end", {-4, -1, 0}, {-5, 0, 0}},
        {"on the axis", {0, 0, 3}, {5, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(getest::near(arc.closestPointTo(c.p), c.nearest));
        EXPECT_NEAR(arc.distanceTo(c.p), c.p.distanceTo(c.nearest), 1e-12);
    }
    // These two lines bracket the default point tolerance: 0.5e-10 off the circle still counts as
    // on the arc, 2e-10 no longer does.
    EXPECT_TRUE(arc.isOn(AcGePoint3d(0, 5 + 0.5e-10, 0)));
    EXPECT_FALSE(arc.isOn(AcGePoint3d(0, 5 + 2e-10, 0)));
    EXPECT_FALSE(arc.isOn(AcGePoint3d(0, -5, 0)));
}

// A tangent exists only for a point on the arc itself, and it points the way the parameter grows.
// At the top of a counter-clockwise arc that is -X.
TEST(AcGeCircArc3d, TangentFollowsTheDirectionOfTravel) {
    const AcGeCircArc3d arc = upperHalf();
    AcGeLine3d tangent;
    ASSERT_TRUE(arc.tangent(AcGePoint3d(0, 5, 0), tangent));
    EXPECT_TRUE(getest::near(tangent.direction(), AcGeVector3d(-1, 0, 0)));
    EXPECT_TRUE(getest::near(tangent.pointOnLine(), AcGePoint3d(0, 5, 0)));
    EXPECT_FALSE(arc.tangent(AcGePoint3d(0, 6, 0), tangent));
    EXPECT_FALSE(arc.tangent(AcGePoint3d(0, -5, 0), tangent)) << "on the circle but off the arc";

    AcGeVector3dArray derivatives;
    // The array holds the derivatives alone, first one at index 0, while the point is the return
    // value. For (5 cos a, 5 sin a, 0) at pi / 2 they are (-5, 0, 0) and (0, -5, 0): their length
    // is the radius, unlike the tangent's unit direction.
    const AcGePoint3d p = arc.evalPoint(kPi / 2, /*numDeriv=*/2, derivatives);
    ASSERT_EQ(derivatives.length(), 2);
    EXPECT_TRUE(getest::near(p, AcGePoint3d(0, 5, 0)));
    EXPECT_TRUE(getest::near(derivatives[0], AcGeVector3d(-5, 0, 0)));
    EXPECT_TRUE(getest::near(derivatives[1], AcGeVector3d(0, -5, 0)));
}

// The order of the two points comes from the arc, not from the line. At y = 3 the crossings are x
// = 4 and x = -4, at parameters of about 0.644 and 2.498, so (4, 3, 0) comes first whichever way
// the line runs. Crossings at the arc's two ends count.
TEST(AcGeCircArc3d, LinesMeetTheArcInAscendingArcParameter) {
    const AcGeCircArc3d arc = upperHalf();
    struct Case {
        const char* name;
        AcGePoint3d from, to;
        // Chooses between the unbounded line through the two points and the segment that stops at
        // them.
        bool infinite;
        int count;
        AcGePoint3d first, second;
    } cases[] = {
        {"left to right", {-9, 3, 0}, {9, 3, 0}, false, 2, {4, 3, 0}, {-4, 3, 0}},
        {"right to left", {9, 3, 0}, {-9, 3, 0}, false, 2, {4, 3, 0}, {-4, 3, 0}},
        {"segment ending between", {0, 3, 0}, {9, 3, 0}, false, 1, {4, 3, 0}, {}},
        {"tangent", {-9, 5, 0}, {9, 5, 0}, true, 1, {0, 5, 0}, {}},
        {"through the lower half only", {-9, -3, 0}, {9, -3, 0}, true, 0, {}, {}},
        {"through the ends", {-9, 0, 0}, {9, 0, 0}, true, 2, {5, 0, 0}, {-5, 0, 0}},
        {"piercing the plane on the arc", {3, 4, -2}, {3, 4, 2}, false, 1, {3, 4, 0}, {}},
        {"piercing the plane inside", {0, 1, -2}, {0, 1, 2}, true, 0, {}, {}},
        {"in a parallel plane", {-9, 3, 1}, {9, 3, 1}, true, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from -1 makes a call that leaves the count unwritten fail, also in the rows
        // that expect 0.
        int count = -1;
        AcGePoint3d first, second;
        bool met = c.infinite
                       ? arc.intersectWith(AcGeLine3d(c.from, c.to), count, first, second)
                       : arc.intersectWith(AcGeLineSeg3d(c.from, c.to), count, first, second);
        EXPECT_EQ(met, c.count > 0);
        EXPECT_TRUE(getest::meetsAt(count, first, second, c.count, c.first, c.second));
    }
}

// Two circles of radius 5 whose centers are 8 apart meet at x = 4, y = 3 and -3. The order follows
// this circle, so turning the other's normal round changes nothing. Coincident circles share all
// their points, which no count can express, and report 0. The upright one lies in the plane x = 3
// and meets this circle at y = 4 and -4.
TEST(AcGeCircArc3d, CirclesMeetInTheirCommonPoints) {
    const AcGeCircArc3d circle(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, /*radius=*/5.0);
    struct Case {
        const char* name;
        AcGeCircArc3d other;
        int count;
        AcGePoint3d first, second;
    } cases[] = {
        {"crossing", {{8, 0, 0}, {0, 0, 1}, /*radius=*/5.0}, 2, {4, 3, 0}, {4, -3, 0}},
        {"other normal sense", {{8, 0, 0}, {0, 0, -1}, /*radius=*/5.0}, 2, {4, 3, 0}, {4, -3, 0}},
        {"touching outside", {{7, 0, 0}, {0, 0, 1}, /*radius=*/2.0}, 1, {5, 0, 0}, {}},
        {"touching inside", {{3, 0, 0}, {0, 0, 1}, /*radius=*/2.0}, 1, {5, 0, 0}, {}},
        {"apart", {{20, 0, 0}, {0, 0, 1}, /*radius=*/2.0}, 0, {}, {}},
        {"concentric", {{0, 0, 0}, {0, 0, 1}, /*radius=*/5.0}, 0, {}, {}},
        {"parallel planes", {{1, 0, 1}, {0, 0, 1}, /*radius=*/5.0}, 0, {}, {}},
        {"upright", {{3, 0, 0}, {1, 0, 0}, /*radius=*/4.0}, 2, {3, 4, 0}, {3, -4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int count = -1;
        AcGePoint3d first, second;
        circle.intersectWith(c.other, count, first, second);
        EXPECT_TRUE(getest::meetsAt(count, first, second, c.count, c.first, c.second));
    }
}

// The plane y = 3 cuts the arc's plane in a line, and the crossings come in the arc's order again.
// A parallel plane and the arc's own plane give no such line and are both refused, though the
// latter contains the whole arc.
TEST(AcGeCircArc3d, APlaneCutsTheArcWhereItCrosses) {
    const AcGeCircArc3d arc = upperHalf();
    int count = -1;
    AcGePoint3d first, second;
    EXPECT_TRUE(arc.intersectWith(AcGePlane(AcGePoint3d(0, 3, 0), AcGeVector3d(0, 1, 0)), count,
                                  first, second));
    ASSERT_EQ(count, 2);
    EXPECT_TRUE(getest::near(first, AcGePoint3d(4, 3, 0)));
    EXPECT_TRUE(getest::near(second, AcGePoint3d(-4, 3, 0)));
    EXPECT_FALSE(arc.intersectWith(AcGePlane(AcGePoint3d(0, 0, 1), AcGeVector3d::kZAxis), count,
                                   first, second));
    // The count still held 2 from the call before, so a refused call must reset it.
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(arc.intersectWith(AcGePlane(), count, first, second)) << "the arc's own plane";
}

// The segment is carried along the given direction into the arc's plane and met with the arc
// there. Results come in pairs: onLine1 is the place on the segment whose projection is onArc1.
TEST(AcGeCircArc3d, ProjectedIntersectionsPairArcAndLinePoints) {
    const AcGeCircArc3d arc = upperHalf();
    const AcGeLineSeg3d above(AcGePoint3d(-9, 3, 10), AcGePoint3d(9, 3, 10));
    int count = -1;
    AcGePoint3d onArc1, onArc2, onLine1, onLine2;
    ASSERT_TRUE(arc.projIntersectWith(above, AcGeVector3d::kZAxis, count, onArc1, onArc2, onLine1,
                                      onLine2));
    ASSERT_EQ(count, 2);
    EXPECT_TRUE(getest::near(onArc1, AcGePoint3d(4, 3, 0)));
    EXPECT_TRUE(getest::near(onLine1, AcGePoint3d(4, 3, 10)));
    EXPECT_TRUE(getest::near(onArc2, AcGePoint3d(-4, 3, 0)));
    EXPECT_TRUE(getest::near(onLine2, AcGePoint3d(-4, 3, 10)));

    // Along a slanted direction the line's shadow moves sideways.
    ASSERT_TRUE(arc.projIntersectWith(above, AcGeVector3d(0, -0.1, 1), count, onArc1, onArc2,
                                      onLine1, onLine2));
    // From height 10 the direction (0, -0.1, 1) is followed back by 10, which moves y from 3 to 4.
    // At y = 4 the arc has x = 3, while the matching place on the segment keeps y = 3.
    EXPECT_TRUE(getest::near(onArc1, AcGePoint3d(3, 4, 0)));
    EXPECT_TRUE(getest::near(onLine1, AcGePoint3d(3, 3, 10)));
    // A direction within the arc's plane never carries the segment from z = 10 to z = 0, so there
    // is no projection.
    EXPECT_FALSE(arc.projIntersectWith(above, AcGeVector3d::kXAxis, count, onArc1, onArc2, onLine1,
                                       onLine2));
}

// Samples are compared index by index, so a transformed arc must keep its direction of travel as
// well as its shape. Mirroring is the critical row: it reverses the sense of rotation, and the arc
// must still run from the image of its start.
TEST(AcGeCircArc3d, TransformsMapEveryPoint) {
    const AcGeCircArc3d original(AcGePoint3d(1, 0, 0), AcGePoint3d(2, 1, 1), AcGePoint3d(3, 0, 2));
    const AcGeMatrix3d transforms[] = {
        AcGeMatrix3d::rotation(/*angle=*/0.8, AcGeVector3d(1, 2, 3), AcGePoint3d(0, 1, 0)),
        AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(0, 0, 5), AcGeVector3d(0, 1, 1))),
        AcGeMatrix3d::scaling(/*factor=*/2.5, AcGePoint3d(1, 1, 1)),
    };
    AcGePoint3dArray before;
    original.getSamplePoints(/*count=*/5, before);
    for (const AcGeMatrix3d& m : transforms) {
        AcGeCircArc3d arc = original;
        arc.transformBy(m);
        AcGePoint3dArray after;
        arc.getSamplePoints(/*count=*/5, after);
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(getest::near(after[i], m * before[i]));
        // The original has half chord sqrt(2) and sagitta 1, so its radius is (2 + 1) / 2 = 1.5,
        // and the scaling by 2.5 makes it 3.75.
        EXPECT_NEAR(arc.radius(), original.radius() * m.scale(), 1e-12);
    }
}

} // namespace

// A circle touching both axes has its center at (r, r), and its distance to the line x + y = 4 is
// (2r - 4) / sqrt(2). Setting that equal to r gives r = 4 / (2 - sqrt(2)), about 6.828. The legs
// are touched at 6.828 from the corner, so one ending at 5 is too short.
TEST(AcGeCircArc3d, TheCircleTangentToThreeSegmentsTouchesEachWithinItsBounds) {
    // Legs on the axes beyond L = (4, 0) and N = (0, 4), the chord L-N
    // between them: the circle on the far side of the chord from the corner.
    const double radius = 4.0 / (2.0 - std::sqrt(2.0));
    struct Case {
        const char* name;
        AcGePoint3d firstEnd;
        AcGePoint3d thirdEnd;
        bool success;
    };
    const Case cases[] = {
        {"long legs", {20, 0, 0}, {0, 20, 0}, true},
        {"a leg ending before the tangent point", {5, 0, 0}, {0, 20, 0}, false},
        {"a leg out of the plane", {20, 0, 1}, {0, 20, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcGeLineSeg3d first(AcGePoint3d(4, 0, 0), c.firstEnd);
        const AcGeLineSeg3d second(AcGePoint3d(4, 0, 0), AcGePoint3d(0, 4, 0));
        const AcGeLineSeg3d third(AcGePoint3d(0, 4, 0), c.thirdEnd);
        AcGeCircArc3d circle;
        double p1 = -1.0, p2 = -1.0, p3 = -1.0;
        // Starts as true so that the failing rows pass only if the call writes false.
        Adesk::Boolean success = Adesk::kTrue;
        circle.set(first, second, third, p1, p2, p3, success);
        EXPECT_EQ(success == Adesk::kTrue, c.success);
        if (!c.success) {
            // A default arc has radius 1, and a failed call must leave that untouched.
            EXPECT_NEAR(circle.radius(), 1.0, 1e-12) << "the arc stays as it was";
            continue;
        }
        EXPECT_NEAR(circle.radius(), radius, 1e-9);
        EXPECT_TRUE(circle.center().isEqualTo(AcGePoint3d(radius, radius, 0)));
        EXPECT_TRUE(first.evalPoint(p1).isEqualTo(AcGePoint3d(radius, 0, 0)));
        // By symmetry the chord is touched at its middle, (2, 2, 0), and a segment's parameter
        // runs from 0 to 1, hence 0.5.
        EXPECT_NEAR(p2, 0.5, 1e-9);
        EXPECT_TRUE(third.evalPoint(p3).isEqualTo(AcGePoint3d(0, radius, 0)));
    }
}
