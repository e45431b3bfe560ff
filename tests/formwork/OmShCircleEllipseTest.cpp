// The shared circle and ellipse as entities: made from host entities, their
// grips and stretch, their audits, and the ellipse's drawing on screen.
#include "formwork/OmShCircle.h"
#include "formwork/OmShEllipse.h"
#include "tests/formwork/IndexList.h"

#include "host/db/AcDbAuditInfo.h"
#include "host/db/AcDbCircle.h"
#include "host/db/AcDbEllipse.h"
#include "host/gi/RecordingDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

using omrc::test::indexList;

// Copies the grip points into a vector, so a test can compare number, order and position in one
// step. The status is checked with EXPECT because ASSERT cannot be used in a function that returns
// a value.
std::vector<AcGePoint3d> gripsOf(const AcDbEntity& entity) {
    AcGePoint3dArray points;
    AcDbIntArray modes, ids;
    EXPECT_EQ(entity.getGripPoints(points, modes, ids), Acad::eOk);
    return {points.begin(), points.end()};
}

TEST(OmShCircle, MadeFromAHostCircleItGripsAndStretches) {
    const AcDbCircle host(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis, /*radius=*/2.0);
    const OmShCircle made(&host);
    EXPECT_TRUE(made.radiusVector.isEqualTo(AcGeVector3d(2, 0, 0)));
    // The order is part of the contract, since the move calls take these positions as indices:
    // top, bottom, left, right, then the centre. With centre (1, 1) and radius 2, index 3 is (3,
    // 1).
    EXPECT_EQ(gripsOf(made),
              (std::vector<AcGePoint3d>{{1, 3, 0}, {1, -1, 0}, {-1, 1, 0}, {3, 1, 0}, {1, 1, 0}}));

    const AcGeVector3d offset(1, 0, 0);
    // Naming all five points is one translation, so the centre goes from (1, 1) to (2, 1) and not
    // five units along. In {3, 4} only index 3 counts: the right quadrant moves from (3, 1) to (4,
    // 1), the centre stays, and the radius grows to 3.
    const struct {
        const char* name;
        AcDbIntArray indices;
        AcGePoint3d centre;
        AcGeVector3d radius;
    } cases[] = {
        {"every point moves it once", indexList({0, 1, 2, 3, 4}), {2, 1, 0}, {2, 0, 0}},
        {"the first index only", indexList({3, 4}), {1, 1, 0}, {3, 0, 0}},
        {"nothing named", indexList({}), {1, 1, 0}, {2, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new circle for each row, so that no move carries over into the next.
        OmShCircle circle(&host);
        EXPECT_EQ(circle.moveStretchPointsAt(c.indices, offset), Acad::eOk);
        EXPECT_TRUE(circle.centerPoint.isEqualTo(c.centre));
        EXPECT_TRUE(circle.radiusVector.isEqualTo(c.radius));
    }
}

TEST(OmShCircle, SnapsGoByModeNumber) {
    const AcDbCircle host(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis, /*radius=*/2.0);
    const OmShCircle circle(&host);
    // The quadrant snap gives only the one nearest to the pick, and the nearest-point snap goes
    // from the centre towards the pick. A mode the circle has no points for, such as the end snap,
    // still answers eOk and leaves the list empty.
    const struct {
        AcDb::OsnapMode mode;
        AcGePoint3d pick;
        std::vector<AcGePoint3d> points;
    } cases[] = {
        {AcDb::kOsModeCen, {9, 9, 0}, {{1, 1, 0}}},
        // Equally near (1, 3) and (3, 1): the first in quadrant order.
        {AcDb::kOsModeQuad, {3, 3, 0}, {{1, 3, 0}}},
        {AcDb::kOsModeQuad, {-5, 1.5, 0}, {{-1, 1, 0}}},
        {AcDb::kOsModeNear, {1, 7, 0}, {{1, 3, 0}}},
        {AcDb::kOsModeEnd, {1, 7, 0}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        AcGePoint3dArray points;
        AcDbIntArray ids;
        EXPECT_EQ(circle.getOsnapPoints(c.mode, 0, c.pick, c.pick, AcGeMatrix3d(), points, ids),
                  Acad::eOk);
        EXPECT_EQ((std::vector<AcGePoint3d>{points.begin(), points.end()}), c.points);
    }
}

TEST(OmShEllipse, APartialEllipseWithBothEndsStretchedMovesOnce) {
    // Half axis 2 along X and ratio 0.5 give a second half axis of 1, so the quarter runs from (2,
    // 0) to (0, 1).
    const AcDbEllipse host(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(2, 0, 0),
                           /*radiusRatio=*/0.5,
                           /*startAngle=*/0.0, std::numbers::pi / 2);
    OmShEllipse ellipse(&host);
    EXPECT_EQ(gripsOf(ellipse), (std::vector<AcGePoint3d>{{2, 0, 0}, {0, 1, 0}, {0, 0, 0}}));
    // Naming both ends shifts the whole ellipse once. Applying the offset for each index would put
    // the centre at (6, 8).
    EXPECT_EQ(ellipse.moveStretchPointsAt(indexList({0, 1}), AcGeVector3d(3, 4, 0)), Acad::eOk);
    EXPECT_TRUE(ellipse.centerPoint.isEqualTo(AcGePoint3d(3, 4, 0)));
    // A shift must leave the sweep alone.
    EXPECT_DOUBLE_EQ(ellipse.endAngleValue, std::numbers::pi / 2);
}

TEST(OmShCircleEllipse, AuditsRepairZeroVectors) {
    // The rows point to entities that live outside the table, so the repaired values can be looked
    // at by name after the loop.
    struct Case {
        const char* name;
        AcDbEntity* entity;
        bool fixing;
        Acad::ErrorStatus answer;
        int faults;
    };
    // The radius vector (0, 5, 0) is sound in itself, yet without a normal two faults are expected
    // and it is replaced by (1, 0, 0) along with the normal.
    OmShCircle noNormal;
    noNormal.normalVector = AcGeVector3d(0, 0, 0);
    noNormal.radiusVector = AcGeVector3d(0, 5, 0);
    OmShCircle noNormalKept;
    noNormalKept.normalVector = AcGeVector3d(0, 0, 0);
    OmShCircle noRadius;
    noRadius.normalVector = AcGeVector3d(0, 1, 0);
    // Normal and second axis are both zero here. That counts as one fault, and the repair replaces
    // the whole shape: even the usable first axis of length 3 becomes 2.
    OmShEllipse twoZeros;
    twoZeros.normalVector = AcGeVector3d(0, 0, 0);
    twoZeros.axisA = AcGeVector3d(3, 0, 0);
    // Only the second axis is missing, so it is derived from the first: half its length and a
    // quarter turn on, (4, 0, 0) giving (0, 2, 0).
    OmShEllipse noB;
    noB.axisA = AcGeVector3d(4, 0, 0);
    const Case cases[] = {
        {"circle without normal", &noNormal, true, Acad::eAuditErrorsFixed, 2},
        {"circle without normal, not fixing", &noNormalKept, false, Acad::eAuditErrorsFound, 2},
        {"circle without radius", &noRadius, true, Acad::eAuditErrorsFixed, 1},
        {"ellipse with two zero vectors", &twoZeros, true, Acad::eAuditErrorsFixed, 1},
        {"ellipse without B", &noB, true, Acad::eAuditErrorsFixed, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbAuditInfo info(c.fixing);
        EXPECT_EQ(c.entity->audit(&info), c.answer);
        EXPECT_EQ(info.numErrors(), c.faults);
        // When fixing, each fault must also be counted as a fix; otherwise no fix may be counted
        // at all.
        EXPECT_EQ(info.numFixes(), c.fixing ? c.faults : 0);
    }
    EXPECT_TRUE(noNormal.normalVector.isEqualTo(AcGeVector3d::kZAxis));
    EXPECT_TRUE(noNormal.radiusVector.isEqualTo(AcGeVector3d(1, 0, 0)));
    EXPECT_TRUE(noNormalKept.normalVector.isZeroLength());
    // Only length and perpendicularity are checked, because for the normal (0, 1, 0) more than one
    // unit vector would do.
    EXPECT_NEAR(noRadius.radiusVector.length(), 1.0, 1e-12);
    EXPECT_NEAR(noRadius.radiusVector.dotProduct(noRadius.normalVector), 0.0, 1e-12);
    EXPECT_TRUE(twoZeros.normalVector.isEqualTo(AcGeVector3d::kZAxis));
    EXPECT_TRUE(twoZeros.axisA.isEqualTo(AcGeVector3d(2, 0, 0)));
    EXPECT_TRUE(twoZeros.axisB.isEqualTo(AcGeVector3d(0, 1, 0)));
    EXPECT_TRUE(noB.axisB.isEqualTo(AcGeVector3d(0, 2, 0)));
}

TEST(OmShEllipse, DrawsPerViewportWithSegmentsWithinBounds) {
    const double infinite = std::numeric_limits<double>::infinity();
    // The number of points grows with the size on screen, pixels per unit times axis, and is lower
    // while dragging. It stops at 10001, or 501 while dragging, however large the finite size.
    // 1e300 times 1e10 overflows a double to infinity, and then nothing may be drawn; the same
    // goes for a regeneration type the ellipse does not serve.
    const struct {
        const char* name;
        double pixelsPerUnit;
        double axis;
        bool dragging;
        AcGiRegenType regenType;
        size_t points; // 0: nothing drawn
    } cases[] = {
        {"small", 1, 1, false, kAcGiStandardDisplay, 12},
        {"small, dragging", 1, 1, true, kAcGiStandardDisplay, 11},
        {"p R = 100", 100, 1, false, kAcGiForExplode, 64},
        {"p R = 1000, dragging", 10, 100, true, kAcGiStandardDisplay, 32},
        {"huge axis", 1, 1e200, false, kAcGiStandardDisplay, 10001},
        {"huge axis, dragging", 1, 1e200, true, kAcGiStandardDisplay, 501},
        {"huge pixel density", 1e100, 1, false, kAcGiStandardDisplay, 10001},
        {"size beyond any number", 1e300, 1e10, false, kAcGiStandardDisplay, 0},
        {"infinite pixel density", infinite, 1, false, kAcGiStandardDisplay, 0},
        {"another regeneration", 1, 1, false, eAcGiRegenTypeInvalid, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbEllipse host(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis,
                               AcGeVector3d(c.axis, 0, 0), /*radiusRatio=*/0.5);
        OmShEllipse ellipse(&host);
        RecordingDraw draw;
        // The settings must be in place before the draw call below, which reads them to choose the
        // number of points.
        draw.settings.pixelsPerUnit = AcGePoint2d(c.pixelsPerUnit, c.pixelsPerUnit);
        draw.settings.isDragging = c.dragging;
        draw.settings.regenType = c.regenType;
        draw.draw(&ellipse);
        if (c.points == 0) {
            EXPECT_TRUE(draw.primitives().empty());
            continue;
        }
        ASSERT_EQ(draw.primitives().size(), 1u);
        const RecordedPrimitive& drawn = draw.primitives()[0];
        EXPECT_EQ(drawn.kind, RecordedKind::polyline);
        EXPECT_EQ(drawn.points.size(), c.points);
        EXPECT_EQ(drawn.baseSubEntMarker, -1);
        // Drawing changes the ellipse itself. The remainder is about 6.2e-15 and not 0, so the
        // turn taken off is that much shorter than the end angle the host supplied.
        EXPECT_NEAR(ellipse.endAngleValue, 6.2e-15, 1e-15) << "the full turn is reduced";
    }
}

} // namespace
