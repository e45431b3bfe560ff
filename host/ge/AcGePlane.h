// An unbounded plane in space.
#pragma once

#include "host/ge/AcGePlanarEnt.h"

#include <type_traits>

class AcGeLine3d;

/// An unbounded plane. The default plane is the world XY plane. The
/// three-point form takes its points in the order (uPnt, origin, vPnt), the
/// origin in the middle, so the normal is (uPnt − origin) × (vPnt − origin).
/// A plane from a point and a normal gets the normal's arbitrary axes (see
/// AcGeVector3d::perpVector); a zero normal is taken as the Z axis. How the frame is completed for
/// collinear points or parallel axes is said in AcGePlanarEnt.
class AcGePlane : public AcGePlanarEnt {
public:
    AcGePlane() = default;
    AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& normal);
    AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& uAxis, const AcGeVector3d& vAxis);
    AcGePlane(const AcGePoint3d& uPnt, const AcGePoint3d& origin, const AcGePoint3d& vPnt);

    AcGePlane& set(const AcGePoint3d& origin, const AcGeVector3d& normal);
    AcGePlane& set(const AcGePoint3d& origin, const AcGeVector3d& uAxis, const AcGeVector3d& vAxis);
    AcGePlane& set(const AcGePoint3d& uPnt, const AcGePoint3d& origin, const AcGePoint3d& vPnt);

    using AcGePlanarEnt::intersectWith;
    /// The line where the two planes meet, running along this normal ×
    /// the other's normal; false for parallel planes (also equal ones).
    bool intersectWith(const AcGePlane& other, AcGeLine3d& line,
                       const AcGeTol& tol = AcGeContext::gTol) const;
};

static_assert(sizeof(AcGePlane) == 16 && std::is_standard_layout_v<AcGePlane>,
              "records exchanged as raw bytes hold a plane of the host's 16 bytes");
