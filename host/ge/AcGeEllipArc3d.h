// An elliptical arc or full ellipse in space, and the image of a circular arc
// projected onto a plane.
#pragma once

#include "host/ge/AcGeCurve3d.h"
#include "host/ge/AcGeVector3d.h"

class AcGeCircArc3d;
class AcGeLinearEnt3d;
class AcGePlane;

/// An elliptical arc: centre, unit major and minor axes (perpendicular), their
/// radii (major ≥ minor), and start and end angles. The parameter is the
/// angle t of the point c + major·cos t·majorAxis + minor·sin t·minorAxis,
/// running over [startAng, endAng] with endAng − startAng in [0, 2π]; the
/// normal is majorAxis × minorAxis.
///
/// Intersections give their points in ascending parameter along this arc.
class AcGeEllipArc3d : public AcGeCurve3d {
public:
    /// The unit circle about the origin in the XY plane.
    AcGeEllipArc3d();
    AcGeEllipArc3d(const AcGePoint3d& center, const AcGeVector3d& majorAxis,
                   const AcGeVector3d& minorAxis, double majorRadius, double minorRadius,
                   double startAngle = 0.0, double endAngle = 2.0 * 3.141592653589793);

    /// The minor axis is made perpendicular to the major axis; radii are
    /// taken by magnitude and swapped with the axes when the minor is the
    /// larger. An end angle below the start angle is moved up by whole turns.
    AcGeEllipArc3d& set(const AcGePoint3d& center, const AcGeVector3d& majorAxis,
                        const AcGeVector3d& minorAxis, double majorRadius, double minorRadius,
                        double startAngle, double endAngle);

    /// The arc projected onto `plane` along `direction`: false, leaving this
    /// ellipse as it was, when the direction runs parallel to the plane or
    /// lies in the arc's plane (the image is then a line, not an ellipse),
    /// or when the arc has no radius.
    bool setToProjection(const AcGeCircArc3d& arc, const AcGePlane& plane,
                         const AcGeVector3d& direction, const AcGeTol& tol = AcGeContext::gTol);

    AcGePoint3d center() const { return mCenter; }
    AcGeVector3d majorAxis() const { return mMajorAxis; }
    AcGeVector3d minorAxis() const { return mMinorAxis; }
    AcGeVector3d normal() const { return mMajorAxis.crossProduct(mMinorAxis); }
    double majorRadius() const { return mMajorRadius; }
    double minorRadius() const { return mMinorRadius; }
    double startAng() const { return mStartAng; }
    double endAng() const { return mEndAng; }
    AcGePoint3d startPoint() const { return evalPoint(mStartAng); }
    AcGePoint3d endPoint() const { return evalPoint(mEndAng); }

    void getInterval(AcGeInterval& interval) const override;
    AcGePoint3d evalPoint(double param) const override;
    /// The parameter whose point is nearest `point`, within the arc's range:
    /// found at once for a point on the arc (within the point tolerance),
    /// by a search along the arc for any other.
    double paramOf(const AcGePoint3d& point, const AcGeTol& tol = AcGeContext::gTol) const override;
    using AcGeCurve3d::closestPointTo;
    AcGePoint3d closestPointTo(const AcGePoint3d& point,
                               const AcGeTol& tol = AcGeContext::gTol) const override;
    /// Any affine transform: the image of an ellipse is an ellipse. A
    /// transform that flattens it keeps the ellipse as it was.
    AcGeEllipArc3d& transformBy(const AcGeMatrix3d& matrix) override;

    /// The points where the line (within its bounds) meets the arc: two
    /// when it crosses the arc's plane in it, at most one when it pierces
    /// the plane.
    bool intersectWith(const AcGeLinearEnt3d& line, int& count, AcGePoint3d& point1,
                       AcGePoint3d& point2, const AcGeTol& tol = AcGeContext::gTol) const;

    /// The points where two ellipses meet, within both arcs' ranges: at
    /// most four, in ascending parameter along this arc; the count is the
    /// answer. Crossings and touching points are found by a search along
    /// this ellipse, each point lying within the point tolerance of both.
    int intersectWith(const AcGeEllipArc3d& other, AcGePoint3d points[4],
                      const AcGeTol& tol = AcGeContext::gTol) const;

private:
    /// The ellipse c + u·cos t + v·sin t for t in [start, end], with u and v
    /// conjugate semi-diameters; false when they span no ellipse.
    bool setFromConjugates(const AcGePoint3d& center, const AcGeVector3d& u, const AcGeVector3d& v,
                           double startAngle, double endAngle, const AcGeTol& tol);
    bool isOnArcRange(double param) const;
    /// The parameter of a point that lies on the arc within the point
    /// tolerance, in the arc's range; false for any other point.
    bool paramOfPointOn(const AcGePoint3d& point, const AcGeTol& tol, double* param) const;

    AcGePoint3d mCenter;
    AcGeVector3d mMajorAxis;
    AcGeVector3d mMinorAxis;
    double mMajorRadius = 1.0;
    double mMinorRadius = 1.0;
    double mStartAng = 0.0;
    double mEndAng = 0.0;
};
