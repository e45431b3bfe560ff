// The outline of a bar's section at a joint.
#include "bar/definition/JointSection.h"

#include "bar/definition/OmRcBarVertex.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeEllipArc3d.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGePlane.h"

#include <cmath>

bool jointSectionOutline(const OmRcBarVertex& vertex, const AcGeVector3d& incoming, double diameter,
                         JointOutline* outline) {
    const AcGePoint3d centre = vertex.drawnPoint;
    if (incoming.isZeroLength())
        return false;
    const AcGePlane section(centre, vertex.axisVector);
    if (section.isParallelTo(AcGeLine3d(centre, incoming)))
        return false;
    const AcGeCircArc3d circle(centre, incoming, diameter / 2.0);
    AcGeEllipArc3d projected;
    if (!projected.setToProjection(circle, section, incoming))
        return false;
    int sideCount = 0;
    int binormalCount = 0;
    AcGePoint3d side[2];
    AcGePoint3d binormal[2];
    projected.intersectWith(AcGeLine3d(centre, vertex.sideVector), sideCount, side[0], side[1]);
    projected.intersectWith(AcGeLine3d(centre, vertex.binormalVector), binormalCount, binormal[0],
                            binormal[1]);
    if (sideCount != 2 || binormalCount != 2)
        return false;

    // The half-ellipse x = a·√|1 − y²/b²| at y = 0, b/2 and b, mirrored into
    // all four quarters.
    const double a = centre.distanceTo(side[0]);
    const double b = centre.distanceTo(binormal[0]);
    const double x1 = std::sqrt(a * a * std::fabs(1.0 - 0.25));
    const double local[9][2] = {{a, 0},        {x1, b / 2}, {0, b},       {-x1, b / 2}, {-a, 0},
                                {-x1, -b / 2}, {0, -b},     {x1, -b / 2}, {a, 0}};
    const AcGeVector3d sideAxis = vertex.sideVector.normal();
    const AcGeVector3d binormalAxis = vertex.binormalVector.normal();
    for (size_t k = 0; k < outline->size(); ++k)
        (*outline)[k] = centre + sideAxis * local[k][0] + binormalAxis * local[k][1];
    return true;
}
