// The distance between two space curves: straight pairs in closed form, and
// pairs with an arc, where the nearest places lie inside or at an end; and
// the nearest places themselves.
#include "host/ge/AcGeCurve3d.h"

#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeLineSeg3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

using Make = std::function<std::unique_ptr<AcGeCurve3d>()>;

// Returns a factory, not a curve: the arguments are captured by value, so a row of a case table
// owns what it needs and builds a new curve of its concrete type whenever it is called.
template <class Curve, class... Args> Make make(Args... args) {
    return [=] { return std::make_unique<Curve>(args...); };
}

// The bounds of both curves decide the result. The parallel segments lie 3 apart along X and 4
// along Y, giving 5 where unbounded lines would give 4. The quarter arc is nearest at its end (0,
// 5, 0), sqrt(64 + 25) from the line at x = -8, where the full circle would give 3. The arc in the
// plane z = 4 is nearest at its top, (0, 2, 4), which is 3 and 4 away from the line.
TEST(AcGeCurve3dDistance, MeasuresTheNearestPlacesOfBothCurvesWithinTheirBounds) {
    const struct {
        const char* name;
        Make a;
        Make b;
        double distance;
    } cases[] = {
        {"skew lines", make<AcGeLine3d>(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0)),
         make<AcGeLine3d>(AcGePoint3d(3, 7, 2), AcGeVector3d(0, 1, 0)), 2.0},
        {"skew segments meet past an end",
         make<AcGeLineSeg3d>(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)),
         make<AcGeLineSeg3d>(AcGePoint3d(3, -1, 0), AcGePoint3d(3, 1, 0)), 2.0},
        {"crossing segments", make<AcGeLineSeg3d>(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 4, 0)),
         make<AcGeLineSeg3d>(AcGePoint3d(0, 4, 0), AcGePoint3d(4, 0, 0)), 0.0},
        {"parallel segments apart along their line",
         make<AcGeLineSeg3d>(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)),
         make<AcGeLineSeg3d>(AcGePoint3d(4, 4, 0), AcGePoint3d(6, 4, 0)), 5.0},
        {"parallel lines", make<AcGeLine3d>(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0)),
         make<AcGeLine3d>(AcGePoint3d(9, 0, 3), AcGeVector3d(-2, 0, 0)), 3.0},
        {"circle and a line along its axis outside it",
         make<AcGeCircArc3d>(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 5.0),
         make<AcGeLine3d>(AcGePoint3d(8, 0, 0), AcGeVector3d::kZAxis), 3.0},
        {"quarter arc nearest at its end",
         make<AcGeCircArc3d>(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 5.0,
                             0.0, kPi / 2),
         make<AcGeLine3d>(AcGePoint3d(-8, 0, 0), AcGeVector3d::kZAxis), std::sqrt(89.0)},
        {"arc crossed by a segment",
         make<AcGeCircArc3d>(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 5.0,
                             0.0, kPi),
         make<AcGeLineSeg3d>(AcGePoint3d(1, 0, 0), AcGePoint3d(1, 9, 0)), 0.0},
        {"arc above a line in another plane",
         make<AcGeCircArc3d>(AcGePoint3d(0, 0, 4), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 2.0,
                             0.0, kPi),
         make<AcGeLine3d>(AcGePoint3d(0, 5, 0), AcGeVector3d::kXAxis), 5.0},
        {"coplanar circles", make<AcGeCircArc3d>(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1.0),
         make<AcGeCircArc3d>(AcGePoint3d(5, 0, 0), AcGeVector3d::kZAxis, 1.0), 3.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto a = c.a();
        const auto b = c.b();
        // Both orders are measured because the call goes through the first curve's type; an arc
        // asked about a line and a line asked about an arc must agree.
        EXPECT_NEAR(a->distanceTo(*b), c.distance, 1e-9);
        EXPECT_NEAR(b->distanceTo(*a), c.distance, 1e-9) << "the same either way round";
    }
}

// Rows here have a single nearest pair, so the places themselves can be compared. Parallel lines,
// which have infinitely many, appear only in the distance test. The line through (-3, 3, 0) is
// nearest the arc at 135 degrees, which on a radius of 2 is (-sqrt(2), sqrt(2), 0).
TEST(AcGeCurve3dDistance, NearestPlacesLieOnBothCurvesAtTheMeasuredDistance) {
    const struct {
        const char* name;
        Make a;
        Make b;
        AcGePoint3d onA;
        AcGePoint3d onB;
    } cases[] = {
        {"skew lines", make<AcGeLine3d>(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0)),
         make<AcGeLine3d>(AcGePoint3d(3, 7, 2), AcGeVector3d(0, 1, 0)), AcGePoint3d(3, 0, 0),
         AcGePoint3d(3, 0, 2)},
        {"segment ends nearest", make<AcGeLineSeg3d>(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)),
         make<AcGeLineSeg3d>(AcGePoint3d(3, -1, 0), AcGePoint3d(3, 1, 0)), AcGePoint3d(1, 0, 0),
         AcGePoint3d(3, 0, 0)},
        {"parallel segments apart along their line",
         make<AcGeLineSeg3d>(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)),
         make<AcGeLineSeg3d>(AcGePoint3d(4, 4, 0), AcGePoint3d(6, 4, 0)), AcGePoint3d(1, 0, 0),
         AcGePoint3d(4, 4, 0)},
        {"line along Z through an arc",
         make<AcGeCircArc3d>(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 2.0,
                             0.0, kPi),
         make<AcGeLine3d>(AcGePoint3d(0, 2, 5), AcGeVector3d::kZAxis), AcGePoint3d(0, 2, 0),
         AcGePoint3d(0, 2, 0)},
        {"line along Z beside an arc",
         make<AcGeCircArc3d>(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 2.0,
                             0.0, kPi),
         make<AcGeLine3d>(AcGePoint3d(-3, 3, 0), AcGeVector3d::kZAxis),
         AcGePoint3d(-std::sqrt(2.0), std::sqrt(2.0), 0), AcGePoint3d(-3, 3, 0)},
        {"arc nearest at its end",
         make<AcGeCircArc3d>(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 5.0,
                             0.0, kPi / 2),
         make<AcGeLine3d>(AcGePoint3d(-8, 0, 0), AcGeVector3d::kZAxis), AcGePoint3d(0, 5, 0),
         AcGePoint3d(-8, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto a = c.a();
        const auto b = c.b();
        // A start far from all the expected places makes an output that was never written fail.
        AcGePoint3d onB(99, 99, 99);
        // The return value lies on the curve that is asked, and the output argument receives the
        // place on the other curve.
        const AcGePoint3d onA = a->closestPointTo(*b, onB);
        // Smooth minima are found to the square root of the search's precision.
        EXPECT_NEAR(onA.distanceTo(c.onA), 0.0, 1e-7);
        EXPECT_NEAR(onB.distanceTo(c.onB), 0.0, 1e-7);
        // This can be far stricter than the places. Near a smooth minimum above zero the distance
        // changes with the square of the shift, so a place off by 1e-7 alters a distance of about
        // 1 by only some 1e-14.
        EXPECT_NEAR(onA.distanceTo(onB), a->distanceTo(*b), 1e-12);

        AcGePoint3d onAFromB;
        // With the curves exchanged the roles swap too: the return value is now the place on b,
        // and the output the one on a.
        EXPECT_NEAR(b->closestPointTo(*a, onAFromB).distanceTo(c.onB), 0.0, 1e-7)
            << "the same places either way round";
        EXPECT_NEAR(onAFromB.distanceTo(c.onA), 0.0, 1e-7);
    }
}

} // namespace
