// The bar cut's geometry: a cut derived from a placed bar in a drawing (its
// classification, slab flags and crossings, hooks, statuses), and the steps
// of the derivation on chains built in code (bend arcs, splits at a plane).
#include "cuts/OmRcBarCut.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "tests/cuts/CutTestSupport.h"
#include "tests/support/BarShapeBuilders.h"
#include "tests/support/GeExpect.h"
#include "tests/support/PlacementDrawing.h"
#include "tests/support/RingFamilyFixtures.h"

#include "host/db/AcDbObjectPointer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace omrc::test {
namespace {

using getest::near;

constexpr double kPi = std::numbers::pi;

/// A drawing with a formwork, one of its cuts, and bar cuts of placed bars.
class BarCutGeometry : public CutStateTest {
protected:
    void SetUp() override {
        formworkId = drawing.addFormwork(1.0);
        cutId = drawing.addCut(formworkId);
    }

    /// A bar of the points placed at the origin in the formwork cut; its
    /// definition's id in `*definition` when asked.
    AcDbObjectId placeBar(std::initializer_list<AcGePoint3d> points,
                          AcDbObjectId* definition = nullptr) {
        const AcDbObjectId definitionId = drawing.addBar(points);
        if (definition != nullptr)
            *definition = definitionId;
        return drawing.addPlacement(definitionId, cutId);
    }

    /// A cut of the placement through the level section (z = 0, depth 1).
    /// The placement matrix `matrix` when given.
    AcDbObjectId cutOf(AcDbObjectId placementId, AcDbObjectId formworkCut = {},
                       const AcGeMatrix3d* matrix = nullptr) {
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
        EXPECT_EQ(placement.openStatus(), Acad::eOk);
        auto* cut = new OmRcBarCut(placement->getDefinitionId(), placementId, formworkCut, matrix,
                                   AcGePlane(), AcGePlane(), AcGeVector3d(), {});
        placement.close();
        setLevelSection(*cut);
        return appendToModelSpace(cut);
    }

    PlacementDrawing drawing;
    AcDbObjectId formworkId;
    AcDbObjectId cutId;
};

TEST_F(BarCutGeometry, AStraightBarAlongTheNormalIsSeenEdgeOnWithOneCrossing) {
    const AcDbObjectId cut = cutOf(placeBar({{0, 0, -5}, {0, 0, 5}}), cutId);
    AcDbObjectPointer<OmRcBarCut> barCut(cut, AcDb::kForWrite);
    ASSERT_EQ(barCut->recomputeGeometry(-1, nullptr), Acad::eOk);

    EXPECT_EQ(barCut->crossing, 1);
    EXPECT_FALSE(barCut->oblique);
    EXPECT_EQ(barCut->hasSegmentPoints, 0) << "a straight bar has no joining leg";
    ASSERT_EQ(barCut->crossingPoints.length(), 1);
    EXPECT_TRUE(near(barCut->crossingPoints[0], AcGePoint3d(0, 0, 0)));
    // Split at the depth plane, then at the cut plane; the part between
    // them is flagged.
    EXPECT_EQ(slabFlagsOf(*barCut->drawVertices), (std::vector<int>{0, 1, 1, 0}));
    EXPECT_TRUE(barCut->drawVertices->isEqual(*barCut->cutVertices));
}

TEST_F(BarCutGeometry, AStirrupBetweenThePlanesIsDrawnWholeInItsPlane) {
    const AcDbObjectId cut =
        cutOf(placeBar({{0, 0, -0.5}, {1, 0, -0.5}, {1, 1, -0.5}, {0, 1, -0.5}, {0, 0.1, -0.5}}));
    AcDbObjectPointer<OmRcBarCut> barCut(cut, AcDb::kForWrite);
    ASSERT_EQ(barCut->recomputeGeometry(-1, nullptr), Acad::eOk);

    EXPECT_EQ(barCut->crossing, 0);
    EXPECT_FALSE(barCut->oblique);
    EXPECT_EQ(barCut->hasSegmentPoints, 0);
    EXPECT_TRUE(barCut->crossingPoints.isEmpty());
    EXPECT_EQ(slabFlagsOf(*barCut->drawVertices), (std::vector<int>{1, 1, 1, 1, 1}));
    // Projected onto the cut plane along the view.
    EXPECT_TRUE(near(barCut->drawVertices->at(2)->drawnPoint, AcGePoint3d(1, 1, 0)));
    EXPECT_EQ(barCut->formworkCutId, cutId) << "taken from the placement's owner";
}

TEST_F(BarCutGeometry, AShapeIsObliqueOnlyBeyondTwoDegreesFromEitherPlane) {
    struct Case {
        const char* name;
        double degrees; // between the shape's normal and the cut plane's
        bool oblique;
    } cases[] = {
        {"1.5 degrees", 1.5, false},
        {"3 degrees", 3.0, true},
        {"88.5 degrees", 88.5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double a = c.degrees * kPi / 180.0;
        const AcDbObjectId cut =
            cutOf(placeBar({{0, 0, 0}, {1, 0, 0}, {1, std::cos(a), std::sin(a)}}));
        AcDbObjectPointer<OmRcBarCut> barCut(cut, AcDb::kForWrite);
        ASSERT_EQ(barCut->recomputeGeometry(-1, nullptr), Acad::eOk);
        EXPECT_EQ(barCut->oblique, c.oblique);
    }
}

TEST_F(BarCutGeometry, ASpringIsNeverOblique) {
    // Both shapes turned 45 degrees about X, away from either plane.
    const AcGeMatrix3d turned = AcGeMatrix3d::rotation(kPi / 4, AcGeVector3d::kXAxis);
    auto spring = makeSpring(/*ringDiameter=*/200.0, {{100, 300}});
    spring->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
    struct Case {
        const char* name;
        AcDbObjectId definition;
        bool oblique;
    } cases[] = {
        {"a bent bar", drawing.addBar({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), true},
        {"a spring", drawing.addDefinition(std::move(spring)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId cut = cutOf(drawing.addPlacement(c.definition, cutId), cutId, &turned);
        AcDbObjectPointer<OmRcBarCut> barCut(cut, AcDb::kForWrite);
        ASSERT_EQ(barCut->recomputeGeometry(-1, nullptr), Acad::eOk);
        EXPECT_EQ(barCut->oblique, c.oblique);
    }
}

/// A row whose bars' shapes have one point more than its definition.
class LongerShapeRow : public TestRow {
public:
    using TestRow::TestRow;
    Acad::ErrorStatus getBarShapePoints(int barIndex, AcGePoint3dArray* points,
                                        OmRcBarDefinition* definition) const override {
        const Acad::ErrorStatus status = TestRow::getBarShapePoints(barIndex, points, definition);
        points->append(AcGePoint3d(2, 2, -0.5));
        return status;
    }
};

TEST_F(BarCutGeometry, ARowBarTakesItsOwnVariantAndLeavesTheDefinitionAlone) {
    auto variable = makeDefinition({{0, 0, -0.5}, {1, 0, -0.5}, {1, 1, -0.5}});
    addVariantsMoving(*variable, /*vertex=*/2, {{0, 0.1, 0}, {0, 0.2, 0}, {0, 0.3, 0}});
    const AcDbObjectId definitionId = drawing.addPrepared(std::move(variable));
    std::vector<AcGePoint3d> designed;
    {
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        designed = drawnPoints(*definition.object());
    }
    const AcDbObjectId row = drawing.addRow(definitionId, cutId, {0, 1, 2});
    AcDbObjectPointer<OmRcBarCut> barCut(cutOf(row, cutId), AcDb::kForWrite);

    ASSERT_EQ(barCut->recomputeGeometry(-1, nullptr), Acad::eOk);
    const AcGePoint3d whole = barCut->drawVertices->at(2)->drawnPoint;
    ASSERT_EQ(barCut->recomputeGeometry(2, nullptr), Acad::eOk);
    EXPECT_TRUE(near(barCut->drawVertices->at(2)->drawnPoint, whole + AcGeVector3d(0, 0.3, 0)))
        << "bar 2's variant";
    EXPECT_TRUE(near(barCut->drawVertices->at(1)->drawnPoint, AcGePoint3d(1, 0, 0)));
    barCut.close();
    {
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        EXPECT_EQ(drawnPoints(*definition.object()), designed);
    }

    // A bar shape that does not match the definition's vertices.
    const AcDbObjectId longer = appendToModelSpace(new LongerShapeRow(definitionId, cutId, {0, 1}));
    barCut.open(cutOf(longer, cutId), AcDb::kForWrite);
    const OmRcBarVertexArray* before = barCut->drawVertices;
    EXPECT_EQ(barCut->recomputeGeometry(1, nullptr), Acad::eProductRefused);
    EXPECT_EQ(barCut->drawVertices, before) << "the geometry stays";
}

TEST_F(BarCutGeometry, AHookedStartGrowsByThreeVerticesAndMovesTheStartIntoTheBar) {
    AcDbObjectId definitionId;
    const AcDbObjectId placementId = placeBar({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, &definitionId);
    const double hookFactor = 4.0;
    {
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForWrite);
        ASSERT_EQ(definition.openStatus(), Acad::eOk);
        definition->ends[0] = OmRcBarEnd(AcGeVector3d::kYAxis, /*type=*/2, hookFactor, kPi / 2,
                                         /*length=*/0.1, /*lengthInDiameters=*/0.0);
        definition->ends[1] = OmRcBarEnd();
    }
    AcDbObjectPointer<OmRcBarCut> barCut(cutOf(placementId), AcDb::kForWrite);
    ASSERT_EQ(barCut->recomputeGeometry(-1, nullptr), Acad::eOk);

    const OmRcBarVertexArray& chain = *barCut->drawVertices;
    ASSERT_EQ(chain.length(), 6);
    const double d = 0.01;
    EXPECT_TRUE(near(chain.at(3)->drawnPoint, AcGePoint3d((hookFactor + 2) * d / 2, 0, 0), 1e-9));
    EXPECT_TRUE(chain.at(1)->isArcStart()) << "the hook arc runs from its leg to the bar";
    EXPECT_TRUE(near(chain.at(5)->drawnPoint, AcGePoint3d(1, 1, 0)));
}

TEST_F(BarCutGeometry, OnlyAFreeEndOfTheFirstSegmentIsOpen) {
    // An L in the XZ plane entering the slab from above: the first segment
    // runs from the cut plane crossing, where other vertices lie after the
    // projection, to the bar's free end.
    const AcDbObjectId cut = cutOf(placeBar({{0, 0, 0.5}, {0, 0, -0.5}, {1, 0, -0.5}}), cutId);
    AcDbObjectPointer<OmRcBarCut> barCut(cut, AcDb::kForWrite);
    barCut->styleMode = 1;
    ASSERT_EQ(barCut->recomputeGeometry(-1, nullptr), Acad::eOk);
    EXPECT_EQ(barCut->crossing, 1);
    EXPECT_TRUE(barCut->endOpen[0]);
    EXPECT_FALSE(barCut->endOpen[1]);
}

TEST_F(BarCutGeometry, TheRecomputeAnswersWhyItCouldNotRun) {
    // No formwork cut: none given, none in the cut or its placement.
    auto* lone = new OmRcBarCut();
    setLevelSection(*lone);
    const AcDbObjectId loneId = appendToModelSpace(lone);
    {
        AcDbObjectPointer<OmRcBarCut> barCut(loneId, AcDb::kForWrite);
        const OmRcBarVertexArray* before = barCut->drawVertices;
        EXPECT_EQ(barCut->recomputeGeometry(-1, nullptr), Acad::eNullObjectId);
        EXPECT_EQ(barCut->drawVertices, before) << "the geometry stays";
    }

    // A definition without vertices: the working list is emptied, the drawn
    // one kept.
    AcDbObjectId definitionId;
    const AcDbObjectId cut = cutOf(placeBar({{0, 0, -1}, {0, 0, 1}}, &definitionId), cutId);
    AcDbObjectPointer<OmRcBarCut> barCut(cut, AcDb::kForWrite);
    ASSERT_EQ(barCut->recomputeGeometry(-1, nullptr), Acad::eOk);
    barCut.close();
    {
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForWrite);
        definition->vertices = std::make_unique<OmRcBarVertexArray>();
    }
    barCut.open(cut, AcDb::kForWrite);
    const int drawn = barCut->drawVertices->length();
    EXPECT_EQ(barCut->recomputeGeometry(-1, nullptr), Acad::eInvalidInput);
    EXPECT_TRUE(barCut->cutVertices->isEmpty());
    EXPECT_EQ(barCut->drawVertices->length(), drawn);
}

TEST_F(BarCutGeometry, AnErasedDefinitionIsReplacedByThePlacementsOwn) {
    AcDbObjectId definitionId;
    const AcDbObjectId placementId = placeBar({{0, 0, -1}, {0, 0, 1}}, &definitionId);
    const AcDbObjectId cut = cutOf(placementId, cutId);
    const AcDbObjectId other = drawing.addBar({{0, 0, -2}, {0, 0, 2}});
    {
        AcDbObjectPointer<OmRcBarCut> barCut(cut, AcDb::kForWrite);
        barCut->definitionId = other;
    }
    drawing.erase(other);
    AcDbObjectPointer<OmRcBarCut> barCut(cut, AcDb::kForWrite);
    EXPECT_EQ(barCut->recomputeGeometry(-1, nullptr), Acad::eOk);
    EXPECT_EQ(barCut->definitionId, definitionId);
}

// ---- Steps on chains built in code -----------------------------------------

using BarCutSteps = CutStateTest;

TEST_F(BarCutSteps, ABendArcMiddleStaysWithinFiveRadiiOfASharpCorner) {
    OmRcBarCut cut;
    const double r = 0.1;
    struct Case {
        const char* name;
        double degrees; // between the legs
        double middle;  // distance of the arc middle from the corner
    } cases[] = {
        {"a right angle", 90.0, r * (1 - std::sin(kPi / 4)) / std::sin(kPi / 4)},
        {"10 degrees, capped", 10.0, 5 * r},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double a = c.degrees * kPi / 180.0;
        auto chain =
            chainOf({{{10, 0, 0}}, {{0, 0, 0}}, {{10 * std::cos(a), 10 * std::sin(a), 0}}});
        chain->at(1)->bendRadius = r;
        AcGePoint3d arc[3];
        ASSERT_EQ(cut.filletCorner(chain.get(), 1, 3, arc), Acad::eOk);
        EXPECT_NEAR(arc[1].distanceTo(AcGePoint3d::kOrigin), c.middle, 1e-9);
    }
    EXPECT_EQ(AcGeContext::gTol.equalPoint(), 1e-10) << "the fine tolerance stays";
}

TEST_F(BarCutSteps, CornersThatCannotTakeABendStaySharp) {
    OmRcBarCut cut;
    struct Case {
        const char* name;
        std::unique_ptr<OmRcBarVertexArray> chain;
        int corner;
        Acad::ErrorStatus status;
    } cases[] = {
        {"next to an arc", chainOf({{{0, 0, 0}, 0, 1}, {{1, 1, 0}}, {{2, 0, 0}}, {{3, 3, 0}}}), 2,
         Acad::eProductRefused},
        {"a leg of no length", chainOf({{{0, 0, 0}}, {{1, 0, 0}}, {{1, 0, 0}}}), 1,
         Acad::eProductRefused},
        {"legs in one line", chainOf({{{0, 0, 0}}, {{1, 0, 0}}, {{2, 0, 0}}}), 1,
         Acad::eProductRefused},
        {"the first vertex", chainOf({{{0, 0, 0}}, {{1, 0, 0}}, {{1, 1, 0}}}), 0,
         Acad::eInvalidInput},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGePoint3d arc[3];
        EXPECT_EQ(cut.filletCorner(c.chain.get(), c.corner, c.chain->length(), arc), c.status);
    }
}

TEST_F(BarCutSteps, AnArcCutTwiceStartsANewArcAtEachCrossingInArcOrder) {
    OmRcBarCut cut;
    setLevelSection(cut, /*depth=*/0.5);
    // The upper half of a circle of radius 1 about (0, 0, -0.2) in the XZ
    // plane, followed by a leg whose start opens another arc.
    auto chain = chainOf({{{-1, 0, -0.2}, 0, 1},
                          {{0, 0, 0.8}},
                          {{1, 0, -0.2}, 0, 1},
                          {{1.5, 0, -0.3}},
                          {{2, 0, -0.2}}});
    EXPECT_EQ(cut.splitPieceAtPlane(cut.cutPlane, 0, chain.get(), true), 1);

    const double x = std::sqrt(1.0 - 0.04);
    ASSERT_EQ(chain->length(), 9);
    EXPECT_TRUE(near(chain->at(2)->drawnPoint, AcGePoint3d(-x, 0, 0)));
    EXPECT_TRUE(near(chain->at(4)->drawnPoint, AcGePoint3d(x, 0, 0)));
    std::vector<int> arcStarts;
    for (const OmRcBarVertex* vertex : *chain)
        arcStarts.push_back(vertex->arcStart);
    EXPECT_EQ(arcStarts, (std::vector<int>{1, 0, 1, 0, 1, 0, 1, 0, 0}));
    ASSERT_EQ(cut.crossingPoints.length(), 2);
    EXPECT_TRUE(near(cut.crossingPoints[0], AcGePoint3d(-x, 0, 0)));
    // The middle piece's middle is the arc's top.
    EXPECT_TRUE(near(chain->at(3)->drawnPoint, AcGePoint3d(0, 0, 0.8)));
}

TEST_F(BarCutSteps, ARingOfOneArcIsFirstSplitAtItsCentre) {
    OmRcBarCut cut;
    setLevelSection(cut);
    // Seven eighths of a circle of radius 1 about (0, 0, -0.5) in the XZ
    // plane, from its top the long way round to 135 degrees: it meets the
    // cut plane at 30 and 150 degrees, the depth plane at -30 and -150.
    const AcGePoint3d centre(0, 0, -0.5);
    const auto at = [&](double degrees) {
        const double a = degrees * kPi / 180.0;
        return centre + AcGeVector3d(std::cos(a), 0, std::sin(a));
    };
    auto chain = chainOf({{at(90), 0, 1}, {at(-67.5)}, {at(135)}});
    cut.markSlabVertices(chain.get());

    // The plane through the centre opens a piece at 0 and 180 degrees.
    const std::vector<AcGePoint3d> drawn = drawnOf(*chain);
    for (double degrees : {0.0, 180.0}) {
        SCOPED_TRACE(degrees);
        EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(),
                                [&](const AcGePoint3d& p) { return near(p, at(degrees)); }));
    }
    for (const AcGePoint3d& point : drawn)
        EXPECT_NEAR(point.distanceTo(centre), 1.0, 1e-9);
    ASSERT_EQ(cut.crossingPoints.length(), 2);
    EXPECT_TRUE(near(cut.crossingPoints[0], at(30)));
    EXPECT_TRUE(near(cut.crossingPoints[1], at(150)));
    // In the slab from 30 down to -30 degrees and from -150 round to 150.
    for (int i = 0; i < chain->length(); ++i) {
        const double z = chain->at(i)->drawnPoint.z;
        SCOPED_TRACE(i);
        EXPECT_EQ(chain->at(i)->onBoundary, z < 1e-9 && z > -1 - 1e-9 ? 1 : 0);
    }
}

TEST_F(BarCutSteps, APieceStartingOnThePlaneListsItsStartOnceAtTheEnd) {
    OmRcBarCut cut;
    setLevelSection(cut);
    cut.crossingPoints.append(AcGePoint3d(0, 0, 0));
    cut.crossingPoints.append(AcGePoint3d(5, 5, 0));
    auto chain = chainOf({{{0, 0, 0}}, {{0, 0, -2}}});
    EXPECT_EQ(cut.splitPieceAtPlane(cut.cutPlane, 0, chain.get(), true), 0);
    EXPECT_EQ(chain->length(), 2);
    ASSERT_EQ(cut.crossingPoints.length(), 2);
    EXPECT_EQ(cut.crossingPoints[1], AcGePoint3d(0, 0, 0));
}

TEST_F(BarCutSteps, TheDepthPlaneTurnsToTheCutPlanesNormalAndStaysSo) {
    OmRcBarCut cut;
    setLevelSection(cut);
    cut.depthPlane = AcGePlane(AcGePoint3d(0, 0, -1), AcGeVector3d(0, 1, 1));
    auto chain = chainOf({{{0, 0, 1}}, {{0, 0, -2}}});
    cut.markSlabVertices(chain.get());
    EXPECT_EQ(cut.depthPlane.normal(), AcGeVector3d::kZAxis);
    EXPECT_EQ(slabFlagsOf(*chain), (std::vector<int>{0, 1, 1, 0}));
}

TEST_F(BarCutSteps, ASpatialChainIsSplitAtBothPlanesAndFlaggedBySide) {
    OmRcBarCut cut;
    setLevelSection(cut);
    auto chain = chainOf({{{0, 0, 1}}, {{0, 0, -2}}, {{1, 0, -2}}});
    cut.splitAtPlanesSpatial(chain.get());
    EXPECT_EQ(drawnOf(*chain),
              (std::vector<AcGePoint3d>{{0, 0, 1}, {0, 0, 0}, {0, 0, -1}, {0, 0, -2}, {1, 0, -2}}));
    EXPECT_EQ(slabFlagsOf(*chain), (std::vector<int>{0, 1, 1, 0, 0}));
    EXPECT_TRUE(cut.crossingPoints.isEmpty());
}

} // namespace
} // namespace omrc::test
