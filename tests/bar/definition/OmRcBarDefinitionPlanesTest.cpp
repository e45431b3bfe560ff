// Whether a bar reaches into the slab between a cut plane and a depth plane,
// and whether its shape lies parallel to a plane.
#include "bar/definition/OmRcBarDefinition.h"

#include "bar/definition/OmRcBarDefinitionFunctions.h"
#include "bar/subclasses/OmRcBarDefinitionSpatial.h"
#include "tests/support/BarDrawing.h"
#include "tests/support/BarShapeBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace omrc::test;

// Half of this, 0.01, is how far the slab is widened on either side. The cases below therefore
// place bars 0.005 beyond a plane, which still counts, and 0.02 beyond it, which no longer does.
constexpr double kDiameter = 0.02;
constexpr double kRadius = kDiameter / 2.0;

class OmRcBarDefinitionPlanes : public ::testing::Test {
protected:
    void SetUp() override { registerBarClasses(); }

    /// The slab between z = 0 and z = 1, looking up Z.
    int crosses(const OmRcBarDefinition& definition) {
        // The vector is 2 long although the planes are 1 apart. The bar at z = 1.02 is still
        // expected to miss, so the depth plane ends the slab and not the length of this vector.
        AcGeVector3d depth(0, 0, 2);
        return definition.crossesPlanes(AcGePlane(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis),
                                        AcGePlane(AcGePoint3d(5, 5, 1), AcGeVector3d::kZAxis),
                                        &depth);
    }

    // The diameter is set before the rebuild, so the geometry is built for the bar size that the
    // crossing test uses.
    std::unique_ptr<OmRcBarDefinition> bar(std::initializer_list<AcGePoint3d> points,
                                           std::initializer_list<int> arcStarts = {}) {
        auto definition = makeDefinition(points, arcStarts);
        definition->diameter = kDiameter;
        definition->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
        return definition;
    }

    // Made with the fixture, so it exists before SetUp runs and outlives the definitions a test
    // body holds.
    BarDrawing drawing;
};

TEST_F(OmRcBarDefinitionPlanes, ShapesReachIntoTheSlabWidenedByHalfADiameter) {
    struct Case {
        const char* name;
        std::vector<AcGePoint3d> points;
        std::vector<int> arcStarts;
        int expected;
    };
    // The arcs peak at their middle vertex. The first has both ends at z = -1 and its top at 0.5,
    // so looking at the ends alone would miss it, while the second tops out at -0.5 and stays out.
    // Bars lying wholly between the planes count as well, so cutting a plane is not required.
    const Case cases[] = {
        {"PiercingBothPlanes", {{0, 0, -1}, {0, 0, 2}}, {}, 1},
        {"WhollyBetweenCrossingNeither", {{0, 0, 0.2}, {1, 0, 0.8}}, {}, 1},
        {"ParallelBetween", {{0, 0, 0.5}, {1, 0, 0.5}}, {}, 1},
        {"ParallelJustBeyondTheDepthPlane",
         {{0, 0, 1 + kRadius / 2}, {1, 0, 1 + kRadius / 2}},
         {},
         1},
        {"ParallelBeyondTheDepthPlane", {{0, 0, 1 + 2 * kRadius}, {1, 0, 1 + 2 * kRadius}}, {}, 0},
        {"EndingJustInFrontOfTheCutPlane", {{0, 0, -1}, {0, 0, -kRadius / 2}}, {}, 1},
        {"EndingWellInFrontOfTheCutPlane", {{0, 0, -1}, {0, 0, -2 * kRadius}}, {}, 0},
        {"ArcDippingIntoTheSlab", {{-1, 0, -1}, {0, 0, 0.5}, {1, 0, -1}}, {0}, 1},
        {"ArcBelowTheSlab", {{-1, 0, -1}, {0, 0, -0.5}, {1, 0, -1}}, {0}, 0},
        {"ArcWhollyInsideTheSlab", {{-0.1, 0, 0.3}, {0, 0, 0.5}, {0.1, 0, 0.3}}, {0}, 1},
        {"OneVertex", {{0, 0, 0.5}}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto definition = std::make_unique<OmRcBarDefinition>();
        for (const AcGePoint3d& point : c.points)
            definition->vertices->append(new OmRcBarVertex(point));
        // The index names the first of the three vertices of an arc.
        for (int index : c.arcStarts)
            definition->vertices->at(index)->arcStart = 1;
        definition->diameter = kDiameter;
        // A lone vertex skips the rebuild, so its drawn point is set by hand. It then lies at z =
        // 0.5, inside the slab, and the expected 0 comes from having no segment rather than from
        // an unset point.
        if (definition->vertices->length() > 1)
            definition->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
        else
            definition->vertices->at(0)->drawnPoint = definition->vertices->at(0)->point;
        EXPECT_EQ(crosses(*definition), c.expected);
    }
}

TEST_F(OmRcBarDefinitionPlanes, VariableBarCrossesWhenAnyUsableVariantDoes) {
    // Below the slab; variant 1 lifts the end into it.
    auto definition = bar({{0, 0, -1}, {1, 0, -1}});
    // Variant 0 leaves the bar at z = -1. Variant 1 raises vertex 1 to -1 + 1.5 = 0.5, so the bar
    // passes z = 0.
    addVariantsMoving(*definition, /*vertex=*/1, {AcGeVector3d(0, 0, 0), AcGeVector3d(0, 0, 1.5)});
    EXPECT_EQ(crosses(*definition), 1);

    // The same lift in a record shorter than the chain is passed over.
    (*definition->variants)[1]->offsets.setLogicalLength(1);
    // One offset for two vertices makes variant 1 unusable, which leaves variant 0 at z = -1.
    EXPECT_EQ(crosses(*definition), 0);

    definition->variants->clear();
    EXPECT_EQ(crosses(*definition), 0) << "no variant at all";
}

TEST_F(OmRcBarDefinitionPlanes, ShapeIsParallelWhenItsOwnXYPlaneIs) {
    auto flat = bar({{0, 0, 0}, {1, 1, 0}});
    OmRcBarDefinitionSpatial spatial;
    // The same two points as the flat shape, so the different answer comes from the class and not
    // from the geometry.
    spatial.vertices = makeChain({{0, 0, 0}, {1, 1, 0}});
    auto single = makeDefinition({{0, 0, 0}});
    struct Case {
        const char* name;
        const OmRcBarDefinition* definition;
        AcGeVector3d normal;
        bool expected;
    };
    // The normal (0, 0, -3) shows that neither its sign nor its length matters, while (0, 1, 1)
    // leans 45 degrees away from Z.
    const Case cases[] = {
        {"ParallelPlane", flat.get(), AcGeVector3d(0, 0, -3), true},
        {"TiltedPlane", flat.get(), AcGeVector3d(0, 1, 1), false},
        {"Spatial", &spatial, AcGeVector3d::kZAxis, false},
        {"OneVertex", single.get(), AcGeVector3d::kZAxis, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The plane passes through (4, 4, 4), away from the shapes, because only its direction
        // counts.
        EXPECT_EQ(isShapeParallelToPlane(*c.definition, AcGePlane(AcGePoint3d(4, 4, 4), c.normal)),
                  c.expected);
    }
}

} // namespace
