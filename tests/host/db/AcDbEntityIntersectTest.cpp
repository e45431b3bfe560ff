// Intersections of entities seen along the normal of a projection plane:
// the extend modes, the points lifted back onto this entity, and the cases
// the stand-in refuses.
#include "host/db/AcDbEntity.h"

#include "host/db/AcDbArc.h"
#include "host/db/AcDbCircle.h"
#include "host/db/AcDbEllipse.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcDbText.h"
#include "host/ge/AcGePlane.h"
#include "tests/host/db/PlanPolyline.h"
#include "tests/host/ge/GeExpect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using omrc::test::planPolyline;
using omrc::test::PlanVertex;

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
    points.append(AcGePoint3d(99, 99, 99));
    ASSERT_EQ(corner->intersectWith(&across, AcDb::kOnBothOperands, kAlongZ, points), Acad::eOk);
    ASSERT_EQ(points.length(), 2);
    EXPECT_TRUE(getest::near(points[1], AcGePoint3d(10, 0, 0)));
}

TEST(AcDbEntityIntersect, RefusesWhatItCannotSee) {
    const AcDbLine line(AcGePoint3d(0, -5, 0), AcGePoint3d(0, 5, 0));
    AcGePoint3dArray points;
    EXPECT_EQ(line.intersectWith(nullptr, AcDb::kExtendBoth, kAlongZ, points), Acad::eInvalidInput);
    AcDbText text;
    EXPECT_EQ(line.intersectWith(&text, AcDb::kExtendBoth, kAlongZ, points), Acad::eNotImplemented);
    // An arc standing up in the XZ plane would be seen as an ellipse.
    const AcDbArc standing(AcGePoint3d(0, 0, 0), AcGeVector3d::kYAxis, 2.0, 0.0, 3.0);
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
                              0.5);
    const AcDbEllipse quarter(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(4, 0, 0),
                              0.5, 0.0, std::numbers::pi / 2);
    const AcDbLine line(AcGePoint3d(-10, 0, 0), AcGePoint3d(10, 0, 0));
    const AcDbCircle circle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 3.0);
    const AcDbArc upperArc(AcGePoint3d(0, 0, 0), 3.0, 0.0, std::numbers::pi);
    const AcDbEllipse upright(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(0, 4, 0),
                              0.5);
    const auto band = planPolyline({{-5, -1, 0}, {5, -1, 0}, {5, 1, 0}, {-5, 1, 0}}, true);
    const double c = std::sqrt(20.0 / 3.0), s = std::sqrt(7.0 / 3.0);
    const double d = std::sqrt(16.0 / 5.0), w = std::sqrt(12.0);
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
        {"polyline", &ellipse, band.get(), {{-w, -1, 0}, {w, -1, 0}, {w, 1, 0}, {-w, 1, 0}}},
        {"quarter and polyline", &quarter, band.get(), {{w, 1, 0}}},
    };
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

        AcGePoint3dArray theirs;
        ASSERT_EQ(t.other->intersectWith(t.ellipse, AcDb::kOnBothOperands, kAlongZ, theirs),
                  Acad::eOk);
        ASSERT_EQ(theirs.length(), static_cast<int>(t.points.size()));
        for (const AcGePoint3d& point : t.points)
            EXPECT_TRUE(holds(theirs, point));
    }
}

} // namespace
