// Index lists, plane images, arc boxes and arc angles for entity editing.
#include "host/db/EditingGeometry.h"

#include "host/db/AcDbArc.h"
#include "host/db/AcDbExtents.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/GeMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace db::editing {

namespace {

// Relative to the lengths compared: a transform built from rounded numbers
// still counts as keeping circles.
constexpr double kRelativeTolerance = 1e-10;

/// Column `axis` of the normal's object-to-world matrix: its X (0) or Y (1)
/// axis in world coordinates.
AcGeVector3d ecsAxis(const AcGeVector3d& normal, int axis) {
    const AcGeMatrix3d toWorld = AcGeMatrix3d::planeToWorld(normal);
    return AcGeVector3d(toWorld(0, axis), toWorld(1, axis), toWorld(2, axis));
}

/// True when `angle` lies on the arc, whose angles run from the reference
/// vector.
bool onSweep(const AcGeCircArc3d& arc, double angle) {
    return ge::normalizedAngle(angle - arc.startAng()) <= arc.endAng() - arc.startAng();
}

/// True when every index names one of `count` points.
bool indicesWithin(const AcDbIntArray& indices, int count) {
    return std::all_of(indices.begin(), indices.end(),
                       [count](int index) { return index >= 0 && index < count; });
}

} // namespace

std::optional<Acad::ErrorStatus> answerBeforeMoving(const AcDbIntArray& indices, int count) {
    if (!indicesWithin(indices, count))
        return Acad::eInvalidInput;
    if (indices.isEmpty())
        return Acad::eOk;
    return std::nullopt;
}

bool isSelected(const AcDbIntArray& indices, int index) {
    return indices.contains(index);
}

PlaneImage planeImage(const AcGeMatrix3d& xform, const AcGeVector3d& normal) {
    PlaneImage image;
    image.xImage = xform * ecsAxis(normal, 0);
    image.yImage = xform * ecsAxis(normal, 1);
    const AcGeVector3d cross = image.xImage.crossProduct(image.yImage);
    const double xLength = image.xImage.length();
    const double yLength = image.yImage.length();
    image.keepsPlane =
        cross.length() > kRelativeTolerance * xLength * yLength && !cross.isZeroLength();
    if (!image.keepsPlane)
        return image;
    image.normal = cross / cross.length();
    const double larger = std::max(xLength, yLength);
    image.keepsCircles =
        std::abs(xLength - yLength) <= kRelativeTolerance * larger &&
        std::abs(image.xImage.dotProduct(image.yImage)) <= kRelativeTolerance * larger * larger;
    image.scale = xLength;
    return image;
}

double transformedThickness(double thickness, const AcGeMatrix3d& xform, const AcGeVector3d& normal,
                            const AcGeVector3d& newNormal) {
    return thickness * (xform * normal).dotProduct(newNormal);
}

void addArcExtents(const AcGeCircArc3d& arc, AcDbExtents& extents) {
    extents.addPoint(arc.startPoint());
    extents.addPoint(arc.endPoint());
    const AcGeVector3d ref = arc.refVec();
    const AcGeVector3d perp = arc.normal().crossProduct(ref);
    const double refAxis[3] = {ref.x, ref.y, ref.z};
    const double perpAxis[3] = {perp.x, perp.y, perp.z};
    // Along axis i the circle runs as cos t·ref_i + sin t·perp_i, which is
    // farthest out at atan2(perp_i, ref_i) and half a turn on.
    for (int axis = 0; axis < 3; ++axis) {
        if (refAxis[axis] == 0.0 && perpAxis[axis] == 0.0)
            continue;
        const double extreme = std::atan2(perpAxis[axis], refAxis[axis]);
        for (const double angle : {extreme, extreme + std::numbers::pi}) {
            if (onSweep(arc, angle))
                extents.addPoint(
                    arc.evalPoint(arc.startAng() + ge::normalizedAngle(angle - arc.startAng())));
        }
    }
}

double ecsAngleOf(const AcGeVector3d& direction, const AcGeVector3d& normal) {
    return std::atan2(direction.dotProduct(ecsAxis(normal, 1)),
                      direction.dotProduct(ecsAxis(normal, 0)));
}

AcDbArc* newArc(const AcGeCircArc3d& arc) {
    const double refAngle = ecsAngleOf(arc.refVec(), arc.normal());
    return new AcDbArc(arc.center(), arc.normal(), arc.radius(),
                       ge::normalizedAngle(refAngle + arc.startAng()),
                       ge::normalizedAngle(refAngle + arc.endAng()));
}

bool arcThrough(const AcGePoint3d& start, const AcGePoint3d& middle, const AcGePoint3d& end,
                const AcGeVector3d& normalSide, AcGeCircArc3d* arc) {
    AcGeCircArc3d through(start, middle, end);
    if (through.isDegenerate())
        return false;
    // The same points run the other way round about the reversed normal.
    if (through.normal().dotProduct(normalSide) < 0.0)
        through.set(end, middle, start);
    *arc = through;
    return true;
}

} // namespace db::editing
