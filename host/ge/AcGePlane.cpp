// Construction of planes and the line where two planes meet.
#include "host/ge/AcGePlane.h"

#include "host/ge/AcGeLine3d.h"

AcGePlane::AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& normal) {
    set(origin, normal);
}

AcGePlane::AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& uAxis,
                     const AcGeVector3d& vAxis) {
    set(origin, uAxis, vAxis);
}

AcGePlane::AcGePlane(const AcGePoint3d& uPnt, const AcGePoint3d& origin, const AcGePoint3d& vPnt) {
    set(uPnt, origin, vPnt);
}

AcGePlane& AcGePlane::set(const AcGePoint3d& origin, const AcGeVector3d& normal) {
    setFrame(origin, normal);
    return *this;
}

AcGePlane& AcGePlane::set(const AcGePoint3d& origin, const AcGeVector3d& uAxis,
                          const AcGeVector3d& vAxis) {
    setFrame(origin, uAxis, vAxis);
    return *this;
}

AcGePlane& AcGePlane::set(const AcGePoint3d& uPnt, const AcGePoint3d& origin,
                          const AcGePoint3d& vPnt) {
    setFrame(origin, uPnt - origin, vPnt - origin);
    return *this;
}

bool AcGePlane::intersectWith(const AcGePlane& other, AcGeLine3d& line, const AcGeTol& tol) const {
    const AcGeVector3d n1 = normal();
    const AcGeVector3d n2 = other.normal();
    if (n1.isParallelTo(n2, tol))
        return false;
    // The point of the line nearest the world origin: it satisfies both plane
    // equations n·p = h and lies in the span of the normals.
    const AcGeVector3d d = n1.crossProduct(n2);
    const double h1 = n1.dotProduct(pointOnPlane().asVector());
    const double h2 = n2.dotProduct(other.pointOnPlane().asVector());
    const AcGeVector3d p = (n2.crossProduct(d) * h1 + d.crossProduct(n1) * h2) / d.lengthSqrd();
    line.set(AcGePoint3d(p.x, p.y, p.z), d / d.length());
    return true;
}
