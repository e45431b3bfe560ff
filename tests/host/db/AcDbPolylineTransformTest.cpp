// The polyline under transforms: world points and arcs follow the matrix,
// the plane turns with it, and a transform that would bend arcs into
// ellipses is refused.
#include "host/db/AcDbPolyline.h"

#include "host/ge/AcGeMatrix3d.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

namespace {

/// A polyline in the plane z = 2 with a half-circle second segment.
AcDbPolyline* newSample() {
    // The caller owns the result and ends it with close(). The arc runs from (4, 0) to (4, 2)
    // about (4, 1) with radius 1 and, being counter-clockwise, passes through (5, 1).
    auto* polyline = new AcDbPolyline();
    polyline->addVertexAt(/*index=*/0, AcGePoint2d(0, 0), /*bulge=*/0.0, /*startWidth=*/0.5,
                          /*endWidth=*/0.5);
    polyline->addVertexAt(/*index=*/1, AcGePoint2d(4, 0), /*bulge=*/1.0);
    polyline->addVertexAt(/*index=*/2, AcGePoint2d(4, 2));
    polyline->setElevation(2.0);
    return polyline;
}

std::vector<AcGePoint3d> worldPoints(const AcDbPolyline& polyline) {
    std::vector<AcGePoint3d> points;
    for (unsigned int i = 0; i < polyline.numVerts(); ++i) {
        AcGePoint3d point;
        polyline.getPointAt(i, point);
        points.push_back(point);
    }
    return points;
}

/// The world point half way along segment 1 (the arc's midpoint).
AcGePoint3d arcMiddle(const AcDbPolyline& polyline) {
    // The vertices alone do not show to which side an arc bends; this point does.
    AcGePoint3d point;
    EXPECT_EQ(polyline.getPointAtParam(1.5, point), Acad::eOk);
    return point;
}

TEST(AcDbPolylineTransformTest, WorldPointsAndArcsFollowConformalTransforms) {
    struct Case {
        const char* name;
        AcGeMatrix3d matrix;
    };
    AcGeMatrix3d turnAboutX;
    turnAboutX.setToRotation(std::numbers::pi / 3, AcGeVector3d::kXAxis, AcGePoint3d(1, 1, 1));
    AcGeMatrix3d mirror;
    // Mirroring in the plane x = 0 reverses the sense of rotation. The arc's middle must go from
    // (5, 1, 2) to (-5, 1, 2); a bulge left wrong for the new axes would keep the vertices right
    // and put the middle on the other side of the chord.
    mirror.setToMirroring(AcGePlane(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0)));
    AcGeMatrix3d scaleUp;
    scaleUp.setToScaling(3.0, AcGePoint3d(1, 0, 0));
    const Case cases[] = {
        {"Move", AcGeMatrix3d().setToTranslation(AcGeVector3d(5, -1, 7))},
        {"TurnOutOfThePlane", turnAboutX},
        {"Mirror", mirror},
        {"Scale", scaleUp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbPolyline* polyline = newSample();
        // The expected points are taken before the transform, because transformBy changes the
        // polyline in place.
        std::vector<AcGePoint3d> expected = worldPoints(*polyline);
        for (AcGePoint3d& point : expected)
            point.transformBy(c.matrix);
        const AcGePoint3d middle = c.matrix * arcMiddle(*polyline);
        ASSERT_EQ(polyline->transformBy(c.matrix), Acad::eOk);
        const std::vector<AcGePoint3d> actual = worldPoints(*polyline);
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(actual[i].isEqualTo(expected[i])) << "vertex " << i;
        EXPECT_TRUE(arcMiddle(*polyline).isEqualTo(middle)) << "the arc bulges to the same side";
        polyline->close();
    }
}

// Widths are lengths in the plane, so a uniform scale of 2 turns the start width of 0.5 into 1.0.
TEST(AcDbPolylineTransformTest, WidthsScaleWithThePlane) {
    AcDbPolyline* polyline = newSample();
    ASSERT_EQ(polyline->transformBy(AcGeMatrix3d().setToScaling(2.0)), Acad::eOk);
    double start = 0.0;
    double end = 0.0;
    polyline->getWidthsAt(/*index=*/0, start, end);
    EXPECT_DOUBLE_EQ(start, 1.0);
    polyline->close();
}

TEST(AcDbPolylineTransformTest, AStretchIsRefusedForArcsAndTakenForStraightSegments) {
    AcGeMatrix3d stretch;
    // Doubles x alone. The half circle would become half an ellipse, which a bulge cannot
    // describe.
    stretch(0, 0) = 2.0;
    AcDbPolyline* withArc = newSample();
    const std::vector<AcGePoint3d> before = worldPoints(*withArc);
    EXPECT_EQ(withArc->transformBy(stretch), Acad::eNotApplicable);
    const std::vector<AcGePoint3d> after = worldPoints(*withArc);
    // A refusal must come before anything is changed, so no vertex may have moved.
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_TRUE(after[i].isEqualTo(before[i])) << "left as it was";
    withArc->close();

    AcDbPolyline* straight = newSample();
    // Without its bulge the same polyline is all straight, and the stretch just takes the vertex
    // (4, 2, 2) to (8, 2, 2).
    straight->setBulgeAt(/*index=*/1, /*bulge=*/0.0);
    ASSERT_EQ(straight->transformBy(stretch), Acad::eOk);
    AcGePoint3d point;
    straight->getPointAt(/*index=*/2, point);
    EXPECT_TRUE(point.isEqualTo(AcGePoint3d(8, 2, 2)));
    straight->close();

    AcGeMatrix3d flatten;
    // With the y and z scales at zero, all points fall onto the world X axis, so the plane's two
    // axes no longer span a plane and no normal can be derived.
    flatten(2, 2) = 0.0;
    flatten(1, 1) = 0.0;
    AcDbPolyline* flattened = newSample();
    EXPECT_EQ(flattened->transformBy(flatten), Acad::eNotApplicable) << "no plane is left";
    flattened->close();
}

} // namespace
