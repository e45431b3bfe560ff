// A picture of summary figures drawn through the recording draw: a spring
// wave with its dimensions, a hooked stirrup drawn opened, and a spatial bar
// in the scheme's axonometric view with its projected bends.
#include "host/db/AcDbAlignedDimension.h"
#include "host/db/AcDbPolyline.h"
#include "host/gi/RecordingDraw.h"
#include "host/gi/SvgLookup.h"
#include "host/gi/SvgPicture.h"
#include "summary/Arrowheads.h"
#include "summary/HooksAndOpening.h"
#include "summary/SpatialView.h"
#include "summary/SpringOutline.h"
#include "tests/support/SummaryBaseModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

void drawSpring(RecordingDraw* recording) {
    omrc::test::SummaryBaseModule baseModule;
    UnitsAndInputs units;
    SpringFrame frame;
    frame.base = AcGePoint3d(0, 0, 0);
    frame.coilDiameter = 4.0;
    const double heights[] = {10.0, 6.0, 0.0};
    const double pitches[] = {2.5, 1.5, 0.0};
    drawSpringOutline(&recording->worldDraw(), heights, pitches, frame, /*width=*/0.2);
    // The picture does not follow a lightweight polyline after its drawing
    // call, so the wave is drawn once more segment by segment, as proxy
    // graphics draw it.
    AcDbPolyline wave;
    addSpringVertices(&wave, heights, pitches, frame, /*segmentsPerTurn=*/32);
    std::vector<AcGePoint3d> points(wave.numVerts());
    for (unsigned i = 0; i < wave.numVerts(); ++i)
        wave.getPointAt(i, points[i]);
    drawOutlineSegments(&recording->worldDraw(), points, std::vector<double>(points.size(), 0.0));

    // The base module draws 10 drawing units per stored one: the figure is
    // drawn at a tenth so that the dimensions land on the wave.
    SpringDimensions dimensions;
    buildSpringTurns(&dimensions, heights, pitches, frame, /*textHeight=*/0.6, /*scale=*/0.1,
                     &units);
    AcDbAlignedDimension dimension;
    dimension.setDimasz(0.3);
    dimension.setDimtxt(0.5);
    dimension.setDimgap(0.2);
    for (size_t i = 0; i < dimensions.items.size(); ++i) {
        dimension.setDimensionText(dimensions.texts[i].c_str());
        alignedDimensionTextPoint(*dimensions.items[i], &recording->worldDraw(), &dimension);
    }
}

void drawHookedStirrup(RecordingDraw* recording) {
    // A closed stirrup, its first leg turned out by 30 degrees, both ends hooked.
    std::vector<AcGePoint3d> outline = {{32, 2, 0},  {32, 0, 0},  {20, 0, 0},
                                        {20, 16, 0}, {32, 16, 0}, {32, 1, 0}};
    Adesk::Int32 firstAbsolute = 0, secondAbsolute = 0;
    double firstAngle = std::numbers::pi / 6, secondAngle = 0.0;
    applyStirrupOpening(outline, /*firstCount=*/1, &firstAbsolute, &firstAngle, /*secondCount=*/0,
                        &secondAbsolute, &secondAngle);

    const OmRcBarEnd hook(AcGeVector3d(0, 1, 0), /*type=*/1, /*hookFactor=*/4.0,
                          std::numbers::pi / 4, /*length=*/4.0, /*lengthInDiameters=*/10.0);
    AcGePoint3d start[3], end[3];
    double startBulge = 0.0, endBulge = 0.0;
    // Both hooks bend into the stirrup.
    computeHookVertices(hook, outline.front(), outline[1], /*bulge=*/0.0, /*diameter=*/0.4,
                        /*lengthFactor=*/1.0, /*flip=*/true, start, &startBulge);
    computeHookVertices(hook, outline.back(), outline[outline.size() - 2], /*bulge=*/0.0,
                        /*diameter=*/0.4, /*lengthFactor=*/1.0,
                        /*flip=*/false, end, &endBulge);
    std::vector<AcGePoint3d> vertices = {start[2], start[1], start[0]};
    vertices.insert(vertices.end(), outline.begin() + 1, outline.end() - 1);
    vertices.insert(vertices.end(), {end[0], end[1], end[2]});
    std::vector<double> bulges(vertices.size(), 0.0);
    bulges[1] = startBulge;
    bulges[vertices.size() - 3] = -endBulge;
    drawOutlineSegments(&recording->worldDraw(), vertices, bulges);
    drawArrowhead(&recording->worldDraw(), outline[2], AcGeVector3d(-1, 0, 0), /*size=*/1.0);
}

void drawSpatialBar(RecordingDraw* recording) {
    std::vector<AcGePoint3d> vertices = {{0, 0, 0},  {10, 0, 0},  {10, 10, 0},
                                         {0, 10, 0}, {0, 10, 10}, {0, 0, 10}};
    std::vector<double> bulges(vertices.size(), 0.0);
    const double radii[] = {1, 1, 1, 1};
    std::vector<SpatialBendRecord> bends;
    bool mirrored = false;
    projectSpatialOutline(AcGeMatrix3d(), kSchemeViewElevation, kSchemeViewAzimuth,
                          /*placementScale=*/1.0, vertices, bulges, {}, radii, /*arcs=*/nullptr,
                          /*projected=*/nullptr, &bends, &mirrored);
    const AcGeMatrix3d aside = AcGeMatrix3d::translation(AcGeVector3d(45, 5, 0));
    std::vector<AcGePoint3d> outline;
    std::vector<double> outlineBulges;
    size_t bend = 0;
    for (size_t i = 0; i < vertices.size(); ++i) {
        if (bend < bends.size() && bends[bend].vertexIndex == static_cast<Adesk::Int32>(i)) {
            const AcGeVector3d in = vertices[i] - vertices[i - 1];
            const AcGeVector3d out = vertices[i + 1] - vertices[i];
            const double turn = in.crossProduct(out).z < 0.0 ? -1.0 : 1.0;
            outline.push_back(aside * bends[bend].firstTangentPoint);
            outlineBulges.push_back(turn * bends[bend].bulge);
            outline.push_back(aside * bends[bend].secondTangentPoint);
            outlineBulges.push_back(0.0);
            ++bend;
            continue;
        }
        outline.push_back(aside * vertices[i]);
        outlineBulges.push_back(0.0);
    }
    drawOutlineSegments(&recording->worldDraw(), outline, outlineBulges);
}

TEST(SummaryFiguresPicture, SpringStirrupAndSpatialBarDrawTogether) {
    RecordingDraw recording;
    drawSpring(&recording);
    drawHookedStirrup(&recording);
    drawSpatialBar(&recording);

    EXPECT_EQ(recording.primitivesOfKind(RecordedKind::pline).size(), 1u);
    EXPECT_FALSE(recording.primitivesOfKind(RecordedKind::circularArcThreePoints).empty());
    const std::string path = std::string(OMRC_MODULE_DIR) + "/../SummaryFiguresPicture.svg";
    ASSERT_TRUE(writeSvgPicture(path, recording.primitives(), SvgLookup()));
}

} // namespace
