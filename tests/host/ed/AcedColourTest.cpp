// The palette colour of an index as the editor answers it.
#include "host/ed/AcedColour.h"

#include <gtest/gtest.h>

namespace {

TEST(AcedColourTest, PaletteIndicesAnswerTheirColourAndOthersZero) {
    const struct {
        int index;
        Adesk::UInt32 rgb;
    } cases[] = {
        {1, 0x00FF0000u}, {2, 0x00FFFF00u}, {5, 0x000000FFu}, {7, 0x00FFFFFFu},
        {0, 0u},          {256, 0u},        {-1, 0u},         {0x10001, 0u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(acedGetRGB(c.index), c.rgb) << c.index;
}

} // namespace
