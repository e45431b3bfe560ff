// Intersections of entities seen along the normal of a projection plane and
// in space: the extend modes, the points lifted back onto this entity, the
// hand-off to a class the host does not know, and the cases the stand-in
// refuses.
#include "host/db/AcDbEntity.h"

#include "host/db/AcDbArc.h"
#include "host/db/AcDbCircle.h"
#include "host/db/AcDbEllipse.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcDbText.h"
#include "host/ge/AcGePlane.h"
#include "tests/support/GeExpect.h"
#include "tests/support/PlanPolyline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using omrc::test::planPolyline;
using omrc::test::PlanVertex;

// The view used by the tests that take a plane: straight down onto XY, so curves meet where their
// x and y agree, whatever their heights.
const AcGePlane kAlongZ(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis);

TEST(AcDbEntityIntersect, ALineMeetsACurveSeenAlongTheNormalInEachExtendMode) {
    // The line runs high above the plane and falls; seen from above it is the
    // line x = 2 from y = 5 down to y = 3.
    const AcDbLine line(AcGePoint3d(2, 5, 7), AcGePoint3d(2, 3, 4));
    const auto longLine = planPolyline({{0, 0, 0}, {10, 0, 0}});
    const auto shortLine = planPolyline({{0, 0, 0}, {1, 0, 0}});
    // A half circle about (2, 0) of radius 4 under the X axis, from (-2, 0)
    // through (2, -4) to (6, 0); its full circle passes (2, 4).
    const auto halfCircle = planPolyline({{-2, 0, 1}, {6, 0, 0}});
    // The expected points lie on the falling line and not on the curve at z = 0, because results
    // are lifted onto the entity that was asked. The segment covers y = 5 to 3, so it reaches the
    // long line only when extended. The full circle does cross it at y = 4, but that spot is not
    // on the half circle and counts only when both are extended. Two points come in order along
    // the line.
    const struct {
        const char* name;
        const AcDbPolyline* curve;
        AcDb::Intersect mode;
        std::vector<AcGePoint3d> points; // on the line
    } cases[] = {
        {"segment short of the curve", longLine.get(), AcDb::kOnBothOperands, {}},
        {"segment carried on", longLine.get(), AcDb::kExtendThis, {{2, 0, -0.5}}},
        {"curve ends before the line", shortLine.get(), AcDb::kExtendThis, {}},
        {"both carried on", shortLine.get(), AcDb::kExtendBoth, {{2, 0, -0.5}}},
        {"arc under the line", halfCircle.get(), AcDb::kExtendThis, {{2, -4, -6.5}}},
        {"arc within the segment", halfCircle.get(), AcDb::kOnBothOperands, {}},
        {"arc carried round its circle",
         halfCircle.get(),
         AcDb::kExtendBoth,
         {{2, 4, 5.5}, {2, -4, -6.5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AcGePoint3dArray points;
        ASSERT_EQ(line.intersectWith(c.curve, c.mode, kAlongZ, points), Acad::eOk);
        ASSERT_EQ(points.length(), static_cast<int>(c.points.size()));
        for (int i = 0; i < points.length(); ++i)
            EXPECT_TRUE(getest::near(points[i], c.points[i])) << i;
    }
}

TEST(AcDbEntityIntersect, PointsOfThisEntityAreAppendedOnce) {
    // Seen along Z the segment crosses the corner (10, 0) where two segments
    // of the polyline meet: one point, on the polyline itself.
    const auto corner = planPolyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    const AcDbLine across(AcGePoint3d(8, -2, 3), AcGePoint3d(12, 2, 3));
    AcGePoint3dArray points;
    // A point already in the array must survive: results are appended, so the list ends with two
    // points and the new one is the second.
    points.append(AcGePoint3d(99, 99, 99));
    ASSERT_EQ(corner->intersectWith(&across, AcDb::kOnBothOperands, kAlongZ, points), Acad::eOk);
    ASSERT_EQ(points.length(), 2);
    // The height is the polyline's 0, not the 3 of the line that crosses above it, because the
    // polyline is the entity that was asked.
    EXPECT_TRUE(getest::near(points[1], AcGePoint3d(10, 0, 0)));
}

// Separates two outcomes that both add no point. A null argument, a text and a tilted arc are
// answered with an error, while a line seen as a point gives eOk and an empty result.
TEST(AcDbEntityIntersect, RefusesWhatItCannotSee) {
    const AcDbLine line(AcGePoint3d(0, -5, 0), AcGePoint3d(0, 5, 0));
    AcGePoint3dArray points;
    EXPECT_EQ(line.intersectWith(nullptr, AcDb::kExtendBoth, kAlongZ, points), Acad::eInvalidInput);
    AcDbText text;
    EXPECT_EQ(line.intersectWith(&text, AcDb::kExtendBoth, kAlongZ, points), Acad::eNotImplemented);
    // An arc standing up in the XZ plane would be seen as an ellipse.
    const AcDbArc standing(AcGePoint3d(0, 0, 0), AcGeVector3d::kYAxis, /*radius=*/2.0,
                           /*startAngle=*/0.0, /*endAngle=*/3.0);
    EXPECT_EQ(line.intersectWith(&standing, AcDb::kExtendBoth, kAlongZ, points),
              Acad::eNotImplemented);
    // A line along the direction of view is seen as a point and meets nothing.
    const AcDbLine upright(AcGePoint3d(0, 0, -1), AcGePoint3d(0, 0, 1));
    EXPECT_EQ(line.intersectWith(&upright, AcDb::kExtendBoth, kAlongZ, points), Acad::eOk);
    EXPECT_EQ(points.length(), 0);
}

TEST(AcDbEntityIntersect, AnEllipseMeetsTheHostsCurvesEitherWayRound) {
    // x²/16 + y²/4 = 1, and its first quarter.
    const AcDbEllipse ellipse(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(4, 0, 0),
                              /*radiusRatio=*/0.5);
    const AcDbEllipse quarter(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(4, 0, 0),
                              /*radiusRatio=*/0.5, /*startAngle=*/0.0, std::numbers::pi / 2);
    const AcDbLine line(AcGePoint3d(-10, 0, 0), AcGePoint3d(10, 0, 0));
    const AcDbCircle circle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, /*radius=*/3.0);
    const AcDbArc upperArc(AcGePoint3d(0, 0, 0), /*radius=*/3.0, /*startAngle=*/0.0,
                           std::numbers::pi);
    // The same ellipse turned a quarter, with its long axis along Y. The two mirror each other in
    // x = y, so they cross where |x| = |y|.
    const AcDbEllipse upright(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(0, 4, 0),
                              /*radiusRatio=*/0.5);
    // The long sides run at y = -1 and y = 1. The short sides at x = -5 and x = 5 lie outside the
    // ellipse, which reaches only to 4, so just the long sides meet it.
    const auto band =
        planPolyline({{-5, -1, 0}, {5, -1, 0}, {5, 1, 0}, {-5, 1, 0}}, /*closed=*/true);
    // c and s solve the ellipse together with x² + y² = 9: x² = 20/3, which leaves y² = 7/3.
    const double c = std::sqrt(20.0 / 3.0), s = std::sqrt(7.0 / 3.0);
    // With x = y the ellipse gives x² * 5/16 = 1, so d² = 16/5. With y = 1 it gives x²/16 = 3/4,
    // so w² = 12.
    const double d = std::sqrt(16.0 / 5.0), w = std::sqrt(12.0);
    // Points are listed in the order in which the ellipse meets them, counterclockwise from (4,
    // 0). The quarter keeps just the polyline crossing with positive x and y.
    const struct {
        const char* name;
        const AcDbEllipse* ellipse;
        const AcDbEntity* other;
        std::vector<AcGePoint3d> points; // along the ellipse
    } cases[] = {
        {"line", &ellipse, &line, {{4, 0, 0}, {-4, 0, 0}}},
        {"circle", &ellipse, &circle, {{c, s, 0}, {-c, s, 0}, {-c, -s, 0}, {c, -s, 0}}},
        {"arc", &ellipse, &upperArc, {{c, s, 0}, {-c, s, 0}}},
        {"ellipse", &ellipse, &upright, {{d, d, 0}, {-d, d, 0}, {-d, -d, 0}, {d, -d, 0}}},
        {"polyline", &ellipse, band.get(), {{w, 1, 0}, {-w, 1, 0}, {-w, -1, 0}, {w, -1, 0}}},
        {"quarter and polyline", &quarter, band.get(), {{w, 1, 0}}},
    };
    // Looks for a point anywhere in the list, for the calls whose order is that of the other
    // curve.
    const auto holds = [](const AcGePoint3dArray& points, const AcGePoint3d& point) {
        for (int i = 0; i < points.length(); ++i)
            if (getest::near(points[i], point))
                return true;
        return false;
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        AcGePoint3dArray points;
        ASSERT_EQ(t.ellipse->intersectWith(t.other, AcDb::kOnBothOperands, kAlongZ, points),
                  Acad::eOk);
        ASSERT_EQ(points.length(), static_cast<int>(t.points.size()));
        for (int i = 0; i < points.length(); ++i)
            EXPECT_TRUE(getest::near(points[i], t.points[static_cast<size_t>(i)])) << i;

        // All these curves lie at z = 0, so the search in space must find the same points in the
        // same order as the view along Z.
        AcGePoint3dArray inSpace;
        ASSERT_EQ(t.ellipse->intersectWith(t.other, AcDb::kOnBothOperands, inSpace), Acad::eOk);
        ASSERT_EQ(inSpace.length(), static_cast<int>(t.points.size()));
        for (int i = 0; i < inSpace.length(); ++i)
            EXPECT_TRUE(getest::near(inSpace[i], t.points[static_cast<size_t>(i)])) << i;

        // With the roles swapped the points run along the other curve, so their order may differ.
        // Equal counts and a match for each expected point are checked instead.
        AcGePoint3dArray theirs;
        ASSERT_EQ(t.other->intersectWith(t.ellipse, AcDb::kOnBothOperands, kAlongZ, theirs),
                  Acad::eOk);
        ASSERT_EQ(theirs.length(), static_cast<int>(t.points.size()));
        for (const AcGePoint3d& point : t.points)
            EXPECT_TRUE(holds(theirs, point));
    }
}

// These calls take no plane, so heights count: a line passing one unit above another does not meet
// it, even with both extended.
TEST(AcDbEntityIntersect, InSpaceCurvesMeetOnlyWhereTheyTouch) {
    const AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0));
    const AcDbLine over(AcGePoint3d(2, -1, 1), AcGePoint3d(2, 1, 1)); // passes above
    const AcDbLine beyond(AcGePoint3d(6, -1, 0), AcGePoint3d(6, 1, 0));
    const AcDbLine shortOne(AcGePoint3d(2, 1, 0), AcGePoint3d(2, 3, 0));
    const AcDbCircle ring(AcGePoint3d(2, 0, 0), AcGeVector3d::kZAxis, /*radius=*/1.0);
    const AcDbCircle upright(AcGePoint3d(2, 0, 0), AcGeVector3d::kYAxis, /*radius=*/1.0);
    // `beyond` crosses the X axis at x = 6, past the end at 4, so this line has to be extended.
    // `shortOne` starts at y = 1, so it is the argument that has to be. The upright circle lies in
    // the XZ plane, which contains the line, and meets it at x = 1 and x = 3 like the flat one.
    const struct {
        const char* name;
        const AcDbEntity* other;
        AcDb::Intersect mode;
        std::vector<AcGePoint3d> points;
    } cases[] = {
        {"skew lines", &over, AcDb::kExtendBoth, {}},
        {"beyond the end", &beyond, AcDb::kOnBothOperands, {}},
        {"beyond the end, this carried on", &beyond, AcDb::kExtendThis, {{6, 0, 0}}},
        {"short of the argument", &shortOne, AcDb::kExtendThis, {}},
        {"argument carried on", &shortOne, AcDb::kExtendArg, {{2, 0, 0}}},
        {"circle in the line's plane", &ring, AcDb::kOnBothOperands, {{1, 0, 0}, {3, 0, 0}}},
        {"circle standing on the line", &upright, AcDb::kOnBothOperands, {{1, 0, 0}, {3, 0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AcGePoint3dArray points;
        ASSERT_EQ(line.intersectWith(c.other, c.mode, points), Acad::eOk);
        ASSERT_EQ(points.length(), static_cast<int>(c.points.size()));
        for (int i = 0; i < points.length(); ++i)
            EXPECT_TRUE(getest::near(points[i], c.points[i])) << i;
    }
}

TEST(AcDbEntityIntersect, AMarkerLimitsAPolylineToItsSegment) {
    // An open L: (0, 0) to (10, 0) to (10, 10); a line across both legs.
    const auto corner = planPolyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    // This is the line y = x - 5, which crosses the first leg at (5, 0) and the second at (10, 5).
    const AcDbLine across(AcGePoint3d(2, -3, 0), AcGePoint3d(14, 9, 0));
    // Markers count segments from 1, and 0 stands for the whole polyline. The polyline has two
    // segments, so 9 matches neither and is treated like 0 instead of giving an empty result or an
    // error.
    const struct {
        Adesk::LongPtr marker;
        std::vector<AcGePoint3d> points;
    } cases[] = {
        {0, {{5, 0, 0}, {10, 5, 0}}},
        {1, {{5, 0, 0}}},
        {2, {{10, 5, 0}}},
        {9, {{5, 0, 0}, {10, 5, 0}}}, // names no segment
    };
    // Both overloads take the markers and must limit the search in the same way.
    for (bool plane : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "plane " << plane << ", marker " << c.marker);
            AcGePoint3dArray points;
            ASSERT_EQ(
                plane ? corner->intersectWith(&across, AcDb::kOnBothOperands, kAlongZ, points,
                                              c.marker, 0)
                      : corner->intersectWith(&across, AcDb::kOnBothOperands, points, c.marker, 0),
                Acad::eOk);
            ASSERT_EQ(points.length(), static_cast<int>(c.points.size()));
            for (int i = 0; i < points.length(); ++i)
                EXPECT_TRUE(getest::near(points[i], c.points[i])) << i;
            AcGePoint3dArray fromLine;
            // Now the polyline is the argument, so its marker goes in the second place. The number
            // of points must match the call made the other way round.
            across.intersectWith(corner.get(), AcDb::kOnBothOperands, fromLine, /*thisGsMarker=*/0,
                                 c.marker);
            EXPECT_EQ(fromLine.length(), points.length()) << "the other's marker";
        }
    }
}

/// An entity of a class the host does not know: it records how it is asked.
class KnowsItself : public AcDbEntity {
public:
    // These are mutable because the overrides that fill them are const. The starting values differ
    // from what the test passes, so a call that never arrives is noticed.
    mutable const AcDbEntity* askedWith = nullptr;
    mutable int type = -1;
    mutable Adesk::LongPtr ownMarker = 0;
    mutable Adesk::LongPtr otherMarker = 0;
    mutable bool withPlane = false;

protected:
    Acad::ErrorStatus subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                       const AcGePlane&, AcGePoint3dArray& points,
                                       Adesk::LongPtr thisGsMarker,
                                       Adesk::LongPtr otherGsMarker) const override {
        // Set only in the overload with a plane, which lets the test tell which of the two was
        // reached.
        withPlane = true;
        return record(entity, intType, points, thisGsMarker, otherGsMarker);
    }
    Acad::ErrorStatus subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                       AcGePoint3dArray& points, Adesk::LongPtr thisGsMarker,
                                       Adesk::LongPtr otherGsMarker) const override {
        return record(entity, intType, points, thisGsMarker, otherGsMarker);
    }

private:
    // Shared by both overloads. It adds one point and returns eNotDone, so the caller can
    // recognise this answer and see that it was neither replaced nor dropped.
    Acad::ErrorStatus record(const AcDbEntity* entity, AcDb::Intersect intType,
                             AcGePoint3dArray& points, Adesk::LongPtr thisGsMarker,
                             Adesk::LongPtr otherGsMarker) const {
        askedWith = entity;
        type = intType;
        ownMarker = thisGsMarker;
        otherMarker = otherGsMarker;
        points.append(AcGePoint3d(7, 7, 7));
        return Acad::eNotDone;
    }
};

TEST(AcDbEntityIntersect, AClassTheHostDoesNotKnowIsAskedWithTheRolesSwapped) {
    const AcDbArc arc(AcGePoint3d(0, 0, 0), /*radius=*/1.0, /*startAngle=*/0.0, /*endAngle=*/3.0);
    // Handing the call over swaps the two entities, so the mode has to be mirrored: extending the
    // arc as "this" means extending the argument from the other entity's side. The modes that
    // treat both alike stay as they are.
    const struct {
        AcDb::Intersect asked;
        int handedOn;
    } cases[] = {
        {AcDb::kOnBothOperands, AcDb::kOnBothOperands},
        {AcDb::kExtendThis, AcDb::kExtendArg},
        {AcDb::kExtendArg, AcDb::kExtendThis},
        {AcDb::kExtendBoth, AcDb::kExtendBoth},
    };
    for (bool plane : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "plane " << plane << ", type " << c.asked);
            KnowsItself other;
            AcGePoint3dArray points;
            // The markers differ, 3 for the arc and 4 for the other entity, so a hand-off that
            // forgot to swap them would fail the checks below.
            const Acad::ErrorStatus es =
                plane ? arc.intersectWith(&other, c.asked, kAlongZ, points, /*thisGsMarker=*/3,
                                          /*otherGsMarker=*/4)
                      : arc.intersectWith(&other, c.asked, points, /*thisGsMarker=*/3,
                                          /*otherGsMarker=*/4);
            EXPECT_EQ(es, Acad::eNotDone) << "the other's answer";
            EXPECT_EQ(other.askedWith, &arc);
            EXPECT_EQ(other.type, c.handedOn);
            EXPECT_EQ(other.ownMarker, 4);
            EXPECT_EQ(other.otherMarker, 3);
            EXPECT_EQ(other.withPlane, plane);
            // The single point is the one the other entity added, so its result reached the
            // caller's array exactly once.
            EXPECT_EQ(points.length(), 1);
        }
    }
}

} // namespace
