// Growing and transforming the extents box.
#include "host/db/AcDbExtents.h"

#include "host/ge/AcGeMatrix3d.h"

AcDbExtents::AcDbExtents(const AcGePoint3d& min, const AcGePoint3d& max) : box(min, max) {}

Acad::ErrorStatus AcDbExtents::set(const AcGePoint3d& min, const AcGePoint3d& max) {
    // One coordinate out of order is enough to refuse the pair. Equal coordinates pass, so a flat
    // box or a single point is accepted.
    if (min.x > max.x || min.y > max.y || min.z > max.z)
        return Acad::eInvalidInput;
    box = AcGeExtents3d(min, max);
    return Acad::eOk;
}

void AcDbExtents::addPoint(const AcGePoint3d& point) {
    box.addPoint(point);
}

void AcDbExtents::addExt(const AcDbExtents& other) {
    box.addExt(other.box);
}

void AcDbExtents::transformBy(const AcGeMatrix3d& xform) {
    // The eight corners of an empty box would be added as real points and make it a valid one.
    if (isEmpty())
        return;
    const AcGePoint3d& low = box.minPoint();
    const AcGePoint3d& high = box.maxPoint();
    AcGeExtents3d moved;
    // The three low bits choose high or low for x, y and z: corner 5 (binary 101) is high.x,
    // low.y, high.z.
    for (int corner = 0; corner < 8; ++corner) {
        const AcGePoint3d point((corner & 1) != 0 ? high.x : low.x,
                                (corner & 2) != 0 ? high.y : low.y,
                                (corner & 4) != 0 ? high.z : low.z);
        moved.addPoint(xform * point);
    }
    box = moved;
}
