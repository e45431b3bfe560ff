// The extents box: empty until a point comes, unchanged by an empty box,
// and still holding its contents after a transform.
#include "host/db/AcDbExtents.h"

#include "host/ge/AcGeMatrix3d.h"
#include "tests/support/GeExpect.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

TEST(AcDbExtents, GrowsFromEmptyAndIgnoresEmptyBoxes) {
    AcDbExtents box;
    EXPECT_TRUE(box.isEmpty());
    EXPECT_GT(box.minPoint().x, box.maxPoint().x) << "empty: the minimum lies above the maximum";

    // An empty box has its minimum above its maximum, so taking its corners in as points would
    // produce a huge box. It has to be skipped, both here and once the box has contents.
    box.addExt(AcDbExtents());
    EXPECT_TRUE(box.isEmpty());
    box.addPoint(AcGePoint3d(1, -2, 3));
    // The corners are given with x the wrong way round, 4 before 0, and still count as the range 0
    // to 4. Joined with the point (1, -2, 3) this gives (0, -2, 0) to (4, 5, 3).
    box.addExt(AcDbExtents(AcGePoint3d(4, 0, 0), AcGePoint3d(0, 5, 1)));
    box.addExt(AcDbExtents());

    EXPECT_FALSE(box.isEmpty());
    EXPECT_TRUE(getest::near(box.minPoint(), AcGePoint3d(0, -2, 0)));
    EXPECT_TRUE(getest::near(box.maxPoint(), AcGePoint3d(4, 5, 3)));
}

TEST(AcDbExtents, SetRefusesCornersTheWrongWayRound) {
    AcDbExtents box(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 1));
    // Only x is out of order here, 2 against 1. One bad axis is enough for the refusal, and set()
    // must check before it stores either corner.
    EXPECT_EQ(box.set(AcGePoint3d(2, 0, 0), AcGePoint3d(1, 5, 5)), Acad::eInvalidInput);
    EXPECT_TRUE(getest::near(box.maxPoint(), AcGePoint3d(1, 1, 1))) << "nothing changed";
    EXPECT_EQ(box.set(AcGePoint3d(-1, 0, 0), AcGePoint3d(1, 5, 5)), Acad::eOk);
    EXPECT_TRUE(getest::near(box.minPoint(), AcGePoint3d(-1, 0, 0)));
}

TEST(AcDbExtents, ATransformedBoxHoldsEveryTransformedCorner) {
    AcDbExtents box(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 1, 0));
    // A quarter turn about the Z axis through (1, 0, 0), then a move up.
    const AcGeMatrix3d xform =
        AcGeMatrix3d::translation(AcGeVector3d(0, 0, 4)) *
        AcGeMatrix3d::rotation(std::numbers::pi / 2, AcGeVector3d::kZAxis, AcGePoint3d(1, 0, 0));
    box.transformBy(xform);
    EXPECT_TRUE(getest::near(box.minPoint(), AcGePoint3d(0, -1, 4)));
    EXPECT_TRUE(getest::near(box.maxPoint(), AcGePoint3d(1, 1, 4)));

    // Transforming the inverted corners of an empty box like real ones could turn it into a box
    // with contents, so emptiness has to be kept apart.
    AcDbExtents empty;
    empty.transformBy(xform);
    EXPECT_TRUE(empty.isEmpty());
}

} // namespace
