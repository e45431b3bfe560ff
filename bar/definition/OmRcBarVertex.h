// One vertex of a bar's centre line, with the derived data that drawing
// attaches to it. The definition saves the defining fields inside its own
// record; the drawn point, sample points and tube frame are rebuilt, never saved.
#pragma once

#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcArray.h"
#include "host/rx/Adesk.h"

#include <cstddef>
#include <memory>

class AcGeMatrix3d;

/// A vertex of a bar shape, in the shape's own coordinate system. A vertex
/// with `arcStart` set opens a circular arc through the next vertex to the one
/// after it. Vertices are values: chains, placements and cuts each hold their
/// own copies, and a copy owns its own sample points.
class OmRcBarVertex {
public:
    /// `bendRadius` becomes half of `bendDiameter`; the derived data starts
    /// empty (drawn point at the origin, no sample points, zero frame).
    explicit OmRcBarVertex(const AcGePoint3d& point = AcGePoint3d::kOrigin,
                           const AcGeVector3d& offsetDirection = AcGeVector3d::kIdentity,
                           double offsetLength = 0.0, Adesk::Int32 arcStart = 0,
                           Adesk::Int32 onBoundary = 0, double bendDiameter = 0.0,
                           double angle = 0.0);
    /// Copies every field; the sample points deeply.
    OmRcBarVertex(const OmRcBarVertex& source);
    OmRcBarVertex& operator=(const OmRcBarVertex& source);
    virtual ~OmRcBarVertex();

    /// Vertices are made and dropped by the thousand at each draw of a cut
    /// and each shape edit: they take rooms of their own size.
    static void* operator new(std::size_t size);
    static void operator delete(void* room, std::size_t size) noexcept;

    /// Replaces this vertex's sample points by a deep copy of the source's,
    /// or by none when the source has none.
    virtual void copySamplePoints(const OmRcBarVertex& source);
    /// A new copy of every field but the sample points, for a copy drawn
    /// another way than the shape, which has no use for them.
    OmRcBarVertex* copyWithoutSamples() const;

    /// False when a selected field differs: points under the global
    /// tolerance, `arcStart` as a truth value. Otherwise true only when the
    /// bend radii are exactly equal: a radius is a chosen value, and any
    /// difference means another bend.
    bool isEqual(const OmRcBarVertex& other, bool compareArcStart, bool comparePoint,
                 bool compareDrawnPoint) const;
    /// The same kind of vertex (arc start or not) with exactly the same radius.
    bool isEqualBend(const OmRcBarVertex& other) const;
    bool isArcStart() const { return arcStart != 0; }

    /// Moves the point, the drawn point, the offset direction and every sample
    /// point. The tube frame is left alone; drawing computes it again.
    void transformBy(const AcGeMatrix3d& matrix);

    AcGePoint3d point;
    AcGePoint3d drawnPoint;
    Adesk::Int32 arcStart = 0;
    Adesk::Int32 onBoundary = 0;
    double bendRadius = 0.0;
    double angle = 0.0;
    AcGeVector3d offsetDirection;
    double offsetLength = 0.0;
    /// Sample points of the tube drawing; null until drawing builds them.
    std::unique_ptr<AcGePoint3dArray> samplePoints;
    AcGeVector3d axisVector;
    AcGeVector3d sideVector;
    AcGeVector3d binormalVector;

private:
    void copyFields(const OmRcBarVertex& source);
};
