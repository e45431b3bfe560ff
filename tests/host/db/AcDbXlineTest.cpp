// The construction line: its unit direction and its drawing.
#include "host/db/AcDbXline.h"

#include "host/gi/RecordingDraw.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Covers the default direction, normalising, refused input and the recorded drawing in turn, on
// one line whose state carries over from step to step.
TEST(AcDbXline, KeepsAUnitDirectionAndDrawsAnInfiniteLine) {
    AcDbXline line;
    EXPECT_TRUE(line.unitDir().isEqualTo(AcGeVector3d::kXAxis));
    line.setBasePoint(AcGePoint3d(1, 2, 0));
    // The vector (0, 3, 4) has length 5, so it is stored divided by 5, as (0, 0.6, 0.8).
    EXPECT_EQ(line.setUnitDir(AcGeVector3d(0, 3, 4)), Acad::eOk);
    EXPECT_TRUE(line.unitDir().isEqualTo(AcGeVector3d(0, 0.6, 0.8)));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Neither a zero vector nor one holding a NaN has a direction; a refusal must leave the last
    // good one in place.
    for (const AcGeVector3d& refused : {AcGeVector3d(0, 0, 0), AcGeVector3d(nan, 0, 0)}) {
        EXPECT_EQ(line.setUnitDir(refused), Acad::eInvalidInput);
        EXPECT_TRUE(line.unitDir().isEqualTo(AcGeVector3d(0, 0.6, 0.8)));
    }

    RecordingDraw drawing;
    drawing.draw(&line);
    const auto xlines = drawing.primitivesOfKind(RecordedKind::xline);
    ASSERT_EQ(xlines.size(), 1u);
    ASSERT_EQ(xlines[0]->points.size(), 2u);
    EXPECT_TRUE(xlines[0]->points[0].isEqualTo(AcGePoint3d(1, 2, 0)));
    // The second point is the base point plus the unit direction: (1, 2 + 0.6, 0 + 0.8).
    EXPECT_TRUE(xlines[0]->points[1].isEqualTo(AcGePoint3d(1, 2.6, 0.8)));
}

} // namespace
