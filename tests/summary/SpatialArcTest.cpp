// Projected bend arcs: saved form, mirroring, drawing, sampling, text place
// and the making from a 3D arc.
#include "summary/SpatialArc.h"

#include "host/db/AcDbPolyline.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/gi/RecordingDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

TEST(SpatialArc, TheSavedFormIsTheNineDoublesInFieldOrder) {
    SpatialArc arc;
    arc.centre = AcGePoint3d(1, 2, 3);
    arc.majorAxis = AcGeVector3d(4, 5, 6);
    arc.ratio = 7;
    arc.startAngle = 8;
    arc.endAngle = 9;
    double saved[9];
    static_assert(sizeof saved == sizeof arc);
    std::memcpy(saved, &arc, sizeof saved);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(saved[i], i + 1.0);
    EXPECT_EQ(SpatialArc().endAngle, 6.28318530718);
}

TEST(SpatialArc, AMirrorMirrorsTheAngleRangeWithTheProductsFullTurn) {
    SpatialArc arc;
    arc.centre = AcGePoint3d(3, 1, 0);
    arc.startAngle = 0.5;
    arc.endAngle = 1.5;
    arc.ratio = 0.4;
    arc.transformBy(AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis)));
    EXPECT_EQ(arc.startAngle, 6.28318530718 - 1.5);
    EXPECT_EQ(arc.endAngle, 6.28318530718 - 0.5);
    EXPECT_EQ(arc.centre, AcGePoint3d(-3, 1, 0));
    EXPECT_EQ(arc.ratio, 0.4);

    arc.transformBy(AcGeMatrix3d::rotation(/*angle=*/1.0, AcGeVector3d::kZAxis));
    EXPECT_EQ(arc.startAngle, 6.28318530718 - 1.5); // no mirror, no change
}

TEST(SpatialArc, TheDrawnSegmentsFollowTheCurveDeviation) {
    struct Case {
        const char* name;
        double majorRadius;
        double deviation;
        Adesk::UInt32 segments;
    } cases[] = {
        {"a zero major axis", 0.0, 0.5, 512},
        {"no deviation", 10.0, 0.0, 512},
        {"a quarter of radius 100 at deviation 1", 100.0, 1.0, 16}, // ceil(1.5708 / 0.1)
        {"a coarse deviation still gives two", 1.0, 100.0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpatialArc arc;
        arc.majorAxis = AcGeVector3d(c.majorRadius, 0, 0);
        arc.startAngle = 0.0;
        arc.endAngle = c.majorRadius == 0.0 ? 6.28318530718 : std::numbers::pi / 2;
        RecordingDraw recording;
        recording.settings.deviation = c.deviation;
        arc.draw(&recording.worldDraw(), /*width=*/0.25);
        const auto plines = recording.primitivesOfKind(RecordedKind::pline);
        ASSERT_EQ(plines.size(), 1u);
        EXPECT_EQ(plines[0]->pline().numSegs, c.segments);
    }
}

TEST(SpatialArc, SamplingAppendsInTheDirectionThatContinuesThePolyline) {
    SpatialArc arc;
    arc.centre = AcGePoint3d(10, 0, 0);
    arc.majorAxis = AcGeVector3d(0, 4, 0); // turned a quarter
    arc.ratio = 0.5;
    arc.startAngle = 0.0;
    arc.endAngle = std::numbers::pi / 2;

    AcDbPolyline single;
    arc.appendPoints(&single, /*segments=*/1);
    EXPECT_EQ(single.numVerts(), 0u);

    AcDbPolyline fresh;
    arc.appendPoints(&fresh, /*segments=*/4);
    ASSERT_EQ(fresh.numVerts(), 5u);
    AcGePoint2d first, last;
    fresh.getPointAt(/*index=*/0, first);
    fresh.getPointAt(/*index=*/4, last);
    EXPECT_TRUE(first.isEqualTo(AcGePoint2d(10, 4))); // along the major axis
    EXPECT_TRUE(last.isEqualTo(AcGePoint2d(8, 0)));   // the minor end, ratio 0.5

    AcDbPolyline nearEnd;
    nearEnd.addVertexAt(/*index=*/0, AcGePoint2d(7, 0));
    arc.appendPoints(&nearEnd, /*segments=*/4);
    AcGePoint2d next;
    nearEnd.getPointAt(/*index=*/1, next);
    EXPECT_TRUE(next.isEqualTo(AcGePoint2d(8, 0)));
}

TEST(SpatialArc, TheTextSitsOutsideTheArcsMiddle) {
    SpatialArc arc;
    arc.majorAxis = AcGeVector3d(10, 0, 0);
    struct Case {
        const char* name;
        double start, end;
        AcGePoint3d position;
        AcGeVector3d direction;
    } cases[] = {
        // The middle at the top: the text reads along -X turned upright, so
        // +X, with its base on the arc's side.
        {"an upper arc", 0.0, std::numbers::pi, {-2, 10.5, 0}, {1, 0, 0}},
        // The middle at the bottom: the base line faces away, so the text
        // clears the arc by its height as well.
        {"a lower arc through the full turn", std::numbers::pi, 0.0, {-2, -11.5, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arc.startAngle = c.start;
        arc.endAngle = c.end;
        AcGePoint3d position;
        AcGeVector3d direction;
        arc.placeText(AcGeVector3d::kXAxis, /*width=*/4.0, /*height=*/1.0, /*gap=*/0.5, &position,
                      &direction);
        EXPECT_NEAR(position.distanceTo(c.position), 0.0, 1e-9);
        EXPECT_TRUE(direction.isEqualTo(c.direction));
    }
}

TEST(SpatialArc, AnArcIsProjectedIntoThePlaneOfTheFigure) {
    {
        SCOPED_TRACE("in XY seen from below: start and end swap");
        const AcGeCircArc3d source(AcGePoint3d(1, 1, 5), -AcGeVector3d::kZAxis,
                                   AcGeVector3d::kXAxis, /*radius=*/2.0, /*startAngle=*/0.0,
                                   std::numbers::pi / 2);
        const auto arc = spatialArcFromCircArc(source);
        ASSERT_NE(arc, nullptr);
        EXPECT_EQ(arc->ratio, 1.0);
        EXPECT_EQ(arc->centre, AcGePoint3d(1, 1, 0));
        EXPECT_TRUE(arc->majorAxis.isEqualTo(AcGeVector3d(2, 0, 0)));
        // The source starts at +X and turns clockwise seen from above to -Y.
        EXPECT_NEAR(arc->startAngle, 3 * std::numbers::pi / 2, 1e-12);
        EXPECT_NEAR(arc->endAngle, 0.0, 1e-12);
    }
    {
        SCOPED_TRACE("tilted 60 degrees about X");
        const AcGeVector3d normal(0, -std::sin(std::numbers::pi / 3),
                                  std::cos(std::numbers::pi / 3));
        const AcGeCircArc3d source(AcGePoint3d(0, 0, 0), normal, AcGeVector3d::kXAxis,
                                   /*radius=*/4.0, /*startAngle=*/0.0, std::numbers::pi);
        const auto arc = spatialArcFromCircArc(source);
        ASSERT_NE(arc, nullptr);
        EXPECT_NEAR(arc->ratio, 0.5, 1e-12);
        // The major axis lies along the line where the tilted plane meets XY.
        EXPECT_TRUE(arc->majorAxis.isEqualTo(AcGeVector3d(-4, 0, 0)));
        EXPECT_NEAR(arc->startAngle, std::numbers::pi, 1e-9);
        EXPECT_NEAR(arc->endAngle, 0.0, 1e-9);
    }
}

} // namespace
