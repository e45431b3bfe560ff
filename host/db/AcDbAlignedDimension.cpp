// The aligned dimension's layout, explode and drawing.
#include "host/db/AcDbAlignedDimension.h"

#include "host/db/AcDbLine.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcDbText.h"
#include "host/gi/AcGiTextStyle.h"
#include "host/gi/AcGiWorldDraw.h"
#include "host/gi/AcGiWorldGeometry.h"
#include "host/rx/AcRxClass.h"

#include <cmath>
#include <cwchar>
#include <memory>

namespace {

// Derives a complete dimension from three points and a set of variables each time it is asked for,
// so the setters only store values. offsetDirection finds the way from the measured points to the
// dimension line, dimensionLineEnds moves both points along it, and subExplode builds the lines,
// arrowheads and text on the result. Drawing explodes the dimension into temporary parts, so the
// picture and the exploded entities come from the same code.
AcRxObject* makeAlignedDimension() {
    return new AcDbAlignedDimension();
}

/// Half the opening of the open arrowhead, 15 degrees.
constexpr double kArrowHalfOpening = 0.2617993877991492;

/// The colour a part takes: the dimension variable's, unless that is by block.
void applyColor(AcDbEntity* part, const AcCmColor& color) {
    // Index 0, by block, leaves the part with the colour setPropertiesFrom gave it, so this has to
    // run after that call.
    if (color.isByACI() && !color.isByBlock())
        part->setColorIndex(color.colorIndex());
}

/// An open arrowhead with its tip at `tip`, pointing along `direction`.
AcDbPolyline* openArrowhead(const AcGePoint3d& tip, const AcGeVector3d& direction, double size) {
    // Runs from the tip against the pointing direction. For direction +X and size 2 it is (-2, 0),
    // and the two ends lie at about (-1.93, -0.52) and (-1.93, 0.52) from the tip. Each end turns
    // its own copy, because rotateBy changes the vector it is called on.
    const AcGeVector3d back = -direction.normal() * size;
    auto* arrow = new AcDbPolyline();
    const AcGePoint3d points[3] = {
        tip + AcGeVector3d(back).rotateBy(kArrowHalfOpening, AcGeVector3d::kZAxis), tip,
        tip + AcGeVector3d(back).rotateBy(-kArrowHalfOpening, AcGeVector3d::kZAxis)};
    for (const AcGePoint3d& point : points)
        arrow->addVertexAt(arrow->numVerts(), AcGePoint2d(point.x, point.y));
    // The 2D vertices drop z, so the elevation has to carry the tip's height.
    arrow->setElevation(tip.z);
    return arrow;
}

} // namespace

ACRX_DEFINE_HOST_MEMBERS(AcDbAlignedDimension, AcDbEntity, L"DIMENSION", &makeAlignedDimension);

AcDbAlignedDimension::AcDbAlignedDimension() {
    // Index 0 is by block, which applyColor treats as no colour of its own; until a setter changes
    // it, a part keeps the dimension's colour.
    textColor.setColorIndex(0);
    lineColor.setColorIndex(0);
    extensionColor.setColorIndex(0);
}

AcDbAlignedDimension::AcDbAlignedDimension(const AcGePoint3d& xLine1Point,
                                           const AcGePoint3d& xLine2Point,
                                           const AcGePoint3d& dimLinePoint)
    : AcDbAlignedDimension() {
    firstPoint = xLine1Point;
    secondPoint = xLine2Point;
    linePoint = dimLinePoint;
}

Acad::ErrorStatus AcDbAlignedDimension::setXLine1Point(const AcGePoint3d& point) {
    firstPoint = point;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbAlignedDimension::setXLine2Point(const AcGePoint3d& point) {
    secondPoint = point;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbAlignedDimension::setDimLinePoint(const AcGePoint3d& point) {
    linePoint = point;
    return Acad::eOk;
}

AcGePoint3d AcDbAlignedDimension::textPosition() const {
    return textAtSetPosition ? setPosition : defaultTextPosition();
}

Acad::ErrorStatus AcDbAlignedDimension::setTextPosition(const AcGePoint3d& point) {
    // Only stores the point; textPosition returns it while textAtSetPosition is on and the
    // computed default otherwise.
    setPosition = point;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbAlignedDimension::setDimensionText(const ACHAR* value) {
    // Null counts as empty, and an empty text makes subExplode show the measurement.
    text = value != nullptr ? value : L"";
    return Acad::eOk;
}

double AcDbAlignedDimension::measurement() const {
    // Depends on the two measured points alone; moving the dimension line does not change it.
    return firstPoint.distanceTo(secondPoint);
}

std::wstring AcDbAlignedDimension::formattedMeasurement() const {
    wchar_t buffer[64];
    std::swprintf(buffer, std::size(buffer), L"%.4f", measurement());
    std::wstring result = buffer;
    // Strips trailing zeros, then a bare point: 12.5000 becomes 12.5, and 100.0000 becomes 100.
    // and then 100. The decimal point stops the erasing, so zeros of the whole part survive.
    result.erase(result.find_last_not_of(L'0') + 1);
    if (!result.empty() && result.back() == L'.')
        result.pop_back();
    return result;
}

Acad::ErrorStatus AcDbAlignedDimension::generateLayout() {
    // The layout is computed from the points and variables whenever it is
    // needed; nothing is cached that could go stale.
    return Acad::eOk;
}

void AcDbAlignedDimension::recomputeDimBlock(bool /*forceUpdate*/) {
    generateLayout();
}

AcGeVector3d AcDbAlignedDimension::offsetDirection() const {
    const AcGeVector3d along = secondPoint - firstPoint;
    // Taking away the part along the measured line leaves the perpendicular part. For (0,0),
    // (10,0) and a line point (4,3), the offset (4,3) loses (4,0) and the result is +Y.
    AcGeVector3d offset = linePoint - firstPoint;
    // Coincident measured points have no direction to normalise, so the offset is then used whole.
    if (!along.isZeroLength())
        offset -= along.normal() * offset.dotProduct(along.normal());
    if (!offset.isZeroLength())
        return offset.normal();
    // The line through the measured points: the text goes to the left.
    return along.isZeroLength() ? AcGeVector3d::kYAxis
                                : AcGeVector3d::kZAxis.crossProduct(along).normal();
}

void AcDbAlignedDimension::dimensionLineEnds(AcGePoint3d* first, AcGePoint3d* second) const {
    const AcGeVector3d direction = offsetDirection();
    // The projection gives the distance to the dimension line. In the same example it is 3, so the
    // ends are (0,3) and (10,3), wherever along the line the third point was picked.
    const AcGeVector3d shift = direction * (linePoint - firstPoint).dotProduct(direction);
    *first = firstPoint + shift;
    *second = secondPoint + shift;
}

AcGePoint3d AcDbAlignedDimension::defaultTextPosition() const {
    AcGePoint3d first, second;
    dimensionLineEnds(&first, &second);
    // The midpoint of the dimension line, moved outward by the scaled gap.
    return first + (second - first) / 2.0 + offsetDirection() * (textGap * overallScale);
}

// Each use defines a setter that stores the raw value. Lengths are multiplied by overallScale only
// where they are used, so the setters can be called in any order.
#define DIMENSION_VARIABLE(SETTER, FIELD, TYPE)                                                    \
    Acad::ErrorStatus AcDbAlignedDimension::SETTER(TYPE value) {                                   \
        FIELD = value;                                                                             \
        return Acad::eOk;                                                                          \
    }
DIMENSION_VARIABLE(setDimasz, arrowSize, double)
DIMENSION_VARIABLE(setDimtxt, textHeight, double)
DIMENSION_VARIABLE(setDimgap, textGap, double)
DIMENSION_VARIABLE(setDimexo, extensionOffset, double)
DIMENSION_VARIABLE(setDimexe, extensionBeyond, double)
DIMENSION_VARIABLE(setDimscale, overallScale, double)
DIMENSION_VARIABLE(setDimtad, textAbove, int)
DIMENSION_VARIABLE(setDimtmove, textMove, int)
DIMENSION_VARIABLE(setDimtih, textInsideHorizontal, bool)
DIMENSION_VARIABLE(setDimalt, alternateUnits, bool)
DIMENSION_VARIABLE(setDimsah, separateArrowBlocks, bool)
DIMENSION_VARIABLE(setDimclrt, textColor, const AcCmColor&)
DIMENSION_VARIABLE(setDimclrd, lineColor, const AcCmColor&)
DIMENSION_VARIABLE(setDimclre, extensionColor, const AcCmColor&)
#undef DIMENSION_VARIABLE

Acad::ErrorStatus AcDbAlignedDimension::setDimblk(const ACHAR* value) {
    arrowBlock = value != nullptr ? value : L"";
    return Acad::eOk;
}

Acad::ErrorStatus AcDbAlignedDimension::subExplode(AcDbVoidPtrArray& entitySet) const {
    const double scale = overallScale;
    const AcGeVector3d out = offsetDirection();
    AcGePoint3d lineStart, lineEnd;
    dimensionLineEnds(&lineStart, &lineEnd);
    // When the measured points coincide the line has no direction, so one perpendicular to the
    // offset is taken: for +Y it is +X. The arrowheads and the text angle need a usable direction.
    const AcGeVector3d along = (lineEnd - lineStart).isZeroLength()
                                   ? out.crossProduct(AcGeVector3d::kZAxis)
                                   : (lineEnd - lineStart).normal();
    // Extension lines run outward from the measured points; toward them
    // when the dimension line lies on their other side.
    const double side = (lineStart - firstPoint).dotProduct(out) < 0.0 ? -1.0 : 1.0;
    const AcGeVector3d outward = out * side;

    // The order matters: setPropertiesFrom copies the dimension's properties, and applyColor then
    // overrides the colour. The set receives raw pointers, which the caller has to delete or hand
    // on.
    const auto add = [&](AcDbEntity* part, const AcCmColor& color) {
        part->setPropertiesFrom(this);
        applyColor(part, color);
        entitySet.append(part);
    };
    add(new AcDbLine(firstPoint + outward * (extensionOffset * scale),
                     lineStart + outward * (extensionBeyond * scale)),
        extensionColor);
    add(new AcDbLine(secondPoint + outward * (extensionOffset * scale),
                     lineEnd + outward * (extensionBeyond * scale)),
        extensionColor);
    add(new AcDbLine(lineStart, lineEnd), lineColor);
    // Both tips sit on the ends of the dimension line and point away from each other.
    add(openArrowhead(lineStart, -along, arrowSize * scale), lineColor);
    add(openArrowhead(lineEnd, along, arrowSize * scale), lineColor);

    const std::wstring shown = text.empty() ? formattedMeasurement() : text;
    const double height = textHeight * scale;
    AcGiTextStyle style;
    style.setTextSize(height);
    // The text is placed by its start, so its width is measured first and half of it is taken back
    // along the line to centre it on textPosition.
    const double width = style.extents(shown.c_str(), Adesk::kTrue, -1, Adesk::kTrue).x;
    const AcGePoint3d centre = textPosition();
    // The angle follows the line from the first point to the second: a line along +Y gives a
    // quarter turn. Swapping the measured points turns the text by half a turn.
    auto* label = new AcDbText(centre - along * (width / 2.0), shown.c_str(), AcDbObjectId(),
                               height, std::atan2(along.y, along.x));
    add(label, textColor);
    return Acad::eOk;
}

Adesk::Boolean AcDbAlignedDimension::subWorldDraw(AcGiWorldDraw* worldDraw) {
    AcDbVoidPtrArray parts;
    // The status is not read because subExplode has no failing path.
    subExplode(parts);
    for (void* pointer : parts) {
        // The array does not own its parts; the unique_ptr deletes each one at the end of its
        // pass, after it is drawn.
        std::unique_ptr<AcDbEntity> part(static_cast<AcDbEntity*>(pointer));
        worldDraw->geometry().draw(part.get());
    }
    return Adesk::kTrue;
}
