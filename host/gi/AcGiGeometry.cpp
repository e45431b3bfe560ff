// The default bodies of the two primitives that other primitives can express.
#include "host/gi/AcGiGeometry.h"

#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint3d.h"

// Both defaults end in the geometry's own polyline: worldLine first takes its points back through
// the pushed model transforms, while polypoint passes its points on as they are.
Adesk::Boolean AcGiGeometry::worldLine(const AcGePoint3d points[2]) {
    AcGeMatrix3d worldToModel;
    getWorldToModelTransform(worldToModel);
    const AcGePoint3d modelPoints[2] = {worldToModel * points[0], worldToModel * points[1]};
    return polyline(2, modelPoints);
}

Adesk::Boolean AcGiGeometry::polypoint(Adesk::UInt32 nbPoints, const AcGePoint3d* vertexList,
                                       const AcGeVector3d* normal,
                                       const Adesk::LongPtr* subEntMarkers) const {
    if (vertexList == nullptr)
        return Adesk::kFalse;
    for (Adesk::UInt32 i = 0; i < nbPoints; ++i) {
        const AcGePoint3d twice[2] = {vertexList[i], vertexList[i]};
        // Each call draws a single segment, so point i carries exactly its own marker.
        const Adesk::LongPtr marker = subEntMarkers != nullptr ? subEntMarkers[i] : -1;
        // True means the regeneration was stopped, so the remaining points are skipped.
        if (polyline(2, twice, normal, marker))
            return Adesk::kTrue;
    }
    return Adesk::kFalse;
}
