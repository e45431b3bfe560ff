// The cross marker: its class, construction, glyph and object snap.
#include "bar/markers/OmCbCross.h"

#include "bar/markers/MarkerGlyph.h"
#include "core/ClassRegistration.h"
#include "core/SharedConstants.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/gi/AcGiSubEntityTraits.h"
#include "host/gi/AcGiViewportDraw.h"
#include "host/gi/AcGiViewportGeometry.h"

#include <array>

namespace {

/// VIEWSIZE over this is the cross's glyph size.
constexpr double kViewSizeParts = 70.0;

/// The snaps the cross offers its point for.
bool snapsToPoint(AcDb::OsnapMode mode) {
    switch (mode) {
    case AcDb::kOsModeEnd:
    case AcDb::kOsModeMid:
    case AcDb::kOsModeCen:
    case AcDb::kOsModeNode:
    case AcDb::kOsModeQuad:
    case AcDb::kOsModeIns:
    case AcDb::kOsModeNear:
        return true;
    case AcDb::kOsModeIntersec:
    case AcDb::kOsModePerp:
    case AcDb::kOsModeTan:
        return false;
    }
    return false;
}

} // namespace

OMRC_DEFINE_MEMBERS(OmCbCross)
OMRC_DEFINE_REGISTRATION(OmCbCross, L"AcDbEntity", 23, 0, 0, createObject, L"OMCBCROSS",
                         L"OmCbCross")

OmCbCross::OmCbCross(const AcGePoint3d& point, const AcGeVector3d& normal, Adesk::Int16 colorIndex,
                     bool diagonal)
    : center(point), normal(normal), colorIndex(colorIndex), diagonal(diagonal) {}

AcRxObject* OmCbCross::createObject() {
    return new OmCbCross();
}

void OmCbCross::setPoint(const AcGePoint3d& point) {
    assertWriteEnabled();
    center = point;
}

AcGePoint3d OmCbCross::point() const {
    assertReadEnabled();
    return center;
}

void OmCbCross::updateGlyphSize() {
    // The size is the view's, not the drawing's: it changes without a write.
    if (const std::optional<double> size = viewSizeOver(kViewSizeParts))
        glyphSize = size;
}

Adesk::Boolean OmCbCross::subWorldDraw(AcGiWorldDraw*) {
    return Adesk::kFalse;
}

void OmCbCross::subViewportDraw(AcGiViewportDraw* viewportDraw) {
    updateGlyphSize();
    if (!glyphSize || viewportDraw == nullptr)
        return;

    const double s = *glyphSize;
    const double w = 0.1 * s;
    const double cap = 1.05 * s;
    std::array<AcGePoint3d, 16> vertices = {{
        {-s, w, 0},
        {-s, -w, 0},
        {-w, w, 0},
        {-w, -w, 0},
        {-w, s, 0},
        {-w, -s, 0},
        {w, -s, 0},
        {w, s, 0},
        {w, w, 0},
        {w, -w, 0},
        {s, w, 0},
        {s, -w, 0},
        {-cap, 0, 0},
        {0, cap, 0},
        {0, -cap, 0},
        {cap, 0, 0},
    }};
    AcGeMatrix3d place =
        AcGeMatrix3d::translation(center.asVector()) * AcGeMatrix3d::planeToWorld(normal);
    if (diagonal)
        place = place * AcGeMatrix3d::rotation(kPi / 4.0, AcGeVector3d::kZAxis);
    for (AcGePoint3d& vertex : vertices)
        vertex = place * vertex;

    // The left arm, the upright bar across the centre, the right arm.
    static constexpr Adesk::Int32 kFaces[] = {4, 0, 1, 3, 2, 4, 4, 5, 6, 7, 4, 8, 9, 11, 10};
    drawGlyphShell(viewportDraw, vertices, kFaces, /*faceCount=*/3, colorIndex);

    // The rounded ends: left, top, bottom, right.
    static constexpr int kEnds[4][3] = {{0, 12, 1}, {4, 13, 7}, {5, 14, 6}, {10, 15, 11}};
    for (const auto& end : kEnds)
        viewportDraw->geometry().circularArc(vertices[end[0]], vertices[end[1]], vertices[end[2]],
                                             kAcGiArcChord);
}

Acad::ErrorStatus OmCbCross::subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr,
                                               const AcGePoint3d&, const AcGePoint3d&,
                                               const AcGeMatrix3d&, AcGePoint3dArray& snapPoints,
                                               AcDbIntArray&) const {
    if (snapsToPoint(osnapMode))
        snapPoints.append(center);
    // The marker has always answered so, also with its point given.
    return Acad::eInvalidInput;
}
