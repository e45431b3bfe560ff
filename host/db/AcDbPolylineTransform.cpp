// The polyline under a transform: its plane moves with the matrix, and the
// vertices are carried into the ECS of the new normal. The orientation of
// the image of the old ECS axes gives the new normal, so a mirror turns the
// normal over and every arc keeps its bulge.
#include "host/db/AcDbPolyline.h"

#include "host/ge/AcGeMatrix3d.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRelativeTolerance = 1e-10;

/// True when the in-plane images of the two unit axes are perpendicular and
/// of one length, so circles stay circles.
bool keepsCircles(const AcGeVector3d& xImage, const AcGeVector3d& yImage) {
    const double xLength = xImage.length();
    const double yLength = yImage.length();
    const double scale = std::max(xLength, yLength);
    return std::abs(xLength - yLength) <= kRelativeTolerance * scale &&
           std::abs(xImage.dotProduct(yImage)) <= kRelativeTolerance * scale * scale;
}

} // namespace

Acad::ErrorStatus AcDbPolyline::subTransformBy(const AcGeMatrix3d& xform) {
    const AcGeMatrix3d toWorld = AcGeMatrix3d::planeToWorld(plineNormal);
    AcGeVector3d xImage(toWorld(0, 0), toWorld(1, 0), toWorld(2, 0));
    AcGeVector3d yImage(toWorld(0, 1), toWorld(1, 1), toWorld(2, 1));
    xImage.transformBy(xform);
    yImage.transformBy(xform);
    const AcGeVector3d normalImage = xImage.crossProduct(yImage);
    // A transform that flattens the plane onto a line leaves no plane.
    if (normalImage.length() <= kRelativeTolerance * xImage.length() * yImage.length() ||
        normalImage.isZeroLength())
        return Acad::eNotApplicable;
    const bool circular = keepsCircles(xImage, yImage);
    const bool hasArcs = std::any_of(vertices.begin(), vertices.end(),
                                     [](const Vertex& v) { return v.bulge != 0.0; });
    if (hasArcs && !circular)
        return Acad::eNotApplicable;
    assertWriteEnabled();

    const AcGeVector3d newNormal = normalImage.normal();
    const AcGeMatrix3d toNewPlane = AcGeMatrix3d::worldToPlane(newNormal);
    const AcGeMatrix3d carry = toNewPlane * xform * toWorld;
    const AcGePoint3d origin = carry * AcGePoint3d(0.0, 0.0, plineElevation);
    for (Vertex& vertex : vertices) {
        const AcGePoint3d moved =
            carry * AcGePoint3d(vertex.point.x, vertex.point.y, plineElevation);
        vertex.point.set(moved.x, moved.y);
    }
    const double widthScale = circular ? xImage.length() : std::sqrt(normalImage.length());
    constantWidth *= widthScale;
    for (Vertex& vertex : vertices) {
        if (vertex.startWidth >= 0.0)
            vertex.startWidth *= widthScale;
        if (vertex.endWidth >= 0.0)
            vertex.endWidth *= widthScale;
    }
    plineNormal = newNormal;
    plineElevation = origin.z;
    return Acad::eOk;
}
