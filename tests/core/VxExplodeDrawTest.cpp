// The explode draw: a drawing routine written for the host's world draw
// explodes into entities, with this draw's own rules for lines, solids,
// discs, arcs and texts.
#include "core/VxExplodeDraw.h"

#include "host/db/AcDbArc.h"
#include "host/db/AcDbCircle.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcDbSolid.h"
#include "host/db/AcDbText.h"
#include "host/db/AcDbTextStyleTableRecord.h"
#include "host/gi/AcGiTextStyle.h"
#include "tests/core/ExplodedEntities.h"
#include "tests/support/GeExpect.h"

#include <gtest/gtest.h>

#include <numbers>
#include <utility>
#include <vector>

namespace {

using getest::near;

constexpr double kPi = std::numbers::pi;

using Segment = std::pair<AcGePoint3d, AcGePoint3d>;

// Gathers AcDbLine entities alone, as start and end pairs, so a test can compare the whole list
// with order and direction included. Other kinds of entity pass unnoticed here; a test that must
// exclude them also checks out.size().
std::vector<Segment> linesOf(const ExplodedEntities& out) {
    std::vector<Segment> segments;
    for (const AcDbLine* line : out.of<AcDbLine>())
        segments.emplace_back(line->startPoint(), line->endPoint());
    return segments;
}

TEST(VxExplodeDraw, AnswersAsAStandardDisplayWhateverTheHostSays) {
    ExplodedEntities out;
    VxExplodeDraw draw(out.set());
    EXPECT_EQ(draw.regenType(), kAcGiStandardDisplay);
    EXPECT_EQ(draw.numberOfIsolines(), 15u);
    EXPECT_FALSE(draw.regenAbort());
    EXPECT_FALSE(draw.isDragging());
    EXPECT_DOUBLE_EQ(draw.deviation(kAcGiMaxDevForCurve, AcGePoint3d()), 1.0);
    EXPECT_EQ(draw.rawGeometry(), &draw.geometry());

    // The draw was built before this switch, so the context has to look up the working database
    // when asked. The previous one goes back before db leaves scope, or the host would hold a
    // dangling pointer.
    AcDbDatabase db;
    AcDbDatabase* const previous = acdbHostApplicationServices()->workingDatabase();
    acdbHostApplicationServices()->setWorkingDatabase(&db);
    EXPECT_EQ(draw.context()->database(), &db);
    acdbHostApplicationServices()->setWorkingDatabase(previous);
}

// A middle point is dropped while the direction stays the same: in the first case (1, 0, 0)
// vanishes, and the turn at (2, 0, 0) ends one line and starts the next. A reversal counts as a
// change of direction too; merging it as merely collinear would leave a line from the origin to
// itself. One point gives no line, yet polyline still returns true.
TEST(VxExplodeDraw, PolylinesBecomeOneLinePerStraightRun) {
    struct Case {
        const char* what;
        std::vector<AcGePoint3d> points;
        std::vector<Segment> lines;
    };
    const Case cases[] = {
        {"a run, then a bend",
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}},
         {{{0, 0, 0}, {2, 0, 0}}, {{2, 0, 0}, {2, 1, 0}}}},
        {"a reversal",
         {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}},
         {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {0, 0, 0}}}},
        {"one point", {{5, 5, 0}}, {}},
        {"a run in space", {{0, 0, 0}, {1, 1, 1}, {3, 3, 3}}, {{{0, 0, 0}, {3, 3, 3}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExplodedEntities out;
        VxExplodeDraw draw(out.set());
        EXPECT_TRUE(
            draw.geometry().polyline(static_cast<Adesk::UInt32>(c.points.size()), c.points.data()));
        EXPECT_EQ(linesOf(out), c.lines);
        EXPECT_EQ(out.size(), static_cast<int>(c.lines.size()));
    }
}

TEST(VxExplodeDraw, WorldLinesAndPointsBecomeLines) {
    ExplodedEntities out;
    VxExplodeDraw draw(out.set());
    const AcGePoint3d ends[2] = {{1, 2, 3}, {4, 5, 6}};
    draw.geometry().worldLine(ends);
    // Each point becomes a line of zero length, hence the equal ends in the last two expected
    // segments.
    draw.geometry().polypoint(/*nbPoints=*/2, ends);
    EXPECT_EQ(linesOf(out),
              (std::vector<Segment>{{ends[0], ends[1]}, {ends[0], ends[0]}, {ends[1], ends[1]}}));
}

TEST(VxExplodeDraw, PolygonsKeepTheirCornerOrderInASolid) {
    const AcGePoint3d p[4] = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}};
    {
        ExplodedEntities out;
        VxExplodeDraw draw(out.set());
        draw.geometry().polygon(/*nbPoints=*/4, p);
        const AcDbSolid* solid = out.only<AcDbSolid>();
        ASSERT_NE(solid, nullptr);
        for (Adesk::UInt16 i = 0; i < 4; ++i) {
            AcGePoint3d corner;
            solid->getPointAt(i, corner);
            EXPECT_EQ(corner, p[i]) << i;
        }
    }
    {
        ExplodedEntities out;
        VxExplodeDraw draw(out.set());
        // The same traits that gave four corners a solid give three corners two lines, with no
        // edge from p[2] back to p[0].
        draw.geometry().polygon(/*nbPoints=*/3, p);
        EXPECT_EQ(linesOf(out), (std::vector<Segment>{{p[0], p[1]}, {p[1], p[2]}}))
            << "an unfilled triangle is drawn as its open outline";
    }
    ExplodedEntities out;
    VxExplodeDraw draw(out.set());
    draw.subEntityTraits().setFillType(kAcGiFillAlways);
    draw.geometry().polygon(/*nbPoints=*/3, p);
    EXPECT_NE(out.only<AcDbSolid>(), nullptr);
}

TEST(VxExplodeDraw, AFilledCircleIsAPolylineOfConstantWidth) {
    ExplodedEntities out;
    VxExplodeDraw draw(out.set());
    draw.geometry().circle(AcGePoint3d(10, 20, 5), /*radius=*/4.0, AcGeVector3d::kZAxis);
    draw.subEntityTraits().setFillType(kAcGiFillAlways);
    draw.geometry().circle(AcGePoint3d(10, 20, 5), /*radius=*/4.0, AcGeVector3d::kZAxis);
    draw.geometry().circle(AcGePoint3d(3, -1, 2), /*radius=*/2.0, AcGeVector3d(0, -1, 1).normal());

    ASSERT_EQ(out.of<AcDbCircle>().size(), 1u);
    const std::vector<AcDbPolyline*> discs = out.of<AcDbPolyline>();
    ASSERT_EQ(discs.size(), 2u);
    const AcDbPolyline& flat = *discs[0];
    AcGePoint2d first;
    AcGePoint2d second;
    double bulge = 0.0;
    double width = 0.0;
    flat.getPointAt(/*index=*/0, first);
    flat.getPointAt(/*index=*/1, second);
    flat.getBulgeAt(/*index=*/1, bulge);
    // The disc is a ring without a hole: two vertices half a radius either side of the centre,
    // joined by half circles (bulge 1), with a width equal to the radius. For radius 4 about x =
    // 10 they lie at 12 and 8, and the width of 4 covers distances 0 to 4 from the centre.
    EXPECT_EQ(first, AcGePoint2d(12, 20));
    EXPECT_EQ(second, AcGePoint2d(8, 20));
    EXPECT_DOUBLE_EQ(bulge, 1.0);
    EXPECT_EQ(flat.getConstantWidth(width), Acad::eOk);
    EXPECT_DOUBLE_EQ(width, 4.0);
    EXPECT_DOUBLE_EQ(flat.elevation(), 5.0);
    EXPECT_TRUE(flat.isClosed());

    AcGePoint3d a;
    AcGePoint3d b;
    // The 3D overload returns world points, so this covers the way from the tilted plane back to
    // the world. The two vertices lie opposite each other, so their midpoint must be the centre.
    discs[1]->getPointAt(/*index=*/0, a);
    discs[1]->getPointAt(/*index=*/1, b);
    EXPECT_TRUE(near(a + (b - a) / 2.0, AcGePoint3d(3, -1, 2)))
        << "a tilted disc stays on its centre";
}

TEST(VxExplodeDraw, ArcsTakeTheirAnglesFromTheXAxis) {
    ExplodedEntities out;
    VxExplodeDraw draw(out.set());
    const AcGePoint3d east(1, 0, 0);
    const AcGePoint3d north(0, 1, 0);
    const AcGePoint3d west(-1, 0, 0);
    // The start vector gives a direction only; its length of 3 plays no part. It points along +Y,
    // so the arc starts at pi/2, and the sweep of pi/2 ends it at pi.
    draw.geometry().circularArc(AcGePoint3d(), /*radius=*/2.0, AcGeVector3d::kZAxis,
                                AcGeVector3d(0, 3, 0), kPi / 2.0, kAcGiArcSimple);
    draw.geometry().circularArc(east, north, west, kAcGiArcSimple);
    // West over north to east is clockwise seen from +Z, so the arc keeps its start point by
    // taking the normal -Z. The X axis AutoCAD derives for that normal is world -X, which puts
    // west at angle 0 and east at pi, the same angles as the arc before.
    draw.geometry().circularArc(west, north, east, kAcGiArcSimple);
    draw.geometry().circularArc(east, AcGePoint3d(2, 0, 0), AcGePoint3d(3, 0, 0), kAcGiArcSimple);
    draw.geometry().circularArc(east, east, west, kAcGiArcSimple);

    const std::vector<AcDbArc*> arcs = out.of<AcDbArc>();
    ASSERT_EQ(arcs.size(), 3u) << "points on a line or repeated make no arc";
    EXPECT_NEAR(arcs[0]->startAngle(), kPi / 2.0, 1e-12);
    EXPECT_NEAR(arcs[0]->endAngle(), kPi, 1e-12);
    EXPECT_DOUBLE_EQ(arcs[0]->radius(), 2.0);
    for (const AcDbArc* arc : {arcs[1], arcs[2]}) {
        EXPECT_NEAR(arc->startAngle(), 0.0, 1e-12);
        EXPECT_NEAR(arc->endAngle(), kPi, 1e-12);
        AcGePoint3d middle;
        arc->getPointAtParam(kPi / 2.0, middle);
        EXPECT_TRUE(near(middle, north)) << "both run over the upper half";
    }
    EXPECT_EQ(arcs[2]->normal(), -AcGeVector3d::kZAxis);
    AcGePoint3d start;
    arcs[2]->getStartPoint(start);
    EXPECT_TRUE(near(start, west));
}

TEST(VxExplodeDraw, TextsAreRotatedAboutTheirNormal) {
    AcDbDatabase db;
    AcDbDatabase* const previous = acdbHostApplicationServices()->workingDatabase();
    acdbHostApplicationServices()->setWorkingDatabase(&db);
    ExplodedEntities out;
    VxExplodeDraw draw(out.set());
    const AcGeVector3d downRight(1, -1, 0);
    // The direction points 45 degrees below +X, which counted anticlockwise about +Z is 315
    // degrees, so the rotation is 7 pi / 4 and not -pi / 4. The vector is not of unit length, and
    // need not be.
    draw.geometry().text(AcGePoint3d(1, 2, 0), AcGeVector3d::kZAxis, downRight, /*height=*/2.0,
                         /*width=*/0.9, /*oblique=*/0.1, L"A");
    AcGiTextStyle style;
    style.setStyleName(L"Exploded");
    style.setTextSize(3.5);
    style.setXScale(0.7);
    // This overload takes no height or width factor; they come from the style, as 3.5 and 0.7. A
    // length of -1 means the string runs to its terminating zero.
    draw.geometry().text(AcGePoint3d(4, 5, 0), AcGeVector3d::kZAxis, downRight, L"BC",
                         /*length=*/-1, Adesk::kFalse, style);
    // Restored ahead of the ASSERT checks: a failed ASSERT leaves the function at once, and the
    // host would then keep pointing at a destroyed db.
    acdbHostApplicationServices()->setWorkingDatabase(previous);

    const std::vector<AcDbText*> texts = out.of<AcDbText>();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NEAR(texts[0]->rotation(), 7.0 * kPi / 4.0, 1e-12);
    EXPECT_DOUBLE_EQ(texts[0]->height(), 2.0);
    EXPECT_DOUBLE_EQ(texts[0]->widthFactor(), 0.9);
    EXPECT_DOUBLE_EQ(texts[0]->oblique(), 0.1);
    EXPECT_STREQ(texts[0]->textStringConst(), L"A");

    EXPECT_NEAR(texts[1]->rotation(), 7.0 * kPi / 4.0, 1e-12);
    EXPECT_DOUBLE_EQ(texts[1]->height(), 3.5);
    EXPECT_DOUBLE_EQ(texts[1]->widthFactor(), 0.7);
    EXPECT_STREQ(texts[1]->textStringConst(), L"BC");
    AcDbTextStyleTableRecord* record = nullptr;
    // The id still resolves after the switch back because db is alive. The size must be in the
    // style record as well as on the text itself.
    ASSERT_EQ(acdbOpenObject(record, texts[1]->textStyle(), AcDb::kForRead), Acad::eOk);
    EXPECT_DOUBLE_EQ(record->textSize(), 3.5);
    record->close();
}

TEST(VxExplodeDraw, EntitiesTakeColourLayerLinetypeAndScaleOnly) {
    ExplodedEntities out;
    VxExplodeDraw draw(out.set());
    AcGiSubEntityTraits& traits = draw.subEntityTraits();
    traits.setColor(5);
    // This call must change nothing: trueColor() reads back as (0, 0, 0) below and colour index 5
    // survives. Line weight and thickness do not reach the line either, which stays at ByLayer and
    // 0.
    traits.setTrueColor(AcCmEntityColor(/*red=*/10, /*green=*/20, /*blue=*/30));
    traits.setLineTypeScale(3.0);
    traits.setLineWeight(AcDb::kLnWt050);
    traits.setThickness(2.0);
    const AcGePoint3d p[2] = {{0, 0, 0}, {1, 0, 0}};
    draw.geometry().polyline(/*nbPoints=*/2, p);

    const AcDbLine* line = out.only<AcDbLine>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->colorIndex(), 5) << "the true colour is ignored";
    EXPECT_DOUBLE_EQ(line->linetypeScale(), 3.0);
    EXPECT_EQ(line->lineWeight(), AcDb::kLnWtByLayer);
    EXPECT_DOUBLE_EQ(line->thickness(), 0.0);
    EXPECT_EQ(traits.trueColor(), AcCmEntityColor(0, 0, 0));
}

TEST(VxExplodeDraw, PlineCopiesTheWholePolyline) {
    AcDbPolyline source;
    source.addVertexAt(/*index=*/0, AcGePoint2d(0, 0), /*bulge=*/0.5, /*startWidth=*/1.0,
                       /*endWidth=*/2.0);
    source.addVertexAt(/*index=*/1, AcGePoint2d(3, 0));
    source.addVertexAt(/*index=*/2, AcGePoint2d(3, 4), /*bulge=*/-1.0);
    source.setClosed(Adesk::kTrue);
    source.setElevation(1.5);
    ExplodedEntities out;
    VxExplodeDraw draw(out.set());
    // The range names just the segment from vertex 1 to vertex 2, yet all three vertices must
    // arrive. The checks use data outside it: the widths of vertex 0, and the bulge of vertex 2,
    // which shapes the closing segment.
    draw.geometry().pline(source, /*fromIndex=*/1, /*numSegs=*/1);

    const AcDbPolyline* copy = out.only<AcDbPolyline>();
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->numVerts(), 3u);
    EXPECT_TRUE(copy->isClosed());
    EXPECT_DOUBLE_EQ(copy->elevation(), 1.5);
    double bulge = 0.0;
    double startWidth = 0.0;
    double endWidth = 0.0;
    copy->getBulgeAt(/*index=*/2, bulge);
    copy->getWidthsAt(/*index=*/0, startWidth, endWidth);
    EXPECT_DOUBLE_EQ(bulge, -1.0);
    EXPECT_DOUBLE_EQ(startWidth, 1.0);
    EXPECT_DOUBLE_EQ(endWidth, 2.0);
}

} // namespace
