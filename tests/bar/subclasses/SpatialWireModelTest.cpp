// The wire model of spatial definitions on the recording draw: isolines and
// arcs, joint outlines, section circles and selection markers; their list
// text; and a picture of a placed spatial bar with the markers a command
// shows beside it.
#include "bar/subclasses/SpatialWireModel.h"

#include "bar/markers/OmCbArrow.h"
#include "bar/markers/OmCbCross.h"
#include "bar/subclasses/OmRcBarDefinitionSpatial.h"
#include "bar/subclasses/OmRcBarYardDefinitionSpatial.h"
#include "host/ed/ActiveViewport.h"
#include "host/ed/Transcript.h"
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

constexpr double kDiameter = 0.02;
constexpr double kRadius = kDiameter / 2.0;
constexpr int kIsolines = 4;

/// A spatial definition of the points, rebuilt with four isolines.
std::unique_ptr<OmRcBarDefinitionSpatial> makeSpatial(std::initializer_list<AcGePoint3d> points,
                                                      std::initializer_list<int> arcStarts = {},
                                                      int closure = -1) {
    auto spatial = std::make_unique<OmRcBarDefinitionSpatial>();
    spatial->vertices = makeChain(points, arcStarts);
    spatial->diameter = kDiameter;
    spatial->isolines = kIsolines;
    spatial->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
    spatial->effectiveClosure = closure;
    return spatial;
}

class SpatialWireModel : public ::testing::Test {
protected:
    /// Draws the model through the world draw with the counter at 1; the
    /// counter afterwards.
    int draw(OmRcBarDefinitionSpatial& spatial, const AcGeMatrix3d& matrix = AcGeMatrix3d()) {
        int counter = 1;
        EXPECT_TRUE(spatial.drawSpatialModel(&recorder.worldDraw(), matrix, 0, 0, &counter));
        return counter;
    }

    std::vector<const RecordedPrimitive*> polylinesOf(size_t pointCount) const {
        return omrc::test::polylinesOf(recorder, pointCount);
    }

    BarDrawing drawing;
    RecordingDraw recorder;
};

TEST_F(SpatialWireModel, StraightBarDrawsItsIsolinesAndEndCirclesOnlyForClosureBelowMinusOne) {
    // Placed ten times larger and moved: points, normals and radii follow.
    const AcGeMatrix3d placement =
        AcGeMatrix3d::translation(AcGeVector3d(5, 0, 0)) * AcGeMatrix3d::scaling(10.0);
    for (const int closure : {-1, -2}) {
        SCOPED_TRACE(closure);
        recorder.clear();
        auto bar = makeSpatial({{0, 0, 0}, {1, 0, 0}}, {}, closure);

        EXPECT_EQ(draw(*bar, placement), 3);

        EXPECT_EQ(recorder.markers(), (std::vector<Adesk::LongPtr>{1, 2}));
        const auto lines = polylinesOf(2);
        ASSERT_EQ(lines.size(), size_t{kIsolines});
        for (const RecordedPrimitive* line : lines) {
            EXPECT_NEAR(line->points[0].x, 5.0, 1e-9);
            EXPECT_NEAR(line->points[1].x, 15.0, 1e-9);
            EXPECT_NEAR(AcGeVector3d(0, line->points[0].y, line->points[0].z).length(),
                        10 * kRadius, 1e-9);
            EXPECT_EQ(line->baseSubEntMarker, -1);
            EXPECT_FALSE(line->hasNormal);
        }
        EXPECT_TRUE(polylinesOf(9).empty()) << "no joint, no outline";
        const auto circles = recorder.primitivesOfKind(RecordedKind::circle);
        ASSERT_EQ(circles.size(), closure == -2 ? 2u : 0u);
        if (closure == -2) {
            expectNear(circles[0]->points[0], {5, 0, 0});
            expectNear(circles[1]->points[0], {15, 0, 0});
            EXPECT_NEAR(circles[1]->radius, 10 * kRadius, 1e-12);
            expectNear(circles[1]->normal.normal(), AcGeVector3d::kXAxis);
        }
    }
}

TEST_F(SpatialWireModel, BendArcDrawsArcsAMiddleCircleAndOutlinesAtBothArcEnds) {
    // Start, arc start, arc middle, arc end, end: the bar runs on along Y
    // after a quarter arc, so the section at the arc's end is square to Y.
    const double h = 0.5 * std::sqrt(0.5);
    auto bar =
        makeSpatial({{0, 0, 0}, {1, 0, 0}, {1 + h, 0.5 - h, 0}, {1.5, 0.5, 0}, {1.5, 1.5, 0}}, {1});

    EXPECT_EQ(draw(*bar), 5);

    EXPECT_EQ(recorder.markers(), (std::vector<Adesk::LongPtr>{1, 2, 3, 4}));
    EXPECT_EQ(polylinesOf(2).size(), 2u * kIsolines);
    const auto arcs = recorder.primitivesOfKind(RecordedKind::circularArcThreePoints);
    ASSERT_EQ(arcs.size(), size_t{kIsolines});
    for (const RecordedPrimitive* arc : arcs) {
        EXPECT_EQ(arc->arcType, kAcGiArcSimple);
        EXPECT_EQ(arc->traits.selectionMarker, 2);
    }
    const auto circles = recorder.primitivesOfKind(RecordedKind::circle);
    ASSERT_EQ(circles.size(), 1u);
    expectNear(circles[0]->points[0], {1 + h, 0.5 - h, 0});
    EXPECT_NEAR(circles[0]->radius, kRadius, 1e-12);

    const auto outlines = polylinesOf(9);
    ASSERT_EQ(outlines.size(), 2u);
    EXPECT_EQ(outlines[0]->traits.selectionMarker, 2);
    EXPECT_EQ(outlines[1]->traits.selectionMarker, 3);
    // Coming in along the arc's tangent, the section at the arc's end is the
    // bar's round section; the chord would have given an ellipse.
    for (const AcGePoint3d& p : outlines[1]->points) {
        EXPECT_NEAR(p.distanceTo({1.5, 0.5, 0}), kRadius, 1e-9);
        EXPECT_NEAR(p.y, 0.5, 1e-9);
    }
}

TEST_F(SpatialWireModel, RightAngleBendOutlineIsTheSectionByTheBisectorPlane) {
    auto bar = makeSpatial({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});

    draw(*bar);

    const auto outlines = polylinesOf(9);
    ASSERT_EQ(outlines.size(), 1u);
    const std::vector<AcGePoint3d>& p = outlines[0]->points;
    const AcGePoint3d corner(1, 0, 0);
    EXPECT_NEAR(p[0].distanceTo(corner), kRadius * std::sqrt(2.0), 1e-9) << "along the bisector";
    EXPECT_NEAR(p[2].distanceTo(corner), kRadius, 1e-9) << "along the bend normal";
    expectNear(p[0], p[8]);
    const AcGePlane bisector(corner, AcGeVector3d(1, 1, 0));
    for (const AcGePoint3d& point : p)
        EXPECT_NEAR(bisector.distanceTo(point), 0.0, 1e-9);
}

TEST_F(SpatialWireModel, AnIncomingDirectionInTheSectionPlaneDrawsNoOutline) {
    auto bar = makeSpatial({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    // A section plane that holds the incoming X direction.
    bar->vertices->at(1)->axisVector = AcGeVector3d::kYAxis;

    EXPECT_EQ(draw(*bar), 4);

    EXPECT_TRUE(polylinesOf(9).empty());
    EXPECT_EQ(polylinesOf(2).size(), 2u * kIsolines);
}

TEST_F(SpatialWireModel, ListTextIsVariableOnlyForTheSavedFlag) {
    struct Case {
        const char* name;
        bool yard;
        int variable;
        int transient;
        const wchar_t* itemAndType;
    };
    const Case cases[] = {
        {"Plain", false, 0, 0, L"Item : 7     Type : Spatial Bar     Name"},
        {"Saved", false, 1, 0, L"Item : 7.X     Type : Spatial Bar - Variable Length     Name"},
        {"TransientOnly", false, 0, 1, L"Item : 7     Type : Spatial Bar     Name"},
        {"YardSaved", true, 1, 0, L"Item : 7.X     Type : Spatial Bar - Variable Length     Name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<OmRcBarDefinition> definition;
        if (c.yard)
            definition = std::make_unique<OmRcBarYardDefinitionSpatial>();
        else
            definition = std::make_unique<OmRcBarDefinitionSpatial>();
        definition->vertices = makeChain({{0, 0, 0}, {1, 0, 0}});
        definition->item = L"7";
        definition->variable = c.variable;
        definition->variableTransient = c.transient;
        hostTranscript().clear();

        definition->printList();

        EXPECT_NE(hostTranscript().text().find(c.itemAndType), std::wstring::npos)
            << std::string(hostTranscript().text().begin(), hostTranscript().text().end());
    }
}

TEST_F(SpatialWireModel, PictureOfASpatialBarAtItsPlacement) {
    // A bar bent in three planes, with a bend arc, placed at (100, 50, 0)
    // turned about Z and drawn in millimetres.
    const double h = 0.1 * std::sqrt(0.5);
    auto bar = makeSpatial({{0, 0, 0},
                            {0.6, 0, 0},
                            {0.6 + h, 0.1 - h, 0},
                            {0.7, 0.1, 0},
                            {0.7, 0.5, 0},
                            {0.7, 0.5, 0.4},
                            {0.3, 0.5, 0.4}},
                           {1}, /*closure=*/-2);
    AcGeMatrix3d placement;
    bar->buildPlacementMatrix({100, 50, 0}, {0.8, 0.6, 0}, {-0.6, 0.8, 0}, AcGeVector3d::kZAxis,
                              /*scale=*/1000.0, &placement);
    recorder.settings.cameraLocation = AcGePoint3d(1, -2, 3);

    EXPECT_EQ(draw(*bar, placement), 7);

    EXPECT_EQ(polylinesOf(9).size(), 4u) << "one outline per joint";

    // The markers a command would show beside it, sized for a view 1400 high.
    hostActiveViewport().height = 1400.0;
    const AcGePoint3d start = placement * AcGePoint3d::kOrigin;
    const AcGePoint3d end = placement * bar->vertices->at(6)->drawnPoint;
    const AcGePoint3d startBelow = start + AcGeVector3d(0, -80, 0);
    const AcGePoint3d endBelow(end.x, end.y - 80, 0);
    const Adesk::Int16 red = 1;
    const Adesk::Int32 toStart = OmCbArrow::kStyleEndingAtPoint;
    const Adesk::Int32 between = OmCbArrow::kStyleDouble;
    // The pointer comes in from below right; the double arrow spans the bar's
    // ends in plan, 80 below them.
    const double pointing = 0.75 * std::numbers::pi;
    const double spanning = angleInPlaneOf(AcGeVector3d::kZAxis, endBelow - startBelow);
    OmCbArrow pointer(start, AcGeVector3d::kZAxis, &pointing, &red, &toStart);
    OmCbArrow span(startBelow, endBelow, AcGeVector3d::kZAxis, &spanning, &red, &between);
    OmCbCross cross(end, AcGeVector3d::kZAxis, /*colorIndex=*/3, /*diagonal=*/true);
    for (AcDbEntity* marker : std::initializer_list<AcDbEntity*>{&pointer, &span, &cross})
        marker->viewportDraw(&recorder.viewportDraw());
    EXPECT_EQ(recorder.primitivesOfKind(RecordedKind::shell).size(), 3u);
    const std::string path = std::string(OMRC_MODULE_DIR) + "/../SpatialBarPicture.svg";
    ASSERT_TRUE(writeSvgPicture(path, recorder.primitives(), SvgLookup()));
}

} // namespace
