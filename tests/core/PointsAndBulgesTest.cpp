// Polylines and segments as point and bulge lists.
#include "core/PointsAndBulges.h"

#include "tests/support/GeExpect.h"

#include "host/db/AcDbPolyline.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using getest::near;

// The vertices are stored in the polyline's own plane, so the normal and elevation set after them
// still move their world positions. The elevation runs along the normal, which turns 2 into z =
// -2, and the plane's X axis points along world -X.
TEST(PointsAndBulges, APolylineGivesItsWorldVerticesAndBulgesAfterWhatWasThere) {
    // Seen from below (normal -Z) at elevation 2: (x, y) lies at (-x, y, -2).
    AcDbPolyline polyline;
    polyline.addVertexAt(/*index=*/0, AcGePoint2d(1, 0), /*bulge=*/0.5);
    polyline.addVertexAt(/*index=*/1, AcGePoint2d(3, 1), /*bulge=*/-1.0);
    polyline.addVertexAt(/*index=*/2, AcGePoint2d(4, 4), /*bulge=*/0.0);
    polyline.setNormal(AcGeVector3d(0, 0, -1));
    polyline.setElevation(2.0);

    AcGePoint3dArray points;
    AcGeDoubleArray bulges;
    // One entry in each list beforehand shows that the call appends, leaving what the caller had
    // gathered.
    points.append(AcGePoint3d(9, 9, 9));
    bulges.append(7.0);
    EXPECT_EQ(polylineToPointsAndBulges(polyline, &points, &bulges), Acad::eInvalidInput);

    const AcGePoint3d expected[] = {{9, 9, 9}, {-1, 0, -2}, {-3, 1, -2}, {-4, 4, -2}};
    ASSERT_EQ(points.length(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(near(points[i], expected[i])) << "vertex " << i;
    // Exact comparison is fine here because the bulges are copied, not computed.
    EXPECT_EQ(std::vector<double>(bulges.begin(), bulges.end()),
              (std::vector<double>{7.0, 0.5, -1.0, 0.0}));
}

TEST(PointsAndBulges, ASegmentGivesItsEndsWithStraightBulges) {
    AcGePoint3dArray points;
    AcGeDoubleArray bulges;
    segmentToPointsAndBulges(AcGeLineSeg3d(AcGePoint3d(1, 2, 3), AcGePoint3d(4, 5, 6)), &points,
                             &bulges);
    ASSERT_EQ(points.length(), 2);
    EXPECT_TRUE(near(points[0], AcGePoint3d(1, 2, 3)));
    EXPECT_TRUE(near(points[1], AcGePoint3d(4, 5, 6)));
    // There is one bulge per point, not per segment, so the two lists stay equally long.
    EXPECT_EQ(std::vector<double>(bulges.begin(), bulges.end()), (std::vector<double>{0.0, 0.0}));
}

} // namespace
