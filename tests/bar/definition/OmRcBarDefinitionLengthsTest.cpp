// The total length of a bar, measured or scheduled, with or without its ends,
// and by variant for a variable-length bar.
#include "bar/definition/OmRcBarDefinition.h"

#include "tests/support/BarShapeBuilders.h"
#include "tests/support/ProductModulesFixture.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using omrc::test::makeDefinition;

TEST(OmRcBarDefinitionLengths, LengthSumsTheSegmentsAndAsksForTheEnds) {
    auto definition = makeDefinition({{0, 0, 0}, {1.2, 0, 0}, {1.2, 2, 0}});
    definition->segmentStep = 0.5;
    ASSERT_EQ(definition->computeSegmentLengths(false), Acad::eOk);
    definition->ends[0].type = 1;
    definition->ends[0].length = 0.1;
    definition->ends[0].roundedLength = 0.15;
    definition->ends[1].length = 5.0;
    definition->ends[1].roundedLength = 5.0;
    struct Case {
        bool stored;
        bool withEnds;
        double length;
    };
    // Scheduled 1.0 and 2.0, measured 1.2 and 2.0; only the hooked start
    // adds to the length.
    const Case cases[] = {
        {false, false, 3.2}, {true, false, 3.0}, {true, true, 3.15}, {false, true, 3.3}};
    for (const Case& c : cases)
        EXPECT_NEAR(definition->getLength(c.stored, c.withEnds, false, 0), c.length, 1e-12)
            << (c.stored ? "stored" : "measured") << (c.withEnds ? " with ends" : "");
}

TEST(OmRcBarDefinitionLengths, BarOfOneArcMeasuresAsTheArc) {
    auto definition = makeDefinition({{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}}, {0});
    EXPECT_NEAR(definition->getLength(/*stored=*/false, /*withEnds=*/false, /*byVariant=*/false,
                                      /*variant=*/0),
                std::numbers::pi, 1e-12);
}

TEST(OmRcBarDefinitionLengths, UnmeasurableSegmentAddsNothing) {
    auto definition = makeDefinition({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {3, 2, 0}}, {2});
    EXPECT_NEAR(definition->getLength(/*stored=*/false, /*withEnds=*/false, /*byVariant=*/false,
                                      /*variant=*/0),
                3.0, 1e-12);
}

using OmRcBarDefinitionVariableLengths = omrc::test::ProductModulesTest;

TEST_F(OmRcBarDefinitionVariableLengths, VariableBarMeasuresByVariantOrOverItsRows) {
    auto definition = makeDefinition({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    definition->variable = 1;
    EXPECT_EQ(definition->getLength(/*stored=*/false, /*withEnds=*/false, /*byVariant=*/false,
                                    /*variant=*/0),
              -1.0)
        << "no variants at all";

    omrc::test::addVariantsMoving(*definition, /*vertex=*/2, {{0, 0, 0}, {0, 0.5, 0}});
    EXPECT_EQ(definition->getLength(/*stored=*/false, /*withEnds=*/false, /*byVariant=*/false,
                                    /*variant=*/0),
              0.0)
        << "no rows placed";
    EXPECT_NEAR(definition->getLength(/*stored=*/false, /*withEnds=*/false, /*byVariant=*/true,
                                      /*variant=*/1),
                2.5, 1e-12);
    EXPECT_EQ(definition->getLength(/*stored=*/false, /*withEnds=*/false, /*byVariant=*/true,
                                    /*variant=*/2),
              -1.0)
        << "no such variant";

    definition->variants->push_back(nullptr);
    EXPECT_EQ(definition->getLength(/*stored=*/false, /*withEnds=*/false, /*byVariant=*/true,
                                    /*variant=*/2),
              -1.0)
        << "a missing record";
    EXPECT_NEAR(definition->getLength(/*stored=*/false, /*withEnds=*/false, /*byVariant=*/true,
                                      /*variant=*/-1),
                2.0, 1e-12)
        << "no variant asked: the base shape";
}

} // namespace
