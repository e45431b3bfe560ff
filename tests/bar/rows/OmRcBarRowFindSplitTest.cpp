// Finding where a bar row is cut: by a line between two points, by an
// entity, near points, and the traces through one vertex of every bar.
#include "bar/rows/OmRcBarRowReference.h"
#include "bar/rows/OmRcBarRowVarReference.h"
#include "tests/support/RowFixtures.h"

#include "formwork/OmRcFormworkCut.h"

#include "host/db/AcDbLine.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ge/AcGePlane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

using namespace omrc::test;

class OmRcBarRowFindSplit : public RowTest {};

TEST_F(OmRcBarRowFindSplit, FindsTheCutBetweenTwoPoints) {
    struct Case {
        const char* what;
        std::initializer_list<AcGePoint3d> path;
        AcGePoint3d tracePoint;
        AcGePoint3d first;
        AcGePoint3d second;
        Acad::ErrorStatus status;
        double distance;
    };
    const Case cases[] = {
        // A straight row's traces are moved copies of its path.
        {"straight, between bars",
         {{0, 0, 0}, {1000, 0, 0}},
         {0, 20, 0},
         {300, -50, 0},
         {300, 50, 0},
         Acad::eOk,
         300},
        {"straight, at the path start",
         {{0, 0, 0}, {1000, 0, 0}},
         {0, 20, 0},
         {0, -50, 0},
         {0, 50, 0},
         Acad::eProductRefused,
         0},
        {"straight, missing the row",
         {{0, 0, 0}, {1000, 0, 0}},
         {0, 20, 0},
         {1200, -50, 0},
         {1200, 50, 0},
         Acad::eInvalidInput,
         0},
        // A bent row's traces are parallels of its path; the crossing on the
        // parallel is carried back onto the path square to the bars.
        {"bent, on the second leg",
         {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}},
         {0, 20, 0},
         {900, 300, 0},
         {1100, 300, 0},
         Acad::eOk,
         1300},
    };
    for (const Case& c : cases) {
        auto row = makeRow(c.path, /*start=*/100);
        addGroup(*row, /*count=*/4, /*spacing=*/200);
        AcGePoint3dArray tracePoints;
        tracePoints.append(c.tracePoint);
        AcGePoint3d cutPoint;
        double distance = -1;
        EXPECT_EQ(row->findSplitBetweenPoints(c.first, c.second, AcGeVector3d::kZAxis,
                                              *c.path.begin(), tracePoints, &cutPoint, &distance),
                  c.status)
            << c.what;
        if (c.status != Acad::eOk)
            continue;
        EXPECT_NEAR(distance, c.distance, 1e-6) << c.what;
        AcGePoint3d expected;
        row->getPath()->getPointAtDist(c.distance, expected);
        EXPECT_TRUE(cutPoint.isEqualTo(expected)) << c.what;
    }
}

TEST_F(OmRcBarRowFindSplit, AVariableRowIsCutOnTracesThroughItsBarsVertices) {
    // Bars at 100, 300, ... standing across the row; one trace per vertex,
    // and a fourth index the shape does not have. The crossing at x = 250
    // is carried onto the path, not measured from the first bar.
    auto plain = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100);
    addGroup(*plain, /*count=*/4, /*spacing=*/200);
    plain->standAcross();
    OmRcBarRowVarReference row(*plain);
    AcGePoint3dArray tracePoints;
    for (int i = 0; i < 4; ++i)
        tracePoints.append(AcGePoint3d::kOrigin);
    AcGePoint3d cutPoint;
    double distance = -1;
    ASSERT_EQ(row.findSplitBetweenPoints(AcGePoint3d(250, -50, 0), AcGePoint3d(250, 50, 0),
                                         AcGeVector3d::kZAxis, AcGePoint3d::kOrigin, tracePoints,
                                         &cutPoint, &distance),
              Acad::eOk);
    EXPECT_NEAR(distance, 250, 1e-6);
    EXPECT_TRUE(cutPoint.isEqualTo(AcGePoint3d(250, 0, 0)));
}

TEST_F(OmRcBarRowFindSplit, ACutAtThePathStartHandsOutTheRowItself) {
    auto made = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100);
    addGroup(*made, /*count=*/4, /*spacing=*/200);
    const AcDbObjectId rowId = appendToModelSpace(made.release());
    AcDbObjectPointer<OmRcBarRowReference> row(rowId, AcDb::kForWrite);
    AcGePoint3dArray tracePoints;
    tracePoints.append(AcGePoint3d(0, 20, 0));
    AcDbObjectId id;
    AcDbObjectId firstBarId;
    AcDbObjectId secondBarId;
    EXPECT_EQ(row->splitAtPoints(AcGePoint3d(0, -50, 0), AcGePoint3d(0, 50, 0),
                                 AcGeVector3d::kZAxis, tracePoints, &id, &firstBarId, &secondBarId,
                                 0),
              1);
    EXPECT_EQ(id, rowId);
    EXPECT_EQ(static_cast<RowProbe*>(row.object())->groups(), (std::vector<double>{4, 200}));
}

TEST_F(OmRcBarRowFindSplit, FindsTheCutAtAnEntity) {
    AcDbLine edge(AcGePoint3d(300, -2000, 0), AcGePoint3d(300, 2000, 0));
    auto row = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100);
    addGroup(*row, /*count=*/4, /*spacing=*/200);
    AcGePoint3d cutPoint;
    double distance = -1;
    ASSERT_EQ(row->findSplitAtEntity(&edge, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin, &cutPoint,
                                     &distance),
              Acad::eOk);
    EXPECT_NEAR(distance, 300, 1e-6);
    EXPECT_TRUE(cutPoint.isEqualTo(AcGePoint3d(300, 0, 0)));

    // A row whose bars change shape has no traces of its extents.
    OmRcBarRowVarReference varied(*row);
    EXPECT_EQ(varied.findSplitAtEntity(&edge, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin, &cutPoint,
                                       &distance),
              Acad::eInvalidInput);
}

TEST_F(OmRcBarRowFindSplit, NearPointsOppositeAnArcUseTheRadialDirection) {
    // A line to (1000, 0), then a quarter arc about (1000, 1000) to
    // (2000, 1000); the point lies outside the arc on its 45-degree radius,
    // where the chord's square would meet the arc elsewhere.
    const double quarter = std::tan(std::numbers::pi / 8.0);
    auto row = makeRow({{0, 0, 0}, {1000, 0, 0}, {2000, 1000, 0}}, /*start=*/100, {0, quarter});
    addGroup(*row, /*count=*/4, /*spacing=*/200);
    ASSERT_EQ(row->classify(OmRcBarRowReference::kAngleRule), OmRcBarRowReference::kFollowingAngle)
        << "the bars follow the path";
    const double outward = 1500 / std::numbers::sqrt2;
    AcGePoint3dArray points;
    points.append(AcGePoint3d(1000 + outward, 1000 - outward, 0));
    AcGePoint3d cutPoint;
    double distance = -1;
    ASSERT_EQ(row->findSplitNearPoints(points, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin,
                                       &cutPoint, &distance),
              Acad::eOk);
    EXPECT_NEAR(distance, 1000 + 250 * std::numbers::pi, 1e-6);
    const double onArc = 1000 / std::numbers::sqrt2;
    EXPECT_TRUE(cutPoint.isEqualTo(AcGePoint3d(1000 + onArc, 1000 - onArc, 0)));
}

TEST_F(OmRcBarRowFindSplit, VertexTracesReadOnlyWhatTheBarsHave) {
    auto variable = makeDefinition({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    addVariantsMoving(*variable, /*vertex=*/2, {AcGeVector3d(0, 0.5, 0)});
    const AcDbObjectId variableId = drawing.addPrepared(std::move(variable));
    struct Case {
        const char* what;
        int indices;
        int vertex;
        Acad::ErrorStatus status;
    };
    const Case cases[] = {
        {"every bar listed", 3, 1, Acad::eOk},
        {"a short index list", 2, 1, Acad::eInvalidInput},
        {"no index list", 0, 1, Acad::eInvalidInput},
        {"the last vertex", 3, 2, Acad::eOk},
        {"a vertex beyond the shape", 3, 3, Acad::eInvalidInput},
    };
    const AcGePlane plane(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis);
    for (const Case& c : cases) {
        auto row = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100, {}, variableId);
        addGroup(*row, /*count=*/2, /*spacing=*/200);
        for (int i = 0; i < c.indices; ++i) {
            const int variant = 0;
            row->appendBarVariant(&variant);
        }
        AcDbPolyline* trace = nullptr;
        EXPECT_EQ(row->makeVertexTrace(plane, c.vertex, AcGeVector3d::kZAxis, &trace), c.status)
            << c.what;
        const std::unique_ptr<AcDbPolyline> owned(trace);
        if (c.status != Acad::eOk)
            continue;
        ASSERT_NE(trace, nullptr) << c.what;
        ASSERT_EQ(trace->numVerts(), 3u) << c.what;
        for (unsigned int j = 0; j < 3; ++j) {
            AcGePoint3d point;
            trace->getPointAt(j, point);
            AcGeMatrix3d placement;
            row->getBarPlacement(static_cast<int>(j), &placement);
            AcGePoint3dArray shape;
            AcDbObjectPointer<OmRcBarDefinition> definition(variableId, AcDb::kForRead);
            definition->getPoints(shape, /*variant=*/0, /*drawn=*/true);
            const AcGePoint3d expected =
                AcGePoint3d(shape[c.vertex]).transformBy(placement).orthoProject(plane);
            EXPECT_TRUE(point.isEqualTo(expected)) << c.what << " bar " << j;
        }
    }
}

} // namespace
