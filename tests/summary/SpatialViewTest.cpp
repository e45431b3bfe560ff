// Shape view matrices, the axonometric rotation, the projection and the
// projected bends of spatial bars.
#include "summary/SpatialView.h"

#include "host/ge/AcGePlane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

void expectRows(const AcGeMatrix3d& m, const AcGeVector3d (&rows)[3]) {
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(m(i, 0), rows[i].x, 1e-12);
        EXPECT_NEAR(m(i, 1), rows[i].y, 1e-12);
        EXPECT_NEAR(m(i, 2), rows[i].z, 1e-12);
        EXPECT_EQ(m(i, 3), 0.0);
    }
}

TEST(SpatialView, TheShapeTypeChoosesTheStandardPosition) {
    const std::vector<AcGePoint3d> legs = {
        {0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 10, 10}, {20, 10, 10}};
    const AcGeVector3d identity[3] = {AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                      AcGeVector3d::kZAxis};
    struct Case {
        const char* name;
        Adesk::Int32 shapeType;
        std::vector<AcGePoint3d> vertices;
        AcGeVector3d rows[3];
    } cases[] = {
        // a = P3 - P2, b = P1 - P0, c = a x b.
        {"type 37", 37, legs, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},
        // a = P3 - P2, b = P2 - P1.
        {"type 42", 42, legs, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}},
        // b = P3 - P2, a = P1 - P0.
        {"type 54", 54, legs, {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}},
        // a not usable: b and the world Z, since c = P2 - P1 has none, Y.
        // a not usable: b and the world Z, since c = P2 - P1 has a Z; a = b x Z.
        {"type 57 without a first leg",
         57,
         {{0, 0, 0}, {0, 0, 0}, {0, 0, 5}, {10, 0, 5}, {10, 10, 5}},
         {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}},
        {"type 45 has no standard position", 45, legs, {identity[0], identity[1], identity[2]}},
        {"four vertices are too few",
         37,
         {legs.begin(), legs.begin() + 4},
         {identity[0], identity[1], identity[2]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGeMatrix3d m = AcGeMatrix3d::translation(AcGeVector3d(5, 5, 5));
        spatialViewMatrix(c.shapeType, c.vertices, &m);
        expectRows(m, c.rows);
    }
}

TEST(SpatialView, TheViewDirectionIsTurnedOntoZ) {
    const AcGeMatrix3d r = axonometricRotation(30 * kDegree, 330 * kDegree);
    const AcGeVector3d d(0.75, -0.4330127018922193, 0.5);
    EXPECT_TRUE((r * d).isEqualTo(AcGeVector3d::kZAxis));
    // The turn about Z afterwards is -60 degrees: the world X axis, seen
    // from the view direction, runs down to the right.
    const AcGeVector3d x = r * AcGeVector3d::kXAxis;
    EXPECT_GT(x.x, 0.0);
    EXPECT_LT(x.y, 0.0);

    const AcGeMatrix3d plan = axonometricRotation(90 * kDegree, /*azimuth=*/1.0);
    EXPECT_TRUE(plan.isEqualTo(AcGeMatrix3d()));
}

TEST(SpatialView, AMirroringViewNegatesBulgesWhileTheFlagFollowsTheMinor) {
    struct Case {
        const char* name;
        AcGeMatrix3d view;
        bool bulgesNegated;
        bool mirrored;
    } cases[] = {
        {"a plain view", AcGeMatrix3d(), false, false},
        {"mirrored in Z only: the plan keeps its sense",
         AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis)), true,
         false},
        {"mirrored in X",
         AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis)), true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<AcGePoint3d> vertices = {{1, 2, 3}, {4, 5, 6}};
        std::vector<double> bulges = {0.5, -0.25};
        SpatialArcs arcs;
        arcs.push_back(std::make_unique<AcGeCircArc3d>(AcGePoint3d(1, 1, 4), AcGeVector3d::kZAxis,
                                                       AcGeVector3d::kXAxis, 2.0, 0.0, 1.0));
        arcs.emplace_back();
        ProjectedArcs projected;
        bool mirrored = !c.mirrored;

        projectSpatialSegments(c.view, 90 * kDegree, /*azimuth=*/0.0, vertices, bulges, &arcs,
                               &projected, &mirrored);

        EXPECT_EQ(mirrored, c.mirrored);
        EXPECT_EQ(bulges, (c.bulgesNegated ? std::vector<double>{-0.5, 0.25}
                                           : std::vector<double>{0.5, -0.25}));
        EXPECT_EQ(vertices[1].z, 0.0);
        ASSERT_EQ(projected.size(), 2u);
        ASSERT_NE(projected[0], nullptr);
        EXPECT_EQ(projected[1], nullptr);
        EXPECT_EQ(arcs[0], nullptr);
        EXPECT_EQ(projected[0]->centre.z, 0.0);
    }
}

TEST(SpatialView, AProjectedBendIsFittedFromItsTwoTangents) {
    // Along the chord from (0, -1) to (0, 1), the first direction straight
    // across and the second at 45 degrees: the centre lies sqrt(2) - 1 off
    // the chord's middle.
    const double l = std::numbers::sqrt2 - 1.0;
    const double expected = std::sqrt(l * l + 1.0) - l;
    const double h = std::numbers::sqrt2 / 2;
    struct Case {
        const char* name;
        AcGePoint3d first, second;
        AcGeVector3d firstDirection, secondDirection;
    } cases[] = {
        {"a chord along Y", {0, -1, 0}, {0, 1, 0}, {3, 0, 0}, {h, h, 0}},
        {"the same turned a quarter", {1, 0, 0}, {-1, 0, 0}, {0, 3, 0}, {-h, h, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double bulge = -1.0;
        ASSERT_TRUE(projectedBendBulge(c.first, c.firstDirection, c.second, c.secondDirection,
                                       AcGeTol(), &bulge));
        EXPECT_NEAR(bulge, expected, 1e-12);
    }

    struct Refused {
        const char* name;
        AcGePoint3d second;
        AcGeVector3d firstDirection, secondDirection;
    } refused[] = {
        {"the same point twice", {0, -1, 0}, {1, 0, 0}, {h, h, 0}},
        {"a direction without length", {0, 1, 0}, {0, 0, 0}, {h, h, 0}},
        {"directions on either side of the chord", {0, 1, 0}, {1, 0, 0}, {-h, h, 0}},
        {"parallel directions", {0, 1, 0}, {h, h, 0}, {h, h, 0}},
        {"directions mirrored across the chord", {0, 1, 0}, {h, -h, 0}, {h, h, 0}},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        double untouched = 7.0;
        EXPECT_FALSE(projectedBendBulge(AcGePoint3d(0, -1, 0), r.firstDirection, r.second,
                                        r.secondDirection, AcGeTol(), &untouched));
        EXPECT_EQ(untouched, 7.0);
    }
}

TEST(SpatialView, BendRecordsSkipTheVerticesNextToAStoredArc) {
    // A stirrup with a leg turned up out of its plane, seen from the
    // scheme's view.
    const std::vector<AcGePoint3d> outline = {{0, 0, 0},  {10, 0, 0},  {10, 10, 0},
                                              {0, 10, 0}, {0, 10, 10}, {0, 0, 10}};
    const double radii[] = {1, 1, 1, 1};
    const AcGeMatrix3d view = axonometricRotation(kSchemeViewElevation, kSchemeViewAzimuth);
    struct Case {
        const char* name;
        double elevation;
        std::vector<Adesk::Int32> flags;
        std::vector<Adesk::Int32> bentVertices;
    } cases[] = {
        {"no stored arc", kSchemeViewElevation, {0, 0, 0, 0, 0, 0}, {1, 2, 3, 4}},
        {"an arc from vertex 2", kSchemeViewElevation, {0, 0, 2, 0, 0, 0}, {1, 4}},
        // Seen square on, each bend is symmetric about its chord: no fit.
        {"the plan", std::numbers::pi / 2, {0, 0, 0, 0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<AcGePoint3d> vertices = outline;
        std::vector<double> bulges(vertices.size(), 0.0);
        std::vector<SpatialBendRecord> bends;
        projectSpatialOutline(AcGeMatrix3d(), c.elevation, kSchemeViewAzimuth,
                              /*placementScale=*/1.0, vertices, bulges, c.flags, radii,
                              /*arcs=*/nullptr, /*projected=*/nullptr, &bends,
                              /*mirrored=*/nullptr);
        std::vector<Adesk::Int32> bent;
        for (const SpatialBendRecord& bend : bends) {
            bent.push_back(bend.vertexIndex);
            EXPECT_GT(bend.bulge, 0.0);
        }
        EXPECT_EQ(bent, c.bentVertices);
        if (c.elevation == kSchemeViewElevation) {
            ASSERT_FALSE(bends.empty());
            AcGePoint3d tangent = view * AcGePoint3d(9, 0, 0);
            tangent.z = 0.0;
            EXPECT_TRUE(bends[0].firstTangentPoint.isEqualTo(tangent));
            EXPECT_TRUE(vertices[1].isEqualTo(
                AcGePoint3d((view * outline[1]).x, (view * outline[1]).y, 0.0)));
        }
    }
}

} // namespace
