// The polylines of a recording with a given number of points: the isolines
// (two points) and the joint outlines (nine points) of a drawn bar.
#pragma once

#include "host/gi/RecordingDraw.h"

#include <vector>

namespace omrc::test {

inline std::vector<const RecordedPrimitive*> polylinesOf(const RecordingDraw& recorder,
                                                         size_t pointCount) {
    std::vector<const RecordedPrimitive*> found;
    for (const RecordedPrimitive* p : recorder.primitivesOfKind(RecordedKind::polyline))
        if (p->points.size() == pointCount)
            found.push_back(p);
    return found;
}

} // namespace omrc::test
