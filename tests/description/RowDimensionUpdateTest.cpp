// The row dimension update's pieces: segments lying on each other within the
// gap limit, and whether a dimension refers to any of some ids.
#include "description/RowDimensionUpdate.h"

#include "description/OmShBarRowDimension.h"

#include <gtest/gtest.h>

namespace {

TEST(RowDimensionUpdate, SegmentsCoincideWithinTheGapLimit) {
    OmShBarRowDimension dimension;
    dimension.scale = 1.0;
    const struct {
        const char* name;
        AcGePoint3d p1, p2, p3, p4;
        bool coincide;
    } cases[] = {
        {"the same segment", {0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}, true},
        {"reversed", {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 0}, true},
        {"one end 0.04 beyond", {0, 0, 0}, {1.04, 0, 0}, {0, 0, 0}, {1, 0, 0}, true},
        {"one end 0.05 beyond", {0, 0, 0}, {1.05, 0, 0}, {0, 0, 0}, {1, 0, 0}, false},
        {"shifted by 0.04", {0.04, 0, 0}, {1.04, 0, 0}, {0, 0, 0}, {1, 0, 0}, true},
        {"side by side", {0, 0.5, 0}, {1, 0.5, 0}, {0, 0, 0}, {1, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(segmentsCoincide(&dimension, c.p1, c.p2, c.p3, c.p4), c.coincide);
    }
    dimension.scale = 0.5; // lengths in the view are twice the model's
    EXPECT_TRUE(segmentsCoincide(&dimension, {0, 0, 0}, {1.07, 0, 0}, {0, 0, 0}, {1, 0, 0}));
}

TEST(RowDimensionUpdate, RefersToAnyOfItsCutsOrLinkedCuts) {
    OmShBarRowDimension dimension;
    AcDbObjectIdArray ids;
    EXPECT_FALSE(rowDimensionRefersToAny(&dimension, ids));
    ids.append(AcDbObjectId::kNull);
    EXPECT_FALSE(rowDimensionRefersToAny(&dimension, ids));
    dimension.linkedCutList.append(AcDbObjectId::kNull);
    EXPECT_TRUE(rowDimensionRefersToAny(&dimension, ids));
}

} // namespace
