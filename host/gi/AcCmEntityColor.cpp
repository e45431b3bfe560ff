// Colours and the palette. The palette follows the rule in the header instead
// of a table of 256 entries, so every index has a colour that a reader can
// work out by hand.
#include "host/gi/AcCmEntityColor.h"

#include <array>
#include <cmath>

namespace {

// Turns palette indices into colours and colours back into indices, both by calculation. lookUpRGB
// picks a fixed colour, a grey, or a hue that fromHueSaturationValue blends and packRGB packs;
// lookUpACI runs it over the whole palette to find the nearest match. The component getters all go
// through rgb(), so a palette colour and a true colour answer alike, while colorIndex searches the
// palette on each call for a true colour.
Adesk::UInt32 packRGB(double red, double green, double blue) {
    const auto channel = [](double value) {
        return static_cast<Adesk::UInt32>(std::lround(value * 255.0));
    };
    return channel(red) << 16 | channel(green) << 8 | channel(blue);
}

/// The colour at hue `degrees` (0 red, 120 green, 240 blue), saturation and
/// brightness in [0, 1].
Adesk::UInt32 fromHueSaturationValue(double degrees, double saturation, double value) {
    const double sector = degrees / 60.0;
    // Truncation equals rounding down only because the hue is not negative; fraction is then how
    // far the hue lies into its 60 degree sector.
    const int whole = static_cast<int>(sector);
    const double fraction = sector - whole;
    const double low = value * (1.0 - saturation);
    const double falling = value * (1.0 - saturation * fraction);
    const double rising = value * (1.0 - saturation * (1.0 - fraction));
    switch (whole % 6) {
    case 0:
        return packRGB(value, rising, low);
    case 1:
        return packRGB(falling, value, low);
    case 2:
        return packRGB(low, value, rising);
    case 3:
        return packRGB(low, falling, value);
    case 4:
        return packRGB(rising, low, value);
    default:
        return packRGB(value, low, falling);
    }
}

constexpr std::array<Adesk::UInt32, 10> kFirstColours = {
    0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF,
    0x0000FF, 0xFF00FF, 0xFFFFFF, 0x808080, 0xC0C0C0,
};

} // namespace

AcCmEntityColor::AcCmEntityColor(Adesk::UInt8 red, Adesk::UInt8 green, Adesk::UInt8 blue) {
    setRGB(red, green, blue);
}

Adesk::UInt16 AcCmEntityColor::colorIndex() const {
    switch (method) {
    case kByLayer:
        return kACIbyLayer;
    case kByBlock:
        return kACIbyBlock;
    case kByACI:
        return index;
    case kByColor:
        return lookUpACI(redValue, greenValue, blueValue);
    }
    return kACIbyLayer;
}

Acad::ErrorStatus AcCmEntityColor::setRGB(Adesk::UInt8 red, Adesk::UInt8 green, Adesk::UInt8 blue) {
    method = kByColor;
    // Equality compares every field, so a leftover palette index would make two identical true
    // colours differ.
    index = 0;
    redValue = red;
    greenValue = green;
    blueValue = blue;
    return Acad::eOk;
}

Adesk::UInt32 AcCmEntityColor::rgb() const {
    switch (method) {
    case kByLayer:
    case kByBlock:
        return 0;
    case kByACI:
        return lookUpRGB(index);
    case kByColor:
        return static_cast<Adesk::UInt32>(redValue) << 16 | greenValue << 8 | blueValue;
    }
    return 0;
}

Adesk::UInt8 AcCmEntityColor::red() const {
    return static_cast<Adesk::UInt8>(rgb() >> 16);
}

Adesk::UInt8 AcCmEntityColor::green() const {
    return static_cast<Adesk::UInt8>(rgb() >> 8);
}

Adesk::UInt8 AcCmEntityColor::blue() const {
    return static_cast<Adesk::UInt8>(rgb());
}

Adesk::UInt32 AcCmEntityColor::lookUpRGB(Adesk::UInt8 colorIndex) {
    if (colorIndex < kFirstColours.size())
        return kFirstColours[colorIndex];
    // Must come before the hue rule, which would make 250 a hue of 360 degrees, red again.
    if (colorIndex >= 250)
        return packRGB(0.2 + (colorIndex - 250) * 0.16, 0.2 + (colorIndex - 250) * 0.16,
                       0.2 + (colorIndex - 250) * 0.16);
    static constexpr std::array<double, 5> kBrightness = {1.0, 0.65, 0.5, 0.3, 0.15};
    const int shade = colorIndex % 10;
    // The integer division drops the shade digit. Index 33 has hue (3 - 1) x 15 = 30, saturation
    // 0.5 and brightness 0.65, which comes out as red 166, green 124, blue 83.
    const double hue = (colorIndex / 10 - 1) * 15.0;
    const double saturation = shade % 2 == 0 ? 1.0 : 0.5;
    return fromHueSaturationValue(hue, saturation, kBrightness[shade / 2]);
}

Adesk::UInt8 AcCmEntityColor::lookUpACI(Adesk::UInt8 red, Adesk::UInt8 green, Adesk::UInt8 blue) {
    Adesk::UInt8 nearest = 1;
    long nearestDistance = -1;
    // Starts at 1 because 0 means by block, so even black gets a palette colour: 18, which is (38,
    // 0, 0).
    for (int candidate = 1; candidate <= 255; ++candidate) {
        const Adesk::UInt32 rgb = lookUpRGB(static_cast<Adesk::UInt8>(candidate));
        // Signed, since a palette channel may be smaller than the one sought.
        const long dr = static_cast<long>(rgb >> 16 & 0xFF) - red;
        const long dg = static_cast<long>(rgb >> 8 & 0xFF) - green;
        const long db = static_cast<long>(rgb & 0xFF) - blue;
        const long distance = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index on a tie: for black, 18, 98 and 178 all lie
        // at 38 x 38 = 1444.
        if (nearestDistance < 0 || distance < nearestDistance) {
            nearest = static_cast<Adesk::UInt8>(candidate);
            nearestDistance = distance;
        }
    }
    return nearest;
}

bool operator==(const AcCmEntityColor& a, const AcCmEntityColor& b) {
    return a.method == b.method && a.index == b.index && a.redValue == b.redValue &&
           a.greenValue == b.greenValue && a.blueValue == b.blueValue;
}
