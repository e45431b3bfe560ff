// The straight plane curves: infinite lines and bounded segments.
#pragma once

#include "host/ge/AcGeCurve2d.h"
#include "host/ge/AcGeVector2d.h"

/// A straight curve in the plane: a point and a vector, with the parameter t
/// giving point + t·vector. Lines are unbounded; segments run over [0, 1]
/// from their start to their end. Intersections answer false for parallel
/// entities (also when they overlap) and for entities without direction.
class AcGeLinearEnt2d : public AcGeCurve2d {
public:
    AcGePoint2d pointOnLine() const { return mPoint; }
    /// The unit direction; the zero vector for an entity without length.
    AcGeVector2d direction() const;

    AcGePoint2d evalPoint(double param) const override;
    /// The parameter of the foot of `point` on the infinite line.
    double paramOf(const AcGePoint2d& point, const AcGeTol& tol = AcGeContext::gTol) const override;
    /// The foot of `point`, kept within the entity's bounds.
    AcGePoint2d closestPointTo(const AcGePoint2d& point,
                               const AcGeTol& tol = AcGeContext::gTol) const override;

    bool intersectWith(const AcGeLinearEnt2d& other, AcGePoint2d& point,
                       const AcGeTol& tol = AcGeContext::gTol) const;
    bool isParallelTo(const AcGeLinearEnt2d& other, const AcGeTol& tol = AcGeContext::gTol) const;
    /// Parallel, and on one infinite line.
    bool isColinearTo(const AcGeLinearEnt2d& other, const AcGeTol& tol = AcGeContext::gTol) const;
    /// No length: the vector is not longer than the point tolerance.
    bool isDegenerate(const AcGeTol& tol = AcGeContext::gTol) const;

protected:
    AcGeLinearEnt2d(const AcGePoint2d& point, const AcGeVector2d& vector)
        : mPoint(point), mVector(vector) {}

    AcGePoint2d mPoint;
    AcGeVector2d mVector;
};
