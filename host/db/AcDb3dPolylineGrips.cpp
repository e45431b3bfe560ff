// The 3D polyline's grips (its vertices in order), extents and explode
// (one line per segment, with the polyline's properties).
#include "host/db/AcDb3dPolyline.h"

#include "host/db/AcDb3dPolylineVertex.h"
#include "host/db/AcDbExtents.h"
#include "host/db/AcDbLine.h"
#include "host/db/EditingGeometry.h"

// Answers grips, extents and explode directly from the vertices' points. Each vertex yields one
// grip in order, so an index given to subMoveGripPointsAt is a vertex index. Extents need at least
// one vertex and explode at least one segment.
Acad::ErrorStatus AcDb3dPolyline::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&,
                                                   AcDbIntArray&) const {
    for (const auto& vertex : vertices)
        gripPoints.append(vertex->point);
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::subMoveGripPointsAt(const AcDbIntArray& indices,
                                                      const AcGeVector3d& offset) {
    // A status from this check ends the call before the write assertion, with no vertex moved.
    if (const auto early =
            db::editing::answerBeforeMoving(indices, static_cast<int>(vertices.size())))
        return *early;
    assertWriteEnabled();
    // Walking the vertices instead of the indices moves each vertex at most once, even if its
    // index is listed twice.
    for (size_t i = 0; i < vertices.size(); ++i) {
        if (db::editing::isSelected(indices, static_cast<int>(i)))
            vertices[i]->point += offset;
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::subGetGeomExtents(AcDbExtents& extents) const {
    if (vertices.empty())
        return Acad::eDegenerateGeometry;
    for (const auto& vertex : vertices)
        extents.addPoint(vertex->point);
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::subExplode(AcDbVoidPtrArray& entitySet) const {
    if (numSegments() == 0)
        return Acad::eNotDone;
    for (unsigned int i = 0; i < numSegments(); ++i) {
        // A closed triangle gives three lines, the last from vertex 2 to vertex 0. The set holds
        // raw pointers, so the new lines pass to the caller.
        auto* line = new AcDbLine(vertices[i]->point, vertices[(i + 1) % vertices.size()]->point);
        line->setPropertiesFrom(this);
        entitySet.append(line);
    }
    return Acad::eOk;
}
