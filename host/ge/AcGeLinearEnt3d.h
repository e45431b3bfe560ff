// The straight space curves: infinite lines and bounded segments.
#pragma once

#include "host/ge/AcGeCurve3d.h"
#include "host/ge/AcGeVector3d.h"

class AcGePlanarEnt;
class AcGePlane;

/// A straight curve: a point and a vector, with the parameter t giving
/// point + t·vector. Lines are unbounded; segments run over [0, 1] from
/// their start to their end. Intersections answer false for parallel
/// entities (also when they overlap) and for entities without direction.
class AcGeLinearEnt3d : public AcGeCurve3d {
public:
    AcGePoint3d pointOnLine() const { return mPoint; }
    /// The unit direction; the zero vector for an entity without length.
    AcGeVector3d direction() const;

    AcGePoint3d evalPoint(double param) const override;
    /// The parameter of the foot of `point` on the infinite line.
    double paramOf(const AcGePoint3d& point, const AcGeTol& tol = AcGeContext::gTol) const override;
    using AcGeCurve3d::closestPointTo;
    /// The foot of `point`, kept within the entity's bounds.
    AcGePoint3d closestPointTo(const AcGePoint3d& point,
                               const AcGeTol& tol = AcGeContext::gTol) const override;
    AcGeLinearEnt3d& transformBy(const AcGeMatrix3d& matrix) override;

    bool intersectWith(const AcGeLinearEnt3d& other, AcGePoint3d& point,
                       const AcGeTol& tol = AcGeContext::gTol) const;
    /// The point where this entity crosses the plane; false when it runs
    /// parallel to the plane (also within it) or stops short of it.
    bool intersectWith(const AcGePlanarEnt& plane, AcGePoint3d& point,
                       const AcGeTol& tol = AcGeContext::gTol) const;
    bool isParallelTo(const AcGeLinearEnt3d& other, const AcGeTol& tol = AcGeContext::gTol) const;
    /// Parallel, and on one infinite line.
    bool isColinearTo(const AcGeLinearEnt3d& other, const AcGeTol& tol = AcGeContext::gTol) const;
    /// The plane through `point` perpendicular to this entity.
    void getPerpPlane(const AcGePoint3d& point, AcGePlane& plane) const;
    /// No length: the vector is not longer than the point tolerance.
    bool isDegenerate(const AcGeTol& tol = AcGeContext::gTol) const;

protected:
    AcGeLinearEnt3d(const AcGePoint3d& point, const AcGeVector3d& vector)
        : mPoint(point), mVector(vector) {}

    AcGePoint3d mPoint;
    AcGeVector3d mVector;
};
