// The colour of a database object, as the host's property interfaces take
// and answer it. It means exactly what the entity colour it holds means (see
// AcCmEntityColor); colour books and colour names are not modelled. A true
// colour may carry the index a drawing file gave with it in place of the
// nearest palette index, so that a save writes back both as they were read.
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
        const Acad::ErrorStatus es = color.setColorIndex(colorIndex);
        if (es == Acad::eOk)
            trueColorIndex = kNearestIndex;
        return es;
    }
    /// The colour's index; for a true colour the index given with it
    /// (setTrueColorIndex), else the nearest palette index.
    Adesk::UInt16 colorIndex() const {
        return trueColorIndex != kNearestIndex ? trueColorIndex : color.colorIndex();
    }

    /// A true colour, which answers the nearest palette index.
    Acad::ErrorStatus setRGB(Adesk::UInt8 red, Adesk::UInt8 green, Adesk::UInt8 blue) {
        trueColorIndex = kNearestIndex;
        return color.setRGB(red, green, blue);
    }
    /// For a true colour: the index it answers in place of the nearest
    /// palette index, 0 to 256, as a drawing file may give one with it; the
    /// nearest index itself is no index of its own. eNotApplicable for any
    /// other colour, eInvalidInput past 256; either leaves the colour as it
    /// was.
    Acad::ErrorStatus setTrueColorIndex(Adesk::UInt16 colorIndex) {
        if (!color.isByColor())
            return Acad::eNotApplicable;
        if (colorIndex > AcCmEntityColor::kACIbyLayer)
            return Acad::eInvalidInput;
        trueColorIndex = colorIndex == color.colorIndex() ? kNearestIndex : colorIndex;
        return Acad::eOk;
    }
    Adesk::UInt8 red() const { return color.red(); }
    Adesk::UInt8 green() const { return color.green(); }
    Adesk::UInt8 blue() const { return color.blue(); }

    /// The same colour as an entity colour, as the drawing traits take it.
    const AcCmEntityColor& entityColor() const { return color; }

    friend bool operator==(const AcCmColor& a, const AcCmColor& b) {
        return a.color == b.color && a.trueColorIndex == b.trueColorIndex;
    }

private:
    /// No index of its own: the colour answers its entity colour's.
    static constexpr Adesk::UInt16 kNearestIndex = 0xFFFF;

    AcCmEntityColor color;
    Adesk::UInt16 trueColorIndex = kNearestIndex;
};
