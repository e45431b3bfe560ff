// Layout of the bend-radius annotation: text inside or outside the figure,
// leaders, and the figure's point on the diagonal for circles and ellipses.
#include "summary/SummaryArcRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kHalfRoot2 = 0.5 * std::numbers::sqrt2;

void expectPoint(const AcGePoint3d& actual, double x, double y) {
    EXPECT_NEAR(actual.x, x, 1e-12);
    EXPECT_NEAR(actual.y, y, 1e-12);
    EXPECT_EQ(actual.z, 0.0);
}

TEST(SummaryArcRecord, ATextThatFitsGoesInsideTheCircle) {
    SummaryArcRecord record;
    record.radius = 10.0;
    record.centre = AcGePoint3d(3.0, 4.0, 0.0);
    AcGePoint3d position;
    AcGeVector3d direction;

    record.compute(/*textWidth=*/4.0, /*textHeight=*/2.0, /*gap=*/0.5, &position, &direction);

    EXPECT_EQ(record.mode, 0);
    // Back by half the width along the diagonal, up by the gap across it.
    const double k = kHalfRoot2;
    expectPoint(position, 3.0 - 2.0 * k - 0.5 * k, 4.0 - 2.0 * k + 0.5 * k);
    EXPECT_NEAR(direction.x, k, 1e-15);
    EXPECT_NEAR(direction.y, k, 1e-15);
    expectPoint(record.upperPoint, 3.0 + 10.0 * k, 4.0 + 10.0 * k);
    expectPoint(record.lowerPoint, 3.0 - 10.0 * k, 4.0 - 10.0 * k);
}

TEST(SummaryArcRecord, ATextThatDoesNotFitGoesOutsideWithLeaders) {
    SummaryArcRecord record;
    record.radius = 2.0;
    AcGePoint3d position;
    AcGeVector3d direction;

    record.compute(4.0, 2.0, 0.5, &position, &direction);

    EXPECT_EQ(record.mode, 1);
    const double k = kHalfRoot2;
    expectPoint(record.upperPoint, 2.0 * k, 2.0 * k);
    EXPECT_NEAR(record.upperLeaderEnd.distanceTo(record.upperPoint), 6.0, 1e-12);
    EXPECT_NEAR(record.lowerLeaderEnd.distanceTo(record.lowerPoint), 6.0, 1e-12);
    expectPoint(record.lowerLeaderEnd, -2.0 * k - 6.0 * k, -2.0 * k - 6.0 * k);
    // Beyond the upper point by half the height and the gap, then across.
    const double along = 2.0 * k + k * 1.5;
    expectPoint(position, along - 0.5 * k, along + 0.5 * k);
}

TEST(SummaryArcRecord, TheUpperPointLiesOnTheDrawnEllipse) {
    struct Case {
        const char* name;
        double ratio, angle;
    } cases[] = {
        {"circle", 1.0, 0.0},
        {"flat ellipse along X", 0.5, 0.0},
        {"ellipse turned a third", 0.3, 1.1},
        {"ellipse along the diagonal", 0.25, std::numbers::pi / 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SummaryArcRecord record;
        record.radius = 5.0;
        record.ratio = c.ratio;
        record.angle = c.angle;
        record.compute(1.0, 1.0, 0.1, nullptr, nullptr);

        const AcGeVector3d v = record.upperPoint - record.centre;
        const double u = v.x * std::cos(c.angle) + v.y * std::sin(c.angle);
        const double w = -v.x * std::sin(c.angle) + v.y * std::cos(c.angle);
        const double minor = record.radius * c.ratio;
        EXPECT_NEAR(u * u / 25.0 + w * w / (minor * minor), 1.0, 1e-12);
        EXPECT_NEAR(v.x, v.y, 1e-12);
    }
}

TEST(SummaryArcRecord, ASqueezedFigureHasEveryPointAtTheCentre) {
    SummaryArcRecord record;
    record.radius = 3.0;
    record.ratio = 0.0;
    record.centre = AcGePoint3d(1.0, 1.0, 0.0);
    AcGePoint3d position;
    record.compute(1.0, 1.0, 0.2, &position, nullptr);

    EXPECT_EQ(record.mode, 1);
    expectPoint(record.upperPoint, 1.0, 1.0);
    expectPoint(record.lowerPoint, 1.0, 1.0);
    EXPECT_TRUE(std::isfinite(position.x) && std::isfinite(position.y));
}

} // namespace
