// The arrow marker: its class, construction, edits and glyph.
#include "bar/markers/OmCbArrow.h"

#include "bar/markers/MarkerGlyph.h"
#include "core/AngleUtilities.h"
#include "core/ClassRegistration.h"
#include "core/SharedConstants.h"
#include "host/ge/AcGeMatrix3d.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace {

// The marker turns by kHalfTurn and wraps by kFullTurn14Places, as it has
// always written them: reversing twice comes back to the first angle within
// rounding, not exactly.

/// VIEWSIZE over this is the arrow's glyph size.
constexpr double kViewSizeParts = 35.0;

// Returns a copy, so the caller's pointer need not outlive the construction. The colour calls name
// the type because the literal 7 is an int and would clash with the Int16 pointer in deduction.
template <class T> T valueOr(const T* value, T fallback) {
    return value != nullptr ? *value : fallback;
}

} // namespace

OMRC_DEFINE_MEMBERS(OmCbArrow)
OMRC_DEFINE_REGISTRATION(OmCbArrow, L"AcDbEntity", 23, 0, 0, createObject, L"OMCBARROW",
                         L"OmCbArrow")

OmCbArrow::OmCbArrow(const AcGePoint3d& point, const AcGeVector3d& normal, const double* angle,
                     const Adesk::Int16* colorIndex, const Adesk::Int32* style)
    : point(point), secondPoint(point), normal(normal),
      arrowAngle(valueOr(angle, /*fallback=*/0.0)),
      colorIndex(valueOr<Adesk::Int16>(colorIndex, /*fallback=*/7)),
      style(valueOr(style, kStyleEndingAtPoint)) {}

OmCbArrow::OmCbArrow(const AcGePoint3d& point, const AcGePoint3d& secondPoint,
                     const AcGeVector3d& normal, const double* angle,
                     const Adesk::Int16* colorIndex, const Adesk::Int32* style)
    : point(point), secondPoint(secondPoint), normal(normal),
      colorIndex(valueOr<Adesk::Int16>(colorIndex, /*fallback=*/7)),
      style(valueOr(style, kStyleEndingAtPoint)) {
    // Set in the body because it depends on the final style: the member `style` is declared after
    // `arrowAngle` and so is initialised later. `this->` is needed since the plain name is the
    // pointer parameter.
    arrowAngle = this->style == kStyleToSecondPoint
                     ? angleInPlaneOf(normal, (secondPoint - point).normal())
                     : valueOr(angle, /*fallback=*/0.0);
}

OmCbArrow::OmCbArrow(const AcGePoint3d& point, const AcGeVector3d& normal,
                     const AcGeVector3d& direction, const Adesk::Int16* colorIndex,
                     const Adesk::Int32* style)
    : point(point), secondPoint(point), normal(normal),
      arrowAngle(angleInPlaneOf(normal, direction)),
      colorIndex(valueOr<Adesk::Int16>(colorIndex, /*fallback=*/7)),
      style(valueOr(style, kStyleEndingAtPoint)) {}

AcRxObject* OmCbArrow::createObject() {
    return new OmCbArrow();
}

void OmCbArrow::reverse() {
    assertWriteEnabled();
    // One subtraction is enough for an angle that starts below a full turn: 3π/2 grows to 5π/2 and
    // comes back as π/2.
    arrowAngle += kHalfTurn;
    if (arrowAngle >= kFullTurn14Places)
        arrowAngle -= kFullTurn14Places;
}

void OmCbArrow::setPoint(const AcGePoint3d& value) {
    assertWriteEnabled();
    point = value;
}

void OmCbArrow::setAngle(const double* angle) {
    // Write access is checked even when null leaves the angle as it was. A given value is stored
    // without wrapping.
    assertWriteEnabled();
    if (angle != nullptr)
        arrowAngle = *angle;
}

double OmCbArrow::angle() const {
    assertReadEnabled();
    return arrowAngle;
}

Adesk::Boolean OmCbArrow::subWorldDraw(AcGiWorldDraw*) {
    // Answering false makes the host call subViewportDraw for each viewport.
    return Adesk::kFalse;
}

void OmCbArrow::subViewportDraw(AcGiViewportDraw* viewportDraw) {
    // The size is the view's, not the drawing's: it changes without a write.
    if (const std::optional<double> size = viewSizeOver(kViewSizeParts))
        glyphSize = size;
    if (!glyphSize || viewportDraw == nullptr)
        return;

    // Laid out along X with the tip of the main head at the origin.
    double length = *glyphSize;
    double h = *glyphSize;
    // These styles span the two points, and the head shrinks to a third of a short span so that
    // two heads still leave room for the shaft. With a glyph size of 2, a distance of 3 gives h =
    // 1 and a distance of 30 gives h = 2.
    if (style == kStyleDouble || style == kStyleToSecondPoint) {
        length = point.distanceTo(secondPoint);
        h = std::min(length / 3.0, *glyphSize);
    }
    // With h = 2 and length 30, the double arrow's shaft stops at -28, the base of its second
    // head; style 3 runs to -30, and the fixed-size styles end at -4.
    const double shaftEnd = style == kStyleDouble          ? h - length
                            : style == kStyleToSecondPoint ? -length
                                                           : -2.0 * h;
    // Vertices 0 to 2 are the main head, 3 to 6 the shaft and 7 to 9 the second head. The order
    // matters, as the face list refers to them by index.
    std::array<AcGePoint3d, 10> vertices = {{
        {0, 0, 0},
        {-h, 0.6 * h, 0},
        {-h, -0.6 * h, 0},
        {-h, -0.1 * h, 0},
        {-h, 0.1 * h, 0},
        {shaftEnd, 0.1 * h, 0},
        {shaftEnd, -0.1 * h, 0},
        {h - length, -0.6 * h, 0},
        {h - length, 0.6 * h, 0},
        {-length, 0, 0},
    }};
    // From here on `length` serves only as the shift below, so the fixed-size styles need their
    // full extent of head plus shaft.
    if (style != kStyleDouble && style != kStyleToSecondPoint)
        length = 2.0 * h;

    // The rightmost matrix acts first: the glyph goes into the normal's plane, turns about the
    // normal, then moves to the point.
    AcGeMatrix3d place = AcGeMatrix3d::translation(point.asVector()) *
                         AcGeMatrix3d::rotation(arrowAngle, normal) *
                         AcGeMatrix3d::planeToWorld(normal);
    // Multiplied on the right, this shift runs along the arrow's own axis before the turn. It puts
    // the far end at the point and the tip `length` ahead; style 0 skips it and keeps its tip
    // there.
    if (style > kStyleEndingAtPoint)
        place = place * AcGeMatrix3d::translation(AcGeVector3d(length, 0, 0));
    for (AcGePoint3d& vertex : vertices)
        vertex = place * vertex;

    // Each face is a vertex count followed by that many indices. The first 9 numbers are the head
    // and shaft, using 7 vertices; all 13 add the second head.
    static constexpr Adesk::Int32 kFaces[] = {3, 0, 1, 2, 4, 3, 4, 5, 6, 3, 7, 8, 9};
    const bool twoHeads = style == kStyleDouble;
    const std::span<const AcGePoint3d> used(vertices.data(), twoHeads ? 10 : 7);
    const std::span<const Adesk::Int32> faces(kFaces, twoHeads ? 13 : 9);
    drawGlyphShell(viewportDraw, used, faces, twoHeads ? 3 : 2, colorIndex);
}

double angleInPlaneOf(const AcGeVector3d& normal, const AcGeVector3d& direction) {
    // Only the ratio of the two plane coordinates matters, so `direction` need not be a unit
    // vector. atan2 answers negative angles below the first axis, and these gain a full turn: -π/2
    // becomes 3π/2.
    const AcGeVector3d inPlane = AcGeMatrix3d::worldToPlane(normal) * direction;
    const double angle = std::atan2(inPlane.y, inPlane.x);
    return angle < 0.0 ? angle + kTwoPi : angle;
}
