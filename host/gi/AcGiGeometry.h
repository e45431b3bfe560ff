// The drawing primitives. Points are in model coordinates: world coordinates
// mapped by the model transforms pushed so far (worldLine alone takes world
// points). Every primitive answers true when the regeneration was stopped, so
// the caller should stop drawing too, and false otherwise.
#pragma once

#include "host/gi/AcGi.h"
#include "host/rx/AdsDefs.h"

class AcDbPolyline;
class AcGeMatrix3d;
class AcGePoint3d;
class AcGeVector3d;
class AcGiDrawable;
class AcGiEdgeData;
class AcGiFaceData;
class AcGiTextStyle;
class AcGiVertexData;
struct AcGiClipBoundary;

/// The geometry of a draw, owned by it. Arrays passed in belong to the
/// caller; the geometry reads them during the call only. A count of points
/// or a face list says how many entries the caller's arrays hold.
class AcGiGeometry {
public:
    virtual ~AcGiGeometry() = default;

    /// The transform from model to world coordinates, and its inverse.
    virtual void getModelToWorldTransform(AcGeMatrix3d& transform) const = 0;
    virtual void getWorldToModelTransform(AcGeMatrix3d& transform) const = 0;

    /// Makes the plane of `normal` (its arbitrary-axis system) the model
    /// coordinates until the matching pop.
    virtual Adesk::Boolean pushModelTransform(const AcGeVector3d& normal) = 0;
    /// Makes `transform` the map from the new model coordinates into the
    /// current ones until the matching pop.
    virtual Adesk::Boolean pushModelTransform(const AcGeMatrix3d& transform) = 0;
    virtual Adesk::Boolean popModelTransform() = 0;

    virtual Adesk::Boolean circle(const AcGePoint3d& center, double radius,
                                  const AcGeVector3d& normal) const = 0;
    /// The circle through three points.
    virtual Adesk::Boolean circle(const AcGePoint3d& first, const AcGePoint3d& second,
                                  const AcGePoint3d& third) const = 0;
    /// The arc from centre + radius x startVector (made a unit vector) turned
    /// by sweepAngle counter-clockwise about normal.
    virtual Adesk::Boolean circularArc(const AcGePoint3d& center, double radius,
                                       const AcGeVector3d& normal, const AcGeVector3d& startVector,
                                       double sweepAngle,
                                       AcGiArcType arcType = kAcGiArcSimple) const = 0;
    /// The arc from start through point to end.
    virtual Adesk::Boolean circularArc(const AcGePoint3d& start, const AcGePoint3d& point,
                                       const AcGePoint3d& end,
                                       AcGiArcType arcType = kAcGiArcSimple) const = 0;
    /// An open polyline. Each segment i gets the selection marker
    /// baseSubEntMarker + i, unless baseSubEntMarker is negative.
    virtual Adesk::Boolean polyline(Adesk::UInt32 nbPoints, const AcGePoint3d* vertexList,
                                    const AcGeVector3d* normal = nullptr,
                                    Adesk::LongPtr baseSubEntMarker = -1) const = 0;
    /// A closed polygon, filled when the fill type is kAcGiFillAlways.
    virtual Adesk::Boolean polygon(Adesk::UInt32 nbPoints, const AcGePoint3d* vertexList) const = 0;
    /// A grid of rows x columns vertices, row by row.
    virtual Adesk::Boolean
    mesh(Adesk::UInt32 rows, Adesk::UInt32 columns, const AcGePoint3d* vertexList,
         const AcGiEdgeData* edgeData = nullptr, const AcGiFaceData* faceData = nullptr,
         const AcGiVertexData* vertexData = nullptr, bool autoGenerateNormals = true) const = 0;
    /// Faces over a list of vertices. The face list holds, for each face, the
    /// number of its vertices and then their indices; a negative number makes
    /// the face a hole in the face before it.
    virtual Adesk::Boolean
    shell(Adesk::UInt32 nbVertex, const AcGePoint3d* vertexList, Adesk::UInt32 faceListSize,
          const Adesk::Int32* faceList, const AcGiEdgeData* edgeData = nullptr,
          const AcGiFaceData* faceData = nullptr, const AcGiVertexData* vertexData = nullptr,
          const resbuf* xData = nullptr, bool autoGenerateNormals = true) const = 0;
    /// A text with its own height, width factor and oblique angle.
    virtual Adesk::Boolean text(const AcGePoint3d& position, const AcGeVector3d& normal,
                                const AcGeVector3d& direction, double height, double width,
                                double oblique, const ACHAR* string) const = 0;
    /// A text in a text style; length -1 takes the string to its end, raw
    /// true draws control sequences such as "%%c" as they are written.
    virtual Adesk::Boolean text(const AcGePoint3d& position, const AcGeVector3d& normal,
                                const AcGeVector3d& direction, const ACHAR* string,
                                Adesk::Int32 length, Adesk::Boolean raw,
                                const AcGiTextStyle& textStyle) const = 0;
    /// An infinite line through two points.
    virtual Adesk::Boolean xline(const AcGePoint3d& first, const AcGePoint3d& second) const = 0;
    /// A half-infinite line from basePoint through throughPoint.
    virtual Adesk::Boolean ray(const AcGePoint3d& basePoint,
                               const AcGePoint3d& throughPoint) const = 0;
    /// numSegs segments of a lightweight polyline from vertex fromIndex; 0
    /// and 0 draw the whole polyline.
    virtual Adesk::Boolean pline(const AcDbPolyline& polyline, Adesk::UInt32 fromIndex = 0,
                                 Adesk::UInt32 numSegs = 0) const = 0;
    /// Draws another drawable into this draw, in the model coordinates and
    /// with the traits in force.
    virtual Adesk::Boolean draw(AcGiDrawable* drawable) const = 0;

    virtual Adesk::Boolean pushClipBoundary(AcGiClipBoundary* boundary) = 0;
    virtual void popClipBoundary() = 0;

    /// A line between two world points. By default the points are mapped to
    /// model coordinates and drawn as a two-point polyline.
    virtual Adesk::Boolean worldLine(const AcGePoint3d points[2]);
    /// Points, each drawn by default as a two-point polyline of zero length
    /// with its own marker (or -1 without markers).
    virtual Adesk::Boolean polypoint(Adesk::UInt32 nbPoints, const AcGePoint3d* vertexList,
                                     const AcGeVector3d* normal = nullptr,
                                     const Adesk::LongPtr* subEntMarkers = nullptr) const;
};
