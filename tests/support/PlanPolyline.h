// Polylines written as a list of plane vertices with bulges, and the check
// that one has exactly such vertices, for the tests of polyline geometry.
#pragma once

#include "host/db/AcDbPolyline.h"
#include "tests/support/GeExpect.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace omrc::test {

/// A vertex in the polyline's own plane (its ECS) and the bulge of the
/// segment it starts.
struct PlanVertex {
    double x;
    double y;
    double bulge;
};

/// A new polyline outside any database through the vertices.
inline std::unique_ptr<AcDbPolyline> planPolyline(const std::vector<PlanVertex>& vertices,
                                                  bool closed = false) {
    auto polyline = std::make_unique<AcDbPolyline>();
    for (const PlanVertex& v : vertices)
        polyline->addVertexAt(polyline->numVerts(), AcGePoint2d(v.x, v.y), v.bulge);
    polyline->setClosed(closed ? Adesk::kTrue : Adesk::kFalse);
    return polyline;
}

/// The polyline has these vertices and bulges, in order.
inline void expectPlanVertices(const AcDbPolyline* polyline,
                               const std::vector<PlanVertex>& expected) {
    ASSERT_NE(polyline, nullptr);
    ASSERT_EQ(polyline->numVerts(), expected.size());
    for (unsigned int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        AcGePoint2d point;
        double bulge = 0.0;
        polyline->getPointAt(i, point);
        polyline->getBulgeAt(i, bulge);
        EXPECT_TRUE(getest::near(point, AcGePoint2d(expected[i].x, expected[i].y)));
        EXPECT_NEAR(bulge, expected[i].bulge, 1e-9);
    }
}

} // namespace omrc::test
