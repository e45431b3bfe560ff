// Stretching one arc: the choice of construction by the moved points, the
// geometry each construction keeps, and the clearance from the apex.
#include "core/ArcStretching.h"

#include "tests/support/GeExpect.h"

#include "host/ge/AcGeCircArc3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using getest::near;
using getest::onUnitCircle;

const double kRoot2 = std::sqrt(2.0);

/// The three arc points and their offsets, in and out.
struct Stretch {
    AcGePoint3d start;
    AcGePoint3d middle;
    AcGePoint3d end;
    AcGeVector3d startOffset;
    AcGeVector3d middleOffset;
    AcGeVector3d endOffset;

    Stretch& run() {
        stretchArcPoints(&start, &middle, &end, &startOffset, &middleOffset, &endOffset);
        return *this;
    }
    AcGeCircArc3d arc() const { return AcGeCircArc3d(start, middle, end); }
};

/// The quarter of the unit circle from 0° to 90°, with its middle at 45°
/// unless given; its end tangents meet at (1, 1, 0).
Stretch quarter(const AcGeVector3d& startOffset, const AcGeVector3d& middleOffset,
                const AcGeVector3d& endOffset, double middleDegrees = 45.0) {
    return {onUnitCircle(0),  onUnitCircle(middleDegrees),
            onUnitCircle(90), startOffset,
            middleOffset,     endOffset};
}

const AcGePoint3d kApex(1, 1, 0);

TEST(ArcStretching, NothingMovesWhenEveryOffsetIsZero) {
    Stretch s = quarter({}, {}, {}, /*middleDegrees=*/30.0);
    s.run();
    EXPECT_TRUE(near(s.start, onUnitCircle(0)));
    EXPECT_TRUE(near(s.middle, onUnitCircle(30)));
    EXPECT_TRUE(near(s.end, onUnitCircle(90)));
}

TEST(ArcStretching, StartAndEndMovedTranslateTheArcByTheStartOffsetFromItsMidpoint) {
    const AcGeVector3d move(1, 2, 0);
    // The middle lies off the midpoint: it is put on the midpoint first.
    Stretch s = quarter(move, {0, 0, 3}, {5, 5, 5}, /*middleDegrees=*/30.0);
    s.run();
    EXPECT_TRUE(near(s.start, onUnitCircle(0) + move));
    EXPECT_TRUE(near(s.middle, onUnitCircle(45) + move));
    EXPECT_TRUE(near(s.end, onUnitCircle(90) + move));
    EXPECT_TRUE(near(s.startOffset, move));
    EXPECT_TRUE(near(s.middleOffset, move));
    EXPECT_TRUE(near(s.endOffset, move));
}

struct OneEndCase {
    const char* name;
    Stretch stretch;
    AcGePoint3d newCentre; // on the fixed end's old radius line
    AcGeVector3d towardMiddle;
};

TEST(ArcStretching, OneEndMovedKeepsTheOtherEndsTangentAndPassesThroughTheMovedPoint) {
    // Dragging the start of the quarter to (1.5, 0): the new centre lies on
    // the Y axis at equal distance 1.625 from (0, 1) and (1.5, 0); the end
    // case is the same arc mirrored about the line x = y.
    const OneEndCase cases[] = {
        {"StartMoves",
         quarter({0.5, 0, 0}, {9, 9, 0}, {}),
         {0, -0.625, 0},
         AcGeVector3d(1, 1.5, 0).normal()},
        {"EndMoves",
         quarter({}, {9, 9, 0}, {0, 0.5, 0}),
         {-0.625, 0, 0},
         AcGeVector3d(1.5, 1, 0).normal()},
    };
    for (const OneEndCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Stretch before = c.stretch;
        Stretch s = c.stretch;
        s.run();
        const AcGeCircArc3d after = s.arc();
        EXPECT_TRUE(near(after.center(), c.newCentre));
        EXPECT_NEAR(after.radius(), 1.625, 1e-9);
        EXPECT_TRUE(near(s.middle, c.newCentre + c.towardMiddle * 1.625));
        EXPECT_NEAR(s.middle.distanceTo(s.start), s.middle.distanceTo(s.end), 1e-9);
        EXPECT_TRUE(near(s.middleOffset, s.middle - onUnitCircle(45)));
        // The dragged offset comes back as given, the fixed point stays.
        EXPECT_TRUE(near(s.startOffset, before.startOffset));
        EXPECT_TRUE(near(s.endOffset, before.endOffset));
        EXPECT_TRUE(near(s.start, before.start + before.startOffset));
        EXPECT_TRUE(near(s.end, before.end + before.endOffset));
    }
}

TEST(ArcStretching, MiddleMovedScalesTheArcAboutTheApexByTheMovesPartAlongTheAxis) {
    const double middleToApex = kRoot2 - 1.0;
    struct MiddleCase {
        const char* name;
        AcGeVector3d move;
        AcGeVector3d appliedMove;
    };
    const MiddleCase cases[] = {
        {"TowardTheApex", {0.1, 0.1, 0}, {0.1, 0.1, 0}},
        // Only the part along the axis through (1, 1) counts.
        {"SidewaysPartDropped", {0.3, 0.1, 0}, {0.2, 0.2, 0}},
        {"AcrossTheAxisKeepsTheShape", {0.3, -0.3, 0}, {0, 0, 0}},
        // Away from the apex, even by more than the middle's distance to it.
        {"FarAwayFromTheApex", {-2, -2, 0}, {-2, -2, 0}},
    };
    for (const MiddleCase& c : cases) {
        SCOPED_TRACE(c.name);
        Stretch s = quarter({}, c.move, {});
        s.run();
        EXPECT_TRUE(near(s.middleOffset, c.appliedMove));
        const double scale = (kApex - (onUnitCircle(45) + c.appliedMove)).length() / middleToApex;
        EXPECT_TRUE(near(s.start, kApex + (onUnitCircle(0) - kApex) * scale));
        EXPECT_TRUE(near(s.middle, kApex + (onUnitCircle(45) - kApex) * scale));
        EXPECT_TRUE(near(s.end, kApex + (onUnitCircle(90) - kApex) * scale));
        EXPECT_TRUE(near(s.startOffset, s.start - onUnitCircle(0)));
        EXPECT_TRUE(near(s.endOffset, s.end - onUnitCircle(90)));
        // The ends stay on their tangent lines x = 1 and y = 1.
        EXPECT_NEAR(s.start.x, 1.0, 1e-12);
        EXPECT_NEAR(s.end.y, 1.0, 1e-12);
    }
}

TEST(ArcStretching, MiddleNeverComesNearerThanAHundredthToTheApex) {
    for (const double length : {0.404, 0.405, 0.5, 1.0, 100.0}) {
        SCOPED_TRACE(length);
        const AcGeVector3d move = AcGeVector3d(1, 1, 0).normal() * length;
        Stretch s = quarter({}, move, {});
        s.run();
        EXPECT_GE(s.middle.distanceTo(kApex), 0.01 - 1e-12);
        EXPECT_NEAR(s.start.distanceTo(kApex) / s.middle.distanceTo(kApex), 1.0 / (kRoot2 - 1.0),
                    1e-9);
    }

    // A middle already within the clearance does not come nearer, and the
    // clearance never pushes it past the apex either.
    const double r = 0.02;
    Stretch small{{r, 0, 0}, {r / kRoot2, r / kRoot2, 0}, {0, r, 0}, {}, {0.001, 0.001, 0}, {}};
    const double before = small.middle.distanceTo({r, r, 0});
    small.run();
    EXPECT_NEAR(small.middle.distanceTo({r, r, 0}), before, 1e-12);
    EXPECT_TRUE(near(small.middleOffset, AcGeVector3d()));
}

TEST(ArcStretching, MiddleMovedOnAHalfCircleTranslatesAlongItsAxis) {
    Stretch s{{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {}, {0.3, 0.5, 0}, {}};
    s.run();
    const AcGeVector3d alongAxis(0, 0.5, 0);
    EXPECT_TRUE(near(s.start, AcGePoint3d(1, 0.5, 0)));
    EXPECT_TRUE(near(s.middle, AcGePoint3d(0, 1.5, 0)));
    EXPECT_TRUE(near(s.end, AcGePoint3d(-1, 0.5, 0)));
    EXPECT_TRUE(near(s.startOffset, alongAxis));
    EXPECT_TRUE(near(s.middleOffset, alongAxis));
    EXPECT_TRUE(near(s.endOffset, alongAxis));
}

TEST(ArcStretching, CollinearPointsStillComeBackFinite) {
    const AcGeVector3d move(0.5, 0.5, 0);
    const Stretch cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, move, {}, {}},
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {}, {}, move},
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {}, move, {}},
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {}, move, {}},
    };
    for (Stretch s : cases) {
        s.run();
        for (const AcGePoint3d& p : {s.start, s.middle, s.end})
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        for (const AcGeVector3d& v : {s.startOffset, s.middleOffset, s.endOffset})
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    }
}

} // namespace
