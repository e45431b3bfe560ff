// The common part of the planar surfaces: a point and an orthonormal frame.
//
// A plane object is 16 bytes, as the host's is: records that other modules
// read as raw bytes hold planes, so the frame lives behind a pointer that the
// object owns, and copies copy the frame, never the pointer.
#pragma once

#include "host/ge/AcGeContext.h"
#include "host/ge/AcGePoint2d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"

class AcGeLinearEnt3d;
class AcGeMatrix3d;

/// A plane given by an origin and two axes. The axes are kept orthonormal:
/// the first is the unit of the first axis given, the second the unit part
/// of the second axis perpendicular to the first, and the normal is their
/// cross product. Axes that span no plane (a zero axis, or two parallel
/// axes) are completed by the perpendicular of the one axis given (see
/// AcGeVector3d::perpVector), and with no axis at all the frame is the
/// world XY frame: the frame is always valid, never NaN. A plane given by a
/// normal whose length is 1 but for rounding answers that very normal, so
/// that a plane written as its point and normal reads back the same.
class AcGePlanarEnt {
public:
    AcGePlanarEnt(const AcGePlanarEnt& source);
    AcGePlanarEnt(AcGePlanarEnt&& source) noexcept;
    AcGePlanarEnt& operator=(const AcGePlanarEnt& source);
    AcGePlanarEnt& operator=(AcGePlanarEnt&& source) noexcept;
    ~AcGePlanarEnt();

    AcGePoint3d pointOnPlane() const;
    AcGeVector3d normal() const;
    void getCoordSystem(AcGePoint3d& origin, AcGeVector3d& axis1, AcGeVector3d& axis2) const;

    /// The point with coordinates `uv` in the plane's frame, and back.
    AcGePoint3d evalPoint(const AcGePoint2d& uv) const;
    AcGePoint2d paramOf(const AcGePoint3d& point) const;

    /// Positive on the side the normal points to.
    double signedDistanceTo(const AcGePoint3d& point) const;
    double distanceTo(const AcGePoint3d& point) const;
    bool isOn(const AcGePoint3d& point, const AcGeTol& tol = AcGeContext::gTol) const;
    AcGePoint3d closestPointTo(const AcGePoint3d& point) const;

    bool isParallelTo(const AcGePlanarEnt& other, const AcGeTol& tol = AcGeContext::gTol) const;
    /// The line runs parallel to the plane (it may lie in it).
    bool isParallelTo(const AcGeLinearEnt3d& line, const AcGeTol& tol = AcGeContext::gTol) const;
    bool intersectWith(const AcGeLinearEnt3d& line, AcGePoint3d& point,
                       const AcGeTol& tol = AcGeContext::gTol) const;
    /// The same set of points with normals pointing the same way; the frames
    /// may differ.
    bool isEqualTo(const AcGePlanarEnt& other, const AcGeTol& tol = AcGeContext::gTol) const;

    /// Maps the plane's points. The normal keeps to the image of the side it
    /// pointed to, so a point on the positive side stays on the positive
    /// side; under a mirroring the second axis turns round to keep it so.
    AcGePlanarEnt& transformBy(const AcGeMatrix3d& matrix);

protected:
    /// The world XY plane; no frame is allocated until one is set.
    AcGePlanarEnt() noexcept = default;
    AcGePlanarEnt(const AcGePoint3d& origin, const AcGeVector3d& uAxis, const AcGeVector3d& vAxis);

    void setFrame(const AcGePoint3d& origin, const AcGeVector3d& uAxis, const AcGeVector3d& vAxis);
    void setFrame(const AcGePoint3d& origin, const AcGeVector3d& normal);

private:
    struct Frame;

    /// The kept frame, or the world XY frame while none is kept.
    const Frame& frame() const;

    /// Null for the world XY plane.
    Frame* mFrame = nullptr;
    /// Unused; it keeps the object at the host's 16 bytes, where the host
    /// keeps its own second word.
    [[maybe_unused]] void* mReserved = nullptr;
};

static_assert(sizeof(AcGePlanarEnt) == 16, "a plane is 16 bytes inside exchanged records");
