// Variants of a variable-length bar: one offset per vertex, and the two
// comparisons with their tolerance of 0.001.
#include "bar/definition/OmRcBarVariant.h"

#include "bar/definition/OmRcBarVertexArray.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the offsets a new variant starts with and the two ways of comparing variants: equal
// offsets, and offsets that differ by one common displacement. The helper builds a variant
// straight from a list, so no vertex chain is needed and the counts can be made to differ.
OmRcBarVariant variantOf(const std::vector<AcGeVector3d>& offsets) {
    OmRcBarVariant variant;
    for (const AcGeVector3d& offset : offsets)
        variant.offsets.append(offset);
    return variant;
}

TEST(OmRcBarVariant, ANewVariantHasOneZeroOffsetPerVertex) {
    // The chain owns the vertices appended to it, so the test does not delete them.
    OmRcBarVertexArray chain;
    for (int i = 0; i < 3; ++i)
        chain.append(new OmRcBarVertex(AcGePoint3d(i, 0.0, 0.0)));

    const OmRcBarVariant variant(&chain);

    ASSERT_EQ(variant.offsets.length(), 3);
    for (const AcGeVector3d& offset : variant.offsets)
        EXPECT_EQ(offset.lengthSqrd(), 0.0);
    EXPECT_EQ(variant.quantity, 1);
    // A null chain is allowed and gives a variant without offsets.
    EXPECT_TRUE(OmRcBarVariant(nullptr).offsets.isEmpty());
}

TEST(OmRcBarVariant, IsEqualOffsetsUsesATenthOfAMillimetreAndTheCount) {
    const OmRcBarVariant base = variantOf({{0, 0, 0}, {0.1, 0, 0}});
    // Differences of 0.0009 stay under the tolerance of 0.001, whereas 0.102 against 0.1 is off by
    // 0.002 and fails. A missing offset is not taken as zero.
    EXPECT_TRUE(base.isEqualOffsets(variantOf({{0.0009, 0, 0}, {0.1, 0.0009, 0}})));
    EXPECT_FALSE(base.isEqualOffsets(variantOf({{0, 0, 0}, {0.102, 0, 0}})));
    EXPECT_FALSE(base.isEqualOffsets(variantOf({{0, 0, 0}})));
}

TEST(OmRcBarVariant, IsUniformOffsetFindsTheOneDisplacement) {
    // A value no case produces, used to show that a failed comparison leaves the output alone.
    const AcGeVector3d untouched(7.0, 7.0, 7.0);
    struct Case {
        const char* name;
        // The displacement leads from own to other, taken at the first vertex. In the tolerance
        // case the vertices move by -0.2 and -0.1995, which differ by 0.0005, and the result is
        // -0.2, not a mean. Moves of 0.5 and 0.4 are no common displacement, and two empty lists
        // do not count as shifted.
        std::vector<AcGeVector3d> own, other;
        bool expected;
        AcGeVector3d translation;
    } cases[] = {
        {"shifted as a whole",
         {{0, 0, 0}, {0.1, 0, 0}, {0.1, 0.2, 0}},
         {{0.5, 0, 1}, {0.6, 0, 1}, {0.6, 0.2, 1}},
         true,
         {0.5, 0, 1}},
        {"shifted within the tolerance",
         {{0, 0, 0}, {0.1, 0, 0}},
         {{-0.2, 0, 0}, {-0.0995, 0, 0}},
         true,
         {-0.2, 0, 0}},
        {"one vertex moves on its own",
         {{0, 0, 0}, {0.1, 0, 0}},
         {{0.5, 0, 0}, {0.5, 0, 0}},
         false,
         untouched},
        {"different lengths", {{0, 0, 0}, {0.1, 0, 0}}, {{0, 0, 0}}, false, untouched},
        {"no offsets at all", {}, {}, false, untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGeVector3d translation = untouched;
        EXPECT_EQ(variantOf(c.own).isUniformOffset(variantOf(c.other), &translation), c.expected);
        EXPECT_TRUE(translation.isEqualTo(c.translation))
            << translation.x << " " << translation.y << " " << translation.z;
    }
}

} // namespace
