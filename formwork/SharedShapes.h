// The geometry of the shared circle and ellipse: the circle's plane matrix,
// quadrant points and grip edits; the ellipse's points, tessellation and
// grip edits. The entity classes keep the data and call these.
#pragma once

#include "formwork/OmShFamily.h"

#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcArray.h"

#include <vector>

namespace shape {

/// The most segments an ellipse is drawn with, and while dragging.
inline constexpr int kMostSegments = 10000;
inline constexpr int kMostDraggedSegments = 500;

// The circle: a centre, a unit normal and a radius vector R whose length is
// the radius.

/// Two rotations about the centre, about world X and then about world Y,
/// that turn the normal onto world Z (a normal along X turns a half turn
/// about X first); the inverse carries the world X axis into the circle's
/// plane.
AcGeMatrix3d circlePlaneMatrix(const AcGePoint3d& centre, const AcGeVector3d& normal);
/// With w = normal × R: centre + w, centre − w, centre − R, centre + R and
/// the centre, appended.
void appendQuadrantPoints(const AcGePoint3d& centre, const AcGeVector3d& normal,
                          const AcGeVector3d& radiusVector, AcGePoint3dArray& points);
/// Of the first four points (quadrant or axis points), the one nearest to
/// `pick`; the first of equally near ones.
AcGePoint3d nearestOfFirstFour(const AcGePoint3dArray& points, const AcGePoint3d& pick);
/// A unit vector at right angles to a non-zero normal.
AcGeVector3d unitPerpendicular(const AcGeVector3d& normal);
/// Moves the circle's grip `index` (quadrant point order) by `offset`: the
/// first two change the radius along w, the next two along R, the last
/// moves the centre; another index moves nothing.
void moveCircleGrip(int index, const AcGeVector3d& offset, const AcGeVector3d& normal,
                    AcGePoint3d& centre, AcGeVector3d& radiusVector);

// The ellipse: the point at angle t is centre + cos t A + sin t B.

struct EllipseShape {
    AcGePoint3d centre;
    AcGeVector3d normal = AcGeVector3d::kZAxis;
    AcGeVector3d firstAxis = AcGeVector3d::kXAxis;  // A
    AcGeVector3d secondAxis = AcGeVector3d::kYAxis; // B
    double startAngle = 0.0;
    double endAngle = 0.0;

    AcGePoint3d pointAtAngle(double t) const;
    /// The angle of the point's direction from A about the normal, in
    /// [0, 2π): not the parameter t.
    double angleAtPoint(const AcGePoint3d& point) const;
    /// Start and end angle within 1e-8 of each other.
    bool isFull() const;
    /// The longer of A and B (A when they are equal), and the other.
    AcGeVector3d majorAxis() const;
    AcGeVector3d minorAxis() const;
};

/// The segments of an ellipse whose longer semi-axis spans
/// `pixelsTimesRadius` pixels: 4 max(pR, 6)^0.6, or 6 max(pR / 4, 6)^0.3
/// while dragging, at most kMostSegments (kMostDraggedSegments while
/// dragging). 0, so nothing is drawn, when pR is not a finite number.
int ellipseSegments(double pixelsTimesRadius, bool dragging);

/// The points of `n` steps from the start angle to the end angle, the end
/// point last. Start and end above a full turn are reduced by it in the
/// shape; `step` takes the angle step. An ellipse whose angles meet is
/// drawn whole.
std::vector<AcGePoint3d> tessellate(EllipseShape& ellipse, int n, double* step);
/// The points of the save-as graphics: 20 steps of a twentieth turn from the
/// start angle, those within the angles kept, the end point last.
std::vector<AcGePoint3d> saveAsPoints(const EllipseShape& ellipse, double* step);

/// Moves the grip `index` of a full ellipse (0 centre + B, 1 centre − B,
/// 2 centre − A, 3 centre + A, 4 the centre) by `offset`; A keeps a y
/// component of at least 0.
void moveFullEllipseGrip(int index, const AcGeVector3d& offset, EllipseShape& ellipse);
/// Moves the grips of a partial ellipse (0 start, 1 end, 2 the centre), all
/// indices in order; nothing for an offset of 1e-8 or less.
void movePartialEllipseGrips(const AcDbIntArray& indices, const AcGeVector3d& offset,
                             EllipseShape& ellipse);

} // namespace shape
