// Colours: the palette the picture writer and acedGetRGB rely on, and the
// index a true colour answers.
#include "host/gi/AcCmEntityColor.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Six upper-case digits, zero-padded and red first, so a failed comparison prints a readable
// colour: 0x0000FF gives "0000FF", not "FF".
std::string hex(Adesk::UInt32 rgb) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(rgb));
    return text;
}

TEST(AcCmEntityColor, PaletteGivesTheNamedColoursAndTheHueRule) {
    struct Case {
        int index;
        const char* rgb;
    };
    const Case cases[] = {
        {1, "FF0000"},   {2, "FFFF00"},   {3, "00FF00"},   {4, "00FFFF"},
        {5, "0000FF"},   {6, "FF00FF"},   {7, "FFFFFF"},   {8, "808080"},
        {9, "C0C0C0"},   {10, "FF0000"}, // hue 0, full colour
        {11, "FF8080"},                  // hue 0, half saturation
        {12, "A60000"},                  // brightness 0.65
        {18, "260000"},                  // brightness 0.15
        {90, "00FF00"},                  // hue 120
        {170, "0000FF"},                 // hue 240
        {30, "FF8000"},                  // hue 30
        {249, "261318"},                 // hue 345, darkest pastel
        {250, "333333"}, {252, "858585"}, {255, "FFFFFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(hex(AcCmEntityColor::lookUpRGB(static_cast<Adesk::UInt8>(c.index))), c.rgb);
    }
}

// Compares colours, not indices, because the palette holds duplicates: 1 and 10 are both FF0000,
// so the search may answer either of them for pure red.
TEST(AcCmEntityColor, NearestIndexOfEveryPaletteColourLooksUpTheSameColour) {
    for (int index = 1; index <= 255; ++index) {
        SCOPED_TRACE(index);
        const Adesk::UInt32 rgb = AcCmEntityColor::lookUpRGB(static_cast<Adesk::UInt8>(index));
        // The packed value is split into red (bits 16 to 23), green (8 to 15) and blue (0 to 7),
        // the order lookUpACI takes them in.
        const Adesk::UInt8 nearest =
            AcCmEntityColor::lookUpACI(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
        EXPECT_EQ(hex(AcCmEntityColor::lookUpRGB(nearest)), hex(rgb));
    }
}

TEST(AcCmEntityColor, IndexAndMethodFollowWhatWasSetLast) {
    AcCmEntityColor color;
    EXPECT_TRUE(color.isByLayer());
    EXPECT_EQ(color.colorIndex(), 256);

    ASSERT_EQ(color.setColorIndex(0), Acad::eOk);
    EXPECT_TRUE(color.isByBlock());
    EXPECT_EQ(color.colorIndex(), 0);

    ASSERT_EQ(color.setColorIndex(5), Acad::eOk);
    EXPECT_TRUE(color.isByACI());
    EXPECT_EQ(color.blue(), 255);
    EXPECT_EQ(color.red(), 0);

    // A true colour answers the nearest palette index: dark red is 12's.
    color.setRGB(160, 5, 0);
    EXPECT_TRUE(color.isByColor());
    EXPECT_EQ(color.colorIndex(), 12);
    // The channels stay as they were set: red answers 160, not the 166 (A6) of palette entry 12.
    EXPECT_EQ(color.red(), 160);

    ASSERT_EQ(color.setColorIndex(256), Acad::eOk);
    EXPECT_TRUE(color.isByLayer());
    // Going back to ByLayer must not leave the 160 of the true colour behind.
    EXPECT_EQ(color.red(), 0);
}

TEST(AcCmEntityColor, RefusesAnIndexAboveByLayerAndKeepsTheColour) {
    AcCmEntityColor color;
    color.setColorIndex(3);
    // 256, the ByLayer index, is still accepted above; 257 is the first value past it. The refused
    // call must change neither index nor method.
    EXPECT_EQ(color.setColorIndex(257), Acad::eInvalidInput);
    EXPECT_EQ(color.colorIndex(), 3);
    EXPECT_TRUE(color.isByACI());
}

} // namespace
