// Fitting the boundary vertices of a definition to boundary segments and
// polylines, at any placement: each boundary vertex slides along the line
// from the vertex before it onto its boundary, taking the rest of the chain
// along; the cases a boundary list does not cover; unusable boundaries.
#include "bar/definition/OmRcBarDefinition.h"

#include "core/DatabaseUtilities.h"
#include "tests/support/BarDrawing.h"
#include "tests/support/BarShapeBuilders.h"

#include "host/db/AcDb2dPolyline.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbPolyline.h"
#include "host/ge/AcGeLineSeg3d.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace omrc::test {
namespace {

/// Where a definition stands in the drawing.
struct Placement {
    const char* name;
    AcGePoint3d origin;
    AcGeVector3d xAxis;
    AcGeVector3d yAxis;
    AcGeVector3d zAxis;
    double scale;
};

const Placement kPlacements[] = {
    {"AtTheOrigin", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1.0},
    {"TurnedMovedAndScaled", {10, 20, 5}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, 2.0},
};

/// A chain through the points with the vertices `boundary` marked to lie on
/// a boundary.
std::unique_ptr<OmRcBarDefinition> boundaryBar(std::initializer_list<AcGePoint3d> points,
                                               std::initializer_list<int> boundary) {
    auto definition = makeDefinition(points);
    definition->diameter = 0.01;
    for (int index : boundary)
        definition->vertices->at(index)->onBoundary = 1;
    return definition;
}

AcGeMatrix3d placementMatrix(const OmRcBarDefinition& definition, const Placement& at) {
    AcGeMatrix3d matrix;
    definition.buildPlacementMatrix(at.origin, at.xAxis, at.yAxis, at.zAxis, at.scale, &matrix);
    return matrix;
}

AcGePoint3d placed(AcGePoint3d point, const AcGeMatrix3d& matrix) {
    return point.transformBy(matrix);
}

/// Boundary segments given in the definition's own coordinates, placed into
/// the drawing as the definition is. The array owns nothing; `store` does.
AcArray<AcGeLineSeg3d*>
placedSegments(const std::vector<std::pair<AcGePoint3d, AcGePoint3d>>& local,
               const AcGeMatrix3d& matrix, std::vector<std::unique_ptr<AcGeLineSeg3d>>* store) {
    AcArray<AcGeLineSeg3d*> segments;
    for (const auto& [start, end] : local) {
        store->push_back(
            std::make_unique<AcGeLineSeg3d>(placed(start, matrix), placed(end, matrix)));
        segments.append(store->back().get());
    }
    return segments;
}

/// Fits to segments given in the definition's own coordinates.
Acad::ErrorStatus fitLocally(OmRcBarDefinition& definition, const Placement& at,
                             const std::vector<std::pair<AcGePoint3d, AcGePoint3d>>& local) {
    std::vector<std::unique_ptr<AcGeLineSeg3d>> store;
    const AcArray<AcGeLineSeg3d*> segments =
        placedSegments(local, placementMatrix(definition, at), &store);
    AcGePoint3d origin = at.origin;
    AcGeVector3d xAxis = at.xAxis;
    AcGeVector3d yAxis = at.yAxis;
    AcGeVector3d zAxis = at.zAxis;
    return definition.fitToSegments(&origin, &xAxis, &yAxis, &zAxis, at.scale, segments);
}

TEST(OmRcBarDefinitionFitting, EachBoundaryVertexSlidesOntoItsSegmentWithTheRestOfTheChain) {
    for (const Placement& at : kPlacements) {
        SCOPED_TRACE(at.name);
        // A hook down onto the bottom edge, then along it onto the right edge.
        auto definition = boundaryBar({{0, 1, 0}, {0, 0, 0}, {2, 0, 0}, {2, 1, 0}}, {1, 2});
        EXPECT_EQ(fitLocally(*definition, at, {{{-5, -1, 0}, {5, -1, 0}}, {{3, -5, 0}, {3, 5, 0}}}),
                  Acad::eOk);
        expectPoints(designedPoints(*definition), {{0, 1, 0}, {0, -1, 0}, {3, -1, 0}, {3, 0, 0}});
        EXPECT_TRUE(definition->vertices->at(2)->drawnPoint.isEqualTo(AcGePoint3d(3, -1, 0)))
            << "the shape is rebuilt";
    }
}

TEST(OmRcBarDefinitionFitting, OneSegmentServesEveryBoundaryVertexAndAMissLeavesItsVertex) {
    struct Case {
        const char* name;
        std::pair<AcGePoint3d, AcGePoint3d> segment;
        std::vector<AcGePoint3d> expected;
    };
    const Case cases[] = {
        {"BothMeetTheSlantedEdge",
         {{4, -10, 0}, {6, 10, 0}},
         {{0, 0, 0}, {5, 0, 0}, {5, 1, 0}, {5.1, 1, 0}}},
        // The edge lies above the first leg's line: only the second meets it.
        {"TheFirstMisses", {{5, 0.5, 0}, {5, 10, 0}}, {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {5, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto definition = boundaryBar({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {4, 1, 0}}, {1, 3});
        EXPECT_EQ(fitLocally(*definition, kPlacements[0], {c.segment}), Acad::eOk);
        expectPoints(designedPoints(*definition), c.expected);
    }
}

TEST(OmRcBarDefinitionFitting, AMarkOnTheFirstVertexIsIgnored) {
    // The first vertex has no vertex before it to slide from; the mark takes
    // no segment either, so the next boundary vertex still takes the first.
    auto definition = boundaryBar({{0, 0, 0}, {1, 0, 0}}, {0, 1});
    EXPECT_EQ(fitLocally(*definition, kPlacements[0],
                         {{{3, -5, 0}, {3, 5, 0}}, {{10, -5, 0}, {10, 5, 0}}}),
              Acad::eOk);
    expectPoints(designedPoints(*definition), {{0, 0, 0}, {3, 0, 0}});
}

TEST(OmRcBarDefinitionFitting, BoundaryVerticesBeyondTheLastOfSeveralSegmentsStay) {
    const std::vector<std::pair<AcGePoint3d, AcGePoint3d>> twoEdges = {{{3, -5, 0}, {3, 5, 0}},
                                                                       {{-5, 4, 0}, {5, 4, 0}}};
    struct Case {
        const char* name;
        std::vector<std::pair<AcGePoint3d, AcGePoint3d>> segments;
        std::vector<AcGePoint3d> expected;
    };
    const Case cases[] = {
        // The third boundary vertex only follows the shifts of the others;
        // the last segment taken again would have met it at (3, 4).
        {"TwoSegmentsForThree", twoEdges, {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}, {4, 5, 0}}},
        {"NoSegment", {}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto definition = boundaryBar({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 2, 0}}, {1, 2, 3});
        EXPECT_EQ(fitLocally(*definition, kPlacements[0], c.segments), Acad::eOk);
        expectPoints(designedPoints(*definition), c.expected);
    }
}

TEST(OmRcBarDefinitionFitting, APlacementWithoutInverseChangesNothing) {
    // Taken into the drawing by a matrix without inverse, the chain could not
    // be brought back.
    auto definition = boundaryBar({{0, 0, 0}, {1, 0, 0}}, {1});
    Placement flat = kPlacements[0];
    flat.scale = 0.0;
    EXPECT_EQ(fitLocally(*definition, flat, {{{3, -5, 0}, {3, 5, 0}}}), Acad::eInvalidInput);
    expectPoints(designedPoints(*definition), {{0, 0, 0}, {1, 0, 0}});
}

class OmRcBarDefinitionFittingToPolylines : public testing::Test {
protected:
    AcDbObjectId append(AcDbEntity* entity) {
        AcDbObjectId id;
        EXPECT_EQ(appendToSpace(entity, &id, L"*Model_Space", /*closeEntity=*/true,
                                /*reuseOpenBlock=*/false),
                  Acad::eOk);
        return id;
    }

    /// Two crossings of the first leg's line, at x 3 and x 6.
    AcDbObjectId zigzag() {
        auto* polyline = new AcDbPolyline();
        polyline->addVertexAt(/*index=*/0, AcGePoint2d(3, -1));
        polyline->addVertexAt(/*index=*/1, AcGePoint2d(3, 1));
        polyline->addVertexAt(/*index=*/2, AcGePoint2d(6, 1));
        polyline->addVertexAt(/*index=*/3, AcGePoint2d(6, -1));
        return append(polyline);
    }

    /// A half circle over y 5 from x 0 to 6, in the older 2D form.
    AcDbObjectId arch() {
        AcGePoint3dArray points;
        points.append(AcGePoint3d(0, 5, 0));
        points.append(AcGePoint3d(6, 5, 0));
        AcGeDoubleArray bulges;
        bulges.append(1.0);
        return append(new AcDb2dPolyline(AcDb::k2dSimplePoly, points, /*elevation=*/0.0,
                                         Adesk::kFalse, /*defaultStartWidth=*/0.0,
                                         /*defaultEndWidth=*/0.0, &bulges));
    }

    static Acad::ErrorStatus fit(OmRcBarDefinition& definition, const AcDbObjectIdArray& ids) {
        AcGePoint3d origin = AcGePoint3d::kOrigin;
        AcGeVector3d xAxis = AcGeVector3d::kXAxis;
        AcGeVector3d yAxis = AcGeVector3d::kYAxis;
        AcGeVector3d zAxis = AcGeVector3d::kZAxis;
        return definition.fitToPolylines(&origin, &xAxis, &yAxis, &zAxis, /*scale=*/1.0, ids);
    }

    BarDrawing drawing;
};

TEST_F(OmRcBarDefinitionFittingToPolylines, TheNearestMeetingCountsAndArcsCountAsChords) {
    auto definition = boundaryBar({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 2, 0}}, {1, 3});
    AcDbObjectIdArray ids;
    ids.append(zigzag());
    ids.append(arch());
    EXPECT_EQ(fit(*definition, ids), Acad::eOk);
    // Taken as an arc, the half circle would hold the vertex where it is, at
    // (3, 2); its chord lies at y 5.
    expectPoints(designedPoints(*definition), {{0, 0, 0}, {3, 0, 0}, {3, 1, 0}, {3, 5, 0}});

    AcDb2dPolyline* polyline = nullptr;
    ASSERT_EQ(acdbOpenObject(polyline, ids[1], AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(polyline->polyType(), AcDb::k2dSimplePoly) << "the 2D polyline stays in the drawing";
    polyline->close();
}

TEST_F(OmRcBarDefinitionFittingToPolylines, AnUnusableBoundaryEndsTheFittingAndLeavesTheShape) {
    const AcDbObjectId erased = zigzag();
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(entity, erased, AcDb::kForWrite), Acad::eOk);
    entity->erase();
    entity->close();
    struct Case {
        const char* name;
        AcDbObjectId second;
        Acad::ErrorStatus status;
    };
    const Case cases[] = {
        {"ALine", append(new AcDbLine(AcGePoint3d(0, 5, 0), AcGePoint3d(6, 5, 0))),
         Acad::eWrongObjectType},
        {"AnErasedPolyline", erased, Acad::eWasErased},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto definition = boundaryBar({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 2, 0}}, {1, 3});
        AcDbObjectIdArray ids;
        ids.append(zigzag());
        ids.append(c.second);
        EXPECT_EQ(fit(*definition, ids), c.status);
        // The first boundary vertex had met its polyline; it is back too.
        expectPoints(designedPoints(*definition), {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 2, 0}});
    }
}

} // namespace
} // namespace omrc::test
