// Bulges from three points and from tangent corners, arcs from bulges, and
// the tangent corners and directions at an arc's ends.
#include "core/ArcGeometry.h"

#include "tests/support/GeExpect.h"

#include "host/ge/AcGeCircArc3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using getest::near;
using getest::onUnitCircle;

// Checks the conversions between points, bulges and arcs on circles whose answers are known,
// mostly parts of the unit circle. Bulges are first measured from points, then arcs are built from
// bulges and measured again, so the two directions must agree in sign and size. The last tests
// take finished arcs and ask for corners, directions and midpoints at given points. Where a call
// is refused, the output starts with a recognisable value, which shows whether it was overwritten.
constexpr double kPi = std::numbers::pi;

struct BulgeCase {
    const char* name;
    AcGePoint3d p1;
    AcGePoint3d p2;
    AcGePoint3d p3;
    // The side the points are seen from: reversing it turns counter-clockwise into clockwise and
    // changes the bulge's sign.
    AcGeVector3d normal;
    double bulge;
};

// A bulge is the tangent of a quarter of the swept angle, positive when counter-clockwise. A
// quarter circle gives tan(90° / 4) = tan(π/8), a half circle 1, and three quarters tan(3π/8),
// about 2.41. The middle point decides which way round the arc runs. Collinear or coinciding
// points give 0.
TEST(ArcGeometry, BulgeOfThreePointsFollowsTheSweepAndTheNormal) {
    const BulgeCase cases[] = {
        {"HalfCircleSeenFromAbove", {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, 1.0},
        {"HalfCircleSeenFromBelow", {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, -1}, -1.0},
        {"Collinear", {1, 0, 0}, {0, 0, 0}, {-1, 0, 0}, {0, 0, 1}, 0.0},
        {"TwoEqualPoints", {1, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, 0.0},
        {"QuarterCounterClockwise",
         onUnitCircle(0),
         onUnitCircle(45),
         onUnitCircle(90),
         {0, 0, 1},
         std::tan(kPi / 8.0)},
        {"ThreeQuartersCounterClockwise",
         onUnitCircle(0),
         onUnitCircle(135),
         onUnitCircle(270),
         {0, 0, 1},
         std::tan(3.0 * kPi / 8.0)},
        {"ThreeQuartersClockwise",
         onUnitCircle(0),
         onUnitCircle(-135),
         onUnitCircle(-270),
         {0, 0, 1},
         -std::tan(3.0 * kPi / 8.0)},
        // 1e-5 off a chord of 10 lies within 1e-4 of the chord's length.
        {"NearlyCollinear", {0, 0, 0}, {5, 1e-5, 0}, {10, 0, 0}, {0, 0, 1}, 0.0},
        {"InAVerticalPlane", {0, 0, 0}, {1, 0, 1}, {2, 0, 0}, {0, 1, 0}, 1.0},
    };
    for (const BulgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(bulgeOfThreePoints(c.p1, c.p2, c.p3, c.normal), c.bulge, 1e-9);
    }
}

TEST(ArcGeometry, BulgeFromTangentCornersMeasuresAboutTheCentreInPlan) {
    struct CornerCase {
        const char* name;
        AcGePoint3d p1;
        AcGePoint3d p2;
        AcGePoint3d p3;
        double bulge;
        // Set for each case, because the inputs differ in precision. The collinear case allows no
        // deviation at all, while the far one needs 1e-6: at coordinates in the millions, doubles
        // are spaced about 1e-10 to 5e-10 apart.
        double tol;
    };
    // A shift must not change the bulge. The 60° arc moved by it still gives tan(60° / 4) =
    // tan(π/12).
    const AcGeVector3d farAway(1.5e6, -2.5e6, 0.0);
    const CornerCase cases[] = {
        // 0.7071 lies a little off the unit circle, hence "about".
        {"QuarterCounterClockwise", {1, 0, 0}, {0.7071, 0.7071, 0}, {0, 1, 0}, 0.4142, 1e-4},
        {"QuarterClockwise", {0, 1, 0}, {0.7071, 0.7071, 0}, {1, 0, 0}, -0.4142, 1e-4},
        {"ExactQuarter", onUnitCircle(0), onUnitCircle(45), onUnitCircle(90), std::tan(kPi / 8.0),
         1e-9},
        {"HalfCircle", {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, 1.0, 1e-9},
        {"ThreeQuartersClockwise", onUnitCircle(0), onUnitCircle(-135), onUnitCircle(-270),
         -std::tan(3.0 * kPi / 8.0), 1e-9},
        {"Collinear", {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, 0.0, 0.0},
        {"FarFromTheOrigin", onUnitCircle(0) + farAway, onUnitCircle(30) + farAway,
         onUnitCircle(60) + farAway, std::tan(kPi / 12.0), 1e-6},
    };
    for (const CornerCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(bulgeFromTangentCorners(c.p1, c.p2, c.p3), c.bulge, c.tol);
    }
}

TEST(ArcGeometry, ArcFromBulgeRisesToTheMeanHeightAndGivesItsBulgeBack) {
    AcGeCircArc3d arc;
    ASSERT_EQ(arcFromBulge({0, 0, 0}, {2, 0, 2}, 1.0, &arc), Acad::eOk);
    AcGePoint3d middle;
    ASSERT_TRUE(arcMidPoint(arc, &middle));
    // Bulge 1 is a half circle of radius 1 about (1, 0) in plan. Running counter-clockwise from
    // left to right it passes below the chord, hence y = -1, and its height is the mean of 0 and
    // 2.
    EXPECT_TRUE(near(middle, AcGePoint3d(1, -1, 1)));

    // Both signs are covered, and sizes below, at and above 1, that is less than, exactly and more
    // than a half circle.
    for (const double bulge : {0.25, -0.7, 1.0, 2.5, -3.0}) {
        SCOPED_TRACE(bulge);
        const AcGePoint3d start(3, 4, 0);
        const AcGePoint3d end(-1, 6, 0);
        ASSERT_EQ(arcFromBulge(start, end, bulge, &arc), Acad::eOk);
        ASSERT_TRUE(arcMidPoint(arc, &middle));
        // The arc must keep its start and end in the order given, even for a negative bulge, which
        // runs clockwise.
        EXPECT_TRUE(near(arc.startPoint(), start));
        EXPECT_TRUE(near(arc.endPoint(), end));
        EXPECT_NEAR(bulgeOfThreePoints(start, middle, end, AcGeVector3d::kZAxis), bulge, 1e-9);
    }
}

TEST(ArcGeometry, ArcFromBulgeRefusesWhatSpansNoArcAndKeepsTheOutput) {
    const AcGeCircArc3d before(AcGePoint3d(5, 5, 5), AcGeVector3d::kZAxis, /*radius=*/2.0);
    struct Refused {
        const char* name;
        AcGePoint3d start;
        AcGePoint3d end;
        double bulge;
    };
    const Refused cases[] = {
        {"ZeroBulge", {0, 0, 0}, {2, 0, 0}, 0.0},
        {"EndsAtOnePlanPosition", {1, 1, 0}, {1, 1, 5}, 1.0},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that a change made by one refusal cannot carry over to
        // the next.
        AcGeCircArc3d arc = before;
        EXPECT_EQ(arcFromBulge(c.start, c.end, c.bulge, &arc), Acad::eInvalidInput);
        EXPECT_TRUE(near(arc.center(), before.center()));
        EXPECT_DOUBLE_EQ(arc.radius(), before.radius());
    }
}

TEST(ArcGeometry, TangentCornerIsTheApexOrOneRadiusOnForHalfACircleOrMore) {
    const AcGeCircArc3d quarter(onUnitCircle(0), onUnitCircle(45), onUnitCircle(90));
    AcGePoint3d corner;
    // The tangents at the two ends are the lines x = 1 and y = 1, so either end leads to the same
    // corner (1, 1).
    ASSERT_EQ(arcTangentCorner(quarter, onUnitCircle(0), &corner), Acad::eOk);
    EXPECT_TRUE(near(corner, AcGePoint3d(1, 1, 0)));
    ASSERT_EQ(arcTangentCorner(quarter, onUnitCircle(90), &corner), Acad::eOk);
    EXPECT_TRUE(near(corner, AcGePoint3d(1, 1, 0)));

    // Three quarters from 0° to 270°: at the end the run heads along +X.
    const AcGeCircArc3d threeQuarters(onUnitCircle(0), onUnitCircle(135), onUnitCircle(270));
    ASSERT_EQ(arcTangentCorner(threeQuarters, onUnitCircle(270), &corner), Acad::eOk);
    // From the end at (0, -1), one radius of 1 along +X.
    EXPECT_TRUE(near(corner, AcGePoint3d(1, -1, 0)));

    // A point a hundredth off the arc is not an end of it.
    const AcGePoint3d untouched(7, 7, 7);
    corner = untouched;
    EXPECT_EQ(arcTangentCorner(quarter, AcGePoint3d(1.01, 0, 0), &corner),
              Acad::eNoMatchingSegment);
    EXPECT_TRUE(near(corner, untouched));
}

// Points within the arc are accepted as well as its ends, and the half a point lies in decides the
// direction. At 30° the result heads back towards the start, (sin 30°, -cos 30°), and at 60° on
// towards the end, (-sin 60°, cos 60°). The expected directions have unit length.
TEST(ArcGeometry, TangentDirectionPointsAwayFromTheArcsMiddle) {
    const AcGeCircArc3d quarter(onUnitCircle(0), onUnitCircle(45), onUnitCircle(90));
    struct TangentCase {
        const char* name;
        AcGePoint3d point;
        AcGeVector3d direction;
    };
    const TangentCase cases[] = {
        {"AtTheStart", onUnitCircle(0), {0, -1, 0}},
        {"InTheFirstHalf", onUnitCircle(30), {0.5, -std::sqrt(0.75), 0}},
        {"AtTheEnd", onUnitCircle(90), {-1, 0, 0}},
        {"InTheSecondHalf", onUnitCircle(60), {-std::sqrt(0.75), 0.5, 0}},
    };
    for (const TangentCase& c : cases) {
        SCOPED_TRACE(c.name);
        AcGeVector3d direction;
        ASSERT_EQ(arcTangentAt(quarter, c.point, &direction), Acad::eOk);
        EXPECT_TRUE(near(direction, c.direction));
    }
    AcGeVector3d direction;
    // One radius outside the start, so the point is not on the arc and has no tangent there.
    EXPECT_EQ(arcTangentAt(quarter, AcGePoint3d(2, 0, 0), &direction), Acad::eNoMatchingSegment);
}

TEST(ArcGeometry, MidPointNeedsAnArcWithSamplePoints) {
    // No circle passes through three points on a line, so the midpoint call must answer false and
    // leave the output alone.
    const AcGeCircArc3d collinear(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(2, 0, 0));
    AcGePoint3d middle(9, 9, 9);
    EXPECT_FALSE(arcMidPoint(collinear, &middle));
    EXPECT_TRUE(near(middle, AcGePoint3d(9, 9, 9)));
}

} // namespace
