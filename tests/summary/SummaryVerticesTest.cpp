// Summary shapes from bar definitions: variants averaged by their counts,
// variable segments grouped, the middle variant, and the rounding step.
#include "summary/SummaryVertices.h"

#include "tests/support/BarDrawing.h"
#include "tests/support/BarShapeBuilders.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using omrc::test::makeDefinition;

/// Makes the definition variable with one variant per row of offsets, one
/// offset per vertex from the first.
void addVariants(OmRcBarDefinition& definition,
                 std::initializer_list<std::vector<AcGeVector3d>> rows) {
    // Assigning a new list drops any variants the definition had. The caller's definition must
    // already have its vertex chain, because each variant is built from it.
    definition.variable = 1;
    definition.variants = std::make_unique<OmRcBarVariantList>();
    for (const std::vector<AcGeVector3d>& offsets : rows) {
        auto variant = std::make_unique<OmRcBarVariant>(definition.vertices.get());
        // A row gives its offsets by vertex index, so it must not be longer than the chain.
        for (size_t i = 0; i < offsets.size(); ++i)
            variant->offsets[static_cast<int>(i)] = offsets[i];
        definition.variants->push_back(std::move(variant));
    }
}

// Reads the group numbers out of onBoundary, where buildVertexArrayFromDefinition leaves them. A
// vertex carries the group of the segment that starts at it, so a chain of n vertices gives n
// entries and the last one, with no segment after it, is expected to be 0.
std::vector<Adesk::Int32> groupsOf(const OmRcBarVertexArray& vertices) {
    std::vector<Adesk::Int32> groups;
    for (const OmRcBarVertex* vertex : vertices)
        groups.push_back(vertex->onBoundary);
    return groups;
}

// The zero offset: a vertex given this stays where the definition has it.
const AcGeVector3d kStay;

AcGeVector3d along(double x) {
    return AcGeVector3d(x, 0, 0);
}

TEST(SummaryVertices, VariantsAreAveragedByTheirBarCounts) {
    omrc::test::BarDrawing drawing;
    auto bar = makeDefinition({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    // Only the last vertex moves, so segment 0 is 10 long in every variant and segment 1 is 12, 14
    // or 20.
    addVariants(*bar,
                {{kStay, kStay, {0, 2, 0}}, {kStay, kStay, {0, 4, 0}}, {kStay, kStay, {0, 10, 0}}});
    (*bar->variants)[0]->quantity = -1; // no count: weighs 1
    (*bar->variants)[1]->quantity = -2; // a negative count weighs its magnitude
    (*bar->variants)[2]->quantity = 1;
    // The step must not be 0 here: with 0 the constant segment 0 would get a group too, as the
    // next test shows.
    bar->segmentStep = 1.0;

    OmRcBarVertexArray vertices;
    std::vector<double> lengths;
    buildVertexArrayFromDefinition(*bar, &vertices, &lengths);

    // Stops the test on a wrong count, since the lines below index the vertices.
    ASSERT_EQ(vertices.length(), 3);
    // (a + 2b + c) / 4 of the moved vertex at 12, 14 and 20.
    omrc::test::expectNear(vertices.at(2)->drawnPoint, AcGePoint3d(10, 15, 0));
    omrc::test::expectNear(vertices.at(0)->drawnPoint, AcGePoint3d(0, 0, 0));
    ASSERT_EQ(lengths.size(), 2u);
    EXPECT_NEAR(lengths[0], 10.0, 1e-9);
    // The length follows the averaged point: (12 + 2 * 14 + 20) / 4 = 15, where an unweighted mean
    // would give 15.33.
    EXPECT_NEAR(lengths[1], 15.0, 1e-9);
    EXPECT_EQ(groupsOf(vertices), (std::vector<Adesk::Int32>{0, 1, 0}));
}

TEST(SummaryVertices, SegmentsThatVaryAlikeShareAGroup) {
    // Segments 0 and 2 grow by d, segment 3 by 2d, segment 1 stays.
    const auto variableBar = [](double segmentStep) {
        auto bar = makeDefinition({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}});
        // Over the three variants segments 0 and 2 measure 10, 15, 20, segment 1 stays 10, and
        // segment 3 measures 10, 20, 30. Moving vertex 4 by 15 while vertex 3 moves by 5 is what
        // makes segment 3 grow by 10.
        addVariants(*bar, {{kStay, kStay, kStay, kStay, kStay},
                           {along(-5), kStay, kStay, along(5), along(15)},
                           {along(-10), kStay, kStay, along(10), along(30)}});
        bar->segmentStep = segmentStep;
        return bar;
    };
    struct Case {
        const char* name;
        double step;
        std::vector<Adesk::Int32> groups;
    } cases[] = {
        {"a step of 1", 1.0, {1, 0, 1, 2, 0}},
        {"a step of 0: every segment a group of its own", 0.0, {1, 2, 3, 4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the bar, so the bar is destroyed while this drawing is still the working
        // one.
        omrc::test::BarDrawing drawing;
        auto bar = variableBar(c.step);
        OmRcBarVertexArray vertices;
        std::vector<double> lengths;
        buildVertexArrayFromDefinition(*bar, &vertices, &lengths);
        EXPECT_EQ(groupsOf(vertices), c.groups);
    }
}

TEST(SummaryVertices, AnArcHandsItsGroupToItsMiddleVertex) {
    omrc::test::BarDrawing drawing;
    // Vertex 0 opens an arc through vertex 1 to vertex 2, so four vertices make only two segments:
    // the arc and the line from 10 to 20.
    auto bar = makeDefinition({{0, 0, 0}, {5, 5, 0}, {10, 0, 0}, {20, 0, 0}}, {0});
    addVariants(*bar, {{kStay, kStay, kStay, kStay}, {kStay, kStay, kStay, along(1)}});
    OmRcBarVertexArray vertices;
    std::vector<double> lengths;
    buildVertexArrayFromDefinition(*bar, &vertices, &lengths);
    EXPECT_EQ(lengths.size(), 2u);
    // The step is left at 0, so even the unchanging arc gets a group. Its 1 stands on both its
    // start and its middle vertex, and the line takes 2.
    EXPECT_EQ(groupsOf(vertices), (std::vector<Adesk::Int32>{1, 1, 2, 0}));
}

TEST(SummaryVertices, ARefusedVariantIsLeftOut) {
    // Variable only for the moment: every variant copy is refused, and the
    // figure keeps the definition's own points.
    omrc::test::BarDrawing drawing;
    auto bar = makeDefinition({{0, 0, 0}, {10, 0, 0}});
    addVariants(*bar, {{kStay, along(1)}, {kStay, along(3)}});
    // Has to come after addVariants, which sets variable to 1.
    bar->variable = 0;
    bar->variableTransient = 1;
    OmRcBarVertexArray vertices, middle;
    std::vector<double> lengths;
    buildVertexArrayFromDefinition(*bar, &vertices, &lengths);
    // The lengths are optional here; null asks for the vertices alone.
    loadMiddleVariantVertices(*bar, &middle, /*lengths=*/nullptr);
    ASSERT_EQ(vertices.length(), 2);
    omrc::test::expectNear(vertices.at(1)->drawnPoint, middle.at(1)->drawnPoint);
    // The segment keeps its entry in the lengths, with the value 0.
    EXPECT_EQ(lengths, std::vector<double>{0.0});
}

TEST(SummaryVertices, AnEmptyShapeIsShownAsALineOfLengthTwo) {
    omrc::test::BarDrawing drawing;
    // This definition is given neither points nor variants.
    OmRcBarDefinition empty;
    OmRcBarVertexArray vertices;
    std::vector<double> lengths;
    buildVertexArrayFromDefinition(empty, &vertices, &lengths);
    ASSERT_EQ(vertices.length(), 2);
    EXPECT_EQ(vertices.at(1)->point, AcGePoint3d(2, 0, 0));
    EXPECT_EQ(vertices.at(1)->drawnPoint, AcGePoint3d(2, 0, 0));
    EXPECT_EQ(lengths, std::vector<double>{2.0});
}

TEST(SummaryVertices, TheMiddleOfFourVariantsIsTheThird) {
    omrc::test::BarDrawing drawing;
    auto bar = makeDefinition({{0, 0, 0}, {10, 0, 0}});
    // Four variants have their middle at index 4 / 2 = 2 counted from 0, which is the offset of 3,
    // so the end vertex is expected at 10 + 3 = 13.
    addVariants(*bar, {{kStay, along(1)}, {kStay, along(2)}, {kStay, along(3)}, {kStay, along(4)}});
    OmRcBarVertexArray vertices;
    std::vector<double> lengths;
    loadMiddleVariantVertices(*bar, &vertices, &lengths);
    ASSERT_EQ(vertices.length(), 2);
    omrc::test::expectNear(vertices.at(1)->drawnPoint, AcGePoint3d(13, 0, 0));
    EXPECT_EQ(lengths.size(), 1u);
}

TEST(SummaryVertices, RoundingGoesToTheNearestStep) {
    struct Case {
        double value, step, expected;
    } cases[] = {{37, 5, 35}, {38, 5, 40}, {37.5, 5, 40}, {37, 0, 37}, {37, 1e-7, 37}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Compared exactly, without a tolerance.
        EXPECT_EQ(roundToStep(c.value, c.step), c.expected);
    }
}

} // namespace
