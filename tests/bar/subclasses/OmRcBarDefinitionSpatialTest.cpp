// The segment lengths of spatial definitions: one rounded length per segment
// for the plain class, the measured ones for the yard class, and in both the
// drawn points left on the designed points; a spatial definition saved with
// a drawing.
#include "bar/subclasses/OmRcBarDefinitionSpatial.h"

#include "bar/items/OmRcItemsRegister.h"
#include "bar/subclasses/OmRcBarYardDefinitionSpatial.h"
#include "tests/support/BarDrawing.h"
#include "tests/support/BarShapeBuilders.h"
#include "tests/support/BothForms.h"
#include "tests/support/DrawingFiles.h"

#include "host/db/AcDbDatabase.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace omrc::test;

/// A spatial definition, yard or plain, through the points, rounding segments up
/// to 0.01.
std::unique_ptr<OmRcBarDefinition> makeOfKind(bool yard,
                                              std::initializer_list<AcGePoint3d> points) {
    std::unique_ptr<OmRcBarDefinition> definition;
    if (yard)
        definition = std::make_unique<OmRcBarYardDefinitionSpatial>();
    else
        definition = std::make_unique<OmRcBarDefinitionSpatial>();
    definition->vertices = makeChain(points);
    definition->segmentStep = 0.01;
    definition->segmentRoundingMode = 1;
    return definition;
}

TEST(OmRcBarDefinitionSpatial, SegmentLengthsAreOnePerSegmentAndDrawnPointsStayOnTheirPoints) {
    BarDrawing drawing;
    struct Case {
        const char* name;
        bool yard;
        std::initializer_list<AcGePoint3d> points;
        std::vector<double> lengths;
        bool plainMovesDrawnPoints; // the fixture shows the points put back
    };
    const Case cases[] = {
        {"PlainSingleLegRounded", false, {{0, 0, 0}, {2.0034, 0, 0}}, {2.0}, true},
        {"PlainThreeLegsRounded",
         false,
         {{0, 0, 0}, {1.231, 0, 0}, {1.231, 0.5, 0}, {1.231, 0.5, 0.304}},
         {1.24, 0.5, 0.31},
         false},
        {"YardThreeLegsMeasured",
         true,
         {{0, 0, 0}, {1.231, 0, 0}, {1.231, 0.5, 0}, {1.231, 0.5, 0.304}},
         {1.231, 0.5, 0.304},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto definition = makeOfKind(c.yard, c.points);
        if (c.plainMovesDrawnPoints) {
            auto plain = makeDefinition(c.points);
            plain->segmentStep = definition->segmentStep;
            plain->segmentRoundingMode = definition->segmentRoundingMode;
            ASSERT_EQ(plain->computeSegmentLengths(false), Acad::eOk);
            EXPECT_NE(drawnPoints(*plain), designedPoints(*plain));
        }

        ASSERT_EQ(definition->computeSegmentLengths(true), Acad::eOk);

        expectLengths(definition->segmentLengths, c.lengths);
        EXPECT_EQ(drawnPoints(*definition), designedPoints(*definition));
    }
}

TEST(OmRcBarDefinitionSpatial, OneVertexAnswers30AndLeavesListAndDrawnPointsAlone) {
    BarDrawing drawing;
    for (const bool yard : {false, true}) {
        SCOPED_TRACE(yard);
        auto definition = makeOfKind(yard, {{1, 2, 3}});
        definition->segmentLengths.append(7.0);
        definition->vertices->at(0)->drawnPoint = AcGePoint3d(9, 9, 9);

        EXPECT_EQ(definition->computeSegmentLengths(false), Acad::eDegenerateGeometry);

        expectLengths(definition->segmentLengths, {7.0});
        EXPECT_EQ(definition->vertices->at(0)->drawnPoint, AcGePoint3d(9, 9, 9));
    }
}

TEST(OmRcBarDefinitionSpatial, SavedWithADrawingItComesBackAsASpatialDefinition) {
    BarDrawing drawing;
    // Made with the full form, which completes the end records from the
    // diameter as a saved definition has them.
    const auto chain = makeChain({{0, 0, 0}, {1, 0, 0}, {1, 0.5, 0.25}});
    auto spatial = std::make_unique<OmRcBarDefinitionSpatial>(
        chain.get(), AcGeMatrix3d(), AcGePoint3d::kOrigin, AcGeVector3d(), AcGeVector3d(),
        /*startEnd=*/nullptr, /*endEnd=*/nullptr, /*startValue=*/0.0, /*endValue=*/0.0,
        /*diameter=*/0.012, /*combinedText=*/nullptr, /*totalStep=*/0.01, /*segmentStep=*/0.01,
        /*arcStep=*/0.01, /*item=*/L"4", /*shapeType=*/0, AcDbObjectId::kNull, /*closure=*/-1,
        /*measuredOnAxis=*/1, /*segmentRoundingMode=*/-1, /*endRoundingMode=*/0,
        /*name=*/nullptr, /*minBendFactorSmall=*/-1.0, /*minBendFactorLarge=*/-1.0);
    AcDbObjectId id;
    ASSERT_EQ(OmRcItemsRegister(&drawing.db).addDefinition(spatial.get(), &id), Acad::eOk);
    spatial.release()->close();
    const auto check = [&](const DrawingRoundTrip& trip, DrawingForm) {
        AcDbObjectId reopenedId;
        ASSERT_EQ(trip.reopened->getAcDbObjectId(reopenedId, false, id.handle()), Acad::eOk);
        OmRcBarDefinitionSpatial* reopened = nullptr;
        ASSERT_EQ(acdbOpenObject(reopened, reopenedId, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(designedPoints(*reopened),
                  (std::vector<AcGePoint3d>{{0, 0, 0}, {1, 0, 0}, {1, 0.5, 0.25}}));
        EXPECT_EQ(reopened->diameter, 0.012);
        reopened->close();
    };
    forBothDrawingForms(drawing.db, DrawingTrip::sameBytes, check);
}

} // namespace
