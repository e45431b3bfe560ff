// A circular arc or full circle in space.
#pragma once

#include "host/ge/AcGeCurve3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcArray.h"
#include "host/rx/Adesk.h"

class AcGeLineSeg3d;

class AcGeLine3d;
class AcGeLinearEnt3d;
class AcGePlanarEnt;
class AcGePlane;

/// A circular arc: centre, unit normal, unit reference vector in the arc's
/// plane, radius, and start and end angles measured from the reference
/// vector counter-clockwise about the normal. The parameter is that angle,
/// running over [startAng, endAng] with endAng − startAng in [0, 2π]; a
/// point is c + r·(cos t·ref + sin t·(normal × ref)).
///
/// The three-point form runs from the first point through the second to the
/// third; its normal makes that run counter-clockwise, its reference vector
/// points to the first point and its angles are 0 and the sweep. Three
/// points that are not distinct, or whose middle point lies on the line
/// through the other two (global tolerance), span no circle: the arc is then
/// the degenerate arc of radius 0 at the first point, which isDegenerate
/// reports and which yields no sample points.
///
/// Intersections give their points in ascending parameter along this arc.
class AcGeCircArc3d : public AcGeCurve3d {
public:
    /// The unit circle about the origin in the XY plane.
    AcGeCircArc3d();
    AcGeCircArc3d(const AcGePoint3d& center, const AcGeVector3d& normal, double radius);
    AcGeCircArc3d(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGeVector3d& refVec,
                  double radius, double startAngle, double endAngle);
    AcGeCircArc3d(const AcGePoint3d& startPoint, const AcGePoint3d& point,
                  const AcGePoint3d& endPoint);

    /// A full circle.
    AcGeCircArc3d& set(const AcGePoint3d& center, const AcGeVector3d& normal, double radius);
    /// A zero normal is taken as the Z axis; the reference vector is made
    /// perpendicular to the normal (the normal's perpendicular vector when
    /// it has no such part). An end angle below the start angle is moved up
    /// by whole turns, and the sweep is at most one turn.
    AcGeCircArc3d& set(const AcGePoint3d& center, const AcGeVector3d& normal,
                       const AcGeVector3d& refVec, double radius, double startAngle,
                       double endAngle);
    AcGeCircArc3d& set(const AcGePoint3d& startPoint, const AcGePoint3d& point,
                       const AcGePoint3d& endPoint);
    /// The full circle tangent to three coplanar line segments, touching
    /// each within its bounds; `param1` to `param3` take the parameter of the
    /// tangent point on each. Of several such circles the smallest is taken.
    /// `success` is false, and the arc left as it was, when the segments are
    /// not coplanar, have no length, or no circle touches all three within
    /// their bounds (global tolerance).
    AcGeCircArc3d& set(const AcGeLineSeg3d& first, const AcGeLineSeg3d& second,
                       const AcGeLineSeg3d& third, double& param1, double& param2, double& param3,
                       Adesk::Boolean& success);

    AcGePoint3d center() const { return mCenter; }
    AcGeVector3d normal() const { return mNormal; }
    AcGeVector3d refVec() const { return mRefVec; }
    double radius() const { return mRadius; }
    double startAng() const { return mStartAng; }
    double endAng() const { return mEndAng; }
    AcGePoint3d startPoint() const { return evalPoint(mStartAng); }
    AcGePoint3d endPoint() const { return evalPoint(mEndAng); }
    void getPlane(AcGePlane& plane) const;

    /// Radius 0, or the arc strays from its chord by no more than the point
    /// tolerance (a zero sweep included): it is a point or a straight line.
    bool isDegenerate(const AcGeTol& tol = AcGeContext::gTol) const;

    /// [startAng, endAng], with the interval tolerance 1e-12.
    void getInterval(AcGeInterval& interval) const override;
    AcGePoint3d evalPoint(double param) const override;
    /// The point, and in `derivatives` (replaced) its first `numDeriv`
    /// derivatives with respect to the angle.
    AcGePoint3d evalPoint(double param, int numDeriv, AcGeVector3dArray& derivatives) const;
    /// The parameter of the arc point nearest to `point`; for a point on the
    /// arc's axis, the start angle.
    double paramOf(const AcGePoint3d& point, const AcGeTol& tol = AcGeContext::gTol) const override;
    using AcGeCurve3d::closestPointTo;
    AcGePoint3d closestPointTo(const AcGePoint3d& point,
                               const AcGeTol& tol = AcGeContext::gTol) const override;
    /// Arc length between two parameters; exact, so the tolerance is not
    /// needed.
    double length(double fromParam, double toParam,
                  double tol = AcGeContext::gTol.equalPoint()) const;
    /// `count` points at evenly spaced parameters from start to end, both
    /// included, replacing the array's contents; the middle one of three is
    /// the arc's midpoint. A single point is the start point.
    void getSamplePoints(int count, AcGePoint3dArray& points) const;
    /// The tangent line at a point of the arc, along the direction of travel;
    /// false when the point is not on the arc.
    bool tangent(const AcGePoint3d& point, AcGeLine3d& line,
                 const AcGeTol& tol = AcGeContext::gTol) const;

    bool intersectWith(const AcGeLinearEnt3d& line, int& count, AcGePoint3d& point1,
                       AcGePoint3d& point2, const AcGeTol& tol = AcGeContext::gTol) const;
    /// Points on both arcs; concentric coplanar arcs (also equal ones) and
    /// arcs in parallel planes give none.
    bool intersectWith(const AcGeCircArc3d& other, int& count, AcGePoint3d& point1,
                       AcGePoint3d& point2, const AcGeTol& tol = AcGeContext::gTol) const;
    /// Points where the arc crosses the plane; none when the arc's plane is
    /// parallel to it (also when it lies in it).
    bool intersectWith(const AcGePlanarEnt& plane, int& count, AcGePoint3d& point1,
                       AcGePoint3d& point2, const AcGeTol& tol = AcGeContext::gTol) const;
    /// Intersections of the arc with the line projected onto the arc's plane
    /// along `projDir`: the points on the arc and the line points that project
    /// onto them. None when `projDir` runs parallel to the arc's plane or
    /// along the line.
    bool projIntersectWith(const AcGeLinearEnt3d& line, const AcGeVector3d& projDir, int& count,
                           AcGePoint3d& pntOnArc1, AcGePoint3d& pntOnArc2, AcGePoint3d& pntOnLine1,
                           AcGePoint3d& pntOnLine2, const AcGeTol& tol = AcGeContext::gTol) const;

    /// Maps centre and frame; the radius scales with the image of the
    /// reference vector (transforms that scale unevenly would make an ellipse
    /// and are not supported). A mirroring turns the normal round.
    AcGeCircArc3d& transformBy(const AcGeMatrix3d& matrix) override;

private:
    AcGeVector3d perpAxis() const { return mNormal.crossProduct(mRefVec); }
    double sweep() const { return mEndAng - mStartAng; }
    /// The parameter of the arc point nearest to a point whose angle from
    /// the reference vector is `angle`.
    double clampedParam(double angle) const;
    /// Points of the full circle on the line through `linePoint` along
    /// `lineDir`, which lies in the arc's plane.
    int circleMeetsLine(const AcGePoint3d& linePoint, const AcGeVector3d& lineDir,
                        AcGePoint3d found[2], const AcGeTol& tol) const;

    AcGePoint3d mCenter;
    AcGeVector3d mNormal;
    AcGeVector3d mRefVec;
    double mRadius = 1.0;
    double mStartAng = 0.0;
    double mEndAng = 0.0;
};
