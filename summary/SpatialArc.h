// A circular bend of a spatial bar projected into the plane of its figure:
// an elliptical arc, with its drawing, sampling, text place and its making
// from a 3D arc.
#pragma once

#include "core/AngleUtilities.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/Adesk.h"

#include <cstddef>
#include <memory>
#include <type_traits>

class AcDbPolyline;
class AcGeCircArc3d;
class AcGiWorldDraw;
class HeldValues;

/// Its nine doubles in field order are also its saved form: the spatial
/// summary files each arc as one 72-byte block of little-endian doubles.
/// Angles are polar angles from the major axis, counter-clockwise about Z;
/// a full turn is kFullTurn here, the product's 2π to eleven decimals.
struct SpatialArc {
    /// States for its owner's heldValueFault what the arc can hold: a
    /// centre, major axis and angles within the drawing's reach and a ratio
    /// from 0 to 1, as an ellipse's minor axis is no longer than its major
    /// one.
    void stateHeldValues(HeldValues& held) const;
    /// Transforms centre and major axis; a mirroring matrix (negative
    /// determinant) also mirrors the angle range. The ratio stays.
    void transformBy(const AcGeMatrix3d& matrix);
    /// Draws the arc as one polyline of constant `width`, with as many
    /// segments as the draw's curve deviation asks for (2 to 512).
    void draw(AcGiWorldDraw* worldDraw, double width) const;
    /// Appends `segments` + 1 points of the arc to `polyline` (nothing for
    /// fewer than 2 segments), in reverse when that continues the polyline
    /// from its nearer end.
    void appendPoints(AcDbPolyline* polyline, Adesk::Int32 segments) const;
    /// The start point and direction of a text of size (width, height)
    /// centred on the arc's middle, outside the arc and `gap` clear of it,
    /// reading upright against `reference`.
    void placeText(const AcGeVector3d& reference, double width, double height, double gap,
                   AcGePoint3d* position, AcGeVector3d* direction) const;

    AcGePoint3d centre;
    /// The major semi-axis; its length is the major radius.
    AcGeVector3d majorAxis = AcGeVector3d::kXAxis;
    double ratio = 1.0;
    double startAngle = 0.0;
    double endAngle = kFullTurn;
};
static_assert(std::is_standard_layout_v<SpatialArc>);
static_assert(sizeof(SpatialArc) == 72);
static_assert(offsetof(SpatialArc, majorAxis) == 24);
static_assert(offsetof(SpatialArc, ratio) == 48);
static_assert(offsetof(SpatialArc, endAngle) == 64);

/// The projection into the XY plane of a circular arc: centre flattened, the
/// major axis along the line where the arc's plane meets XY (the X axis for
/// an arc in that plane), the ratio |cos| of the plane's tilt. An arc seen
/// from below (normal with negative Z) gets its start and end swapped, so the
/// range still runs counter-clockwise.
std::unique_ptr<SpatialArc> spatialArcFromCircArc(const AcGeCircArc3d& arc);
