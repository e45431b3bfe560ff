// One bar vertex: deep copies of the sample points, the comparisons and the
// transformation of the defining and derived fields.
#include "bar/definition/OmRcBarVertex.h"

#include "host/ge/AcGeMatrix3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Checks one vertex value through construction, copying, comparison and transformation. Most tests
// start from sampledVertex, which fills constructor fields and derived ones with values unlike the
// defaults, so a field lost on the way shows up. It returns by value, so a test may change its
// vertex without touching another. The bend diameter of 0.08 is held as a radius of 0.04, the
// figure the comparisons and the transformation work on.
OmRcBarVertex sampledVertex() {
    OmRcBarVertex vertex(AcGePoint3d(1.0, 2.0, 3.0), AcGeVector3d(0.0, 1.0, 0.0),
                         /*offsetLength=*/0.5,
                         /*arcStart=*/1, /*onBoundary=*/1, /*bendDiameter=*/0.08, /*angle=*/0.25);
    vertex.drawnPoint = AcGePoint3d(1.1, 2.1, 3.1);
    vertex.axisVector = AcGeVector3d(1.0, 0.0, 0.0);
    vertex.samplePoints = std::make_unique<AcGePoint3dArray>();
    vertex.samplePoints->append(AcGePoint3d(4.0, 5.0, 6.0));
    vertex.samplePoints->append(AcGePoint3d(7.0, 8.0, 9.0));
    return vertex;
}

TEST(OmRcBarVertex, TheConstructorHalvesTheBendDiameterAndStartsWithoutDerivedData) {
    const OmRcBarVertex vertex(AcGePoint3d(1.0, 0.0, 0.0), AcGeVector3d::kXAxis,
                               /*offsetLength=*/0.1, /*arcStart=*/1, /*onBoundary=*/0,
                               /*bendDiameter=*/0.032,
                               /*angle=*/0.0);
    EXPECT_DOUBLE_EQ(vertex.bendRadius, 0.016);
    // The drawn point starts at the origin, not at the defining point (1, 0, 0).
    EXPECT_TRUE(vertex.drawnPoint.isEqualTo(AcGePoint3d::kOrigin));
    EXPECT_EQ(vertex.samplePoints, nullptr);
    EXPECT_TRUE(vertex.sideVector.isZeroLength());
}

TEST(OmRcBarVertex, ACopyOwnsItsOwnSamplePoints) {
    const OmRcBarVertex source = sampledVertex();
    OmRcBarVertex copy(source);

    ASSERT_NE(copy.samplePoints, nullptr);
    // Different arrays with equal contents: a shared pointer would pass the content check alone.
    EXPECT_NE(copy.samplePoints.get(), source.samplePoints.get());
    EXPECT_TRUE(*copy.samplePoints == *source.samplePoints);
    EXPECT_TRUE(copy.drawnPoint.isEqualTo(source.drawnPoint));
    EXPECT_TRUE(copy.axisVector.isEqualTo(source.axisVector));

    // The write goes to the copy, and the source must still read 4.0.
    copy.samplePoints->at(0).x = 40.0;
    EXPECT_DOUBLE_EQ(source.samplePoints->at(0).x, 4.0);
}

TEST(OmRcBarVertex, AssigningAVertexWithoutSamplesDropsTheOldOnes) {
    OmRcBarVertex target = sampledVertex();
    // A vertex made from a point alone has no samples and an arc start of 0, so assigning it must
    // clear both the two samples and the 1 of the target.
    const OmRcBarVertex plain(AcGePoint3d(9.0, 9.0, 9.0));
    target = plain;
    EXPECT_EQ(target.samplePoints, nullptr);
    EXPECT_TRUE(target.point.isEqualTo(plain.point));
    EXPECT_EQ(target.arcStart, 0);

    const OmRcBarVertex& itself = target;
    target = itself; // self-assignment keeps what it has
    EXPECT_TRUE(target.point.isEqualTo(plain.point));
}

TEST(OmRcBarVertex, IsEqualComparesOnlyTheSelectedFieldsButAlwaysTheRadius) {
    const OmRcBarVertex base = sampledVertex();
    // The three flags go to isEqual in this order. A change works on a fresh copy of the base, so
    // one case never carries over into the next.
    struct Case {
        const char* name;
        void (*change)(OmRcBarVertex&);
        bool compareArcStart, comparePoint, compareDrawnPoint;
        bool expected;
    } cases[] = {
        {"identical", [](OmRcBarVertex&) {}, true, true, true, true},
        {"radius off by one ulp",
         [](OmRcBarVertex& v) { v.bendRadius = std::nextafter(v.bendRadius, 1.0); }, false, false,
         false, false},
        {"arc start differs, compared", [](OmRcBarVertex& v) { v.arcStart = 0; }, true, false,
         false, false},
        {"arc start differs, ignored", [](OmRcBarVertex& v) { v.arcStart = 0; }, false, true, true,
         true},
        {"arc start another non-zero value", [](OmRcBarVertex& v) { v.arcStart = -1; }, true, true,
         true, true},
        {"point moved within tolerance", [](OmRcBarVertex& v) { v.point.x += 1e-12; }, true, true,
         true, true},
        {"point moved, compared", [](OmRcBarVertex& v) { v.point.x += 1e-6; }, false, true, false,
         false},
        {"point moved, ignored", [](OmRcBarVertex& v) { v.point.x += 1.0; }, true, false, true,
         true},
        {"drawn point moved, compared", [](OmRcBarVertex& v) { v.drawnPoint.z -= 1.0; }, false,
         false, true, false},
        {"drawn point moved, ignored", [](OmRcBarVertex& v) { v.drawnPoint.z -= 1.0; }, true, true,
         false, true},
        {"offset and angle differ",
         [](OmRcBarVertex& v) {
             // With all three flags set the vertices still count as equal, because offset length
             // and angle take no part in the comparison.
             v.offsetLength = 9.0;
             v.angle = 2.0;
         },
         true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OmRcBarVertex other(base);
        c.change(other);
        EXPECT_EQ(base.isEqual(other, c.compareArcStart, c.comparePoint, c.compareDrawnPoint),
                  c.expected);
    }
}

TEST(OmRcBarVertex, IsEqualBendLooksAtArcStartAndRadiusOnly) {
    const OmRcBarVertex base = sampledVertex();
    OmRcBarVertex elsewhere(base);
    // Position does not count for a bend, however far the vertex has moved.
    elsewhere.point = AcGePoint3d(-5.0, 0.0, 0.0);
    EXPECT_TRUE(base.isEqualBend(elsewhere));

    OmRcBarVertex straight(base);
    straight.arcStart = 0;
    EXPECT_FALSE(base.isEqualBend(straight));

    OmRcBarVertex wider(base);
    // The radius is compared exactly: 1e-15 on 0.04 is enough to differ, whereas a point moved by
    // 1e-12 still passes isEqual.
    wider.bendRadius += 1e-15;
    EXPECT_FALSE(base.isEqualBend(wider));
}

TEST(OmRcBarVertex, TransformByMovesPointsAndDirectionButNotTheFrame) {
    OmRcBarVertex vertex = sampledVertex();
    const AcGeMatrix3d shift = AcGeMatrix3d::translation(AcGeVector3d(10.0, 0.0, 0.0));
    // The right factor acts first, so a point is shifted and then doubled: x = 1 becomes (1 + 10)
    // * 2 = 22. The other order would give 12.
    const AcGeMatrix3d matrix = AcGeMatrix3d::scaling(2.0) * shift;

    vertex.transformBy(matrix);

    EXPECT_TRUE(vertex.point.isEqualTo(AcGePoint3d(22.0, 4.0, 6.0)));
    EXPECT_TRUE(vertex.drawnPoint.isEqualTo(AcGePoint3d(22.2, 4.2, 6.2)));
    // A direction takes the linear part only: no translation.
    EXPECT_TRUE(vertex.offsetDirection.isEqualTo(AcGeVector3d(0.0, 2.0, 0.0)));
    // The samples move with the vertex: (7 + 10) * 2 = 34, 8 * 2 = 16, 9 * 2 = 18.
    EXPECT_TRUE(vertex.samplePoints->at(1).isEqualTo(AcGePoint3d(34.0, 16.0, 18.0)));
    EXPECT_TRUE(vertex.axisVector.isEqualTo(AcGeVector3d(1.0, 0.0, 0.0)));
    // Lengths stay as they were even under a scaling by 2, so the radius is still half of 0.08.
    EXPECT_DOUBLE_EQ(vertex.offsetLength, 0.5);
    EXPECT_DOUBLE_EQ(vertex.bendRadius, 0.04);
}

} // namespace
