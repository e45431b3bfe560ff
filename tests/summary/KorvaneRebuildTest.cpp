// A summary's outline rebuilt from its definition: arcs, rounded corners,
// hooks, the placement and the winding; and the lazy update.
#include "summary/Korvane.h"

#include "tests/support/PlacementDrawing.h"
#include "tests/support/SummaryBaseModule.h"

#include "host/db/AcDbObjectPointer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace {

using namespace omrc::test;

constexpr int k1 = Korvane::kStraight;
constexpr int k2 = Korvane::kShapeArc;
constexpr int k4 = Korvane::kBendFillet;
constexpr int k8 = Korvane::kHookStraight;
constexpr int k16 = Korvane::kHookArc;
constexpr int k32 = Korvane::kLastVertex;

/// A hooked end: a right-angle hook turning to +Y, 0.1 long.
OmRcBarEnd hook() {
    // The two lengths agree for the 10 mm bar that addBar makes: 10 diameters of 0.01 are 0.1.
    return OmRcBarEnd(AcGeVector3d(0, 1, 0), /*type=*/1, /*hookFactor=*/4.0, std::numbers::pi / 2,
                      /*length=*/0.1, /*lengthInDiameters=*/10.0);
}

class KorvaneRebuildTest : public ::testing::Test {
protected:
    void SetUp() override { registerBarClasses(); }

    /// A definition of 10 mm through the points, in the drawing, listing no
    /// summary yet; `prepare` sets what the case needs after the rebuild.
    AcDbObjectId addBar(std::initializer_list<AcGePoint3d> points,
                        std::initializer_list<int> arcStarts = {},
                        const std::function<void(OmRcBarDefinition&)>& prepare = {}) {
        auto definition = makeDefinition(points, arcStarts);
        definition->diameter = 0.01;
        definition->item = std::wstring(L"1");
        definition->ownerIds = std::make_unique<AcDbObjectIdArray>();
        definition->summaryIds = std::make_unique<AcDbObjectIdArray>();
        // Both id lists exist but are empty by now. The rebuild comes before prepare, which may
        // walk the vertices and sets values, such as bend radii, that are to stand as given.
        definition->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
        if (prepare)
            prepare(*definition);
        return drawing.addDefinition(std::move(definition));
    }

    SummaryBaseModule units;
    PlacementDrawing drawing;
};

/// Sets the bend radius of every interior vertex.
std::function<void(OmRcBarDefinition&)> bendRadius(double radius) {
    // The radius is captured by value, as the function runs later, inside addBar. The loop starts
    // at 1 and stops one short of the end, so a bar of three vertices gets one radius and a bar of
    // two gets none.
    return [radius](OmRcBarDefinition& definition) {
        for (int i = 1; i + 1 < definition.vertices->length(); ++i)
            definition.vertices->at(i)->bendRadius = radius;
    };
}

// A rounded corner gives two vertices, the start and end of its fillet. With radius 0.1 at a right
// angle each lies 0.1 from (1, 0), at (0.9, 0) and (1, 0.1). The closed square has three corners
// between its ends, so 2 + 3 * 2 = 8 vertices.
TEST_F(KorvaneRebuildTest, TheOutlineFollowsItsDefinition) {
    // A bulge is the tangent of a quarter of the arc's angle: a quarter of 90 degrees is 22.5, and
    // the tangent is about 0.4142. The half circle in the arc row gives tan 45 degrees = 1,
    // negative because it runs clockwise from (0, 0) over (1, 1) to (2, 0).
    const double quarter = std::tan(std::numbers::pi / 8); // a right-angle fillet
    struct Case {
        const char* name;
        AcDbObjectId definition;
        AcGeMatrix3d placement;
        std::vector<int> kinds;
        std::vector<AcGePoint3d> points; // checked when given
        std::vector<double> bulges;      // checked when given
        int textSide;
    } cases[] = {
        {"two vertices: one segment, the last kind stays 1",
         addBar({{0, 0, 0}, {1, 0, 0}}),
         AcGeMatrix3d(),
         {k1, k1},
         {{0, 0, 0}, {1, 0, 0}},
         {0, 0},
         2},
        {"two vertices with hooks: the end hook ends in kind 32",
         addBar({{0, 0, 0}, {1, 0, 0}}, {},
                [](OmRcBarDefinition& d) { d.ends[0] = d.ends[1] = hook(); }),
         AcGeMatrix3d(),
         {k8, k16, k1, k16, k8, k32},
         {},
         {},
         2},
        {"an arc: kind 2, its middle dropped, both its ends sharp",
         addBar({{-1, 0, 0}, {0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 0, 0}}, {1}, bendRadius(0.1)),
         AcGeMatrix3d(),
         {k1, k2, k1, k32},
         {{-1, 0, 0}, {0, 0, 0}, {2, 0, 0}, {3, 0, 0}},
         {0, -1, 0, 0},
         2},
        {"a straight corner: set back by the radius, no bulge",
         addBar({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {}, bendRadius(0.1)),
         AcGeMatrix3d(),
         {k1, k4, k1, k32},
         {{0, 0, 0}, {0.9, 0, 0}, {1.1, 0, 0}, {2, 0, 0}},
         {0, 0, 0, 0},
         2},
        {"a right-angle corner: a fillet of the bend radius",
         addBar({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {}, bendRadius(0.1)),
         AcGeMatrix3d(),
         {k1, k4, k1, k32},
         {{0, 0, 0}, {0.9, 0, 0}, {1, 0.1, 0}, {1, 1, 0}},
         {0, quarter, 0, 0},
         2},
        {"a mirroring placement negates every bulge",
         addBar({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {}, bendRadius(0.1)),
         AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis)),
         {k1, k4, k1, k32},
         {{0, 0, 0}, {-0.9, 0, 0}, {-1, 0.1, 0}, {-1, 1, 0}},
         {0, -quarter, 0, 0},
         2},
        {"closed counter-clockwise: texts on side 1",
         addBar({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}, {},
                [](OmRcBarDefinition& d) { d.closure = 0; }),
         AcGeMatrix3d(),
         {k1, k4, k1, k4, k1, k4, k1, k32},
         {},
         {},
         1},
        {"closed clockwise: side 0",
         addBar({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}}, {},
                [](OmRcBarDefinition& d) { d.closure = 0; }),
         AcGeMatrix3d(),
         {k1, k4, k1, k4, k1, k4, k1, k32},
         {},
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Korvane summary;
        summary.definitionId = c.definition;
        // Set before the rebuild, which applies it to the outline: mirroring turns x = 0.9 into
        // -0.9 and flips the side an arc bends to, hence the negated bulges.
        summary.placement = c.placement;
        ASSERT_EQ(summary.rebuildGeometry(), Acad::eOk);
        EXPECT_EQ(summary.vertexKinds, c.kinds);
        // Kinds, vertices and bulges are parallel lists, so a vertex added to one needs an entry
        // in the other two.
        ASSERT_EQ(summary.vertices.size(), summary.vertexKinds.size());
        ASSERT_EQ(summary.bulges.size(), summary.vertexKinds.size());
        for (std::size_t i = 0; i < c.points.size() && i < summary.vertices.size(); ++i) {
            EXPECT_NEAR(summary.vertices[i].x, c.points[i].x, 1e-9) << i;
            EXPECT_NEAR(summary.vertices[i].y, c.points[i].y, 1e-9) << i;
        }
        for (std::size_t i = 0; i < c.bulges.size() && i < summary.bulges.size(); ++i)
            EXPECT_NEAR(summary.bulges[i], c.bulges[i], 1e-9) << i;
        // Side 2 is expected for the open bars, 1 for the counter-clockwise closed one and 0 for
        // the clockwise one.
        EXPECT_EQ(summary.textSide, c.textSide);
    }
}

TEST_F(KorvaneRebuildTest, BendsShortenTheLengthsOnlyForABarThickerThanTheFilletDiameter) {
    // The bar is 0.01 thick with legs of 1. At a fillet diameter of 0.005 it is thicker, and each
    // leg reads 1 - 0.1 = 0.9 with 2 * 0.1 = 0.2 between. At 0.01 the two are equal, which is not
    // thicker, so the legs stay 1.
    const AcDbObjectId bar = addBar({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {}, bendRadius(0.1));
    struct Case {
        const char* name;
        double filletDiameter;
        std::vector<std::wstring> texts;
    } cases[] = {
        // The cut of a right angle is one radius, the fillet shows twice it.
        {"thicker: lengths less the cut, the fillet labelled",
         0.005,
         {L"0.900", L"0.200", L"0.900"}},
        {"as thick: the lengths as the definition gives them", 0.01, {L"1.000", L"1.000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Korvane summary;
        summary.definitionId = bar;
        summary.filletDiameter = c.filletDiameter;
        ASSERT_EQ(summary.rebuildGeometry(), Acad::eOk);
        EXPECT_EQ(summary.vertexKinds, (std::vector<int>{k1, k4, k1, k32}));
        EXPECT_EQ(summary.texts, c.texts);
    }
}

TEST_F(KorvaneRebuildTest, ACornerOfNoBendRadiusStaysSharpOnAThickBarAndDraws) {
    // A bar filed without bend radii, thicker than the fillet diameter (a
    // 34 mm bar against 32 mm): its fillets have no length, and the figure
    // writes its legs alone rather than fail for a segment of no length.
    const AcDbObjectId bar = addBar({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    // The texts have to be the same two legs either way, so asking for bend labels may not add a
    // text for a fillet of length 0.
    for (const bool bendLabels : {false, true}) {
        SCOPED_TRACE(bendLabels);
        Korvane summary;
        summary.definitionId = bar;
        summary.filletDiameter = 0.005;
        summary.labelBends = bendLabels;
        ASSERT_EQ(summary.rebuildGeometry(), Acad::eOk);
        // The fillet has no length, yet it may not mark the summary as degenerate; the kinds below
        // still list it.
        EXPECT_EQ(summary.summaryKind & Korvane::kDegenerateSegment, 0u);
        EXPECT_EQ(summary.vertexKinds, (std::vector<int>{k1, k4, k1, k32}));
        EXPECT_EQ(summary.texts, (std::vector<std::wstring>{L"1.000", L"1.000"}));
    }
}

TEST_F(KorvaneRebuildTest, AVerySharpCornerIsCutByFiveRadiiAndSetBackWithinItsLegs) {
    // The legs meet at about 0.02 radians. A fillet of radius 0.1 would need a setback of 0.1 /
    // tan(0.01), about 10, on a leg of 1, which is why both its ends have to be held within their
    // legs.
    const AcDbObjectId bar = addBar({{0, 0, 0}, {1, 0, 0}, {0, 0.02, 0}}, {}, bendRadius(0.1));
    Korvane summary;
    summary.definitionId = bar;
    // With 0 the bar is thicker than the fillet diameter, which is what makes the lengths lose the
    // cut.
    summary.filletDiameter = 0.0;
    ASSERT_EQ(summary.rebuildGeometry(), Acad::eOk);
    ASSERT_EQ(summary.vertexKinds, (std::vector<int>{k1, k4, k1, k32}));
    const AcGePoint3d corner(1, 0, 0);
    EXPECT_LE(summary.vertices[1].distanceTo(corner), 1.0 + 1e-9);
    EXPECT_LE(summary.vertices[2].distanceTo(corner),
              AcGePoint3d(0, 0.02, 0).distanceTo(corner) + 1e-9);
    ASSERT_GE(summary.texts.size(), 1u);
    const double first = std::wcstod(summary.texts[0].c_str(), nullptr);
    // The leg of 1 loses five radii, 0.5, and reads about 0.500. The tolerance of 1e-3 matches the
    // three decimals of the text.
    EXPECT_NEAR(first, 1.0 - 5 * 0.1, 1e-3);
}

TEST_F(KorvaneRebuildTest, AFailedOrForeignDefinitionLeavesTheOutline) {
    const AcDbObjectId erased = addBar({{0, 0, 0}, {1, 0, 0}});
    drawing.erase(erased);
    const AcDbObjectId formwork = drawing.addFormwork(1.0);
    struct Case {
        const char* name;
        AcDbObjectId definition;
        Acad::ErrorStatus status;
    } cases[] = {
        {"an erased definition: the open's status", erased, Acad::eWasErased},
        {"not a definition: 0", formwork, Acad::eOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Korvane summary;
        summary.definitionId = c.definition;
        // Set by hand at (5, 5), so an untouched outline can be told from one that was cleared or
        // rebuilt.
        summary.vertices = {{5, 5, 0}, {6, 5, 0}};
        summary.vertexKinds = {k1, k1};
        summary.bulges = {0, 0};
        // An object that is no definition also answers eOk, so the status alone does not tell a
        // caller that the outline was rebuilt.
        EXPECT_EQ(summary.rebuildGeometry(), c.status);
        EXPECT_EQ(summary.vertices.size(), 2u);
        EXPECT_EQ(summary.vertices[0], AcGePoint3d(5, 5, 0));
    }
}

TEST_F(KorvaneRebuildTest, TheDefinitionChangedFlagAloneFollowsThePlacementsWithoutARebuild) {
    const AcDbObjectId bar = addBar({{0, 0, 0}, {1, 0, 0}});
    const AcDbObjectId other = addBar({{0, 0, 0}, {2, 0, 0}});
    const AcDbObjectId formwork = drawing.addFormwork(1.0);
    const AcDbObjectId cut = drawing.addCut(formwork);
    const AcDbObjectId own = drawing.addPlacement(bar, cut);
    const AcDbObjectId stray = drawing.addPlacement(other, cut);
    auto* summary = new Korvane();
    summary->definitionId = bar;
    summary->formworkIds.append(formwork);
    summary->referenceIds.append(own);
    summary->referenceIds.append(stray);
    summary->updateFlags = Korvane::kUpdateDefinition;
    // From here the drawing owns the summary, so the raw pointer is not used again and the object
    // is reopened by its id.
    const AcDbObjectId summaryId = appendToModelSpace(summary);

    AcDbObjectPointer<Korvane> open(summaryId, AcDb::kForRead);
    ASSERT_EQ(open.openStatus(), Acad::eOk);
    open->updateIfFlagged();
    EXPECT_EQ(open->updateFlags, 0u);
    // The vertices were never filled, so an empty outline shows that no rebuild took place, while
    // the stray placement below is dropped all the same.
    EXPECT_TRUE(open->vertices.empty());
    ASSERT_EQ(open->referenceIds.length(), 1);
    EXPECT_EQ(open->referenceIds[0], own);
    EXPECT_FALSE(open->isErased());
}

} // namespace
