// Frames, distances and intersections of planar surfaces.
#include "host/ge/AcGePlanarEnt.h"

#include "host/ge/AcGeLinearEnt3d.h"
#include "host/ge/AcGeMatrix3d.h"

#include <cfloat>
#include <cmath>
#include <utility>

namespace {

/// `vector` with each zero component as +0: the cross product's sign of a
/// zero depends on the last bits of the frame, so a normal written and read
/// back into a plane would flip it on every pass.
AcGeVector3d withPositiveZeros(const AcGeVector3d& vector) {
    return {vector.x + 0.0, vector.y + 0.0, vector.z + 0.0};
}

/// How far from 1 the length of a given normal may lie, in units of the
/// rounding error, for the normal to be kept as given: the cross product of
/// two unit axes lies that close.
constexpr double kUnitLengthUlps = 16.0;

} // namespace

struct AcGePlanarEnt::Frame {
    AcGePoint3d origin;
    AcGeVector3d uAxis = AcGeVector3d::kXAxis;
    AcGeVector3d vAxis = AcGeVector3d::kYAxis;
    /// The cross product of the axes, or the unit normal the plane was
    /// given: a plane read back from its point and normal gives the very
    /// normal that was written.
    AcGeVector3d normal = AcGeVector3d::kZAxis;
};

AcGePlanarEnt::AcGePlanarEnt(const AcGePoint3d& origin, const AcGeVector3d& uAxis,
                             const AcGeVector3d& vAxis) {
    setFrame(origin, uAxis, vAxis);
}

AcGePlanarEnt::AcGePlanarEnt(const AcGePlanarEnt& source)
    : mFrame(source.mFrame != nullptr ? new Frame(*source.mFrame) : nullptr) {}

AcGePlanarEnt::AcGePlanarEnt(AcGePlanarEnt&& source) noexcept
    : mFrame(std::exchange(source.mFrame, nullptr)) {}

AcGePlanarEnt& AcGePlanarEnt::operator=(const AcGePlanarEnt& source) {
    if (this != &source) {
        AcGePlanarEnt copy(source);
        std::swap(mFrame, copy.mFrame);
    }
    return *this;
}

AcGePlanarEnt& AcGePlanarEnt::operator=(AcGePlanarEnt&& source) noexcept {
    if (this != &source) {
        delete mFrame;
        mFrame = std::exchange(source.mFrame, nullptr);
    }
    return *this;
}

AcGePlanarEnt::~AcGePlanarEnt() {
    delete mFrame;
}

const AcGePlanarEnt::Frame& AcGePlanarEnt::frame() const {
    static const Frame worldXY;
    return mFrame != nullptr ? *mFrame : worldXY;
}

AcGePoint3d AcGePlanarEnt::pointOnPlane() const {
    return frame().origin;
}

AcGeVector3d AcGePlanarEnt::normal() const {
    return frame().normal;
}

void AcGePlanarEnt::setFrame(const AcGePoint3d& origin, const AcGeVector3d& uAxis,
                             const AcGeVector3d& vAxis) {
    if (mFrame == nullptr)
        mFrame = new Frame;
    Frame& f = *mFrame;
    f.origin = origin;
    const AcGeVector3d& given = uAxis.length() > 0.0 ? uAxis : vAxis;
    // Non-zero axes are never parallel to a zero vector, so this also
    // requires both axes to have a direction.
    if (!uAxis.isParallelTo(vAxis) && !uAxis.isZeroLength() && !vAxis.isZeroLength()) {
        const AcGeVector3d n = uAxis.crossProduct(vAxis);
        f.uAxis = uAxis / uAxis.length();
        const AcGeVector3d v = n.crossProduct(f.uAxis);
        f.vAxis = v / v.length();
    } else if (given.length() == 0.0) {
        f.uAxis = AcGeVector3d::kXAxis;
        f.vAxis = AcGeVector3d::kYAxis;
    } else {
        f.uAxis = given / given.length();
        f.vAxis = f.uAxis.perpVector();
    }
    f.normal = withPositiveZeros(f.uAxis.crossProduct(f.vAxis));
}

void AcGePlanarEnt::setFrame(const AcGePoint3d& origin, const AcGeVector3d& normal) {
    const double len = normal.length();
    const AcGeVector3d n = len > 0.0 ? normal / len : AcGeVector3d::kZAxis;
    const AcGeVector3d u = n.perpVector();
    setFrame(origin, u, n.crossProduct(u));
    // A normal of unit length but for rounding stays as given, so that the
    // plane's filed form (its point and normal) reads back to the same.
    if (std::fabs(len - 1.0) <= kUnitLengthUlps * DBL_EPSILON)
        mFrame->normal = withPositiveZeros(normal);
}

void AcGePlanarEnt::getCoordSystem(AcGePoint3d& origin, AcGeVector3d& axis1,
                                   AcGeVector3d& axis2) const {
    const Frame& f = frame();
    origin = f.origin;
    axis1 = f.uAxis;
    axis2 = f.vAxis;
}

AcGePoint3d AcGePlanarEnt::evalPoint(const AcGePoint2d& uv) const {
    const Frame& f = frame();
    return f.origin + f.uAxis * uv.x + f.vAxis * uv.y;
}

AcGePoint2d AcGePlanarEnt::paramOf(const AcGePoint3d& point) const {
    const Frame& f = frame();
    const AcGeVector3d d = point - f.origin;
    return {d.dotProduct(f.uAxis), d.dotProduct(f.vAxis)};
}

double AcGePlanarEnt::signedDistanceTo(const AcGePoint3d& point) const {
    return (point - frame().origin).dotProduct(normal());
}

double AcGePlanarEnt::distanceTo(const AcGePoint3d& point) const {
    return std::fabs(signedDistanceTo(point));
}

bool AcGePlanarEnt::isOn(const AcGePoint3d& point, const AcGeTol& tol) const {
    return distanceTo(point) <= tol.equalPoint();
}

AcGePoint3d AcGePlanarEnt::closestPointTo(const AcGePoint3d& point) const {
    return point - normal() * signedDistanceTo(point);
}

bool AcGePlanarEnt::isParallelTo(const AcGePlanarEnt& other, const AcGeTol& tol) const {
    return normal().isParallelTo(other.normal(), tol);
}

bool AcGePlanarEnt::isParallelTo(const AcGeLinearEnt3d& line, const AcGeTol& tol) const {
    return line.direction().isPerpendicularTo(normal(), tol);
}

bool AcGePlanarEnt::intersectWith(const AcGeLinearEnt3d& line, AcGePoint3d& point,
                                  const AcGeTol& tol) const {
    return line.intersectWith(*this, point, tol);
}

bool AcGePlanarEnt::isEqualTo(const AcGePlanarEnt& other, const AcGeTol& tol) const {
    return normal().isCodirectionalTo(other.normal(), tol) && isOn(other.frame().origin, tol);
}

AcGePlanarEnt& AcGePlanarEnt::transformBy(const AcGeMatrix3d& matrix) {
    const Frame& f = frame();
    const AcGeVector3d u = matrix * f.uAxis;
    AcGeVector3d v = matrix * f.vAxis;
    if (matrix.det() < 0.0)
        v.negate();
    setFrame(matrix * f.origin, u, v);
    return *this;
}
