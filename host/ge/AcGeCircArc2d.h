// A circular arc or full circle in the plane.
#pragma once

#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeCurve2d.h"
#include "host/ge/AcGeExtents2d.h"
#include "host/ge/AcGeVector2d.h"
#include "host/rx/AcArray.h"

class AcGeLine2d;
class AcGeLinearEnt2d;

/// A circular arc in the plane: centre, radius, start and end angles measured
/// from the reference vector, counter-clockwise, or clockwise for a
/// clockwise arc. The parameter is that angle, running over [startAng,
/// endAng]. The arc is the space arc (AcGeCircArc3d) in the XY plane with
/// normal +Z, or −Z when clockwise, and shares its rules: the degenerate
/// arc of three points that span no circle, sample points, and
/// intersections in ascending parameter along this arc.
///
/// Arcs from three points or from a bulge take the X axis as reference
/// vector, so their angles are angles from the X axis (measured clockwise
/// for a clockwise arc).
class AcGeCircArc2d : public AcGeCurve2d {
public:
    /// The unit circle about the origin.
    AcGeCircArc2d();
    AcGeCircArc2d(const AcGePoint2d& center, double radius);
    AcGeCircArc2d(const AcGePoint2d& center, double radius, double startAngle, double endAngle,
                  const AcGeVector2d& refVec = AcGeVector2d::kXAxis, bool isClockWise = false);
    AcGeCircArc2d(const AcGePoint2d& startPoint, const AcGePoint2d& point,
                  const AcGePoint2d& endPoint);
    /// The arc from `startPoint` to `endPoint` with the bulge `value`: the
    /// tangent of a quarter of the sweep, positive for a counter-clockwise
    /// arc. A bulge of 0 gives the degenerate arc. With `isBulge` false,
    /// `value` is a radius instead: the shorter arc of that radius,
    /// counter-clockwise for a positive radius; degenerate when the radius is
    /// shorter than half the chord.
    AcGeCircArc2d(const AcGePoint2d& startPoint, const AcGePoint2d& endPoint, double value,
                  bool isBulge = true);

    AcGeCircArc2d& set(const AcGePoint2d& center, double radius);
    AcGeCircArc2d& set(const AcGePoint2d& center, double radius, double startAngle, double endAngle,
                       const AcGeVector2d& refVec = AcGeVector2d::kXAxis, bool isClockWise = false);
    AcGeCircArc2d& set(const AcGePoint2d& startPoint, const AcGePoint2d& point,
                       const AcGePoint2d& endPoint);
    AcGeCircArc2d& set(const AcGePoint2d& startPoint, const AcGePoint2d& endPoint, double value,
                       bool isBulge = true);

    AcGePoint2d center() const;
    double radius() const { return mArc.radius(); }
    double startAng() const { return mArc.startAng(); }
    double endAng() const { return mArc.endAng(); }
    AcGeVector2d refVec() const;
    bool isClockWise() const { return mArc.normal().z < 0.0; }
    AcGePoint2d startPoint() const { return evalPoint(startAng()); }
    AcGePoint2d endPoint() const { return evalPoint(endAng()); }

    bool isDegenerate(const AcGeTol& tol = AcGeContext::gTol) const;

    void getInterval(AcGeInterval& interval) const override;
    AcGePoint2d evalPoint(double param) const override;
    /// The parameter of the arc point nearest to `point`.
    double paramOf(const AcGePoint2d& point, const AcGeTol& tol = AcGeContext::gTol) const override;
    AcGePoint2d closestPointTo(const AcGePoint2d& point,
                               const AcGeTol& tol = AcGeContext::gTol) const override;
    double length(double fromParam, double toParam,
                  double tol = AcGeContext::gTol.equalPoint()) const;
    /// `count` points evenly spaced from start to end, both included,
    /// replacing the array's contents.
    void getSamplePoints(int count, AcGePoint2dArray& points) const;
    /// The tangent line at a point of the arc, along the direction of travel;
    /// false when the point is not on the arc.
    bool tangent(const AcGePoint2d& point, AcGeLine2d& line,
                 const AcGeTol& tol = AcGeContext::gTol) const;
    bool intersectWith(const AcGeLinearEnt2d& line, int& count, AcGePoint2d& point1,
                       AcGePoint2d& point2, const AcGeTol& tol = AcGeContext::gTol) const;
    /// The smallest axis-aligned box around the arc.
    AcGeExtents2d orthoBoundBlock() const;

private:
    // Moves the reference vector to the X axis, keeping every point.
    void referToXAxis();

    AcGeCircArc3d mArc;
};
