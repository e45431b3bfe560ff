// The database's extents: the axis-aligned box around an entity in world
// coordinates, as getGeomExtents answers it. Callers can rely on: a new box
// is empty (its minimum lies above its maximum, so minPoint().x >
// maxPoint().x) until a point is added; adding an empty box changes nothing;
// a transformed box is the box around the eight transformed corners, so it
// still holds the transformed entity, and an empty box stays empty.
#pragma once

#include "host/ge/AcGeExtents3d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/rx/AcadErrorStatus.h"

class AcGeMatrix3d;

class AcDbExtents {
public:
    AcDbExtents() = default;
    /// The box around the two points, whichever way round they are given.
    AcDbExtents(const AcGePoint3d& min, const AcGePoint3d& max);

    const AcGePoint3d& minPoint() const { return box.minPoint(); }
    const AcGePoint3d& maxPoint() const { return box.maxPoint(); }
    bool isEmpty() const { return !box.isValidExtents(); }

    /// Takes the two corners as they are: eInvalidInput, and nothing
    /// changed, when `min` lies above `max` in some coordinate.
    Acad::ErrorStatus set(const AcGePoint3d& min, const AcGePoint3d& max);
    void addPoint(const AcGePoint3d& point);
    void addExt(const AcDbExtents& other);
    void transformBy(const AcGeMatrix3d& xform);

private:
    AcGeExtents3d box;
};
