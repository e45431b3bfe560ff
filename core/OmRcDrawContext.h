// One drawing routine for three targets: the host's world draw, its viewport
// draw, and explode, where every primitive becomes a new entity.
#pragma once

#include "core/OmRcDrawTraits.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/gi/AcGi.h"
#include "host/rx/AcArray.h"

#include <optional>

class AcDbEntity;
class AcDbPolyline;
class AcGiDrawable;
class AcGiEdgeData;
class AcGiFaceData;
class AcGiGeometry;
class AcGiTextStyle;
class AcGiVertexData;
class AcGiViewportDraw;
class AcGiWorldDraw;

/// The target of one drawing call, made on the stack by subWorldDraw,
/// subViewportDraw, subExplode or saveAs and handed to the drawing routine,
/// which sets traits on subEntityTraits() and calls the primitives without
/// asking which target it serves. The host's draws and the explode output
/// list are not owned; the entities appended to the list belong to its
/// owner. In world and viewport mode a primitive answers what the host's
/// primitive answers; a primitive that explodes, or that draws nothing, answers
/// true.
class OmRcDrawContext {
public:
    enum Mode : Adesk::Int32 { kWorldDraw = 0, kViewportDraw = 1, kExplode = 2 };

    /// World mode, drawing polylines segment by segment.
    explicit OmRcDrawContext(AcGiWorldDraw* worldDraw);
    explicit OmRcDrawContext(AcGiViewportDraw* viewportDraw);
    /// Explode mode: what is drawn is appended to `entitySet`.
    explicit OmRcDrawContext(AcArray<AcDbEntity*>* entitySet);
    ~OmRcDrawContext();
    OmRcDrawContext(const OmRcDrawContext&) = delete;
    OmRcDrawContext& operator=(const OmRcDrawContext&) = delete;

    Mode mode() const { return drawMode; }
    /// The host draw's regen type; kAcGiForExplode when exploding.
    AcGiRegenType regenType() const;
    Adesk::Boolean isDragging() const;
    /// The viewport's camera in viewport mode; the origin otherwise.
    AcGePoint3d cameraLocation() const;
    AcGePoint3d cameraTarget() const;
    /// The host draw's traits; the recorded explode traits when exploding or
    /// without a host draw.
    AcGiSubEntityTraits& subEntityTraits();
    /// Keeps the marker for plineWithMarker and sets it on the traits.
    void setSelectionMarker(Adesk::LongPtr marker);
    /// Sets the entity's colour index, layer, linetype, linetype scale and
    /// lineweight as the traits, as an explode draws them.
    void setEntityTraits(const AcDbEntity& entity);
    bool isSegmentwise() const { return segmentwise; }
    void setSegmentwise(bool value) { segmentwise = value; }

    Adesk::Boolean circle(const AcGePoint3d& center, double radius,
                          const AcGeVector3d& normal) const;
    Adesk::Boolean circle3Points(const AcGePoint3d& first, const AcGePoint3d& second,
                                 const AcGePoint3d& third) const;
    /// Not exploded.
    Adesk::Boolean circularArc(const AcGePoint3d& center, double radius, const AcGeVector3d& normal,
                               const AcGeVector3d& startVector, double sweepAngle,
                               AcGiArcType arcType = kAcGiArcSimple) const;
    Adesk::Boolean circularArc3Points(const AcGePoint3d& start, const AcGePoint3d& point,
                                      const AcGePoint3d& end,
                                      AcGiArcType arcType = kAcGiArcSimple) const;
    /// Drawn with normals the host generates; not exploded.
    Adesk::Boolean mesh(Adesk::UInt32 rows, Adesk::UInt32 columns, const AcGePoint3d* vertices,
                        const AcGiEdgeData* edgeData = nullptr,
                        const AcGiFaceData* faceData = nullptr,
                        const AcGiVertexData* vertexData = nullptr) const;
    Adesk::Boolean polygon(Adesk::UInt32 count, const AcGePoint3d* points) const;
    Adesk::Boolean polyline(Adesk::UInt32 count, const AcGePoint3d* points,
                            const AcGeVector3d* normal = nullptr,
                            Adesk::LongPtr baseSubEntMarker = -1) const;
    /// `numSegs` segments from vertex `fromIndex`; 0 and 0 for the whole
    /// polyline. Nothing unless fromIndex + numSegs is below the vertex count.
    Adesk::Boolean pline(const AcDbPolyline& source, Adesk::UInt32 fromIndex = 0,
                         Adesk::UInt32 numSegs = 0) const;
    /// pline whose graphics carry the context's selection marker in world
    /// mode (see PlineMarkerRedirect).
    Adesk::Boolean plineWithMarker(const AcDbPolyline& source, Adesk::UInt32 fromIndex = 0,
                                   Adesk::UInt32 numSegs = 0) const;
    /// `styleId` names the style's record for exploded text. Exploded only
    /// for a zero-terminated string (a negative length).
    Adesk::Boolean text(const AcGePoint3d& position, const AcGeVector3d& normal,
                        const AcGeVector3d& direction, const ACHAR* string, Adesk::Int32 length,
                        Adesk::Boolean raw, const AcGiTextStyle& style, AcDbObjectId styleId) const;
    /// Not exploded.
    Adesk::Boolean draw(AcGiDrawable* drawable) const;

private:
    /// The vertices first to last (inclusive) that a pline range covers.
    struct VertexRange {
        Adesk::UInt32 first;
        Adesk::UInt32 last;
    };
    /// The range of `numSegs` segments from `fromIndex` on a polyline of
    /// `vertexCount` vertices: the whole polyline for 0 and 0, the start vertex
    /// alone for a count of 0; nothing unless fromIndex + numSegs is below
    /// the vertex count, so every index stays inside the polyline.
    static std::optional<VertexRange> plineRange(unsigned int vertexCount, Adesk::UInt32 fromIndex,
                                                 Adesk::UInt32 numSegs);
    /// The host draw's geometry in world and viewport mode; null when
    /// exploding or without a host draw.
    const AcGiGeometry* hostGeometry() const;
    /// Gives an exploded entity the recorded traits and appends it; a null
    /// entity (a failed allocation) is passed over.
    void addEntity(AcDbEntity* entity) const;
    Adesk::Boolean drawSegmentwise(const AcDbPolyline& source, Adesk::UInt32 fromIndex,
                                   Adesk::UInt32 numSegs) const;

    Adesk::Boolean explodeCircle(const AcGePoint3d& center, double radius,
                                 const AcGeVector3d& normal) const;
    Adesk::Boolean explodeCircle3Points(const AcGePoint3d& first, const AcGePoint3d& second,
                                        const AcGePoint3d& third) const;
    Adesk::Boolean explodeArc3Points(const AcGePoint3d& start, const AcGePoint3d& point,
                                     const AcGePoint3d& end) const;
    Adesk::Boolean explodePolygon(Adesk::UInt32 count, const AcGePoint3d* points) const;
    Adesk::Boolean explodePolyline(Adesk::UInt32 count, const AcGePoint3d* points,
                                   const AcGeVector3d* normal) const;
    Adesk::Boolean explodePline(const AcDbPolyline& source, Adesk::UInt32 fromIndex,
                                Adesk::UInt32 numSegs) const;
    Adesk::Boolean explodeText(const AcGePoint3d& position, const AcGeVector3d& normal,
                               const AcGeVector3d& direction, const ACHAR* string,
                               Adesk::Int32 length, const AcGiTextStyle& style,
                               AcDbObjectId styleId) const;

    AcGiViewportDraw* viewportDraw = nullptr;
    AcGiWorldDraw* worldDraw = nullptr;
    AcArray<AcDbEntity*>* entitySet = nullptr;
    Mode drawMode;
    bool segmentwise;
    OmRcDrawTraits traits;
    Adesk::LongPtr selectionMarker = 0;
};
