// The bar cut's drawing on the recording draw: which forms and end marks
// each display style gives, what the drawn points record, the draw size and
// arc merge, and explode behind a row dimension. Cuts are built in code with
// their drawn geometry already in the drawing (draw size 1).
#include "cuts/OmRcBarCut.h"

#include "bar/subclasses/OmRcBarDefinitionSpatial.h"

#include "core/OmRcDrawContext.h"
#include "cutview/Miradex.h"
#include "description/DescriptionClasses.h"
#include "description/OmShBarRowDimension.h"
#include "tests/cuts/CutTestSupport.h"
#include "tests/support/BarShapeBuilders.h"
#include "tests/support/BarUsers.h"
#include "tests/support/GeExpect.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/gi/RecordingDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace omrc::test {
namespace {

using getest::near;

/// A cut seen edge-on in form `mode` with end marks `ends`, through the
/// level section, with hooked (so unlisted) ends unless told otherwise.
void styleCut(OmRcBarCut& cut, int mode, int ends, int wide = 0, int dashed = 1) {
    setLevelSection(cut);
    // A crossing of 1 takes the edge-on drawing; squareInPlane below sets 0 to get the run along
    // the plane instead.
    cut.crossing = 1;
    cut.styleMode = mode;
    cut.styleEnds = ends;
    cut.wideSegments = wide;
    // The value 0 is the one that gives dashes, as the dashed test shows; the default of 1 keeps
    // the lines whole.
    cut.styleDashed = dashed;
    // With a draw size of 1, the shortening, dot radius and cap height in the tests all come out
    // as 0.5.
    cut.drawSize = 1.0;
    cut.barEnds[0].type = 2;
    cut.barEnds[1].type = 2;
}

/// Draws the cut on a world draw of the recorder, as the screen does.
void drawOn(OmRcBarCut& cut, RecordingDraw& recorder) {
    OmRcDrawContext context(&recorder.worldDraw());
    context.setSegmentwise(false);
    cut.draw(&context, /*marker=*/1);
}

/// The two-point polylines drawn, as pairs of X coordinates.
std::vector<std::pair<double, double>> linesAlongX(const RecordingDraw& recorder) {
    std::vector<std::pair<double, double>> lines;
    // Arrowhead parts are polylines of three points, so the size test below keeps them out of the
    // list.
    for (const RecordedPrimitive* p : recorder.primitivesOfKind(RecordedKind::polyline))
        if (p->points.size() == 2)
            lines.emplace_back(p->points[0].x, p->points[1].x);
    return lines;
}

// Each case starts from a cut that would draw and spoils one condition, so an empty recording can
// be put down to that condition alone. Form 0 works from the crossing points, which is why the two
// vertices do not help it.
TEST(BarCutDrawing, ACutThatCannotBeSeenDrawsNothing) {
    struct Case {
        const char* name;
        void (*change)(OmRcBarCut&);
    } cases[] = {
        {"not shown in its view", [](OmRcBarCut& cut) { cut.visibleInView = 0; }},
        {"a view direction in the cut plane",
         [](OmRcBarCut& cut) { cut.viewDirection = AcGeVector3d::kXAxis; }},
        {"no drawn vertices", [](OmRcBarCut& cut) { setDrawVertices(cut, chainOf({})); }},
        {"form 0 without crossing points", [](OmRcBarCut& cut) { cut.styleMode = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OmRcBarCut cut;
        styleCut(cut, /*mode=*/1, /*ends=*/1);
        setDrawVertices(cut, chainOf({{{0, 0, 0}, 1}, {{4, 0, 0}, 1}}));
        // A stale point from an earlier drawing: the record has to be emptied even when the draw
        // gives up without drawing anything.
        cut.drawnPoints.append(AcGePoint3d(7, 7, 7));
        c.change(cut);
        RecordingDraw recorder;
        drawOn(cut, recorder);
        EXPECT_TRUE(recorder.primitives().empty());
        EXPECT_TRUE(cut.drawnPoints.isEmpty());
    }
}

TEST(BarCutDrawing, FormZeroDrawsAFilledDotAtEveryCrossing) {
    OmRcBarCut cut;
    styleCut(cut, /*mode=*/0, /*ends=*/1);
    // The dot's radius is half the draw size, hence 0.25 below. The vertices at 0 and 9 get no
    // dots; only the three crossing points do.
    cut.drawSize = 0.5;
    setDrawVertices(cut, chainOf({{{0, 0, 0}, 1}, {{9, 0, 0}, 1}}));
    for (double x : {1.0, 2.0, 3.0})
        cut.crossingPoints.append(AcGePoint3d(x, 0, 0));
    RecordingDraw recorder;
    drawOn(cut, recorder);

    const auto circles = recorder.primitivesOfKind(RecordedKind::circle);
    ASSERT_EQ(circles.size(), 3u);
    for (const RecordedPrimitive* circle : circles) {
        EXPECT_EQ(circle->radius, 0.25);
        EXPECT_EQ(circle->traits.fillType, kAcGiFillAlways);
    }
    EXPECT_EQ(cut.drawnPoints.length(), 3);
    // Kind 2 marks a point that stands alone, as opposed to the 0 and 1 that mark the start and
    // end of a segment.
    EXPECT_EQ(std::vector<int>(cut.drawnKinds.begin(), cut.drawnKinds.end()),
              (std::vector<int>{2, 2, 2}));

    AcGePoint3d points[2];
    AcGeVector3d halfWidth;
    // The cursor carries the position in the recorded points from call to call, so it starts at 0
    // and is left untouched between calls. Three calls give one dot each and the fourth reports
    // the end with eProductRefused.
    int cursor = 0;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(cut.nextCutSegment(points, &halfWidth, &cursor, false), Acad::eSinglePointPiece);
    EXPECT_EQ(cut.nextCutSegment(points, &halfWidth, &cursor, false), Acad::eProductRefused);
}

TEST(BarCutDrawing, DashedShortenedSegmentsFollowThePatternOfTheDrawSize) {
    struct Case {
        const char* name;
        double length; // of the segment before it is shortened
        std::vector<std::pair<double, double>> dashes;
    } cases[] = {
        // Shortened to 0.8: three eighths on, two off, three on.
        {"shorter than the draw size", 1.8, {{0.5, 0.8}, {1.0, 1.3}}},
        // Shortened to 0.5 .. 9: dashes of 1.5 every 2.5, the last one cut.
        {"long", 9.5, {{0.5, 2.0}, {3.0, 4.5}, {5.5, 7.0}, {8.0, 9.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OmRcBarCut cut;
        styleCut(cut, /*mode=*/2, /*ends=*/1, /*wide=*/0, /*dashed=*/0);
        setDrawVertices(cut, chainOf({{{0, 0, 0}, 1}, {{c.length, 0, 0}, 1}}));
        RecordingDraw recorder;
        drawOn(cut, recorder);
        const auto lines = linesAlongX(recorder);
        ASSERT_EQ(lines.size(), c.dashes.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_NEAR(lines[i].first, c.dashes[i].first, 1e-9);
            EXPECT_NEAR(lines[i].second, c.dashes[i].second, 1e-9);
        }
    }
}

TEST(BarCutDrawing, SegmentPointsGiveOneShortenedSegmentWithAnArrowhead) {
    OmRcBarCut cut;
    styleCut(cut, /*mode=*/2, /*ends=*/1);
    setDrawVertices(cut, chainOf({{{0, 0, 0}, 1}, {{9, 0, 0}, 1}}));
    // Once this flag is set the segment points replace the vertices: the line comes from 0 to 4,
    // shortened to 0.5 to 3.5, and the vertex at 9 plays no part.
    cut.hasSegmentPoints = 1;
    cut.segmentPoints[0] = AcGePoint3d(0, 0, 0);
    cut.segmentPoints[1] = AcGePoint3d(4, 0, 0);
    // The crossing coincides with the first segment point, and the arrowhead is expected at the
    // other one.
    cut.crossingPoints.append(AcGePoint3d(0, 0, 0));
    RecordingDraw recorder;
    drawOn(cut, recorder);

    EXPECT_EQ(linesAlongX(recorder), (std::vector<std::pair<double, double>>{{0.5, 3.5}}));
    int arrowParts = 0;
    // The arrowhead is two polylines of three points, each with the tip in the middle. The tip
    // sits at the full 4, not at the shortened end of 3.5.
    for (const RecordedPrimitive* p : recorder.primitivesOfKind(RecordedKind::polyline)) {
        if (p->points.size() != 3)
            continue;
        ++arrowParts;
        EXPECT_EQ(p->points[1], AcGePoint3d(4, 0, 0)) << "the tip";
    }
    EXPECT_EQ(arrowParts, 2);
}

/// A square run of four vertices in the slab, drawn along the cut plane.
void squareInPlane(OmRcBarCut& cut, int wide) {
    setLevelSection(cut);
    cut.crossing = 0;
    cut.styleMode = 1;
    cut.wideSegments = wide;
    cut.drawSize = 0.2;
    // The chain is open: four vertices make three sides, and nothing joins (0, 2, 0) back to the
    // start.
    setDrawVertices(cut, chainOf({{{0, 0, 0}, 1}, {{2, 0, 0}, 1}, {{2, 2, 0}, 1}, {{0, 2, 0}, 1}}));
}

TEST(BarCutDrawing, AWideRunAlongThePlaneIsAWidePolylineWithDiscsAtItsJoints) {
    OmRcBarCut cut;
    squareInPlane(cut, /*wide=*/1);
    RecordingDraw recorder;
    drawOn(cut, recorder);

    const auto plines = recorder.primitivesOfKind(RecordedKind::pline);
    ASSERT_EQ(plines.size(), 1u);
    EXPECT_EQ(plines[0]->points.size(), 4u);
    // One width for each of the three sides, equal to the draw size.
    EXPECT_EQ(plines[0]->pline().startWidths, (std::vector<double>{0.2, 0.2, 0.2}));
    std::vector<AcGePoint3d> discs;
    for (const RecordedPrimitive* circle : recorder.primitivesOfKind(RecordedKind::circle)) {
        discs.push_back(circle->points[0]);
        EXPECT_EQ(circle->traits.fillType, kAcGiFillAlways);
    }
    // Discs fill the two inner corners only; the free ends of the run get none.
    EXPECT_EQ(discs, (std::vector<AcGePoint3d>{{2, 0, 0}, {2, 2, 0}}));
    // Each side records its own start (0) and end (1), so the three sides give six points and each
    // inner corner appears twice.
    EXPECT_EQ(std::vector<int>(cut.drawnKinds.begin(), cut.drawnKinds.end()),
              (std::vector<int>{0, 1, 0, 1, 0, 1}));

    // Proxy graphics draw what the drawing shows: the wide polyline and the
    // discs at its joints.
    RecordingDraw proxy;
    // A second recorder keeps the proxy graphics apart from the screen drawing, so the counts
    // below belong to saveAs alone.
    cut.saveAs(&proxy.worldDraw(), AcDb::kR13Save);
    EXPECT_EQ(proxy.primitivesOfKind(RecordedKind::circle).size(), 2u);
    const auto proxyPlines = proxy.primitivesOfKind(RecordedKind::pline);
    ASSERT_EQ(proxyPlines.size(), 1u);
    EXPECT_EQ(proxyPlines[0]->pline().startWidths, (std::vector<double>{0.2, 0.2, 0.2}));
}

TEST(BarCutDrawing, AThinRunOfOnePointIsADot) {
    OmRcBarCut cut;
    squareInPlane(cut, /*wide=*/0);
    // Replaces the square with two vertices at the same place, a run without length that a
    // polyline could not show.
    setDrawVertices(cut, chainOf({{{1, 1, 0}, 1}, {{1, 1, 0}, 1}}));
    RecordingDraw recorder;
    drawOn(cut, recorder);
    ASSERT_EQ(recorder.primitivesOfKind(RecordedKind::circle).size(), 1u);
    EXPECT_TRUE(recorder.primitivesOfKind(RecordedKind::pline).empty());
}

TEST(BarCutDrawing, ArcCapsBulgeOutsideTheEndsAndAPlainBarEndGetsAStroke) {
    OmRcBarCut cut;
    styleCut(cut, /*mode=*/1, /*ends=*/0, /*wide=*/1);
    // The start is closed by a stroke in place of an arc, so just one arc is left, at x = 4. Its
    // middle point lies half the draw size further out, at 4.5.
    cut.barEnds[0].type = 0; // a plain start is a listed bar end
    setDrawVertices(cut, chainOf({{{0, 0, 0}, 1}, {{4, 0, 0}, 1}}));
    RecordingDraw recorder;
    drawOn(cut, recorder);

    const auto arcs = recorder.primitivesOfKind(RecordedKind::circularArcThreePoints);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_TRUE(near(arcs[0]->points[1], AcGePoint3d(4.5, 0, 0)));
    // The stroke across the start, among the band's two edges.
    bool stroke = false;
    // The band's edges run along X and so have two different X coordinates; a line with both at 0
    // can only be the stroke across the start.
    for (const RecordedPrimitive* p : recorder.primitivesOfKind(RecordedKind::polyline))
        stroke = stroke || (p->points.size() == 2 && p->points[0].x == 0 && p->points[1].x == 0);
    EXPECT_TRUE(stroke);
}

TEST(BarCutDrawing, CrossesSkipAListedEndAndLeaveItUnrecorded) {
    OmRcBarCut cut;
    styleCut(cut, /*mode=*/1, /*ends=*/2);
    // End style 2 draws crosses. The plain start is listed and gets no cross, so the only point of
    // kind 2 is the far end at x = 4.
    cut.barEnds[0].type = 0;
    setDrawVertices(cut, chainOf({{{0, 0, 0}, 1}, {{4, 0, 0}, 1}}));
    RecordingDraw recorder;
    drawOn(cut, recorder);

    std::vector<AcGePoint3d> marked;
    for (int i = 0; i < cut.drawnPoints.length(); ++i)
        if (cut.drawnKinds[i] == 2)
            marked.push_back(cut.drawnPoints[i]);
    EXPECT_EQ(marked, (std::vector<AcGePoint3d>{{4, 0, 0}}));
}

// The three vertices lie on a half circle of radius 1. Merged, the middle one goes and the first
// takes the bulge, the tangent of a quarter of the arc's angle: tan(180° / 4) = 1. In the spatial
// case nothing is merged, so all three vertices stay with bulge 0. After the update bendRadius
// holds the bulge.
TEST(BarCutDrawing, TheDrawSizeUpdateMergesArcsIntoBulges) {
    struct Case {
        const char* name;
        bool spatial;
        int middleInSlab;
        std::vector<double> bulges;
    } cases[] = {
        {"an arc", false, 1, {1.0, 0.0}},
        {"a spatial arc whose middle left the slab", true, 0, {0.0, 0.0, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OmRcBarCut cut;
        cut.diameter = 0.5;
        cut.setViewScale(2.0);
        cut.setViewPlacement(AcGeMatrix3d::translation(AcGeVector3d(10, 0, 0)));
        setDrawVertices(cut,
                        chainOf({{{1, 0, 0}, 1, 1}, {{0, 1, 0}, c.middleInSlab}, {{-1, 0, 0}, 1}}));
        // The flag is static and shared by all cuts, so it is set just before the update that
        // reads it and cleared right after, lest it leak into later tests.
        OmRcBarCut::lastCutSpatial = c.spatial;
        cut.updateDrawSize();
        OmRcBarCut::lastCutSpatial = false;

        // 0.5 times the scale of 2.
        EXPECT_EQ(cut.drawSize, 1.0) << "the diameter at the view's scale";
        ASSERT_EQ(cut.drawVertices->length(), static_cast<int>(c.bulges.size()));
        for (size_t i = 0; i < c.bulges.size(); ++i)
            EXPECT_NEAR(cut.drawVertices->at(static_cast<int>(i))->bendRadius, c.bulges[i], 1e-9);
        // Moved by 10, then scaled by 2 about the origin.
        EXPECT_TRUE(near(cut.drawVertices->at(0)->drawnPoint, AcGePoint3d(22, 0, 0)));
    }
}

/// A drawing with a cut view that hides oblique cuts and a row dimension.
class BarCutDrawingInDrawing : public CutStateTest {
protected:
    void SetUp() override { registerDescriptionClasses(); }

    // The test framework builds a new fixture for each test, so no test sees the views, cuts or
    // dimensions another one added.
    BarUsersDrawing drawing;
};

TEST_F(BarCutDrawingInDrawing, AnObliqueCutInAViewHidingThemDrawsNothing) {
    auto* view = new Miradex();
    view->obliqueCutsHidden = true;
    // The cut finds its view by id, so the view has to be in the drawing; from here on the
    // database owns it.
    const AcDbObjectId viewId = appendToModelSpace(view);
    OmRcBarCut cut;
    styleCut(cut, /*mode=*/1, /*ends=*/1);
    setDrawVertices(cut, chainOf({{{0, 0, 0}, 1}, {{4, 0, 0}, 1}}));
    cut.cutViewId = viewId;
    cut.oblique = true;
    RecordingDraw recorder;
    drawOn(cut, recorder);
    EXPECT_TRUE(recorder.primitives().empty());
    // Only this flag changes between the two draws into the same recorder, which shows that the
    // view's setting hides oblique cuts and no others.
    cut.oblique = false;
    drawOn(cut, recorder);
    EXPECT_FALSE(recorder.primitives().empty());
}

TEST_F(BarCutDrawingInDrawing, ACrossAtASinglePointHasArmsAlongTheViewsAxes) {
    auto* view = new Miradex();
    // The arms take their directions from these axes. Each reaches half the draw size from (3, 3,
    // 0), so the first starts at y = 3.5 and the second at x = 2.5.
    view->setCoordSystem(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                         AcGeVector3d::kZAxis);
    const AcDbObjectId viewId = appendToModelSpace(view);
    OmRcBarCut cut;
    styleCut(cut, /*mode=*/0, /*ends=*/2);
    cut.cutViewId = viewId;
    setDrawVertices(cut, chainOf({{{0, 0, 0}, 1}, {{9, 0, 0}, 1}}));
    cut.crossingPoints.append(AcGePoint3d(3, 3, 0));
    RecordingDraw recorder;
    drawOn(cut, recorder);
    const auto lines = recorder.primitivesOfKind(RecordedKind::polyline);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(near(lines[0]->points[0], AcGePoint3d(3, 3.5, 0)));
    EXPECT_TRUE(near(lines[1]->points[0], AcGePoint3d(2.5, 3, 0)));
}

TEST_F(BarCutDrawingInDrawing, ARowDimensionNotShowingTheCutLeavesItOutOfTheExplode) {
    auto* cut = new OmRcBarCut();
    styleCut(*cut, /*mode=*/1, /*ends=*/1);
    setDrawVertices(*cut, chainOf({{{0, 0, 0}, 1}, {{4, 0, 0}, 1}}));
    const AcDbObjectId cutId = appendToModelSpace(cut);
    auto* dimension = new OmShBarRowDimension();
    // With this off, the flag stored for each cut decides. The flags run parallel to the cut list,
    // so both arrays get an entry together.
    dimension->allCutsShown = false;
    dimension->cutList.append(cutId);
    dimension->cutShownFlags.append(0);
    const AcDbObjectId dimensionId = appendToModelSpace(dimension);

    AcDbObjectPointer<OmRcBarCut> opened(cutId, AcDb::kForWrite);
    // The link is needed in both directions: the dimension lists the cut, and the cut must know
    // the dimension to ask whether it is shown.
    opened->rowDimensionIds->append(dimensionId);
    AcDbVoidPtrArray entities;
    // Being left out is not an error: the explode succeeds with an empty list.
    EXPECT_EQ(opened->explode(entities), Acad::eOk);
    EXPECT_TRUE(entities.isEmpty());

    {
        // The inner block closes the dimension before the next explode; while open for write it
        // could not be opened for read.
        AcDbObjectPointer<OmShBarRowDimension> shown(dimensionId, AcDb::kForWrite);
        shown->cutShownFlags[0] = 1;
    }
    EXPECT_EQ(opened->explode(entities), Acad::eOk);
    EXPECT_FALSE(entities.isEmpty());
    // Exploded entities are not in the database, so they belong to the caller, who has to delete
    // them.
    for (void* entity : entities)
        delete static_cast<AcDbEntity*>(entity);
}

TEST_F(BarCutDrawingInDrawing, TheExplodeTakesTheSpatialFlagFromTheCutsDefinition) {
    struct Case {
        const char* name;
        std::unique_ptr<OmRcBarDefinition> definition;
        bool spatial;
    } cases[] = {
        {"a plain bar", makeDefinition({{0, 0, 0}, {4, 0, 0}}), false},
        {"a spatial bar", std::make_unique<OmRcBarDefinitionSpatial>(), true},
    };
    // Not const, because the definition is moved out of the case into the drawing. Both cuts have
    // the same vertices and style, so only the definition can make the flag differ.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* cut = new OmRcBarCut();
        styleCut(*cut, /*mode=*/1, /*ends=*/1);
        setDrawVertices(*cut, chainOf({{{0, 0, 0}, 1}, {{4, 0, 0}, 1}}));
        cut->definitionId = drawing.addDefinition(std::move(c.definition));
        const AcDbObjectId cutId = appendToModelSpace(cut);

        // Left over from a cut of the other kind.
        OmRcBarCut::lastCutSpatial = !c.spatial;
        AcDbObjectPointer<OmRcBarCut> opened(cutId, AcDb::kForRead);
        AcDbVoidPtrArray entities;
        EXPECT_EQ(opened->explode(entities), Acad::eOk);
        EXPECT_EQ(OmRcBarCut::lastCutSpatial, c.spatial);
        for (void* entity : entities)
            delete static_cast<AcDbEntity*>(entity);
    }
}

} // namespace
} // namespace omrc::test
