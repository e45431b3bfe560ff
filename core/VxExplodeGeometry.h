// The geometry of an explode draw: primitives become database entities.
#pragma once

#include "host/gi/AcGiWorldGeometry.h"
#include "host/rx/AcArray.h"

class AcDbEntity;
class VxExplodeSubEntityTraits;

/// Embedded in VxExplodeDraw. Every line, arc, circle, solid, polyline and
/// text drawn becomes a new entity, in no database, given the traits in force
/// and appended to the output list, whose owner owns it. Meshes, shells,
/// infinite lines and nested draws create nothing. Every primitive answers
/// true. Transforms are not applied: explode takes model coordinates as world
/// coordinates.
class VxExplodeGeometry : public AcGiWorldGeometry {
public:
    VxExplodeGeometry(AcArray<AcDbEntity*>* entitySet, const VxExplodeSubEntityTraits* traits);

    /// Leave the matrix they are given as it is.
    void getModelToWorldTransform(AcGeMatrix3d& transform) const override;
    void getWorldToModelTransform(AcGeMatrix3d& transform) const override;
    Adesk::Boolean pushModelTransform(const AcGeVector3d& normal) override;
    Adesk::Boolean pushModelTransform(const AcGeMatrix3d& transform) override;
    Adesk::Boolean popModelTransform() override;

    /// A circle; a disc (a wide closed polyline) with fill type always.
    Adesk::Boolean circle(const AcGePoint3d& center, double radius,
                          const AcGeVector3d& normal) const override;
    Adesk::Boolean circle(const AcGePoint3d& first, const AcGePoint3d& second,
                          const AcGePoint3d& third) const override;
    /// An arc whose start angle is measured from the X axis about the normal.
    Adesk::Boolean circularArc(const AcGePoint3d& center, double radius, const AcGeVector3d& normal,
                               const AcGeVector3d& startVector, double sweepAngle,
                               AcGiArcType arcType) const override;
    /// An arc through the three points; nothing when they span no arc.
    Adesk::Boolean circularArc(const AcGePoint3d& start, const AcGePoint3d& point,
                               const AcGePoint3d& end, AcGiArcType arcType) const override;
    /// Lines, one per straight run: a segment that carries on in the
    /// direction of the one before extends its line.
    Adesk::Boolean polyline(Adesk::UInt32 nbPoints, const AcGePoint3d* vertexList,
                            const AcGeVector3d* normal,
                            Adesk::LongPtr baseSubEntMarker) const override;
    /// A solid with the points in the given order for four points, and for
    /// three with fill type always; lines otherwise.
    Adesk::Boolean polygon(Adesk::UInt32 nbPoints, const AcGePoint3d* vertexList) const override;
    Adesk::Boolean mesh(Adesk::UInt32 rows, Adesk::UInt32 columns, const AcGePoint3d* vertexList,
                        const AcGiEdgeData* edgeData, const AcGiFaceData* faceData,
                        const AcGiVertexData* vertexData, bool autoGenerateNormals) const override;
    Adesk::Boolean shell(Adesk::UInt32 nbVertex, const AcGePoint3d* vertexList,
                         Adesk::UInt32 faceListSize, const Adesk::Int32* faceList,
                         const AcGiEdgeData* edgeData, const AcGiFaceData* faceData,
                         const AcGiVertexData* vertexData, const resbuf* xData,
                         bool autoGenerateNormals) const override;
    /// A text rotated by the angle from the X axis to the direction about
    /// the normal.
    Adesk::Boolean text(const AcGePoint3d& position, const AcGeVector3d& normal,
                        const AcGeVector3d& direction, double height, double width, double oblique,
                        const ACHAR* string) const override;
    /// A text in the style's record (made in the working database when
    /// needed), rotated about the Z axis; the length and raw flag are not used.
    Adesk::Boolean text(const AcGePoint3d& position, const AcGeVector3d& normal,
                        const AcGeVector3d& direction, const ACHAR* string, Adesk::Int32 length,
                        Adesk::Boolean raw, const AcGiTextStyle& textStyle) const override;
    Adesk::Boolean xline(const AcGePoint3d& first, const AcGePoint3d& second) const override;
    Adesk::Boolean ray(const AcGePoint3d& basePoint,
                       const AcGePoint3d& throughPoint) const override;
    /// A copy of the whole polyline, whatever range is asked for.
    Adesk::Boolean pline(const AcDbPolyline& polyline, Adesk::UInt32 fromIndex,
                         Adesk::UInt32 numSegs) const override;
    Adesk::Boolean draw(AcGiDrawable* drawable) const override;
    /// A line of no length at each point. The host's own body stops at the
    /// first primitive that answers true, which every explode primitive does.
    Adesk::Boolean polypoint(Adesk::UInt32 nbPoints, const AcGePoint3d* vertexList,
                             const AcGeVector3d* normal,
                             const Adesk::LongPtr* subEntMarkers) const override;
    Adesk::Boolean pushClipBoundary(AcGiClipBoundary* boundary) override;
    void popClipBoundary() override;

private:
    /// Gives a new entity the traits in force; false for a null entity.
    bool applyTraits(AcDbEntity* entity) const;
    /// Hands a finished entity to the output list; without a list it is
    /// deleted, since nobody would own it.
    void append(AcDbEntity* entity) const;
    /// applyTraits, then append.
    void addEntity(AcDbEntity* entity) const;

    const VxExplodeSubEntityTraits* traits;
    AcArray<AcDbEntity*>* entitySet;
};
