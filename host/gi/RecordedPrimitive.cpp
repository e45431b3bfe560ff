// World points of a record, for readers that draw the recording.
#include "host/gi/RecordedPrimitive.h"

std::vector<AcGePoint3d> RecordedPrimitive::worldPoints() const {
    std::vector<AcGePoint3d> world;
    world.reserve(points.size());
    for (const AcGePoint3d& point : points)
        world.push_back(transform * point);
    return world;
}
