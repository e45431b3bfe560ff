// Drawing a definition at a placement: isolines and outline lines, selection
// markers, joint sections and end circles, variants, the tube body with its
// normals, and a drawing that leaves the saved record alone.
#include "bar/definition/OmRcBarDefinition.h"

#include "host/db/AcDbObject.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePlane.h"
#include "host/gi/RecordingDraw.h"
#include "host/gi/SvgLookup.h"
#include "host/gi/SvgPicture.h"
#include "tests/bar/RecordedPolylines.h"
#include "tests/support/BarDrawing.h"
#include "tests/support/BarShapeBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

// Expected gaps and circle radii are derived from this value, which makeBar() gives to its
// definitions, so changing it keeps the expectations consistent.
constexpr double kDiameter = 0.02;
constexpr double kRadius = kDiameter / 2.0;

// The recorder collects primitives over successive draws, so tests that loop over cases clear it
// first; otherwise the counts would include the previous case. The ISOLINES setting comes from the
// fixture's drawing.
class OmRcBarDefinitionDraw : public ::testing::Test {
protected:
    void SetUp() override { registerBarClasses(); }

    /// A definition of the points, rebuilt as placements find it.
    std::unique_ptr<OmRcBarDefinition> makeBar(std::initializer_list<AcGePoint3d> points,
                                               std::initializer_list<int> arcStarts = {}) {
        // The diameter is set before the rebuild, so that the geometry is computed for the bar
        // that will be drawn. A test that changes the shape afterwards has to rebuild it itself.
        auto definition = makeDefinition(points, arcStarts);
        definition->diameter = kDiameter;
        definition->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
        return definition;
    }

    /// Draws through the viewport with the camera looking along -view and
    /// answers the status; the marker counter starts at 1.
    Acad::ErrorStatus draw(OmRcBarDefinition& definition, const AcGeVector3d& view,
                           int variant = -1, AcGiRegenType regen = kAcGiStandardDisplay,
                           const AcGeMatrix3d& placement = AcGeMatrix3d()) {
        // The regen type selects what is drawn: the standard display gives wires, the render and
        // hide types give the tube body. The view is expressed through the camera position alone,
        // as the origin plus the view vector.
        recorder.settings.regenType = regen;
        recorder.settings.cameraLocation = AcGePoint3d::kOrigin + view;
        AcGePoint3d origin;
        AcGeVector3d x;
        AcGeVector3d y;
        AcGeVector3d z;
        // viewportDrawShape() takes an origin and three axes instead of a matrix, so the placement
        // is split up here. The axes may form a mirrored system.
        placement.getCoordSystem(origin, x, y, z);
        marker = 1;
        return definition.viewportDrawShape(&recorder.viewportDraw(), origin, x, y, z, &marker,
                                            variant, /*scale=*/1.0);
    }

    // The point count tells polylines apart: 2 points make a straight isoline, 9 points a joint
    // section of 8 samples whose first point is repeated at the end.
    std::vector<const RecordedPrimitive*> polylinesOf(size_t pointCount) const {
        return omrc::test::polylinesOf(recorder, pointCount);
    }

    BarDrawing drawing;
    RecordingDraw recorder;
    // After a draw this holds the next free marker: a bar of one segment leaves 2, a bar of two
    // segments leaves 3.
    int marker = 1;
};

const AcGeVector3d kPlanView(0, 0, 1);
// No component is zero, so this view does not run along any axis and the bar is drawn with its
// full set of isolines.
const AcGeVector3d kObliqueView(1, -2, 3);

TEST_F(OmRcBarDefinitionDraw, StraightBarDrawsItsSilhouetteAlongAnAxisAndAllIsolinesObliquely) {
    // ISOLINES 4. Looking along an axis, the two lines drawn are the bar's
    // outline in that view: they lie a diameter apart across the view.
    struct Case {
        const char* name;
        AcGeVector3d view;
        size_t lines;
        AcGeVector3d across; // the direction the outline lines are apart in
    };
    const Case cases[] = {
        {"PlanView", kPlanView, 2, AcGeVector3d::kYAxis},
        {"FrontView", AcGeVector3d(0, -1, 0), 2, AcGeVector3d::kZAxis},
        {"Oblique", kObliqueView, 4, AcGeVector3d()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.clear();
        auto bar = makeBar({{0, 0, 0}, {1, 0, 0}});
        ASSERT_EQ(draw(*bar, c.view), Acad::eOk);
        EXPECT_EQ(marker, 2);
        EXPECT_EQ(recorder.markers(), std::vector<Adesk::LongPtr>{1});
        const auto lines = polylinesOf(2);
        ASSERT_EQ(lines.size(), c.lines);
        for (const RecordedPrimitive* line : lines)
            EXPECT_EQ(line->traits.selectionMarker, 1);
        // The oblique case is skipped because it has no across direction. The gap is taken without
        // its sign, as the order of the two outline lines does not matter.
        if (c.lines == 2) {
            const double gap = (lines[0]->points[0] - lines[1]->points[0]).dotProduct(c.across);
            EXPECT_NEAR(std::fabs(gap), kDiameter, 1e-9);
        }
        EXPECT_TRUE(recorder.primitivesOfKind(RecordedKind::circle).empty());
    }
}

TEST_F(OmRcBarDefinitionDraw, LBarHasOneMarkerPerSegmentACornerSectionAndEndCirclesWhenOpen) {
    // The closure value decides about the end circles: -2 draws one at either end, -1 draws none.
    // Segments, markers and the corner section are the same for both.
    for (const int closure : {-1, -2}) {
        SCOPED_TRACE(closure);
        recorder.clear();
        auto bar = makeBar({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
        bar->effectiveClosure = closure;
        ASSERT_EQ(draw(*bar, kObliqueView), Acad::eOk);
        EXPECT_EQ(recorder.markers(), (std::vector<Adesk::LongPtr>{1, 2}));
        EXPECT_EQ(marker, 3);
        // Two segments with four isolines each make 8 lines.
        EXPECT_EQ(polylinesOf(2).size(), 8u);

        // The corner section lies in the mitre plane and closes on itself.
        const auto sections = polylinesOf(9);
        ASSERT_EQ(sections.size(), 1u);
        // The mitre plane is perpendicular to the sum of the two leg directions, (1, 0, 0) + (0,
        // 1, 0) = (1, 1, 0), and passes through the corner.
        const AcGePlane mitre(AcGePoint3d(1, 0, 0), AcGeVector3d(1, 1, 0));
        for (const AcGePoint3d& p : sections[0]->points)
            EXPECT_NEAR(mitre.distanceTo(p), 0.0, 1e-9);
        expectNear(sections[0]->points.front(), sections[0]->points.back());
        double widest = 0.0;
        for (const AcGePoint3d& p : sections[0]->points)
            widest = std::max(widest, p.distanceTo(AcGePoint3d(1, 0, 0)));
        // A plane at 45 degrees cuts the round bar in an ellipse with half-axes r and r·√2, here
        // 0.01 and about 0.01414. The samples need not hit the long axis exactly, so the widest
        // one is held between the two bounds.
        EXPECT_GE(widest, kRadius - 1e-9);
        EXPECT_LE(widest, kRadius * std::sqrt(2.0) + 1e-9);

        const auto circles = recorder.primitivesOfKind(RecordedKind::circle);
        ASSERT_EQ(circles.size(), closure == -2 ? 2u : 0u);
        if (closure == -2) {
            expectNear(circles[0]->points[0], AcGePoint3d(0, 0, 0));
            expectNear(circles[1]->points[0], AcGePoint3d(1, 1, 0));
            EXPECT_NEAR(circles[0]->radius, kRadius, 1e-12);
        }
    }
}

TEST_F(OmRcBarDefinitionDraw, BendArcIsOneSegmentOfThreePointArcsWithACircleAtItsMiddle) {
    // The corner arc has radius 0.5 about (1, 0.5). Its middle lies 45 degrees round, at (1 + h,
    // 0.5 - h), which is about (1.354, 0.146).
    const double h = 0.5 * std::sqrt(0.5);
    // The arc starts at vertex 1 and takes in vertices 1 to 3, so five points give three segments:
    // leg, arc, leg.
    auto bar =
        makeBar({{0, 0, 0}, {1, 0, 0}, {1 + h, 0.5 - h, 0}, {1.5, 0.5, 0}, {1.5, 1.5, 0}}, {1});
    ASSERT_EQ(draw(*bar, kObliqueView), Acad::eOk);
    EXPECT_EQ(recorder.markers(), (std::vector<Adesk::LongPtr>{1, 2, 3}));
    const auto arcs = recorder.primitivesOfKind(RecordedKind::circularArcThreePoints);
    // There is one arc per isoline, all with marker 2, because the bend counts as a single segment
    // although it spans three vertices.
    ASSERT_EQ(arcs.size(), 4u);
    for (const RecordedPrimitive* arc : arcs)
        EXPECT_EQ(arc->traits.selectionMarker, 2);
    const auto circles = recorder.primitivesOfKind(RecordedKind::circle);
    ASSERT_EQ(circles.size(), 1u);
    expectNear(circles[0]->points[0], AcGePoint3d(1 + h, 0.5 - h, 0));
}

/// A bar of two legs of length 1 that turns left by `turnDegrees` at
/// (1, 0, 0); with a bend radius the corner is an arc of that radius,
/// tangent to both legs.
std::pair<std::vector<AcGePoint3d>, std::vector<int>> bentBar(double turnDegrees,
                                                              double bendRadius) {
    const double turn = turnDegrees * std::numbers::pi / 180.0;
    const AcGePoint3d corner(1, 0, 0);
    const AcGeVector3d out(std::cos(turn), std::sin(turn), 0);
    // Without a radius the corner stays one vertex. The arc construction would put its start,
    // middle and end on the same point.
    if (bendRadius == 0.0)
        return {{AcGePoint3d::kOrigin, corner, corner + out}, {}};
    // The arc begins and ends this far from the corner along the legs. With radius 0.1 a turn of
    // 90 degrees gives 0.1 and one of 135 degrees about 0.241, both well within the legs of length
    // 1.
    const double tangent = bendRadius * std::tan(turn / 2.0);
    // The centre sits one radius to the left of the point where the arc begins, which makes the
    // arc tangent to the first leg. For 90 degrees and radius 0.1 it is (0.9, 0.1).
    const AcGePoint3d centre = corner + AcGeVector3d(-tangent, bendRadius, 0);
    // The middle lies on the line from the centre towards the corner, one radius out; in the same
    // example that is about (0.971, 0.029).
    const AcGePoint3d middle = centre + (corner - centre).normal() * bendRadius;
    return {{AcGePoint3d::kOrigin, corner - AcGeVector3d(tangent, 0, 0), middle,
             corner + out * tangent, corner + out},
            {1}};
}

TEST_F(OmRcBarDefinitionDraw, OutlineKeepsHalfADiameterFromTheAxisRoundEveryBend) {
    // Seen from above, each segment's two outline lines (or arcs) run half a
    // diameter either side of its axis up to the bend: the bar is as wide
    // at a mitred corner as along its legs.
    struct Case {
        const char* name;
        double turnDegrees;
        double bendRadius;
    };
    const Case cases[] = {
        {"LBarMitred", 90, 0}, {"ObliqueMitred", 45, 0}, {"SharpMitred", 135, 0},
        {"LBarBent", 90, 0.1}, {"ObliqueBent", 45, 0.1}, {"SharpBent", 135, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.clear();
        const auto [points, arcStarts] = bentBar(c.turnDegrees, c.bendRadius);
        // The chain is put together by hand because the points are known only at run time, while
        // makeBar() takes initializer lists.
        auto bar = std::make_unique<OmRcBarDefinition>();
        bar->vertices = std::make_unique<OmRcBarVertexArray>();
        for (const AcGePoint3d& point : points)
            bar->vertices->append(new OmRcBarVertex(point));
        for (const int start : arcStarts)
            bar->vertices->at(start)->arcStart = 1;
        bar->diameter = kDiameter;
        ASSERT_EQ(bar->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false), Acad::eOk);
        ASSERT_EQ(draw(*bar, kPlanView), Acad::eOk);

        const std::vector<AcGePoint3d> axis = drawnPoints(*bar);
        const auto lines = polylinesOf(2);
        ASSERT_EQ(lines.size(), 4u) << "two for each leg";
        for (const RecordedPrimitive* line : lines) {
            // Markers 1 and the last one are the two legs.
            const bool first = line->traits.selectionMarker == 1;
            // The second leg is read from the end of the axis, so the same code serves the mitred
            // chain of three points and the bent one of five.
            const AcGeLine3d leg =
                first ? AcGeLine3d(axis[0], axis[1] - axis[0])
                      : AcGeLine3d(axis[axis.size() - 2], axis.back() - axis[axis.size() - 2]);
            // The distance is measured to the unbounded line, so the ends of an outline line at a
            // mitre, which lie before or beyond the corner, must still be exactly one radius away.
            for (const AcGePoint3d& p : line->points)
                EXPECT_NEAR(leg.distanceTo(p), kRadius, 1e-9) << line->traits.selectionMarker;
        }
        const auto arcs = recorder.primitivesOfKind(RecordedKind::circularArcThreePoints);
        ASSERT_EQ(arcs.size(), c.bendRadius == 0.0 ? 0u : 2u);
        for (const RecordedPrimitive* arc : arcs) {
            // This runs for bent bars alone, where the axis has five points; a mitred bar records
            // no arcs, so axis[3] is not reached.
            const AcGeCircArc3d bend(axis[1], axis[2], axis[3]);
            // The two arcs run inside and outside the axis: with bend radius 0.1 they lie at 0.09
            // and 0.11 from the centre.
            for (const AcGePoint3d& p : arc->points)
                EXPECT_NEAR(std::fabs(p.distanceTo(bend.center()) - c.bendRadius), kRadius, 1e-9);
        }
    }
}

TEST_F(OmRcBarDefinitionDraw, ZeroIsolinesUseUpTheMarkersAndDrawOnlyTheLastEndCircle) {
    ASSERT_EQ(drawing.db.setIsolines(0), Acad::eOk);
    auto bar = makeBar({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    bar->effectiveClosure = -2;
    ASSERT_EQ(draw(*bar, kObliqueView), Acad::eOk);
    // Without isolines nothing carries the markers, yet the counter still moves past both
    // segments, so the numbering of whatever is drawn next does not depend on the setting.
    EXPECT_EQ(marker, 3);
    EXPECT_TRUE(recorder.primitivesOfKind(RecordedKind::polyline).empty());
    const auto circles = recorder.primitivesOfKind(RecordedKind::circle);
    // With isolines, closure -2 draws a circle at both ends; here just the one at the end of the
    // chain is left.
    ASSERT_EQ(circles.size(), 1u);
    expectNear(circles[0]->points[0], AcGePoint3d(1, 1, 0));
}

TEST_F(OmRcBarDefinitionDraw, VariableBarDrawsOnlyAVariantThatExists) {
    auto bar = makeBar({{0, 0, 0}, {1, 0, 0}});
    // This makes variants 0 and 1, so -1 and 2 lie just outside the range on either side. Both
    // must be refused before any primitive is recorded.
    addVariantsMoving(*bar, /*vertex=*/1, {AcGeVector3d(0, 0, 0), AcGeVector3d(0.5, 0, 0)});
    for (const int variant : {-1, 2}) {
        SCOPED_TRACE(variant);
        recorder.clear();
        EXPECT_EQ(draw(*bar, kPlanView, variant), Acad::eProductRefused);
        EXPECT_TRUE(recorder.primitives().empty());
    }
    recorder.clear();
    ASSERT_EQ(draw(*bar, kPlanView, 1), Acad::eOk);
    const auto lines = polylinesOf(2);
    ASSERT_EQ(lines.size(), 2u);
    // Variant 1 moves vertex 1 by 0.5, so the line ends at 1 + 0.5 = 1.5.
    EXPECT_NEAR(lines[0]->points[1].x, 1.5, 1e-9);
    EXPECT_EQ(bar->vertices->at(1)->point, AcGePoint3d(1, 0, 0))
        << "the definition keeps its shape";
    EXPECT_TRUE(bar->isVariable());
}

TEST_F(OmRcBarDefinitionDraw, EmptyChainDrawsNothing) {
    OmRcBarDefinition empty;
    EXPECT_EQ(draw(empty, kPlanView), Acad::eProductRefused);
    EXPECT_TRUE(recorder.primitives().empty());
}

TEST_F(OmRcBarDefinitionDraw, BodyIsAMeshPerSegmentWithEndCapsAndNormalsOnlyForRender) {
    const double h = 0.5 * std::sqrt(0.5);
    struct Case {
        const char* name;
        AcGiRegenType regen;
        bool withArc;
        // The pairs are rows and columns. A straight piece has 2 circles of 9 points; an arc piece
        // is laid out the other way, with 9 points round the bar by 16 circles along the bend.
        std::vector<std::pair<Adesk::UInt32, Adesk::UInt32>> meshes;
        bool normals;
    };
    const Case cases[] = {
        {"RenderStraight", kAcGiRenderCommand, false, {{2, 9}}, true},
        {"HideStraight", kAcGiHideOrShadeCommand, false, {{2, 9}}, false},
        {"RenderWithArc", kAcGiRenderCommand, true, {{2, 9}, {9, 16}, {2, 9}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.clear();
        auto bar =
            c.withArc
                ? makeBar({{0, 0, 0}, {1, 0, 0}, {1 + h, 0.5 - h, 0}, {1.5, 0.5, 0}, {1.5, 1.5, 0}},
                          {1})
                : makeBar({{0, 0, 0}, {1, 0, 0}});
        ASSERT_EQ(draw(*bar, kPlanView, -1, c.regen), Acad::eOk);
        const auto meshes = recorder.primitivesOfKind(RecordedKind::mesh);
        ASSERT_EQ(meshes.size(), c.meshes.size());
        for (size_t m = 0; m < meshes.size(); ++m) {
            EXPECT_EQ(meshes[m]->surface().rows, c.meshes[m].first);
            EXPECT_EQ(meshes[m]->surface().columns, c.meshes[m].second);
            EXPECT_EQ(meshes[m]->points.size(),
                      size_t{meshes[m]->surface().rows * meshes[m]->surface().columns});
            // Hiding needs the surface alone, so just the render case carries normals, one for
            // every mesh point.
            EXPECT_EQ(meshes[m]->surface().vertexData.normals.size(),
                      c.normals ? meshes[m]->points.size() : 0u);
        }
        const auto caps = recorder.primitivesOfKind(RecordedKind::polygon);
        // The body closes both ends itself, whatever the closure. A cap has 8 points, not 9, as a
        // polygon needs no repeated first point.
        ASSERT_EQ(caps.size(), 2u);
        EXPECT_EQ(caps[0]->points.size(), 8u);
        EXPECT_EQ(caps[1]->points.size(), 8u);
    }
}

/// Every normal of a tube mesh points away from the centre of the section
/// circle its point lies on.
void expectNormalsOutward(const RecordedPrimitive& mesh) {
    // Straight pieces hold a circle per row, arc pieces a circle per column.
    const bool circlePerRow = mesh.surface().rows == 2;
    const Adesk::UInt32 circles = circlePerRow ? mesh.surface().rows : mesh.surface().columns;
    for (Adesk::UInt32 k = 0; k < circles; ++k) {
        // Points are stored row by row. With 9 columns, point j of circle k in a straight piece is
        // k * 9 + j; with 16 columns in an arc piece it is j * 16 + k.
        auto index = [&](Adesk::UInt32 j) {
            return circlePerRow ? k * mesh.surface().columns + j : j * mesh.surface().columns + k;
        };
        AcGeVector3d sum;
        // The sum stops at 8 of the 9 points, because the ninth closes the circle; counting it
        // would pull the mean away from the centre.
        for (Adesk::UInt32 j = 0; j < 8; ++j)
            sum += mesh.points[index(j)].asVector();
        const AcGePoint3d centre = AcGePoint3d::kOrigin + sum / 8.0;
        for (Adesk::UInt32 j = 0; j < 8; ++j) {
            const AcGeVector3d outward = (mesh.points[index(j)] - centre).normal();
            // A dot product above 0.9 allows about 25 degrees off the radial direction, while a
            // flipped normal would come out near -1. The bound thus tests the side, not the
            // precision.
            EXPECT_GT(mesh.surface().vertexData.normals[index(j)].dotProduct(outward), 0.9)
                << "circle " << k << " point " << j;
        }
    }
}

TEST_F(OmRcBarDefinitionDraw, RenderNormalsPointOutwardInEveryPlacement) {
    // A 30° rotation has a negative entry but does not mirror; a reflection
    // mirrors. Either way the tube's normals point out of the bar.
    const double h = 0.5 * std::sqrt(0.5);
    // Negating the x axis alone gives a determinant of -1, a true reflection. The 180 degree
    // rotation negates two axes and keeps the determinant at 1, so the signs of single entries
    // cannot tell the two apart.
    AcGeMatrix3d mirror;
    mirror(0, 0) = -1.0;
    struct Case {
        const char* name;
        AcGeMatrix3d placement;
    };
    const Case cases[] = {
        {"Identity", AcGeMatrix3d()},
        {"Rotated30", AcGeMatrix3d::rotation(std::numbers::pi / 6.0, AcGeVector3d::kZAxis)},
        {"Rotated180", AcGeMatrix3d::rotation(std::numbers::pi, AcGeVector3d::kZAxis)},
        {"Mirrored", mirror},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.clear();
        auto bar =
            makeBar({{0, 0, 0}, {1, 0, 0}, {1 + h, 0.5 - h, 0}, {1.5, 0.5, 0}, {1.5, 1.5, 0}}, {1});
        ASSERT_EQ(draw(*bar, kPlanView, -1, kAcGiRenderCommand, c.placement), Acad::eOk);
        const auto meshes = recorder.primitivesOfKind(RecordedKind::mesh);
        ASSERT_EQ(meshes.size(), 3u);
        for (const RecordedPrimitive* mesh : meshes)
            expectNormalsOutward(*mesh);
    }
}

TEST_F(OmRcBarDefinitionDraw, DrawingADefinitionOpenForReadLeavesItsRecordUnchanged) {
    auto bar = makeBar({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    // This is the saved count that has to survive; the setting is changed to another value below
    // so that an accidental write to it would show.
    bar->isolines = 4;
    AcDbObjectId id;
    // The unique_ptr gives the definition up only after the drawing has accepted it, so a failed
    // add does not leak it.
    ASSERT_EQ(drawing.db.addAcDbObject(id, bar.get()), Acad::eOk);
    OmRcBarDefinition* placed = bar.release();
    placed->close();

    // The written stream stands for the saved record: comparing its bytes before and after also
    // catches a change in a field this test does not name.
    auto streamOf = [&](const OmRcBarDefinition& definition) {
        DwgMemoryFiler filer(&drawing.db);
        EXPECT_EQ(definition.dwgOutFields(&filer), Acad::eOk);
        return filer.bytes();
    };
    OmRcBarDefinition* opened = nullptr;
    ASSERT_EQ(acdbOpenObject(opened, id, AcDb::kForRead), Acad::eOk);
    const std::vector<Adesk::UInt8> before = streamOf(*opened);
    // The host's setting differs from the saved count, so the wire drawing
    // rebuilds the tube; the body then builds it with 8 samples.
    ASSERT_EQ(drawing.db.setIsolines(12), Acad::eOk);
    ASSERT_EQ(draw(*opened, kObliqueView), Acad::eOk);
    // Two segments with 12 isolines each make 24 lines; the saved count of 4 would have given 8.
    EXPECT_EQ(polylinesOf(2).size(), 24u) << "drawn with the host's 12 isolines";
    ASSERT_EQ(draw(*opened, kPlanView, -1, kAcGiRenderCommand), Acad::eOk);
    // The body replaced the 12 samples by 8, so the sample points did change while the definition
    // was open for read. They are working data, and the stream compared next must not show them.
    EXPECT_EQ(opened->vertices->at(0)->samplePoints->length(), 8);
    EXPECT_EQ(streamOf(*opened), before);
    EXPECT_EQ(opened->isolines, 4);
    opened->close();
}

TEST_F(OmRcBarDefinitionDraw, PictureOfDefinitionsAtPlacements) {
    // The same construction as for the larger bend, now with radius 0.1 about (0.6, 0.1), so the
    // arc's middle is about (0.671, 0.029).
    const double h = 0.1 * std::sqrt(0.5);
    const AcGeVector3d view = kPlanView;
    // An L-bar, a closed stirrup, a bar with a bend arc, and one variant of
    // a variable bar, placed side by side (metres, drawn at scale 100).
    auto lBar = makeBar({{0, 0, 0}, {1, 0, 0}, {1, 0.6, 0}});
    lBar->effectiveClosure = -2;
    // The last point repeats the first, and closure 0 is set after makeBar() has already rebuilt
    // the shape, hence the second rebuild before drawing.
    auto stirrup = makeBar({{0, 0, 0}, {0.5, 0, 0}, {0.5, 0.8, 0}, {0, 0.8, 0}, {0, 0, 0}});
    stirrup->effectiveClosure = 0;
    stirrup->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
    auto bent =
        makeBar({{0, 0, 0}, {0.6, 0, 0}, {0.6 + h, 0.1 - h, 0}, {0.7, 0.1, 0}, {0.7, 0.8, 0}}, {1});
    bent->effectiveClosure = -2;
    auto variable = makeBar({{0, 0, 0}, {0.8, 0, 0}, {0.8, 0.4, 0}});
    variable->effectiveClosure = -2;
    // Variant 1 moves the last vertex from (0.8, 0.4) to (0.8, 0.8), so the picture shows the
    // second leg at twice its defined length.
    addVariantsMoving(*variable, /*vertex=*/2, {AcGeVector3d(0, 0, 0), AcGeVector3d(0, 0.4, 0)});

    recorder.settings.cameraLocation = AcGePoint3d::kOrigin + view;
    struct Placed {
        OmRcBarDefinition* definition;
        AcGePoint3d origin;
        int variant;
    };
    // Origins are in picture units, after scaling by 100: the L-bar spans 0 to 100, the stirrup
    // 150 to 200, the bent bar 230 to 300 and the variable bar 330 to 410, so they do not overlap.
    const Placed placed[] = {{lBar.get(), {0, 0, 0}, -1},
                             {stirrup.get(), {150, 0, 0}, -1},
                             {bent.get(), {230, 0, 0}, -1},
                             {variable.get(), {330, 0, 0}, 1}};
    for (const Placed& p : placed) {
        int counter = 1;
        // The definitions are drawn directly because draw() fixes the scale at 1.0. The recorder
        // is not cleared in between, so that all four end up in one picture.
        ASSERT_EQ(p.definition->viewportDrawShape(&recorder.viewportDraw(), p.origin,
                                                  AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                                  AcGeVector3d::kZAxis, &counter, p.variant, 100.0),
                  Acad::eOk);
    }
    // In the order placed: one corner of the L-bar, four joints of the stirrup including the one
    // where it closes, the two places where the arc meets its legs, and one corner of the variable
    // bar.
    EXPECT_EQ(polylinesOf(9).size(), 1u + 4u + 2u + 1u) << "one section per joint";
    const std::string path = std::string(OMRC_MODULE_DIR) + "/../BarDefinitionsPicture.svg";
    ASSERT_TRUE(writeSvgPicture(path, recorder.primitives(), SvgLookup()));
}

} // namespace
