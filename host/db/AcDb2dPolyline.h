// The host's 2D polyline, the older form of the planar polyline: vertex
// entities in the object coordinate system (ECS) of its normal, at its
// elevation, joined by straight or circular segments. Callers can rely on:
// - the polyline owns its vertices (AcDb2dVertex); the vertex iterator hands
//   them out in order, and they stay the polyline's;
// - world point of a vertex = ECS-to-world matrix of the normal applied to
//   (x, y, elevation), as for the lightweight polyline (vertexPosition);
// - the bulge of vertex i shapes the segment from vertex i to the next one;
//   a closed polyline has one more segment, from the last vertex back to the
//   first;
// - the fitted and spline kinds are kept as a type only: the stand-in makes
//   no fit or spline vertices and draws every kind through its vertices.
// The stand-in keeps the 2D polyline for drawings that hold one and for
// conversion to the lightweight polyline (AcDbPolyline::convertFrom); curve
// queries, transforms and grips are the lightweight polyline's, and the
// host's defaults answer them here.
#pragma once

#include "host/db/AcDb.h"
#include "host/db/AcDbCurve.h"
#include "host/ge/AcGePoint2d.h"
#include "host/rx/AcArray.h"

#include <memory>
#include <vector>

class AcDb2dVertex;
class AcDbObjectIterator;
class AcDbPolyline;

class AcDb2dPolyline : public AcDbCurve {
    ACRX_DECLARE_MEMBERS(AcDb2dPolyline);

    AcDb2dPolyline();
    /// A polyline of that kind through the ECS points `vertices`, in order,
    /// at `elevation` with the Z axis as normal. Each vertex takes the
    /// default widths and its entry of `bulges` (0 where there is none).
    AcDb2dPolyline(AcDb::Poly2dType type, const AcGePoint3dArray& vertices, double elevation = 0.0,
                   Adesk::Boolean closed = Adesk::kFalse, double defaultStartWidth = 0.0,
                   double defaultEndWidth = 0.0, const AcGeDoubleArray* bulges = nullptr);
    ~AcDb2dPolyline() override;

    AcDb::Poly2dType polyType() const;
    /// eInvalidInput for a value that is no kind.
    Acad::ErrorStatus setPolyType(AcDb::Poly2dType type);

    Adesk::Boolean isClosed() const override;
    Acad::ErrorStatus makeClosed();
    Acad::ErrorStatus makeOpen();

    double elevation() const;
    /// eInvalidInput for a value that is not finite.
    Acad::ErrorStatus setElevation(double value);
    AcGeVector3d normal() const;
    /// eInvalidInput for a vector without length; kept as a unit vector. The
    /// ECS points stay, so the vertices move with the plane.
    Acad::ErrorStatus setNormal(const AcGeVector3d& value);

    /// Takes a vertex that belongs to no polyline and to no database; the
    /// polyline owns it from then on. eInvalidInput for null, eAlreadyInDb
    /// for a vertex in a database or already appended.
    Acad::ErrorStatus appendVertex(AcDb2dVertex* vertex);
    /// A walk over the vertices; the caller deletes it.
    AcDbObjectIterator* vertexIterator() const;
    /// The world point of one of this polyline's vertices; the origin for a
    /// vertex of another polyline.
    AcGePoint3d vertexPosition(const AcDb2dVertex& vertex) const;

    /// Each segment as its own primitive (a two-point polyline or an arc)
    /// under selection marker index + 1, as the lightweight polyline draws.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;

    /// DWG: kind (Int16), closed (bool), elevation (double), normal
    /// (vector), vertex count (UInt32), then per vertex its ECS point (2D
    /// point), bulge, start and end width (doubles). DXF: 100
    /// "AcDb2dPolyline", 10 (0, 0, elevation), 70 flags (1 closed, 2 fitted,
    /// 4 spline), 75 smoothing (0 none, 5 quadratic, 6 cubic), 90 vertex
    /// count, per vertex 10 its ECS point, 40 and 41 its widths and 42 its
    /// bulge, then 210 normal. A count read from a stream never sizes memory
    /// beyond what the stream can hold; a damaged record gives a status and
    /// leaves the polyline as it was.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

private:
    friend class AcDbPolyline;

    /// True for a value that names a kind of 2D polyline.
    static bool isPolyType(int value);

    /// Gives `target` this polyline's plane, closure and vertices (points,
    /// bulges, widths) in place of its own, whatever this polyline's kind.
    void copyShapeTo(AcDbPolyline& target) const;

    /// What a vertex carries, as the record files it.
    struct VertexData {
        AcGePoint2d point;
        double bulge = 0.0;
        double startWidth = 0.0;
        double endWidth = 0.0;

        /// True for what the vertex's setters accept: a finite point and
        /// bulge, widths of 0 or more.
        bool isUsable() const;
    };

    std::vector<VertexData> vertexData() const;
    void setVertexData(const std::vector<VertexData>& data);

    std::vector<std::unique_ptr<AcDb2dVertex>> vertices;
    AcDb::Poly2dType type = AcDb::k2dSimplePoly;
    AcGeVector3d plineNormal = AcGeVector3d::kZAxis;
    double plineElevation = 0.0;
    bool closed = false;
};
