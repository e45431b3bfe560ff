// Hooked ends, the choice of the end a stirrup opens at, the opening, and
// the search for a definition's first placement.
#include "summary/HooksAndOpening.h"

#include "core/DatabaseUtilities.h"
#include "host/db/AcDbLine.h"
#include "tests/support/BarDrawing.h"
#include "tests/support/BarShapeBuilders.h"
#include "tests/support/PlacementDrawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Checks how a bar's end gets its hook, which end of a stirrup is opened, how the opening turns
// the end legs, and how a definition's placement is found. The first tests work on bare points
// with numbers that can be traced by hand. The last one puts definitions and a placement into a
// drawing and follows the choice from there: the placement is found from the definition, and its
// position decides the end to open. An end of 1 means the first segment and 0 the last, while
// opening results are one number for each side.
void expectNear(const AcGePoint3d& actual, double x, double y) {
    EXPECT_NEAR(actual.x, x, 1e-9);
    EXPECT_NEAR(actual.y, y, 1e-9);
    EXPECT_EQ(actual.z, 0.0);
}

// The expected points fit a bend of diameter 50 along the bar's axis, which is 4 * 10 plus one bar
// diameter. The end moves in by 30, the bend's radius of 25 plus half a bar, so the hook's outer
// face stays where the bar ended.
TEST(HooksAndOpening, AHookShortensTheEndAndAddsItsBendAndLeg) {
    // This comes to -25, the bend's radius with a minus sign. The right-angle hook therefore runs
    // (30, 0), (5, 25), (5, 125): a quarter circle, then the leg of 100.
    const double c = 50 * std::cos(std::numbers::pi / 4) * std::cos(3 * std::numbers::pi / 4);
    struct Case {
        const char* name;
        double angle, directionY;
        bool flip;
        double bulge; // of the end segment
        AcGePoint3d points[3];
        // The sign holds for travel from the leg towards the bar: from (5, 25) to (30, 0) is
        // counter-clockwise, hence positive. The size is tan(turn / 4), so a quarter turn gives
        // tan(pi / 8) and a half turn gives 1.
        double bendBulge;
    } cases[] = {
        {"a right-angle hook",
         std::numbers::pi / 2,
         1.0,
         false,
         0.0,
         {{30, 0, 0}, {30 + c, -c, 0}, {30 + c, -c + 100, 0}},
         std::tan(std::numbers::pi / 8)},
        {"flipped",
         std::numbers::pi / 2,
         1.0,
         true,
         0.0,
         {{30, 0, 0}, {30 + c, c, 0}, {30 + c, c - 100, 0}},
         -std::tan(std::numbers::pi / 8)},
        {"a direction below the bar",
         std::numbers::pi / 2,
         -2.0,
         false,
         0.0,
         {{30, 0, 0}, {30 + c, c, 0}, {30 + c, c - 100, 0}},
         -std::tan(std::numbers::pi / 8)},
        {"a half-circle hook runs back beside the bar",
         0.0,
         1.0,
         false,
         0.0,
         {{30, 0, 0}, {30, 50, 0}, {130, 50, 0}},
         1.0},
        // The tangent at the end of a quarter arc to (500, 500) runs along Y.
        {"an arc end segment",
         std::numbers::pi / 2,
         1.0,
         false,
         std::tan(std::numbers::pi / 8),
         {{30, 0, 0}, {0, 0, 0}, {0, 0, 0}},
         std::tan(std::numbers::pi / 8)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The angle lies between leg and bar, so 0 folds the leg back along the bar. Length 100
        // and 10 diameters of 10 describe the same leg. Of the direction only the side counts:
        // -2.0 gives the same hook as a flip.
        const OmRcBarEnd end(AcGeVector3d(0, k.directionY, 0), /*type=*/1, /*hookFactor=*/4.0,
                             k.angle,
                             /*length=*/100.0, /*lengthInDiameters=*/10.0);
        // The arc to (500, 500) has its centre at (0, 500) and leaves the origin along +X. The end
        // thus moves to (30, 0), not 30 along the chord.
        const AcGePoint3d neighbour =
            k.bulge != 0.0 ? AcGePoint3d(500, 500, 0) : AcGePoint3d(500, 0, 0);
        AcGePoint3d points[3];
        double bendBulge = 0.0;
        computeHookVertices(end, AcGePoint3d(0, 0, 0), neighbour, k.bulge, /*diameter=*/10.0,
                            /*lengthFactor=*/1.0, k.flip, points, &bendBulge);
        if (k.bulge != 0.0) {
            // Only the shortened end is checked here: it lies along the tangent.
            expectNear(points[0], k.points[0].x, k.points[0].y);
            continue;
        }
        for (int i = 0; i < 3; ++i)
            expectNear(points[i], k.points[i].x, k.points[i].y);
        EXPECT_NEAR(bendBulge, k.bendBulge, 1e-12);
    }
}

// Each later rule counts only when the earlier ones tie. Lying flat, both end segments are equally
// high and level, so length decides: 8 against 6 opens the last, and 5 against 5 falls to the
// first.
TEST(HooksAndOpening, TheOpeningEndIsTheHigherThenTheMoreLevelThenTheShorter) {
    // Open rectangles: the first end segment runs from vertex 1 to vertex 0,
    // the last from vertex n - 2 to vertex n - 1.
    const std::vector<AcGePoint3d> longerFirst = {
        {0, 8, 0}, {0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {4, 10, 0}};
    const std::vector<AcGePoint3d> upright = {
        {0, 5, 0}, {0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5, 10, 0}};
    const std::vector<AcGePoint3d> firstHigher = {
        {2, 10, 0}, {10, 10, 0}, {10, 0, 0}, {0, 0, 0}, {0, 8, 0}};
    // Standing turns Y into Z: the last segment of the second shape then lies level at height 10,
    // while the first climbs from 0 to 5. At 45 degrees a segment at Y 10 lies at about 7.07,
    // above one that climbs from 0 to 5.66.
    const AcGeMatrix3d standing =
        AcGeMatrix3d::rotation(std::numbers::pi / 2, AcGeVector3d::kXAxis);
    const AcGeMatrix3d tilted = AcGeMatrix3d::rotation(std::numbers::pi / 4, AcGeVector3d::kXAxis);
    struct Case {
        const char* name;
        const std::vector<AcGePoint3d>* points;
        AcGeMatrix3d placement;
        int end;
    } cases[] = {
        {"flat: the longer first segment opens the last end", &longerFirst, AcGeMatrix3d(), 0},
        {"flat: a full tie keeps the first", &upright, AcGeMatrix3d(), 1},
        {"standing: the more level last segment", &upright, standing, 0},
        {"tilted: the higher first segment", &firstHigher, tilted, 1},
        {"tilted: the higher last segment", &longerFirst, tilted, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chooseOpeningEnd(*c.points, c.placement), c.end);
    }
}

// Angle and flag are both input and output. The leg from (10, 0) to (10, 2) points along +Y, so
// aiming it at +X is a turn of pi / 2 from its closed position, and that is what comes back with
// the flag cleared.
TEST(HooksAndOpening, AnAbsoluteOpeningAngleIsWrittenBackRelative) {
    const std::vector<AcGePoint3d> closed = {{10, 2, 0}, {10, 0, 0},  {0, 0, 0},
                                             {0, 10, 0}, {10, 10, 0}, {10, 8, 0}};
    std::vector<AcGePoint3d> stirrup = closed;
    Adesk::Int32 firstAbsolute = 1, secondAbsolute = 0;
    double firstAngle = 0.0; // the first leg to point along +X
    double secondAngle = std::numbers::pi / 2;

    // A positive relative angle opens outwards on both sides: the first leg turns clockwise to
    // (12, 0), the second counter-clockwise to (12, 10). A count of 1 moves just the end point, so
    // the corners stay put.
    applyStirrupOpening(stirrup, /*firstCount=*/1, &firstAbsolute, &firstAngle, /*secondCount=*/1,
                        &secondAbsolute, &secondAngle);

    EXPECT_EQ(firstAbsolute, 0);
    EXPECT_NEAR(firstAngle, std::numbers::pi / 2, 1e-12);
    expectNear(stirrup[0], 12, 0);
    expectNear(stirrup[5], 12, 10);
    expectNear(stirrup[2], 0, 0);

    // The values written back open the closed stirrup the same way again.
    std::vector<AcGePoint3d> again = closed;
    // A count of 0 leaves the second leg closed at (10, 8), which shows that the sides are opened
    // independently.
    applyStirrupOpening(again, /*firstCount=*/1, &firstAbsolute, &firstAngle, /*secondCount=*/0,
                        &secondAbsolute, &secondAngle);
    expectNear(again[0], 12, 0);
    expectNear(again[5], 10, 8);

    // Counts outside 1 to n - 2 leave their side alone.
    const std::vector<AcGePoint3d> before = stirrup;
    applyStirrupOpening(stirrup, /*firstCount=*/5, &firstAbsolute, &firstAngle, /*secondCount=*/-1,
                        &secondAbsolute, &secondAngle);
    EXPECT_EQ(stirrup, before);
}

TEST(HooksAndOpening, AModelSpaceWithoutPlacementsHasNoFirstPlacement) {
    omrc::test::BarDrawing drawing;
    AcDbObjectId line;
    ASSERT_EQ(appendToSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)), &line,
                            nullptr, true, false),
              Acad::eOk);
    for (const AcDbObjectId definition : {line, AcDbObjectId()}) {
        // The result starts as a real id, so a search that finds nothing must clear it. Finding
        // nothing, even for a null definition, still counts as success.
        AcDbObjectId found = line;
        EXPECT_EQ(findReferenceOfDefinition(definition, &found), Acad::eOk);
        EXPECT_TRUE(found.isNull());
    }
}

TEST(HooksAndOpening, AStirrupIsOpenedAtTheEndItsPlacementChooses) {
    omrc::test::PlacementDrawing drawing;
    // A flat stirrup whose first end segment (8) is longer than its last (6).
    const auto addStirrup = [&](int closure, Adesk::Int32 shapeType) {
        auto definition =
            omrc::test::makeDefinition({{0, 8, 0}, {0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {4, 10, 0}});
        definition->diameter = 0.01;
        definition->item = std::wstring(L"1");
        definition->ownerIds = std::make_unique<AcDbObjectIdArray>();
        definition->closure = closure;
        definition->shapeType = shapeType;
        // The geometry is rebuilt after the fields are set and before the drawing takes over the
        // definition.
        definition->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
        return drawing.addDefinition(std::move(definition));
    };
    const AcDbObjectId stirrup = addStirrup(0, 0);
    const AcDbObjectId placement = drawing.addPlacement(stirrup);

    AcDbObjectId found;
    EXPECT_EQ(findReferenceOfDefinition(stirrup, &found), Acad::eOk);
    EXPECT_EQ(found, placement);

    // Starting from -1, which is not an expected answer, shows that the outputs are really
    // written, here and in the refused cases below.
    int end = -1, closure = -1;
    EXPECT_EQ(pickSchemeEnd(stirrup, placement, &end, &closure), Acad::eOk);
    EXPECT_EQ(end, 0);
    EXPECT_EQ(closure, 0);
    struct Case {
        const char* name;
        AcDbObjectId definition, placement;
        Acad::ErrorStatus status;
        int first, second;
    } cases[] = {
        {"a flat stirrup opens its shorter last leg", stirrup, placement, Acad::eOk, 0, 1},
        {"without a placement the bare shape decides", stirrup, AcDbObjectId(), Acad::eNullObjectId,
         0, 1},
        {"shape type 17 opens three vertices at its start", addStirrup(0, 17), AcDbObjectId(),
         Acad::eOk, 3, 0},
        {"an open shape", addStirrup(-1, 0), placement, Acad::eInvalidInput, 0, 0},
        {"a closure of 1", addStirrup(1, 0), placement, Acad::eInvalidInput, 0, 0},
    };
    // Without a placement the ordinary stirrup reports an error yet still fills in a usable 0 and
    // 1, so callers can't take the status as a sign of empty results. Shape type 17 succeeds
    // without one. A closure other than 0 is refused with both numbers at zero.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int first = -1, second = -1;
        EXPECT_EQ(pickSummaryOpeningEnds(c.definition, c.placement, &first, &second), c.status);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
    }
    EXPECT_EQ(pickSchemeEnd(stirrup, AcDbObjectId(), &end, &closure), Acad::eNullObjectId);
}

} // namespace
