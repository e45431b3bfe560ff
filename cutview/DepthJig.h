// The drag of a cut's depth: after the two points of the cut line, the user
// drags how far the section reaches from the line, perpendicular to it in the
// plane of the current UCS, and sees the cut plane's outline from above.
#pragma once

#include "host/db/AcDbEntity.h"
#include "host/ed/AcEdJig.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"

#include <array>

class AcRxClass;

/// The outline of the dragged cut plane, in world coordinates: the first and
/// second point of the cut line, the second and first point moved by the
/// depth, and the first point again. Never added to a drawing.
class DraggCutPlane : public AcDbEntity {
public:
    /// A rectangle of depth zero along the cut line.
    DraggCutPlane(const AcGePoint3d& first, const AcGePoint3d& second);

    /// Moves points 2 and 3 by `depth` from points 1 and 0; the cut line and
    /// the closing point stay.
    void setDepth(const AcGeVector3d& depth);
    const std::array<AcGePoint3d, 5>& outline() const { return points; }

    /// Draws nothing here, so that the host asks for the viewport drawing.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;
    /// The outline in colour 2, only while the host drags.
    void subViewportDraw(AcGiViewportDraw* viewportDraw) override;

private:
    std::array<AcGePoint3d, 5> points;
};

class DepthJig : public AcEdJig {
public:
    /// Everything at the origin or zero, without a plane.
    DepthJig() = default;
    /// The drag from the cut line's first to its second point, both in world
    /// coordinates.
    DepthJig(const AcGePoint3d& first, const AcGePoint3d& second);
    DepthJig(const DepthJig&) = delete;
    DepthJig& operator=(const DepthJig&) = delete;
    ~DepthJig() override;

    /// Runs the drag with `prompt`, ORTHOMODE off meanwhile: RTNORM with the
    /// dragged world point in `point`, RTCAN on a cancel, RTNONE for any
    /// other ending; `point` is written only for RTNORM.
    int drag(const ACHAR* prompt, AcGePoint3d& point);

    /// The cursor's displacement from the line's middle, without its parts
    /// along the line and along the UCS Z axis; kNoChange when that lands on
    /// the middle or the last point.
    DragStatus sampler() override;
    Adesk::Boolean update() override;
    AcDbEntity* entity() const override;

    /// The class registered as "DepthJig", looked up on first use and kept;
    /// null while none is registered.
    static AcRxClass* desc();
    AcRxClass* isA() const { return desc(); }
    /// Registers "DepthJig" below "AcEdJig", version 1.
    static void rxInit();

    // The data, in declaration order.
    AcGePoint3d firstPoint;
    AcGePoint3d lastPoint;
    AcGePoint3d basePoint;
    AcGeVector3d lineDirection;
    AcGeVector3d depth;
    AcGeVector3d ucsNormal;
    DraggCutPlane* plane = nullptr;
};
