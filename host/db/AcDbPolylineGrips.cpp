// The polyline's grips, extents, object snaps and explode.
//
// The grips are the vertices in order, each arc segment adding one grip at
// its middle right after its start vertex. Dragging vertices keeps every
// bulge, so an arc keeps its sweep; dragging a middle grip bends its segment
// through the dragged point (straight when the point lies between the ends).
// Grips are dragged within the polyline's plane: the part of the offset along
// the normal is dropped.
#include "host/db/AcDbPolyline.h"

#include "host/db/AcDbArc.h"
#include "host/db/AcDbExtents.h"
#include "host/db/AcDbLine.h"
#include "host/db/EditingGeometry.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeMatrix3d.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The angle at a middle point below which it lies on the chord's line beyond
// an end: no arc runs through it.
constexpr double kSmallestMiddleAngle = 1e-10;

/// What grip i stands for: a vertex, or the middle of the arc segment that
/// starts at the vertex.
struct GripRole {
    unsigned int vertex;
    bool arcMiddle;
};

std::vector<GripRole> gripRoles(const AcDbPolyline& polyline) {
    std::vector<GripRole> roles;
    for (unsigned int i = 0; i < polyline.numVerts(); ++i) {
        roles.push_back({i, false});
        if (polyline.segType(i) == AcDbPolyline::kArc)
            roles.push_back({i, true});
    }
    return roles;
}

/// The bulge of the segment from `start` through `middle` to `end`; false
/// when no arc or line runs through the three points in that order.
bool bulgeThrough(const AcGePoint2d& start, const AcGePoint2d& middle, const AcGePoint2d& end,
                  double* bulge) {
    const AcGeVector2d toStart = start - middle;
    const AcGeVector2d toEnd = end - middle;
    const double angleAtMiddle =
        std::atan2(std::fabs(toStart.crossProduct(toEnd)), toStart.dotProduct(toEnd));
    if (toStart.isZeroLength() || toEnd.isZeroLength() || angleAtMiddle <= kSmallestMiddleAngle)
        return false;
    // The sweep is twice the angle the chord leaves at the middle point; the
    // arc turns counter-clockwise when that point lies right of the chord.
    const double magnitude = std::tan((std::numbers::pi - angleAtMiddle) / 2.0);
    *bulge = (end - start).crossProduct(middle - start) < 0.0 ? magnitude : -magnitude;
    return true;
}

} // namespace

Acad::ErrorStatus AcDbPolyline::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&,
                                                 AcDbIntArray&) const {
    for (const GripRole& role : gripRoles(*this))
        gripPoints.append(toWorld(role.arcMiddle ? pointOnSegment(role.vertex, /*fraction=*/0.5)
                                                 : vertices[role.vertex].point));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::subMoveGripPointsAt(const AcDbIntArray& indices,
                                                    const AcGeVector3d& offset) {
    const std::vector<GripRole> roles = gripRoles(*this);
    if (const auto early = db::editing::answerBeforeMoving(indices, static_cast<int>(roles.size())))
        return *early;
    const AcGeVector3d inPlane = AcGeMatrix3d::worldToPlane(plineNormal) * offset;
    const AcGeVector2d shift(inPlane.x, inPlane.y);

    std::vector<Vertex> moved = vertices;
    for (size_t grip = 0; grip < roles.size(); ++grip) {
        if (!roles[grip].arcMiddle && db::editing::isSelected(indices, static_cast<int>(grip)))
            moved[roles[grip].vertex].point += shift;
    }
    for (size_t grip = 0; grip < roles.size(); ++grip) {
        if (!roles[grip].arcMiddle || !db::editing::isSelected(indices, static_cast<int>(grip)))
            continue;
        const unsigned int index = roles[grip].vertex;
        AcGePoint2d middle = pointOnSegment(index, /*fraction=*/0.5);
        middle += shift;
        if (!bulgeThrough(moved[index].point, middle, moved[nextIndex(index)].point,
                          &moved[index].bulge))
            return Acad::eInvalidInput;
    }
    assertWriteEnabled();
    vertices = std::move(moved);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::subGetGeomExtents(AcDbExtents& extents) const {
    if (vertices.empty())
        return Acad::eDegenerateGeometry;
    for (unsigned int i = 0; i < vertices.size(); ++i) {
        extents.addPoint(toWorld(vertices[i].point));
        if (typeOf(i) == kArc)
            db::editing::addArcExtents(worldArcOf(i), extents);
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr,
                                                  const AcGePoint3d&, const AcGePoint3d&,
                                                  const AcGeMatrix3d&, AcGePoint3dArray& snapPoints,
                                                  AcDbIntArray&) const {
    for (unsigned int i = 0; i < vertices.size(); ++i) {
        const SegType type = typeOf(i);
        const bool hasLength = type == kLine || type == kArc;
        if (osnapMode == AcDb::kOsModeEnd)
            snapPoints.append(toWorld(vertices[i].point));
        else if (osnapMode == AcDb::kOsModeMid && hasLength)
            snapPoints.append(toWorld(pointOnSegment(i, /*fraction=*/0.5)));
        else if (osnapMode == AcDb::kOsModeCen && type == kArc)
            snapPoints.append(worldArcOf(i).center());
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::subExplode(AcDbVoidPtrArray& entitySet) const {
    const int before = entitySet.length();
    for (unsigned int i = 0; i < numSegments(); ++i) {
        AcDbCurve* piece = nullptr;
        switch (typeOf(i)) {
        case kLine: {
            auto* line =
                new AcDbLine(toWorld(vertices[i].point), toWorld(vertices[nextIndex(i)].point));
            line->setNormal(plineNormal);
            piece = line;
            break;
        }
        case kArc:
            piece = db::editing::newArc(worldArcOf(i));
            break;
        case kCoincident:
        case kPoint:
        case kEmpty:
            continue;
        }
        piece->setPropertiesFrom(this);
        entitySet.append(piece);
    }
    return entitySet.length() > before ? Acad::eOk : Acad::eNotDone;
}
