// Points and bulges of polylines and segments.
#include "core/PointsAndBulges.h"

#include "host/db/AcDbPolyline.h"

// Turns polylines and line segments into two parallel lists with one bulge per point. Both
// functions append and never clear, so successive calls can build up one path.
Acad::ErrorStatus polylineToPointsAndBulges(const AcDbPolyline& polyline, AcGePoint3dArray* points,
                                            AcGeDoubleArray* bulges) {
    for (unsigned int index = 0;; ++index) {
        AcGePoint3d point;
        double bulge = 0.0;
        if (Acad::ErrorStatus es = polyline.getPointAt(index, point); es != Acad::eOk)
            return es;
        if (Acad::ErrorStatus es = polyline.getBulgeAt(index, bulge); es != Acad::eOk)
            return es;
        // Appending waits until both queries have succeeded, which keeps the two lists equally
        // long.
        points->append(point);
        bulges->append(bulge);
    }
}

void segmentToPointsAndBulges(const AcGeLineSeg3d& segment, AcGePoint3dArray* points,
                              AcGeDoubleArray* bulges) {
    points->append(segment.startPoint());
    points->append(segment.endPoint());
    // A bulge of 0 means straight.
    bulges->append(0.0);
    bulges->append(0.0);
}
