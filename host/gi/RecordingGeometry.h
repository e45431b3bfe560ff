// The geometry of the recording draw: every primitive becomes a record.
#pragma once

#include "host/gi/AcGiClipBoundary.h"
#include "host/gi/AcGiViewportGeometry.h"
#include "host/gi/AcGiWorldGeometry.h"
#include "host/gi/RecordedPrimitive.h"

#include <cstddef>
#include <functional>
#include <vector>

class RecordingDraw;
class RecordingSubEntityTraits;
struct RecordingDrawSettings;

/// Serves as the world geometry and the viewport geometry of one
/// RecordingDraw, which owns it. Each primitive call appends one record with
/// copies of its arguments, the traits in force and the model transform in
/// force, or hands that record to the draw's sink. A call the recorder cannot keep safely records
/// nothing and answers false: a null or empty point array, a mesh without rows or columns, a shell
/// whose face list runs past its end or names a vertex it was not given, a
/// null string. While the settings say the regeneration is aborted, the
/// other calls record nothing and answer true.
class RecordingGeometry : public AcGiWorldGeometry, public AcGiViewportGeometry {
public:
    RecordingGeometry(RecordingDraw& owner, const RecordingDrawSettings& settings,
                      const RecordingSubEntityTraits& traits);

    void getModelToWorldTransform(AcGeMatrix3d& transform) const override;
    /// The identity when the model transform is singular (a projection),
    /// since no inverse exists.
    void getWorldToModelTransform(AcGeMatrix3d& transform) const override;
    Adesk::Boolean pushModelTransform(const AcGeVector3d& normal) override;
    Adesk::Boolean pushModelTransform(const AcGeMatrix3d& transform) override;
    /// False when nothing is pushed, or, inside a nested draw, when only what
    /// the outer drawing pushed is left: a nested drawable cannot undo the
    /// placement its caller gave it.
    Adesk::Boolean popModelTransform() override;

    Adesk::Boolean circle(const AcGePoint3d& center, double radius,
                          const AcGeVector3d& normal) const override;
    Adesk::Boolean circle(const AcGePoint3d& first, const AcGePoint3d& second,
                          const AcGePoint3d& third) const override;
    Adesk::Boolean circularArc(const AcGePoint3d& center, double radius, const AcGeVector3d& normal,
                               const AcGeVector3d& startVector, double sweepAngle,
                               AcGiArcType arcType) const override;
    Adesk::Boolean circularArc(const AcGePoint3d& start, const AcGePoint3d& point,
                               const AcGePoint3d& end, AcGiArcType arcType) const override;
    Adesk::Boolean polyline(Adesk::UInt32 nbPoints, const AcGePoint3d* vertexList,
                            const AcGeVector3d* normal,
                            Adesk::LongPtr baseSubEntMarker) const override;
    Adesk::Boolean polygon(Adesk::UInt32 nbPoints, const AcGePoint3d* vertexList) const override;
    Adesk::Boolean mesh(Adesk::UInt32 rows, Adesk::UInt32 columns, const AcGePoint3d* vertexList,
                        const AcGiEdgeData* edgeData, const AcGiFaceData* faceData,
                        const AcGiVertexData* vertexData, bool autoGenerateNormals) const override;
    /// The extra data chain is not kept.
    Adesk::Boolean shell(Adesk::UInt32 nbVertex, const AcGePoint3d* vertexList,
                         Adesk::UInt32 faceListSize, const Adesk::Int32* faceList,
                         const AcGiEdgeData* edgeData, const AcGiFaceData* faceData,
                         const AcGiVertexData* vertexData, const resbuf* xData,
                         bool autoGenerateNormals) const override;
    Adesk::Boolean text(const AcGePoint3d& position, const AcGeVector3d& normal,
                        const AcGeVector3d& direction, double height, double width, double oblique,
                        const ACHAR* string) const override;
    Adesk::Boolean text(const AcGePoint3d& position, const AcGeVector3d& normal,
                        const AcGeVector3d& direction, const ACHAR* string, Adesk::Int32 length,
                        Adesk::Boolean raw, const AcGiTextStyle& textStyle) const override;
    Adesk::Boolean xline(const AcGePoint3d& first, const AcGePoint3d& second) const override;
    Adesk::Boolean ray(const AcGePoint3d& basePoint,
                       const AcGePoint3d& throughPoint) const override;
    Adesk::Boolean pline(const AcDbPolyline& polyline, Adesk::UInt32 fromIndex,
                         Adesk::UInt32 numSegs) const override;
    /// Draws the drawable into the recording draw (see RecordingDraw). A null
    /// drawable draws nothing.
    Adesk::Boolean draw(AcGiDrawable* drawable) const override;
    /// A null boundary is not pushed and answers false.
    Adesk::Boolean pushClipBoundary(AcGiClipBoundary* boundary) override;
    /// Pops only what the current drawable pushed, as popModelTransform.
    void popClipBoundary() override;
    Adesk::Boolean worldLine(const AcGePoint3d points[2]) override;
    Adesk::Boolean polypoint(Adesk::UInt32 nbPoints, const AcGePoint3d* vertexList,
                             const AcGeVector3d* normal,
                             const Adesk::LongPtr* subEntMarkers) const override;

    /// The model-to-world transform in force.
    AcGeMatrix3d modelToWorld() const;

    const std::vector<RecordedPrimitive>& records() const { return recorded; }
    void clearRecords() { recorded.clear(); }

    /// The transform and clip stacks as a nested draw found them: their
    /// depths, so that what the nested drawable left pushed can be dropped
    /// after it, and the floors below which the outer drawing may not pop.
    struct Nesting {
        std::size_t transforms;
        std::size_t clips;
        std::size_t transformFloor;
        std::size_t clipFloor;
    };
    Nesting enterNested();
    void leaveNested(const Nesting& before);
    int nestingDepth() const { return depth; }
    /// Drops every pushed transform and clip boundary.
    void resetStacks();

private:
    /// Appends a record of `kind`, stamped with the traits, transform and
    /// nesting in force and completed by `fill`, and answers false (drawn);
    /// records nothing and answers true while the regeneration is aborted.
    Adesk::Boolean record(RecordedKind kind,
                          const std::function<void(RecordedPrimitive&)>& fill) const;

    RecordingDraw& owner;
    const RecordingDrawSettings& settings;
    const RecordingSubEntityTraits& traits;
    std::vector<AcGeMatrix3d> modelToWorldStack;
    std::vector<AcGiClipBoundary> clipStack;
    std::size_t transformFloor = 0;
    std::size_t clipFloor = 0;
    int depth = 0;
    // The host's primitives are const; recording is their one effect.
    mutable std::vector<RecordedPrimitive> recorded;
};
