// The text's values and its drawing.
#include "host/db/AcDbText.h"

#include "host/db/AcDbTextStyleConversion.h"
#include "host/db/HostFiling.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/GeMath.h"
#include "host/gi/AcGiTextStyle.h"
#include "host/gi/AcGiWorldDraw.h"
#include "host/gi/AcGiWorldGeometry.h"
#include "host/rx/AcRxClass.h"

#include <cmath>

namespace {

// Holds the values of a single-line text, gives checked access to them and draws the text. The
// setters test their argument before the write check and store it, leaving the other values alone;
// hasValidValues applies nearly the same limits to the whole object. Drawing combines the text
// style with the text's own values, which win over the style's, and uses the position but not the
// alignment point or modes. Changing an alignment therefore does not move the drawn text until the
// position is set to match, which is what adjustAlignment is for.
AcRxObject* makeText() {
    return new AcDbText();
}

} // namespace

ACRX_DEFINE_HOST_MEMBERS(AcDbText, AcDbEntity, L"TEXT", &makeText);

// The alignment point starts at the position, so the two agree until one of them is set. A null
// text becomes empty because a std::wstring cannot be built from a null pointer.
AcDbText::AcDbText(const AcGePoint3d& position, const ACHAR* text, AcDbObjectId style,
                   double height, double rotation)
    : text(text != nullptr ? text : L""), textPosition(position), alignment(position), style(style),
      textHeight(height), textRotation(rotation) {}

bool AcDbText::hasValidValues() const {
    // Height 0 is allowed here, though setHeight refuses it, because a new text has that height
    // until it is given one. The flags may be 0, 2, 4 or 6; any other bit, such as 1 or 8, fails
    // the last test.
    return textHeight >= 0.0 && std::isfinite(textHeight) && textWidthFactor > 0.0 &&
           std::isfinite(textWidthFactor) && std::isfinite(textRotation) &&
           std::isfinite(textOblique) && ge::isFinite(textPosition) && ge::isFinite(alignment) &&
           horizontal >= AcDb::kTextLeft && horizontal <= AcDb::kTextFit &&
           vertical >= AcDb::kTextBase && vertical <= AcDb::kTextTop &&
           (generationFlags & ~kMirrorFlags) == 0;
}

ACHAR* AcDbText::textString() const {
    assertReadEnabled();
    return db::copyText(text);
}

const ACHAR* AcDbText::textStringConst() const {
    assertReadEnabled();
    return text.c_str();
}

Acad::ErrorStatus AcDbText::setTextString(const ACHAR* newText) {
    assertWriteEnabled();
    text = newText != nullptr ? newText : L"";
    return Acad::eOk;
}

AcGePoint3d AcDbText::position() const {
    assertReadEnabled();
    return textPosition;
}

Acad::ErrorStatus AcDbText::setPosition(const AcGePoint3d& point) {
    assertWriteEnabled();
    textPosition = point;
    return Acad::eOk;
}

AcGePoint3d AcDbText::alignmentPoint() const {
    assertReadEnabled();
    return alignment;
}

Acad::ErrorStatus AcDbText::setAlignmentPoint(const AcGePoint3d& point) {
    assertWriteEnabled();
    alignment = point;
    return Acad::eOk;
}

AcDb::TextHorzMode AcDbText::horizontalMode() const {
    assertReadEnabled();
    return horizontal;
}

Acad::ErrorStatus AcDbText::setHorizontalMode(AcDb::TextHorzMode mode) {
    // The argument is an enum, but a caller can cast any integer to it, so the range is tested.
    if (mode < AcDb::kTextLeft || mode > AcDb::kTextFit)
        return Acad::eInvalidInput;
    assertWriteEnabled();
    horizontal = mode;
    return Acad::eOk;
}

AcDb::TextVertMode AcDbText::verticalMode() const {
    assertReadEnabled();
    return vertical;
}

Acad::ErrorStatus AcDbText::setVerticalMode(AcDb::TextVertMode mode) {
    if (mode < AcDb::kTextBase || mode > AcDb::kTextTop)
        return Acad::eInvalidInput;
    assertWriteEnabled();
    vertical = mode;
    return Acad::eOk;
}

double AcDbText::height() const {
    assertReadEnabled();
    return textHeight;
}

Acad::ErrorStatus AcDbText::setHeight(double value) {
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused along with zero and negative values. Infinity passes that test and needs the second
    // one.
    if (!(value > 0.0) || !std::isfinite(value))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    textHeight = value;
    return Acad::eOk;
}

double AcDbText::rotation() const {
    assertReadEnabled();
    return textRotation;
}

Acad::ErrorStatus AcDbText::setRotation(double angle) {
    // Any finite angle is kept as given, without reduction to one turn: 7.0 radians stays 7.0.
    if (!std::isfinite(angle))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    textRotation = angle;
    return Acad::eOk;
}

double AcDbText::widthFactor() const {
    assertReadEnabled();
    return textWidthFactor;
}

Acad::ErrorStatus AcDbText::setWidthFactor(double factor) {
    if (!(factor > 0.0) || !std::isfinite(factor))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    textWidthFactor = factor;
    return Acad::eOk;
}

double AcDbText::oblique() const {
    assertReadEnabled();
    return textOblique;
}

Acad::ErrorStatus AcDbText::setOblique(double angle) {
    if (!std::isfinite(angle))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    textOblique = angle;
    return Acad::eOk;
}

AcGeVector3d AcDbText::normal() const {
    assertReadEnabled();
    return textNormal;
}

Acad::ErrorStatus AcDbText::setNormal(const AcGeVector3d& value) {
    if (value.isZeroLength())
        return Acad::eInvalidInput;
    assertWriteEnabled();
    // Scaled to unit length, so (0, 0, 5) is kept as (0, 0, 1).
    textNormal = value.normal();
    return Acad::eOk;
}

AcDbObjectId AcDbText::textStyle() const {
    assertReadEnabled();
    return style;
}

Acad::ErrorStatus AcDbText::setTextStyle(AcDbObjectId styleId) {
    assertWriteEnabled();
    // The id is stored without a look at what it refers to; drawing resolves it later.
    style = styleId;
    return Acad::eOk;
}

Adesk::Boolean AcDbText::subWorldDraw(AcGiWorldDraw* worldDraw) {
    assertReadEnabled();
    AcGiTextStyle drawStyle;
    if (!style.isNull())
        fromAcDbTextStyle(drawStyle, style); // without its record the text keeps the default fonts
    // These calls must follow the loading of the style, or the style's own size, width and slant
    // would replace the text's.
    drawStyle.setTextSize(textHeight);
    drawStyle.setXScale(textWidthFactor);
    drawStyle.setObliquingAngle(textOblique);
    drawStyle.setBackward((generationFlags & kMirroredInX) != 0);
    drawStyle.setUpsideDown((generationFlags & kMirroredInY) != 0);
    // The rotation is an angle in the text's plane, so its direction is built there and then
    // turned into world coordinates. With the Z axis as normal, a rotation of pi/2 gives (0, 1,
    // 0), a text running up the Y axis.
    const AcGeVector3d direction =
        AcGeMatrix3d::planeToWorld(textNormal) *
        AcGeVector3d(std::cos(textRotation), std::sin(textRotation), 0.0);
    // The length -1 means that the string runs to its terminating null.
    worldDraw->geometry().text(textPosition, textNormal, direction, text.c_str(), -1, Adesk::kFalse,
                               drawStyle);
    // kTrue says that the drawing is complete and needs no separate pass for each viewport.
    return Adesk::kTrue;
}
