// The colour of a database object, as the host's property interfaces take
// and answer it. It means exactly what the entity colour it holds means (see
// AcCmEntityColor); colour books and colour names are not modelled.
#pragma once

#include "host/gi/AcCmEntityColor.h"

/// A colour by layer, by block, by palette index or by red, green and blue.
/// A default colour is by layer.
class AcCmColor {
public:
    AcCmColor() = default;

    AcCmEntityColor::ColorMethod colorMethod() const { return color.colorMethod(); }
    bool isByLayer() const { return color.isByLayer(); }
    bool isByBlock() const { return color.isByBlock(); }
    bool isByColor() const { return color.isByColor(); }
    bool isByACI() const { return color.isByACI(); }

    /// As AcCmEntityColor::setColorIndex: 0 to 256, else eInvalidInput.
    Acad::ErrorStatus setColorIndex(Adesk::UInt16 colorIndex) {
        return color.setColorIndex(colorIndex);
    }
    Adesk::UInt16 colorIndex() const { return color.colorIndex(); }

    Acad::ErrorStatus setRGB(Adesk::UInt8 red, Adesk::UInt8 green, Adesk::UInt8 blue) {
        return color.setRGB(red, green, blue);
    }
    Adesk::UInt8 red() const { return color.red(); }
    Adesk::UInt8 green() const { return color.green(); }
    Adesk::UInt8 blue() const { return color.blue(); }

    /// The same colour as an entity colour, as the drawing traits take it.
    const AcCmEntityColor& entityColor() const { return color; }

    friend bool operator==(const AcCmColor& a, const AcCmColor& b) { return a.color == b.color; }

private:
    AcCmEntityColor color;
};
