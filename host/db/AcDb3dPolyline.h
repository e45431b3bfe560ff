// The host's 3D polyline: straight segments through vertices in world
// coordinates. Callers can rely on:
// - the polyline owns its vertices (AcDb3dPolylineVertex); the vertex
//   iterator hands them out in order, and they stay the polyline's;
// - a closed polyline has one more segment, from the last vertex back to
//   the first; the parameter is the vertex index plus the fraction of the
//   segment;
// - the smoothed kinds (quadratic and cubic spline) are kept as a type only:
//   the stand-in draws and measures every kind through its vertices;
// - any transform applies: each vertex is transformed.
#pragma once

#include "host/db/AcDb.h"
#include "host/db/AcDbCurve.h"
#include "host/rx/AcArray.h"

#include <memory>
#include <vector>

class AcDb3dPolylineVertex;
class AcDbObjectIterator;

class AcDb3dPolyline : public AcDbCurve {
    ACRX_DECLARE_MEMBERS(AcDb3dPolyline);

    AcDb3dPolyline();
    /// A polyline of that kind through `vertices`, in order.
    AcDb3dPolyline(AcDb::Poly3dType type, const AcGePoint3dArray& vertices,
                   Adesk::Boolean closed = Adesk::kFalse);
    ~AcDb3dPolyline() override;

    AcDb::Poly3dType polyType() const;
    /// eInvalidInput for a value that is no kind.
    Acad::ErrorStatus setPolyType(AcDb::Poly3dType type);

    Adesk::Boolean isClosed() const override;
    Acad::ErrorStatus makeClosed();
    Acad::ErrorStatus makeOpen();

    /// Takes a vertex that belongs to no polyline and to no database; the
    /// polyline owns it from then on. eInvalidInput for null, eAlreadyInDb
    /// for a vertex in a database or already appended.
    Acad::ErrorStatus appendVertex(AcDb3dPolylineVertex* vertex);

    /// A walk over the vertices; the caller deletes it.
    AcDbObjectIterator* vertexIterator() const;

    // Curve queries; eDegenerateGeometry without vertices.
    Acad::ErrorStatus getStartParam(double& param) const override;
    Acad::ErrorStatus getEndParam(double& param) const override;
    Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
    Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
    Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;

    /// Each segment as a two-point polyline under selection marker index + 1.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;

    /// DWG: kind (Int16), closed (bool), vertex count (UInt32), the vertex
    /// positions (points). DXF: 100 "AcDb3dPolyline", 70 flags (8, plus 1
    /// when closed), 75 smoothing (0 none, 5 quadratic, 6 cubic), 90 vertex
    /// count, then 10 with each vertex position. A count read from a stream
    /// never sizes memory beyond what the stream can hold.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    /// Grips at the vertices; extents; explodes into one line per segment,
    /// eNotDone without a segment (AcDb3dPolylineGrips.cpp).
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                       AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                          const AcGeVector3d& offset) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;

private:
    /// True for a value that names a kind of 3D polyline.
    static bool isPolyType(int value);

    std::vector<AcGePoint3d> positions() const;
    void setPositions(const std::vector<AcGePoint3d>& points);
    unsigned int numSegments() const;

    std::vector<std::unique_ptr<AcDb3dPolylineVertex>> vertices;
    AcDb::Poly3dType type = AcDb::k3dSimplePoly;
    bool closed = false;
};
