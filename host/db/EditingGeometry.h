// What the host's entities share when they are edited: index lists of grip
// and stretch points, how a transform carries a plane, the box and the
// object-coordinate angles of a circular arc, and arcs made from the
// geometry's arcs when a polyline explodes or an arc is reshaped.
#pragma once

#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcArray.h"
#include "host/rx/AcadErrorStatus.h"

#include <optional>

class AcDbArc;
class AcDbExtents;
class AcGeMatrix3d;

namespace db::editing {

/// What a grip move answers before it moves anything: eInvalidInput when an
/// index names none of the `count` grips, eOk for an empty list; nothing
/// when there are grips to move.
std::optional<Acad::ErrorStatus> answerBeforeMoving(const AcDbIntArray& indices, int count);

/// True when index `index` is in the list.
bool isSelected(const AcDbIntArray& indices, int index);

/// How a transform carries the plane of `normal`: the images of the plane's
/// object-coordinate X and Y axes and the new normal (their cross product,
/// made a unit vector, so a mirroring turns it round).
struct PlaneImage {
    AcGeVector3d xImage;
    AcGeVector3d yImage;
    AcGeVector3d normal;
    /// False when the transform flattens the plane onto a line or a point.
    bool keepsPlane = false;
    /// True when the axes stay perpendicular and of one length, so circles
    /// in the plane stay circles.
    bool keepsCircles = false;
    /// The length of the axis images: the plane's scale (when circles stay).
    double scale = 0.0;
};
PlaneImage planeImage(const AcGeMatrix3d& xform, const AcGeVector3d& normal);

/// A thickness along `normal` after the transform: its extrusion vector
/// carried over and measured along the new normal.
double transformedThickness(double thickness, const AcGeMatrix3d& xform, const AcGeVector3d& normal,
                            const AcGeVector3d& newNormal);

/// Adds the arc's end points and the points of its circle farthest out
/// along each axis that lie on the arc.
void addArcExtents(const AcGeCircArc3d& arc, AcDbExtents& extents);

/// The angle of `direction` about `normal`, measured from the X axis of the
/// normal's object coordinate system, in (-π, π]: how AcDbArc and AcDbText
/// keep their angles.
double ecsAngleOf(const AcGeVector3d& direction, const AcGeVector3d& normal);

/// A new arc entity along `arc`, outside any database; its angles in [0, 2π).
AcDbArc* newArc(const AcGeCircArc3d& arc);

/// The arc through three points, with the normal turned to the side of
/// `normalSide` (so an arc keeps its sense of turning about its normal); false
/// when the points span no circle.
bool arcThrough(const AcGePoint3d& start, const AcGePoint3d& middle, const AcGePoint3d& end,
                const AcGeVector3d& normalSide, AcGeCircArc3d* arc);

} // namespace db::editing
