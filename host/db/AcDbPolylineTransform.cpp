// The polyline under a transform: its plane moves with the matrix, and the
// vertices are carried into the ECS of the new normal. The orientation of
// the image of the old ECS axes gives the new normal, so a mirror turns the
// normal over and every arc keeps its bulge.
#include "host/db/AcDbPolyline.h"

#include "host/db/EditingGeometry.h"
#include "host/ge/AcGeMatrix3d.h"

#include <algorithm>
#include <cmath>

Acad::ErrorStatus AcDbPolyline::subTransformBy(const AcGeMatrix3d& xform) {
    const db::editing::PlaneImage image = db::editing::planeImage(xform, plineNormal);
    // A transform that flattens the plane onto a line leaves no plane.
    if (!image.keepsPlane)
        return Acad::eNotApplicable;
    const bool hasArcs = std::any_of(vertices.begin(), vertices.end(),
                                     [](const Vertex& v) { return v.bulge != 0.0; });
    if (hasArcs && !image.keepsCircles)
        return Acad::eNotApplicable;
    assertWriteEnabled();

    const AcGeMatrix3d toWorld = AcGeMatrix3d::planeToWorld(plineNormal);
    const AcGeMatrix3d toNewPlane = AcGeMatrix3d::worldToPlane(image.normal);
    const AcGeMatrix3d carry = toNewPlane * xform * toWorld;
    const AcGePoint3d origin = carry * AcGePoint3d(0.0, 0.0, plineElevation);
    for (Vertex& vertex : vertices) {
        const AcGePoint3d moved =
            carry * AcGePoint3d(vertex.point.x, vertex.point.y, plineElevation);
        vertex.point.set(moved.x, moved.y);
    }
    const double widthScale = image.keepsCircles
                                  ? image.scale
                                  : std::sqrt(image.xImage.crossProduct(image.yImage).length());
    constantWidth *= widthScale;
    for (Vertex& vertex : vertices) {
        if (vertex.startWidth >= 0.0)
            vertex.startWidth *= widthScale;
        if (vertex.endWidth >= 0.0)
            vertex.endWidth *= widthScale;
    }
    plineNormal = image.normal;
    plineElevation = origin.z;
    return Acad::eOk;
}
