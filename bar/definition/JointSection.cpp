// The outline of a bar's section at a joint.
#include "bar/definition/JointSection.h"

#include "bar/definition/OmRcBarVertex.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGePlane.h"

#include <cmath>

namespace {

/// Where the line from the centre along `direction` (in the section plane)
/// meets the projected circle: a point p of the plane is the image of a
/// point of the circle when its distance from the circle's axis, the line
/// along `along` (a unit vector) through the centre, is the radius. Zero
/// when the direction is zero, leaves the plane or runs along the axis.
double reachAlong(const AcGeVector3d& direction, const AcGeVector3d& planeNormal,
                  const AcGeVector3d& along, double radius) {
    if (direction.isZeroLength() || !direction.isPerpendicularTo(planeNormal))
        return 0.0;
    const double sine = direction.normal().crossProduct(along).length();
    return sine > 0.0 ? radius / sine : 0.0;
}

} // namespace

bool jointSectionOutline(const OmRcBarVertex& vertex, const AcGeVector3d& incoming, double diameter,
                         JointOutline* outline) {
    const AcGePoint3d centre = vertex.drawnPoint;
    if (incoming.isZeroLength())
        return false;
    const AcGePlane section(centre, vertex.axisVector);
    if (section.isParallelTo(AcGeLine3d(centre, incoming)))
        return false;
    // The circle's image along `incoming` is an ellipse about the centre;
    // its reach along the frame's lines is found in closed form.
    const double radius = diameter / 2.0;
    if (!(radius > AcGeContext::gTol.equalPoint()))
        return false;
    const AcGeVector3d along = incoming.normal();
    const double a = reachAlong(vertex.sideVector, section.normal(), along, radius);
    const double b = reachAlong(vertex.binormalVector, section.normal(), along, radius);
    if (!(a > 0.0) || !(b > 0.0) || !std::isfinite(a) || !std::isfinite(b))
        return false;

    // The half-ellipse x = a·√|1 − y²/b²| at y = 0, b/2 and b, mirrored into
    // all four quarters.
    const double x1 = std::sqrt(a * a * std::fabs(1.0 - 0.25));
    const double local[9][2] = {{a, 0},        {x1, b / 2}, {0, b},       {-x1, b / 2}, {-a, 0},
                                {-x1, -b / 2}, {0, -b},     {x1, -b / 2}, {a, 0}};
    const AcGeVector3d sideAxis = vertex.sideVector.normal();
    const AcGeVector3d binormalAxis = vertex.binormalVector.normal();
    for (size_t k = 0; k < outline->size(); ++k)
        (*outline)[k] = centre + sideAxis * local[k][0] + binormalAxis * local[k][1];
    return true;
}
