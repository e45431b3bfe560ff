// The colour of an entity or of a drawn primitive, and the host's table of
// colour indices (ACI). Callers can rely on: index 256 is by layer, 0 by
// block, 1 to 255 a palette colour; a colour made from red, green and blue
// answers the nearest palette index as its index. lookUpRGB answers
// 0x00RRGGBB.
#pragma once

#include "host/rx/AcadErrorStatus.h"
#include "host/rx/Adesk.h"

/// A colour held by value: by layer, by block, a palette index or a true
/// colour. A default colour is by layer.
///
/// The palette: 1 red, 2 yellow, 3 green, 4 cyan, 5 blue, 6 magenta, 7 white
/// (drawn black on a white sheet), 8 dark grey (128), 9 light grey (192).
/// Indices 10 to 249 run through 24 hues 15 degrees apart, ten shades each:
/// hue = (index / 10 - 1) x 15 degrees; of the last digit, an even one is the
/// full colour and an odd one the colour at half saturation, and the pairs
/// 0-1, 2-3, 4-5, 6-7, 8-9 have the brightness 1.0, 0.65, 0.5, 0.3 and 0.15.
/// Indices 250 to 255 are greys from 51 up to 255 in five equal steps.
/// Index 0 (and the by-layer and by-block colours, which have none of their
/// own) looks up black.
class AcCmEntityColor {
public:
    enum ColorMethod : Adesk::UInt8 {
        kByLayer = 0xC0,
        kByBlock = 0xC1,
        kByColor = 0xC2,
        kByACI = 0xC3,
    };

    static constexpr Adesk::UInt16 kACIbyBlock = 0;
    static constexpr Adesk::UInt16 kACIbyLayer = 256;

    AcCmEntityColor() = default;
    /// A true colour.
    AcCmEntityColor(Adesk::UInt8 red, Adesk::UInt8 green, Adesk::UInt8 blue);

    ColorMethod colorMethod() const { return method; }
    bool isByLayer() const { return method == kByLayer; }
    bool isByBlock() const { return method == kByBlock; }
    bool isByColor() const { return method == kByColor; }
    bool isByACI() const { return method == kByACI; }

    /// 0 by block, 1 to 255 a palette colour, 256 by layer; any other index
    /// is eInvalidInput and leaves the colour as it was.
    /// Inline: every entity a drawing reads sets its colour here.
    Acad::ErrorStatus setColorIndex(Adesk::UInt16 colorIndex) {
        if (colorIndex > kACIbyLayer)
            return Acad::eInvalidInput;
        index = 0;
        redValue = greenValue = blueValue = 0;
        if (colorIndex == kACIbyLayer)
            method = kByLayer;
        else if (colorIndex == kACIbyBlock)
            method = kByBlock;
        else {
            method = kByACI;
            index = static_cast<Adesk::UInt8>(colorIndex);
        }
        return Acad::eOk;
    }
    /// 256 by layer, 0 by block, the palette index, or for a true colour the
    /// index of the nearest palette colour.
    Adesk::UInt16 colorIndex() const;

    /// Makes this a true colour.
    Acad::ErrorStatus setRGB(Adesk::UInt8 red, Adesk::UInt8 green, Adesk::UInt8 blue);
    /// The components of a true colour or of a palette colour; by layer and
    /// by block answer 0.
    Adesk::UInt8 red() const;
    Adesk::UInt8 green() const;
    Adesk::UInt8 blue() const;

    /// The palette colour of an index, as 0x00RRGGBB.
    static Adesk::UInt32 lookUpRGB(Adesk::UInt8 colorIndex);
    /// The palette index (1 to 255) nearest to a colour; of equally near
    /// ones, the lowest index.
    static Adesk::UInt8 lookUpACI(Adesk::UInt8 red, Adesk::UInt8 green, Adesk::UInt8 blue);

    friend bool operator==(const AcCmEntityColor& a, const AcCmEntityColor& b);

private:
    Adesk::UInt32 rgb() const;

    ColorMethod method = kByLayer;
    Adesk::UInt8 index = 0;
    Adesk::UInt8 redValue = 0;
    Adesk::UInt8 greenValue = 0;
    Adesk::UInt8 blueValue = 0;
};
