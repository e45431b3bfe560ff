// A text style as the drawing interface uses it: font files, size, width
// factor and oblique angle, and the measure of a text drawn in it. The
// stand-in has no fonts; extents follow a fixed metric, so layouts come out
// the same on every machine.
#pragma once

#include "host/ge/AcGePoint2d.h"
#include "host/rx/Adesk.h"

#include <string>
#include <string_view>

class AcDbDatabase;
class AcGiWorldDraw;

/// A text style held by value, not tied to a database record.
///
/// The metric of extents: every character is kCharacterWidth x text size x
/// width factor wide, and a text is one text size high, plus kDescentFactor x
/// text size when one of "gjpqy,;" is in it. Without pen-ups the spaces at
/// either end are not measured (they draw no ink); with pen-ups they are.
/// Unless raw, "%%c", "%%d", "%%p", "%%%" and "%%nnn" (three digits) count as
/// one character each and "%%o" and "%%u" (over- and underline) as none.
class AcGiTextStyle {
public:
    static constexpr double kCharacterWidth = 0.6;
    static constexpr double kDescentFactor = 0.25;

    /// Text size 1, width factor 1, oblique angle 0, no font files. The
    /// database is not needed and not kept.
    explicit AcGiTextStyle(AcDbDatabase* database = nullptr);

    /// Fonts come from nowhere in the stand-in: nothing to load, answers 0.
    int loadStyleRec(AcDbDatabase* database = nullptr) const;

    void setTextSize(double size) { height = size; }
    double textSize() const { return height; }
    /// The width factor.
    void setXScale(double factor) { widthFactor = factor; }
    double xScale() const { return widthFactor; }
    /// In radians from the vertical.
    void setObliquingAngle(double angle) { oblique = angle; }
    double obliquingAngle() const { return oblique; }

    /// Backward: the glyphs mirrored about the vertical through the start,
    /// running against the direction; upside down: mirrored about the
    /// baseline.
    void setBackward(bool isBackward) { backward = isBackward; }
    bool isBackward() const { return backward; }
    void setUpsideDown(bool isUpsideDown) { upsideDown = isUpsideDown; }
    bool isUpsideDown() const { return upsideDown; }

    /// A null name clears it.
    void setFileName(const ACHAR* name);
    const ACHAR* fileName() const { return fontFile.c_str(); }
    void setBigFontFileName(const ACHAR* name);
    const ACHAR* bigFontFileName() const { return bigFontFile.c_str(); }
    void setStyleName(const ACHAR* name);
    const ACHAR* styleName() const { return style.c_str(); }

    /// Width (x) and height (y) of `string` by the metric above. length -1
    /// measures to the end of the string; a length that reaches past the
    /// string's end stops there. A null or empty string measures (0, 0). The
    /// draw is not needed.
    AcGePoint2d extents(const ACHAR* string, Adesk::Boolean penups, int length, Adesk::Boolean raw,
                        AcGiWorldDraw* context = nullptr) const;

private:
    double height = 1.0;
    double widthFactor = 1.0;
    double oblique = 0.0;
    bool backward = false;
    bool upsideDown = false;
    std::wstring fontFile;
    std::wstring bigFontFile;
    std::wstring style;
};

/// The characters a text shows: raw text as written, otherwise with each
/// control sequence above replaced by what it stands for ("%%c" by the
/// diameter sign) and "%%o" and "%%u" left out.
std::wstring shownCharacters(std::wstring_view text, bool raw);
